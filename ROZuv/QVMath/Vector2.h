#pragma once
// Two-component float vector: 2-D positions and directions of footprints, paths and
// the screen. Plain value; constructed without arguments it is zero.

#include <cmath>

class Vector2
{
public:
    Vector2() : X(0.0f), Y(0.0f) {}
    Vector2(float x, float y) : X(x), Y(y) {}
    Vector2(const Vector2& other) = default;
    Vector2& operator=(const Vector2& other) = default;

    void    Set(float x, float y) { X = x; Y = y; }

    Vector2 operator+(const Vector2& b) const { return Vector2(X + b.X, Y + b.Y); }
    Vector2 operator-(const Vector2& b) const { return Vector2(X - b.X, Y - b.Y); }
    Vector2 operator-() const { return Vector2(-X, -Y); }
    Vector2 operator*(float s) const { return Vector2(X * s, Y * s); }

    // Compound forms change this vector and return a copy of the new value.
    Vector2 operator+=(const Vector2& b) { X += b.X; Y += b.Y; return *this; }
    Vector2 operator*=(float s) { X *= s; Y *= s; return *this; }
    Vector2 operator/=(float s) { float inv = 1.0f / s; X *= inv; Y *= inv; return *this; }

    float   Length2() const { return X * X + Y * Y; }
    float   Length() const { return std::sqrt(Length2()); }

    // Divides by the length only when it is above 0; returns the former length.
    float   Normalize();

    static float Dot_Product(const Vector2& a, const Vector2& b) { return a.X * b.X + a.Y * b.Y; }

    float X;
    float Y;
};

inline Vector2 operator*(const float& s, const Vector2& a) { return Vector2(a.X * s, a.Y * s); }

inline float Vector2::Normalize()
{
    float length = Length();
    if (length > 0.0f) {
        float inv = 1.0f / length;
        X *= inv;
        Y *= inv;
    }
    return length;
}
