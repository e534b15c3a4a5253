#pragma once
// Growable arrays of the core library.
//
// DynamicVectorClass<T> owns its element storage and counts the elements in use
// (ActiveCount) apart from the slots allocated (MaxCount). When full it grows by a
// tenth of its capacity, at least 10 slots, so appending is amortised constant time
// and small vectors do not reallocate on every add. Every indexed access is checked
// through the assertion handler.
//
// Two storage modes:
//   - ordinary: every slot holds a constructed element (built in process-heap memory,
//     whatever heap the vector is built over), and elements are copied by assignment;
//   - process heap (UseProcessHeap): raw memory from the heap the vector is built over
//     (the process heap unless its second template argument names another); elements
//     are never constructed or destroyed and move as raw bytes. Only for plain data.
// The capacity (31 bits) and the process-heap flag share one 32-bit word; only
// construction, copy construction and assignment set the flag.
//
// A heap is a class with three static calls, Allocate(bytes), Reallocate(block,
// old bytes, new bytes) and Free(block, bytes); Allocate and Reallocate never return
// null. Another heap lets an owner that makes many small vectors of plain data and
// drops them all at once (a parsed document) keep their storage in its own memory.
//
// A vector is used by one thread at a time; sharing callers guard it themselves.
//
// BitArrayClass is a resizable set of bits kept in bytes, bit i in byte i / 8 under
// the mask 1 << (i % 8).

#include "ROZuv/Assert.h"
#include "ROZuv/DynamicVectorFwd.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

// The default heap of process-heap vectors. Storage is treated as always available.
class ProcessHeapClass
{
public:
    static void* Allocate(size_t bytes)
    {
        void* block = std::malloc(bytes);
        if (block == nullptr) std::abort();
        return block;
    }
    static void* Reallocate(void* block, size_t /*old_bytes*/, size_t new_bytes)
    {
        void* moved = std::realloc(block, new_bytes);
        if (moved == nullptr) std::abort();
        return moved;
    }
    static void Free(void* block, size_t /*bytes*/) { std::free(block); }
};

template <class T, class HeapType>
class DynamicVectorClass
{
public:
    explicit DynamicVectorClass(bool use_process_heap = false, int initial_capacity = 0);
    // For global vectors that earlier start-up initialisers may already have filled:
    // when *init_flag is set nothing is touched, else as the plain constructor and the
    // flag is set. A null flag is reported and the vector is built empty.
    DynamicVectorClass(bool use_process_heap, bool* init_flag, int initial_capacity);
    DynamicVectorClass(const DynamicVectorClass& other);
    virtual ~DynamicVectorClass();

    DynamicVectorClass& operator=(const DynamicVectorClass& other); // self: reported, unchanged
    DynamicVectorClass& operator+=(const DynamicVectorClass& other); // self: reported, unchanged

    // Capacity. new_max 0 releases the storage like Clear. Shrinking below ActiveCount
    // truncates. make_all_active makes every slot an element in use.
    void Resize(int new_max, bool make_all_active = false, bool keep_contents = true);
    void Clear();      // releases the storage; the process-heap flag stays
    void Delete_All(); // forgets the elements, keeps the storage

    bool Add(const T& value);              // always true
    bool Insert(const T& value, int index); // index in 0 .. ActiveCount; always true
    bool Delete(int index);                 // false (after a report) outside the active range
    // Removes the first equal element; false when none. A template only so that, for
    // vectors of int, Delete(n) means the index form rather than being ambiguous.
    template <class U = T>
    bool Delete(const T& value);

    int  Get_Index(const T& value) const;   // first equal element, -1 when none
    bool Contains(const T& value) const;

    // Checked access. After a failed index check the result is a scratch element, not
    // part of the vector: using it is the caller's error but never touches foreign memory.
    T&       Get_At(int index);
    const T& Get_At(int index) const;
    T&       operator[](int index)       { return Get_At(index); }
    const T& operator[](int index) const { return Get_At(index); }

