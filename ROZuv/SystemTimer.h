#pragma once
// Timers of the core library, both on the monotonic clock (never on the wall clock,
// and never read by the simulation):
//  - the high-resolution timer (Timer_...): milliseconds since Timer_Reset, for the
//    main loop's frame-rate cap, and the raw counter's low bits, which seed the
//    unsynchronised random generators at start-up;
//  - the millisecond clock (MultimediaTimerClass): one static object started with the
//    program; Get_Elapsed_Milliseconds counts from its start and wraps at 32 bits.
// Every Timer_ call initialises the timer first when nothing has yet.

#include <cstdint>

// Reads the counter frequency and resets the start. Called by every other Timer_ call
// the first time.
void     Timer_Initialize();
// The current counter becomes the start.
void     Timer_Reset();
// Whole milliseconds since the start (one integer division per reading).
int64_t  Timer_Get_Milliseconds();
// Low 32 bits of the current counter.
uint32_t Timer_Get_Counter_Low();

// The program's millisecond clock. The one instance is a static object built before
// main; it records the millisecond time at which it was built.
class MultimediaTimerClass
{
public:
    MultimediaTimerClass();
    ~MultimediaTimerClass();

    // Milliseconds since construction, 32-bit, wrapping.
    uint32_t Get_Elapsed_Milliseconds() const;

private:
    uint32_t StartTime; // millisecond time at construction
};

// Milliseconds since the program's millisecond clock started (wraps at 32 bits).
uint32_t Get_Elapsed_Milliseconds();
// The same reading, as the millisecond time stamps of logs and start-up use it.
uint32_t Get_Time_Milliseconds();
