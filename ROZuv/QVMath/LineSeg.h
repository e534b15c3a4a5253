#pragma once
// A line segment with its direction, unit direction and length derived once at
// construction; nothing keeps them in step if a member is changed later. The
// direction of a zero-length segment is not a number.

#include <cmath>

#include "ROZuv/QVMath/Vector3.h"

class LineSegClass
{
public:
    LineSegClass() : P0(true), P1(true), Dir(true), DirN(true), Length2(0.0f), Length(0.0f) {}
    LineSegClass(const Vector3& p0, const Vector3& p1);

    // P0 + Dir * fraction into point when one is given.
    void    Compute_Point(float fraction, Vector3* point) const
    {
        if (point != NULL) *point = P0 + Dir * fraction;
    }

    Vector3 P0;
    Vector3 P1;
    Vector3 Dir;        // P1 - P0: fractions run from 0 at P0 to 1 at P1
    Vector3 DirN;       // Dir scaled to unit length
    float   Length2;
    float   Length;
};

inline LineSegClass::LineSegClass(const Vector3& p0, const Vector3& p1)
    : P0(p0), P1(p1), Dir(p1 - p0)
{
    Length2 = Vector3::Dot_Product(Dir, Dir);
    Length = std::sqrt(Length2);
    DirN = Dir * (1.0f / Length);
}