    int Count() const     { return ActiveCount; }
    int Get_Count() const { return ActiveCount; }
    int Size() const      { return ActiveCount; }
    int Get_Size() const  { return ActiveCount; }
    int Get_Max_Count() const { return MaxCount; }
    bool Is_Process_Heap() const { return UseProcessHeap != 0; }

private:
    void Copy_From(const DynamicVectorClass& other);
    void Grow_If_Full();
    void Move_Elements(int to, int from, int count);
    T*   Allocate(int count) const;
    void Release(T* storage) const;   // storage of MaxCount slots
    static size_t Bytes_Of(int count) { return sizeof(T) * static_cast<size_t>(count); }
    static T& Scratch();

    T*       Vector;              // element storage, MaxCount slots; null when none is held
    int      ActiveCount;         // elements in use: slots 0 .. ActiveCount - 1
    int      MaxCount : 31;       // slots allocated
    unsigned UseProcessHeap : 1;  // storage is raw process-heap memory
};

// ---------------------------------------------------------------------------------
// Bit sets over index ranges. Resizing copies whole bytes, so bits of the old last
// byte beyond the old bit count travel along; new bytes start clear.
class BitArrayClass
{
public:
    explicit BitArrayClass(int bit_count = 0);
    BitArrayClass(const BitArrayClass& other);
    BitArrayClass& operator=(const BitArrayClass& other);
    ~BitArrayClass();

    void Resize(int bit_count);
    void Set_All(bool value);          // fills whole bytes, so spare high bits follow
    bool Is_Set(int bit) const;        // bit must lie in 0 .. BitCount - 1 (checked)
    void Set(int bit, bool value);     // bit must lie in 0 .. BitCount - 1 (checked)
    bool Is_All_Clear() const;         // true for an empty array
    bool Is_All_Set() const;           // true for an empty array

    int            Get_Bit_Count() const { return BitCount; }
    unsigned char* Get_Bits() const      { return Bits; }
    int            Get_Byte_Count() const { return Get_Byte_Count(BitCount); }
    static int     Get_Byte_Count(int bit_count) { return bit_count > 0 ? (bit_count + 7) / 8 : 0; }

private:
    int            BitCount;
    unsigned char* Bits;   // Get_Byte_Count() bytes; null when that is 0
};

// ---------------------------------------------------------------------------------
// Template bodies.

/// Empty vector; a non-zero capacity is allocated straight away.
template <class T, class HeapType>
DynamicVectorClass<T, HeapType>::DynamicVectorClass(bool use_process_heap, int initial_capacity)
    : Vector(nullptr), ActiveCount(0), MaxCount(0), UseProcessHeap(use_process_heap ? 1u : 0u)
{
    if (initial_capacity != 0) {
        Resize(initial_capacity);
    }
}

/// Global vectors: a set flag means another initialiser already built (and maybe
/// filled) this object, so the members are left exactly as they are.
template <class T, class HeapType>
DynamicVectorClass<T, HeapType>::DynamicVectorClass(bool use_process_heap, bool* init_flag, int initial_capacity)
{
    if (init_flag == nullptr) {
        Assert_Failed("init_flag == NULL", __FILE__, __LINE__);
        Vector = nullptr;
        ActiveCount = 0;
        MaxCount = 0;
        UseProcessHeap = use_process_heap ? 1u : 0u;
        return;
    }
    if (*init_flag) {
        return;
    }
    Vector = nullptr;
    ActiveCount = 0;
    MaxCount = 0;
    UseProcessHeap = use_process_heap ? 1u : 0u;
    if (initial_capacity != 0) {
        Resize(initial_capacity);
    }
    *init_flag = true;
}

/// Same capacity and mode as the other; its active elements copied in index order.
template <class T, class HeapType>
DynamicVectorClass<T, HeapType>::DynamicVectorClass(const DynamicVectorClass& other)
    : Vector(nullptr), ActiveCount(0), MaxCount(0), UseProcessHeap(other.UseProcessHeap)
{
    Copy_From(other);
}

template <class T, class HeapType>
DynamicVectorClass<T, HeapType>::~DynamicVectorClass()
{
    Clear();
}

/// Assigning a vector to itself is reported and changes nothing.
template <class T, class HeapType>
DynamicVectorClass<T, HeapType>& DynamicVectorClass<T, HeapType>::operator=(const DynamicVectorClass& other)
{
    QV_ASSERT(this != &other);
    if (this == &other) {
        return *this;
    }
    Clear();
    UseProcessHeap = other.UseProcessHeap;
    Copy_From(other);
    return *this;
}

