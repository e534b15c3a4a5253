// Threads on std::thread; priorities through the per-thread nice value.
#include "platform/Thread.h"

#include "ROZuv/Log.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>

// What the owner and the new thread share. The kernel id is only known once the
// thread runs, so it is published by the thread; a shared pointer keeps it alive for
// whichever side finishes last (a detached thread may outlive its owner's record).
struct PlatformThreadShared
{
    std::atomic<pid_t> KernelId{0};
};

struct PlatformThreadRecord
{
    std::thread Thread;
    std::shared_ptr<PlatformThreadShared> Shared;
};

/*
** Starts entry(argument) on a new thread. std::thread reports a refusal by throwing;
** that stays inside this layer and becomes the invalid handle.
*/
PlatformThreadHandle Platform_Start_Thread(PlatformThreadEntry entry, void* argument)
{
    if (entry == nullptr) return INVALID_THREAD_HANDLE;

    std::unique_ptr<PlatformThreadRecord> record(new PlatformThreadRecord);
    record->Shared = std::make_shared<PlatformThreadShared>();
    std::shared_ptr<PlatformThreadShared> shared = record->Shared;
    try {
        record->Thread = std::thread([shared, entry, argument]() {
            shared->KernelId.store(gettid(), std::memory_order_release);
            entry(argument);
        });
    } catch (const std::system_error& error) {
        Debug_Printf("Unable to start a thread: %s\n", error.what());
        return INVALID_THREAD_HANDLE;
    }
    return record.release();
}

/*
** Waits for the thread and releases the handle. A thread cannot wait for itself; that
** case is logged and the handle detached, so the caller is never left hanging.
*/
void Platform_Join_Thread(PlatformThreadHandle handle)
{
    if (handle == INVALID_THREAD_HANDLE) return;
    if (handle->Thread.joinable()) {
        if (handle->Thread.get_id() == std::this_thread::get_id()) {
            Debug_Printf("A thread cannot wait for its own end - detaching it\n");
            handle->Thread.detach();
        } else {
            handle->Thread.join();
        }
    }
    delete handle;
}

/*
** Releases the handle; the thread runs on and its resources go when its entry returns.
*/
void Platform_Detach_Thread(PlatformThreadHandle handle)
{
    if (handle == INVALID_THREAD_HANDLE) return;
    if (handle->Thread.joinable()) handle->Thread.detach();
    delete handle;
}

/*
** Scale to nice value: each step of the five named levels around normal is 5 nice
** steps; the far ends of the scale (idle, time critical) take the extremes.
*/
int Platform_Thread_Priority_To_Nice(int priority)
{
    if (priority <= QV_THREAD_PRIORITY_IDLE) return 19;
    if (priority >= QV_THREAD_PRIORITY_TIME_CRITICAL) return -20;
    if (priority < QV_THREAD_PRIORITY_LOWEST) return 15;
    if (priority > QV_THREAD_PRIORITY_HIGHEST) return -15;
    return -5 * priority;
}

/*
** Applies the priority to a started thread. Its kernel id is published as the thread
** begins, so a call made right after the start may have to wait for it briefly.
*/
bool Platform_Set_Thread_Priority(PlatformThreadHandle handle, int priority)
{
    if (handle == INVALID_THREAD_HANDLE) return false;
    pid_t kernel_id = handle->Shared->KernelId.load(std::memory_order_acquire);
    while (kernel_id == 0) {
        std::this_thread::yield();
        kernel_id = handle->Shared->KernelId.load(std::memory_order_acquire);
    }
    const int nice_value = Platform_Thread_Priority_To_Nice(priority);
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(kernel_id), nice_value) != 0) {
        return false;
    }
    return true;
}

void Platform_Sleep(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
