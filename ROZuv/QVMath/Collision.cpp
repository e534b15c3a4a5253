#include "ROZuv/QVMath/Collision.h"

#include <cmath>

#include "ROZuv/Assert.h"

const Vector3 Box_Side_Normals[6] = {
    Vector3(-1.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f),
    Vector3(0.0f, -1.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f),
    Vector3(0.0f, 0.0f, -1.0f), Vector3(0.0f, 0.0f, 1.0f),
};

int Classify_Box(const AABoxClass& a, const AABoxClass& b)
{
    Vector3 d = b.Center - a.Center;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        float distance = QVMath::Fabs(d[i]);
        if (distance > a.Extent[i] + b.Extent[i]) return CULL_OUTSIDE;
        if (!(distance < a.Extent[i] - b.Extent[i])) inside = false;
    }
    return inside ? CULL_INSIDE : CULL_OVERLAP;
}

int Classify_Plane_Box(const PlaneClass& plane, const AABoxClass& box)
{
    Vector3 q(std::copysign(box.Extent.X, plane.Normal.X),
              std::copysign(box.Extent.Y, plane.Normal.Y),
              std::copysign(box.Extent.Z, plane.Normal.Z));
    Vector3 far_corner = box.Center + q;
    Vector3 near_corner = box.Center - q;
    if (plane.Classify_Point(near_corner) == CULL_OUTSIDE) return CULL_OUTSIDE;
    if (plane.Classify_Point(far_corner) == CULL_INSIDE) return CULL_INSIDE;
    return CULL_OVERLAP;
}

int Frustum_Classify_Point(const FrustumClass& frustum, const Vector3& point)
{
    int combined = 0;
    for (int i = 0; i < 6; ++i) {
        int r = frustum.Planes[i].Classify_Point(point);
        if (r == CULL_OUTSIDE) return CULL_OUTSIDE;
        combined |= r;
    }
    return combined == CULL_INSIDE ? CULL_INSIDE : CULL_OVERLAP;
}

int Frustum_Classify_Sphere(const FrustumClass& frustum, const SphereClass& sphere)
{
    int combined = 0;
    for (int i = 0; i < 6; ++i) {
        int r = frustum.Planes[i].Classify_Sphere(sphere);
        if (r == CULL_OUTSIDE) return CULL_OUTSIDE;
        combined |= r;
    }
    return combined == CULL_INSIDE ? CULL_INSIDE : CULL_OVERLAP;
}

int Frustum_Classify_Box(const FrustumClass& frustum, const AABoxClass& box, int& plane_mask)
{
    int combined = 0;
    for (int i = 0; i < 6; ++i) {
        int bit = 1 << i;
        if (plane_mask & bit) {
            combined |= CULL_INSIDE;
            continue;
        }
        int r = Classify_Plane_Box(frustum.Planes[i], box);
        if (r == CULL_OUTSIDE) return CULL_OUTSIDE;
        if (r == CULL_INSIDE) plane_mask |= bit;
        combined |= r;
    }
    return combined == CULL_INSIDE ? CULL_INSIDE : CULL_OVERLAP;
}

int Sphere_Touches_Box(const AABoxClass& box, const Matrix3D& rotation, const SphereClass& sphere)
{
    Vector3 p;
    rotation.Rotate_Vector(sphere.Center - box.Center, &p);
    p += box.Center;
    float dist2 = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float lo = box.Center[i] - box.Extent[i];
        float hi = box.Center[i] + box.Extent[i];
        if (p[i] < lo) dist2 += (lo - p[i]) * (lo - p[i]);
        else if (p[i] > hi) dist2 += (p[i] - hi) * (p[i] - hi);
    }
    return sphere.Radius * sphere.Radius >= dist2 ? CULL_OVERLAP : CULL_OUTSIDE;
}

