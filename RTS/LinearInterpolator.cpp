#include "RTS/LinearInterpolator.h"

#include "ROZuv/Assert.h"

#include <algorithm>

void LinearInterpolator::Add_Point(float x, float y)
{
    Points.push_back({x, y});
    Sorted = false;
}

void LinearInterpolator::Prepare()
{
    std::stable_sort(Points.begin(), Points.end(),
                     [](const InterpolatorPointStruct& a, const InterpolatorPointStruct& b) { return a.X < b.X; });
    Sorted = true;
}

void LinearInterpolator::Get_X_Range(float& min_x, float& max_x)
{
    if (!Sorted) {
        Prepare();
    }
    QV_ASSERT(Points.size() >= 2);
    if (Points.size() >= 2) {
        min_x = Points.front().X;
        max_x = Points.back().X;
    }
}

float LinearInterpolator::Get_Value(float x)
{
    if (!Sorted) {
        Prepare();
    }
    if (Points.size() < 2) {
        Assert_Failed("Points.size() >= 2", __FILE__, __LINE__);
        return 0.0f;
    }
    if (x < Points[0].X) {
        Assert_Failed("x >= Points[0].X", __FILE__, __LINE__);
        return 0.0f;
    }
    if (x > Points[Points.size() - 1].X) {
        Assert_Failed("x <= Points[Points.size()-1].X", __FILE__, __LINE__);
        return 0.0f;
    }
    auto ptr2 = std::lower_bound(Points.begin(), Points.end(), x,
                                 [](const InterpolatorPointStruct& point, float value) { return point.X < value; });
    if (ptr2 == Points.end()) {
        Assert_Failed("ptr2 != Points.end()", __FILE__, __LINE__);
        return 0.0f;
    }
    if (ptr2 == Points.begin()) {
        return ptr2->Y;
    }
    const InterpolatorPointStruct& a = *(ptr2 - 1);
    const InterpolatorPointStruct& b = *ptr2;
    return (b.X - x) / (b.X - a.X) * a.Y + (x - a.X) / (b.X - a.X) * b.Y;
}
