#pragma once
// The records of collision queries: the result of a box or segment cast and the
// head that every query begins with.

#include "ROZuv/QVMath/LineSeg.h"
#include "ROZuv/QVMath/Vector3.h"

struct SweepResultStruct
{
    SweepResultStruct()
        : ComputeContact(true), StartInside(false), Fraction(1.0f), SurfaceType(0),
          Normal(0.0f, 0.0f, 1.0f), ContactPoint(0.0f, 0.0f, 0.0f) {}

    void Set_Compute_Contact(bool on) { ComputeContact = on; }

    bool    ComputeContact;     // fill ContactPoint (and a sphere's or triangle's Normal)
    bool    StartInside;        // the cast started inside the shape
    float   Fraction;           // part of the move done before the hit; 1 = no hit
    int     SurfaceType;        // not touched by the geometric casts
    Vector3 Normal;
    Vector3 ContactPoint;
};

// The common head of collision queries.
struct CollisionTestStruct
{
    CollisionTestStruct(SweepResultStruct* result, int collision_type)
        : Result(result), CollidedObject(NULL), CheckMask(0), CollisionType(collision_type) {}

    SweepResultStruct* Result;
    void*              CollidedObject;
    int                CheckMask;
    int                CollisionType;
};

struct LineSegmentCollisionTestStruct : public CollisionTestStruct
{
    LineSegmentCollisionTestStruct(SweepResultStruct* result, int collision_type,
                                   const Vector3& start, const Vector3& end)
        : CollisionTestStruct(result, collision_type), LineSeg(start, end) {}

    LineSegClass LineSeg;
};
