#pragma once
// Self-registering immediate primitives: every instance joins one global list when
// it is made; once per frame Update_All updates them all and totals their vertices,
// and Render_All writes every primitive's vertices into one lock of the primitive
// buffer and draws them with a single draw.
//
// The lock holds exactly what the primitives write at render time: a primitive
// killed, or one made, between the update and the render never makes the lock and
// the writes disagree, and a total beyond what one lock of the buffer holds is
// drawn in several locks. A primitive leaves the list at the walk after its Kill;
// the driver's shutdown empties the list. Device thread only.

#include "tvGraphics/dx9driver/tvD3dPrimVB.h"
#include "ROZuv/MultiList.h"
#include "ROZuv/RefCount.h"

class tvDrawPrimitive : public RefCountClass, public MultiLinkedListMember
{
public:
    // Joins the list, which takes a reference.
    explicit tvDrawPrimitive(int vertex_count);

    virtual int  Get_Vertex_Count() { return m_vertexCount; }
    virtual void Update(float seconds) { (void)seconds; }
    // Writes exactly the vertex count of the last update.
    virtual void Fill_Vertices(tvPrimVertex* vertices) { (void)vertices; }

    // Draws nothing from now on; leaves the list at the next walk.
    void Kill() { m_vertexCount = 0; m_remove = true; }
    bool Is_Killed() const { return m_remove; }

    static void Update_All(float seconds);
    static void Render_All();
    static void Clear_All();
    static int  Get_Total_Vertex_Count() { return _TotalVertices; }
    static int  Get_Primitive_Count() { return _Primitives.Get_Count(); }

protected:
    int  m_vertexCount;   // vertices this frame, from the last update
    bool m_remove = false;

private:
    // Draws the primitives from first up to (not including) end in one lock.
    static void Draw_Range(int first, int end, int vertices);

    static inline ReferenceListClass<tvDrawPrimitive> _Primitives;
    static inline int                                 _TotalVertices = 0;
    // Primitives that took part in the last update; later ones wait for the next.
    static inline int                                 _UpdatedCount = 0;
};
