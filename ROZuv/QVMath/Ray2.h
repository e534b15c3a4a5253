#pragma once
// A 2-D ray: an origin and a unit direction (a zero direction stays zero).

#include "ROZuv/QVMath/Vector2.h"

class Ray2Class
{
public:
    Ray2Class() {}
    Ray2Class(const Vector2& origin, const Vector2& direction) : Origin(origin), Direction(direction)
    {
        Direction.Normalize();
    }

    Vector2 Origin;
    Vector2 Direction;
};
