#include "tvGraphics/dx9driver/tvD3dVertexBatcher.h"

#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "ROZuv/Assert.h"

#include <algorithm>

template <class BUFFER>
BUFFER* tvD3dBatcher<BUFFER>::Get_Buffer(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_buffers.size())) return nullptr;
    return m_buffers[static_cast<size_t>(index)].get();
}

template <class BUFFER>
bool tvD3dBatcher<BUFFER>::Begin(int count, int* batch_handle)
{
    if (batch_handle != nullptr) *batch_handle = -1;
    QV_ASSERT(count < Get_Max_Batch_Size());
    if (count < 0 || count >= Get_Max_Batch_Size()) return false;
    // The current buffer appends behind its own pending range, which may reach past
    // the cursor when a task took less than it declared.
    int next = m_cursor;
    if (BUFFER* current = Get_Buffer(m_current)) {
        if (!current->Will_Discard()) next = std::max(next, current->Get_Start() + current->Get_Count());
    }
    if (count + next >= Get_Max_Batch_Size()) {
        ++m_current;
        m_cursor = 0;
    }
    while (m_current >= static_cast<int>(m_buffers.size())) m_buffers.emplace_back(Create_Buffer());
    BUFFER* buffer = m_buffers[static_cast<size_t>(m_current)].get();
    m_locked = buffer->Lock(count);
    m_lockedCount = 0;
    m_written = 0;
    if (m_locked == nullptr) {
        m_lockedEnd = m_cursor;
        return false;
    }
    // Where the buffer really put the range: behind its previous range, or at 0 after
    // a discard. The handed-out numbers follow it.
    m_cursor = buffer->Get_Start();
    m_lockedCount = count;
    m_lockedEnd = m_cursor + count;
    if (batch_handle != nullptr) *batch_handle = m_current;
    return true;
}

template <class BUFFER>
bool tvD3dBatcher<BUFFER>::Take(int count, int element_size, void** pointer, int* first)
{
    QV_ASSERT(m_cursor + count <= m_lockedEnd);
    if (m_locked == nullptr || count < 0 || m_cursor + count > m_lockedEnd) {
        if (pointer != nullptr) *pointer = nullptr;
        if (first != nullptr) *first = 0;
        return false;
    }
    if (pointer != nullptr) *pointer = static_cast<uint8_t*>(m_locked) + static_cast<size_t>(m_written) * element_size;
    if (first != nullptr) *first = m_cursor;
    m_written += count;
    m_cursor += count;
    return true;
}

template <class BUFFER>
void tvD3dBatcher<BUFFER>::Unlock()
{
    if (BUFFER* buffer = Get_Buffer(m_current)) buffer->Unlock();
    m_locked = nullptr;
}

template <class BUFFER>
void tvD3dBatcher<BUFFER>::Reset()
{
    if (BUFFER* buffer = Get_Buffer(m_current)) buffer->Unlock();
    m_current = 0;
    m_written = 0;
    m_cursor = 0;
    m_lockedCount = 0;
    m_lockedEnd = 0;
    m_locked = nullptr;
    for (auto& buffer : m_buffers) buffer->Set_Discard();
}

template class tvD3dBatcher<tvD3dPrimVB>;
template class tvD3dBatcher<tvD3dDynamicIndexBuffer>;

bool tvD3dVertexBatcher::Get_Range(int vert_count, void** vertices, int* first_vertex)
{
    tvD3dPrimVB* buffer = Get_Buffer(m_current);
    return Take(vert_count, buffer != nullptr ? buffer->Get_Stride() : 0, vertices, first_vertex);
}

bool tvD3dVertexBatcher::Set_Stream(int batch_handle)
{
    const auto& m_vbArray = m_buffers;
    QV_ASSERT(batch_handle < (int)m_vbArray.size());
    tvD3dPrimVB* buffer = Get_Buffer(batch_handle);
    if (buffer == nullptr) return false;
    tvD3dDevManager::Set_FVF(m_fvf);
    tvD3dDevManager::Set_Stream_Source(0, buffer->Get_Buffer(), 0, static_cast<uint32_t>(buffer->Get_Stride()));
    return true;
}

bool tvD3dIndexBatcher::Get_Range(int index_count, uint16_t** indices, int* first_index)
{
    void* pointer = nullptr;
    const bool ok = Take(index_count, 2, &pointer, first_index);
    if (indices != nullptr) *indices = static_cast<uint16_t*>(pointer);
    return ok;
}

bool tvD3dIndexBatcher::Set_Indices(int batch_handle)
{
    const auto& m_ibArray = m_buffers;
    QV_ASSERT(batch_handle < (int)m_ibArray.size());
    tvD3dDynamicIndexBuffer* buffer = Get_Buffer(batch_handle);
    if (buffer == nullptr) return false;
    tvD3dDevManager::Set_Indices(buffer->Get_Buffer());
    return true;
}
