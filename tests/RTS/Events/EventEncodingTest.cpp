// The wire form of the lock-step's events: exact widths, round trips at the extremes,
// refusal of every truncation, and the factory table of both editions.

#include "ROZuv/Edition.h"
#include "ROZuv/FloatEncoder.h"
#include "ROZuv/QVNet/Packet.h"
#include "RTS/Event.h"
#include "RTS/Events/ControlGroupEvent.h"
#include "RTS/Events/DebugEvent.h"
#include "RTS/Events/FrameInfoEvent.h"
#include "RTS/Events/FrameSyncEvent.h"
#include "RTS/Events/MoveToPositionEvent.h"
#include "RTS/Events/PerformanceMetricsEvent.h"
#include "RTS/Events/SelectAllEvent.h"
#include "RTS/Events/SelectEvent.h"
#include "RTS/GameModeManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

// Encodes into a fresh packet; the bits written.
int Encode(EventClass& event, PacketClass& packet)
{
    packet.Clear();
    EXPECT_TRUE(event.Encode(&packet.Stream()));
    return packet.Stream().Get_Bits_Written();
}

// Reads exactly the packet's first `bits' bits back as a receiver would: the type, then
// a new event of it; with pad, followed by the spare bit a sender leaves.
std::unique_ptr<EventClass> Decode_Bits(const PacketClass& source, int bits, bool pad = true)
{
    PacketClass packet(1200);
    packet.Set_Data(source.Get_Data(), (bits + 7) / 8);
    packet.Stream().Set_Write_Position(bits);
    if (pad) packet.Stream().Pad_For_Reader();
    int type = -1;
    if (!Read_Event_Type(&packet.Stream(), type)) return nullptr;
    std::unique_ptr<EventClass> event(EventFactoryManager::Create_Event(type));
    if (event == nullptr || !event->Decode(&packet.Stream())) return nullptr;
    return event;
}

struct WidthCase
{
    const char*                          Name;
    std::function<EventClass*()>         Make;
    int                                  Bits;
    std::function<void(EventClass&)>     Check;   // on the decoded copy
};

class EventEncodingTest : public ::testing::Test
{
protected:
    void SetUp() override { TheFloatEncoder.Configure_Game_Encoders(); }
};

