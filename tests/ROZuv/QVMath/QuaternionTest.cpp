// Quaternions and the 4x4 and 2x2 matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "ROZuv/QVMath/Matrix2.h"
#include "ROZuv/QVMath/Matrix4.h"
#include "ROZuv/QVMath/Quaternion.h"

namespace
{
    void Expect_Near(const QuaternionClass& a, const QuaternionClass& b, float tolerance = 1e-5f)
    {
        EXPECT_NEAR(a.X, b.X, tolerance);
        EXPECT_NEAR(a.Y, b.Y, tolerance);
        EXPECT_NEAR(a.Z, b.Z, tolerance);
        EXPECT_NEAR(a.W, b.W, tolerance);
    }

    QuaternionClass Axis_Angle(const Vector3& axis, float angle)
    {
        QuaternionClass q;
        q.Set_From_Axis_Angle(axis, angle);
        return q;
    }

    const float PI = 3.1415927f;
}

TEST(Quaternion, SlerpOfAQuaternionWithItselfReturnsIt)
{
    // Unit quaternions whose dot product with themselves rounds just below 1.
    const QuaternionClass samples[] = {
        Axis_Angle(Vector3(0, 0, 1), 0.3f),
        Axis_Angle(Vector3(0.6f, 0.0f, 0.8f), 2.1f),
        Axis_Angle(Vector3(0.48f, 0.6f, 0.64f), -1.234f),
        QuaternionClass(0.5f, 0.5f, 0.5f, 0.5f),
    };
    for (const QuaternionClass& q : samples) {
        for (float t : { 0.0f, 0.3f, 0.5f, 1.0f }) {
            QuaternionClass out;
            QuaternionClass::Slerp(q, q, t, &out);
            Expect_Near(out, q, 1e-6f);
            QuaternionClass negated(-q.X, -q.Y, -q.Z, -q.W);
            QuaternionClass::Slerp(q, negated, t, &out);
            Expect_Near(out, q, 1e-6f);
            EXPECT_FALSE(std::isnan(out.W));
        }
    }
}

TEST(Quaternion, SlerpAndNlerpEnds)
{
    QuaternionClass q0 = Axis_Angle(Vector3(0, 0, 1), 0.2f);
    QuaternionClass q1 = Axis_Angle(Vector3(0, 0, 1), 1.4f);
    QuaternionClass out;
    QuaternionClass::Slerp(q0, q1, 0.0f, &out);
    Expect_Near(out, q0);
    QuaternionClass::Slerp(q0, q1, 1.0f, &out);
    Expect_Near(out, q1);
    QuaternionClass::Slerp(q0, q1, 0.5f, &out);
    Expect_Near(out, Axis_Angle(Vector3(0, 0, 1), 0.8f));

    QuaternionClass far(-q1.X, -q1.Y, -q1.Z, -q1.W);
    QuaternionClass::Nlerp(q0, far, 1.0f, &out);
    Expect_Near(out, q1, 1e-5f);   // the nearer of q1 and -q1
    QuaternionClass::Nlerp(q0, q1, 0.0f, &out);
    Expect_Near(out, q0, 1e-5f);

    SlerpCacheStruct cache;
    QuaternionClass::Prepare_Slerp(q0, q1, &cache);
    EXPECT_FALSE(cache.Linear);
    QuaternionClass cached;
    QuaternionClass::Slerp_Cached(q0, q1, 0.5f, &cached, &cache);
    QuaternionClass::Slerp(q0, q1, 0.5f, &out);
    Expect_Near(cached, out, 1e-6f);
    QuaternionClass::Prepare_Slerp(q0, q0, &cache);
    EXPECT_TRUE(cache.Linear);
    EXPECT_EQ(cache.Theta, 0.0f);
}

TEST(Quaternion, MatrixConversions)
{
    Matrix3 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    QuaternionClass q;
    q.Set_From_Matrix(identity);
    Expect_Near(q, QuaternionClass(0, 0, 0, 1), 0.0f);
    Matrix3 half_turn_z(-1, 0, 0, 0, -1, 0, 0, 0, 1);
    q.Set_From_Matrix(half_turn_z);
    Expect_Near(q, QuaternionClass(0, 0, 1, 0), 0.0f);

    // Round trip through a transform.
    QuaternionClass r = Axis_Angle(Vector3(0.48f, 0.6f, 0.64f), 1.1f);
    Matrix3D m;
    r.To_Matrix3D(&m);
    QuaternionClass back;
    back.Set_From_Matrix(m);
    back.Align_To(r);
    Expect_Near(back, r);
    Matrix4 m4;
    r.To_Matrix4(&m4);
    EXPECT_EQ(m4[3][3], 1.0f);
    EXPECT_EQ(m4[0][3], 0.0f);

    // Rotating a vector agrees with the matrix.
    Vector3 v(1.0f, -2.0f, 0.5f), by_q, by_m;
    r.Rotate_Vector(v, &by_q);
    m.Rotate_Vector(v, &by_m);
    EXPECT_NEAR(by_q.X, by_m.X, 1e-5f);
    EXPECT_NEAR(by_q.Y, by_m.Y, 1e-5f);
    EXPECT_NEAR(by_q.Z, by_m.Z, 1e-5f);
}

