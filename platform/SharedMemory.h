#pragma once
// Named shared memory and named mutexes shared between processes.
//
// Both are POSIX shared-memory objects. A name maps to the object "/<name>" ('/' and '%'
// escaped as %XX; a name too long for the system keeps its first 200 bytes and adds a
// hash of the whole), so a program outside this system opens the same objects by the
// same names.
//
// The platform these stand in for removes a named object when its last user closes it,
// while POSIX names live on until they are unlinked. A SharedMutexClass therefore counts
// its users inside its own object and the last one to close it unlinks it; the memory
// guarded by it is unlinked along with it by its owner (see SharedMemoryClass::Unlink).
//
// A SharedMutexClass is a robust, recursive process-shared mutex: the holder may take it
// again, and a holder that dies without releasing it hands it to the next waiter.

#include <cstddef>
#include <string>

class SharedMemoryClass
{
public:
    SharedMemoryClass() = default;
    ~SharedMemoryClass();                      // unmaps (the object lives on)
    SharedMemoryClass(const SharedMemoryClass&) = delete;
    SharedMemoryClass& operator=(const SharedMemoryClass&) = delete;

    // Creates the object with size bytes (zero-filled), or opens it when it exists; an
    // existing object keeps its own size when it is larger, else it grows to size. The
    // whole object is mapped readable and writable. *existed (when given) tells whether
    // the object was there before.
    bool   Create(const char* name, size_t size, bool* existed = nullptr);
    bool   Close();                            // unmaps; false when it was not open
    bool   Is_Open() const { return View != nullptr; }
    void*  Get_View() const { return View; }
    size_t Get_Size() const { return Size; }

    // Removes a name from the system; objects still mapped stay usable.
    static void        Unlink(const char* name);
    static std::string Make_System_Name(const char* name);

private:
    void*  View = nullptr;   // the mapping, null while closed
    size_t Size = 0;         // bytes mapped
};

class SharedMutexClass
{
public:
    // Results of Lock.
    enum LockResultType { LOCK_TAKEN, LOCK_TIMED_OUT, LOCK_FAILED };
    // A wait without limit.
    static constexpr unsigned WAIT_FOREVER = 0xFFFFFFFFu;

    SharedMutexClass() = default;
    ~SharedMutexClass();                       // takes the mutex (briefly) and closes it
    SharedMutexClass(const SharedMutexClass&) = delete;
    SharedMutexClass& operator=(const SharedMutexClass&) = delete;

    // Creates the mutex, not held, or opens it when it exists; *existed tells which.
    bool Create(const char* name, bool* existed);
    // Drops this user; the caller holds the mutex (taken once) and Close releases it.
    // The last user removes the name, and also_unlink with it (the memory the mutex
    // guards) when given. False when it was not open.
    bool Close(const char* also_unlink = nullptr);
    bool Is_Open() const { return Block != nullptr; }

    LockResultType Lock(unsigned wait_milliseconds);
    bool           Try_Lock() { return Lock(0) == LOCK_TAKEN; }
    bool           Unlock();

private:
    struct BlockStruct;

    BlockStruct* Block = nullptr;   // the mapped mutex object, null while closed
    std::string  Name;              // the mutex's name
};
