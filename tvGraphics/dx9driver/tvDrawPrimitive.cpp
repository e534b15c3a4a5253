#include "tvGraphics/dx9driver/tvDrawPrimitive.h"

#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dRenderer.h"
#include "ROZuv/QVMath/Matrix3D.h"

#include <algorithm>

tvDrawPrimitive::tvDrawPrimitive(int vertex_count) : m_vertexCount(vertex_count)
{
    _Primitives.Add_Tail(this);
}

void tvDrawPrimitive::Update_All(float seconds)
{
    _TotalVertices = 0;
    for (int i = 0; i < _Primitives.Get_Count();) {
        tvDrawPrimitive* primitive = _Primitives.Get_Object(i);
        primitive->Update(seconds);
        primitive->m_vertexCount = primitive->Get_Vertex_Count();
        if (primitive->m_remove) {
            _Primitives.Remove(primitive);
            continue;
        }
        _TotalVertices += primitive->m_vertexCount;
        ++i;
    }
    _UpdatedCount = _Primitives.Get_Count();
}

void tvDrawPrimitive::Draw_Range(int first, int end, int vertices)
{
    if (vertices <= 0) return;
    tvPrimVertex* out = nullptr;
    tvD3dRenderer::Lock_Dynamic_Prim(vertices, &out);
    if (out == nullptr) return;
    int offset = 0;
    for (int i = first; i < end; ++i) {
        tvDrawPrimitive* primitive = _Primitives.Get_Object(i);
        if (primitive->m_vertexCount > 0) {
            primitive->Fill_Vertices(out + offset);
            offset += primitive->m_vertexCount;
        }
    }
    tvGraphicsDriver::Set_Texture(0, nullptr, false, false);
    tvD3dRenderer::Unlock_And_Render_Prim(TVPRIM_TRIANGLE_LIST, tvD3dRenderer::KIND_OPAQUE, 0, 0);
}

void tvDrawPrimitive::Render_All()
{
    // Killed primitives leave first, so the walk below counts only what writes.
    for (int i = 0; i < _Primitives.Get_Count();) {
        tvDrawPrimitive* primitive = _Primitives.Get_Object(i);
        if (primitive->m_remove) {
            _Primitives.Remove(primitive);
            if (i < _UpdatedCount) --_UpdatedCount;
            continue;
        }
        ++i;
    }
    const int updated = std::min(_UpdatedCount, _Primitives.Get_Count());
    int total = 0;
    for (int i = 0; i < updated; ++i) total += std::max(0, _Primitives.Get_Object(i)->m_vertexCount);
    if (total == 0) return;
    tvGraphicsDriver::Set_World_Transform(Matrix3D(true));
    // One lock holds at most the buffer's capacity; a larger total goes in runs.
    const int capacity = tvD3dPrimVB::DEFAULT_VERTEX_COUNT - 1;
    int first = 0, run = 0;
    for (int i = 0; i < updated; ++i) {
        const int count = std::max(0, _Primitives.Get_Object(i)->m_vertexCount);
        if (run + count > capacity && run > 0) {
            Draw_Range(first, i, run);
            first = i;
            run = 0;
        }
        if (count > capacity) {
            // A single primitive larger than the buffer cannot be drawn at all.
            Draw_Range(first, i, run);
            first = i + 1;
            run = 0;
            continue;
        }
        run += count;
    }
    Draw_Range(first, updated, run);
}

void tvDrawPrimitive::Clear_All()
{
    _Primitives.Remove_All();
    _TotalVertices = 0;
    _UpdatedCount = 0;
}