TEST(Quaternion, AxisAngleAndArithmetic)
{
    Vector3 axis(9, 9, 9);
    float angle = 9.0f;
    QuaternionClass(0, 0, 0, 1).Get_Axis_Angle(&axis, &angle);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3(0, 0, 0));
    Axis_Angle(Vector3(0, 1, 0), 1.0f).Get_Axis_Angle(&axis, &angle);
    EXPECT_NEAR(angle, 1.0f, 1e-5f);
    EXPECT_NEAR(axis.Y, 1.0f, 1e-5f);

    QuaternionClass a(1, 2, 3, 4), b(10, 20, 30, 40), r;
    a.Subtract(b, &r);
    Expect_Near(r, QuaternionClass(9, 18, 27, 36), 0.0f);
    a.Add(b, &r);
    Expect_Near(r, QuaternionClass(11, 22, 33, 44), 0.0f);

    // Rotate_Z composes: two quarter turns make a half turn.
    QuaternionClass q(0, 0, 0, 1);
    q.Rotate_Z(PI / 2);
    q.Rotate_Z(PI / 2);
    Expect_Near(q, QuaternionClass(0, 0, 1, 0), 1e-6f);

    QuaternionClass inv = Axis_Angle(Vector3(1, 0, 0), 0.5f);
    inv.Invert_Normalized();
    Expect_Near(inv, Axis_Angle(Vector3(1, 0, 0), -0.5f));

    QuaternionClass random;
    random.Make_Random();
    EXPECT_NEAR(random.Length(), 1.0f, 1e-5f);
    for (int i = 0; i < 4; ++i) EXPECT_GE(random[i], 0.0f);

    QuaternionClass zero(0, 0, 0, 0);
    zero.Normalize();
    Expect_Near(zero, QuaternionClass(0, 0, 0, 0), 0.0f);
}

TEST(Matrix4, InverseAndDeterminant)
{
    Matrix4 m(Vector4(2, 0, 0, 1), Vector4(0, 0, 3, 2), Vector4(0, 4, 0, 3), Vector4(0, 0, 0, 1));
    Matrix4 inverse, product, identity;
    m.Invert(&inverse);
    Matrix4::Multiply(m, inverse, &product);
    identity.Make_Identity();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(product[i][j], identity[i][j], 1e-6f) << i << "," << j;
    }
    EXPECT_FLOAT_EQ(m.Determinant(), -24.0f);

    // A zero row: the assertion, then the identity.
    Matrix4 singular(Vector4(1, 2, 3, 4), Vector4(0, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 0, 1));
    singular.Invert(&inverse);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ(inverse[i][j], identity[i][j]);
    }
}

TEST(Matrix4, Projections)
{
    Matrix4 p;
    p.Make_Perspective(PI / 2, 1.0f, 1.0f, 3.0f);
    EXPECT_FLOAT_EQ(p[0][0], 1.0f);
    EXPECT_FLOAT_EQ(p[1][1], 1.0f);
    EXPECT_FLOAT_EQ(p[2][2], -2.0f);
    EXPECT_FLOAT_EQ(p[2][3], -3.0f);
    EXPECT_EQ(p[3][2], -1.0f);
    EXPECT_EQ(p[3][3], 0.0f);

    Matrix4 o;
    o.Make_Orthographic(-2, 2, -1, 1, 0, 10);
    EXPECT_EQ(o[0][0], 0.5f);
    EXPECT_EQ(o[0][3], 0.0f);
    EXPECT_EQ(o[1][1], 1.0f);
    EXPECT_EQ(o[2][2], -0.2f);
    EXPECT_EQ(o[2][3], -1.0f);
}

TEST(Matrix2, Inverse)
{
    Matrix2 m(Vector2(0, 2), Vector2(4, 1));
    Matrix2 inverse;
    m.Invert(&inverse);
    EXPECT_FLOAT_EQ(inverse[0].X, -0.125f);
    EXPECT_FLOAT_EQ(inverse[0].Y, 0.25f);
    EXPECT_FLOAT_EQ(inverse[1].X, 0.5f);
    EXPECT_FLOAT_EQ(inverse[1].Y, 0.0f);
    Matrix2 singular(Vector2(1, 2), Vector2(2, 4));
    singular.Invert(&inverse);
    EXPECT_EQ(inverse[0].X, 1.0f);
    EXPECT_EQ(inverse[0].Y, 0.0f);
    EXPECT_EQ(inverse[1].Y, 1.0f);
}
