#include "ROZuv/SystemTimer.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

// Each reading is checked against monotonic-clock readings taken around it, so the
// checks hold however fast or slow the machine runs.

TEST(SystemTimerTest, MillisecondsCountFromTheLastReset)
{
    const uint64_t before_reset = Platform_Get_Monotonic_Nanoseconds();
    Timer_Reset();
    const int64_t first = Timer_Get_Milliseconds();
    const int64_t second = Timer_Get_Milliseconds();
    const uint64_t after = Platform_Get_Monotonic_Nanoseconds();

    EXPECT_GE(first, 0);
    EXPECT_GE(second, first);
    EXPECT_LE(second, static_cast<int64_t>((after - before_reset) / 1000000u));
}

TEST(SystemTimerTest, CounterLowIsTheClocksLowBits)
{
    const uint64_t before = Platform_Get_Monotonic_Nanoseconds();
    const uint32_t low = Timer_Get_Counter_Low();
    const uint64_t after = Platform_Get_Monotonic_Nanoseconds();
    const uint32_t offset = low - static_cast<uint32_t>(before); // wraps like the counter
    EXPECT_LE(offset, after - before);
}

TEST(SystemTimerTest, MillisecondClockCountsFromItsConstruction)
{
    const uint32_t before = Platform_Get_Milliseconds();
    MultimediaTimerClass clock;
    const uint32_t elapsed = clock.Get_Elapsed_Milliseconds();
    const uint32_t after = Platform_Get_Milliseconds();
    EXPECT_LE(elapsed, after - before);

    // The program's clock started before this test did.
    const uint32_t program = Get_Elapsed_Milliseconds();
    EXPECT_GE(Get_Time_Milliseconds(), program);
}
