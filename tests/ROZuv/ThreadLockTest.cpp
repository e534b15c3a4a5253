#include "ROZuv/ThreadLock.h"

#include "support/RecordingLog.h"
#include "ROZuv/Assert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

class ThreadLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
    }
    void TearDown() override { Reset_Asserts_For_Test(); }

    // Waits (without a deadline: no timing in tests) until the log holds the piece.
    void Wait_For_Log(const std::string& piece)
    {
        while (!Log.Contains(piece)) {
            std::this_thread::yield();
        }
    }

    RecordingLog Log;
};

TEST_F(ThreadLockTest, FastLockIsReentrantAndExcludesOthers)
{
    FastThreadLockClass lock;
    std::atomic<bool> other_entered{false};
    std::thread other;
    {
        FastThreadLockScope outer(&lock);
        FastThreadLockScope inner(&lock);   // the holder locks again without blocking
        other = std::thread([&] {
            FastThreadLockScope scope(&lock);
            other_entered = true;
        });
        // Still held once after one release: the other thread cannot get in.
        lock.Unlock();
        lock.Lock();
        EXPECT_FALSE(other_entered.load());
    }
    other.join();   // after both scopes end it gets in
    EXPECT_TRUE(other_entered.load());
}

TEST_F(ThreadLockTest, NullLocksAreReported)
{
    FastThreadLockScope fast(nullptr);
    ThreadLockMutexScope mutex(nullptr, "label");
    EXPECT_TRUE(Log.Contains("Expr: flag != NULL\r\n"));
    EXPECT_TRUE(Log.Contains("Expr: mutex != NULL\r\n"));
}

TEST_F(ThreadLockTest, MutexRecordsItsHolderAndIsReentrant)
{
    ThreadLockMutexClass mutex;
    mutex.Lock("Outer");
    EXPECT_STREQ(mutex.Get_Owner_Name(), "Outer");
    mutex.Lock("Inner");
    EXPECT_STREQ(mutex.Get_Owner_Name(), "Inner");
    mutex.Unlock();
    EXPECT_EQ(mutex.Get_Owner_Name(), nullptr);
    mutex.Unlock();

    // Free again: another thread takes it at once, within the (short) wait limit.
    mutex.Set_Wait_Limit(0);
    std::thread other([&] {
        ThreadLockMutexScope scope(&mutex, "Other");
    });
    other.join();
    EXPECT_FALSE(Log.Contains("failed to obtain mutex"));
}

TEST_F(ThreadLockTest, LongWaitNamesTheHolderThenAcquires)
{
    struct Case { const char* waiter_label; const char* holder_label; const char* expected; };
    const Case cases[] = {
        {"Loader", "Archive", "ThreadLockMutexClass -- Loader failed to obtain mutex within 10 seconds (current owner is Archive)\n"},
        {nullptr, nullptr, "ThreadLockMutexClass -- Failed to obtain mutex within 10 seconds (current owner is Unknown)\n"},
    };
    for (const Case& c : cases) {
        Log.Clear();
        ThreadLockMutexClass mutex;
        mutex.Set_Wait_Limit(1);
        mutex.Lock(c.holder_label);
        std::atomic<bool> acquired{false};
        std::thread waiter([&] {
            mutex.Lock(c.waiter_label);
            acquired = true;
            mutex.Unlock();
        });
        std::string expected = c.expected;
        expected.insert(expected.size() - 1, "\r");
        Wait_For_Log(expected);
        EXPECT_FALSE(acquired.load()) << "the waiter keeps waiting after the report";
        mutex.Unlock();
        waiter.join();
        EXPECT_TRUE(acquired.load());
    }
}

TEST_F(ThreadLockTest, ReleaseByANonHolderIsLoggedAndIgnored)
{
    ThreadLockMutexClass mutex;
    mutex.Lock("Holder");
    std::thread stranger([&] { mutex.Unlock(); });
    stranger.join();
    EXPECT_TRUE(Log.Contains("ReleaseMutex failed with error code"));
    EXPECT_TRUE(Log.Contains("(mutex owner is Holder)"));
    EXPECT_STREQ(mutex.Get_Owner_Name(), "Holder");
    mutex.Unlock();

    mutex.Close();
    mutex.Lock("After close");   // a closed mutex does nothing
    mutex.Unlock();
}

} // namespace