TEST_F(EventEncodingTest, EveryEventHasItsWidthAndComesBackWhole)
{
    const WidthCase cases[] = {
        {"frame report", [] {
             auto* e = new FrameInfoEventClass;
             e->Set_Player_ID(100);
             e->Set_Report((1 << 26) - 1, (1 << 22) - 1, 0xABCD1234u);
             return e;
         }, 77, [](EventClass& e) {
             auto& r = static_cast<FrameInfoEventClass&>(e);
             EXPECT_EQ(100, r.Get_Player_ID());
             EXPECT_EQ((1 << 26) - 1, r.Get_Report_Frame());
             EXPECT_EQ((1 << 22) - 1, r.Get_Report_Command_Count());
             EXPECT_EQ(0x1234u, r.Get_Report_CRC()) << "only the low 16 bits travel";
         }},
        {"frame report past 26 bits", [] {
             auto* e = new FrameInfoEventClass;
             e->Set_Report((1 << 26) + 5, 1, 2);
             return e;
         }, 77, [](EventClass& e) { EXPECT_EQ(5, static_cast<FrameInfoEventClass&>(e).Get_Report_Frame()); }},
        {"timing change", [] {
             auto* e = new FrameSyncEventClass;
             e->Set_Execution_Frame((1 << 26) - 1);
             e->Set_Timing(10, 5);
             return e;
         }, 55, [](EventClass& e) {
             auto& s = static_cast<FrameSyncEventClass&>(e);
             EXPECT_EQ((1 << 26) - 1, s.Get_Execution_Frame());
             EXPECT_EQ(10, s.Get_New_Max_Ahead());
             EXPECT_EQ(5, s.Get_New_Frame_Send_Rate());
         }},
        {"performance report", [] {
             auto* e = new PerformanceMetricsEventClass;
             e->Set_Metrics(5000, 130);
             return e;
         }, 32, [](EventClass& e) {
             auto& p = static_cast<PerformanceMetricsEventClass&>(e);
             EXPECT_EQ(904, p.Get_Worst_Ping()) << "5000 mod 4096";
             EXPECT_EQ(2, p.Get_Render_FPS()) << "130 mod 128";
         }},
        {"empty console line", [] {
             auto* e = new DebugEventClass;
             e->Set_Command_String("");
             return e;
         }, 47, [](EventClass& e) { EXPECT_EQ("", static_cast<DebugEventClass&>(e).Get_Command_String()); }},
        {"console line", [] {
             auto* e = new DebugEventClass;
             e->Set_Command_String("spawn 3");
             return e;
         }, 47 + 56, [](EventClass& e) { EXPECT_EQ("spawn 3", static_cast<DebugEventClass&>(e).Get_Command_String()); }},
        {"move", [] {
             auto* e = new MoveToPositionEventClass;
             e->Set_Parameters(Vector3(0.05f, -10000.0f, 0.00005f), 0x1FF, true);
             return e;
         }, 102, [](EventClass& e) {
             auto& m = static_cast<MoveToPositionEventClass&>(e);
             EXPECT_EQ(0xFF, m.Get_Move_Flags());
             EXPECT_TRUE(m.Get_Leave_Alternate_Locomotor());
             EXPECT_EQ(TheFloatEncoder.Encode_Decode(0.05f, 1), m.Get_Position().X);
             EXPECT_EQ(-10000.0f, m.Get_Position().Y);
             EXPECT_EQ(0.0f, m.Get_Quantized_Position().Z);
         }},
        {"select none", [] { return new SelectEventClass; }, 46,
         [](EventClass& e) { EXPECT_EQ(0, static_cast<SelectEventClass&>(e).Get_Object_Count()); }},
        {"select three", [] {
             auto* e = new SelectEventClass;
             DynamicVectorClass<int> ids;
             ids.Add(7);
             ids.Add(0x3FFFFF);
             ids.Add(-1);
             e->Set_Object_IDs(ids);
             return e;
         }, 46 + 96, [](EventClass& e) {
             DynamicVectorClass<int> ids;
             ASSERT_EQ(3, static_cast<SelectEventClass&>(e).Get_Object_IDs(ids));
             EXPECT_EQ(7, ids[0]);
             EXPECT_EQ(0x3FFFFF, ids[1]);
             EXPECT_EQ(-1, ids[2]) << "32 bits carry the whole id";
         }},
        {"select all (the header alone)", [] { return new SelectAllEventClass; }, 39, [](EventClass&) {}},
        {"select a control group", [] {
             auto* e = new ControlGroupEventClass;
             e->Set_Parameters(9, false, true);
             return e;
         }, 44, [](EventClass& e) {
             auto& g = static_cast<ControlGroupEventClass&>(e);
             EXPECT_EQ(9, g.Get_Control_Group_Index());
             EXPECT_FALSE(g.Get_Assign_Group());
             EXPECT_FALSE(g.Get_Add_To_Group()) << "not written without assign";
         }},
        {"add to a control group", [] {
             auto* e = new ControlGroupEventClass;
             e->Set_Parameters(15, true, true);
             return e;
         }, 45, [](EventClass& e) {
             auto& g = static_cast<ControlGroupEventClass&>(e);
             EXPECT_EQ(15, g.Get_Control_Group_Index());
             EXPECT_TRUE(g.Get_Add_To_Group());
         }},
    };
    PacketClass packet(1200);
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<EventClass> event(c.Make());
        if (event->Is_Scheduled() && static_cast<ScheduledEventClass&>(*event).Get_Execution_Frame() < 0) {
            static_cast<ScheduledEventClass&>(*event).Set_Execution_Frame(1234);
        }
        const int bits = Encode(*event, packet);
        EXPECT_EQ(c.Bits, bits);
        std::unique_ptr<EventClass> copy = Decode_Bits(packet, bits);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(event->Get_Type(), copy->Get_Type());
        c.Check(*copy);
        // Cut anywhere before its end, the event is refused; the optional add bit of a
        // control group is the one field that may be missing (the sender's spare bit
        // then follows its assign bit).
        for (int cut = 0; cut < bits; ++cut) {
            const bool optional_tail = event->Get_Type() == EVENT_CONTROL_GROUP && cut == bits - 1 && bits == 45;
            std::unique_ptr<EventClass> partial = Decode_Bits(packet, cut, optional_tail);
            if (optional_tail) {
                ASSERT_NE(nullptr, partial);
                EXPECT_FALSE(static_cast<ControlGroupEventClass&>(*partial).Get_Add_To_Group());
            } else {
                EXPECT_EQ(nullptr, partial) << "cut at bit " << cut;
            }
        }
        // Ending exactly on the data's last bit, an event needs the sender's spare bit
        // (a string field reads to its last bit; a control group's last bit is optional).
        if (event->Get_Type() != EVENT_CONTROL_GROUP && event->Get_Type() != EVENT_DEBUG) {
            EXPECT_EQ(nullptr, Decode_Bits(packet, bits, false));
        }
    }
}

TEST_F(EventEncodingTest, HeaderFieldsKeepTheirLowBits)
{
    struct HeaderCase
    {
        int Player;
        int Frame;
        int PlayerRead;
        int FrameRead;
    };
    const HeaderCase cases[] = {
        {100, (1 << 26) - 1, 100, (1 << 26) - 1},
        {-1, 0, 127, 0},
        {5, (1 << 26) + 17, 5, 17},
        {128, 3, 0, 3},
    };
    PacketClass packet(64);
    for (const HeaderCase& c : cases) {
        SelectAllEventClass event;
        event.Set_Player_ID(c.Player);
        event.Set_Execution_Frame(c.Frame);
        ASSERT_EQ(39, Encode(event, packet));
        std::unique_ptr<EventClass> copy = Decode_Bits(packet, 39);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(c.PlayerRead, copy->Get_Player_ID()) << c.Player;
        EXPECT_EQ(c.FrameRead, static_cast<ScheduledEventClass&>(*copy).Get_Execution_Frame()) << c.Frame;
    }
}

