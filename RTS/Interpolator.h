#pragma once
// The base of the curves that data files define by points (y for a given x).
//
// A curve keeps its points in the order added until it is first evaluated, which
// sorts them by x. Add_Point clears the sorted (or solved) flag. Copying a curve
// copies its points and flags.

#include <vector>

struct InterpolatorPointStruct
{
    float X;
    float Y;
};

class Interpolator
{
public:
    virtual ~Interpolator() = default;

    virtual void  Add_Point(float x, float y) = 0;
    virtual float Get_Value(float x) = 0;
    // Smallest and largest x; both unchanged with fewer than two points.
    virtual void  Get_Range(float& min_x, float& max_x) = 0;
};
