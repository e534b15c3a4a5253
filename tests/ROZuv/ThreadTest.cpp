// Worker threads: starting, stopping through the run flag, the bounded stop, the
// registry of names and the main-thread test.
#include "ROZuv/Thread.h"

#include "platform/ThreadId.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// A worker whose body either honours the run flag or ignores it until the test lets
// it go, and which reports from inside the thread what the thread saw.
class ProbeThreadClass : public ThreadClass
{
public:
    explicit ProbeThreadClass(const char* name, bool honour_run_flag = true) :
        ThreadClass(name), HonourRunFlag(honour_run_flag) {}

    std::atomic<bool> HonourRunFlag;
    std::atomic<bool> Release{false};
    std::atomic<bool> SawMainThread{true};
    std::atomic<bool> BodyEnded{false};
    std::atomic<unsigned> BodyThreadId{0};

    bool Started() const       { return ThreadHandle != INVALID_THREAD_HANDLE; }
    bool Flag_Running() const  { return Running.load(); }
    bool Flag_Done() const     { return Done.load(); }
    unsigned Id() const        { return ThreadID; }

protected:
    void Thread_Body() override
    {
        SawMainThread = Is_Main_Thread();
        BodyThreadId = Platform_Get_Current_Thread_Id();
        for (;;) {
            if (Release.load()) break;
            if (HonourRunFlag.load() && !Running.load()) break;
            Platform_Sleep(1);
        }
        BodyEnded = true;
    }
};

// A millisecond clock that plays back a script of readings and counts the reads; the
// last reading repeats.
struct ScriptedClock
{
    static std::vector<unsigned> Readings;
    static size_t Reads;

    static unsigned Read()
    {
        const size_t index = Reads < Readings.size() ? Reads : Readings.size() - 1;
        ++Reads;
        return Readings[index];
    }
    static void Install(std::vector<unsigned> readings)
    {
        Readings = std::move(readings);
        Reads = 0;
        ThreadClass::Set_Stop_Clock(&ScriptedClock::Read);
    }
};
std::vector<unsigned> ScriptedClock::Readings;
size_t ScriptedClock::Reads = 0;

bool Is_Registered(unsigned thread_id)
{
    return Find_Thread_Name(thread_id) != nullptr;
}

class ThreadTest : public ::testing::Test
{
protected:
    void TearDown() override { ThreadClass::Set_Stop_Clock(nullptr); }
};

TEST_F(ThreadTest, MainThreadIsTheStaticInitialisationThread)
{
    EXPECT_TRUE(Is_Main_Thread());
    const char* name = Find_Thread_Name(Platform_Get_Current_Thread_Id());
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Main Thread");
}

TEST_F(ThreadTest, StopThroughTheRunFlag)
{
    ProbeThreadClass worker("Probe Worker");
    worker.Execute();

    // Execute returns only once the thread runs and is registered under its own id.
    ASSERT_TRUE(worker.Started());
    EXPECT_TRUE(worker.Flag_Running());
    EXPECT_NE(worker.Id(), 0u);
    EXPECT_NE(worker.Id(), Platform_Get_Current_Thread_Id());
    ASSERT_NE(Find_Thread_Name(worker.Id()), nullptr);
    EXPECT_STREQ(Find_Thread_Name(worker.Id()), "Probe Worker");

    RecordingLog recorder;
    worker.Stop();
    const std::string log = recorder.Text();

    EXPECT_TRUE(worker.BodyEnded.load());
    EXPECT_TRUE(worker.Flag_Done());
    EXPECT_FALSE(worker.Flag_Running());
    EXPECT_FALSE(worker.Started());
    EXPECT_FALSE(Is_Registered(worker.Id()));
    EXPECT_EQ(log.find("failed to exit"), std::string::npos) << log;

    EXPECT_FALSE(worker.SawMainThread.load());
    EXPECT_EQ(worker.BodyThreadId.load(), worker.Id());
    EXPECT_TRUE(Is_Main_Thread());
}

TEST_F(ThreadTest, StoppingAThreadNeverStartedDoesNothing)
{
    ScriptedClock::Install({0});
    ProbeThreadClass worker("Idle Worker");
    worker.Stop();
    EXPECT_EQ(ScriptedClock::Reads, 0u);
    EXPECT_FALSE(worker.Started());
}

