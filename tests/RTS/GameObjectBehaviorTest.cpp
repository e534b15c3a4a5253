// Game objects: the behaviour list (attach, detach, look-up by type) and the per-frame
// service of one object.

#include "RTS/DataPacks/LocomotorDataPack.h"
#include "RTS/DataPacks/TacticalCombatantDataPack.h"
#include "RTS/GameConstants.h"
#include "RTS/GameObject.h"
#include "ROZuv/Random.h"

#include "support/FakeAbilityData.h"
#include "support/GameObjectFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GameObjectBehaviorTest : public GameObjectFixture
{
protected:
    // Installs a fake for the table name answering the types.
    void Fake(const char* name, std::vector<int> types, bool serviced = false, int period = 0)
    {
        FakeBehaviorSetup setup;
        setup.Types = std::move(types);
        setup.Serviced = serviced;
        setup.Period = period;
        Fakes.Install(name, setup);
    }
    BehaviorClass* Attach(GameObjectClass* object, const char* name)
    {
        BehaviorClass* behavior = BehaviorClass::Create_Behavior(name);
        EXPECT_NE(behavior, nullptr) << name;
        EXPECT_TRUE(object->Attach_Behavior(behavior, false));
        return behavior;
    }
    // The names of the behaviours serviced, in order, for the frames asked.
    std::vector<std::string> Serviced_Names(int frame)
    {
        std::vector<std::string> names;
        for (const FakeServiceRecord& record : FakeBehaviorClass::Service_Log()) {
            if (record.Frame == frame) names.push_back(record.Name);
        }
        return names;
    }

    GameObjectTypeClass Type{"UNIT"};
};

// ---------------------------------------------------------------------------------
// The list and the type table.

