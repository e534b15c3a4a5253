// Game objects: the data model, construction from a type, re-initialisation, teardown,
// the data packs made on first access and the inline interface.

#include "RTS/DataPacks/GUIDataPack.h"
#include "RTS/DataPacks/LocomotorDataPack.h"
#include "RTS/DataPacks/PlanetaryDataPack.h"
#include "RTS/DataPacks/RadarMapDataPack.h"
#include "RTS/DataPacks/SpecialAbilityDataPack.h"
#include "RTS/DataPacks/TeamDataPack.h"
#include "RTS/Events/SetAbilityAutofireEvent.h"
#include "RTS/GameObject.h"
#include "RTS/GameObjectManager.h"
#include "RTS/EventQueue.h"
#include "RTS/Player.h"
#include "ROZuv/Assert.h"
#include "ROZuv/PlayerProfile.h"

#include "support/FakeAbilityData.h"
#include "support/GameObjectFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using GameObjectTest = GameObjectFixture;

// ---------------------------------------------------------------------------------
// Construction.

TEST_F(GameObjectTest, LoadConstructorGivesEveryMemberItsInitialValue)
{
    SmartPtr<GameObjectClass> object(new GameObjectClass(&Manager));
    EXPECT_EQ(object->Get_ID(), static_cast<uint32_t>(INVALID_OBJECT_ID));
    EXPECT_EQ(object->Get_Parent_Mode_ID(), static_cast<uint32_t>(INVALID_OBJECT_ID));
    EXPECT_EQ(object->Get_Owner(), -1);
    EXPECT_EQ(object->Get_Type(), nullptr);
    EXPECT_EQ(object->Get_Manager(), &Manager);
    EXPECT_EQ(object->Get_Health(), 0.0f);
    EXPECT_EQ(object->Get_Position(), Vector3(true));
    EXPECT_EQ(object->Get_Behavior_Count(), 0);
    EXPECT_EQ(object->Get_Radar_Map_Data(), nullptr);   // Init has not run
    EXPECT_EQ(object->Get_Killing_Player_ID(), -1);
    EXPECT_EQ(object->Get_Control_Group(), -1);
    EXPECT_EQ(object->Get_Marker_Slot(), -1);
    EXPECT_EQ(object->Get_Marker_ID(), -1);
    EXPECT_TRUE(object->Get_Delete_When_Dead());
    EXPECT_TRUE(object->Is_AI_Usable());
    EXPECT_TRUE(object->Is_Locally_Visible());
    EXPECT_FALSE(object->Is_Serviced());
    const uint8_t expected_status[GAME_OBJECT_STATUS_BYTES] = {0x01, 0x00, 0x60, 0x00, 0x03};
    for (int i = 0; i < GAME_OBJECT_STATUS_BYTES; ++i) EXPECT_EQ(object->Get_Status_Byte(i), expected_status[i]) << i;
    for (int type = 0; type < BEHAVIOR_COUNT; ++type) EXPECT_EQ(object->Get_Behavior_Index(type), 0xFF) << type;
    for (int ability = 0; ability < ABILITY_COUNT; ++ability) EXPECT_FALSE(object->Get_Unit_Ability_Slot(ability).Is_Available());
}

TEST_F(GameObjectTest, CreationTakesIdPositionFacingAndTheLayerHeightOnce)
{
    struct Case
    {
        float Layer;
        bool  Apply;
        float ExpectedZ;
    };
    const Case cases[] = {{0.0f, true, 10.0f}, {5.0f, true, 15.0f}, {5.0f, false, 10.0f}, {-2.5f, true, 7.5f}};
    uint32_t last_id = 0;
    for (const Case& c : cases) {
        GameObjectTypeClass type("UNIT");
        type.Layer_Z_Adjust = c.Layer;
        type.Tactical_Health = 40.0f;
        GameObjectClass* object = Make(&type, 1, Vector3(1.0f, 2.0f, 10.0f), c.Apply);
        SCOPED_TRACE(testing::Message() << "layer " << c.Layer << " apply " << c.Apply);
        EXPECT_EQ(object->Get_Position().Z, c.ExpectedZ);
        EXPECT_EQ(object->Get_Creation_Position(), object->Get_Position());
        EXPECT_EQ(object->Get_Facing(), Vector3(1.0f, 2.0f, 90.0f));
        EXPECT_EQ(object->Get_Display_Facing(), object->Get_Facing());
        EXPECT_EQ(object->Get_Health(), 40.0f);
        EXPECT_GT(object->Get_ID(), last_id);   // the shared counter, never reused
        last_id = object->Get_ID();
        Objects.clear();
    }
}

