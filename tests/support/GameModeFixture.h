#pragma once
// A headless game for the object and manager tests: one running game mode on the
// game-mode stack with both object managers set up, two players that are enemies, a
// neutral third, the local player 0, a recorded log with assertion boxes off, and a
// dozen small object types whose behaviours are fakes.
//
// Behaviours: the names the standard types list are served by fakes (FakeBehavior.h)
// that answer their own behaviour type; "UNIT_AI" is the one fake that asks for service
// every frame (Busy_Infantry lists it), and its services go to the shared service log.
// Types are made in code (Make_Type) and live as long as the fixture; objects are
// cleared before the types go.
//
// A test that needs another sub mode sets SubType in its constructor (or a derived
// fixture does), before SetUp runs.

#include "support/FakeBehavior.h"
#include "support/RecordingLog.h"

#include "RTS/Behavior.h"
#include "RTS/DataPacks/SelectionDataPack.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameObject.h"
#include "RTS/GameObjectManager.h"
#include "RTS/GameObjectType.h"
#include "RTS/Player.h"
#include "RTS/PlayerList.h"
#include "ROZuv/Assert.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class GameModeFixture : public ::testing::Test
{
protected:
    // The neutral player's id.
    static constexpr int NEUTRAL = 2;

    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
        Install_Fake_Behaviors();

        PlayerList.Reset(true);
        for (int id = 0; id < 3; ++id) {
            PlayerList.Add_Player(L"Player", true, id, id, nullptr, nullptr);
            Players.push_back(PlayerList.Get_Player_By_ID(id));
            Players.back()->Set_Ally_Status(id, PLAYER_ALLY_FRIEND);
        }
        Players[0]->Set_Ally_Status(1, PLAYER_ALLY_ENEMY);
        Players[1]->Set_Ally_Status(0, PLAYER_ALLY_ENEMY);
        PlayerList.Set_Local_Player_Index(0);

        GameModeManager.Reset_Object_IDs();
        FrameSynchronizer.Set_Current_Frame(0);
        Mode = std::make_unique<GameModeClass>(SubType);
        Mode->Set_Object_Managers(&Sync, &NonSync);
        Sync.Initialize_Lists(PlayerListClass::Get_Max_Players(), Mode.get(), true);
        NonSync.Initialize_Lists(PlayerListClass::Get_Max_Players(), Mode.get(), false);
        Mode->Set_Running(true);
        GameModeManager.Push_Mode(Mode.get());
        Make_Standard_Types();
    }

    void TearDown() override
    {
        Sync.Clear_All_Objects();
        NonSync.Clear_All_Objects();
        while (GameModeManager.Get_Mode_Count() > 0) GameModeManager.Pop_Mode();
        Players.clear();
        PlayerList.Reset(true);
        GameModeManager.Reset_Object_IDs();
        FrameSynchronizer.Set_Current_Frame(0);
        Fakes.reset();
        On_Service = nullptr;
        Reset_Asserts_For_Test();
    }

    // The services of the object's behaviours recorded so far.
    static int Service_Count(const GameObjectClass* object)
    {
        int count = 0;
        for (const FakeServiceRecord& record : FakeBehaviorClass::Service_Log()) {
            if (record.ObjectID == object->Get_ID()) ++count;
        }
        return count;
    }

    bool Reported(const std::string& expression) const { return Log.Contains("Expr: " + expression + "\r\n"); }

    // A type made in code with the given behaviour names in its general list.
    GameObjectTypeClass* Make_Type(const std::string& name, std::initializer_list<const char*> behaviors = {})
    {
        Types.push_back(std::make_unique<GameObjectTypeClass>(name, static_cast<int>(Types.size())));
        GameObjectTypeClass* type = Types.back().get();
        for (const char* behavior : behaviors) type->Behavior.Add(behavior);
        type->Build_Behavior_Type_Maps();
        return type;
    }

    GameObjectClass* Create(const GameObjectTypeClass* type, int owner, const Vector3& position = Vector3(true),
                            GameObjectManagerClass* manager = nullptr)
    {
        return (manager != nullptr ? manager : &Sync)->Create_Object_Of_Type(type, owner, position, Vector3(true));
    }

    // Advances the synchroniser and the mode to the frame and services both managers.
    void Run_Frame(int frame)
    {
        FrameSynchronizer.Set_Current_Frame(frame);
        Mode->Set_Current_Frame(frame);
        Sync.Service(frame);
        NonSync.Service(frame);
    }

    // Sub mode of the fixture's game mode; change before SetUp.
    int SubType = SUB_GAME_MODE_LAND;
    // Run inside every service of the busy fake, when set.
    static inline std::function<void(GameObjectClass*, int)> On_Service;

    RecordingLog                          Log;
    std::vector<PlayerClass*>             Players;   // ids 0, 1 and the neutral 2; owned by the list
    std::unique_ptr<GameModeClass>        Mode;
    GameObjectManagerClass                Sync;
    GameObjectManagerClass                NonSync;
    std::vector<std::unique_ptr<GameObjectTypeClass>> Types;

    // The standard small types.
    GameObjectTypeClass* Infantry = nullptr;      // selectable, collidable while living
    GameObjectTypeClass* Busy_Infantry = nullptr; // the same, serviced every frame
    GameObjectTypeClass* Company = nullptr;       // a team of infantry
    GameObjectTypeClass* Vehicle = nullptr;       // selectable, collidable, a valid target
    GameObjectTypeClass* Frigate = nullptr;       // shielded, selectable
    GameObjectTypeClass* Fleet = nullptr;
    GameObjectTypeClass* Transport = nullptr;
    GameObjectTypeClass* Planet = nullptr;
    GameObjectTypeClass* StarBase = nullptr;
    GameObjectTypeClass* Marker = nullptr;
    GameObjectTypeClass* Projectile = nullptr;
    GameObjectTypeClass* Decoration = nullptr;
    GameObjectTypeClass* Wreck = nullptr;         // collidable only when dead

