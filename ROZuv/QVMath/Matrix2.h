#pragma once
// 2x2 matrix of two Vector2 rows: the axes of oriented 2-D boxes.

#include "ROZuv/QVMath/Vector2.h"

class Matrix2
{
public:
    Matrix2() { Make_Identity(); }
    Matrix2(const Vector2& r0, const Vector2& r1) { Row[0] = r0; Row[1] = r1; }
    Matrix2(const Matrix2& other) = default;
    Matrix2& operator=(const Matrix2& other) = default;

    void Make_Identity() { Row[0].Set(1.0f, 0.0f); Row[1].Set(0.0f, 1.0f); }

    Vector2&       operator[](int row) { return Row[row]; }
    const Vector2& operator[](int row) const { return Row[row]; }

    // Gauss-Jordan with partial pivoting; a singular matrix asserts and gives the identity.
    void Invert(Matrix2* set_inverse) const;

    Vector2 Row[2];
};