TEST_F(ThreadTest, ThreadCanBeStartedAgainAfterAStop)
{
    ProbeThreadClass worker("Restarted Worker");
    for (int round = 0; round < 2; ++round) {
        worker.BodyEnded = false;
        worker.Execute();
        ASSERT_TRUE(worker.Started()) << "round " << round;
        EXPECT_FALSE(worker.Flag_Done()) << "round " << round;
        EXPECT_TRUE(Is_Registered(worker.Id())) << "round " << round;
        worker.Stop();
        EXPECT_TRUE(worker.BodyEnded.load()) << "round " << round;
        EXPECT_FALSE(Is_Registered(worker.Id())) << "round " << round;
    }
}

// The limit is passed only when more than 10,000 milliseconds have gone by, measured
// as unsigned 32-bit differences, so it holds across the clock's wrap. Each script is
// the reading at the stop, then one reading per poll; the body ignores the run flag,
// so only the limit ends the wait.
TEST_F(ThreadTest, BodyThatDoesNotStopIsReportedAtTheLimitAndAbandoned)
{
    struct Case
    {
        const char* What;
        std::vector<unsigned> Readings;
        size_t ReadsUntilReport;
    };
    const Case cases[] = {
        {"exactly the limit is not yet past it", {0, 5000, 10000, 10001}, 4},
        {"first poll already past the limit", {100, 10101}, 2},
        {"across the 32-bit wrap", {0xFFFFF000u, 0xFFFFF000u + 10000u, 0xFFFFF000u + 10001u}, 3},
    };

    for (const Case& c : cases) {
        ProbeThreadClass worker("Stubborn Worker", false);
        worker.Execute();
        const unsigned id = worker.Id();
        ScriptedClock::Install(c.Readings);

        RecordingLog recorder;
        worker.Stop();
        const std::string log = recorder.Text();

        EXPECT_EQ(ScriptedClock::Reads, c.ReadsUntilReport) << c.What;
        const std::string expected = "Thread " + std::to_string(static_cast<int>(id)) +
                                     " (Stubborn Worker) failed to exit - forcing exit\r\n";
        EXPECT_NE(log.find(expected), std::string::npos) << c.What << ": " << log;
        EXPECT_FALSE(worker.Started()) << c.What;
        EXPECT_FALSE(Is_Registered(id)) << c.What;
        EXPECT_FALSE(worker.BodyEnded.load()) << c.What;

        // The abandoned body runs on by itself; let it finish while its object lives.
        worker.Release = true;
        while (!worker.Flag_Done()) Platform_Sleep(1);
        EXPECT_TRUE(worker.BodyEnded.load()) << c.What;
    }
}

// A worker that reports the end of its body outside itself, so the report can be read
// after the object is gone. Its body takes what it needs while the object is whole:
// once destruction begins, only the base part (with the run flag) is left.
class OrphanThreadClass : public ThreadClass
{
public:
    explicit OrphanThreadClass(std::atomic<bool>& ended) : ThreadClass("Orphan Worker"), Ended(ended) {}
    unsigned Id() const { return ThreadID; }

protected:
    void Thread_Body() override
    {
        std::atomic<bool>* running = &Running;
        std::atomic<bool>* ended = &Ended;
        while (running->load()) Platform_Sleep(1);
        *ended = true;
    }

private:
    std::atomic<bool>& Ended;
};

TEST_F(ThreadTest, DestroyingAStartedThreadIsReportedAndStopsIt)
{
    std::atomic<bool> ended{false};
    OrphanThreadClass* worker = new OrphanThreadClass(ended);
    worker->Execute();
    const unsigned id = worker->Id();
    ASSERT_TRUE(Is_Registered(id));

    RecordingLog recorder;
    delete worker;
    const std::string log = recorder.Text();

    EXPECT_NE(log.find("ThreadHandle == INVALID_HANDLE_VALUE"), std::string::npos) << log;
    EXPECT_TRUE(ended.load());
    EXPECT_FALSE(Is_Registered(id));
}

TEST_F(ThreadTest, FindThreadNameOfAnUnknownIdIsNull)
{
    EXPECT_EQ(Find_Thread_Name(0), nullptr);
}

} // namespace
