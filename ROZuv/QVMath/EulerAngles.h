#pragma once
// Angle triples in degrees, laid out exactly like a Vector3: X the roll, Y the pitch
// (negative towards a point above), Z the heading about the vertical axis (0 along
// +X, growing towards +Y). Game objects keep their facing in one, so the helpers
// below run in the lock-step simulation: they use the deterministic arc tangent and
// always return promptly, whatever the input.

#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Vector3.h"

// The three floats are the Vector3 base, so the vector view is the object itself.
class EulerAnglesClass : public Vector3
{
public:
    EulerAnglesClass() {}
    EulerAnglesClass(float x, float y, float z) : Vector3(x, y, z) {}
    explicit EulerAnglesClass(const Vector3& v) : Vector3(v) {}

    // The same three floats seen as a vector.
    Vector3&       Get_Vector() { return *this; }
    const Vector3& Get_Vector() const { return *this; }

    // The heading rounded to the nearest multiple of 45 (0 ... 315 for [0, 360)).
    float   Get_Octant_Heading() const;
    // Identity turned by the heading, then the pitch, then the roll.
    void    To_Matrix(Matrix3D* out) const;
};

static_assert(sizeof(EulerAnglesClass) == sizeof(Vector3), "angles must be viewable as a Vector3");

// Angles that face from one point towards another; returns out.
EulerAnglesClass& Calculate_Angles_To_Point(EulerAnglesClass& out, const Vector3& from, const Vector3& to);
// Sum or difference, then Y and Z wrapped once (X never).
EulerAnglesClass Add_Angles(const EulerAnglesClass& a, const EulerAnglesClass& b);
EulerAnglesClass Subtract_Angles(const EulerAnglesClass& a, const EulerAnglesClass& b);
// Component-wise product or scale, each wrapped into [0, 360).
EulerAnglesClass Multiply_Angles(const EulerAnglesClass& a, const Vector3& v);
EulerAnglesClass Scale_Angles(const EulerAnglesClass& a, float s);

// Into (-180, 180] and [0, 360). A huge value is reduced exactly in one step; an
// infinite or NaN angle has no direction and gives NaN, so it matches nothing.
float Wrap_Angle_180(float x);
float Wrap_Angle_360(float x);

// Every component (or the heading alone) of a - b, wrapped, within the tolerance;
// a tolerance of 90 or more is replaced by 0.01.
bool Angles_Match(const EulerAnglesClass& a, const EulerAnglesClass& b, float tolerance);
bool Headings_Match(const EulerAnglesClass& a, const EulerAnglesClass& b, float tolerance);
// |Wrap_Angle_180(a.Z - b.Z)| < |limit|, in double precision.
bool Heading_Difference_Below(const EulerAnglesClass& a, const EulerAnglesClass& b, float limit);
