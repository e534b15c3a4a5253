// The outgoing queue on a three-player in-process network: what it keeps, how it packs
// and sends, what it counts; and the scheduled queue's reading of what peers send,
// hostile or not, and its order of execution.

#include "ROZuv/QVNet/Packet.h"
#include "RTS/EventQueue.h"
#include "RTS/Events/DebugEvent.h"
#include "RTS/Events/FrameInfoEvent.h"
#include "RTS/Events/MoveToPositionEvent.h"
#include "RTS/Events/SelectAllEvent.h"
#include "RTS/Events/SelectEvent.h"
#include "RTS/ScheduledEventQueue.h"
#include "support/LockstepTestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A guaranteed plain event (what chat lines are), and one too large for any packet.
class TestChatEventClass : public EventClass
{
public:
    TestChatEventClass() { Type = EVENT_CHAT; }
    bool Is_Guaranteed() const override { return true; }
    void Execute() override {}
};

class TestHugeEventClass : public ScheduledEventClass
{
public:
    TestHugeEventClass() { Type = EVENT_SELECT_ALL; }
    bool Encode(BitStreamClass* stream) override
    {
        bool ok = ScheduledEventClass::Encode(stream);
        for (int i = 0; i < 400 && ok; ++i) ok = stream->Add_Bits(0, 32);
        return ok;
    }
    void Execute() override { ++Executed; }
    static inline int Executed = 0;
};

struct ReceivedPacketStruct
{
    bool             Reliable;
    int              Count;
    std::vector<int> Types;
};

// Every combined-event packet a peer received from this machine, in order.
std::vector<ReceivedPacketStruct> Drain_Peer(LockstepTestWorld& world, int player_id)
{
    std::vector<ReceivedPacketStruct> packets;
    const PacketTypeClass* types[] = {&Get_Combined_Event_Packet_Type()};
    for (int channel = 0; channel < 2; ++channel) {
        while (PacketClass* packet = world.Peer_Connection(player_id)->Receive_First(types, 1, channel == 0)) {
            ReceivedPacketStruct received{channel == 0, 0, {}};
            Get_Combined_Event_Packet_Type().Remove_Type_Header(packet);
            received.Count = static_cast<int>(packet->Stream().Get_Bits(COMBO_EVENT_COUNT_BITS));
            for (int i = 0; i < received.Count; ++i) {
                int type = -1;
                EXPECT_TRUE(Read_Event_Type(&packet->Stream(), type));
                std::unique_ptr<EventClass> event(EventFactoryManager::Create_Event(type));
                if (event == nullptr) {
                    received.Types.push_back(type);   // a test-only event: nothing follows it here
                    break;
                }
                EXPECT_TRUE(event->Decode(&packet->Stream()));
                received.Types.push_back(type);
            }
            world.Peer(player_id).Return_Packet(packet);
            packets.push_back(received);
        }
    }
    return packets;
}

std::vector<int> Queued_Types(const EventQueueClass& queue)
{
    std::vector<int> types;
    for (EventClass* event = queue.Get_Head(); event != nullptr; event = event->Get_Next()) types.push_back(event->Get_Type());
    return types;
}

EventClass* Make(int type)
{
    switch (type) {
    case EVENT_MOVE_TO_POSITION: return new MoveToPositionEventClass;
    case EVENT_SELECT: return new SelectEventClass;
    case EVENT_SELECT_ALL: return new SelectAllEventClass;
    case EVENT_FRAME_INFO: return new FrameInfoEventClass;
    case EVENT_CHAT: return new TestChatEventClass;
    default: return nullptr;
    }
}

