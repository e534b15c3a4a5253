#include "RTS/ParabolicInterpolator.h"

#include "ROZuv/Assert.h"

#include <algorithm>

void ParabolicInterpolator::Add_Point(float x, float y)
{
    if (Points.size() >= 3) {
        Assert_Failed("Points.size() < 3", __FILE__, __LINE__);
    }
    Solved = false;
    Points.push_back({x, y});
}

float ParabolicInterpolator::Get_Value(float x)
{
    if (!Solved) {
        Solve();
    }
    return A * x * x + B * x + C;
}

void ParabolicInterpolator::Get_X_Range(float& min_x, float& max_x)
{
    if (!Solved) {
        Solve();
    }
    if (Points.size() < 2) {
        Assert_Failed("Points.size() >= 2", __FILE__, __LINE__);
        return;
    }
    min_x = Points.front().X;
    max_x = Points.back().X;
}

void ParabolicInterpolator::Solve()
{
    if (Points.size() != 3) {
        Assert_Failed("Points.size() == 3", __FILE__, __LINE__);
    }
    std::stable_sort(Points.begin(), Points.end(),
                     [](const InterpolatorPointStruct& a, const InterpolatorPointStruct& b) { return a.X < b.X; });
    Solved = true;
    if (Points.size() < 3) {
        A = 0.0f;
        B = 1.0f;
        C = 0.0f;
        return;
    }
    const float x0 = Points[0].X, y0 = Points[0].Y;
    const float x1 = Points[1].X, y1 = Points[1].Y;
    const float x2 = Points[2].X, y2 = Points[2].Y;
    A = (y2 - y1) / ((x2 - x1) * (x2 - x0)) - (y0 - y1) / ((x0 - x1) * (x2 - x0));
    B = ((y0 - y1) + A * (x1 * x1 - x0 * x0)) / (x0 - x1);
    C = y0 - A * x0 * x0 - B * x0;
}
