#include "ROZuv/QVMath/Matrix3D.h"

#include <cmath>

#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/Matrix4.h"
#include "ROZuv/QVMath/Plane.h"

void Matrix3D::Set(float a, float b, float c, float d,
                   float e, float f, float g, float h,
                   float i, float j, float k, float l)
{
    Row[0].Set(a, b, c, d);
    Row[1].Set(e, f, g, h);
    Row[2].Set(i, j, k, l);
}

void Matrix3D::Make_Identity()
{
    Row[0].Set(1.0f, 0.0f, 0.0f, 0.0f);
    Row[1].Set(0.0f, 1.0f, 0.0f, 0.0f);
    Row[2].Set(0.0f, 0.0f, 1.0f, 0.0f);
}

void Matrix3D::Get_Axes(Vector3* x, Vector3* y, Vector3* z) const
{
    if (x != NULL) x->Set(Row[0].X, Row[1].X, Row[2].X);
    if (y != NULL) y->Set(Row[0].Y, Row[1].Y, Row[2].Y);
    if (z != NULL) z->Set(Row[0].Z, Row[1].Z, Row[2].Z);
}

void Matrix3D::Translate(float x, float y, float z)
{
    for (int i = 0; i < 3; ++i) {
        Row[i].W += Row[i].X * x + Row[i].Y * y + Row[i].Z * z;
    }
}

void Matrix3D::Rotate_X(float s, float c)
{
    for (int i = 0; i < 3; ++i) {
        float y = Row[i].Y;
        float z = Row[i].Z;
        Row[i].Y = c * y + s * z;
        Row[i].Z = -s * y + c * z;
    }
}

void Matrix3D::Rotate_Y(float s, float c)
{
    for (int i = 0; i < 3; ++i) {
        float x = Row[i].X;
        float z = Row[i].Z;
        Row[i].X = c * x - s * z;
        Row[i].Z = s * x + c * z;
    }
}

void Matrix3D::Rotate_Z(float s, float c)
{
    for (int i = 0; i < 3; ++i) {
        float x = Row[i].X;
        float y = Row[i].Y;
        Row[i].X = c * x + s * y;
        Row[i].Y = -s * x + c * y;
    }
}

void Matrix3D::Scale(float sx, float sy, float sz)
{
    for (int i = 0; i < 3; ++i) {
        Row[i].X *= sx;
        Row[i].Y *= sy;
        Row[i].Z *= sz;
    }
}

void Matrix3D::Rotate_Vector(const Vector3& in, Vector3* out) const
{
    QV_ASSERT(out != &in);
    Vector3 v = in;
    out->X = Row[0].X * v.X + Row[0].Y * v.Y + Row[0].Z * v.Z;
    out->Y = Row[1].X * v.X + Row[1].Y * v.Y + Row[1].Z * v.Z;
    out->Z = Row[2].X * v.X + Row[2].Y * v.Y + Row[2].Z * v.Z;
}

void Matrix3D::Transform_Vector(const Vector3& in, Vector3* out) const
{
    QV_ASSERT(out != &in);
    Vector3 v = in;
    out->X = Row[0].X * v.X + Row[0].Y * v.Y + Row[0].Z * v.Z + Row[0].W;
    out->Y = Row[1].X * v.X + Row[1].Y * v.Y + Row[1].Z * v.Z + Row[1].W;
    out->Z = Row[2].X * v.X + Row[2].Y * v.Y + Row[2].Z * v.Z + Row[2].W;
}

Vector3 Matrix3D::Rotate_Vector(const Vector3& in) const
{
    Vector3 out;
    Rotate_Vector(in, &out);
    return out;
}

Vector3 Matrix3D::Transform_Vector(const Vector3& in) const
{
    Vector3 out;
    Transform_Vector(in, &out);
    return out;
}

void Matrix3D::Multiply(const Matrix3D& a, const Matrix3D& b, Matrix3D* res)
{
    QV_ASSERT(res != NULL);
    QV_ASSERT(res != &a);
    QV_ASSERT(res != &b);
    if (res == NULL) return;
    Matrix3D r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.Row[i][j] = a.Row[i][0] * b.Row[0][j] + a.Row[i][1] * b.Row[1][j] + a.Row[i][2] * b.Row[2][j];
        }
        r.Row[i].W += a.Row[i].W;
    }
    *res = r;
}

void Matrix3D::Invert(Matrix3D* out) const
{
    Matrix4 m(*this);
    Matrix4 inverse;
    m.Invert(&inverse);
    out->Row[0] = inverse[0];
    out->Row[1] = inverse[1];
    out->Row[2] = inverse[2];
}

void Matrix3D::Invert()
{
    Matrix3D temp;
    Invert(&temp);
    *this = temp;
}