TEST(OutgoingEventQueueTest, DuplicatesAreTypesWaitingSinceTheLastSelection)
{
    struct DuplicateCase
    {
        const char*      Name;
        int              GameType;
        std::vector<int> Added;
        std::vector<int> Kept;
    };
    const DuplicateCase cases[] = {
        {"two moves", GAME_TYPE_LOCAL_NETWORK, {EVENT_MOVE_TO_POSITION, EVENT_MOVE_TO_POSITION}, {EVENT_MOVE_TO_POSITION}},
        {"a selection between them", GAME_TYPE_LOCAL_NETWORK,
         {EVENT_MOVE_TO_POSITION, EVENT_SELECT, EVENT_MOVE_TO_POSITION},
         {EVENT_MOVE_TO_POSITION, EVENT_SELECT, EVENT_MOVE_TO_POSITION}},
        {"select-all keeps the selection", GAME_TYPE_STEAM,
         {EVENT_MOVE_TO_POSITION, EVENT_SELECT_ALL, EVENT_MOVE_TO_POSITION}, {EVENT_MOVE_TO_POSITION, EVENT_SELECT_ALL}},
        {"two chat lines", GAME_TYPE_LOCAL_NETWORK, {EVENT_CHAT, EVENT_CHAT}, {EVENT_CHAT}},
        {"two frame reports", GAME_TYPE_LOCAL_NETWORK, {EVENT_FRAME_INFO, EVENT_FRAME_INFO}, {EVENT_FRAME_INFO, EVENT_FRAME_INFO}},
        {"a report is passed over", GAME_TYPE_NETWORK,
         {EVENT_MOVE_TO_POSITION, EVENT_FRAME_INFO, EVENT_MOVE_TO_POSITION}, {EVENT_MOVE_TO_POSITION, EVENT_FRAME_INFO}},
        {"solo keeps everything", GAME_TYPE_SOLO, {EVENT_MOVE_TO_POSITION, EVENT_MOVE_TO_POSITION},
         {EVENT_MOVE_TO_POSITION, EVENT_MOVE_TO_POSITION}},
    };
    for (const DuplicateCase& c : cases) {
        LockstepTestWorld world(c.GameType);
        for (int type : c.Added) OutgoingEventQueue.Add(Make(type));
        EXPECT_EQ(c.Kept, Queued_Types(OutgoingEventQueue)) << c.Name;
    }
}

TEST(OutgoingEventQueueTest, FortySmallCommandsTravelInTwoReliablePacketsToEveryPeer)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    FrameSynchronizer.Set_Current_Frame(100);
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(OutgoingEventQueue.Add(new SelectEventClass));
    OutgoingEventQueue.Service();
    world.Wire.Settle();
    for (int peer = 1; peer <= 2; ++peer) {
        std::vector<ReceivedPacketStruct> packets = Drain_Peer(world, peer);
        ASSERT_EQ(2u, packets.size()) << "peer " << peer;
        EXPECT_EQ(31, packets[0].Count);
        EXPECT_EQ(9, packets[1].Count);
        EXPECT_TRUE(packets[0].Reliable && packets[1].Reliable);
    }
    EXPECT_EQ(0, OutgoingEventQueue.Get_Count());
    EXPECT_EQ(40, ScheduledEventQueue.Get_Count()) << "each event also waits here";
    EXPECT_EQ(40, OutgoingEventQueue.Get_Player_Event_Count(0));
    ScheduledEventClass* first = static_cast<ScheduledEventClass*>(ScheduledEventQueue.Get_Head());
    EXPECT_EQ(104, first->Get_Execution_Frame()) << "a LAN command runs four frames on";
}

TEST(OutgoingEventQueueTest, PlainPacketsAreReliableOnlyWithAGuaranteedEvent)
{
    struct PlainCase
    {
        std::vector<int> Added;
        bool             Reliable;
    };
    const PlainCase cases[] = {
        {{EVENT_FRAME_INFO}, false},
        {{EVENT_FRAME_INFO, EVENT_CHAT}, true},
        {{EVENT_CHAT, EVENT_FRAME_INFO}, true},
    };
    for (const PlainCase& c : cases) {
        LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
        for (int type : c.Added) OutgoingEventQueue.Add(Make(type));
        OutgoingEventQueue.Service();
        world.Wire.Settle();
        std::vector<ReceivedPacketStruct> packets = Drain_Peer(world, 2);
        ASSERT_EQ(1u, packets.size());
        EXPECT_EQ(c.Reliable, packets[0].Reliable) << c.Added.size();
        EXPECT_EQ(static_cast<int>(c.Added.size()), packets[0].Count);
        EXPECT_EQ(0, OutgoingEventQueue.Get_Player_Event_Count(0)) << "plain events are not commands";
    }
}

