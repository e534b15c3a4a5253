#pragma once
// A curve straight between its points and 0 outside them (not clamped): a value
// asked for below the first x or above the last raises an assertion and is 0, as is
// any value of a curve with fewer than two points.

#include "RTS/Interpolator.h"

#include <cstddef>
#include <vector>

class LinearInterpolator : public Interpolator
{
public:
    void  Add_Point(float x, float y) override;
    float Get_Value(float x) override;
    void  Get_X_Range(float& min_x, float& max_x) override;

    int                            Get_Point_Count() const { return static_cast<int>(Points.size()); }
    const InterpolatorPointStruct& Get_Point(int index) const { return Points[static_cast<size_t>(index)]; }

private:
    void Prepare();

    bool                                 Sorted = false;
    std::vector<InterpolatorPointStruct> Points;   // in the order added until sorted
};
