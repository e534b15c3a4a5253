#pragma once
// Write-only dynamic vertex buffers filled with the append-then-discard scheme, and
// the primitive types the immediate and batched draws use.
//
// A buffer hands out one range per Lock: it appends behind the previous range with a
// no-overwrite lock while the range still fits, and otherwise (or on the first lock
// of a frame, after Set_Discard) discards and starts again at vertex 0, so the CPU
// never waits for the GPU on it. A range is drawn after Unlock and retired by a draw
// that advances or by the next Lock. A lock larger than the buffer is refused (null),
// as is every operation on a buffer the device did not create.
//
// Default-pool objects: the renderer deletes them before a device reset and creates
// them again after it. Device thread only.

#include "platform/GraphicsDevice.h"
#include "ROZuv/QVMath/Vector2.h"
#include "ROZuv/QVMath/Vector3.h"

#include <cstdint>

class tvD3dDynamicIndexBuffer;

// Primitive types of the dynamic draws.
enum
{
    TVPRIM_TRIANGLE_LIST = 0, TVPRIM_TRIANGLE_STRIP = 1, TVPRIM_TRIANGLE_FAN = 2, TVPRIM_LINE_LIST = 3, TVPRIM_QUADS = 4,
};

// The vertex of the primitive buffer (FVF 0x142, 24 bytes).
struct tvPrimVertex
{
    float    X, Y, Z;
    uint32_t Color;   // A8R8G8B8
    float    U, V;

    // Colour packed as alpha << 24 | red << 16 | green << 8 | blue.
    static void Set(tvPrimVertex* out, const Vector3& position, const Vector2& uv, int alpha, int red, int green, int blue);
};
static_assert(sizeof(tvPrimVertex) == 24, "tvPrimVertex is 24 bytes");

// The vertex of the lit buffer (FVF 0x152, 36 bytes).
struct tvLitPrimVertex
{
    float    X, Y, Z;
    float    NX, NY, NZ;
    uint32_t Color;
    float    U, V;
};
static_assert(sizeof(tvLitPrimVertex) == 36, "tvLitPrimVertex is 36 bytes");

constexpr uint32_t TV_PRIM_VERTEX_FVF = 0x142;
constexpr uint32_t TV_LIT_PRIM_VERTEX_FVF = 0x152;
constexpr uint32_t TV_SKINNED_VERTEX_FVF = 0x112;

// The Direct3D type and the primitive count of n vertices (or indices) of a type;
// quads are triangle lists through the quad index buffer, n / 4 quads.
D3DPRIMITIVETYPE tvPrim_D3D_Type(int primtype);
int              tvPrim_Count(int primtype, int vertices);

class tvD3dPrimVB
{
public:
    static constexpr int DEFAULT_VERTEX_COUNT = 65535;

    // Created at once with room for 65535 vertices of the format.
    explicit tvD3dPrimVB(uint32_t fvf);
    ~tvD3dPrimVB();
    tvD3dPrimVB(const tvD3dPrimVB&) = delete;
    tvD3dPrimVB& operator=(const tvD3dPrimVB&) = delete;

    void  Create(int vertex_count);
    // Null when count exceeds the capacity or the buffer or its lock failed.
    void* Lock(int count);
    void  Unlock();
    bool  Draw(int primtype, bool advance = true);
    bool  Draw_Indexed(int primtype, GraphicsBufferClass* index_buffer, int primitive_count, bool advance = true);
    bool  Draw_Dynamic_Indexed(int primtype, tvD3dDynamicIndexBuffer* index_buffer, bool advance = true);
    void  Set_Discard() { m_discard = true; }
    bool  Will_Discard() const { return m_discard; }
    // Retires the pending range without drawing it.
    void  Advance() { m_start += m_curCount; m_curCount = 0; }

    int   Get_Count() const { return m_curCount; }
    int   Get_Start() const { return m_start; }
    int   Get_Capacity() const { return m_vertexCount; }
    int   Get_Stride() const { return m_stride; }
    uint32_t Get_FVF() const { return m_fvf; }
    bool  Is_Locked() const { return m_locked; }
    // The flags of the last successful lock (D3DLOCK_NOOVERWRITE or D3DLOCK_DISCARD).
    uint32_t Get_Last_Lock_Flags() const { return m_lastLockFlags; }
    GraphicsBufferClass* Get_Buffer() const { return m_buffer; }

private:
    void Set_Stream();

    GraphicsBufferClass* m_buffer = nullptr;
    int      m_vertexCount = 0;   // capacity
    int      m_start = 0;         // first vertex of the range being written or waiting to be drawn
    int      m_curCount = 0;      // vertices in that range
    bool     m_discard = false;   // the next lock discards
    bool     m_locked = false;
    uint32_t m_fvf;
    int      m_stride;
    uint32_t m_lastLockFlags = 0;
};

// The dynamic 16-bit index buffer: the same scheme for indices.
class tvD3dDynamicIndexBuffer
{
public:
    static constexpr int DEFAULT_INDEX_COUNT = 65535;

    tvD3dDynamicIndexBuffer();
    ~tvD3dDynamicIndexBuffer();
    tvD3dDynamicIndexBuffer(const tvD3dDynamicIndexBuffer&) = delete;
    tvD3dDynamicIndexBuffer& operator=(const tvD3dDynamicIndexBuffer&) = delete;

    void      Create(int index_count);
    uint16_t* Lock(int count);
    void      Unlock();
    // Binds the buffer and reports the pending range; false when there is none.
    bool      Set_Range(int* start, int* count, bool advance);
    void      Set_Discard() { m_discard = true; }
    bool      Will_Discard() const { return m_discard; }
    void      Advance() { m_start += m_curCount; m_curCount = 0; }
    int       Get_Count() const { return m_curCount; }
    int       Get_Start() const { return m_start; }
    bool      Is_Locked() const { return m_locked; }
    uint32_t  Get_Last_Lock_Flags() const { return m_lastLockFlags; }
    GraphicsBufferClass* Get_Buffer() const { return m_buffer; }

private:
    GraphicsBufferClass* m_buffer = nullptr;
    int      m_indexCount = 0;
    int      m_start = 0;
    int      m_curCount = 0;
    bool     m_discard = false;
    bool     m_locked = false;
    uint32_t m_lastLockFlags = 0;
};
