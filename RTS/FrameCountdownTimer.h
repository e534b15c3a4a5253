#pragma once
// A countdown in logic frames of the active game mode: the frame it started at and its
// length. Setup phases, conflicts, production, weather, cinematics and data packs embed
// one, so it is a small value type saved inside its owner's chunks.
//
// "Now" is the active mode's current logic frame (0 without a mode), never the wall
// clock, so a countdown ends on the same frame on every machine of a lock-step game.
// Seconds become frames only through the shared seconds-to-frames helper. The end
// frame (start + duration) is formed in 64 bits, so a huge duration cannot wrap into
// the past.

#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "ROZuv/ChunkFile.h"

#include <cstdint>

class FrameCountdownTimerClass
{
public:
    FrameCountdownTimerClass() = default;   // start 0, duration 0: expired at every frame >= 0
    FrameCountdownTimerClass(int32_t start_frame, int32_t duration_frames)
        : StartFrame(start_frame), DurationFrames(duration_frames) {}

    // Starts now for a number of frames.
    void    Start_Frames(int32_t frames);
    // Starts now for seconds × the logical frame rate, truncated; returns the frames.
    int32_t Start(float seconds);

    // Frames left until the end frame; 0 once it is reached or passed.
    int32_t Get_Remaining_Frames() const;
    // The same in seconds; 0 once expired (and, after an assertion, with no frame rate).
    float   Get_Remaining_Seconds() const;
    // True from the end frame on.
    bool    Is_Expired() const;
    // (now - start) / duration, not limited to 0..1; 1 for a zero-length countdown.
    float   Get_Elapsed_Fraction() const;

    int32_t Get_Start_Frame() const     { return StartFrame; }
    int32_t Get_Duration() const        { return DurationFrames; }

    // One micro chunk with the owner's id: the start frame, then the duration (4 bytes
    // each), inside the chunk the owner has open.
    bool Save(ChunkWriterClass& writer, int micro_chunk_id) const;
    // From the micro chunk the owner just opened; false, and the timer unchanged,
    // unless it holds exactly the two values.
    bool Load(ChunkReaderClass& reader);

    bool operator==(const FrameCountdownTimerClass& other) const
    {
        return StartFrame == other.StartFrame && DurationFrames == other.DurationFrames;
    }

private:
    // now - (start + duration), in 64 bits.
    int64_t Frames_Past_End() const;

    int32_t StartFrame = 0;       // frame the countdown started at
    int32_t DurationFrames = 0;   // its length in frames
};
