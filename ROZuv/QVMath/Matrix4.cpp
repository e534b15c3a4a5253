#include "ROZuv/QVMath/Matrix4.h"

#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/GaussJordan.h"
#include "ROZuv/QVMath/Matrix3.h"

Matrix4::Matrix4(const Vector4& r0, const Vector4& r1, const Vector4& r2, const Vector4& r3)
{
    Row[0] = r0;
    Row[1] = r1;
    Row[2] = r2;
    Row[3] = r3;
}

Matrix4::Matrix4(const Matrix3D& m)
{
    Row[0] = m[0];
    Row[1] = m[1];
    Row[2] = m[2];
    Row[3].Set(0.0f, 0.0f, 0.0f, 1.0f);
}

void Matrix4::Make_Identity()
{
    Row[0].Set(1.0f, 0.0f, 0.0f, 0.0f);
    Row[1].Set(0.0f, 1.0f, 0.0f, 0.0f);
    Row[2].Set(0.0f, 0.0f, 1.0f, 0.0f);
    Row[3].Set(0.0f, 0.0f, 0.0f, 1.0f);
}

void Matrix4::Multiply(const Matrix4& a, const Matrix4& b, Matrix4* res)
{
    QV_ASSERT(res != NULL);
    QV_ASSERT(res != &a);
    QV_ASSERT(res != &b);
    if (res == NULL) return;
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
        }
    }
    *res = r;
}

void Matrix4::Invert(Matrix4* set_inverse) const
{
    QV_ASSERT(set_inverse!=NULL);
    if (set_inverse == NULL) return;
    Matrix4 work = *this;
    Matrix4 result;
    result.Make_Identity();
    if (!Gauss_Jordan_Invert<4>(work.Row, result.Row)) {
        QV_ASSERT(0);
        set_inverse->Make_Identity();
        return;
    }
    *set_inverse = result;
}

void Matrix4::Invert()
{
    Matrix4 temp;
    Invert(&temp);
    *this = temp;
}

float Matrix4::Determinant() const
{
    const Matrix4& m = *this;
    Matrix3 m0(m[1][1], m[1][2], m[1][3], m[2][1], m[2][2], m[2][3], m[3][1], m[3][2], m[3][3]);
    Matrix3 m1(m[1][0], m[1][2], m[1][3], m[2][0], m[2][2], m[2][3], m[3][0], m[3][2], m[3][3]);
    Matrix3 m2(m[1][0], m[1][1], m[1][3], m[2][0], m[2][1], m[2][3], m[3][0], m[3][1], m[3][3]);
    Matrix3 m3(m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2], m[3][0], m[3][1], m[3][2]);
    return m[0][0] * m0.Determinant() - m[0][1] * m1.Determinant()
         + m[0][2] * m2.Determinant() - m[0][3] * m3.Determinant();
}

void Matrix4::Make_Perspective(float fov, float aspect, float zmin, float zmax)
{
    QV_ASSERT(zmin > 0.0f);
    QV_ASSERT(zmax > zmin);
    Make_Identity();
    float k = 1.0f / (zmax - zmin);
    float t = QVMath::Tan(fov / 2.0f);
    Row[0][0] = 1.0f / t;
    Row[1][1] = aspect / t;
    Row[2][2] = -(zmax + zmin) * k;
    Row[2][3] = -2.0f * zmax * zmin * k;
    Row[3][2] = -1.0f;
    Row[3][3] = 0.0f;
}

void Matrix4::Make_Orthographic(float left, float right, float bottom, float top, float zmin, float zmax)
{
    QV_ASSERT(zmin >= 0.0f);
    QV_ASSERT(zmax > zmin);
    Make_Identity();
    Row[0][0] = 2.0f / (right - left);
    Row[0][3] = -(right + left) / (right - left);
    Row[1][1] = 2.0f / (top - bottom);
    Row[1][3] = -(top + bottom) / (top - bottom);
    Row[2][2] = -2.0f / (zmax - zmin);
    Row[2][3] = -(zmax + zmin) / (zmax - zmin);
}
