#include "ROZuv/QVMath/Quaternion.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ROZuv/Assert.h"

void QuaternionClass::Set_From_Axis_Angle(const Vector3& axis, float angle)
{
    float s = Sin(angle / 2.0f);
    X = axis.X * s;
    Y = axis.Y * s;
    Z = axis.Z * s;
    W = Cos(angle / 2.0f);
}

void QuaternionClass::Get_Axis_Angle(Vector3* axis, float* angle) const
{
    QuaternionClass q = *this;
    if (q.W > 1.0f) q.Normalize();
    if (angle != NULL) *angle = 2.0f * QVMath::Acos(q.W);
    if (axis != NULL) {
        float s = std::sqrt(1.0f - q.W * q.W);
        if (s < 0.001f) axis->Set(q.X, q.Y, q.Z);
        else axis->Set(q.X / s, q.Y / s, q.Z / s);
    }
}

void QuaternionClass::Set_From_Matrix(const Matrix3& m)
{
    float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f);
        W = s / 2.0f;
        s = 0.5f / s;
        X = (m[2][1] - m[1][2]) * s;
        Y = (m[0][2] - m[2][0]) * s;
        Z = (m[1][0] - m[0][1]) * s;
        return;
    }
    static const int next[3] = { 1, 2, 0 };
    int i = m[1][1] > m[0][0] ? 1 : 0;
    if (m[2][2] > m[i][i]) i = 2;
    int j = next[i];
    int k = next[j];
    float s = std::sqrt(m[i][i] - (m[j][j] + m[k][k]) + 1.0f);
    (*this)[i] = s / 2.0f;
    if (s != 0.0f) s = 0.5f / s;
    W = (m[k][j] - m[j][k]) * s;
    (*this)[j] = (m[j][i] + m[i][j]) * s;
    (*this)[k] = (m[k][i] + m[i][k]) * s;
}

void QuaternionClass::Set_From_Matrix(const Matrix3D& m)
{
    Set_From_Matrix(Matrix3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]));
}

void QuaternionClass::Set_From_Matrix(const Matrix4& m)
{
    Set_From_Matrix(Matrix3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]));
}

void QuaternionClass::To_Matrix3(Matrix3* out) const
{
    QV_ASSERT(out != NULL);
    if (out == NULL) return;
    (*out)[0] = Vector3(1.0f - 2.0f * (Y * Y + Z * Z), 2.0f * (X * Y - Z * W), 2.0f * (Z * X + Y * W));
    (*out)[1] = Vector3(2.0f * (X * Y + Z * W), 1.0f - 2.0f * (Z * Z + X * X), 2.0f * (Y * Z - X * W));
    (*out)[2] = Vector3(2.0f * (Z * X - Y * W), 2.0f * (Y * Z + X * W), 1.0f - 2.0f * (Y * Y + X * X));
}

void QuaternionClass::To_Matrix3D(Matrix3D* out) const
{
    QV_ASSERT(out != NULL);
    if (out == NULL) return;
    Matrix3 m;
    To_Matrix3(&m);
    for (int i = 0; i < 3; ++i) (*out)[i].Set(m[i].X, m[i].Y, m[i].Z, 0.0f);
}

void QuaternionClass::To_Matrix4(Matrix4* out) const
{
    QV_ASSERT(out != NULL);
    if (out == NULL) return;
    Matrix3 m;
    To_Matrix3(&m);
    for (int i = 0; i < 3; ++i) (*out)[i].Set(m[i].X, m[i].Y, m[i].Z, 0.0f);
    (*out)[3].Set(0.0f, 0.0f, 0.0f, 1.0f);
}

void QuaternionClass::Rotate_Vector(const Vector3& in, Vector3* out) const
{
    QV_ASSERT(out != NULL);
    if (out == NULL) return;
    // t = q (in, 0)
    QuaternionClass t;
    t.X = W * in.X + (Y * in.Z - in.Y * Z);
    t.Y = W * in.Y - (X * in.Z - in.X * Z);
    t.Z = W * in.Z + (X * in.Y - in.X * Y);
    t.W = -(X * in.X + Y * in.Y + Z * in.Z);
    QuaternionClass conjugate(-X, -Y, -Z, W);
    QuaternionClass r;
    Multiply(t, conjugate, &r);
    out->Set(r.X, r.Y, r.Z);
}

void QuaternionClass::Multiply(const QuaternionClass& q0, const QuaternionClass& q1, QuaternionClass* set_result)
{
    QV_ASSERT(set_result != NULL);
    QV_ASSERT(&q0 != set_result);
    QV_ASSERT(&q1 != set_result);
    if (set_result == NULL) return;
    QuaternionClass r;
    r.X = q0.W * q1.X + q1.W * q0.X + (q0.Y * q1.Z - q1.Y * q0.Z);
    r.Y = q0.W * q1.Y + q1.W * q0.Y - (q0.X * q1.Z - q1.X * q0.Z);
    r.Z = q0.W * q1.Z + q1.W * q0.Z + (q0.X * q1.Y - q1.X * q0.Y);
    r.W = q0.W * q1.W - (q0.X * q1.X + q0.Y * q1.Y + q0.Z * q1.Z);
    *set_result = r;
}

void QuaternionClass::Add(const QuaternionClass& other, QuaternionClass* set_result) const
{
    QV_ASSERT(set_result != NULL);
    if (set_result == NULL) return;
    set_result->Set(X + other.X, Y + other.Y, Z + other.Z, W + other.W);
}

