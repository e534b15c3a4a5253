#pragma once
// A plain 3x3 matrix of three rows, used for determinants and as a rotation source.

#include "ROZuv/QVMath/Vector3.h"

class Matrix3
{
public:
    Matrix3() {}
    Matrix3(float m00, float m01, float m02,
            float m10, float m11, float m12,
            float m20, float m21, float m22)
    {
        Row[0] = Vector3(m00, m01, m02);
        Row[1] = Vector3(m10, m11, m12);
        Row[2] = Vector3(m20, m21, m22);
    }

    Vector3&       operator[](int row) { return Row[row]; }
    const Vector3& operator[](int row) const { return Row[row]; }

    // Cofactor expansion along row 0.
    float Determinant() const
    {
        const Matrix3& m = *this;
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
             - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
             + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    }

    Vector3 Row[3];
};
