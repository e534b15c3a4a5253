#pragma once
// Batchers: hand out ranges of dynamic buffers to the render tasks of a frame.
//
// During the renderer's dynamic-geometry pass a batcher is begun once per flush with
// the total every task of that flush declared: it locks that much of its current
// buffer in one go, and each task then takes its sub-range (Get_Range) and remembers
// the batch handle (the buffer's index) and its first vertex or index for drawing
// later. When a batch would not fit behind the current buffer's cursor the batcher
// moves to the next buffer of its array, creating it the first time; buffers stay
// for later frames. Reset (end of every render, page flip) rewinds to buffer 0 and
// makes every buffer discard on its next lock.
//
// The cursor is taken from where the buffer actually locked, so a task that takes
// fewer entries than it declared never leaves the handed-out numbers out of step
// with where the data lands. Batches of 65535 or more, ranges beyond what was begun
// and handles outside the array are reported and refused; nothing is ever written
// outside a buffer.
//
// Device thread only.

#include "tvGraphics/dx9driver/tvD3dPrimVB.h"

#include <cstdint>
#include <memory>
#include <vector>

// The shared machinery over a buffer type (tvD3dPrimVB or tvD3dDynamicIndexBuffer).
template <class BUFFER>
class tvD3dBatcher
{
public:
    static constexpr int MAX_BATCH_SIZE = 65535;

    virtual ~tvD3dBatcher() = default;

    int  Get_Max_Batch_Size() const { return MAX_BATCH_SIZE; }
    // Locks room for count entries; false (handle -1) when refused or the lock failed.
    bool Begin(int count, int* batch_handle);
    void Unlock();
    void End() {}
    void Reset();

    int  Get_Buffer_Count() const { return static_cast<int>(m_buffers.size()); }
    int  Get_Current_Index() const { return m_current; }
    int  Get_Cursor() const { return m_cursor; }
    BUFFER* Get_Buffer(int index) const;

protected:
    virtual BUFFER* Create_Buffer() = 0;
    // Hands out count entries of the locked range: the byte pointer and the first
    // entry number; false when the range is beyond what was begun.
    bool Take(int count, int element_size, void** pointer, int* first);

    std::vector<std::unique_ptr<BUFFER>> m_buffers;
    int   m_current = 0;          // the buffer being filled; the batch handle
    void* m_locked = nullptr;     // the current lock
    int   m_lockedCount = 0;
    int   m_lockedEnd = 0;        // cursor value at the end of the lock
    int   m_cursor = 0;           // next free entry of the current buffer
    int   m_written = 0;          // entries handed out of the current lock
};

class tvD3dVertexBatcher : public tvD3dBatcher<tvD3dPrimVB>
{
public:
    explicit tvD3dVertexBatcher(uint32_t fvf) : m_fvf(fvf) {}
    bool Get_Range(int vert_count, void** vertices, int* first_vertex);
    // Binds the batch's buffer as stream 0; false for a bad handle.
    bool Set_Stream(int batch_handle);
    uint32_t Get_FVF() const { return m_fvf; }

private:
    tvD3dPrimVB* Create_Buffer() override { return new tvD3dPrimVB(m_fvf); }
    uint32_t m_fvf;
};

class tvD3dIndexBatcher : public tvD3dBatcher<tvD3dDynamicIndexBuffer>
{
public:
    bool Get_Range(int index_count, uint16_t** indices, int* first_index);
    bool Set_Indices(int batch_handle);

private:
    tvD3dDynamicIndexBuffer* Create_Buffer() override { return new tvD3dDynamicIndexBuffer(); }
};
