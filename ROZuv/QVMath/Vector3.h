#pragma once
// Three-component float vector: every position, direction, size and colour of the
// engine. Plain value, copied freely; constructed without arguments it is left
// uninitialised (arrays are filled later), Vector3(true) or a component form zeroes it.

#include <cmath>

#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/QVMath.h"
#include "ROZuv/QVMath/Vector2.h"

class Vector3
{
public:
    Vector3() {}
    explicit Vector3(bool) : X(0.0f), Y(0.0f), Z(0.0f) {}
    Vector3(float x, float y, float z) : X(x), Y(y), Z(z) {}
    Vector3(const Vector3& other) = default;
    explicit Vector3(const Vector2& v) : X(v.X), Y(v.Y), Z(0.0f) {}
    Vector3& operator=(const Vector3& other) = default;

    Vector3 Set(float x, float y, float z) { X = x; Y = y; Z = z; return *this; }

    Vector3 operator+(const Vector3& b) const { return Vector3(X + b.X, Y + b.Y, Z + b.Z); }
    Vector3 operator-(const Vector3& b) const { return Vector3(X - b.X, Y - b.Y, Z - b.Z); }
    Vector3 operator-() const { return Vector3(-X, -Y, -Z); }
    Vector3 operator*(float s) const { return Vector3(X * s, Y * s, Z * s); }
    Vector3 operator/(float s) const { return *this * (1.0f / s); }

    // Compound forms change this vector and return a copy of the new value.
    Vector3 operator+=(const Vector3& b) { X += b.X; Y += b.Y; Z += b.Z; return *this; }
    Vector3 operator-=(const Vector3& b) { X -= b.X; Y -= b.Y; Z -= b.Z; return *this; }
    Vector3 operator*=(float s) { X *= s; Y *= s; Z *= s; return *this; }
    Vector3 operator/=(float s) { float inv = 1.0f / s; X *= inv; Y *= inv; Z *= inv; return *this; }

    // Exact component equality; a NaN component makes vectors unequal.
    bool    operator==(const Vector3& b) const { return X == b.X && Y == b.Y && Z == b.Z; }
    bool    operator!=(const Vector3& b) const { return !(*this == b); }

    // Component 0-2, unchecked.
    float&       operator[](int index) { return (&X)[index]; }
    const float& operator[](int index) const { return (&X)[index]; }

    float   Length2() const { return X * X + Y * Y + Z * Z; }
    float   Length() const { return std::sqrt(Length2()); }

    // Scales by the fast reciprocal square root; a zero (or NaN) vector is left alone.
    void    Normalize();
    // Divides by the exact length when above 0; returns the length (0 for a zero vector).
    float   Normalize_Get_Length();

    // Turns counter-clockwise seen from +Z by the angle in radians.
    void    Rotate_Z(float angle);

    static float Dot_Product(const Vector3& a, const Vector3& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
    // out may not alias an input.
    static void  Cross_Product(const Vector3& a, const Vector3& b, Vector3* out);
    static Vector3 Cross_Product(const Vector3& a, const Vector3& b);
    static void  Add(const Vector3& a, const Vector3& b, Vector3* out) { *out = a + b; }
    static void  Subtract(const Vector3& a, const Vector3& b, Vector3* out) { *out = a - b; }
    // result = a + (b - a) * t.
    static void  Lerp(const Vector3& a, const Vector3& b, float t, Vector3* result);

    float X;
    float Y;
    float Z;
};

inline Vector3 operator*(const float& s, const Vector3& a) { return Vector3(a.X * s, a.Y * s, a.Z * s); }

inline void Vector3::Normalize()
{
    float l2 = Length2();
    if (l2 > 0.0f) {
        float inv = Fast_Inv_Sqrt(l2);
        X *= inv;
        Y *= inv;
        Z *= inv;
    }
}

inline float Vector3::Normalize_Get_Length()
{
    float length = Length();
    if (length > 0.0f) {
        float inv = 1.0f / length;
        X *= inv;
        Y *= inv;
        Z *= inv;
    }
    return length;
}

inline void Vector3::Rotate_Z(float angle)
{
    float c = Cos(angle);
    float s = Sin(angle);
    float x = X;
    float y = Y;
    X = c * x - s * y;
    Y = s * x + c * y;
}

inline void Vector3::Cross_Product(const Vector3& a, const Vector3& b, Vector3* out)
{
    out->X = a.Y * b.Z - b.Y * a.Z;
    out->Y = -(a.X * b.Z - b.X * a.Z);
    out->Z = a.X * b.Y - b.X * a.Y;
}

inline Vector3 Vector3::Cross_Product(const Vector3& a, const Vector3& b)
{
    Vector3 out;
    Cross_Product(a, b, &out);
    return out;
}

inline void Vector3::Lerp(const Vector3& a, const Vector3& b, float t, Vector3* result)
{
    QV_ASSERT(result != NULL);
    if (result == NULL) return;
    *result = a + (b - a) * t;
}

// Where the line through p and q reaches height z (undefined for p.Z == q.Z).
inline float Interpolate_X_At_Z(float z, const Vector3& p, const Vector3& q)
{
    return p.X + (z - p.Z) * ((q.X - p.X) / (q.Z - p.Z));
}

inline float Interpolate_Y_At_Z(float z, const Vector3& p, const Vector3& q)
{
    return p.Y + (z - p.Z) * ((q.Y - p.Y) / (q.Z - p.Z));
}
