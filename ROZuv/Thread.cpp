// Worker threads: start, run flag, bounded stop, and the registry of thread names.
#include "ROZuv/Thread.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/SystemTimer.h"
#include "platform/ThreadId.h"

#include <thread>

// The registry comes before TheMainThread in this file, so it is built first and the
// main thread's entry lands in a constructed vector.
DynamicVectorClass<ThreadClass::tThreadDescriptionStruct> ThreadDescriptions;
MainThreadClass TheMainThread;

static ThreadClass::MillisecondClockFunction StopClock = nullptr;

static unsigned Read_Stop_Clock()
{
    if (StopClock != nullptr) return StopClock();
    return Get_Elapsed_Milliseconds();
}

void ThreadClass::Set_Stop_Clock(MillisecondClockFunction clock)
{
    StopClock = clock;
}

/*
** Not running, not started. The global main-thread object is recognised by its
** address and takes the id of the thread running static initialisation.
*/
ThreadClass::ThreadClass(const char* name) :
    Running(false),
    Done(false),
    Name(name),
    ThreadHandle(INVALID_THREAD_HANDLE),
    ThreadID(0)
{
    if (this == static_cast<ThreadClass*>(&TheMainThread)) {
        ThreadID = Platform_Get_Current_Thread_Id();
        ThreadDescriptions.Add(tThreadDescriptionStruct{Name, ThreadID});
    }
}

/*
** Destroying a started thread is a fault. Once reported, the thread is stopped, so
** that its handle is released instead of left to a body running on a dead object.
*/
ThreadClass::~ThreadClass()
{
    if (ThreadHandle != INVALID_THREAD_HANDLE) {
        Assert_Failed("ThreadHandle == INVALID_HANDLE_VALUE", __FILE__, __LINE__);
        Stop();
    }
}

/*
** Starts the body on a new thread and spins until the thread reports that it runs,
** then registers its name. When no thread can be started the handle stays invalid.
*/
void ThreadClass::Execute()
{
    Done = false;
    Running = false;

    PlatformThreadHandle handle = Platform_Start_Thread(&ThreadClass::Thread_Entry, this);
    if (handle == INVALID_THREAD_HANDLE) {
        Assert_Failed("handle != 0", __FILE__, __LINE__);
        return;
    }
    ThreadHandle = handle;

    while (!Running.load(std::memory_order_acquire)) {
        std::this_thread::yield();
    }
    ThreadDescriptions.Add(tThreadDescriptionStruct{Name, ThreadID});
}

/*
** Runs on the new thread: publishes its id, then the run flag, runs the body and
** finally sets the done flag.
*/
unsigned ThreadClass::Thread_Entry(void* argument)
{
    ThreadClass* thread = static_cast<ThreadClass*>(argument);
    if (thread == nullptr) {
        Assert_Failed("thread != NULL", __FILE__, __LINE__);
        return 0;
    }
    thread->ThreadID = Platform_Get_Current_Thread_Id();
    thread->Running.store(true, std::memory_order_release);
    if (thread->Done.load()) {
        Assert_Failed("Done == false", __FILE__, __LINE__);
    }
    thread->Thread_Body();
    thread->Done.store(true, std::memory_order_release);
    return 0;
}

/*
** Clears the run flag and waits for the done flag in short sleeps. A body that has not
** returned after the limit is logged and its thread detached; either way the object
** is no longer started and its entry leaves the registry.
*/
void ThreadClass::Stop()
{
    if (ThreadHandle == INVALID_THREAD_HANDLE) return;

    Running.store(false, std::memory_order_release);
    const unsigned start = Read_Stop_Clock();

    bool finished = true;
    while (!Done.load(std::memory_order_acquire)) {
        Platform_Sleep(STOP_POLL_MS);
        if (Read_Stop_Clock() - start > STOP_TIME_LIMIT_MS) {
            Debug_Printf("Thread %d (%s) failed to exit - forcing exit\n", ThreadID, Name);
            finished = Done.load(std::memory_order_acquire);
            break;
        }
    }

    if (finished) {
        Platform_Join_Thread(ThreadHandle);
    } else {
        Platform_Detach_Thread(ThreadHandle);
    }
    ThreadHandle = INVALID_THREAD_HANDLE;

    for (int index = 0; index < ThreadDescriptions.Count(); ++index) {
        if (ThreadDescriptions[index].ThreadID == ThreadID) {
            ThreadDescriptions.Delete(index);
            break;
        }
    }
}

void ThreadClass::Set_Priority(int priority)
{
    if (!Platform_Set_Thread_Priority(ThreadHandle, priority)) {
        Debug_Printf("Thread %d (%s) could not be given priority %d\n", ThreadID, Name, priority);
    }
}

bool Is_Main_Thread()
{
    return Platform_Get_Current_Thread_Id() == TheMainThread.ThreadID;
}

const char* Find_Thread_Name(unsigned thread_id)
{
    for (int index = 0; index < ThreadDescriptions.Count(); ++index) {
        if (ThreadDescriptions[index].ThreadID == thread_id) {
            return ThreadDescriptions[index].Name;
        }
    }
    return nullptr;
}