TEST_F(GameObjectTest, NullManagerLeavesTheObjectUnusable)
{
    GameObjectTypeClass type("UNIT");
    SmartPtr<GameObjectClass> object(new GameObjectClass(nullptr, &type, 1, Vector3(true), Vector3(true), false, false));
    EXPECT_TRUE(Reported("GameObjectManager"));
    EXPECT_EQ(object->Get_ID(), static_cast<uint32_t>(INVALID_OBJECT_ID));
    EXPECT_EQ(object->Get_Radar_Map_Data(), nullptr);
}

TEST_F(GameObjectTest, NullTypeStillGetsARadarPackAndNothingElse)
{
    FakeBehaviorSetup setup;
    setup.Types = {BEHAVIOR_SELECTABLE};
    Fakes.Install("SELECTABLE", setup);
    GameObjectClass* object = Make(nullptr);
    EXPECT_TRUE(Reported("Type != NULL"));
    EXPECT_EQ(object->Get_Health(), 0.0f);
    EXPECT_EQ(object->Get_Behavior_Count(), 0);
    EXPECT_NE(object->Get_Radar_Map_Data(), nullptr);
}

TEST_F(GameObjectTest, DeathCloneIsDeadFromItsFirstFrame)
{
    GameObjectTypeClass type("UNIT");
    GameObjectClass* clone = Make(&type, 1, Vector3(true), false, true);
    GameObjectClass* living = Make(&type);
    EXPECT_TRUE(clone->Is_Dead());
    EXPECT_TRUE(clone->Is_Death_Clone());
    EXPECT_FALSE(living->Is_Dead());
    EXPECT_FALSE(living->Is_Death_Clone());
}

TEST_F(GameObjectTest, UnitAbilitiesOutsideTheValidRangeAreSkipped)
{
    GameObjectTypeClass type("UNIT");
    for (int ability : {3, 0, 77, 76, -4}) {
        type.Unit_Abilities_Data.push_back(SmartPtr<SpecialAbilityDataClass>(new FakeUnitAbilityDataClass(ability, false)));
    }
    GameObjectClass* object = Make(&type);
    for (int ability = 0; ability < ABILITY_COUNT; ++ability) {
        EXPECT_EQ(object->Get_Unit_Ability_Slot(ability).Is_Available(), ability == 3 || ability == 76) << ability;
    }
    EXPECT_TRUE(Reported("ability_type <= ABILITY_NONE || ability_type >= ABILITY_COUNT"));
    // A slot index outside the table is reported and answers the empty slot 0.
    EXPECT_FALSE(object->Get_Unit_Ability_Slot(ABILITY_COUNT).Is_Available());
}

TEST_F(GameObjectTest, LocalPlayersObjectsQueueOneAutofireEventPerSupportingAbility)
{
    GameObjectTypeClass type("UNIT");
    type.Unit_Abilities_Data.push_back(SmartPtr<SpecialAbilityDataClass>(new FakeUnitAbilityDataClass(5, true)));
    type.Unit_Abilities_Data.push_back(SmartPtr<SpecialAbilityDataClass>(new FakeUnitAbilityDataClass(6, false)));
    type.Unit_Abilities_Data.push_back(SmartPtr<SpecialAbilityDataClass>(new FakeUnitAbilityDataClass(9, true)));
    struct Case
    {
        int  Owner;
        bool Option;
        int  Events;
    };
    const Case cases[] = {{0, true, 2}, {1, true, 0}, {0, false, 0}, {-1, true, 0}};
    for (const Case& c : cases) {
        OutgoingEventQueue.Clear();
        ThePlayerProfile.AbilitiesDefaultToAutofire = c.Option;
        GameObjectClass* object = Make(&type, c.Owner);
        ASSERT_EQ(OutgoingEventQueue.Get_Count(), c.Events) << "owner " << c.Owner << " option " << c.Option;
        int i = 0;
        for (EventClass* queued = OutgoingEventQueue.Get_Head(); queued != nullptr; queued = queued->Get_Next(), ++i) {
            auto* event = static_cast<SetAbilityAutofireEventClass*>(queued);
            EXPECT_EQ(event->Get_Type(), EVENT_SET_ABILITY_AUTOFIRE);
            EXPECT_EQ(event->Get_Object_IDs(), std::vector<uint32_t>{object->Get_ID()});
            EXPECT_EQ(event->Get_Ability_Type(), i == 0 ? 5 : 9);
            EXPECT_TRUE(event->Is_On());
        }
    }
}