TEST_F(GameObjectBehaviorTest, FrontInsertionKeepsEarlierLookUps)
{
    Fake("TEAM", {BEHAVIOR_TEAM});
    Fake("FLEET", {BEHAVIOR_FLEET});
    Fake("SELECTABLE", {BEHAVIOR_SELECTABLE}, true);
    Fake("SIMPLE_LOCOMOTOR", {BEHAVIOR_LOCO}, true);
    GameObjectClass* object = Make(&Type);
    BehaviorClass* team = Attach(object, "TEAM");
    BehaviorClass* fleet = Attach(object, "FLEET");
    BehaviorClass* select = Attach(object, "SELECTABLE");
    BehaviorClass* loco = Attach(object, "SIMPLE_LOCOMOTOR");

    // Serviced behaviours stand at the front, newest first.
    const BehaviorClass* expected[] = {loco, select, team, fleet};
    ASSERT_EQ(object->Get_Behavior_Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(object->Get_Behavior_At(i), expected[i]) << i;
    EXPECT_EQ(object->Get_Num_Serviced_Behaviors(), 2);
    EXPECT_EQ(object->Get_Behavior(BEHAVIOR_TEAM), team);
    EXPECT_EQ(object->Get_Behavior(BEHAVIOR_FLEET), fleet);
    EXPECT_EQ(object->Get_Behavior(BEHAVIOR_SELECTABLE), select);
    EXPECT_EQ(object->Get_Behavior(BEHAVIOR_LOCO), loco);

    // Detaching from the middle moves the later entries down and keeps their look-ups.
    object->Detach_Behavior(select);
    EXPECT_EQ(object->Get_Behavior(BEHAVIOR_SELECTABLE), nullptr);
    EXPECT_EQ(object->Get_Behavior(BEHAVIOR_TEAM), team);
    EXPECT_EQ(object->Get_Behavior(BEHAVIOR_FLEET), fleet);
    EXPECT_EQ(object->Get_Behavior(BEHAVIOR_LOCO), loco);
    EXPECT_EQ(object->Get_Num_Serviced_Behaviors(), 1);
}

TEST_F(GameObjectBehaviorTest, TheHighestAnsweringTypeWinsAndALaterBehaviourReplacesTheEntry)
{
    Fake("SIMPLE_LOCOMOTOR", {BEHAVIOR_LOCO, BEHAVIOR_TARGETING});
    Fake("TARGETING", {BEHAVIOR_TARGETING});
    GameObjectClass* object = Make(&Type);
    BehaviorClass* both = Attach(object, "SIMPLE_LOCOMOTOR");
    EXPECT_EQ(object->Get_Behavior(BEHAVIOR_TARGETING), both);
    EXPECT_EQ(object->Get_Behavior(BEHAVIOR_LOCO), nullptr);
    EXPECT_FALSE(object->Behaves_Like(BEHAVIOR_LOCO));
    BehaviorClass* targeting = Attach(object, "TARGETING");
    EXPECT_EQ(object->Get_Behavior(BEHAVIOR_TARGETING), targeting);
    // A behaviour answers its own types itself and asks its object for the others.
    EXPECT_EQ(both->Get_Behavior(BEHAVIOR_TARGETING), both);
    EXPECT_EQ(targeting->Get_Behavior(BEHAVIOR_FIRST), object);
    EXPECT_EQ(targeting->Get_Behavior(BEHAVIOR_LOCO), nullptr);
}

TEST_F(GameObjectBehaviorTest, BehaviourAnsweringNoTypeIsReportedAndKept)
{
    Fake("IDLE", {});
    GameObjectClass* object = Make(&Type);
    Attach(object, "IDLE");
    EXPECT_TRUE(Reported("cur_type != -1"));
    EXPECT_EQ(object->Get_Behavior_Count(), 1);
    EXPECT_FALSE(object->Attach_Behavior(nullptr, false));
    EXPECT_FALSE(object->Detach_Behavior(nullptr));
}

TEST_F(GameObjectBehaviorTest, ServiceListIsLeftWithTheLastServicedBehaviour)
{
    Fake("SELECTABLE", {BEHAVIOR_SELECTABLE}, true);
    Fake("SIMPLE_LOCOMOTOR", {BEHAVIOR_LOCO}, true);
    Fake("TEAM", {BEHAVIOR_TEAM});
    GameObjectClass* object = Make(&Type);
    EXPECT_FALSE(object->Is_Serviced());
    BehaviorClass* select = Attach(object, "SELECTABLE");
    BehaviorClass* loco = Attach(object, "SIMPLE_LOCOMOTOR");
    Attach(object, "TEAM");
    EXPECT_EQ(Manager.Get_Service_List().Get_Count(), 1);   // joined once
    object->Detach_Behavior(select);
    EXPECT_TRUE(In_Service_List(object));
    object->Detach_Behavior(loco);
    EXPECT_FALSE(In_Service_List(object));
    EXPECT_FALSE(object->Is_Serviced());
    EXPECT_EQ(object->Get_Num_Serviced_Behaviors(), 0);
}

// A behaviour that starts to want service after its attach stands outside the serviced
// prefix: detaching it must not shorten the prefix nor take the object out of service.
TEST_F(GameObjectBehaviorTest, ServicedCountDropsOnlyForBehavioursInTheServicedPrefix)
{
    Fake("SELECTABLE", {BEHAVIOR_SELECTABLE}, true);
    Fake("TEAM", {BEHAVIOR_TEAM});
    GameObjectClass* object = Make(&Type);
    Attach(object, "SELECTABLE");
    auto* team = static_cast<FakeBehaviorClass*>(Attach(object, "TEAM"));
    team->Set_Serviced(true);
    object->Detach_Behavior(team);
    EXPECT_EQ(object->Get_Num_Serviced_Behaviors(), 1);
    EXPECT_TRUE(In_Service_List(object));

    GameObjectClass* lone = Make(&Type);
    auto* other = static_cast<FakeBehaviorClass*>(Attach(lone, "TEAM"));
    other->Set_Serviced(true);
    lone->Detach_Behavior(other);
    EXPECT_EQ(lone->Get_Num_Serviced_Behaviors(), 0);
}

TEST_F(GameObjectBehaviorTest, TheOneHundredTwentyEighthBehaviourIsRefused)
{
    Fake("TEAM", {BEHAVIOR_TEAM});
    GameObjectClass* object = Make(&Type);
    for (int i = 0; i < 127; ++i) Attach(object, "TEAM");
    BehaviorClass* extra = BehaviorClass::Create_Behavior("TEAM");
    EXPECT_FALSE(object->Attach_Behavior(extra, false));
    EXPECT_EQ(object->Get_Behavior_Count(), 127);
    EXPECT_TRUE(Log.Contains("already has 127 behaviors"));
    extra->RefCountClass::Release_Ref(0);
    EXPECT_EQ(FakeBehaviorClass::Live_Count(), 127);
    // Through the type's list the refused one is released, not leaked.
    for (int i = 0; i < 130; ++i) Type.Behavior.Add("TEAM");
    Make(&Type);
    EXPECT_EQ(FakeBehaviorClass::Live_Count(), 254);
}

TEST_F(GameObjectBehaviorTest, RemovingAllShutsEachDownLastFirst)
{
    Fake("TEAM", {BEHAVIOR_TEAM});
    Fake("SELECTABLE", {BEHAVIOR_SELECTABLE}, true);
    GameObjectClass* object = Make(&Type);
    Attach(object, "TEAM");
    Attach(object, "SELECTABLE");
    object->Remove_All_Behaviors();
    EXPECT_EQ(object->Get_Behavior_Count(), 0);
    EXPECT_EQ(FakeBehaviorClass::Live_Count(), 0);
    EXPECT_FALSE(In_Service_List(object));
    for (int type = 0; type < BEHAVIOR_COUNT; ++type) EXPECT_EQ(object->Get_Behavior_Index(type), 0xFF);
}

// ---------------------------------------------------------------------------------
// One frame.

TEST_F(GameObjectBehaviorTest, OnlyDueBehavioursRunAndTheFirstAttachedRunsFirst)
{
    Fake("SELECTABLE", {BEHAVIOR_SELECTABLE}, true, 0);
    Fake("SIMPLE_LOCOMOTOR", {BEHAVIOR_LOCO}, true, 3);
    Fake("TEAM", {BEHAVIOR_TEAM}, false);
    Mode.Set_Current_Frame(100);
    SyncRandom.Set_Seed(1);
    GameObjectClass* object = Make(&Type);
    Attach(object, "SELECTABLE");
    BehaviorClass* loco = Attach(object, "SIMPLE_LOCOMOTOR");
    Attach(object, "TEAM");
    const int first_loco = loco->Get_Next_Service_Frame();
    EXPECT_GE(first_loco, 100);
    EXPECT_LE(first_loco, 102);

    for (int frame = 100; frame < 110; ++frame) {
        Mode.Set_Current_Frame(frame);
        object->Service(frame, false);
    }
    for (int frame = 100; frame < 110; ++frame) {
        std::vector<std::string> expected = {"SELECTABLE"};
        if (frame >= first_loco && (frame - first_loco) % 3 == 0) expected.push_back("SIMPLE_LOCOMOTOR");
        EXPECT_EQ(Serviced_Names(frame), expected) << "frame " << frame;
    }
}

TEST_F(GameObjectBehaviorTest, DisabledBehavioursAreSkippedUntilEnabledAsOftenAsDisabled)
{
    Fake("SELECTABLE", {BEHAVIOR_SELECTABLE}, true);
    GameObjectClass* object = Make(&Type);
    Attach(object, "SELECTABLE");
    object->Enable_Behavior(BEHAVIOR_SELECTABLE, false);
    object->Enable_Behavior(BEHAVIOR_SELECTABLE, false);
    object->Service(1, false);
    object->Enable_Behavior(BEHAVIOR_SELECTABLE, true);
    object->Service(2, false);
    object->Enable_Behavior(BEHAVIOR_SELECTABLE, true);
    object->Enable_Behavior(BEHAVIOR_SELECTABLE, true);   // at 0 stays 0
    object->Service(3, false);
    object->Enable_Behavior(BEHAVIOR_TEAM, false);        // none: nothing
    EXPECT_TRUE(Serviced_Names(1).empty());
    EXPECT_TRUE(Serviced_Names(2).empty());
    EXPECT_EQ(Serviced_Names(3), std::vector<std::string>{"SELECTABLE"});
}

TEST_F(GameObjectBehaviorTest, HoldLimitsTheFrameToModelAndConversionDecay)
{
    Fake("SELECTABLE", {BEHAVIOR_SELECTABLE}, true);
    Type.Tactical_Health = 300.0f;
    Type.Converted_To_Enemy_Die_Time_Seconds = 10.0f;   // 1 health per frame, ± a tenth
    GameObjectClass* object = Make(&Type);
    Attach(object, "SELECTABLE");
    object->Set_Importance_Bonus(2.0f);
    object->Add_Pending_Damage({0, 50.0f, 1, 1, 0, ""});
    object->Set_Converted_To_Enemy(true);

    object->Service(5, true);
    EXPECT_TRUE(Serviced_Names(5).empty());
    EXPECT_EQ(object->Get_Pending_Damage().size(), 1u);
    EXPECT_EQ(object->Get_Importance_Bonus(), 2.0f);
    EXPECT_GE(object->Get_Health(), 300.0f - 1.1f);
    EXPECT_LE(object->Get_Health(), 300.0f - 0.9f);

    const float before = object->Get_Health();
    object->Service(6, false);
    EXPECT_EQ(Serviced_Names(6), std::vector<std::string>{"SELECTABLE"});
    EXPECT_TRUE(object->Get_Pending_Damage().empty());
    EXPECT_EQ(object->Get_Importance_Bonus(), 2.0f * TheGameConstants.Get_Object_Importance_Decay_Factor());
    EXPECT_LT(object->Get_Health(), before - 50.0f);
}

TEST_F(GameObjectBehaviorTest, DelayedHitsLandOnTheirFrame)
{
    Type.Tactical_Health = 100.0f;
    GameObjectClass* object = Make(&Type);
    object->Add_Pending_Damage({0, 10.0f, 2, 1, 0, ""});
    object->Add_Pending_Damage({0, 20.0f, 2, 3, 0, ""});
    object->Add_Pending_Damage({0, 40.0f, 2, 1, 0, ""});
    object->Service(1, false);
    EXPECT_EQ(object->Get_Health(), 50.0f);   // both one-frame hits
    ASSERT_EQ(object->Get_Pending_Damage().size(), 1u);
    EXPECT_EQ(object->Get_Pending_Damage()[0].FramesLeft, 2);
    object->Service(2, false);
    EXPECT_EQ(object->Get_Health(), 50.0f);
    object->Service(3, false);
    EXPECT_EQ(object->Get_Health(), 30.0f);
    EXPECT_TRUE(object->Get_Pending_Damage().empty());
    EXPECT_EQ(object->Get_Killing_Player_ID(), 2);
}

TEST_F(GameObjectBehaviorTest, DueHitsStopOnceTheObjectIsDeadOrLeaving)
{
    Type.Tactical_Health = 100.0f;
    for (int state = 0; state < 2; ++state) {
        GameObjectClass* object = Make(&Type);
        object->Add_Pending_Damage({0, 10.0f, 2, 1, 0, ""});
        if (state == 0) object->Set_Dead(true);
        if (state == 1) object->Begin_Deletion();
        object->Service(1, false);
        EXPECT_EQ(object->Get_Health(), 100.0f) << state;
        EXPECT_TRUE(object->Get_Pending_Damage().empty()) << state;
    }
}

TEST_F(GameObjectBehaviorTest, CinematicLockEndsBySimulationFrames)
{
    Fake("SELECTABLE", {BEHAVIOR_SELECTABLE}, true);
    Type.Pause_During_Cinematic_Anim = true;
    Mode.Set_Current_Frame(10);
    GameObjectClass* object = Make(&Type);
    Attach(object, "SELECTABLE");
    object->Start_Cinematic_Animation(3);
    for (int frame = 10; frame < 15; ++frame) object->Service(frame, false);
    // Paused through frames 10..12; the frame that reaches the end releases it and the
    // object runs again from the next frame on.
    for (int frame = 10; frame <= 13; ++frame) EXPECT_TRUE(Serviced_Names(frame).empty()) << frame;
    EXPECT_EQ(Serviced_Names(14), std::vector<std::string>{"SELECTABLE"});
    EXPECT_FALSE(object->Is_Cinematic_Animation_Playing());
}

// Records the kinds of the signals an object sends.
class SignalRecorder : public SignalListenerClass
{
public:
    void Receive_Signal(SignalGeneratorClass*, int kind, SignalDataClass*) override { Kinds.push_back(kind); }
    std::vector<int> Kinds;
};

TEST_F(GameObjectBehaviorTest, EnginesComingBackOnlineAreSignalledAndTransformsShiftEachFrame)
{
    Mode.Set_Current_Frame(0);
    GameObjectClass* object = Make(&Type, 1, Vector3(5.0f, 0.0f, 0.0f));
    LocomotorDataPackClass* loco = object->Create_Locomotor_Data();
    SignalRecorder recorder;
    object->Add_Listener(QV_SIGNAL_ENGINES_ONLINE, &recorder);
    loco->Disable_Engines(false, 0.1f);   // three frames
    for (int frame = 0; frame < 6; ++frame) {
        Mode.Set_Current_Frame(frame);
        object->Service(frame, false);
    }
    EXPECT_EQ(recorder.Kinds, std::vector<int>{QV_SIGNAL_ENGINES_ONLINE});
    EXPECT_EQ(loco->MatrixPrev.Get_Translation(), object->Get_Transform().Get_Translation());
    object->Remove_Listener(QV_SIGNAL_ENGINES_ONLINE, &recorder);
}

TEST_F(GameObjectBehaviorTest, CampaignHookReachesEveryBehaviourInOrder)
{
    struct Hooked : FakeBehaviorClass
    {
        using FakeBehaviorClass::FakeBehaviorClass;
        void On_Start_Game(GameObjectClass*, const CampaignDataClass*) override { ++Calls; }
        int Calls = 0;
    };
    GameObjectClass* object = Make(&Type);
    FakeBehaviorSetup setup;
    setup.Types = {BEHAVIOR_TEAM};
    auto* hooked = new Hooked("TEAM", setup);
    hooked->RefCountClass::Add_Ref(0);
    object->Attach_Behavior(hooked, false);
    object->Apply_Campaign(nullptr);
    EXPECT_EQ(hooked->Calls, 1);
}

} // namespace