/// Takes other's capacity and active elements, in index order, into a vector that
/// holds no storage and already has other's mode.
template <class T, class HeapType>
void DynamicVectorClass<T, HeapType>::Copy_From(const DynamicVectorClass& other)
{
    if (other.MaxCount != 0) {
        Vector = Allocate(other.MaxCount);
        MaxCount = other.MaxCount;
        for (int i = 0; i < other.ActiveCount; ++i) {
            Vector[i] = other.Vector[i];
        }
    }
    ActiveCount = other.ActiveCount;
}

/// Appends all of other's elements; the capacity ends up at the combined count.
template <class T, class HeapType>
DynamicVectorClass<T, HeapType>& DynamicVectorClass<T, HeapType>::operator+=(const DynamicVectorClass& other)
{
    QV_ASSERT(this != &other);
    if (this == &other) {
        return *this;
    }
    Resize(ActiveCount + other.ActiveCount);
    for (int i = 0; i < other.ActiveCount; ++i) {
        Add(other.Vector[i]);
    }
    return *this;
}

/// Ordinary storage copies the first min(new, old) slots (the whole old capacity, not
/// only the active part) when keep_contents is set; process-heap storage is
/// reallocated and keeps its bytes either way.
template <class T, class HeapType>
void DynamicVectorClass<T, HeapType>::Resize(int new_max, bool make_all_active, bool keep_contents)
{
    if (new_max < 0) {
        QV_ASSERT(new_max >= 0);
        new_max = 0;
    }
    if (new_max == 0) {
        Clear();
    } else if (Vector != nullptr) {
        if (UseProcessHeap) {
            Vector = static_cast<T*>(HeapType::Reallocate(static_cast<void*>(Vector), Bytes_Of(MaxCount),
                                                          Bytes_Of(new_max)));
        } else {
            T* storage = Allocate(new_max);
            if (keep_contents) {
                int copy = new_max < MaxCount ? new_max : MaxCount;
                for (int i = 0; i < copy; ++i) {
                    storage[i] = Vector[i];
                }
            }
            Release(Vector);
            Vector = storage;
        }
        MaxCount = new_max;
        if (ActiveCount > new_max) {
            ActiveCount = new_max;
        }
    } else {
        Vector = Allocate(new_max);
        MaxCount = new_max;
        ActiveCount = 0;
    }
    if (make_all_active) {
        ActiveCount = MaxCount;
    }
}

template <class T, class HeapType>
void DynamicVectorClass<T, HeapType>::Clear()
{
    if (Vector != nullptr) {
        Release(Vector);
        Vector = nullptr;
    }
    MaxCount = 0;
    ActiveCount = 0;
}

template <class T, class HeapType>
void DynamicVectorClass<T, HeapType>::Delete_All()
{
    ActiveCount = 0;
}

template <class T, class HeapType>
bool DynamicVectorClass<T, HeapType>::Add(const T& value)
{
    Grow_If_Full();
    Vector[ActiveCount] = value;
    ++ActiveCount;
    return true;
}

/// An index equal to ActiveCount appends; the elements from index on move up by one.
template <class T, class HeapType>
bool DynamicVectorClass<T, HeapType>::Insert(const T& value, int index)
{
    QV_ASSERT(index >= 0 && index <= ActiveCount);
    if (index < 0) {
        index = 0;
    } else if (index > ActiveCount) {
        index = ActiveCount;
    }
    Grow_If_Full();
    if (index < ActiveCount) {
        Move_Elements(index + 1, index, ActiveCount - index);
    }
    Vector[index] = value;
    ++ActiveCount;
    return true;
}

/// The later elements move down; the slot vacated at the end keeps its old value.
template <class T, class HeapType>
bool DynamicVectorClass<T, HeapType>::Delete(int index)
{
    QV_ASSERT(index >= 0 && index < ActiveCount);
    if (index < 0 || index >= ActiveCount) {
        return false;
    }
    Move_Elements(index, index + 1, ActiveCount - index - 1);
    --ActiveCount;
    return true;
}

template <class T, class HeapType>
template <class U>
bool DynamicVectorClass<T, HeapType>::Delete(const T& value)
{
    int index = Get_Index(value);
    if (index < 0) {
        return false;
    }
    return Delete(index);
}

