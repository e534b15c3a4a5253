#pragma once
// The coefficients of y = a x^2 + b x + c, given directly or through three points.
//
// From points the coefficients are those of the parabola through them, in the order
// given. Two points of equal x have no parabola: each such pair is reported and the
// result is the line y = x (a = 0, b = 1, c = 0).

#include "ROZuv/QVMath/Vector2.h"

struct QuadraticStruct
{
    QuadraticStruct() = default;
    QuadraticStruct(float a, float b, float c) : A(a), B(b), C(c) {}
    QuadraticStruct(const Vector2& point1, const Vector2& point2, const Vector2& point3);

    float Evaluate(float x) const { return A * x * x + B * x + C; }

    float A = 0.0f;
    float B = 1.0f;
    float C = 0.0f;
};