TEST(OutgoingEventQueueTest, OnlyEventsThatCanBeSentAreCountedAndRun)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    TestHugeEventClass::Executed = 0;
    OutgoingEventQueue.Add(new TestHugeEventClass);
    SelectEventClass* for_ai = new SelectEventClass;
    for_ai->Set_Player_ID(2);
    OutgoingEventQueue.Add(for_ai);
    OutgoingEventQueue.Add(new MoveToPositionEventClass);
    OutgoingEventQueue.Service();
    world.Wire.Settle();
    EXPECT_EQ(1, OutgoingEventQueue.Get_Player_Event_Count(0)) << "the move alone was sent";
    EXPECT_EQ((std::vector<int>{EVENT_SELECT, EVENT_MOVE_TO_POSITION}), Queued_Types(ScheduledEventQueue))
        << "the other player's event runs here without being sent; the huge one nowhere";
    std::vector<ReceivedPacketStruct> packets = Drain_Peer(world, 1);
    ASSERT_EQ(1u, packets.size());
    EXPECT_EQ((std::vector<int>{EVENT_MOVE_TO_POSITION}), packets[0].Types);
    FrameSynchronizer.Set_Current_Frame(1000);
    ScheduledEventQueue.Service(1000);
    EXPECT_EQ(0, TestHugeEventClass::Executed);
}

TEST(OutgoingEventQueueTest, ASoloGameRunsItsCommandsInTheSamePass)
{
    LockstepTestWorld world(GAME_TYPE_SOLO);
    FrameSynchronizer.Set_Current_Frame(7);
    world.World.Owners[11] = 0;
    SelectEventClass* select = new SelectEventClass;
    DynamicVectorClass<int> ids;
    ids.Add(11);
    select->Set_Object_IDs(ids);
    OutgoingEventQueue.Add(select);
    OutgoingEventQueue.Service();
    world.Wire.Settle();
    EXPECT_TRUE(Drain_Peer(world, 1).empty());
    ASSERT_EQ(1, ScheduledEventQueue.Get_Count());
    EXPECT_EQ(7, static_cast<ScheduledEventClass*>(ScheduledEventQueue.Get_Head())->Get_Execution_Frame());
    ScheduledEventQueue.Service(7);
    EXPECT_EQ((std::vector<int>{11}), world.World.Selections[0]);
}

// ---------------------------------------------------------------------------------
// Receiving
// ---------------------------------------------------------------------------------

using WriterType = std::function<void(BitStreamClass&)>;

void Write_Event(BitStreamClass& stream, EventClass* event, int player_id, int frame = 200)
{
    std::unique_ptr<EventClass> owned(event);
    event->Set_Player_ID(player_id);
    if (event->Is_Scheduled()) static_cast<ScheduledEventClass*>(event)->Set_Execution_Frame(frame);
    event->Encode(&stream);
}

void Combined(BitStreamClass& stream, int count)
{
    stream.Add_Bits(COMBINED_EVENT_PACKET_MAGIC, EVENT_PACKET_MAGIC_BITS);
    stream.Add_Bits(static_cast<uint32_t>(count), COMBO_EVENT_COUNT_BITS);
}

void Send_From_Peer(LockstepTestWorld& world, int player_id, const WriterType& write, bool reliable)
{
    PacketClass* packet = world.Peer(player_id).Get_Packet();
    write(packet->Stream());
    packet->Stream().Pad_For_Reader();
    ConnectionClass* connection = world.Peer_Connection(player_id);
    ASSERT_TRUE(reliable ? connection->Send(packet) : connection->Send_Unreliable(packet));
    world.Wire.Settle();
}

