#pragma once
// A countdown in logic frames of the active game mode: a start frame and a duration.
// Saved as one micro chunk of the start frame and the duration, 4 bytes each.
//
// The least interface until the galactic-mode subsystem completes it.

#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "ROZuv/ChunkFile.h"

#include <cstdint>
#include <cstring>

class FrameCountdownTimerClass
{
public:
    FrameCountdownTimerClass() = default;
    FrameCountdownTimerClass(int32_t start, int32_t duration) : StartFrame(start), Duration(duration) {}

    // Starts now for seconds (× the logical frame rate, truncated).
    void Start(float seconds) { Reset(Seconds_To_Frames(seconds, FrameRoundingType::TRUNCATE)); }
    // Starts now for a number of frames.
    void Reset(int32_t frames)
    {
        StartFrame = static_cast<int32_t>(GameModeManager.Get_Current_Frame());
        Duration = frames;
    }
    bool  Is_Expired() const { return Current() >= static_cast<int64_t>(StartFrame) + Duration; }
    // (current - start) / duration; 1 for a duration of 0; not clamped.
    float Get_Fraction_Elapsed() const
    {
        if (Duration == 0) return 1.0f;
        return static_cast<float>(Current() - StartFrame) / static_cast<float>(Duration);
    }
    int32_t Get_Start_Frame() const { return StartFrame; }
    int32_t Get_Duration() const    { return Duration; }

    // One micro chunk of the caller's id: start, then duration.
    bool Save(ChunkWriterClass& writer, int micro_chunk_id) const
    {
        bool ok = writer.Begin_Micro_Chunk(micro_chunk_id);
        ok = writer.Write(&StartFrame, 4) && ok;
        ok = writer.Write(&Duration, 4) && ok;
        ok = writer.End_Micro_Chunk() && ok;
        return ok;
    }
    // From the open micro chunk; false (timer unchanged) unless it holds both values.
    bool Load(ChunkReaderClass& reader)
    {
        if (reader.Cur_Micro_Chunk_Length() != 8) return false;
        int32_t values[2] = {0, 0};
        if (!reader.Read(values, 8)) return false;
        StartFrame = values[0];
        Duration = values[1];
        return true;
    }

    bool operator==(const FrameCountdownTimerClass& other) const
    {
        return StartFrame == other.StartFrame && Duration == other.Duration;
    }

private:
    static int64_t Current() { return static_cast<int64_t>(GameModeManager.Get_Current_Frame()); }

    int32_t StartFrame = 0;
    int32_t Duration = 0;
};
