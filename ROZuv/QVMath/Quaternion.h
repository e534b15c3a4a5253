#pragma once
// Rotation quaternions: (X, Y, Z) the vector part, W the scalar part; a rotation by
// angle a about unit axis n is (n sin(a/2), cos(a/2)). Animation turns matrices into
// quaternions, blends them (Nlerp: one fast reciprocal square root) and turns them
// back into transforms. Arc cosines and sines come from the deterministic library.

#include "ROZuv/QVMath/Matrix3.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Matrix4.h"
#include "ROZuv/QVMath/Vector3.h"

// What Prepare_Slerp precomputes for repeated interpolation between the same pair.
struct SlerpCacheStruct
{
    float SinTheta;
    float Theta;        // angle between the two
    bool  Flip;         // the second enters negated
    bool  Linear;       // so close that linear weights are used
};

class QuaternionClass
{
public:
    QuaternionClass() {}
    QuaternionClass(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}
    QuaternionClass(const QuaternionClass& other) = default;
    QuaternionClass& operator=(const QuaternionClass& other) = default;

    void    Set(float x, float y, float z, float w) { X = x; Y = y; Z = z; W = w; }
    float&       operator[](int index) { return (&X)[index]; }
    const float& operator[](int index) const { return (&X)[index]; }

    void    Set_From_Axis_Angle(const Vector3& axis, float angle);
    // Both outputs optional.
    void    Get_Axis_Angle(Vector3* axis, float* angle) const;
    void    Set_From_Matrix(const Matrix3& m);
    void    Set_From_Matrix(const Matrix3D& m);
    void    Set_From_Matrix(const Matrix4& m);
    void    To_Matrix3(Matrix3* out) const;
    void    To_Matrix3D(Matrix3D* out) const;
    void    To_Matrix4(Matrix4* out) const;

    // out = q (in, 0) q*: correct for unit quaternions.
    void    Rotate_Vector(const Vector3& in, Vector3* out) const;
    // Hamilton product q0 q1; result may not alias either.
    static void Multiply(const QuaternionClass& q0, const QuaternionClass& q1, QuaternionClass* set_result);
    // result = this + other; Subtract gives other - this.
    void    Add(const QuaternionClass& other, QuaternionClass* set_result) const;
    void    Subtract(const QuaternionClass& other, QuaternionClass* set_result) const;

    // this = this . rotation about the unit axis.
    void    Rotate_X(float angle);
    void    Rotate_Y(float angle);
    void    Rotate_Z(float angle);

    void    Conjugate() { X = -X; Y = -Y; Z = -Z; }
    void    Invert_Normalized();
    // Scales to unit length unless the length is zero.
    void    Normalize();
    float   Length2() const { return X * X + Y * Y + Z * Z + W * W; }
    float   Length() const;
    // Negates this when it points away from other (four-component dot below zero).
    void    Align_To(const QuaternionClass& other);
    // A random unit quaternion with non-negative components from the process's
    // standard generator (not the lock-step one).
    void    Make_Random();

    static float Dot(const QuaternionClass& a, const QuaternionClass& b)
    {
        return a.X * b.X + a.Y * b.Y + a.Z * b.Z + a.W * b.W;
    }

    static void Slerp(const QuaternionClass& q0, const QuaternionClass& q1, float t, QuaternionClass* out);
    static void Nlerp(const QuaternionClass& q0, const QuaternionClass& q1, float t, QuaternionClass* out);
    static void Prepare_Slerp(const QuaternionClass& q0, const QuaternionClass& q1, SlerpCacheStruct* pcache);
    static void Slerp_Cached(const QuaternionClass& q0, const QuaternionClass& q1, float t,
                             QuaternionClass* set_result, const SlerpCacheStruct* pcache);

    float X;
    float Y;
    float Z;
    float W;
};