TEST(ScheduledEventQueueTest, MalformedAndForgedPacketsAreRefusedAndReported)
{
    struct ReceiveCase
    {
        const char* Name;
        bool        Reliable;
        WriterType  Write;
        int         Queued;      // scheduled events queued from player 1
        int         Reported;    // bad packets counted against player 1
        bool        SyncError;   // a command was lost
    };
    const ReceiveCase cases[] = {
        {"a good combined packet", true, [](BitStreamClass& s) {
             Combined(s, 2);
             Write_Event(s, new SelectEventClass, 1);
             Write_Event(s, new SelectAllEventClass, 1);
         }, 2, 0, false},
        {"a single-event packet", true, [](BitStreamClass& s) {
             s.Add_Bits(SINGLE_EVENT_PACKET_MAGIC, EVENT_PACKET_MAGIC_BITS);
             Write_Event(s, new SelectAllEventClass, 1);
         }, 1, 0, false},
        {"a type without a class in the middle", true, [](BitStreamClass& s) {
             Combined(s, 3);
             Write_Event(s, new SelectAllEventClass, 1);
             s.Add_Bits(EVENT_DEPLOYMENT, EVENT_TYPE_BITS);
             Write_Event(s, new SelectAllEventClass, 1);
         }, 1, 1, true},
        {"a type past the table", true, [](BitStreamClass& s) {
             Combined(s, 1);
             s.Add_Bits(62, EVENT_TYPE_BITS);
             s.Add_Bits(0, 32);
         }, 0, 1, true},
        {"a count of zero", true, [](BitStreamClass& s) {
             Combined(s, 0);
             Write_Event(s, new SelectAllEventClass, 1);
         }, 0, 1, false},
        {"a count larger than the events", true, [](BitStreamClass& s) {
             Combined(s, 5);
             Write_Event(s, new SelectAllEventClass, 1);
         }, 1, 1, true},
        {"a truncated selection", true, [](BitStreamClass& s) {
             Combined(s, 1);
             s.Add_Bits(EVENT_SELECT, EVENT_TYPE_BITS);
             s.Add_Bits(1, EVENT_PLAYER_ID_BITS);
             s.Add_Bits(200, EVENT_FRAME_BITS);
             s.Add_Bits(100, 7);
             s.Add_Bits(5, 32);
         }, 0, 1, true},
        {"another player's id", true, [](BitStreamClass& s) {
             Combined(s, 1);
             Write_Event(s, new SelectAllEventClass, 2);
         }, 0, 1, true},
        {"an id past the list", true, [](BitStreamClass& s) {
             Combined(s, 1);
             Write_Event(s, new SelectAllEventClass, 120);
         }, 0, 1, true},
        {"a report in another player's name", false, [](BitStreamClass& s) {
             Combined(s, 1);
             auto* report = new FrameInfoEventClass;
             report->Set_Report(5, 0, 0);
             Write_Event(s, report, 2);
         }, 0, 1, false},
        {"a truncated report", false, [](BitStreamClass& s) {
             Combined(s, 1);
             s.Add_Bits(EVENT_FRAME_INFO, EVENT_TYPE_BITS);
             s.Add_Bits(1, EVENT_PLAYER_ID_BITS);
             s.Add_Bits(5, 26);
         }, 0, 1, false},
        {"a command for a frame days ahead", true, [](BitStreamClass& s) {
             Combined(s, 1);
             Write_Event(s, new SelectAllEventClass, 1, 5000000);
         }, 0, 1, true},
        {"garbage of an unknown type", true, [](BitStreamClass& s) {
             s.Add_Bits(14, 4);
             s.Add_Bits(0xDEADBEEF, 32);
         }, 0, 1, false},
    };
    for (const ReceiveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
        Send_From_Peer(world, 1, c.Write, c.Reliable);
        // A good packet behind it is never held back.
        Send_From_Peer(world, 1, [](BitStreamClass& s) {
            Combined(s, 1);
            Write_Event(s, new SelectEventClass, 1);
        }, true);
        ScheduledEventQueue.Receive_Events();
        EXPECT_EQ(c.Queued + 1, ScheduledEventQueue.Get_Count());
        EXPECT_EQ(c.Queued + 1, ScheduledEventQueue.Get_Player_Event_Count(1));
        EXPECT_EQ(c.Reported, ScheduledEventQueue.Get_Bad_Packet_Count(1));
        EXPECT_EQ(c.SyncError, FrameSynchronizer.Get_Sync_State_Error());
    }
}

