#pragma once
// The transform every object, model, light and camera carries: three Vector4 rows,
// columns 0-2 the rotation and scale (column j is local axis j in the parent frame),
// column 3 the translation; the implied fourth row is (0, 0, 0, 1). A point p maps to
// (row0 . (p, 1), row1 . (p, 1), row2 . (p, 1)). Rotations take radians and go through
// the deterministic Sin and Cos, so simulation transforms match on every machine.

#include "ROZuv/QVMath/Matrix3.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/QVMath/Vector4.h"

class PlaneClass;

class Matrix3D
{
public:
    Matrix3D() {}                           // rows uninitialised
    explicit Matrix3D(bool) { Make_Identity(); }    // the identity whatever the flag
    Matrix3D(const Matrix3D& other) = default;
    Matrix3D& operator=(const Matrix3D& other) = default;

    void    Set(float a, float b, float c, float d,
                float e, float f, float g, float h,
                float i, float j, float k, float l);
    void    Make_Identity();

    Vector4&       operator[](int row) { return Row[row]; }
    const Vector4& operator[](int row) const { return Row[row]; }
    Vector4&       Get_Row(int row) { return Row[row]; }
    const Vector4& Get_Row(int row) const { return Row[row]; }

    void    Set_Translation(const Vector3& v) { Row[0].W = v.X; Row[1].W = v.Y; Row[2].W = v.Z; }
    void    Get_Translation(Vector3* out) const { out->Set(Row[0].W, Row[1].W, Row[2].W); }
    Vector3 Get_Translation() const { return Vector3(Row[0].W, Row[1].W, Row[2].W); }
    // Each non-null out receives column 0, 1 or 2.
    void    Get_Axes(Vector3* x, Vector3* y, Vector3* z) const;

    // Moves in the matrix's own frame.
    void    Translate(float x, float y, float z);
    void    Translate(const Vector3& v) { Translate(v.X, v.Y, v.Z); }
    // Turn about the matrix's own axes (right-handed), by an angle or a sine/cosine pair.
    void    Rotate_X(float angle) { Rotate_X(Sin(angle), Cos(angle)); }
    void    Rotate_Y(float angle) { Rotate_Y(Sin(angle), Cos(angle)); }
    void    Rotate_Z(float angle) { Rotate_Z(Sin(angle), Cos(angle)); }
    void    Rotate_X(float s, float c);
    void    Rotate_Y(float s, float c);
    void    Rotate_Z(float s, float c);
    // Scales columns 0-2; the translation is unchanged.
    void    Scale(float s) { Scale(s, s, s); }
    void    Scale(float sx, float sy, float sz);

    // out may not be in: the 3x3 part only, or the full transform of a point.
    void    Rotate_Vector(const Vector3& in, Vector3* out) const;
    void    Transform_Vector(const Vector3& in, Vector3* out) const;
    Vector3 Rotate_Vector(const Vector3& in) const;
    Vector3 Transform_Vector(const Vector3& in) const;

    // res = a . b (b applied first); res may not alias a or b.
    static void Multiply(const Matrix3D& a, const Matrix3D& b, Matrix3D* res);

    // General inverse through the 4x4 inverse; a singular matrix gives the identity.
    void    Invert(Matrix3D* out) const;
    void    Invert();
    // Inverse of a rotation with an optional uniform scale measured on the first axis.
    void    Get_Orthogonal_Inverse(Matrix3D* out) const;
    bool    Is_Reflection() const;

    // Rotation about a unit axis; the axis is used as given after an assertion.
    void    Make_Rotation(const Vector3& axis, float angle) { Make_Rotation(axis, Sin(angle), Cos(angle)); }
    void    Make_Rotation(const Vector3& axis, float s, float c);
    // Rotation turning unit vector from onto unit vector to.
    void    Make_Rotation_Between(const Vector3& from, const Vector3& to);
    // Camera transform at position looking at target (local -Z forward, +Y up), rolled.
    void    Look_At(const Vector3& position, const Vector3& target, float roll);
    // Mirrors the transform through a plane (water reflections).
    void    Reflect_Through_Plane(const PlaneClass& plane);

    Vector4 Row[3];
};
