#pragma once
// The terrain of a map as the scene sees it: counted, updated once per frame,
// queuing its own render tasks, bounded by a box and answering segment tests.
//
// The least interface until the terrain is built: every operation is virtual and
// does nothing (an empty box at the origin, no hit), so scenes can hold one.

#include "ROZuv/QVMath/AABox.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/RefCount.h"

class tvRenderContext;
struct SweepResultStruct;

class tvTerrain : public RefCountClass
{
public:
    virtual void Update(float seconds) { (void)seconds; }
    // Queues the terrain's tasks when the context's mask holds PHASE_TERRAIN.
    virtual void Render(tvRenderContext& context) { (void)context; }
    // x from 0 to the map width, y from 0 to its height, z over the height samples.
    virtual void Get_Bounding_Box(AABoxClass& box) { box = AABoxClass(Vector3(0, 0, 0), Vector3(0, 0, 0)); }
    virtual bool Cast_Ray(const Vector3& start, const Vector3& end, SweepResultStruct* result)
    {
        (void)start; (void)end; (void)result;
        return false;
    }
};
