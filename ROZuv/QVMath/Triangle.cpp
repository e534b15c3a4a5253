#include "ROZuv/QVMath/Triangle.h"

#include <cmath>

bool TriangleClass::Ray_Test(const Vector3& origin, const Vector3& direction, Vector3* out) const
{
    Vector3 e1 = *V1 - *V0;
    Vector3 e2 = *V2 - *V0;
    Vector3 p = Vector3::Cross_Product(direction, e2);
    float det = Vector3::Dot_Product(e1, p);
    if (QVMath::Fabs(det) < 1e-4f) return false;

    Vector3 tv = origin - *V0;
    float u = Vector3::Dot_Product(tv, p);
    if (u < 0.0f || u > det) return false;

    Vector3 q = Vector3::Cross_Product(tv, e1);
    float v = Vector3::Dot_Product(direction, q);
    if (v < 0.0f || u + v > det) return false;

    float t = Vector3::Dot_Product(e2, q);
    if (out != NULL) {
        float inv = 1.0f / det;
        out->Set(t * inv, u * inv, v * inv);
    }
    return true;
}

bool TriangleClass::Segment_Test(const LineSegClass& segment, Vector3* point, float* fraction) const
{
    Vector3 tuv;
    if (!Ray_Test(segment.P0, segment.DirN, &tuv)) return false;
    // The ray test also accepts the line behind the start; a segment only reaches
    // forward from P0.
    if (tuv.X < 0.0f) return false;

    float u = tuv.Y;
    float v = tuv.Z;
    Vector3 hit = *V0 * (1.0f - u - v) + *V1 * u + *V2 * v;
    float distance2 = (hit - segment.P0).Length2();
    if (!(distance2 < segment.Length2)) return false;

    if (fraction != NULL) *fraction = std::sqrt(distance2) / segment.Length;
    if (point != NULL) *point = hit;
    return true;
}

void TriangleClass::Barycentric_Point(const Vector3& weights, Vector3* out) const
{
    *out = *V0 * weights.X + *V1 * weights.Y + *V2 * weights.Z;
}

bool TriangleClass::Contains_Point(const Vector3& p) const
{
    float a0 = Triangle_Area(p, *V1, *V2);
    float a1 = Triangle_Area(p, *V0, *V2);
    float a2 = Triangle_Area(p, *V0, *V1);
    float a = Triangle_Area(*V0, *V1, *V2);
    // Rebuild the point from the unsigned area weights, relative to p itself so the
    // answer does not depend on where the triangle sits: outside the triangle the
    // weights sum to more than 1 and the rebuilt offset is far from zero.
    Vector3 offset = (*V0 - p) * (a0 / a) + (*V1 - p) * (a1 / a) + (*V2 - p) * (a2 / a);
    return offset.Length() < 0.01f;
}

double Triangle_Area2(const Vector3& a, const Vector3& b, const Vector3& c)
{
    double l1 = (double)(b - a).Length();
    double l2 = (double)(c - b).Length();
    double l3 = (double)(a - c).Length();
    double s = (l1 + l2 + l3) * 0.5;
    return s * (s - l1) * (s - l2) * (s - l3);
}

float Triangle_Area(const Vector3& a, const Vector3& b, const Vector3& c)
{
    double product = Triangle_Area2(a, b, c);
    return product > 0.0 ? (float)std::sqrt(product) : 0.0f;
}
