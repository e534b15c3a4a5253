#pragma once
// Clocks: a monotonic clock for measuring intervals (never steps with the wall clock),
// a millisecond timer built on it, and the local date and time with milliseconds for
// log prefixes. Simulation code never reads any of these.

#include <cstdint>

struct PlatformLocalTimeStruct
{
    int Year;        // e.g. 2026
    int Month;       // 1 .. 12
    int Day;         // 1 .. 31
    int Hour;        // 0 .. 23
    int Minute;      // 0 .. 59
    int Second;      // 0 .. 60 (leap second)
    int Millisecond; // 0 .. 999
};

// Nanoseconds of the monotonic clock since an arbitrary fixed point.
uint64_t Platform_Get_Monotonic_Nanoseconds();

// Milliseconds of the monotonic clock; wraps after about 49 days like any 32-bit timer.
uint32_t Platform_Get_Milliseconds();

// The wall clock's local date and time. All fields 0 when the time cannot be read.
PlatformLocalTimeStruct Platform_Get_Local_Time();
