#pragma once
// Operating-system threads for the core library's ThreadClass.
//
// A started thread is reached through an opaque handle; INVALID_THREAD_HANDLE stands
// for "no thread". The handle is released exactly once, either by joining (the owner
// knows the thread is finishing) or by detaching (the owner gives up waiting and the
// thread runs on by itself). A std::thread cannot be killed safely, so detaching is
// as far as "forcing" a thread ever goes.
//
// Priorities use a small signed scale where 0 is normal and positive is more urgent
// (the network packet handler asks for QV_THREAD_PRIORITY_ABOVE_NORMAL). On Linux the
// scale maps to the thread's nice value; raising it above normal needs the right to
// lower nice values, and without it the request fails and the thread keeps its
// priority.

struct PlatformThreadRecord;
typedef PlatformThreadRecord* PlatformThreadHandle;

constexpr PlatformThreadHandle INVALID_THREAD_HANDLE = nullptr;

// The routine a new thread runs; its result is the thread's exit code.
typedef unsigned (*PlatformThreadEntry)(void* argument);

enum ThreadPriorityType
{
    QV_THREAD_PRIORITY_IDLE          = -15,
    QV_THREAD_PRIORITY_LOWEST        = -2,
    QV_THREAD_PRIORITY_BELOW_NORMAL  = -1,
    QV_THREAD_PRIORITY_NORMAL        = 0,
    QV_THREAD_PRIORITY_ABOVE_NORMAL  = 1,
    QV_THREAD_PRIORITY_HIGHEST       = 2,
    QV_THREAD_PRIORITY_TIME_CRITICAL = 15,
};

// Starts a thread running entry(argument) at once, with the default stack size.
// Returns INVALID_THREAD_HANDLE when the system refuses to start one.
PlatformThreadHandle Platform_Start_Thread(PlatformThreadEntry entry, void* argument);

// Waits until the thread has ended, then releases the handle. Calling it from the
// thread itself would never return; that is reported and the handle is detached.
void Platform_Join_Thread(PlatformThreadHandle handle);

// Releases the handle without waiting; the thread runs on until its entry returns.
void Platform_Detach_Thread(PlatformThreadHandle handle);

// Sets the scheduling priority of a started thread (scale above). False when the
// handle is invalid or the system refuses the change.
bool Platform_Set_Thread_Priority(PlatformThreadHandle handle, int priority);

// The nice value that a priority of the scale above maps to (-20 .. 19).
int Platform_Thread_Priority_To_Nice(int priority);

// Suspends the calling thread for at least the given number of milliseconds.
void Platform_Sleep(unsigned milliseconds);
