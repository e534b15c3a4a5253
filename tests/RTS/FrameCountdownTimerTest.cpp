// Frame countdown timers: starting in frames and seconds, what is left, expiry at the
// end frame, the elapsed fraction, and the saved micro chunk.

#include "RTS/FrameCountdownTimer.h"

#include "RTS/GameModeManager.h"
#include "ROZuv/Assert.h"
#include "support/ChunkBytes.h"
#include "support/ChunkRoundTrip.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class FrameCountdownTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IgnoreAsserts = true;
        GameModeManager.Push_Mode(&Mode);
    }
    void TearDown() override { GameModeManager.Pop_Mode(); }
    void At(int frame) { Mode.Set_Current_Frame(frame); }

    GameModeClass Mode{SUB_GAME_MODE_LAND};
};

TEST_F(FrameCountdownTimerTest, StartsInSecondsThroughTheTruncatingHelper)
{
    At(40);
    FrameCountdownTimerClass timer;
    EXPECT_EQ(timer.Start(2.5f), 75);
    EXPECT_EQ(timer.Get_Start_Frame(), 40);
    EXPECT_EQ(timer.Get_Duration(), 75);
    EXPECT_EQ(timer.Start(0.099f), 2) << "2.97 frames truncate to 2";
    timer.Start_Frames(9);
    EXPECT_EQ(timer.Get_Duration(), 9);
}

TEST_F(FrameCountdownTimerTest, CountsDownToTheEndFrameAndNeverBelowZero)
{
    At(100);
    FrameCountdownTimerClass timer;
    timer.Start_Frames(100);
    struct Row { int frame; int remaining; float seconds; bool expired; float fraction; };
    const Row rows[] = {
        {100, 100, 100.0f / 30.0f, false, 0.0f},
        {150, 50, 50.0f / 30.0f, false, 0.5f},
        {199, 1, 1.0f / 30.0f, false, 0.99f},
        {200, 0, 0.0f, true, 1.0f},
        {260, 0, 0.0f, true, 1.6f},
    };
    for (const Row& row : rows) {
        At(row.frame);
        EXPECT_EQ(timer.Get_Remaining_Frames(), row.remaining) << "frame " << row.frame;
        EXPECT_FLOAT_EQ(timer.Get_Remaining_Seconds(), row.seconds) << "frame " << row.frame;
        EXPECT_EQ(timer.Is_Expired(), row.expired) << "frame " << row.frame;
        EXPECT_FLOAT_EQ(timer.Get_Elapsed_Fraction(), row.fraction) << "frame " << row.frame;
    }
}

TEST_F(FrameCountdownTimerTest, ZeroLengthAndDefaultTimersAreExpired)
{
    At(0);
    FrameCountdownTimerClass fresh;
    EXPECT_TRUE(fresh.Is_Expired());
    EXPECT_FLOAT_EQ(fresh.Get_Elapsed_Fraction(), 1.0f);
    At(50);
    fresh.Start_Frames(0);
    EXPECT_TRUE(fresh.Is_Expired());
    EXPECT_FLOAT_EQ(fresh.Get_Elapsed_Fraction(), 1.0f);
}

TEST_F(FrameCountdownTimerTest, AHugeDurationDoesNotWrapIntoThePast)
{
    At(1000);
    FrameCountdownTimerClass timer;
    timer.Start_Frames(std::numeric_limits<int32_t>::max());
    EXPECT_FALSE(timer.Is_Expired()) << "start + duration is formed in 64 bits";
    EXPECT_EQ(timer.Get_Remaining_Frames(), std::numeric_limits<int32_t>::max());
    EXPECT_GT(timer.Get_Remaining_Seconds(), 0.0f);
}

TEST_F(FrameCountdownTimerTest, SavesStartAndDurationInOneMicroChunk)
{
    using namespace ChunkBytes;
    const FrameCountdownTimerClass timer(1234, 75);
    const std::string bytes = ChunkRoundTrip::Save_Bytes([&](ChunkWriterClass* writer) { return timer.Save(*writer, 6); }, 3);
    EXPECT_EQ(bytes, Chunk(3, Micro(6, I32(1234) + I32(75))));

    FrameCountdownTimerClass loaded;
    EXPECT_TRUE(ChunkRoundTrip::Load_Bytes(bytes, [&](ChunkReaderClass* reader) {
        return reader->Open_Micro_Chunk() && loaded.Load(*reader) && reader->Close_Micro_Chunk();
    }));
    EXPECT_TRUE(loaded == timer) << "the absolute start frame is kept";

    FrameCountdownTimerClass short_read(5, 6);
    EXPECT_FALSE(ChunkRoundTrip::Load_Bytes(Chunk(3, Micro(6, I32(1))), [&](ChunkReaderClass* reader) {
        return reader->Open_Micro_Chunk() && short_read.Load(*reader);
    }));
    EXPECT_TRUE(short_read == FrameCountdownTimerClass(5, 6)) << "a short micro chunk leaves the timer alone";
}

} // namespace
