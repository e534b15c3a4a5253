#pragma once
// The lock-step frame clock as the game data sees it: the logical frame rate, the
// current logic frame, and the one conversion of game seconds into frames.
//
// Every subsystem that turns seconds into a frame count goes through
// Seconds_To_Frames, so the product is formed alike everywhere (seconds × rate in
// single precision, in that order) and only the rounding rule differs, named by the
// caller. The result never depends on the compiler or the C library.
//
// The least interface until the frame synchroniser is built: the current logic frame
// is set by whoever steps the simulation.

#include <cmath>
#include <cstdint>
#include <limits>

class FrameSynchronizerClass
{
public:
    // Logic frames per game second; every machine of a game runs at this rate.
    static constexpr int LOGICAL_FPS = 30;

    int  Get_Logical_FPS() const            { return LOGICAL_FPS; }
    int  Get_Current_Frame() const          { return CurrentFrame; }
    void Set_Current_Frame(int frame)       { CurrentFrame = frame; }
    // The current frame in game seconds.
    float Get_Current_Time() const { return static_cast<float>(CurrentFrame) / static_cast<float>(LOGICAL_FPS); }

    // Set once a loss of synchronisation has been detected / while its report is written.
    bool OutOfSyncDetected = false;
    bool WritingOutOfSyncReport = false;

private:
    int CurrentFrame = 0;   // logic frames since the game started
};

inline FrameSynchronizerClass FrameSynchronizer;

// How a fractional frame count becomes whole frames.
enum class FrameRoundingType
{
    TRUNCATE,        // towards zero
    ADD_HALF,        // + 0.5, then towards zero (modifier end frames, scheduled creations)
    NEAREST,         // nearest, halves away from zero
};

// seconds × the logical frame rate, rounded as asked; a value outside the int range
// (or NaN) gives the nearest end of the range (0 for NaN) instead of undefined behaviour.
inline int Seconds_To_Frames(float seconds, FrameRoundingType rounding)
{
    float frames = seconds * static_cast<float>(FrameSynchronizerClass::LOGICAL_FPS);
    if (rounding == FrameRoundingType::ADD_HALF) {
        frames = frames + 0.5f;
    } else if (rounding == FrameRoundingType::NEAREST) {
        frames = std::round(frames);   // exact; halves away from zero
    }
    if (frames != frames) return 0;
    if (frames >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (frames <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(frames);
}
