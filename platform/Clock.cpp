#include "platform/Clock.h"

#include <ctime>

uint64_t Platform_Get_Monotonic_Nanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

uint32_t Platform_Get_Milliseconds()
{
    return static_cast<uint32_t>(Platform_Get_Monotonic_Nanoseconds() / 1000000ull);
}

PlatformLocalTimeStruct Platform_Get_Local_Time()
{
    PlatformLocalTimeStruct result{};
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        return result;
    }
    tm local{};
    if (localtime_r(&now.tv_sec, &local) == nullptr) {
        return result;
    }
    result.Year = local.tm_year + 1900;
    result.Month = local.tm_mon + 1;
    result.Day = local.tm_mday;
    result.Hour = local.tm_hour;
    result.Minute = local.tm_min;
    result.Second = local.tm_sec;
    result.Millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return result;
}
