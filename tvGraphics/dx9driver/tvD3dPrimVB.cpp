#include "tvGraphics/dx9driver/tvD3dPrimVB.h"

#include "tvGraphics/FrameStatistics.h"
#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "ROZuv/Assert.h"

namespace {

int Stride_Of(uint32_t fvf)
{
    switch (fvf) {
    case TV_PRIM_VERTEX_FVF: return 24;
    case TV_LIT_PRIM_VERTEX_FVF: return 36;
    case TV_SKINNED_VERTEX_FVF: return 32;
    default: return 24;
    }
}

// One lock of a dynamic buffer: append behind the previous range, or discard and
// start over at 0. Returns the locked pointer (null on failure) and updates the range.
void* Lock_Range(GraphicsBufferClass* buffer, int count, int capacity, int stride, int& start, int& cur_count,
                 bool& discard, bool& locked, uint32_t& last_flags)
{
    if (cur_count > 0) {
        start += cur_count;
        cur_count = 0;
    }
    if (buffer == nullptr || locked || count < 0) return nullptr;
    uint32_t flags = D3DLOCK_NOOVERWRITE;
    if (discard || count + start >= capacity) {
        start = 0;
        flags = D3DLOCK_DISCARD;
    }
    void* data = nullptr;
    if (FAILED(buffer->Lock(static_cast<uint32_t>(start * stride), static_cast<uint32_t>(count * stride), &data, flags))) {
        return nullptr;
    }
    discard = false;
    locked = true;
    last_flags = flags;
    cur_count += count;
    return data;
}

}  // namespace

void tvPrimVertex::Set(tvPrimVertex* out, const Vector3& position, const Vector2& uv, int alpha, int red, int green,
                       int blue)
{
    out->X = position.X;
    out->Y = position.Y;
    out->Z = position.Z;
    out->Color = (static_cast<uint32_t>(alpha & 0xFF) << 24) | (static_cast<uint32_t>(red & 0xFF) << 16) |
                 (static_cast<uint32_t>(green & 0xFF) << 8) | static_cast<uint32_t>(blue & 0xFF);
    out->U = uv.X;
    out->V = uv.Y;
}

D3DPRIMITIVETYPE tvPrim_D3D_Type(int primtype)
{
    static const D3DPRIMITIVETYPE types[] = { D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN, D3DPT_LINELIST,
                                              D3DPT_TRIANGLELIST };
    if (primtype < 0 || primtype > TVPRIM_QUADS) return D3DPT_TRIANGLELIST;
    return types[primtype];
}

int tvPrim_Count(int primtype, int vertices)
{
    switch (primtype) {
    case TVPRIM_TRIANGLE_LIST: return vertices / 3;
    case TVPRIM_TRIANGLE_STRIP:
    case TVPRIM_TRIANGLE_FAN: return vertices >= 2 ? vertices - 2 : 0;
    case TVPRIM_LINE_LIST: return vertices / 2;
    case TVPRIM_QUADS: return vertices / 4;
    default: return 0;
    }
}

// --- tvD3dPrimVB ---------------------------------------------------------------------

tvD3dPrimVB::tvD3dPrimVB(uint32_t fvf) : m_fvf(fvf), m_stride(Stride_Of(fvf))
{
    Create(DEFAULT_VERTEX_COUNT);
}

tvD3dPrimVB::~tvD3dPrimVB()
{
    if (m_locked && m_buffer != nullptr) m_buffer->Unlock();
    Safe_Release(m_buffer);
}

void tvD3dPrimVB::Create(int vertex_count)
{
    if (m_locked && m_buffer != nullptr) m_buffer->Unlock();
    m_locked = false;
    Safe_Release(m_buffer);
    m_vertexCount = vertex_count;
    m_start = 0;
    m_curCount = 0;
    HRESULT hr = tvD3dDevManager::Create_Vertex_Buffer(static_cast<uint32_t>(vertex_count * m_stride),
                                                       D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, m_fvf, D3DPOOL_DEFAULT,
                                                       &m_buffer);
    if (!tvD3dDevManager::Check_Result(hr)) m_buffer = nullptr;
}

void* tvD3dPrimVB::Lock(int count)
{
    QV_ASSERT(count <= m_vertexCount);
    if (count > m_vertexCount) return nullptr;
    FrameStatisticsClass::Add(FrameStatisticsClass::VERTEX_LOCKS, 1.0f);
    return Lock_Range(m_buffer, count, m_vertexCount, m_stride, m_start, m_curCount, m_discard, m_locked, m_lastLockFlags);
}