TEST_F(GameObjectTest, TypeWithAbilitiesGetsItsPackAndJoinsTheServiceListOnce)
{
    GameObjectTypeClass type("HERO");
    type.Abilities.push_back(SmartPtr<SpecialAbilityClass>(new FakeSpecialAbilityClass()));
    FakeBehaviorSetup serviced;
    serviced.Types = {BEHAVIOR_LOCO};
    serviced.Serviced = true;
    Fakes.Install("SIMPLE_LOCOMOTOR", serviced);
    type.Behavior.Add("SIMPLE_LOCOMOTOR");
    GameObjectTypeClass plain("ROCK");

    GameObjectClass* hero = Make(&type);
    GameObjectClass* rock = Make(&plain);
    ASSERT_NE(hero->Get_Special_Ability_Data(), nullptr);
    EXPECT_TRUE(hero->Get_Special_Ability_Data()->Get_Manager().Has_Abilities());
    EXPECT_EQ(rock->Get_Special_Ability_Data(), nullptr);
    EXPECT_TRUE(hero->Is_Serviced());
    EXPECT_EQ(Manager.Get_Service_List().Get_Count(), 1);
    // The abilities keep it serviced when its only serviced behaviour goes.
    hero->Detach_Behavior(hero->Get_Behavior_At(0));
    EXPECT_TRUE(In_Service_List(hero));
    EXPECT_FALSE(In_Service_List(rock));
}

TEST_F(GameObjectTest, UnknownBehaviourNamesAreReportedAndSkipped)
{
    FakeBehaviorSetup setup;
    setup.Types = {BEHAVIOR_SELECTABLE};
    Fakes.Install("SELECTABLE", setup);
    GameObjectTypeClass type("UNIT");
    type.Behavior.Add("NO_SUCH_BEHAVIOR");
    type.Behavior.Add("selectable");
    type.LandBehavior.Add("TRANSPORT_LANDING");   // a row without a class
    GameObjectClass* object = Make(&type);
    EXPECT_TRUE(Log.Contains("Error: Unable to find named behavior 'NO_SUCH_BEHAVIOR' for object 'UNIT'"));
    EXPECT_TRUE(Log.Contains("Error: Unable to find named behavior 'TRANSPORT_LANDING' for object 'UNIT'"));
    EXPECT_EQ(object->Get_Behavior_Count(), 1);
    EXPECT_TRUE(object->Behaves_Like(BEHAVIOR_SELECTABLE));
}

TEST_F(GameObjectTest, OnlyTheListOfTheManagersSubModeIsApplied)
{
    FakeBehaviorSetup fleet;
    fleet.Types = {BEHAVIOR_FLEET};
    FakeBehaviorSetup team;
    team.Types = {BEHAVIOR_TEAM};
    FakeBehaviorSetup planet;
    planet.Types = {BEHAVIOR_PLANET};
    Fakes.Install("FLEET", fleet);
    Fakes.Install("TEAM", team);
    Fakes.Install("PLANET", planet);
    GameObjectTypeClass type("UNIT");
    type.GalacticBehavior.Add("FLEET");
    type.LandBehavior.Add("TEAM");
    type.SpaceBehavior.Add("PLANET");
    GameObjectClass* object = Make(&type);   // the fixture's mode is a land mode
    EXPECT_FALSE(object->Behaves_Like(BEHAVIOR_FLEET));
    EXPECT_TRUE(object->Behaves_Like(BEHAVIOR_TEAM));
    EXPECT_FALSE(object->Behaves_Like(BEHAVIOR_PLANET));

    GameModeClass unknown(7);
    GameObjectManagerClass other;
    other.Initialize_Lists(PlayerListClass::Get_Max_Players(), &unknown, true);
    {
        SmartPtr<GameObjectClass> odd(new GameObjectClass(&other, &type, 1, Vector3(true), Vector3(true), false, false));
        EXPECT_EQ(odd->Get_Behavior_Count(), 0);
    }
    EXPECT_TRUE(Reported("false"));
    other.Clear_All_Objects();
}

