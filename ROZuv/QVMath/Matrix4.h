#pragma once
// 4x4 matrix of four Vector4 rows; points are column vectors (p' = M . p), so a
// projection's perspective row is row 3. The camera builds its projections here and
// the general Matrix3D inverse runs through the Gauss-Jordan inverse.

#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Vector4.h"

class Matrix4
{
public:
    Matrix4() {}                                // rows uninitialised
    Matrix4(const Vector4& r0, const Vector4& r1, const Vector4& r2, const Vector4& r3);
    explicit Matrix4(const Matrix3D& m);        // its rows, then (0, 0, 0, 1)
    Matrix4(const Matrix4& other) = default;
    Matrix4& operator=(const Matrix4& other) = default;

    void    Make_Identity();

    Vector4&       operator[](int row) { return Row[row]; }
    const Vector4& operator[](int row) const { return Row[row]; }

    // res may not alias a or b.
    static void Multiply(const Matrix4& a, const Matrix4& b, Matrix4* res);

    // Gauss-Jordan with partial pivoting; a singular matrix asserts and gives the identity.
    void    Invert(Matrix4* set_inverse) const;
    void    Invert();
    float   Determinant() const;

    // fov across X in radians; the view looks along -Z and depth maps to -1 ... 1.
    void    Make_Perspective(float fov, float aspect, float zmin, float zmax);
    void    Make_Orthographic(float left, float right, float bottom, float top, float zmin, float zmax);

    Vector4 Row[4];
};
