#pragma once
// Four-component float vector: the row type of Matrix3D and Matrix4 and a shader
// parameter. Constructed without arguments it is left uninitialised.

class Vector4
{
public:
    Vector4() {}
    Vector4(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}

    Vector4 Set(float x, float y, float z, float w) { X = x; Y = y; Z = z; W = w; return *this; }

    // Component 0-3, unchecked.
    float&       operator[](int index) { return (&X)[index]; }
    const float& operator[](int index) const { return (&X)[index]; }

    // Whole-row helpers of the matrix inverses.
    Vector4 operator+(const Vector4& b) const { return Vector4(X + b.X, Y + b.Y, Z + b.Z, W + b.W); }
    Vector4 operator-(const Vector4& b) const { return Vector4(X - b.X, Y - b.Y, Z - b.Z, W - b.W); }
    Vector4 operator*(float s) const { return Vector4(X * s, Y * s, Z * s, W * s); }

    float X;
    float Y;
    float Z;
    float W;
};

inline Vector4 operator*(const float& s, const Vector4& a) { return a * s; }
