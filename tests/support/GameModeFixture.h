#pragma once
// A headless game for the object and manager tests: one running game mode on the
// game-mode stack with both object managers set up, two players that are enemies, a
// neutral third, the local player 0, a recorded log with assertion boxes off, and a
// dozen small object types whose behaviours are fakes.
//
// Behaviours: every name a type lists is served by FakeBehaviorClass, which answers its
// own behaviour type, asks for service when told to and counts its services. Types are
// made in code (Make_Type) and live as long as the fixture; objects are cleared before
// the types go.
//
// A test that needs another sub mode sets SubType in its constructor (or a derived
// fixture does), before SetUp runs.

#include "support/RecordingLog.h"

#include "RTS/Behavior.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameObject.h"
#include "RTS/GameObjectManager.h"
#include "RTS/GameObjectType.h"
#include "RTS/Player.h"
#include "ROZuv/Assert.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>
#include <string>
#include <vector>

// A behaviour that only answers its type; it can ask for service and counts services.
class FakeBehaviorClass : public BehaviorClass
{
public:
    explicit FakeBehaviorClass(int type) : Type(type) {}

    BehaviorClass* Is_Type(int type) override { return type == Type ? this : nullptr; }
    bool           Needs_Service() override { return Type >= 0 && Type < BEHAVIOR_COUNT && WantsService[Type]; }
    int32_t        Service_Period() override { return 1; }
    uint32_t       Service(GameObjectClass* object, int32_t frame) override
    {
        ++ServiceCount;
        LastServiceFrame = frame;
        if (OnService) OnService(object);
        return BehaviorClass::Service(object, frame);
    }
    bool        Is_Mouse_Pickable() override { return Type == BEHAVIOR_SELECTABLE; }
    const char* Get_Class_Name() const override { return "FakeBehaviorClass"; }

    // Behaviour types whose fakes want service (none unless a test says so).
    static inline bool WantsService[BEHAVIOR_COUNT] = {};
    // Called with the owning object at every service, when set.
    static inline std::function<void(GameObjectClass*)> OnService;

    int     Type;
    int     ServiceCount = 0;
    int32_t LastServiceFrame = -1;
};

template <int TYPE>
BehaviorClass* Create_Fake_Behavior()
{
    return new FakeBehaviorClass(TYPE);
}

class GameModeFixture : public ::testing::Test
{
protected:
    // The neutral player's id.
    static constexpr int NEUTRAL = 2;

    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
        Install_Fake_Behaviors(true);

        for (int id = 0; id < 3; ++id) {
            Players.push_back(std::make_unique<PlayerClass>(id));
            PlayerList.Set_Player(id, Players.back().get());
        }
        Players[0]->Set_Ally_Status(1, PLAYER_ALLY_ENEMY);
        Players[1]->Set_Ally_Status(0, PLAYER_ALLY_ENEMY);
        PlayerList.Set_Local_Player_ID(0);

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
        PlayerList.Remove_All_Players();
        GameModeManager.Reset_Object_IDs();
        FrameSynchronizer.Set_Current_Frame(0);
        for (bool& wants : FakeBehaviorClass::WantsService) wants = false;
        FakeBehaviorClass::OnService = nullptr;
        Install_Fake_Behaviors(false);
        Reset_Asserts_For_Test();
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

    RecordingLog                          Log;
    std::vector<std::unique_ptr<PlayerClass>> Players;
    std::unique_ptr<GameModeClass>        Mode;
    GameObjectManagerClass                Sync;
    GameObjectManagerClass                NonSync;
    std::vector<std::unique_ptr<GameObjectTypeClass>> Types;

    // The standard small types.
    GameObjectTypeClass* Infantry = nullptr;      // selectable, collidable while living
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

    // Every row of the behaviour-name table gets (or loses) a fake of its type.
    template <int... TYPES>
    struct FakeTable
    {
        static constexpr BehaviorClass::CreateFunctionType Functions[] = {&Create_Fake_Behavior<TYPES>...};
    };
    template <int... N>
    static const BehaviorClass::CreateFunctionType* Fake_Functions(std::integer_sequence<int, N...>)
    {
        return FakeTable<N...>::Functions;
    }
    static void Install_Fake_Behaviors(bool install)
    {
        const BehaviorClass::CreateFunctionType* functions =
            Fake_Functions(std::make_integer_sequence<int, BEHAVIOR_COUNT>());
        int count = 0;
        const BehaviorNameEntry* table = BehaviorClass::Get_Name_Table(count);
        for (int i = 0; i < count; ++i) {
            const int type = table[i].Type;
            if (type < 0 || type >= BEHAVIOR_COUNT) continue;
            BehaviorClass::Set_Create_Function(table[i].Name, install ? functions[type] : nullptr);
        }
    }
};
