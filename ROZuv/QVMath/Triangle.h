#pragma once
// A triangle over three vertices owned by someone else (a mesh, a decal), with the
// two edges from V0 cached for the segment cast. The triangle neither copies nor
// frees its vertices.

#include "ROZuv/QVMath/LineSeg.h"
#include "ROZuv/QVMath/Vector3.h"

class TriangleClass
{
public:
    TriangleClass() : V0(NULL), V1(NULL), V2(NULL), E1(true), E2(true) {}
    TriangleClass(const Vector3* v0, const Vector3* v1, const Vector3* v2)
        : V0(v0), V1(v1), V2(v2), E1(*v1 - *v0), E2(*v2 - *v0) {}

    // One-sided ray test (a back-facing triangle never hits); a hit behind the
    // origin along the line counts. out, when given, receives (t, u, v) scaled by
    // 1/det: the distance along direction and the weights of V1 and V2.
    bool    Ray_Test(const Vector3& origin, const Vector3& direction, Vector3* out) const;
    // Hit of the segment from P0 towards P1 before its end; never behind P0.
    // fraction receives the hit's distance over the segment length.
    bool    Segment_Test(const LineSegClass& segment, Vector3* point, float* fraction) const;
    // w.X * V0 + w.Y * V1 + w.Z * V2.
    void    Barycentric_Point(const Vector3& weights, Vector3* out) const;
    // True when p lies in the triangle, to within 0.01 in the triangle's units.
    bool    Contains_Point(const Vector3& p) const;

    const Vector3* V0;
    const Vector3* V1;
    const Vector3* V2;
    Vector3 E1;         // V1 - V0
    Vector3 E2;         // V2 - V0
};

// Heron's formula over float side lengths, evaluated in double precision. A
// degenerate triangle whose rounded product falls below zero has area 0.
float  Triangle_Area(const Vector3& a, const Vector3& b, const Vector3& c);
// The same product without the square root.
double Triangle_Area2(const Vector3& a, const Vector3& b, const Vector3& c);
