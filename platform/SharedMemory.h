#pragma once
// Named shared memory and named mutexes shared between processes.
//
// Both are POSIX shared-memory objects. A name maps to the object "/<name>" ('/' and '%'
// escaped as %XX; a name too long for the system keeps its first 200 bytes and adds a
// hash of the whole), so a program outside this system opens the same objects by the
// same names.
//
// The platform these stand in for removes a named object when its last user closes it,
// while POSIX names live on until they are unlinked. A SharedMutexClass therefore lists
// its users inside its own object, each by process id and start time, and the last one
// to close it unlinks it; the memory guarded by it is unlinked along with it by its
// owner (see SharedMemoryClass::Unlink). A process that ended without closing (killed
// by a signal) is dropped from the list by the next one to create or close the mutex,
// also when its process id has since been given to another process, so a name whose
// users are all gone counts as new again.
//
// Another process may shrink a shared object under a mapping, and touching the mapped
// bytes past the object's new end raises a bus error. Users of memory that others can
// resize ask Is_Intact for the bytes they are about to touch before every access.
//
// A SharedMutexClass is a robust, recursive process-shared mutex: the holder may take it
// again, and a holder that dies without releasing it hands it to the next waiter.

#include <cstddef>
#include <cstdint>
#include <string>

// When a process started, in clock ticks after boot; 0 when it cannot be read.
uint64_t Platform_Process_Start_Time(int pid);
// Whether the process is running: its id is in use and, where start_time (from
// Platform_Process_Start_Time, 0 for unknown) can be compared, by that same process and
// not by a later one that was given the id again.
bool     Platform_Is_Process_Running(int pid, uint64_t start_time);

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
    size_t Get_Size() const { return Size; }   // bytes mapped
    // The object's size now, as the system reports it (0 when closed or unknown).
    size_t Get_Object_Size() const;
    // Whether the first bytes of the mapping are mapped and still backed by the object.
    bool   Is_Intact(size_t bytes) const;

    // Removes a name from the system; objects still mapped stay usable.
    static void        Unlink(const char* name);
    static std::string Make_System_Name(const char* name);

private:
    void*  View = nullptr;    // the mapping, null while closed
    size_t Size = 0;          // bytes mapped
    int    Descriptor = -1;   // the object, open while mapped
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

    // Creates the mutex, not held, or opens it when it exists; *existed tells whether
    // a live process had it open before (a name whose users all ended counts as new).
    // False when the system refuses or the mutex already has its most users.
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
    void Forget_Dead_Users();   // under the mutex

    BlockStruct* Block = nullptr;   // the mapped mutex object, null while closed
    std::string  Name;              // the mutex's name
};
