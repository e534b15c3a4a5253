#include "ROZuv/QVMath/Frustum.h"

#include "ROZuv/Assert.h"

namespace
{
    // The rectangle's corners in the order of the frustum's corners.
    void Rectangle_Corners(const Vector2& rect_min, const Vector2& rect_max, Vector2* out)
    {
        out[0].Set(rect_min.X, rect_max.Y);
        out[1].Set(rect_max.X, rect_max.Y);
        out[2].Set(rect_min.X, rect_min.Y);
        out[3].Set(rect_max.X, rect_min.Y);
    }
}

void FrustumClass::Init_Perspective(const Matrix3D& camera, const Vector2& rect_min, const Vector2& rect_max,
                                    float znear, float zfar)
{
    Init(camera, rect_min, rect_max, znear, zfar, true);
}

void FrustumClass::Init_Orthographic(const Matrix3D& camera, const Vector2& rect_min, const Vector2& rect_max,
                                     float znear, float zfar)
{
    Init(camera, rect_min, rect_max, znear, zfar, false);
}

void FrustumClass::Init(const Matrix3D& camera, const Vector2& rect_min, const Vector2& rect_max, float znear,
                        float zfar, bool perspective)
{
    CameraTransform = camera;
    // The camera looks along -Z: depths given as two positive distances are negated,
    // anything else is taken as given.
    float n = znear;
    float f = zfar;
    if (znear > 0.0f && zfar > 0.0f) {
        n = -znear;
        f = -zfar;
    }
    Vector2 rect[4];
    Rectangle_Corners(rect_min, rect_max, rect);
    // A perspective corner is a rectangle point scaled by its (negative) depth, which
    // turns the rectangle half a turn about the view axis: corner 0 of the centred
    // rectangle (-1, -1) ... (1, 1) lies at (1, -1, -1). An off-centre rectangle is
    // first turned half a turn about its own centre, p -> (min + max) - p, so that
    // the volume covers exactly the rectangle while the corners keep that numbering.
    Vector2 turn = rect_min + rect_max;
    Vector3 corners[8];
    for (int i = 0; i < 4; ++i) {
        if (perspective) {
            Vector2 p = rect[i] - turn;
            corners[i].Set(p.X * n, p.Y * n, n);
            corners[i + 4].Set(p.X * f, p.Y * f, f);
        } else {
            corners[i].Set(rect[i].X, rect[i].Y, n);
            corners[i + 4].Set(rect[i].X, rect[i].Y, f);
        }
    }
    Finish(corners);
}

void FrustumClass::Finish(const Vector3* camera_corners)
{
    for (int i = 0; i < 8; ++i) {
        CameraTransform.Transform_Vector(camera_corners[i], &Corners[i]);
    }
    const Vector3* c = Corners;
    Planes[0].Set_From_Points(c[0], c[3], c[1]);
    Planes[1].Set_From_Points(c[4], c[7], c[6]);
    Planes[2].Set_From_Points(c[1], c[7], c[5]);
    Planes[3].Set_From_Points(c[0], c[6], c[2]);
    Planes[4].Set_From_Points(c[0], c[5], c[4]);
    Planes[5].Set_From_Points(c[2], c[7], c[3]);
    if (CameraTransform.Is_Reflection()) {
        for (int i = 0; i < 6; ++i) Planes[i].Flip();
    }
    Vector3 lo = Corners[0];
    Vector3 hi = Corners[0];
    for (int i = 1; i < 8; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = Min(lo[axis], Corners[i][axis]);
            hi[axis] = Max(hi[axis], Corners[i][axis]);
        }
    }
    Bounds.Init_Min_Max(lo, hi);
}

bool FrustumClass::Intersect_Side_Edges(const PlaneClass& plane, Vector3* set_points, float* set_alphas) const
{
    QV_ASSERT(set_points);
    QV_ASSERT(set_alphas);
    if (set_points == NULL || set_alphas == NULL) return false;
    bool all = true;
    for (int i = 0; i < 4; ++i) {
        all = plane.Intersect_Segment(Corners[i], Corners[i + 4], &set_points[i], &set_alphas[i]) && all;
    }
    return all;
}

bool FrustumClass::Intersect_Edges(const PlaneClass& plane, Vector3* set_points, float* set_alphas) const
{
    QV_ASSERT(set_points);
    QV_ASSERT(set_alphas);
    if (set_points == NULL || set_alphas == NULL) return false;
    static const int edges[8][2] = { { 0, 4 }, { 1, 5 }, { 2, 6 }, { 3, 7 }, { 0, 2 }, { 1, 3 }, { 4, 6 }, { 5, 7 } };
    bool all = true;
    for (int i = 0; i < 8; ++i) {
        all = plane.Intersect_Segment(Corners[edges[i][0]], Corners[edges[i][1]], &set_points[i], &set_alphas[i]) && all;
    }
    return all;
}

bool FrustumClass::Intersect_Corner_Rays(const PlaneClass& plane, Vector3* out0, Vector3* out1,
                                         Vector3* out2, Vector3* out3) const
{
    Vector3* outs[4] = { out0, out1, out2, out3 };
    bool all = true;
    for (int i = 0; i < 4; ++i) {
        if (outs[i] == NULL) continue;
        all = plane.Intersect_Segment(Corners[i], Corners[i + 4], outs[i], NULL) && all;
    }
    return all;
}