TEST_F(EventEncodingTest, TimingChangesOutsideTheLockStepsRangeAreRefused)
{
    struct TimingCase
    {
        int  Ahead;
        int  Rate;
        bool Accepted;
    };
    const TimingCase cases[] = {{0, 1, true}, {10, 5, true}, {126, 2, true}, {0, 0, false},
                                {128, 1, false}, {200, 4, false}, {10, 3, false}, {255, 255, false}};
    PacketClass packet(64);
    for (const TimingCase& c : cases) {
        FrameSyncEventClass event;
        event.Set_Execution_Frame(40);
        event.Set_Timing(c.Ahead, c.Rate);
        const int bits = Encode(event, packet);
        EXPECT_EQ(c.Accepted, Decode_Bits(packet, bits) != nullptr) << c.Ahead << "/" << c.Rate;
    }
}

TEST_F(EventEncodingTest, SelectionsHoldEachIdOnceAndAtMost127)
{
    DynamicVectorClass<int> ids;
    for (int i = 0; i < 200; ++i) ids.Add(1000 + i);
    SelectEventClass many;
    many.Set_Object_IDs(ids);
    EXPECT_EQ(MAX_EVENT_OBJECT_IDS, many.Get_Object_Count());
    DynamicVectorClass<int> back;
    many.Get_Object_IDs(back);
    EXPECT_EQ(1000, back[0]);
    EXPECT_EQ(1126, back[126]);

    DynamicVectorClass<int> repeated;
    repeated.Add(4);
    repeated.Add(4);
    repeated.Add(9);
    repeated.Add(4);
    SelectEventClass once;
    once.Set_Object_IDs(repeated);
    EXPECT_EQ(2, once.Get_Object_Count());

    GameModeManager.Set_Keep_Groups_Mode(1);
    SelectEventClass clears;
    EXPECT_EQ(0, GameModeManager.Get_Keep_Groups_Mode()) << "a new selection starts without kept groups";
    GameModeManager.Set_Keep_Groups_Mode(1);
    SelectAllEventClass clears_too;
    EXPECT_EQ(0, GameModeManager.Get_Keep_Groups_Mode());
    EXPECT_FALSE(clears.Keeps_Selection());
    EXPECT_TRUE(clears_too.Keeps_Selection());
}

TEST_F(EventEncodingTest, ConsoleLinesLongerThanTheFieldAreRefusedAtTheSetter)
{
    DebugEventClass event;
    EXPECT_TRUE(event.Set_Command_String(std::string(254, 'a').c_str()));
    EXPECT_EQ(254u, event.Get_Command_String().size());
    EXPECT_FALSE(event.Set_Command_String(std::string(255, 'a').c_str()));
    EXPECT_EQ("", event.Get_Command_String());
    EXPECT_FALSE(event.Set_Command_String(nullptr));
}

TEST_F(EventEncodingTest, TheFactoryTableFollowsTheEdition)
{
    struct FactoryCase
    {
        int         Type;
        bool        Expansion;
        bool        Base;
        const char* Name;
    };
    const FactoryCase cases[] = {
        {EVENT_FRAME_INFO, true, true, "EVENT_FRAME_INFO"},
        {EVENT_MOVE_TO_POSITION, true, true, "EVENT_MOVE_TO_POSITION"},
        {EVENT_DEPLOYMENT, false, false, "EVENT_DEPLOYMENT"},
        {EVENT_SELECT_ALL, true, true, "EVENT_SELECT_ALL"},
        {EVENT_SET_ABILITY_AUTOFIRE, false, false, "EVENT_SET_ABILITY_AUTOFIRE"},
        {MAX_EVENT_TYPE, false, false, "MAX_EVENT_TYPE"},
        {INVALID_EVENT_TYPE, false, false, "INVALID_EVENT_TYPE"},
        {60, false, false, "UNKNOWN EVENT TYPE"},
    };
    EditionStruct base = ExpansionEdition;
    base.MaxEventType = 52;
    for (const FactoryCase& c : cases) {
        EXPECT_STREQ(c.Name, Get_Event_Type_Name(c.Type));
        std::unique_ptr<EventClass> made(EventFactoryManager::Create_Event(c.Type));
        EXPECT_EQ(c.Expansion, made != nullptr) << c.Name;
        if (made) {
            EXPECT_EQ(c.Type, made->Get_Type());
        }
        Install_Edition(&base);
        std::unique_ptr<EventClass> base_made(EventFactoryManager::Create_Event(c.Type));
        EXPECT_EQ(c.Base, base_made != nullptr) << c.Name;
        Install_Edition(nullptr);
    }
    Install_Edition(&base);
    EXPECT_FALSE(Is_Valid_Event_Type(EVENT_GARRISON));
    EXPECT_TRUE(Is_Valid_Event_Type(EVENT_RESUME_GAME));
    Install_Edition(nullptr);
    EXPECT_TRUE(Is_Valid_Event_Type(EVENT_GARRISON));
}

}   // namespace