// ---------------------------------------------------------------------------------
// Re-initialisation and teardown.

TEST_F(GameObjectTest, ReinitializeRebuildsBehavioursAndKeepsStateThatIsNotTheTypes)
{
    FakeBehaviorSetup serviced;
    serviced.Types = {BEHAVIOR_LOCO};
    serviced.Serviced = true;
    FakeBehaviorSetup team;
    team.Types = {BEHAVIOR_TEAM};
    team.On_Attach = [](GameObjectClass* object) { object->Create_Team_Data(); };
    Fakes.Install("SIMPLE_LOCOMOTOR", serviced);
    Fakes.Install("TEAM", team);
    GameObjectTypeClass type("UNIT");
    type.Tactical_Health = 100.0f;
    type.Behavior.Add("SIMPLE_LOCOMOTOR");
    type.Behavior.Add("TEAM");

    GameObjectClass* object = Make(&type);
    GameObjectClass* container = Make(&type);
    TeamDataPackClass* team_pack = object->Get_Team_Data();
    ASSERT_NE(team_pack, nullptr);
    object->Set_Health(25.0f);
    object->Set_Parent_Container_Object(container);

    type.Tactical_Health = 200.0f;   // the reloaded type
    object->Reinitialize();

    EXPECT_EQ(object->Get_Health(), 25.0f);                 // not healed by the reload
    EXPECT_EQ(object->Get_Team_Data(), team_pack);          // packs stay
    EXPECT_EQ(object->Get_Parent_Container_Object(), container);
    EXPECT_EQ(object->Get_Behavior_Count(), 2);
    EXPECT_TRUE(object->Behaves_Like(BEHAVIOR_LOCO));
    EXPECT_TRUE(object->Behaves_Like(BEHAVIOR_TEAM));
    EXPECT_EQ(object->Get_Num_Serviced_Behaviors(), 1);
    EXPECT_TRUE(object->Is_Serviced());
    EXPECT_EQ(Manager.Get_Service_List().Get_Count(), 2);   // each object once
    EXPECT_EQ(FakeBehaviorClass::Live_Count(), 4);          // the old behaviours are gone

    type.Tactical_Health = 10.0f;    // a reload that lowers the maximum caps the health
    object->Reinitialize();
    EXPECT_EQ(object->Get_Health(), 10.0f);
}

TEST_F(GameObjectTest, TeardownFreesBehavioursAndPacks)
{
    FakeBehaviorSetup setup;
    setup.Types = {BEHAVIOR_SELECTABLE};
    setup.Serviced = true;
    Fakes.Install("SELECTABLE", setup);
    GameObjectTypeClass type("UNIT");
    type.Behavior.Add("SELECTABLE");
    {
        SmartPtr<GameObjectClass> object(new GameObjectClass(&Manager, &type, 1, Vector3(true), Vector3(true), false, false));
        object->Create_GUI_Data();
        object->Create_Locomotor_Data();
        EXPECT_EQ(FakeBehaviorClass::Live_Count(), 1);
        Manager.Remove_From_Service_List(object.Get());
    }
    EXPECT_EQ(FakeBehaviorClass::Live_Count(), 0);
}

// ---------------------------------------------------------------------------------
// Data packs.