bool Collide_Segment_Plane(const LineSegClass& segment, const PlaneClass& plane, SweepResultStruct* result)
{
    float a = Vector3::Dot_Product(segment.Dir, plane.Normal);
    if (QVMath::Fabs(a) < 1e-4f) return false;
    float t = -(Vector3::Dot_Product(plane.Normal, segment.P0) - plane.D) / a;
    if (!(0.0f < t && t < result->Fraction)) return false;
    result->Fraction = t;
    result->Normal = plane.Normal;
    if (result->ComputeContact) result->ContactPoint = segment.P0 + segment.Dir * t;
    return true;
}

bool Collide_Segment_Sphere(const LineSegClass& segment, const SphereClass& sphere, SweepResultStruct* result)
{
    Vector3 d = segment.P0 - sphere.Center;
    float b = 2.0f * Vector3::Dot_Product(segment.DirN, d);
    float c = Vector3::Dot_Product(d, d) - sphere.Radius * sphere.Radius;
    float disc = b * b - 4.0f * c;
    if (disc < 0.0f) return false;
    float t = (-b + std::sqrt(disc)) * 0.5f / segment.Length;
    if (!(t < result->Fraction && t >= 0.0f)) return false;
    result->Fraction = t;
    if (result->ComputeContact) {
        result->ContactPoint = segment.P0 + segment.Dir * t;
        result->Normal = (result->ContactPoint - sphere.Center) * (1.0f / sphere.Radius);
    }
    return true;
}

bool Collide_Segment_Triangle(const LineSegClass& segment, const TriangleClass& triangle, SweepResultStruct* result)
{
    const Vector3& e1 = triangle.E1;
    const Vector3& e2 = triangle.E2;
    Vector3 p = Vector3::Cross_Product(segment.Dir, e2);
    float det = Vector3::Dot_Product(e1, p);
    if (QVMath::Fabs(det) < 1e-4f) return false;
    float inv = 1.0f / det;
    Vector3 s = segment.P0 - *triangle.V0;
    float u = inv * Vector3::Dot_Product(s, p);
    if (u < 0.0f || u > 1.0f) return false;
    Vector3 q = Vector3::Cross_Product(s, e1);
    float v = inv * Vector3::Dot_Product(segment.Dir, q);
    if (v < 0.0f || u + v > 1.0f) return false;
    float t = inv * Vector3::Dot_Product(e2, q);
    if (!(0.0f < t && t < result->Fraction)) return false;
    result->Fraction = t;
    if (result->ComputeContact) {
        Vector3 normal = Vector3::Cross_Product(e1, e2);
        normal.Normalize();
        result->Normal = normal;
        result->ContactPoint = segment.P0 + segment.Dir * t;
    }
    return true;
}

namespace
{
    // Woo's slab test: the entry face is the candidate plane with the largest
    // entry distance.
    bool Box_Segment_Slab_Test(BoxSegmentTestStruct& test)
    {
        float candidate[3];
        int side[3];
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            if (test.Min[i] > test.Start[i]) {
                side[i] = BOX_SIDE_LOW;
                candidate[i] = test.Min[i];
                inside = false;
            } else if (test.Start[i] > test.Max[i]) {
                side[i] = BOX_SIDE_HIGH;
                candidate[i] = test.Max[i];
                inside = false;
            } else {
                side[i] = BOX_SIDE_MIDDLE;
                candidate[i] = 0.0f;
            }
        }
        if (inside) {
            test.Fraction = 0.0f;
            test.StartInside = true;
            return true;
        }
        float t[3];
        for (int i = 0; i < 3; ++i) {
            if (side[i] != BOX_SIDE_MIDDLE && test.Dir[i] != 0.0f) t[i] = (candidate[i] - test.Start[i]) / test.Dir[i];
            else t[i] = -1.0f;
        }
        int axis = 0;
        if (t[1] > t[axis]) axis = 1;
        if (t[2] > t[axis]) axis = 2;
        if (t[axis] < 0.0f) return false;
        for (int j = 0; j < 3; ++j) {
            if (j == axis) continue;
            float x = test.Start[j] + t[axis] * test.Dir[j];
            if (x < test.Min[j] || x > test.Max[j]) return false;
        }
        test.Fraction = t[axis];
        test.StartInside = false;
        test.Axis = axis;
        test.Side = side[axis];
        return true;
    }
}

