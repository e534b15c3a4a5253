#pragma once
// Curves that data files define by points: y for a given x.
//
// A curve keeps its points in the order added until it is first evaluated, which
// sorts them by x; points of equal x keep the order they were added in (the sort is
// stable), so every build gives the same curve. Add_Point clears the sorted (or
// solved) flag. Copying a curve copies its points and flags; a curve is reset by
// assigning a freshly constructed one. Not thread-safe: the first query after a change
// writes the points. Main thread.

struct InterpolatorPointStruct
{
    float X;
    float Y;
};

class Interpolator
{
public:
    virtual ~Interpolator() = default;

    // Appends a point; any x, in any order.
    virtual void  Add_Point(float x, float y) = 0;
    virtual float Get_Value(float x) = 0;
    // The first and last x after sorting; with fewer than two points an assertion
    // fires and both are left as they were.
    virtual void  Get_X_Range(float& min_x, float& max_x) = 0;
};