TEST(ScheduledEventQueueTest, AReportRunsOnArrivalAndNeverWaits)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    Send_From_Peer(world, 2, [](BitStreamClass& s) {
        Combined(s, 1);
        auto* report = new FrameInfoEventClass;
        report->Set_Report(12, 3, 0x55);
        Write_Event(s, report, 2);
    }, false);
    ScheduledEventQueue.Receive_Events();
    EXPECT_EQ(0, ScheduledEventQueue.Get_Count());
    ASSERT_NE(nullptr, FrameSynchronizer.Get_Player_Frame_History(2));
    EXPECT_EQ(12, FrameSynchronizer.Get_Player_Frame_History(2)->LastFrame);
}

TEST(ScheduledEventQueueTest, DueEventsRunByPlayerOrderAtTheirFrame)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    world.World.Owners = {{21, 2}, {11, 1}};
    // Player 2's selection arrives first, player 1's later; both are due at 100.
    Send_From_Peer(world, 2, [](BitStreamClass& s) {
        Combined(s, 1);
        Write_Event(s, new SelectAllEventClass, 2, 100);
    }, true);
    Send_From_Peer(world, 1, [](BitStreamClass& s) {
        Combined(s, 1);
        Write_Event(s, new SelectAllEventClass, 1, 100);
    }, true);
    ScheduledEventQueue.Receive_Events();
    ASSERT_EQ(2, ScheduledEventQueue.Get_Count());
    FrameSynchronizer.Set_Current_Frame(99);
    ScheduledEventQueue.Service(99);
    EXPECT_TRUE(world.World.Log.empty()) << "not before its frame";
    FrameSynchronizer.Set_Current_Frame(100);
    ScheduledEventQueue.Service(100);
    EXPECT_EQ((std::vector<std::string>{"selection 1", "selection 2"}), world.World.Log);
    EXPECT_EQ(0, ScheduledEventQueue.Get_Count());
    EXPECT_FALSE(FrameSynchronizer.Get_Sync_State_Error());
}

TEST(ScheduledEventQueueTest, ALateCommandRunsButMarksTheGameOutOfSync)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    Send_From_Peer(world, 1, [](BitStreamClass& s) {
        Combined(s, 1);
        Write_Event(s, new SelectAllEventClass, 1, 90);
    }, true);
    ScheduledEventQueue.Receive_Events();
    FrameSynchronizer.Set_Current_Frame(95);
    ScheduledEventQueue.Start_Recording("map");
    ScheduledEventQueue.Service(95);
    EXPECT_EQ(0, ScheduledEventQueue.Get_Count());
    EXPECT_TRUE(FrameSynchronizer.Get_Sync_State_Error());
    EXPECT_EQ(1, ScheduledEventQueue.Get_Recorded_Event_Count());
}

void Record_Console_Line(const char* line);
std::vector<std::string> ConsoleLines;
void Record_Console_Line(const char* line)
{
    ConsoleLines.push_back(line);
}

TEST(ScheduledEventQueueTest, ConsoleLinesRunOnlyInADebugGame)
{
    for (int debug_game = 0; debug_game < 2; ++debug_game) {
        LockstepTestWorld world(GAME_TYPE_STEAM);
        GameModeManager.Get_Game_Settings().DebugGame = static_cast<uint8_t>(debug_game);
        ConsoleLines.clear();
        Set_Console_Command_Callback(&Record_Console_Line);
        Send_From_Peer(world, 1, [](BitStreamClass& s) {
            Combined(s, 1);
            auto* line = new DebugEventClass;
            line->Set_Command_String("give 1000");
            Write_Event(s, line, 1, 50);
        }, true);
        ScheduledEventQueue.Receive_Events();
        FrameSynchronizer.Set_Current_Frame(50);
        ScheduledEventQueue.Service(50);
        Set_Console_Command_Callback(nullptr);
        if (debug_game != 0) {
            EXPECT_EQ((std::vector<std::string>{"give 1000"}), ConsoleLines);
            EXPECT_EQ(0, ScheduledEventQueue.Get_Bad_Packet_Count(1));
        } else {
            EXPECT_TRUE(ConsoleLines.empty());
            EXPECT_EQ(1, ScheduledEventQueue.Get_Bad_Packet_Count(1)) << "the sender is reported";
        }
    }
}

}   // namespace
