#pragma once
// The geometric tests behind culling, picking and impacts.
//
// Classifications answer with bits so that the results of several planes combine
// by OR: outside (disjoint), inside (wholly), on a plane (a point within the
// tolerance), overlapping (crossing or touching). Segment casts measure a hit as
// the fraction of the segment from P0 (0) to P1 (1) and only report a hit nearer
// than the Fraction already in the result record, so one record tested against
// many shapes keeps the nearest.

#include "ROZuv/QVMath/AABox.h"
#include "ROZuv/QVMath/CollisionTest.h"
#include "ROZuv/QVMath/Frustum.h"
#include "ROZuv/QVMath/LineSeg.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Plane.h"
#include "ROZuv/QVMath/Sphere.h"
#include "ROZuv/QVMath/Triangle.h"

enum
{
    CULL_OUTSIDE  = 1,
    CULL_INSIDE   = 2,
    CULL_ON_PLANE = 4,
    CULL_OVERLAP  = 8,
};

enum
{
    BOX_SIDE_LOW    = 0,    // the face at the box minimum
    BOX_SIDE_HIGH   = 1,    // the face at the box maximum
    BOX_SIDE_MIDDLE = 2,    // the start lies between the two faces on that axis
};

// Work record of the segment-box slab test.
struct BoxSegmentTestStruct
{
    Vector3 Min;
    Vector3 Max;
    Vector3 Start;
    Vector3 Dir;
    float   Fraction;
    bool    StartInside;
    int     Axis;
    int     Side;
};

// Outward face normals indexed 2 * axis + side.
extern const Vector3 Box_Side_Normals[6];

// b against a: outside when apart on an axis (strictly), inside when strictly
// within, otherwise overlapping (touching counts as overlapping).
int  Classify_Box(const AABoxClass& a, const AABoxClass& b);
int  Classify_Plane_Box(const PlaneClass& plane, const AABoxClass& box);
int  Frustum_Classify_Point(const FrustumClass& frustum, const Vector3& point);
int  Frustum_Classify_Sphere(const FrustumClass& frustum, const SphereClass& sphere);
// plane_mask gains the bits of planes found to hold the box wholly inside; planes
// whose bit is already set are not tested.
int  Frustum_Classify_Box(const FrustumClass& frustum, const AABoxClass& box, int& plane_mask);
// CULL_OVERLAP when the sphere reaches the box, CULL_OUTSIDE when it misses.
int  Sphere_Touches_Box(const AABoxClass& box, const Matrix3D& rotation, const SphereClass& sphere);

bool Collide_Segment_Plane(const LineSegClass& segment, const PlaneClass& plane, SweepResultStruct* result);
bool Collide_Segment_Sphere(const LineSegClass& segment, const SphereClass& sphere, SweepResultStruct* result);
bool Collide_Segment_Triangle(const LineSegClass& segment, const TriangleClass& triangle, SweepResultStruct* result);
bool Collide_Segment_Box(const LineSegClass& segment, const AABoxClass& box, SweepResultStruct* result);
// The box in its own frame, placed in the world by the transform.
bool Collide_Segment_Oriented_Box(const LineSegClass& segment, const AABoxClass& box, const Matrix3D& transform,
                                  SweepResultStruct* result);

// A frame at the ray's origin whose Y axis is the ray's direction.
void Make_Ray_Frame(const Vector3& origin, const Vector3& direction, Matrix3D* out);
