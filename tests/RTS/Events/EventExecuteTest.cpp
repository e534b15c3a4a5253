// What the selection, control-group and move events do when they run: the issuing
// machine's own object and a decoded copy do exactly the same.

#include "ROZuv/QVNet/Packet.h"
#include "RTS/Events/ControlGroupEvent.h"
#include "RTS/Events/MoveToPositionEvent.h"
#include "RTS/Events/SelectAllEvent.h"
#include "RTS/Events/SelectEvent.h"
#include "support/LockstepTestWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The event as a receiver decodes it.
std::unique_ptr<EventClass> Copy_Over_The_Wire(EventClass& event)
{
    PacketClass packet(256);
    event.Encode(&packet.Stream());
    packet.Stream().Pad_For_Reader();
    PacketClass received(256);
    received.Set_Data(packet.Get_Data(), packet.Get_Length());
    int type = -1;
    EXPECT_TRUE(Read_Event_Type(&received.Stream(), type));
    std::unique_ptr<EventClass> copy(EventFactoryManager::Create_Event(type));
    EXPECT_TRUE(copy != nullptr && copy->Decode(&received.Stream()));
    return copy;
}

TEST(EventExecuteTest, TheIssuerMovesExactlyAsTheReceiversDo)
{
    struct MoveCase
    {
        Vector3     Point;
        int         Flags;
        const char* Expected;
    };
    // Points come out on the encoders' grid (a step of 20000 / 262142, values within a
    // step of zero are zero); only the 8 flag bits the wire carries count.
    const MoveCase cases[] = {
        {Vector3(0.05f, 12.34f, 0.00005f), 4, "move 0 (2) to 0.0000 12.3594 0.0000 flags 4"},
        {Vector3(-20000.0f, 5.0f, 1.0f), 0x1FF, "move 0 (2) to -10000.0000 5.0352 0.9922 flags 255 keep"},
        {Vector3(1.0f, 1.0f, 1.0f), 0x100, "move 0 (2) to 0.9922 0.9922 0.9922 flags 0"},
    };
    for (const MoveCase& c : cases) {
        LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
        world.World.Selections[0] = {5, 6};
        MoveToPositionEventClass move;
        move.Set_Player_ID(0);
        move.Set_Execution_Frame(3);
        move.Set_Parameters(c.Point, c.Flags, false);
        move.Execute();
        Copy_Over_The_Wire(move)->Execute();
        ASSERT_EQ(2u, world.World.Log.size());
        EXPECT_EQ(world.World.Log[0], world.World.Log[1]);
        EXPECT_EQ(c.Expected, world.World.Log[0]);
    }
}

TEST(EventExecuteTest, SelectionsReplaceThePlayersSelection)
{
    LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
    world.World.Owners = {{1, 1}, {2, 1}, {3, 2}};
    world.World.Selections[1] = {3};
    SelectEventClass select;
    select.Set_Player_ID(1);
    DynamicVectorClass<int> ids;
    ids.Add(2);
    ids.Add(77);   // gone: skipped
    ids.Add(1);
    select.Set_Object_IDs(ids);
    select.Execute();
    EXPECT_EQ((std::vector<int>{2, 1}), world.World.Selections[1]);

    SelectEventClass none;
    none.Set_Player_ID(1);
    none.Execute();
    EXPECT_TRUE(world.World.Selections[1].empty()) << "no ids: the selection is emptied";

    SelectAllEventClass all;
    all.Set_Player_ID(2);
    all.Execute();
    EXPECT_EQ((std::vector<int>{3}), world.World.Selections[2]);

    // A human player's selection in a paused galactic game changes nothing.
    GameModeClass galactic(SUB_GAME_MODE_GALACTIC);
    GameModeManager.Push_Mode(&galactic);
    GameModeManager.Pause_Galactic_Game();
    select.Execute();
    EXPECT_TRUE(world.World.Selections[1].empty());
    GameModeManager.Resume_Galactic_Game();
    GameModeManager.Pop_Mode();
}

TEST(EventExecuteTest, ControlGroupsNeedAPlayerAndAGroupOfTheTen)
{
    struct GroupCase
    {
        int         Player;
        int         Index;
        bool        Assign;
        bool        Add;
        const char* Logged;   // null: nothing happens
    };
    const GroupCase cases[] = {
        {1, 9, true, false, "group assign 9"},
        {1, 9, true, true, "group assign 9 add"},
        {1, 0, false, false, "group select 0"},
        {1, 10, true, false, nullptr},
        {1, 15, false, false, nullptr},
        {7, 1, false, false, nullptr},
        {127, 1, false, false, nullptr},
    };
    for (const GroupCase& c : cases) {
        LockstepTestWorld world(GAME_TYPE_LOCAL_NETWORK);
        ControlGroupEventClass group;
        group.Set_Player_ID(c.Player);
        group.Set_Parameters(c.Index, c.Assign, c.Add);
        Copy_Over_The_Wire(group)->Execute();
        if (c.Logged == nullptr) {
            EXPECT_TRUE(world.World.Log.empty()) << c.Player << "/" << c.Index;
        } else {
            EXPECT_EQ((std::vector<std::string>{c.Logged}), world.World.Log);
        }
    }
}

}   // namespace
