#pragma once
// The pool base of classes that are created and deleted often (game objects, data
// packs, behaviours).
//
// A class takes part by deriving from PooledObjectClass<itself, block size, locker>.
// The block size says how many objects a pool block would hold and the locker how a
// shared pool is guarded (EmptyLockerClass: not at all). Allocation goes through the
// global allocator, so the base adds no state and no behaviour: it records the choice
// per class, and a class's allocation can change in one place without touching its
// users.

#include <cstddef>

// The lock policy of pools used by one thread only.
class EmptyLockerClass
{
public:
    void Lock() {}
    void Unlock() {}
};

template <class T, int BLOCK_SIZE, class LockerType = EmptyLockerClass>
class PooledObjectClass
{
public:
    static constexpr int Get_Block_Size() { return BLOCK_SIZE; }

protected:
    PooledObjectClass() = default;
    ~PooledObjectClass() = default;
};