void QuaternionClass::Subtract(const QuaternionClass& other, QuaternionClass* set_result) const
{
    QV_ASSERT(set_result != NULL);
    if (set_result == NULL) return;
    set_result->Set(other.X - X, other.Y - Y, other.Z - Z, other.W - W);
}

void QuaternionClass::Rotate_X(float angle)
{
    QuaternionClass r;
    r.Set_From_Axis_Angle(Vector3(1.0f, 0.0f, 0.0f), angle);
    QuaternionClass self = *this;
    Multiply(self, r, this);
}

void QuaternionClass::Rotate_Y(float angle)
{
    QuaternionClass r;
    r.Set_From_Axis_Angle(Vector3(0.0f, 1.0f, 0.0f), angle);
    QuaternionClass self = *this;
    Multiply(self, r, this);
}

void QuaternionClass::Rotate_Z(float angle)
{
    QuaternionClass r;
    r.Set_From_Axis_Angle(Vector3(0.0f, 0.0f, 1.0f), angle);
    QuaternionClass self = *this;
    Multiply(self, r, this);
}

float QuaternionClass::Length() const
{
    return std::sqrt(Length2());
}

void QuaternionClass::Invert_Normalized()
{
    Conjugate();
    float inv = 1.0f / Length();
    X *= inv;
    Y *= inv;
    Z *= inv;
    W *= inv;
}

void QuaternionClass::Normalize()
{
    float l2 = Length2();
    if (l2 != 0.0f) {   // a NaN counts as non-zero
        float inv = 1.0f / std::sqrt(l2);
        X *= inv;
        Y *= inv;
        Z *= inv;
        W *= inv;
    }
}

void QuaternionClass::Align_To(const QuaternionClass& other)
{
    if (Dot(*this, other) < 0.0f) {
        X = -X;
        Y = -Y;
        Z = -Z;
        W = -W;
    }
}

void QuaternionClass::Make_Random()
{
    for (int i = 0; i < 4; ++i) {
        (*this)[i] = (float)(uint16_t)std::rand() / 65536.0f;
    }
    Normalize();
}

void QuaternionClass::Slerp(const QuaternionClass& q0, const QuaternionClass& q1, float t, QuaternionClass* out)
{
    float c = Dot(q0, q1);
    bool flip = false;
    if (c < 0.0f) {
        c = -c;
        flip = true;
    }
    float w0, w1;
    // A quaternion with itself (or nearly so) has a dot product within a few ulps of
    // 1, where the arc cosine has no accurate answer: use linear weights. The dot of
    // two unit quaternions can also round above 1, which must not reach the arc cosine.
    if (1.0f - c < 1e-4f) {
        w0 = 1.0f - t;
        w1 = t;
    } else {
        float theta = QVMath::Acos(c);
        float sin_theta = Sin(theta);
        w0 = Sin(theta - t * theta) / sin_theta;
        w1 = Sin(t * theta) / sin_theta;
    }
    if (flip) w1 = -w1;
    out->X = w0 * q0.X + w1 * q1.X;
    out->Y = w0 * q0.Y + w1 * q1.Y;
    out->Z = w0 * q0.Z + w1 * q1.Z;
    out->W = w0 * q0.W + w1 * q1.W;
}

void QuaternionClass::Nlerp(const QuaternionClass& q0, const QuaternionClass& q1, float t, QuaternionClass* out)
{
    QuaternionClass q = q1;
    q.Align_To(q0);
    out->X = q0.X + (q.X - q0.X) * t;
    out->Y = q0.Y + (q.Y - q0.Y) * t;
    out->Z = q0.Z + (q.Z - q0.Z) * t;
    out->W = q0.W + (q.W - q0.W) * t;
    float inv = Fast_Inv_Sqrt(out->Length2());
    out->X *= inv;
    out->Y *= inv;
    out->Z *= inv;
    out->W *= inv;
}

void QuaternionClass::Prepare_Slerp(const QuaternionClass& q0, const QuaternionClass& q1, SlerpCacheStruct* pcache)
{
    QV_ASSERT(pcache != NULL);
    if (pcache == NULL) return;
    float c = Dot(q0, q1);
    pcache->Flip = c < 0.0f;
    if (pcache->Flip) c = -c;
    if (1.0f - c < 0.001f) {
        pcache->Linear = true;
        pcache->Theta = 0.0f;
        pcache->SinTheta = 0.0f;
    } else {
        pcache->Linear = false;
        pcache->Theta = QVMath::Acos(c);
        pcache->SinTheta = Sin(pcache->Theta);
    }
}

void QuaternionClass::Slerp_Cached(const QuaternionClass& q0, const QuaternionClass& q1, float t,
                                   QuaternionClass* set_result, const SlerpCacheStruct* pcache)
{
    QV_ASSERT(pcache != NULL);
    QV_ASSERT(set_result != NULL);
    if (pcache == NULL || set_result == NULL) return;
    float w0, w1;
    if (pcache->Linear) {
        w0 = 1.0f - t;
        w1 = t;
    } else {
        w0 = Sin(pcache->Theta - t * pcache->Theta) / pcache->SinTheta;
        w1 = Sin(t * pcache->Theta) / pcache->SinTheta;
    }
    if (pcache->Flip) w1 = -w1;
    set_result->X = w0 * q0.X + w1 * q1.X;
    set_result->Y = w0 * q0.Y + w1 * q1.Y;
    set_result->Z = w0 * q0.Z + w1 * q1.Z;
    set_result->W = w0 * q0.W + w1 * q1.W;
}
