// The frame synchroniser: execution frames, the lock-step's gate, timing changes,
// frame CRCs and their comparison, and pacing under a fake clock.

#include "ROZuv/CRC.h"
#include "ROZuv/Random.h"
#include "QVLua/LuaScript.h"
#include "RTS/Events/FrameSyncEvent.h"
#include "RTS/FogOfWar.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/LockstepPlayers.h"
#include "support/LockstepTestWorld.h"

#include <gtest/gtest.h>

namespace
{

TEST(FrameSynchronizerTest, CommandsExecuteAFixedDelayAheadByGameType)
{
    struct DelayCase
    {
        int      GameType;
        bool     LowLatency;
        uint32_t Expected;
        int      MaxAhead;
        int      SendRate;
    };
    const DelayCase cases[] = {
        {GAME_TYPE_SOLO, false, 102, 0, 0},
        {GAME_TYPE_SKIRMISH, false, 102, 0, 0},
        {GAME_TYPE_LOCAL_NETWORK, false, 104, 2, 1},
        {GAME_TYPE_STEAM, false, 104, 2, 1},
        {GAME_TYPE_NETWORK, false, 115, 10, 5},
        {GAME_TYPE_NETWORK, true, 106, 4, 2},
    };
    for (const DelayCase& c : cases) {
        LockstepTestWorld world(c.GameType);
        FrameSynchronizer.Set_Low_Latency_Timing(c.LowLatency);
        FrameSynchronizer.Init();
        FrameSynchronizer.Set_Current_Frame(100);
        EXPECT_EQ(c.MaxAhead, FrameSynchronizer.Get_Max_Ahead()) << c.GameType;
        EXPECT_EQ(c.SendRate, FrameSynchronizer.Get_Frame_Send_Rate()) << c.GameType;
        EXPECT_EQ(c.Expected, FrameSynchronizer.Get_Execution_Frame()) << c.GameType << " " << c.LowLatency;
        FrameSynchronizer.Set_Low_Latency_Timing(false);
    }
}

// Reports of both other players that they reached the frame with the command count.
void Report(int frame, int commands1 = 0, int commands2 = 0)
{
    FrameSynchronizer.Register_Frame_Information(1, static_cast<uint32_t>(frame), commands1, 0);
    FrameSynchronizer.Register_Frame_Information(2, static_cast<uint32_t>(frame), commands2, 0);
}

bool Try_Advance(uint32_t now)
{
    uint32_t wait = 0;
    bool stopped = false;
    return FrameSynchronizer.Can_Advance(now, wait, stopped);
}

TEST(FrameSynchronizerTest, TheLockStepWaitsForTheSlowestPlayerAndForAnnouncedCommands)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    FrameSynchronizer.Set_Current_Frame(100);
    EXPECT_FALSE(Try_Advance(10000)) << "nobody has reported yet";

    for (int f = 90; f <= 98; ++f) Report(f);
    EXPECT_FALSE(Try_Advance(10000));
    EXPECT_EQ(1, FrameSynchronizer.Get_Waiting_For_Player());
    // 99 is less than MaxAhead behind 100, but its report announces two commands of
    // player 1 that have not arrived.
    Report(99, 2, 0);
    EXPECT_FALSE(Try_Advance(10000));
    EXPECT_EQ(-1, FrameSynchronizer.Get_Waiting_For_Player());
    ScheduledEventQueue.Increment_Player_Event_Count(1);
    ScheduledEventQueue.Increment_Player_Event_Count(1);
    EXPECT_TRUE(Try_Advance(10000));
    EXPECT_FALSE(Try_Advance(10001)) << "not before the pacing interval";
}

TEST(FrameSynchronizerTest, ALostReportNeverLetsAFramePassWithoutItsCommands)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    FrameSynchronizer.Apply_Frame_Sync(0, 1);   // lock-step mode: no frame ahead
    FrameSynchronizer.Set_Current_Frame(5);
    // Player 1 reports frame 5 with one command; its reports of frames 1..4 were lost.
    FrameSynchronizer.Register_Frame_Information(1, 5, 1, 0);
    FrameSynchronizer.Register_Frame_Information(2, 5, 0, 0);
    EXPECT_FALSE(Try_Advance(10000)) << "its command is announced but not here";
    EXPECT_EQ(3, FrameSynchronizer.Get_Player_Frame_History(1)->Frames[3].Frame) << "filled from the later report";
    EXPECT_EQ(1, FrameSynchronizer.Get_Player_Frame_History(1)->Frames[3].CommandCount);
    ScheduledEventQueue.Increment_Player_Event_Count(1);
    EXPECT_TRUE(Try_Advance(10000));
}