TEST_F(GameObjectTest, CreatorsMakeAPackOnceAndGettersNeverMakeOne)
{
    GameObjectTypeClass type("PLANET");
    type.Planet_Credit_Value = 120;
    type.Political_Control = 3;
    type.Special_Structures_Land = 4;
    type.Special_Structures_Space = 2;
    type.Max_Space_Base = 5;
    GameObjectClass* object = Make(&type);

    EXPECT_NE(object->Get_Radar_Map_Data(), nullptr);   // every object after Init
    EXPECT_EQ(object->Get_GUI_Data(), nullptr);
    EXPECT_EQ(object->Get_Team_Data(), nullptr);
    TeamDataPackClass* team = object->Create_Team_Data();
    EXPECT_EQ(object->Create_Team_Data(), team);
    EXPECT_EQ(object->Get_Team_Data(), team);

    PlanetaryDataPackClass* planet = object->Create_Planetary_Data();
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(object->Create_Planetary_Data(), planet);
    EXPECT_EQ(planet->CurrentCreditValue, 120);
    EXPECT_EQ(planet->CurrentPoliticalControl, 3);
    EXPECT_EQ(planet->CurrentMaxSpecialStructuresLand, 4);
    EXPECT_EQ(planet->CurrentMaxSpecialStructuresSpace, 2);
    EXPECT_EQ(planet->CurrentMaxStarBaseLevel, 5);

    GameObjectClass* typeless = Make(nullptr);
    EXPECT_EQ(typeless->Create_Planetary_Data(), nullptr);
    EXPECT_TRUE(Reported("Type != NULL"));
}

// ---------------------------------------------------------------------------------
// The inline interface.

TEST_F(GameObjectTest, BehaviourTestsRejectTypesOutsideTheTable)
{
    GameObjectTypeClass type("UNIT");
    GameObjectClass* object = Make(&type);
    EXPECT_FALSE(object->Behaves_Like(-1));
    EXPECT_TRUE(Reported("type < 0"));
    EXPECT_FALSE(object->Behaves_Like(BEHAVIOR_COUNT));
    EXPECT_TRUE(Reported("type >= BEHAVIOR_COUNT"));
    EXPECT_FALSE(object->Behaves_Like(BEHAVIOR_TEAM));
    EXPECT_EQ(object->Get_Behavior(BEHAVIOR_FIRST), object);
    EXPECT_EQ(object->Get_Behavior(BEHAVIOR_COUNT), nullptr);
    EXPECT_EQ(object->Get_Behavior(BEHAVIOR_TEAM), nullptr);
}

TEST_F(GameObjectTest, PreviousTransformsComeFromTheLocomotorPackWhenThereIsOne)
{
    GameObjectTypeClass type("UNIT");
    GameObjectClass* object = Make(&type, 1, Vector3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(&object->Get_Previous_Transform(), &object->Get_Transform());
    EXPECT_EQ(&object->Get_Transform_Before_Previous(), &object->Get_Transform());
    LocomotorDataPackClass* loco = object->Create_Locomotor_Data();
    EXPECT_EQ(&object->Get_Previous_Transform(), &loco->MatrixPrev);
    EXPECT_EQ(&object->Get_Transform_Before_Previous(), &loco->MatrixBeforePrev);
}

TEST_F(GameObjectTest, GuiHighlightWithoutAPackAnswersZero)
{
    GameObjectTypeClass type("UNIT");
    GameObjectClass* object = Make(&type);
    EXPECT_EQ(object->Get_GUI_Highlight_Mode(), 0);
    EXPECT_FALSE(Log.Contains("GUIData"));
    EXPECT_EQ(object->Get_GUI_Highlight_Level(), 0.0f);
    EXPECT_TRUE(Reported("GUIData == NULL"));
    object->Set_GUI_Repeat_Count(3);   // reported, nothing made
    EXPECT_EQ(object->Get_GUI_Data(), nullptr);
    EXPECT_EQ(object->Get_Light_Effect_Kind(), 0);

    object->Create_GUI_Data();
    object->Set_GUI_Highlight_Level(0.5f);
    object->Set_GUI_Cycle_Color(Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(object->Get_GUI_Highlight_Level(), 0.5f);
    EXPECT_EQ(object->Get_GUI_Cycle_Color(), Vector3(0.1f, 0.2f, 0.3f));
}

TEST_F(GameObjectTest, AbilitySlotIsActiveOnlyWithData)
{
    UnitAbilitySlotStruct slot;
    slot.Set_Active(true);
    EXPECT_TRUE(Reported("AbilityData"));
    EXPECT_FALSE(slot.Is_Active());
    EXPECT_FALSE(slot.Is_Available());
    slot.Set_Ability_Data(new FakeUnitAbilityDataClass(4, false));
    EXPECT_TRUE(slot.Is_Available());
    EXPECT_TRUE(slot.Is_Active());
}

} // namespace