template <class T, class HeapType>
int DynamicVectorClass<T, HeapType>::Get_Index(const T& value) const
{
    if (Vector == nullptr) {
        return -1;
    }
    for (int i = 0; i < ActiveCount; ++i) {
        if (Vector[i] == value) {
            return i;
        }
    }
    return -1;
}

template <class T, class HeapType>
bool DynamicVectorClass<T, HeapType>::Contains(const T& value) const
{
    return Get_Index(value) >= 0;
}

template <class T, class HeapType>
T& DynamicVectorClass<T, HeapType>::Get_At(int index)
{
    return const_cast<T&>(static_cast<const DynamicVectorClass&>(*this).Get_At(index));
}

template <class T, class HeapType>
const T& DynamicVectorClass<T, HeapType>::Get_At(int index) const
{
    QV_ASSERT(index < ActiveCount);
    QV_ASSERT(index >= 0);
    if (index < 0 || index >= ActiveCount) {
        return Scratch();
    }
    return Vector[index];
}

/// Growth rule: a tenth of the capacity, at least 10 slots (0 -> 10, 50 -> 60, 250 -> 275).
template <class T, class HeapType>
void DynamicVectorClass<T, HeapType>::Grow_If_Full()
{
    if (ActiveCount >= MaxCount) {
        int increment = MaxCount / 10;
        if (increment < 10) {
            increment = 10;
        }
        Resize(MaxCount + increment, false, true);
    }
}

/// Moves count elements from slot `from` to slot `to`, overlap-safe: raw bytes on the
/// process heap, else element assignment in the direction that does not overwrite
/// unread sources.
template <class T, class HeapType>
void DynamicVectorClass<T, HeapType>::Move_Elements(int to, int from, int count)
{
    if (count == 0) {
        return;
    }
    QV_ASSERT(to != from);
    QV_ASSERT(count > 0);
    if (to == from || count < 0) {
        return;
    }
    if (UseProcessHeap) {
        std::memmove(static_cast<void*>(Vector + to), static_cast<const void*>(Vector + from),
                     sizeof(T) * static_cast<size_t>(count));
        return;
    }
    if (from < to) {
        // Checked on the last slots the backward copy touches.
        if (!(to + count - 1 < MaxCount)) Assert_Failed("to < MaxCount", __FILE__, __LINE__);
        if (!(from >= 0)) Assert_Failed("from >= 0", __FILE__, __LINE__);
        for (int i = count - 1; i >= 0; --i) {
            Vector[to + i] = Vector[from + i];
        }
    } else {
        for (int i = 0; i < count; ++i) {
            Vector[to + i] = Vector[from + i];
        }
    }
}

/// Ordinary storage is plain process-heap memory (never the vector's own heap) with
/// every slot value-initialised in place, so plain element types never expose
/// uninitialised memory; process-heap slots are raw. Both modes thus hand a block back
/// to the allocator family it came from, whichever mode made it.
template <class T, class HeapType>
T* DynamicVectorClass<T, HeapType>::Allocate(int count) const
{
    if (UseProcessHeap) {
        return static_cast<T*>(HeapType::Allocate(Bytes_Of(count)));
    }
    static_assert(alignof(T) <= alignof(std::max_align_t), "process-heap blocks are only aligned for ordinary types");
    T* storage = static_cast<T*>(ProcessHeapClass::Allocate(Bytes_Of(count)));
    for (int i = 0; i < count; ++i) {
        ::new (static_cast<void*>(storage + i)) T();
    }
    return storage;
}

template <class T, class HeapType>
void DynamicVectorClass<T, HeapType>::Release(T* storage) const
{
    if (UseProcessHeap) {
        HeapType::Free(static_cast<void*>(storage), Bytes_Of(MaxCount));
        return;
    }
    for (int i = MaxCount - 1; i >= 0; --i) {
        storage[i].~T();
    }
    ProcessHeapClass::Free(static_cast<void*>(storage), Bytes_Of(MaxCount));
}

/// Stand-in element handed out after a failed index check.
template <class T, class HeapType>
T& DynamicVectorClass<T, HeapType>::Scratch()
{
    static T scratch{};
    return scratch;
}
