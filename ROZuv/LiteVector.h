#pragma once
// A small vector of plain values (pointers) for per-object lists that are nearly always
// short, such as a game object's behaviours.
//
// One element lives inline in the vector itself, so a list of one allocates nothing.
// Count and capacity are signed 8-bit values: a list holds at most 127 entries. A new
// list uses the inline slot with capacity 1; Add doubles the capacity when full and then
// keeps its elements on the process heap; Clear frees that storage and returns to the
// inline slot. Elements move as raw bytes, so T must be trivially copyable.
//
// Full at 127: Add and Insert refuse (false, after a report) instead of letting the
// 8-bit count wrap. Element access asserts "index >= 0" and "index < ActiveCount".
// One thread at a time; nothing is locked.

#include "ROZuv/Assert.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template <class T>
class LiteVector
{
    static_assert(std::is_trivially_copyable<T>::value, "LiteVector holds plain values only");

public:
    static constexpr int MAX_COUNT = 127;

    LiteVector() = default;
    LiteVector(const LiteVector&) = delete;
    LiteVector& operator=(const LiteVector&) = delete;
    ~LiteVector() { Free_Storage(); }

    int  Get_Count() const    { return ActiveCount; }
    int  Get_Capacity() const { return Capacity; }
    bool Is_Empty() const     { return ActiveCount == 0; }

    // Access; an index outside 0 .. count - 1 is reported and answers the first slot.
    T&       operator[](int index)       { return Data()[Checked(index)]; }
    const T& operator[](int index) const { return Data()[Checked(index)]; }

    // Appends; false (reported) when the list already holds MAX_COUNT entries.
    bool Add(const T& value) { return Insert(value, ActiveCount); }
    // Inserts before index (0 .. count); later entries move up. False (reported) when
    // full or for an index outside that range.
    bool Insert(const T& value, int index)
    {
        if (index < 0 || index > ActiveCount) {
            QV_ASSERT(index >= 0 && index <= ActiveCount);
            return false;
        }
        if (ActiveCount >= MAX_COUNT) {
            QV_ASSERT(ActiveCount < MAX_COUNT);
            return false;
        }
        if (ActiveCount == Capacity) Grow(Capacity * 2);
        T* data = Data();
        std::memmove(data + index + 1, data + index, sizeof(T) * static_cast<size_t>(ActiveCount - index));
        data[index] = value;
        ++ActiveCount;
        return true;
    }
    // Removes the entry at index; false for an index outside 0 .. count - 1.
    bool Delete(int index)
    {
        if (index < 0 || index >= ActiveCount) return false;
        T* data = Data();
        std::memmove(data + index, data + index + 1, sizeof(T) * static_cast<size_t>(ActiveCount - index - 1));
        --ActiveCount;
        return true;
    }
    // Index of the first equal entry, or -1.
    int Find(const T& value) const
    {
        const T* data = Data();
        for (int i = 0; i < ActiveCount; ++i) {
            if (data[i] == value) return i;
        }
        return -1;
    }
    // Grows to at least capacity entries (at most MAX_COUNT); never shrinks.
    void Reserve(int capacity)
    {
        if (capacity > MAX_COUNT) capacity = MAX_COUNT;
        if (capacity > Capacity) Grow(capacity);
    }
    // Empties the list, frees heap storage and returns to the inline slot.
    void Clear()
    {
        Free_Storage();
        ActiveCount = 0;
        Capacity = 1;
    }

private:
    T*       Data()       { return Heap != nullptr ? Heap : &Inline; }
    const T* Data() const { return Heap != nullptr ? Heap : &Inline; }

    int Checked(int index) const
    {
        QV_ASSERT(index >= 0);
        QV_ASSERT(index < ActiveCount);
        return (index >= 0 && index < ActiveCount) ? index : 0;
    }
    void Grow(int capacity)
    {
        if (capacity > MAX_COUNT) capacity = MAX_COUNT;
        T* storage = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(capacity)));
        if (storage == nullptr) std::abort();
        std::memcpy(storage, Data(), sizeof(T) * static_cast<size_t>(ActiveCount));
        Free_Storage();
        Heap = storage;
        Capacity = static_cast<int8_t>(capacity);
    }
    void Free_Storage()
    {
        std::free(Heap);
        Heap = nullptr;
    }

    T      Inline{};          // the one inline slot
    T*     Heap = nullptr;    // heap storage once grown past the inline slot
    int8_t ActiveCount = 0;   // entries in use
    int8_t Capacity = 1;      // slots available
};
