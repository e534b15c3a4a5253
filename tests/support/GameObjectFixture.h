#pragma once
// A land mode with one synchronised object manager, three players (ids 0..2, 0 the local one)
// and a behaviour table that creates fakes, for tests of single game objects. Objects
// made with Make are built directly (as the manager's creation builds them) and held by
// the fixture; tear-down releases them while the manager still exists.

#include "RTS/GameModeManager.h"
#include "RTS/GameObject.h"
#include "RTS/GameObjectManager.h"
#include "RTS/EventQueue.h"
#include "RTS/Player.h"
#include "RTS/PlayerList.h"
#include "ROZuv/Assert.h"
#include "ROZuv/PlayerProfile.h"

#include "support/FakeBehavior.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class GameObjectFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
        GameModeManager.Reset_Object_IDs();
        GameModeManager.Push_Mode(&Mode);
        Manager.Initialize_Lists(PlayerListClass::Get_Max_Players(), &Mode, true);
        PlayerList.Reset(true);
        for (int id = 0; id < 3; ++id) PlayerList.Add_Player(L"Player", true, id, id, nullptr, nullptr);
        PlayerList.Set_Local_Player_Index(0);
        SavedAutofire = ThePlayerProfile.AbilitiesDefaultToAutofire;
    }
    void TearDown() override
    {
        Objects.clear();
        Manager.Clear_All_Objects();
        GameModeManager.Pop_Mode();
        PlayerList.Reset(true);
        OutgoingEventQueue.Clear();
        ThePlayerProfile.AbilitiesDefaultToAutofire = SavedAutofire;
        Reset_Asserts_For_Test();
    }

    GameObjectClass* Make(const GameObjectTypeClass* type, int owner = 1, const Vector3& position = Vector3(true),
                          bool apply_layer_z_adjust = false, bool death_clone = false)
    {
        SmartPtr<GameObjectClass> object(
            new GameObjectClass(&Manager, type, owner, position, Vector3(1.0f, 2.0f, 90.0f), apply_layer_z_adjust, death_clone));
        Objects.push_back(object);
        return object.Get();
    }
    bool Reported(const char* expression) const { return Log.Contains(std::string("Expr: ") + expression + "\r\n"); }
    bool In_Service_List(GameObjectClass* object) { return Manager.Get_Service_List().Is_In_List(object); }

    RecordingLog                             Log;
    FakeBehaviorTable                        Fakes;
    GameModeClass                            Mode{SUB_GAME_MODE_LAND};
    GameObjectManagerClass                   Manager;
    std::vector<SmartPtr<GameObjectClass>>   Objects;
    bool                                     SavedAutofire = true;
};

