#include "RTS/FrameCountdownTimer.h"

#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "ROZuv/Assert.h"

#include <limits>

namespace {
int64_t Now() { return static_cast<int64_t>(GameModeManager.Get_Current_Frame()); }
}

void FrameCountdownTimerClass::Start_Frames(int32_t frames)
{
    StartFrame = static_cast<int32_t>(Now());
    DurationFrames = frames;
}

int32_t FrameCountdownTimerClass::Start(float seconds)
{
    Start_Frames(Seconds_To_Frames(seconds, FrameRoundingType::TRUNCATE));
    return DurationFrames;
}

int64_t FrameCountdownTimerClass::Frames_Past_End() const
{
    return Now() - (static_cast<int64_t>(StartFrame) + static_cast<int64_t>(DurationFrames));
}

int32_t FrameCountdownTimerClass::Get_Remaining_Frames() const
{
    const int64_t remaining = -Frames_Past_End();
    if (remaining < 0) return 0;
    if (remaining > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(remaining);
}

float FrameCountdownTimerClass::Get_Remaining_Seconds() const
{
    const int fps = FrameSynchronizer.Get_Logical_FPS();
    if (fps == 0) {
        Assert_Failed("FrameSynchronizer.Get_Logical_FPS() != NULL", __FILE__, __LINE__);
        return 0.0f;
    }
    const int64_t remaining = -Frames_Past_End();
    if (remaining < 0) return 0.0f;
    return static_cast<float>(remaining) / static_cast<float>(fps);
}

bool FrameCountdownTimerClass::Is_Expired() const
{
    return Frames_Past_End() >= 0;
}

float FrameCountdownTimerClass::Get_Elapsed_Fraction() const
{
    if (DurationFrames == 0) return 1.0f;
    return static_cast<float>(Now() - StartFrame) / static_cast<float>(DurationFrames);
}

bool FrameCountdownTimerClass::Save(ChunkWriterClass& writer, int micro_chunk_id) const
{
    bool ok = writer.Begin_Micro_Chunk(micro_chunk_id);
    ok = writer.Write(&StartFrame, 4) && ok;
    ok = writer.Write(&DurationFrames, 4) && ok;
    ok = writer.End_Micro_Chunk() && ok;
    return ok;
}

bool FrameCountdownTimerClass::Load(ChunkReaderClass& reader)
{
    if (reader.Cur_Micro_Chunk_Length() != 8) return false;
    int32_t start = 0;
    int32_t duration = 0;
    bool ok = reader.Read(&start, 4);
    ok = reader.Read(&duration, 4) && ok;
    if (!ok) return false;
    StartFrame = start;
    DurationFrames = duration;
    return true;
}
