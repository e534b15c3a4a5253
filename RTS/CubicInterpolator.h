#pragma once
// A natural cubic spline through its points (zero second derivative at both ends),
// clamped to the first and last y outside them. With two points it is the straight
// line through them; with one point it is that point's y everywhere; without points it
// reports an assertion and is 0. Points of equal x make a bad spline: reported, and
// the values are then whatever the division by zero gives.

#include "RTS/Interpolator.h"

#include <cstddef>
#include <vector>

struct CubicInterpolatorPointStruct
{
    float X;
    float Y;
    float Y2;   // second derivative of the spline at the point, set by the preparation
};

class CubicInterpolator : public Interpolator
{
public:
    void  Add_Point(float x, float y) override;
    float Get_Value(float x) override;
    void  Get_X_Range(float& min_x, float& max_x) override;

    int                                 Get_Point_Count() const { return static_cast<int>(Points.size()); }
    const CubicInterpolatorPointStruct& Get_Point(int index) const { return Points[static_cast<size_t>(index)]; }

private:
    // Sorts the points and solves for every point's second derivative.
    void Prepare();

    bool                                      Prepared = false;
    std::vector<CubicInterpolatorPointStruct> Points;   // in the order added until prepared
};