TEST(FrameSynchronizerTest, OnlyOneHumanPlayerMeansNoWaiting)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK, 1);
    for (uint32_t now = 0; now < 3; ++now) EXPECT_TRUE(Try_Advance(now));
}

TEST(FrameSynchronizerTest, ATimingIncreaseMovesCommandsOutOfTheGap)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    FrameSynchronizer.Set_Current_Frame(100);
    FrameSynchronizer.Apply_Frame_Sync(10, 5);
    EXPECT_EQ(102u, FrameSynchronizer.Get_Reschedule_From_Frame());
    EXPECT_EQ(115u, FrameSynchronizer.Get_Reschedule_To_Frame());
    struct MoveCase
    {
        uint32_t Frame;
        uint32_t Moved;
    };
    for (const MoveCase& c : {MoveCase{103, 115}, MoveCase{101, 115}, MoveCase{115, 115}, MoveCase{116, 120}, MoveCase{120, 120}}) {
        EXPECT_EQ(c.Moved, FrameSynchronizer.Reschedule_Frame(c.Frame)) << c.Frame;
    }

    LockstepTestWorld plain(GAME_TYPE_NETWORK);
    EXPECT_EQ(105u, FrameSynchronizer.Reschedule_Frame(103));
    EXPECT_EQ(105u, FrameSynchronizer.Reschedule_Frame(105));
}

TEST(FrameSynchronizerTest, TheFrameCRCSumsItsSources)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    world.World.State = 0x1234;
    SyncRandom.Set_Seed(777);
    uint32_t sync = 0;
    const uint32_t full = FrameSynchronizer.Calculate_Frame_CRC(sync);
    const uint32_t expected_sync = 0x1234u + CRC32_Update_Int(static_cast<int>(SyncRandom.Get_Seed()), 0) + LockstepPlayers::CRC();
    EXPECT_EQ(expected_sync, sync);
    const uint32_t rest = sync + LuaScriptClass::Calculate_Scripts_CRC(0, false);
    EXPECT_EQ(CRC32_Update_Int(1, rest), full) << "a land battle without fog";
    Set_Fog_Of_War_On(true);
    EXPECT_EQ(CRC32_Update_Int(257, rest), FrameSynchronizer.Calculate_Frame_CRC(sync));
    Set_Fog_Of_War_On(false);
    FrameSynchronizer.Force_Out_Of_Sync();
    EXPECT_EQ(CRC32_Update_Int(1, rest + 1), FrameSynchronizer.Calculate_Frame_CRC(sync));
    EXPECT_EQ(expected_sync, sync) << "the forced difference stays out of the scoring-free CRC";
}

void Run_Frame()
{
    FrameSynchronizer.Advance(0);
    FrameSynchronizer.End_Frame();
}

TEST(FrameSynchronizerTest, ReportsAreComparedInTheirLow16BitsWithMyOwnFrame)
{
    struct CompareCase
    {
        const char* Name;
        uint32_t    Xor;        // the report's CRC: mine with these bits flipped
        bool        Error;
    };
    const CompareCase cases[] = {{"equal", 0, false}, {"high bits only", 0xFFFF0000u, false}, {"bit 0", 1, true},
                                 {"bit 15", 0x8000u, true}};
    for (const CompareCase& c : cases) {
        LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
        for (int i = 0; i < 10; ++i) Run_Frame();
        const uint32_t mine = FrameSynchronizer.Get_Frame_CRC(7);
        FrameSynchronizer.Register_Frame_Information(1, 7, 0, mine ^ c.Xor);
        EXPECT_EQ(c.Error, FrameSynchronizer.Get_Sync_State_Error()) << c.Name;
    }
}

TEST(FrameSynchronizerTest, TheRingForgetsOldFramesAndIgnoresStaleReports)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    Run_Frame();
    world.World.State = 99;
    for (int i = 0; i < 300; ++i) Run_Frame();
    EXPECT_EQ(0u, FrameSynchronizer.Get_Frame_CRC(1)) << "frame 1 left the ring";
    EXPECT_NE(0u, FrameSynchronizer.Get_Frame_CRC(301));
    EXPECT_NE(0u, FrameSynchronizer.Get_Frame_CRC(100));
    // A report of frame 1 would find frame 257 at its place: nothing to compare.
    FrameSynchronizer.Register_Frame_Information(1, 1, 0, 0xFFFF);
    EXPECT_FALSE(FrameSynchronizer.Get_Sync_State_Error());
    // The same frame twice, or an older one: ignored.
    const uint32_t mine = FrameSynchronizer.Get_Frame_CRC(290);
    FrameSynchronizer.Register_Frame_Information(2, 290, 4, mine);
    FrameSynchronizer.Register_Frame_Information(2, 290, 9, mine ^ 1);
    FrameSynchronizer.Register_Frame_Information(2, 280, 9, mine ^ 1);
    EXPECT_FALSE(FrameSynchronizer.Get_Sync_State_Error());
    EXPECT_EQ(4, FrameSynchronizer.Get_Player_Frame_History(2)->Frames[290 & 255].CommandCount);
}

