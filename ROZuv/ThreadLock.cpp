#include "ROZuv/ThreadLock.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"

#include <cerrno>
#include <chrono>
#include <new>

void FastThreadLockClass::Lock()
{
    for (int round = 0; round < SPIN_COUNT; ++round) {
        if (Section.try_lock()) {
            return;
        }
    }
    Section.lock();
}

void FastThreadLockClass::Unlock()
{
    Section.unlock();
}

FastThreadLockScope::FastThreadLockScope(FastThreadLockClass* flag)
    : Flag(flag)
{
    QV_ASSERT(flag != NULL);
    if (Flag != nullptr) {
        Flag->Lock();
    }
}

FastThreadLockScope::~FastThreadLockScope()
{
    if (Flag != nullptr) {
        Flag->Unlock();
    }
}

ThreadLockMutexClass::ThreadLockMutexClass()
    : Handle(new (std::nothrow) MutexStruct), OwnerName(nullptr), WaitLimitMs(DEFAULT_WAIT_LIMIT_MS)
{
    if (Handle == nullptr) {
        Debug_Printf("Failed to create mutex\n");
    }
    QV_ASSERT(Handle != NULL);
}

ThreadLockMutexClass::~ThreadLockMutexClass()
{
    Close();
}

void ThreadLockMutexClass::Close()
{
    if (Handle != nullptr) {
        delete Handle;
        Handle = nullptr;
        OwnerName = nullptr;
    }
}

/// Reports a wait beyond the limit with the holder's label, then waits until the lock
/// is free: the holder is still working, and entering beside it would be worse.
void ThreadLockMutexClass::Lock(const char* label)
{
    if (Handle == nullptr) {
        return;
    }
    std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(Handle->Guard);
    auto is_free = [this, self] { return Handle->Depth == 0 || Handle->Owner == self; };
    if (!Handle->Released.wait_for(guard, std::chrono::milliseconds(WaitLimitMs), is_free)) {
        const char* owner = OwnerName != nullptr ? OwnerName : "Unknown";
        guard.unlock();
        if (label != nullptr) {
            Debug_Printf("ThreadLockMutexClass -- %s failed to obtain mutex within 10 seconds (current owner is %s)\n",
                         label, owner);
        } else {
            Debug_Printf("ThreadLockMutexClass -- Failed to obtain mutex within 10 seconds (current owner is %s)\n",
                         owner);
        }
        guard.lock();
        Handle->Released.wait(guard, is_free);
    }
    Handle->Owner = self;
    ++Handle->Depth;
    OwnerName = label;
}

void ThreadLockMutexClass::Unlock()
{
    if (Handle == nullptr) {
        return;
    }
    std::unique_lock<std::mutex> guard(Handle->Guard);
    const char* owner = OwnerName;
    if (Handle->Depth == 0 || Handle->Owner != std::this_thread::get_id()) {
        guard.unlock();
        Debug_Printf("ReleaseMutex failed with error code %d - %s (mutex owner is %s)\n",
                     EPERM, Format_System_Error(EPERM), owner != nullptr ? owner : "Unknown");
        return;
    }
    OwnerName = nullptr;
    if (--Handle->Depth == 0) {
        Handle->Owner = std::thread::id();
        guard.unlock();
        Handle->Released.notify_all();
    }
}

ThreadLockMutexScope::ThreadLockMutexScope(ThreadLockMutexClass* mutex, const char* label)
    : Mutex(mutex)
{
    QV_ASSERT(mutex != NULL);
    if (Mutex != nullptr) {
        Mutex->Lock(label);
    }
}

ThreadLockMutexScope::~ThreadLockMutexScope()
{
    if (Mutex != nullptr) {
        Mutex->Unlock();
    }
}
