#pragma once
// A plane: the points p with Normal . p = D; Normal is unit length once built and
// points to the plane's outside.

#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/QVMath/Vector4.h"

struct SphereClass;

class PlaneClass
{
public:
    PlaneClass() : Normal(0.0f, 0.0f, 1.0f), D(0.0f) {}
    PlaneClass(const Vector3& normal, float d) : Normal(normal), D(d) {}

    // Through three points, normal (b - a) x (c - a); collinear points give the
    // plane z = a.Z.
    void    Set_From_Points(const Vector3& a, const Vector3& b, const Vector3& c);
    // (X, Y, Z) the normal, -W the distance; both divided by the normal's length.
    void    Set_From_Vector4(const Vector4& v);
    void    Set(const Vector3& normal, const Vector3& point) { Normal = normal; D = Vector3::Dot_Product(normal, point); }
    void    Flip() { Normal = -Normal; D = -D; }
    Vector3 Get_Point() const { return Normal * D; }

    // Where the line through a and b crosses the plane (alpha is not limited to
    // [0, 1]); false and zeros when the line is within 1e-4 of parallel. Both
    // outputs optional.
    bool    Intersect_Segment(const Vector3& a, const Vector3& b, Vector3* point, float* alpha) const;

    // CULL_OUTSIDE, CULL_INSIDE or CULL_ON_PLANE (within 1e-5).
    int     Classify_Point(const Vector3& point) const;
    // CULL_OUTSIDE, CULL_INSIDE or CULL_OVERLAP.
    int     Classify_Sphere(const SphereClass& sphere) const;

    Vector3 Normal;
    float   D;
};
