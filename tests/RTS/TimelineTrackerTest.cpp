// The timeline: the highest tech level of the players, following them both ways, and
// its saved micro chunk.

#include "RTS/TimelineTracker.h"

#include "ROZuv/Assert.h"
#include "support/ChunkBytes.h"
#include "support/ChunkRoundTrip.h"
#include "support/FileLayerSandbox.h"
#include "support/TestPlayers.h"

#include <gtest/gtest.h>

namespace {

class TimelineTrackerTest : public FileLayerSandbox
{
protected:
    TestPlayers Players;
    TimelineTrackerClass Timeline;
};

TEST_F(TimelineTrackerTest, FollowsTheHighestTechLevelBothWays)
{
    Timeline.Update();
    EXPECT_EQ(Timeline.Get_Current_Timeline(), 0) << "no players";
    PlayerClass* first = Players.Add(0);
    PlayerClass* second = Players.Add(4);
    PlayerClass* third = Players.Add(2);
    TestPlayers::Set_Tech_Level(first, 1);
    TestPlayers::Set_Tech_Level(second, 3);
    TestPlayers::Set_Tech_Level(third, 2);
    Timeline.Update();
    EXPECT_EQ(Timeline.Get_Current_Timeline(), 3);
    TestPlayers::Set_Tech_Level(second, 2);
    EXPECT_EQ(Timeline.Get_Current_Timeline(), 3) << "until the next update";
    Timeline.Update();
    EXPECT_EQ(Timeline.Get_Current_Timeline(), 2);
    EXPECT_FALSE(Reported("CurrentTimeline <= TIMELINE_MAXIMUM"));
}

TEST_F(TimelineTrackerTest, SavesOneMicroChunkAndKeepsTheLoadedValueUntilTheNextUpdate)
{
    using namespace ChunkBytes;
    TestPlayers::Set_Tech_Level(Players.Add(0), 4);
    Timeline.Update();
    const std::string bytes = ChunkRoundTrip::Save_Bytes([&](ChunkWriterClass* w) { return Timeline.Save(w); }, 3);
    EXPECT_EQ(bytes, Chunk(3, Micro(0, I32(4))));

    PlayerList.Reset(true);
    TimelineTrackerClass loaded;
    EXPECT_TRUE(ChunkRoundTrip::Load_Bytes(bytes, [&](ChunkReaderClass* r) { return loaded.Load(r); }));
    EXPECT_EQ(loaded.Get_Current_Timeline(), 4);
    loaded.Update();
    EXPECT_EQ(loaded.Get_Current_Timeline(), 0);

    EXPECT_FALSE(ChunkRoundTrip::Load_Bytes(Chunk(3, Micro(7, "x") + Micro(0, "ab")),
                                            [&](ChunkReaderClass* r) { return loaded.Load(r); }));
    EXPECT_EQ(loaded.Get_Current_Timeline(), 0) << "an unreadable value loads as 0";
    EXPECT_FALSE(loaded.Save(nullptr));
    EXPECT_FALSE(loaded.Load(nullptr));
    EXPECT_TRUE(Reported("writer != NULL"));
    EXPECT_TRUE(Reported("reader != NULL"));
}

} // namespace
