#pragma once
// Locks for structures that several threads share.
//
// FastThreadLockClass is the light lock for short sections inside one process: it
// spins a little before it sleeps, and the holder may lock it again (re-entrant).
// ThreadLockMutexClass guards longer work reached from several threads (archive reads,
// the packet handler, the lobby). It remembers the label its holder passed in, and a
// waiter that does not get it within the wait limit (10 seconds) logs that label, so a
// stall names its culprit. After the report the waiter keeps waiting: going on without
// the lock would corrupt what it guards. It is re-entrant for its holder.
// Neither lock defines an order between locks.

#include <condition_variable>
#include <mutex>
#include <thread>

class FastThreadLockClass
{
public:
    FastThreadLockClass() = default;
    FastThreadLockClass(const FastThreadLockClass&) = delete;
    FastThreadLockClass& operator=(const FastThreadLockClass&) = delete;

    void Lock();    // tries SPIN_COUNT times, then sleeps until free
    void Unlock();

    // Rounds of trying before the lock waits: short sections are usually over by then.
    static constexpr int SPIN_COUNT = 4000;

private:
    std::recursive_mutex Section;
};

// Holds a FastThreadLockClass from construction to destruction. A null lock is
// reported and nothing is locked.
class FastThreadLockScope
{
public:
    explicit FastThreadLockScope(FastThreadLockClass* flag);
    ~FastThreadLockScope();
    FastThreadLockScope(const FastThreadLockScope&) = delete;
    FastThreadLockScope& operator=(const FastThreadLockScope&) = delete;

private:
    FastThreadLockClass* Flag;
};

class ThreadLockMutexClass
{
public:
    ThreadLockMutexClass();
    ~ThreadLockMutexClass();
    ThreadLockMutexClass(const ThreadLockMutexClass&) = delete;
    ThreadLockMutexClass& operator=(const ThreadLockMutexClass&) = delete;

    void Close();                        // frees the mutex; later locks do nothing
    void Lock(const char* label);        // label may be null; reports a long wait, then waits on
    void Unlock();                       // by a non-holder: logged, nothing released
    const char* Get_Owner_Name() const { return OwnerName; }

    // How long a waiter waits before it reports (10 s). Tests shorten it.
    static constexpr int DEFAULT_WAIT_LIMIT_MS = 10000;
    void Set_Wait_Limit(int milliseconds) { WaitLimitMs = milliseconds; }

private:
    // The mutex proper: an owner and a depth, so a holder may re-enter and a release by
    // a thread that does not hold it can be refused and reported.
    struct MutexStruct
    {
        std::mutex              Guard;
        std::condition_variable Released;
        std::thread::id         Owner;
        int                     Depth = 0;
    };

    MutexStruct* Handle;      // null after Close or when creation failed
    const char*  OwnerName;   // label of the current holder, null when free
    int          WaitLimitMs; // wait before the report
};

// Holds a ThreadLockMutexClass under a label from construction to destruction.
class ThreadLockMutexScope
{
public:
    ThreadLockMutexScope(ThreadLockMutexClass* mutex, const char* label);
    ~ThreadLockMutexScope();
    ThreadLockMutexScope(const ThreadLockMutexScope&) = delete;
    ThreadLockMutexScope& operator=(const ThreadLockMutexScope&) = delete;

private:
    ThreadLockMutexClass* Mutex;
};
