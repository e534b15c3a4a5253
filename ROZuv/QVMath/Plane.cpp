#include "ROZuv/QVMath/Plane.h"

#include <cmath>

#include "ROZuv/QVMath/Collision.h"
#include "ROZuv/QVMath/Sphere.h"

void PlaneClass::Set_From_Points(const Vector3& a, const Vector3& b, const Vector3& c)
{
    Normal = Vector3::Cross_Product(b - a, c - a);
    if (Normal.Length2() > 0.0f) {
        Normal.Normalize_Get_Length();
        D = Vector3::Dot_Product(Normal, a);
    } else {
        Normal.Set(0.0f, 0.0f, 1.0f);
        D = a.Z;
    }
}

void PlaneClass::Set_From_Vector4(const Vector4& v)
{
    Normal.Set(v.X, v.Y, v.Z);
    D = -v.W;
    float length = Normal.Normalize_Get_Length();
    D = D / length;
}

bool PlaneClass::Intersect_Segment(const Vector3& a, const Vector3& b, Vector3* point, float* alpha) const
{
    Vector3 p0 = Normal * D;
    Vector3 ab = b - a;
    float den = Vector3::Dot_Product(Normal, ab);
    float num = Vector3::Dot_Product(Normal, p0 - a);
    if (QVMath::Fabs(den) >= 1e-4f) {
        float t = num / den;
        if (alpha != NULL) *alpha = t;
        if (point != NULL) *point = a + ab * t;
        return true;
    }
    if (alpha != NULL) *alpha = 0.0f;
    if (point != NULL) point->Set(0.0f, 0.0f, 0.0f);
    return false;
}

int PlaneClass::Classify_Point(const Vector3& point) const
{
    float s = Vector3::Dot_Product(Normal, point) - D;
    if (s > 1e-5f) return CULL_OUTSIDE;
    if (s < -1e-5f) return CULL_INSIDE;
    return CULL_ON_PLANE;
}

int PlaneClass::Classify_Sphere(const SphereClass& sphere) const
{
    float s = Vector3::Dot_Product(Normal, sphere.Center) - D;
    if (s > sphere.Radius) return CULL_OUTSIDE;
    if (s < -sphere.Radius) return CULL_INSIDE;
    return CULL_OVERLAP;
}
