#pragma once
// The parabola y = a x^2 + b x + c through exactly three points.
//
// The first Get_Value or Get_Range after a point is added sorts the points by x and
// solves for a, b and c; later calls reuse them. A fourth point is reported but kept
// (the solve then uses the three smallest x). Solving with fewer than three points is
// reported and leaves the line y = x (a = 0, b = 1, c = 0); points of equal x solve
// to whatever the division gives.

#include "RTS/Interpolator.h"

#include <vector>

class ParabolicInterpolator : public Interpolator
{
public:
    ParabolicInterpolator() = default;
    ~ParabolicInterpolator() override = default;

    void  Add_Point(float x, float y) override;
    float Get_Value(float x) override;
    void  Get_X_Range(float& min_x, float& max_x) override;

    float Get_A() const { return A; }
    float Get_B() const { return B; }
    float Get_C() const { return C; }

private:
    void Solve();

    bool                                 Solved = false;
    std::vector<InterpolatorPointStruct> Points;   // in the order added until solved
    float                                A = 0.0f;
    float                                B = 0.0f;
    float                                C = 0.0f;
};
