#pragma once
// The view volume of a camera: the camera transform, six bounding planes with
// outward normals, the eight corners and the box around them. The camera looks along
// its local -Z with +Y up; near and far distances are positive numbers.
//
// Planes: 0 near, 1 far, 2 through the corners of the rectangle's maximum X, 3 its
// minimum X, 4 its maximum Y, 5 its minimum Y; a point inside has Normal . p < D for
// all six. Corners: 0-3 on the near face, 4-7 on the far face, each face in the order
// (min X, max Y), (max X, max Y), (min X, min Y), (max X, min Y) of the rectangle. A
// perspective frustum numbers them turned half a turn about the view axis: its
// corner 0 lies at the rectangle's (max X, min Y), and plane 2 on its minimum X side.

#include "ROZuv/QVMath/AABox.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Plane.h"
#include "ROZuv/QVMath/Vector2.h"
#include "ROZuv/QVMath/Vector3.h"

class FrustumClass
{
public:
    FrustumClass() {}
    FrustumClass(const FrustumClass& other) = default;
    FrustumClass& operator=(const FrustumClass& other) = default;

    // The view rectangle is given on the plane at distance 1 (perspective) or
    // directly (orthographic); znear and zfar are negated when both are positive.
    void    Init_Perspective(const Matrix3D& camera, const Vector2& rect_min, const Vector2& rect_max,
                             float znear, float zfar);
    void    Init_Orthographic(const Matrix3D& camera, const Vector2& rect_min, const Vector2& rect_max,
                              float znear, float zfar);

    // Plane 0 becomes the given plane (a user clip plane); corners and bounds stay.
    void    Replace_Near_Plane(const PlaneClass& plane) { Planes[0] = plane; }

    // The four edges from near to far corner (i, i + 4) cut by a plane; true when
    // all four cross it.
    bool    Intersect_Side_Edges(const PlaneClass& plane, Vector3* set_points, float* set_alphas) const;
    // Those four, then the edges (0, 2), (1, 3), (4, 6), (5, 7).
    bool    Intersect_Edges(const PlaneClass& plane, Vector3* set_points, float* set_alphas) const;
    // The four side edges into whichever outputs are given.
    bool    Intersect_Corner_Rays(const PlaneClass& plane, Vector3* out0, Vector3* out1,
                                  Vector3* out2, Vector3* out3) const;

    Matrix3D   CameraTransform;
    PlaneClass Planes[6];
    Vector3    Corners[8];
    AABoxClass Bounds;

private:
    void    Init(const Matrix3D& camera, const Vector2& rect_min, const Vector2& rect_max, float znear, float zfar,
                 bool perspective);
    void    Finish(const Vector3* camera_corners);
};