private:
    void Make_Standard_Types()
    {
        Infantry = Make_Type("Test_Infantry", {"SELECTABLE"});
        Infantry->Collidable_By_Projectile_Living = true;
        Busy_Infantry = Make_Type("Test_Busy_Infantry", {"SELECTABLE", "UNIT_AI"});
        Busy_Infantry->Collidable_By_Projectile_Living = true;
        Company = Make_Type("Test_Company", {"TEAM", "SELECTABLE"});
        Vehicle = Make_Type("Test_Vehicle", {"SELECTABLE"});
        Vehicle->Collidable_By_Projectile_Living = true;
        Vehicle->Is_Valid_Target = true;
        Frigate = Make_Type("Test_Frigate", {"SELECTABLE", "SHIELDED"});
        Frigate->Collidable_By_Projectile_Living = true;
        Frigate->Shield_Points = 100.0f;
        Fleet = Make_Type("Test_Fleet", {"FLEET"});
        Transport = Make_Type("Test_Transport", {"TRANSPORT", "SELECTABLE"});
        Planet = Make_Type("Test_Planet", {"PLANET"});
        StarBase = Make_Type("Test_Star_Base", {"SELECTABLE"});
        StarBase->Collidable_By_Projectile_Living = true;
        Marker = Make_Type("Test_Marker", {"MARKER"});
        Projectile = Make_Type("Test_Projectile", {"PROJECTILE"});
        Decoration = Make_Type("Test_Decoration");
        Decoration->GameObjectTypeFieldsStruct::Is_Decoration = true;
        Wreck = Make_Type("Test_Wreck");
        Wreck->Collidable_By_Projectile_Dead = true;
    }

    void Install_Fake_Behaviors()
    {
        Fakes = std::make_unique<FakeBehaviorTable>();
        const struct { const char* Name; int Type; } rows[] = {
            {"SELECTABLE", BEHAVIOR_SELECTABLE}, {"PLANET", BEHAVIOR_PLANET}, {"FLEET", BEHAVIOR_FLEET},
            {"TRANSPORT", BEHAVIOR_TRANSPORT}, {"PROJECTILE", BEHAVIOR_PROJECTILE}, {"PARTICLE", BEHAVIOR_PARTICLE},
            {"SHIELDED", 16}, {"MARKER", 17}, {"TEAM", BEHAVIOR_TEAM},
            {"TACTICAL_BUILD_OBJECTS", BEHAVIOR_TACTICAL_BUILD_OBJECTS},
            {"TACTICAL_SUPER_WEAPON", BEHAVIOR_TACTICAL_SUPER_WEAPON}, {"TRANSPORT_LANDING", 54}, {"HINT", 74},
            {"DUMMY_UPGRADE", 101}, {"SPAWN_SQUADRON", 26},
        };
        for (const auto& row : rows) {
            FakeBehaviorSetup setup;
            setup.Types = {row.Type};
            // The select behaviour keeps its state in the selection pack.
            if (row.Type == BEHAVIOR_SELECTABLE) setup.On_Attach = [](GameObjectClass* object) { object->Create_Selection_Data(); };
            Fakes->Install(row.Name, setup);
        }
        FakeBehaviorSetup busy;
        busy.Types = {18};
        busy.Serviced = true;
        busy.Period = 1;
        busy.On_Service = [](GameObjectClass* object, int frame) {
            if (On_Service) On_Service(object, frame);
        };
        Fakes->Install("UNIT_AI", busy);
    }

    std::unique_ptr<FakeBehaviorTable> Fakes;
};
