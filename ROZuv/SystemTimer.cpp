#include "ROZuv/SystemTimer.h"

#include "platform/Clock.h"

namespace {

// The counter is the monotonic clock in nanoseconds.
constexpr int64_t COUNTER_FREQUENCY = 1000000000;

struct HighResolutionTimerStruct
{
    int64_t  Frequency = 0;      // counts per second
    int64_t  TicksPerMs = 0;     // Frequency / 1000
    uint64_t StartCount = 0;     // counter at the last reset
    bool     Initialized = false;
};

HighResolutionTimerStruct HighResolutionTimer;

void Ensure_Timer_Initialized()
{
    if (!HighResolutionTimer.Initialized) Timer_Initialize();
}

// Constructed before main with the other static objects; the function-local static
// makes it exist before its first reader whatever the order of construction.
MultimediaTimerClass& Program_Millisecond_Clock()
{
    static MultimediaTimerClass clock;
    return clock;
}

// Start the millisecond clock with the program's static objects, not at its first
// reading.
[[maybe_unused]] const MultimediaTimerClass& StartedWithProgram = Program_Millisecond_Clock();

} // namespace

void Timer_Initialize()
{
    HighResolutionTimer.Frequency = COUNTER_FREQUENCY;
    HighResolutionTimer.TicksPerMs = COUNTER_FREQUENCY / 1000;
    HighResolutionTimer.Initialized = true;
    Timer_Reset();
}

void Timer_Reset()
{
    Ensure_Timer_Initialized();
    HighResolutionTimer.StartCount = Platform_Get_Monotonic_Nanoseconds();
}

int64_t Timer_Get_Milliseconds()
{
    Ensure_Timer_Initialized();
    const int64_t elapsed = static_cast<int64_t>(Platform_Get_Monotonic_Nanoseconds() - HighResolutionTimer.StartCount);
    return elapsed / HighResolutionTimer.TicksPerMs;
}

uint32_t Timer_Get_Counter_Low()
{
    Ensure_Timer_Initialized();
    return static_cast<uint32_t>(Platform_Get_Monotonic_Nanoseconds() & 0xFFFFFFFFu);
}

// The monotonic clock already has millisecond resolution, so there is no timer period
// to raise at construction or to restore at exit.
MultimediaTimerClass::MultimediaTimerClass()
    : StartTime(Platform_Get_Milliseconds())
{
}

MultimediaTimerClass::~MultimediaTimerClass() = default;

uint32_t MultimediaTimerClass::Get_Elapsed_Milliseconds() const
{
    return Platform_Get_Milliseconds() - StartTime;
}

uint32_t Get_Elapsed_Milliseconds()
{
    return Program_Millisecond_Clock().Get_Elapsed_Milliseconds();
}

uint32_t Get_Time_Milliseconds()
{
    return Get_Elapsed_Milliseconds();
}
