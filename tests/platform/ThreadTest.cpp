// Operating-system threads: start and join, detach, priorities.
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct EntryProbe
{
    std::atomic<int> Runs{0};
    std::atomic<bool> Release{false};
    std::atomic<bool> Finished{false};
    std::atomic<int> NiceSeen{100};
    std::atomic<bool> PriorityApplied{false};
};

unsigned Count_Run(void* argument)
{
    static_cast<EntryProbe*>(argument)->Runs++;
    return 0;
}

unsigned Wait_For_Release(void* argument)
{
    EntryProbe* probe = static_cast<EntryProbe*>(argument);
    while (!probe->Release.load()) Platform_Sleep(1);
    probe->Finished = true;
    return 0;
}

unsigned Report_Own_Nice(void* argument)
{
    EntryProbe* probe = static_cast<EntryProbe*>(argument);
    while (!probe->PriorityApplied.load()) Platform_Sleep(1);
    probe->NiceSeen = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    return 0;
}

TEST(PlatformThread, JoinWaitsForTheEntryAndPassesTheArgument)
{
    EntryProbe probe;
    PlatformThreadHandle handle = Platform_Start_Thread(&Count_Run, &probe);
    ASSERT_NE(handle, INVALID_THREAD_HANDLE);
    Platform_Join_Thread(handle);
    EXPECT_EQ(probe.Runs.load(), 1);
}

TEST(PlatformThread, DetachedThreadRunsOnAfterItsHandleIsReleased)
{
    EntryProbe probe;
    PlatformThreadHandle handle = Platform_Start_Thread(&Wait_For_Release, &probe);
    ASSERT_NE(handle, INVALID_THREAD_HANDLE);
    Platform_Detach_Thread(handle);
    probe.Release = true;
    while (!probe.Finished.load()) Platform_Sleep(1);
    SUCCEED();
}

TEST(PlatformThread, InvalidHandlesAreIgnored)
{
    EXPECT_EQ(Platform_Start_Thread(nullptr, nullptr), INVALID_THREAD_HANDLE);
    EXPECT_FALSE(Platform_Set_Thread_Priority(INVALID_THREAD_HANDLE, QV_THREAD_PRIORITY_NORMAL));
    Platform_Join_Thread(INVALID_THREAD_HANDLE);
    Platform_Detach_Thread(INVALID_THREAD_HANDLE);
}

TEST(PlatformThread, PriorityScaleMapsToNiceValues)
{
    struct Case { int Priority; int Nice; };
    const Case cases[] = {
        {QV_THREAD_PRIORITY_IDLE, 19},          {-100, 19},
        {-3, 15},                               {QV_THREAD_PRIORITY_LOWEST, 10},
        {QV_THREAD_PRIORITY_BELOW_NORMAL, 5},   {QV_THREAD_PRIORITY_NORMAL, 0},
        {QV_THREAD_PRIORITY_ABOVE_NORMAL, -5},  {QV_THREAD_PRIORITY_HIGHEST, -10},
        {3, -15},                               {QV_THREAD_PRIORITY_TIME_CRITICAL, -20},
        {100, -20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform_Thread_Priority_To_Nice(c.Priority), c.Nice) << "priority " << c.Priority;
    }
}

// Lowering a thread's priority needs no privilege, so this runs anywhere; the thread
// reads its own nice value, which shows the change reached that thread and no other.
TEST(PlatformThread, LoweredPriorityReachesTheThread)
{
    const int own_nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (own_nice > 10) GTEST_SKIP() << "already running at nice " << own_nice;

    EntryProbe probe;
    PlatformThreadHandle handle = Platform_Start_Thread(&Report_Own_Nice, &probe);
    ASSERT_NE(handle, INVALID_THREAD_HANDLE);
    const bool applied = Platform_Set_Thread_Priority(handle, QV_THREAD_PRIORITY_LOWEST);
    probe.PriorityApplied = true;
    Platform_Join_Thread(handle);

    EXPECT_TRUE(applied);
    EXPECT_EQ(probe.NiceSeen.load(), 10);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), own_nice);
}

} // namespace
