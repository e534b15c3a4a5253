// The object manager's set-up, ids, creation and its membership rules, the lists the
// objects join themselves, selection, owner changes, delayed creations and clearing.

#include "support/GameModeFixture.h"

#include "RTS/DataPacks/SelectionDataPack.h"
#include "RTS/DataPacks/TacticalBuildObjectsDataPack.h"
#include "RTS/DataPacks/TeamDataPack.h"
#include "RTS/AI/AILog.h"
#include "ROZuv/QVMath/TreeCull.h"

#include <set>

namespace {

class GameObjectManagerTest : public GameModeFixture
{
protected:
    static bool In_Tree(TreeCullClass* tree, GameObjectClass* object)
    {
        return tree != nullptr && object->Find_Cull_Link(tree) != nullptr;
    }
};

class SpaceManagerTest : public GameObjectManagerTest
{
protected:
    SpaceManagerTest() { SubType = SUB_GAME_MODE_SPACE; }
};

// A listener that records the objects of the object-created signal.
class CreationListener : public SignalListenerClass
{
public:
    void Receive_Signal(SignalGeneratorClass* generator, int kind, SignalDataClass* data) override
    {
        (void)generator;
        if (kind != QV_SIGNAL_OBJECT_CREATED) return;
        ObjectCreatedDataClass* payload = QV_Dynamic_Cast<ObjectCreatedDataClass>(data);
        Created.push_back(payload != nullptr ? payload->Object : nullptr);
    }
    std::vector<GameObjectClass*> Created;
};

TEST_F(GameObjectManagerTest, OnlyASpaceModeHasASpaceLayerTree)
{
    EXPECT_EQ(Sync.Get_Space_Layer_Objects_List(), nullptr);
    EXPECT_NE(Sync.Get_Pickable_Objects_List(), nullptr);
    EXPECT_EQ(Sync.Get_Max_Players(), PlayerListClass::Get_Max_Players());
    GameModeClass galactic(SUB_GAME_MODE_GALACTIC);
    GameObjectManagerClass manager;
    manager.Initialize_Lists(4, &galactic, true);
    EXPECT_EQ(manager.Get_Space_Layer_Objects_List(), nullptr);
}

TEST_F(SpaceManagerTest, SpaceLayerTreeTakesOnlyObjectsOfARealLayer)
{
    ASSERT_NE(Sync.Get_Space_Layer_Objects_List(), nullptr);
    GameObjectTypeClass* ship = Make_Type("Layer_Ship");
    ship->Space_Layer = 2;
    GameObjectTypeClass* nebula = Make_Type("Layer_Nebula");
    nebula->Space_Layer = 2;
    nebula->Is_Nebula = true;
    GameObjectTypeClass* lander = Make_Type("Layer_Land");
    lander->Space_Layer = 16;
    struct { GameObjectTypeClass* Type; bool Expected; } cases[] = {{ship, true}, {nebula, false}, {lander, false}};
    for (const auto& c : cases) {
        GameObjectClass* object = Create(c.Type, 0);
        EXPECT_EQ(In_Tree(Sync.Get_Space_Layer_Objects_List(), object), c.Expected) << c.Type->Get_Name();
    }
}

TEST_F(GameObjectManagerTest, SynchronisedManagersOfTwoModesNeverShareAnId)
{
    GameModeClass tactical(SUB_GAME_MODE_SPACE);
    GameObjectManagerClass battle;
    battle.Initialize_Lists(PlayerListClass::Get_Max_Players(), &tactical, true);
    std::set<uint32_t> ids;
    for (int i = 0; i < 20; ++i) {
        GameObjectClass* object = Create(Infantry, 0, Vector3(true), i % 2 == 0 ? &Sync : &battle);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(ids.insert(object->Get_ID()).second) << object->Get_ID();
    }
    battle.Clear_All_Objects();

    GameObjectClass* local = Create(Marker, 0, Vector3(true), &NonSync);
    EXPECT_EQ(local->Get_ID(), static_cast<uint32_t>(FIRST_NON_SYNCHRONIZED_OBJECT_ID)) << "non-synchronised ids start apart";
    EXPECT_EQ(Create(Marker, 0, Vector3(true), &NonSync)->Get_ID(), static_cast<uint32_t>(FIRST_NON_SYNCHRONIZED_OBJECT_ID + 1));
}

TEST_F(GameObjectManagerTest, CreatedObjectIsFoundByIdAtTheHeadOfItsLists)
{
    GameObjectClass* first = Create(Infantry, 0);
    GameObjectClass* second = Create(Infantry, 1);
    EXPECT_EQ(Sync.Get_Object_Count(), 2);
    EXPECT_EQ(Sync.Get_Object_By_Index(0), second) << "new objects are linked at the head";
    EXPECT_EQ(Sync.Get_Object_By_Index(1), first);
    EXPECT_EQ(Sync.Get_Object_By_Index(2), nullptr);
    EXPECT_EQ(Sync.Get_Object_By_Index(-1), nullptr);
    EXPECT_EQ(Sync.Get_Object_From_ID(static_cast<int>(first->Get_ID())), first);
    EXPECT_TRUE(Sync.Get_Owned_Object_List(0)->Is_In_List(first));
    EXPECT_FALSE(Sync.Get_Owned_Object_List(0)->Is_In_List(second));
    EXPECT_EQ(first->Get_Health_Fraction(), 1.0f);
    EXPECT_TRUE(Sync.Check_Object_Map());

    EXPECT_EQ(Sync.Create_Object_Of_Type(nullptr, 0, Vector3(true), Vector3(true)), nullptr);
    EXPECT_TRUE(Reported("type != nullptr && \"type == NULL\""));
    EXPECT_EQ(Sync.Get_Object_Count(), 2);
}

TEST_F(GameObjectManagerTest, MembershipFollowsTypeAndBehaviours)
{
    GameObjectTypeClass* radar = Make_Type("Radar");
    radar->Is_Visible_On_Radar = true;
    GameObjectTypeClass* revealer = Make_Type("Revealer");
    revealer->Hyperspace_Fleet_Reveal_Range = 10.0f;
    GameObjectTypeClass* zone = Make_Type("Zone");
    zone->Base_Shield_Radius = 5.0f;
    GameObjectTypeClass* hero = Make_Type("Hero");
    hero->GameObjectTypeFieldsStruct::Is_Named_Hero = true;
    GameObjectTypeClass* lander = Make_Type("Lander", {"TRANSPORT_LANDING"});
    GameObjectTypeClass* upgrade = Make_Type("Upgrade", {"DUMMY_UPGRADE"});
    GameObjectTypeClass* super_weapon = Make_Type("Super", {"TACTICAL_SUPER_WEAPON"});
    GameObjectTypeClass* hint = Make_Type("Hint", {"HINT"});
    GameObjectTypeClass* asteroid = Make_Type("Asteroid");
    asteroid->Is_Impassable_Asteroid = true;

    struct Case
    {
        GameObjectTypeClass* Type;
        const char*          Where;
        bool (*Test)(GameObjectManagerClass&, GameObjectClass*);
    };
    const Case cases[] = {
        {radar, "radar list", [](GameObjectManagerClass& m, GameObjectClass* o) { return m.Get_Category_List(RADAR_VISIBLE_OBJECT_LIST).Is_In_List(o); }},
        {revealer, "reveal list", [](GameObjectManagerClass& m, GameObjectClass* o) { return m.Get_Category_List(HYPERSPACE_REVEAL_OBJECT_LIST).Is_In_List(o); }},
        {zone, "reinforcement zones", [](GameObjectManagerClass& m, GameObjectClass* o) { return m.Get_Category_List(REINFORCEMENT_ZONE_OBJECT_LIST).Is_In_List(o); }},
        {hero, "named heroes", [](GameObjectManagerClass& m, GameObjectClass* o) { return m.Get_Named_Hero_Object_List().Is_In_List(o); }},
        {lander, "landing list", [](GameObjectManagerClass& m, GameObjectClass* o) { return m.Get_Category_List(TRANSPORT_LANDING_OBJECT_LIST).Is_In_List(o); }},
        {upgrade, "upgrade list", [](GameObjectManagerClass& m, GameObjectClass* o) { return m.Get_Category_List(UPGRADE_OBJECT_LIST).Is_In_List(o); }},
        {super_weapon, "super weapons", [](GameObjectManagerClass& m, GameObjectClass* o) { return m.Get_Super_Weapon_Objects().Contains(o); }},
        {hint, "hint list", [](GameObjectManagerClass& m, GameObjectClass* o) { return m.Get_Hint_Object_List().Is_In_List(o); }},
        {Planet, "planet list", [](GameObjectManagerClass& m, GameObjectClass* o) { return m.Get_Planet_Object_List().Is_In_List(o); }},
        {Infantry, "selectable list", [](GameObjectManagerClass& m, GameObjectClass* o) { return m.Get_Category_List(SELECTABLE_OBJECT_LIST).Is_In_List(o); }},
        {Infantry, "pickable tree (selectable)", [](GameObjectManagerClass& m, GameObjectClass* o) { return In_Tree(m.Get_Pickable_Objects_List(), o); }},
        {asteroid, "pickable tree (asteroid)", [](GameObjectManagerClass& m, GameObjectClass* o) { return In_Tree(m.Get_Pickable_Objects_List(), o); }},
        {Infantry, "collidable tree", [](GameObjectManagerClass& m, GameObjectClass* o) { return In_Tree(m.Get_All_Collidable_Objects_List(), o); }},
    };
    for (const Case& c : cases) {
        GameObjectClass* object = Create(c.Type, 0);
        ASSERT_NE(object, nullptr) << c.Where;
        EXPECT_TRUE(c.Test(Sync, object)) << c.Type->Get_Name() << " belongs in the " << c.Where;
        GameObjectClass* plain = Create(Marker, 0);
        EXPECT_FALSE(c.Test(Sync, plain)) << "a marker stays out of the " << c.Where;
    }
}

TEST_F(GameObjectManagerTest, WreckIsCollidableOnlyWhenCreatedDead)
{
    GameObjectClass* alive = Create(Wreck, 0);
    GameObjectClass* clone = Sync.Create_Object_Of_Type(Wreck, 0, Vector3(true), Vector3(true), false, true);
    ASSERT_TRUE(clone->Is_Death_Clone());
    EXPECT_FALSE(In_Tree(Sync.Get_All_Collidable_Objects_List(), alive));
    EXPECT_TRUE(In_Tree(Sync.Get_All_Collidable_Objects_List(), clone));
    EXPECT_TRUE(In_Tree(Sync.Get_Owned_Collidable_Object_List(0), clone));
}

TEST_F(GameObjectManagerTest, ProjectilesAndDecorationsAreNotAnnounced)
{
    CreationListener listener;
    Sync.Add_Listener(QV_SIGNAL_OBJECT_CREATED, &listener);
    GameObjectClass* unit = Create(Infantry, 0);
    Create(Projectile, 0);
    Create(Decoration, 0);
    Sync.Remove_Listener(QV_SIGNAL_OBJECT_CREATED, &listener);
    ASSERT_EQ(listener.Created.size(), 1u);
    EXPECT_EQ(listener.Created[0], unit);
}

TEST_F(GameObjectManagerTest, HeavyAiLogNamesSynchronisedCreationsOnly)
{
    AILoggingEnabled = true;
    AILogStyle = 2;
    Create(Infantry, 0, Vector3(1.0f, 2.0f, 3.0f));
    Create(Marker, 0, Vector3(true), &NonSync);
    AILogStyle = 0;
    AILoggingEnabled = false;
    EXPECT_TRUE(Log.Contains("GameObjectManagerClass::Create_Object_Of_Type -- Type: TEST_INFANTRY, ID: 1, "
                             "PosX:1.00, PosY:2.00, PosZ:3.00"));
    EXPECT_FALSE(Log.Contains("Type: TEST_MARKER")) << "the non-synchronised manager never writes it";
}

TEST_F(GameObjectManagerTest, HudNameListTestsMembership)
{
    GameObjectClass* object = Create(Infantry, 0);
    EXPECT_TRUE(Sync.Add_To_HUD_Name_List(object));
    EXPECT_FALSE(Sync.Add_To_HUD_Name_List(object));
    EXPECT_TRUE(Sync.Remove_From_HUD_Name_List(object));
    EXPECT_FALSE(Sync.Remove_From_HUD_Name_List(object));
    EXPECT_FALSE(Sync.Add_To_HUD_Name_List(nullptr));
    EXPECT_TRUE(Reported("object != nullptr"));
}

TEST_F(GameObjectManagerTest, SelectingATeamMemberSelectsTheTeamAndItsSelectableMembers)
{
    GameObjectClass* team = Create(Company, 0);
    GameObjectClass* a = Create(Infantry, 0);
    GameObjectClass* b = Create(Infantry, 0);
    GameObjectClass* hidden = Create(Infantry, 0);
    for (GameObjectClass* member : {a, b, hidden}) {
        team->Create_Team_Data()->Members.push_back(member);
        member->Set_Parent_Container_Object(team);
    }
    hidden->Create_Selection_Data()->Selectable = false;

    EXPECT_EQ(Sync.Select_Object(b, 0), team);
    ReferenceListClass<GameObjectClass>* list = Sync.Get_Selected_Object_List(0);
    EXPECT_EQ(list->Get_Count(), 3);
    EXPECT_TRUE(list->Is_In_List(team));
    EXPECT_TRUE(list->Is_In_List(a));
    EXPECT_TRUE(list->Is_In_List(b));
    EXPECT_FALSE(list->Is_In_List(hidden));

    EXPECT_EQ(Sync.Select_Object(team, 0), nullptr) << "already selected";
    EXPECT_EQ(list->Get_Count(), 3);
    Sync.Clear_Selection(0);
    EXPECT_TRUE(list->Is_Empty());
}

TEST_F(GameObjectManagerTest, SelectingABuildPadSelectsWhatItBuilt)
{
    GameObjectTypeClass* pad_type = Make_Type("Pad", {"TACTICAL_BUILD_OBJECTS", "SELECTABLE"});
    GameObjectClass* pad = Create(pad_type, 0);
    GameObjectClass* turret = Create(Vehicle, 0);
    GameObjectClass* finished = Create(Vehicle, 0);
    pad->Create_Tactical_Build_Objects_Data()->UnitUnderConstruction = turret;
    EXPECT_EQ(Sync.Select_Object(pad, 0), turret);
    Sync.Clear_Selection(0);
    pad->Get_Tactical_Build_Objects_Data()->UnitConstructed = finished;
    EXPECT_EQ(Sync.Select_Object(pad, 0), finished) << "the finished unit comes first";
    EXPECT_FALSE(Sync.Get_Selected_Object_List(0)->Is_In_List(pad));
    EXPECT_EQ(Sync.Select_Object(pad, 0), nullptr) << "its unit is already selected";
}

TEST_F(GameObjectManagerTest, SelectByIdReturnsTheLookedUpObject)
{
    GameObjectClass* team = Create(Company, 0);
    GameObjectClass* member = Create(Infantry, 0);
    team->Create_Team_Data()->Members.push_back(member);
    member->Set_Parent_Container_Object(team);
    EXPECT_EQ(Sync.Select_Object_By_ID(static_cast<int>(member->Get_ID()), 0), member);
    EXPECT_TRUE(Sync.Get_Selected_Object_List(0)->Is_In_List(team));
    EXPECT_EQ(Sync.Select_Object_By_ID(INVALID_OBJECT_ID, 0), nullptr);
}

GameObjectClass* DeselectedObject = nullptr;

TEST_F(GameObjectManagerTest, DeselectionCallbackHearsOnlyTheLocalPlayersOwnObjects)
{
    DeselectionCallback = [](GameObjectClass* object) { DeselectedObject = object; };
    GameObjectClass* mine = Create(Infantry, 0);
    GameObjectClass* theirs = Create(Infantry, 1);
    struct { GameObjectClass* Object; int Player; bool NotifyUI; bool Heard; } cases[] = {
        {mine, 0, true, true}, {mine, 0, false, false}, {theirs, 0, true, false}, {theirs, 1, true, false},
    };
    for (const auto& c : cases) {
        DeselectedObject = nullptr;
        Sync.Select_Object(c.Object, c.Player);
        Sync.Unselect_Object(c.Object, c.Player, c.NotifyUI);
        EXPECT_FALSE(Sync.Get_Selected_Object_List(c.Player)->Is_In_List(c.Object));
        EXPECT_EQ(DeselectedObject == c.Object, c.Heard) << "player " << c.Player << " ui " << c.NotifyUI;
    }
    DeselectionCallback = nullptr;
}

TEST_F(GameObjectManagerTest, ChangeOwnerMovesListsTreeAndPopulationEntry)
{
    GameObjectClass* soldier = Create(Infantry, 0);
    GameObjectClass* flag = Create(Marker, 0);
    Sync.Get_Pop_Cap_Object_List(0)->Add_Tail(soldier);

    Sync.Change_Owner(soldier, 1);
    EXPECT_FALSE(Sync.Get_Owned_Object_List(0)->Is_In_List(soldier));
    EXPECT_TRUE(Sync.Get_Owned_Object_List(1)->Is_In_List(soldier));
    EXPECT_FALSE(In_Tree(Sync.Get_Owned_Collidable_Object_List(0), soldier));
    EXPECT_TRUE(In_Tree(Sync.Get_Owned_Collidable_Object_List(1), soldier));
    EXPECT_TRUE(Sync.Get_Pop_Cap_Object_List(1)->Is_In_List(soldier)) << "the population entry moves along";
    EXPECT_FALSE(Sync.Get_Pop_Cap_Object_List(0)->Is_In_List(soldier));

    Sync.Change_Owner(flag, 1);
    EXPECT_TRUE(Sync.Get_Owned_Object_List(1)->Is_In_List(flag));
    EXPECT_FALSE(In_Tree(Sync.Get_Owned_Collidable_Object_List(1), flag)) << "no tree for what creation left out";

    Sync.Change_Owner(flag, 500);
    EXPECT_TRUE(Sync.Get_Owned_Object_List(1)->Is_In_List(flag)) << "a bad owner id leaves the object where it is";
}

TEST_F(GameObjectManagerTest, DelayedCreationsRunWhenDueInReverseQueueOrder)
{
    FrameSynchronizer.Set_Current_Frame(10);
    EXPECT_FALSE(Sync.Create_Object_Of_Type_Delayed(9, Infantry, 0, Vector3(true), Vector3(true), false, false, false));
    EXPECT_TRUE(Reported("frame_number < FrameSynchronizer.Get_Current_Frame()"));
    EXPECT_FALSE(Sync.Create_Object_Of_Type_Delayed(12, nullptr, 0, Vector3(true), Vector3(true), false, false, false));
    EXPECT_TRUE(Sync.Create_Object_Of_Type_Delayed(10, Infantry, 0, Vector3(true), Vector3(true), false, false, false));
    EXPECT_TRUE(Sync.Create_Object_Of_Type_Delayed(12, Infantry, 0, Vector3(true), Vector3(true), false, false, false));
    EXPECT_TRUE(Sync.Create_Object_Of_Type_Delayed(12, Vehicle, 1, Vector3(true), Vector3(true), false, false, false));
    EXPECT_EQ(Sync.Get_Delayed_Creations().Count(), 3);

    Run_Frame(11);
    EXPECT_EQ(Sync.Get_Object_Count(), 1) << "the entry of the current frame was taken";
    EXPECT_EQ(Sync.Get_Delayed_Creations().Count(), 2);
    Run_Frame(12);
    ASSERT_EQ(Sync.Get_Object_Count(), 3);
    // Created last-queued first, so the first queued is newest, at the head.
    EXPECT_EQ(Sync.Get_Object_By_Index(0)->Get_Type(), Infantry);
    EXPECT_EQ(Sync.Get_Object_By_Index(1)->Get_Type(), Vehicle);
    EXPECT_EQ(Sync.Get_Delayed_Creations().Count(), 0);
}

TEST_F(GameObjectManagerTest, ClearAllObjectsEmptiesEveryList)
{
    GameObjectClass* soldier = Create(Infantry, 0);
    Create(Planet, NEUTRAL);
    Create(Marker, 1, Vector3(true), &NonSync);
    Sync.Select_Object(soldier, 0);
    Sync.Add_To_HUD_Name_List(soldier);
    Sync.Get_Pop_Cap_Object_List(0)->Add_Tail(soldier);
    Sync.Get_Original_Companies(0)->Add(new CompanyStruct());
    Sync.Create_Object_Of_Type_Delayed(5, Infantry, 0, Vector3(true), Vector3(true), false, false, false);
    Sync.Object_Destroyed(Create(Vehicle, 1));

    Sync.Clear_All_Objects();
    EXPECT_FALSE(Sync.Is_Clearing());
    EXPECT_EQ(Sync.Get_Object_Count(), 0);
    EXPECT_EQ(Sync.Get_Dead_Object_Count(), 0);
    EXPECT_TRUE(Sync.Get_Selected_Object_List(0)->Is_Empty());
    EXPECT_TRUE(Sync.Get_HUD_Name_List().Is_Empty());
    EXPECT_TRUE(Sync.Get_Pop_Cap_Object_List(0)->Is_Empty());
    EXPECT_EQ(Sync.Get_Original_Companies(0)->Count(), 0);
    EXPECT_TRUE(Sync.Get_Planet_Object_List().Is_Empty());
    EXPECT_TRUE(Sync.Get_Category_List(SELECTABLE_OBJECT_LIST).Is_Empty());
    EXPECT_EQ(Sync.Get_Delayed_Creations().Count(), 0);
    EXPECT_EQ(Sync.Get_All_Collidable_Objects_List()->Get_Object_Count(), 0);
    EXPECT_TRUE(Sync.Check_Object_Map());
    EXPECT_EQ(NonSync.Get_Object_Count(), 1) << "the other manager keeps its own objects";
}

TEST_F(GameObjectManagerTest, PerPlayerAccessorsRefuseBadIds)
{
    struct { int Id; const char* Report; } cases[] = {{-1, "player_id >= 0"}, {101, "player_id < PlayerList.Get_Max_Players()"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Sync.Get_Owned_Object_List(c.Id), nullptr) << c.Id;
        EXPECT_EQ(Sync.Get_Selected_Object_List(c.Id), nullptr) << c.Id;
        EXPECT_EQ(Sync.Get_Original_Companies(c.Id), nullptr) << c.Id;
        EXPECT_EQ(Sync.Get_Owned_Collidable_Object_List(c.Id), nullptr) << c.Id;
        EXPECT_TRUE(Reported(c.Report)) << c.Id;
    }
    EXPECT_EQ(Sync.Get_Pop_Cap_Object_List(3), nullptr) << "the player count, not the maximum, bounds it";
    EXPECT_NE(Sync.Get_Pop_Cap_Object_List(2), nullptr);
    EXPECT_EQ(Sync.Get_Pop_Cap_Object_List(-1), nullptr);
    // An object of an owner outside the arrays is still created and found.
    GameObjectClass* stray = Create(Infantry, 300);
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(Sync.Get_Object_From_ID(static_cast<int>(stray->Get_ID())), stray);
}

}   // namespace
