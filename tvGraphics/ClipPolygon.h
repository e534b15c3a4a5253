#pragma once
// A convex polygon of the terrain decals: an ordered point list and a per-point
// normal list, each with room for 32 points from the start.
//
// The least form until the decals are built: the two lists only; the camera's
// visibility set uses the point list.

#include "ROZuv/QVMath/Vector3.h"

#include <vector>

class ClipPolygonClass
{
public:
    ClipPolygonClass()
    {
        Verts.reserve(32);
        Normals.reserve(32);
    }

    std::vector<Vector3> Verts;     // in order around the polygon
    std::vector<Vector3> Normals;   // one per point when used
};
