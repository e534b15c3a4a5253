#pragma once
// A sphere by centre and radius.

#include "ROZuv/QVMath/Vector3.h"

struct SphereClass
{
    SphereClass() : Center(true), Radius(0.0f) {}
    SphereClass(const Vector3& center, float radius) : Center(center), Radius(radius) {}

    Vector3 Center;
    float   Radius;
};