void tvD3dPrimVB::Unlock()
{
    if (!m_locked || m_buffer == nullptr) return;
    m_buffer->Unlock();
    m_locked = false;
}

void tvD3dPrimVB::Set_Stream()
{
    tvD3dDevManager::Set_FVF(m_fvf);
    tvD3dDevManager::Set_Stream_Source(0, m_buffer, 0, static_cast<uint32_t>(m_stride));
}

bool tvD3dPrimVB::Draw(int primtype, bool advance)
{
    QV_ASSERT(primtype != TVPRIM_QUADS);
    if (primtype != TVPRIM_QUADS && m_buffer != nullptr && m_curCount > 0) {
        Set_Stream();
        tvD3dDevManager::Draw_Primitive(tvPrim_D3D_Type(primtype), static_cast<uint32_t>(m_start),
                                        static_cast<uint32_t>(tvPrim_Count(primtype, m_curCount)));
    }
    if (advance) Advance();
    return true;
}

bool tvD3dPrimVB::Draw_Indexed(int primtype, GraphicsBufferClass* index_buffer, int primitive_count, bool advance)
{
    QV_ASSERT(m_curCount > 0);
    QV_ASSERT(primtype != TVPRIM_QUADS);
    if (primtype != TVPRIM_QUADS && m_buffer != nullptr && m_curCount > 0 && index_buffer != nullptr) {
        tvD3dDevManager::Set_Indices(index_buffer);
        Set_Stream();
        tvD3dDevManager::Draw_Indexed_Primitive(tvPrim_D3D_Type(primtype), m_start, 0, static_cast<uint32_t>(m_curCount),
                                                0, static_cast<uint32_t>(primitive_count));
    }
    if (advance) Advance();
    return true;
}

bool tvD3dPrimVB::Draw_Dynamic_Indexed(int primtype, tvD3dDynamicIndexBuffer* index_buffer, bool advance)
{
    QV_ASSERT(m_curCount > 0);
    int start = 0, count = 0;
    const bool has_range = index_buffer != nullptr && index_buffer->Set_Range(&start, &count, advance);
    if (has_range && m_buffer != nullptr && m_curCount > 0) {
        Set_Stream();
        tvD3dDevManager::Draw_Indexed_Primitive(tvPrim_D3D_Type(primtype), m_start, 0, static_cast<uint32_t>(m_curCount),
                                                static_cast<uint32_t>(start),
                                                static_cast<uint32_t>(tvPrim_Count(primtype, count)));
    }
    if (advance) Advance();
    return true;
}

// --- tvD3dDynamicIndexBuffer ------------------------------------------------------------

tvD3dDynamicIndexBuffer::tvD3dDynamicIndexBuffer()
{
    Create(DEFAULT_INDEX_COUNT);
}

tvD3dDynamicIndexBuffer::~tvD3dDynamicIndexBuffer()
{
    if (m_locked && m_buffer != nullptr) m_buffer->Unlock();
    Safe_Release(m_buffer);
}

void tvD3dDynamicIndexBuffer::Create(int index_count)
{
    if (m_locked && m_buffer != nullptr) m_buffer->Unlock();
    m_locked = false;
    Safe_Release(m_buffer);
    m_indexCount = index_count;
    m_start = 0;
    m_curCount = 0;
    HRESULT hr = tvD3dDevManager::Create_Index_Buffer(static_cast<uint32_t>(index_count * 2),
                                                      D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, D3DFMT_INDEX16,
                                                      D3DPOOL_DEFAULT, &m_buffer);
    if (!tvD3dDevManager::Check_Result(hr)) m_buffer = nullptr;
}

uint16_t* tvD3dDynamicIndexBuffer::Lock(int count)
{
    QV_ASSERT(count <= m_indexCount);
    if (count > m_indexCount) return nullptr;
    FrameStatisticsClass::Add(FrameStatisticsClass::INDEX_LOCKS, 1.0f);
    return static_cast<uint16_t*>(
        Lock_Range(m_buffer, count, m_indexCount, 2, m_start, m_curCount, m_discard, m_locked, m_lastLockFlags));
}

void tvD3dDynamicIndexBuffer::Unlock()
{
    if (!m_locked || m_buffer == nullptr) return;
    m_buffer->Unlock();
    m_locked = false;
}

bool tvD3dDynamicIndexBuffer::Set_Range(int* start, int* count, bool advance)
{
    QV_ASSERT(m_curCount > 0);
    if (m_curCount <= 0 || m_buffer == nullptr) return false;
    tvD3dDevManager::Set_Indices(m_buffer);
    if (start != nullptr) *start = m_start;
    if (count != nullptr) *count = m_curCount;
    if (advance) Advance();
    return true;
}