void Matrix3D::Get_Orthogonal_Inverse(Matrix3D* out) const
{
    Vector3 x, y, z;
    Get_Axes(&x, &y, &z);
    Vector3 t = Get_Translation();
    float s2 = Vector3::Dot_Product(x, x);
    if (!QVMath::Is_Equal_Float(s2, 1.0f, 1e-4f)) {
        float inv = 1.0f / s2;
        x *= inv;
        y *= inv;
        z *= inv;
    }
    Vector3 nt = -t;
    out->Row[0].Set(x.X, x.Y, x.Z, Vector3::Dot_Product(x, nt));
    out->Row[1].Set(y.X, y.Y, y.Z, Vector3::Dot_Product(y, nt));
    out->Row[2].Set(z.X, z.Y, z.Z, Vector3::Dot_Product(z, nt));
}

bool Matrix3D::Is_Reflection() const
{
    Matrix3 m(Row[0].X, Row[0].Y, Row[0].Z,
              Row[1].X, Row[1].Y, Row[1].Z,
              Row[2].X, Row[2].Y, Row[2].Z);
    return m.Determinant() < 0.0f;
}

void Matrix3D::Make_Rotation(const Vector3& axis, float s, float c)
{
    QV_ASSERT(QVMath::Fabs(axis.Length2() - 1.0f) < 0.001f);
    float x = axis.X;
    float y = axis.Y;
    float z = axis.Z;
    float t = 1.0f - c;
    Row[0].Set(x * x + c * (1.0f - x * x), x * y * t - z * s, z * x * t + y * s, 0.0f);
    Row[1].Set(x * y * t + z * s, y * y + c * (1.0f - y * y), y * z * t - x * s, 0.0f);
    Row[2].Set(z * x * t - y * s, y * z * t + x * s, z * z + c * (1.0f - z * z), 0.0f);
}

void Matrix3D::Make_Rotation_Between(const Vector3& from, const Vector3& to)
{
    Vector3 v = Vector3::Cross_Product(from, to);
    float e = Vector3::Dot_Product(from, to);
    if (QVMath::Fabs(e - 1.0f) < 1e-4f) {
        Make_Identity();
        return;
    }
    if (QVMath::Fabs(e + 1.0f) < 1e-4f) {
        Vector3 axis = Vector3::Cross_Product(from, Vector3(from.Y, from.X, from.Z));
        if (axis.Length2() == 0.0f) {
            // X and Y equal: the swapped vector is the input itself. Any axis
            // perpendicular to from will do; cross with the coordinate axis least
            // aligned with it.
            Vector3 helper(1.0f, 0.0f, 0.0f);
            float ax = QVMath::Fabs(from.X);
            float ay = QVMath::Fabs(from.Y);
            float az = QVMath::Fabs(from.Z);
            if (ay < ax && ay <= az) helper.Set(0.0f, 1.0f, 0.0f);
            else if (az < ax && az < ay) helper.Set(0.0f, 0.0f, 1.0f);
            axis = Vector3::Cross_Product(from, helper);
        }
        axis.Normalize_Get_Length();
        Make_Rotation(axis, 3.1415927f);
        return;
    }
    float h = (1.0f - e) / Vector3::Dot_Product(v, v);
    Row[0].Set(e + h * v.X * v.X, h * v.X * v.Y - v.Z, h * v.X * v.Z + v.Y, 0.0f);
    Row[1].Set(h * v.X * v.Y + v.Z, e + h * v.Y * v.Y, h * v.Y * v.Z - v.X, 0.0f);
    Row[2].Set(h * v.X * v.Z - v.Y, h * v.Y * v.Z + v.X, e + h * v.Z * v.Z, 0.0f);
}

void Matrix3D::Look_At(const Vector3& position, const Vector3& target, float roll)
{
    Vector3 d = target - position;
    float q = d.X * d.X + d.Y * d.Y;
    float hl = std::sqrt(q);
    float heading_c = 1.0f, heading_s = 0.0f;
    if (q != 0.0f) {
        heading_c = d.X / hl;
        heading_s = d.Y / hl;
    }
    float l2 = q + d.Z * d.Z;
    float pitch_c = 1.0f, pitch_s = 0.0f;
    if (l2 != 0.0f) {
        float l = std::sqrt(l2);
        pitch_c = hl / l;
        pitch_s = d.Z / l;
    }
    Row[0].Set(0.0f, 0.0f, -1.0f, position.X);
    Row[1].Set(-1.0f, 0.0f, 0.0f, position.Y);
    Row[2].Set(0.0f, 1.0f, 0.0f, position.Z);
    Rotate_Y(heading_s, heading_c);
    Rotate_X(pitch_s, pitch_c);
    Rotate_Z(-roll);
}

void Matrix3D::Reflect_Through_Plane(const PlaneClass& plane)
{
    Vector3 p = plane.Get_Point();
    Matrix3D m;
    m.Make_Rotation_Between(plane.Normal, Vector3(0.0f, 0.0f, 1.0f));
    m.Translate(-p);
    Matrix3D r;
    m.Invert(&r);
    r.Scale(1.0f, 1.0f, -1.0f);
    Matrix3D rm;
    Multiply(r, m, &rm);
    Matrix3D result;
    Multiply(rm, *this, &result);
    *this = result;
}
