// Finding where machines parted: value sync checks between this machine and its
// peers, the per-frame dumps written when a game goes out of sync, and the sync log's
// category filter.

#include "ROZuv/QVNet/Packet.h"
#include "ROZuv/Random.h"
#include "ROZuv/SyncLog.h"
#include "RTS/Events/SelectAllEvent.h"
#include "RTS/SyncLogPrintf.h"
#include "support/LockstepTestWorld.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

const PacketTypeClass& Sync_Type()
{
    static const PacketTypeClass type(9, 4);
    return type;
}

// A peer's check of the same place: frame, check number, line, file, value.
void Send_Answer(LockstepTestWorld& world, int player_id, uint32_t frame, uint32_t packet_id, int line, const char* file,
                 const std::vector<uint8_t>& value)
{
    PacketClass* packet = world.Peer(player_id).Get_Packet();
    BitStreamClass& s = packet->Stream();
    Sync_Type().Add_Type_Header(packet);
    s.Add_Bits(frame, 32);
    s.Add_Bits(packet_id, 32);
    s.Add_Bits(static_cast<uint32_t>(line), 32);
    s.Add_String(file);
    s.Add_Bits(static_cast<uint32_t>(value.size()), 32);
    for (uint8_t byte : value) s.Add_Bits(byte, 8);
    s.Pad_For_Reader();
    ASSERT_TRUE(world.Peer_Connection(player_id)->Send(packet));
    world.Wire.Settle();
}

// The check packets a peer received: their value sizes.
std::vector<uint32_t> Received_Checks(LockstepTestWorld& world, int player_id)
{
    std::vector<uint32_t> sizes;
    world.Wire.Settle();
    const PacketTypeClass* types[] = {&Sync_Type()};
    while (PacketClass* packet = world.Peer_Connection(player_id)->Receive_First(types, 1, true)) {
        BitStreamClass& s = packet->Stream();
        Sync_Type().Remove_Type_Header(packet);
        s.Get_Bits(32);
        s.Get_Bits(32);
        s.Get_Bits(32);
        std::string file;
        s.Get_String(file);
        sizes.push_back(s.Get_Bits(32));
        world.Peer(player_id).Return_Packet(packet);
    }
    return sizes;
}

int FailedWith = -1;
void Record_Failure(int player_id)
{
    FailedWith = player_id;
}

TEST(SyncCheckTest, OutsideLockStepModeNothingIsChecked)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    const int value = 5;
    EXPECT_EQ(0, FrameSynchronizer.Sync_Check("unit.cpp", 10, &value, sizeof(value)));
    EXPECT_TRUE(Received_Checks(world, 1).empty());
}

TEST(SyncCheckTest, EqualValuesAdvanceTheCheckNumberAndADifferenceStops)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    // Player 2 has no connection: the check goes to player 1 alone and waits for it alone.
    world.Local.Get_Connection_Manager()->Set_Player_Connection(2, nullptr);
    FrameSynchronizer.Force_Lockstep(true);
    Set_Sync_Check_Failure_Handler(&Record_Failure);
    FailedWith = -1;
    std::vector<uint8_t> value(499);
    for (size_t i = 0; i < value.size(); ++i) value[i] = static_cast<uint8_t>(i * 7);
    // An order of player 1 arrives while the check waits.
    {
        PacketClass* packet = world.Peer(1).Get_Packet();
        packet->Stream().Add_Bits(COMBINED_EVENT_PACKET_MAGIC, EVENT_PACKET_MAGIC_BITS);
        packet->Stream().Add_Bits(1, COMBO_EVENT_COUNT_BITS);
        SelectAllEventClass order;
        order.Set_Player_ID(1);
        order.Set_Execution_Frame(9);
        order.Encode(&packet->Stream());
        packet->Stream().Pad_For_Reader();
        world.Peer_Connection(1)->Send(packet);
    }
    Send_Answer(world, 1, 0, 0, 77, "unit.cpp", value);
    EXPECT_EQ(1, FrameSynchronizer.Sync_Check("unit.cpp", 77, value.data(), static_cast<int>(value.size())));
    EXPECT_EQ((std::vector<uint32_t>{499}), Received_Checks(world, 1)) << "the value travels whole";
    EXPECT_EQ(1, ScheduledEventQueue.Get_Count()) << "orders were drained while waiting";
    EXPECT_EQ(-1, FailedWith);

    Send_Answer(world, 1, 0, 1, 78, "unit.cpp", value);
    EXPECT_EQ(1, FrameSynchronizer.Sync_Check("unit.cpp", 77, value.data(), static_cast<int>(value.size())));
    EXPECT_EQ(1, FailedWith) << "the line differs";
    EXPECT_TRUE(FrameSynchronizer.Get_Sync_State_Error());
    Set_Sync_Check_Failure_Handler(nullptr);
}

TEST(SyncCheckTest, ADumpCoversTheLastFramesAndSkipsEmptyOnes)
{
    LogScratchFolder scratch;
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    Set_Sync_Object_Dump_Enabled(true);
    for (int frame = 1; frame <= 50; ++frame) {
        world.World.State = static_cast<uint32_t>(frame * 3);
        FrameSynchronizer.Advance(0);
        FrameSynchronizer.End_Frame();
    }
    Set_Sync_Object_Dump_Enabled(false);
    FrameSynchronizer.Set_Dump_Root(scratch.Path().c_str());
    FrameSynchronizer.Dump_Sync_Logs();
    FrameSynchronizer.Set_Dump_Root(nullptr);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path() + "/log")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(50, files) << "frames 1..50; frame 0 was never dumped";
    EXPECT_EQ("state 150\n", Read_Whole_File(scratch.File("log/Sync_p0_frame50.txt")));
    EXPECT_EQ("state 3\n", Read_Whole_File(scratch.File("log/Sync_p0_frame1.txt")));
    EXPECT_FALSE(std::filesystem::exists(scratch.File("log/Sync_p0_frame0.txt")));
    EXPECT_FALSE(FrameSynchronizerClass::Is_Sync_Dump_Active());
}

TEST(SyncCheckTest, TheSyncLogWritesOnlyCategoriesTheFilterPasses)
{
    RecordingLog log;
    const std::string path = log.Folder().File("sync.txt");
    const std::string old_name = Get_Random_Log_File_Name();
    Set_Random_Log_File_Name(path.c_str());
    const bool was_enabled = Is_Sync_Logging_Enabled();
    const uint32_t old_filter = Get_Sync_Log_Filter();
    Set_Sync_Logging_Enabled(true);
    Set_Sync_Log_Filter(7);
    Sync_Log_Printf(8, "hidden %d\n", 1);
    Set_Sync_Log_Filter(8);
    Sync_Log_Printf(8, "shown %d\n", 2);
    Sync_Log_Printf(8, "%s\n", std::string(3000, 'x').c_str());
    Set_Sync_Logging_Enabled(was_enabled);
    Set_Sync_Log_Filter(old_filter);
    Set_Random_Log_File_Name(old_name.c_str());
    const std::string text = Read_Whole_File(path);
    EXPECT_EQ(std::string::npos, text.find("hidden"));
    EXPECT_NE(std::string::npos, text.find("shown 2"));
    EXPECT_NE(std::string::npos, text.find(std::string(1023, 'x')));
    EXPECT_EQ(std::string::npos, text.find(std::string(1024, 'x'))) << "a line holds at most 1023 characters";
}

}   // namespace
