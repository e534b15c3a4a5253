#pragma once
// Worker threads.
//
// Nearly everything runs on the main thread; the few workers (the packet handler, the
// NAT and firewall tasks, the map and save-game loader, the asset-processing progress
// dialog) derive from ThreadClass and put their work in Thread_Body. The body polls
// the run flag and returns once it finds it cleared; Stop clears the flag and waits
// for the done flag, polling every 2 milliseconds, for at most 10 seconds.
//
// A body that is still running when the limit passes is logged and then abandoned:
// its thread is detached and runs on by itself, since a thread cannot be killed
// safely. Such a body still uses its object, so the object must outlive it.
//
// ThreadDescriptions names the main thread and every started thread that has not
// been stopped; only the threads that own workers change it. TheMainThread gives the
// main thread the same face, so that any code can ask Is_Main_Thread.

#include "ROZuv/DynamicVector.h"
#include "platform/Thread.h"

#include <atomic>

class ThreadClass
{
public:
    struct tThreadDescriptionStruct
    {
        const char* Name;
        unsigned ThreadID;
    };

    // How long Stop waits for a body before it gives up on it.
    static constexpr unsigned STOP_TIME_LIMIT_MS = 10000;
    // How long Stop sleeps between looks at the done flag.
    static constexpr unsigned STOP_POLL_MS = 2;

    explicit ThreadClass(const char* name);
    virtual ~ThreadClass();                 // a thread still started is a fault: asserted, then stopped

    void Execute();                         // starts the body; returns once the thread runs
    void Stop();                            // clears the run flag and waits; nothing when not started
    void Set_Priority(int priority);        // on the QV_THREAD_PRIORITY_ scale; logged when refused

    // The millisecond clock that Stop measures its limit with. Null restores the
    // elapsed-milliseconds clock; tests install a clock they step by hand.
    typedef unsigned (*MillisecondClockFunction)();
    static void Set_Stop_Clock(MillisecondClockFunction clock);

protected:
    virtual void Thread_Body() = 0;

    std::atomic<bool> Running;              // run flag: set by the new thread, cleared by Stop
    std::atomic<bool> Done;                 // set when the body has returned (a body may set it itself)
    const char* Name;                       // static text
    PlatformThreadHandle ThreadHandle;      // INVALID_THREAD_HANDLE while not started
    unsigned ThreadID;                      // 0 until the thread has run

private:
    static unsigned Thread_Entry(void* argument);
    friend bool Is_Main_Thread();

    ThreadClass(const ThreadClass&) = delete;
    ThreadClass& operator=(const ThreadClass&) = delete;
};

// The main thread's face: never started, its id taken during static initialisation.
class MainThreadClass : public ThreadClass
{
public:
    MainThreadClass() : ThreadClass("Main Thread") {}

protected:
    void Thread_Body() override {}
};

extern MainThreadClass TheMainThread;
extern DynamicVectorClass<ThreadClass::tThreadDescriptionStruct> ThreadDescriptions;

// True when the calling thread is the one that ran static initialisation.
bool Is_Main_Thread();

// The name of a registered thread, or null when the id is not registered.
const char* Find_Thread_Name(unsigned thread_id);
