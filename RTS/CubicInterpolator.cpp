#include "RTS/CubicInterpolator.h"

#include "ROZuv/Assert.h"

#include <algorithm>
#include <cstdio>

void CubicInterpolator::Add_Point(float x, float y)
{
    Points.push_back({x, y, 0.0f});
    Prepared = false;
}

void CubicInterpolator::Prepare()
{
    Prepared = true;
    std::stable_sort(Points.begin(), Points.end(),
                     [](const CubicInterpolatorPointStruct& a, const CubicInterpolatorPointStruct& b) { return a.X < b.X; });
    const size_t n = Points.size();
    std::vector<float> y2(n, 0.0f);
    std::vector<float> u(n, 0.0f);
    // The tridiagonal system of a natural spline, solved forward, then back.
    for (size_t i = 1; i + 1 < n; ++i) {
        const CubicInterpolatorPointStruct& prev = Points[i - 1];
        const CubicInterpolatorPointStruct& here = Points[i];
        const CubicInterpolatorPointStruct& next = Points[i + 1];
        float sig = (here.X - prev.X) / (next.X - prev.X);
        float p   = sig * y2[i - 1] + 2.0f;
        y2[i]     = (sig - 1.0f) / p;
        u[i]      = (next.Y - here.Y) / (next.X - here.X) - (here.Y - prev.Y) / (here.X - prev.X);
        u[i]      = (6.0f * u[i] / (next.X - prev.X) - sig * u[i - 1]) / p;
    }
    for (size_t k = n >= 2 ? n - 2 : 0; k >= 1 && k + 1 < n; --k) {
        y2[k] = y2[k] * y2[k + 1] + u[k];
    }
    for (size_t i = 0; i < n; ++i) {
        Points[i].Y2 = y2[i];
    }
}

void CubicInterpolator::Get_X_Range(float& min_x, float& max_x)
{
    if (!Prepared) {
        Prepare();
    }
    QV_ASSERT(Points.size() >= 2);
    if (Points.size() >= 2) {
        min_x = Points.front().X;
        max_x = Points.back().X;
    }
}

float CubicInterpolator::Get_Value(float x)
{
    if (!Prepared) {
        Prepare();
    }
    if (Points.empty()) {
        Assert_Failed("Points.size() >= 2", __FILE__, __LINE__);
        return 0.0f;
    }
    auto hi = std::upper_bound(Points.begin(), Points.end(), x,
                               [](float value, const CubicInterpolatorPointStruct& point) { return value < point.X; });
    if (hi == Points.end()) {
        return Points.back().Y;
    }
    if (hi == Points.begin()) {
        return Points.front().Y;
    }
    const CubicInterpolatorPointStruct& lo = *(hi - 1);
    float h = hi->X - lo.X;
    if (h == 0.0f) {
        std::printf("Bad input\n");
        Assert_Failed("false", __FILE__, __LINE__);
    }
    float a = (hi->X - x) / h;
    float b = (x - lo.X) / h;
    return a * lo.Y + b * hi->Y + ((a * a * a - a) * lo.Y2 + (b * b * b - b) * hi->Y2) * (h * h) / 6.0f;
}
