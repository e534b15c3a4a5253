#include "ROZuv/QVMath/EulerAngles.h"

#include <cmath>

namespace
{
    constexpr float TWO_PI = 6.2831855f;
    constexpr float DEGREES_PER_RADIAN = 360.0f / TWO_PI;
    constexpr float RADIANS_PER_DEGREE = TWO_PI / 360.0f;

    // Beyond this a loop of single turns could take long (or forever once 360 is
    // below the float's spacing, or for an infinite angle); fmod is exact, so the
    // result is the one the loop would reach, computed at once. An infinite angle
    // has no remainder: fmod gives NaN, which compares false everywhere after.
    constexpr float LOOP_LIMIT = 720.0f;
}

float EulerAnglesClass::Get_Octant_Heading() const
{
    float h = Z + 22.5f;
    if (h >= 360.0f) h -= 360.0f;
    return (float)(((int)h / 45) * 45);
}

void EulerAnglesClass::To_Matrix(Matrix3D* out) const
{
    out->Make_Identity();
    out->Rotate_Z(Z * RADIANS_PER_DEGREE);
    out->Rotate_Y(Y * RADIANS_PER_DEGREE);
    out->Rotate_X(X * RADIANS_PER_DEGREE);
}

EulerAnglesClass& Calculate_Angles_To_Point(EulerAnglesClass& out, const Vector3& from, const Vector3& to)
{
    float dx = to.X - from.X;
    float dy = to.Y - from.Y;
    float dz = to.Z - from.Z;
    if (from.X != to.X || from.Y != to.Y) {
        out.Z = QVMath::Atan2(dy, dx) * DEGREES_PER_RADIAN;
        if (out.Z < 0.0f) out.Z += 360.0f;
    } else {
        out.Z = 0.0f;
    }
    if (from.Z != to.Z || from.X != to.X) {
        out.Y = -(QVMath::Atan2(dz, std::sqrt(dx * dx + dy * dy)) * DEGREES_PER_RADIAN);
    } else {
        out.Y = 0.0f;
    }
    out.X = 0.0f;
    return out;
}

EulerAnglesClass Add_Angles(const EulerAnglesClass& a, const EulerAnglesClass& b)
{
    EulerAnglesClass s(a.X + b.X, a.Y + b.Y, a.Z + b.Z);
    if (s.Y >= 360.0f) s.Y -= 360.0f;
    else if (s.Y <= -360.0f) s.Y += 360.0f;
    if (s.Z >= 360.0f) s.Z -= 360.0f;
    else if (s.Z < 0.0f) s.Z += 360.0f;
    return s;
}

EulerAnglesClass Subtract_Angles(const EulerAnglesClass& a, const EulerAnglesClass& b)
{
    EulerAnglesClass d(a.X - b.X, a.Y - b.Y, a.Z - b.Z);
    if (d.Y >= 360.0f) d.Y -= 360.0f;
    else if (d.Y <= 0.0f) d.Y += 360.0f;
    if (d.Z >= 360.0f) d.Z -= 360.0f;
    else if (d.Z < 0.0f) d.Z += 360.0f;
    return d;
}

EulerAnglesClass Multiply_Angles(const EulerAnglesClass& a, const Vector3& v)
{
    return EulerAnglesClass(Wrap_Angle_360(a.X * v.X), Wrap_Angle_360(a.Y * v.Y), Wrap_Angle_360(a.Z * v.Z));
}

EulerAnglesClass Scale_Angles(const EulerAnglesClass& a, float s)
{
    return EulerAnglesClass(Wrap_Angle_360(a.X * s), Wrap_Angle_360(a.Y * s), Wrap_Angle_360(a.Z * s));
}

float Wrap_Angle_180(float x)
{
    if (QVMath::Fabs(x) > LOOP_LIMIT) x = std::fmod(x, 360.0f);
    while (x > 180.0f) x -= 360.0f;
    while (x <= -180.0f) x += 360.0f;
    return x;
}

float Wrap_Angle_360(float x)
{
    if (QVMath::Fabs(x) > LOOP_LIMIT) x = std::fmod(x, 360.0f);
    while (x >= 360.0f) x -= 360.0f;
    while (x < 0.0f) x += 360.0f;
    // A negative angle within half a float step of 0 plus a turn rounds to 360
    // itself: the direction of 0, but outside the range.
    if (x == 360.0f) x = 0.0f;
    return x;
}

bool Angles_Match(const EulerAnglesClass& a, const EulerAnglesClass& b, float tolerance)
{
    if (tolerance >= 90.0f) tolerance = 0.01f;
    return QVMath::Fabs(Wrap_Angle_180(a.X - b.X)) <= tolerance
        && QVMath::Fabs(Wrap_Angle_180(a.Y - b.Y)) <= tolerance
        && QVMath::Fabs(Wrap_Angle_180(a.Z - b.Z)) <= tolerance;
}

bool Headings_Match(const EulerAnglesClass& a, const EulerAnglesClass& b, float tolerance)
{
    if (tolerance >= 90.0f) tolerance = 0.01f;
    return QVMath::Fabs(Wrap_Angle_180(a.Z - b.Z)) <= tolerance;
}

bool Heading_Difference_Below(const EulerAnglesClass& a, const EulerAnglesClass& b, float limit)
{
    double difference = std::fabs((double)Wrap_Angle_180(a.Z - b.Z));
    return difference < std::fabs((double)limit);
}
