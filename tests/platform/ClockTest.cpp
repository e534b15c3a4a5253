#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(ClockTest, LocalTimeFieldsAndMonotonicOrder)
{
    PlatformLocalTimeStruct now = Platform_Get_Local_Time();
    EXPECT_GE(now.Year, 2020);
    EXPECT_TRUE(now.Month >= 1 && now.Month <= 12);
    EXPECT_TRUE(now.Day >= 1 && now.Day <= 31);
    EXPECT_TRUE(now.Hour >= 0 && now.Hour <= 23);
    EXPECT_TRUE(now.Minute >= 0 && now.Minute <= 59);
    EXPECT_TRUE(now.Second >= 0 && now.Second <= 60);
    EXPECT_TRUE(now.Millisecond >= 0 && now.Millisecond <= 999);

    uint64_t previous = Platform_Get_Monotonic_Nanoseconds();
    for (int i = 0; i < 1000; ++i) {
        uint64_t next = Platform_Get_Monotonic_Nanoseconds();
        ASSERT_GE(next, previous);
        previous = next;
    }
}