namespace
{

// What a box cast did to the record.
enum BoxCastType
{
    BOX_CAST_MISS,           // nothing; the record is unchanged
    BOX_CAST_START_INSIDE,   // only the start-inside flag was set
    BOX_CAST_HIT,            // a nearer hit: Fraction and Normal (and the contact, if asked) written
};

BoxCastType Cast_Segment_Box(const LineSegClass& segment, const AABoxClass& box, SweepResultStruct* result)
{
    BoxSegmentTestStruct test;
    test.Min = box.Center - box.Extent;
    test.Max = box.Center + box.Extent;
    test.Start = segment.P0;
    test.Dir = segment.Dir;
    test.Fraction = 1.0f;
    test.StartInside = false;
    test.Axis = 0;
    test.Side = BOX_SIDE_MIDDLE;
    if (!Box_Segment_Slab_Test(test)) return BOX_CAST_MISS;
    if (test.StartInside) {
        result->StartInside = true;
        return BOX_CAST_START_INSIDE;
    }
    if (!(result->Fraction > test.Fraction)) return BOX_CAST_MISS;
    result->Fraction = test.Fraction;
    QV_ASSERT(test.Side != BOX_SIDE_MIDDLE);
    result->Normal = Box_Side_Normals[2 * test.Axis + test.Side];
    if (result->ComputeContact) result->ContactPoint = segment.P0 + segment.Dir * test.Fraction;
    return BOX_CAST_HIT;
}

} // namespace

bool Collide_Segment_Box(const LineSegClass& segment, const AABoxClass& box, SweepResultStruct* result)
{
    return Cast_Segment_Box(segment, box, result) != BOX_CAST_MISS;
}

/// Only what this cast wrote is carried back into the world: a start inside the box
/// writes no normal or contact, and the record's values then belong to an earlier
/// (nearer) hit on another shape, already in world space.
bool Collide_Segment_Oriented_Box(const LineSegClass& segment, const AABoxClass& box, const Matrix3D& transform,
                                  SweepResultStruct* result)
{
    Matrix3D inverse = transform;
    inverse.Invert();
    Vector3 p0, p1;
    inverse.Transform_Vector(segment.P0, &p0);
    inverse.Transform_Vector(segment.P1, &p1);
    LineSegClass local(p0, p1);
    const BoxCastType cast = Cast_Segment_Box(local, box, result);
    if (cast == BOX_CAST_MISS) return false;
    if (cast == BOX_CAST_HIT) {
        if (result->ComputeContact) {
            Vector3 contact = result->ContactPoint;
            transform.Transform_Vector(contact, &result->ContactPoint);
        }
        Vector3 normal = result->Normal;
        transform.Rotate_Vector(normal, &result->Normal);
    }
    return true;
}

void Make_Ray_Frame(const Vector3& origin, const Vector3& direction, Matrix3D* out)
{
    out->Make_Identity();
    out->Set_Translation(origin);
    Vector3 hint(0.0f, 0.0f, 1.0f);
    if (direction.Z > 0.95f) hint.Set(1.0f, 0.0f, 0.0f);
    Vector3 x = Vector3::Cross_Product(hint, direction);
    x.Normalize();
    Vector3 y = direction;
    y.Normalize();
    Vector3 z = Vector3::Cross_Product(direction, x);
    z.Normalize();
    for (int i = 0; i < 3; ++i) {
        (*out)[i][0] = x[i];
        (*out)[i][1] = y[i];
        (*out)[i][2] = z[i];
    }
}
