#pragma once
// Per-class allocation pools for objects made and dropped in large numbers every
// frame (render tasks, engine parameters, data packs).
//
// A class T derives from PooledObjectClass<T, BLOCK, LOCK>: new and delete of T then
// take and return slots of blocks of BLOCK objects, kept on a free list and never
// given back to the system while the program runs. Classes derived from T that are
// larger than T fall back to the ordinary allocator, so deriving stays safe. The lock
// policy guards the free list; EmptyLockerClass means one thread only.

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// The lock policy of pools used by one thread only.
class EmptyLockerClass
{
public:
    void Lock() {}
    void Unlock() {}
};

template <class T, int BLOCK, class LOCK = EmptyLockerClass>
class PooledObjectClass
{
public:
    static void* operator new(size_t size)
    {
        if (size != sizeof(T)) return ::operator new(size);
        Pool& pool = The_Pool();
        pool.Locker.Lock();
        if (pool.FreeList == nullptr) pool.Add_Block();
        Slot* slot = pool.FreeList;
        pool.FreeList = slot->Next;
        pool.Locker.Unlock();
        return slot;
    }
    static void operator delete(void* pointer, size_t size)
    {
        if (pointer == nullptr) return;
        if (size != sizeof(T)) {
            ::operator delete(pointer);
            return;
        }
        Pool& pool = The_Pool();
        pool.Locker.Lock();
        Slot* slot = static_cast<Slot*>(pointer);
        slot->Next = pool.FreeList;
        pool.FreeList = slot;
        pool.Locker.Unlock();
    }

private:
    union Slot
    {
        Slot* Next;
        alignas(T) unsigned char Storage[sizeof(T)];
    };
    struct Pool
    {
        void Add_Block()
        {
            Blocks.emplace_back(new Slot[BLOCK]);
            Slot* block = Blocks.back().get();
            for (int i = 0; i < BLOCK; ++i) {
                block[i].Next = FreeList;
                FreeList = &block[i];
            }
        }
        std::vector<std::unique_ptr<Slot[]>> Blocks;
        Slot* FreeList = nullptr;
        LOCK  Locker;
    };
    static Pool& The_Pool()
    {
        static Pool pool;
        return pool;
    }
};