TEST(FrameSynchronizerTest, WireFramesUnwrapNearTheCurrentFrame)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    const uint32_t span = 1u << 26;
    struct UnwrapCase
    {
        uint32_t Current;
        uint32_t Wire;
        uint32_t Expected;
    };
    const UnwrapCase cases[] = {{100, 104, 104}, {span + 10, 5, span + 5}, {span + 10, span - 3, span - 3},
                                {span - 2, 3, span + 3}, {0, span - 1, span - 1}};
    for (const UnwrapCase& c : cases) {
        FrameSynchronizer.Set_Current_Frame(c.Current);
        EXPECT_EQ(c.Expected, FrameSynchronizer.Unwrap_Frame(c.Wire)) << c.Current << " " << c.Wire;
    }
}

TEST(FrameSynchronizerTest, SoloFramesArePacedByTheGameSpeed)
{
    struct PaceCase
    {
        const char* Name;
        int         Speed;
        bool        FastForward;
        uint32_t    Interval;
    };
    const PaceCase cases[] = {{"normal", 2, false, 33}, {"fastest", 4, false, 16}, {"slowest", 0, false, 100},
                              {"fast forward", 2, true, 8}};
    for (const PaceCase& c : cases) {
        LockstepTestWorld world(GAME_TYPE_SOLO);
        FrameSynchronizer.Set_Game_Speed(c.Speed, 2);
        FrameSynchronizer.Set_Fast_Forward(c.FastForward);
        uint32_t now = 1000;
        ASSERT_TRUE(Try_Advance(now)) << c.Name;
        uint32_t wait = 0;
        bool stopped = false;
        EXPECT_FALSE(FrameSynchronizer.Can_Advance(now + c.Interval - 1, wait, stopped)) << c.Name;
        EXPECT_EQ(1u, wait) << c.Name;
        EXPECT_TRUE(Try_Advance(now + c.Interval)) << c.Name;
        FrameSynchronizer.Set_Current_Frame(6);
        EXPECT_EQ(!c.FastForward, FrameSynchronizer.Should_Render_Frame()) << c.Name;
    }
    LockstepTestWorld world(GAME_TYPE_SOLO);
    FrameSynchronizer.Set_Halted(true);
    EXPECT_FALSE(Try_Advance(5000));
    FrameSynchronizer.Request_Single_Step();
    EXPECT_TRUE(Try_Advance(6000));
    EXPECT_FALSE(Try_Advance(7000));
    FrameSynchronizer.Pause();
    FrameSynchronizer.Set_Halted(false);
    EXPECT_FALSE(Try_Advance(8000));
}

}   // namespace

namespace
{

TEST(FrameSynchronizerTest, TheHostAdaptsTheTimingToTheWorstPing)
{
    struct TimingCase
    {
        int  Ping;
        bool Host;
        int  Ahead;   // the timing change issued; 0: none
        int  Rate;
    };
    // 300 ms at 30 frames a second: 10 frames of latency, two thirds of it 6, halved
    // 3: MaxAhead 6. A small ping keeps the minimum, 6 halved: MaxAhead 6 as well; a
    // huge one is capped at a rate of 32.
    const TimingCase cases[] = {{300, true, 6, 3}, {20, true, 6, 3}, {9000, true, 64, 32}, {300, false, 0, 0}};
    for (const TimingCase& c : cases) {
        LockstepTestWorld world(GAME_TYPE_NETWORK);
        PlayerList.Get_Local_Player()->IsHost = c.Host;
        FrameSynchronizer.Record_Performance_Metrics(1, c.Ping, 60);
        FrameSynchronizer.Set_Current_Frame(320);   // a multiple of 64 × the send rate of 5
        FrameSynchronizer.Adjust_Timing();
        if (c.Ahead == 0) {
            EXPECT_EQ(0, OutgoingEventQueue.Get_Count()) << "only the host adapts the timing";
            continue;
        }
        ASSERT_EQ(1, OutgoingEventQueue.Get_Count()) << c.Ping;
        auto* timing = static_cast<FrameSyncEventClass*>(OutgoingEventQueue.Get_Head());
        EXPECT_EQ(c.Ahead, timing->Get_New_Max_Ahead()) << c.Ping;
        EXPECT_EQ(c.Rate, timing->Get_New_Frame_Send_Rate()) << c.Ping;
        EXPECT_EQ(c.Ping, FrameSynchronizer.Get_Worst_Ping());
    }
}

}   // namespace
