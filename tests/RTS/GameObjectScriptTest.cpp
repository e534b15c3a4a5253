// Game objects: the object's own script, the effective level of a damaged star base and
// the planet queries. Types come from XML files through the type manager, so hard points
// and the chain of lower station levels are resolved as in the game.

#include "RTS/DataPacks/PlanetaryDataPack.h"
#include "RTS/Faction.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameObject.h"
#include "RTS/GameObjectManager.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/HardPoint.h"
#include "RTS/HardPointDataManager.h"
#include "RTS/ModifierSource.h"
#include "RTS/Player.h"
#include "RTS/ReferenceClasses.h"
#include "QVLua/LuaScript.h"

#include "support/FakeBehavior.h"
#include "support/FileLayerSandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const XML_HEADER = "<?xml version=\"1.0\"?>\n";

class GameObjectScriptTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        LuaScriptClass::Clear_Search_Paths_For_Test();
        LuaScriptClass::Shutdown_Script_System();
        LuaScriptClass::Initialize_Script_System();
        GameObjectTypeManager::Remove_All_Object_Types();
        FactionList.Remove_All();
        Neutral.FactionFieldsStruct::Is_Neutral = true;
        FactionList.Add_Faction(&Neutral);
        GameModeManager.Reset_Object_IDs();
        GameModeManager.Push_Mode(&Mode);
        Manager.Initialize_Lists(PlayerListClass::Get_Max_Players(), &Mode, true);
        FakeBehaviorSetup star_base;
        star_base.Types = {BEHAVIOR_DUMMY_STAR_BASE};
        Fakes.Install("DUMMY_STAR_BASE", star_base);
        FakeBehaviorSetup planet;
        planet.Types = {BEHAVIOR_PLANET};
        Fakes.Install("PLANET", planet);
    }
    void TearDown() override
    {
        Objects.clear();
        Manager.Clear_All_Objects();
        GameModeManager.Pop_Mode();
        GameObjectTypeManager::Remove_All_Object_Types();
        HardPointDataManager.System_Shutdown();
        FactionList.Remove_All();
        Clear_All_Reference_Fixup_Lists();
        for (auto& entry : LuaScriptClass::Get_Script_Map()) {
            if (entry.second->Get_State() != nullptr && (entry.second->Is_In_Use() || !entry.second->Is_Pooled())) {
                entry.second->Release_State();
            }
        }
        LuaScriptClass::Shutdown_Script_System();
        LuaScriptClass::Clear_Search_Paths_For_Test();
        FileLayerSandbox::TearDown();
    }

    // Hard points HP_1..HP_6 (destroyable, 10 health each) and the object types given.
    void Load_Types(const std::string& entries)
    {
        std::string hard_points;
        for (int i = 1; i <= 6; ++i) {
            hard_points += "<HardPoint Name=\"HP_" + std::to_string(i) + "\"><Health>10</Health><Is_Destroyable>Yes</Is_Destroyable></HardPoint>";
        }
        hard_points += "<HardPoint Name=\"HP_FIXED\"><Health>10</Health></HardPoint>";
        Make_File("Data/XML/HardPointDataFiles.xml", std::string(XML_HEADER) + "<List><File>Points.xml</File></List>");
        Make_File("Data/XML/Points.xml", std::string(XML_HEADER) + "<HardPoints>" + hard_points + "</HardPoints>");
        ASSERT_TRUE(HardPointDataManager.System_Initialize(".\\Data\\XML\\HardPointDataFiles.xml"));
        Make_File("Data/XML/Objects.xml", std::string(XML_HEADER) + "<Objects>" + entries + "</Objects>");
        Make_File("Data/XML/GameObjectFiles.xml", std::string(XML_HEADER) + "<Files><File>Objects.xml</File></Files>");
        ASSERT_TRUE(GameObjectTypeManager::Read_Parse_Game_Object_Databases());
    }
    GameObjectClass* Make(const char* type_name)
    {
        const GameObjectTypeClass* type = GameObjectTypeManager::Find_Object_Type(type_name);
        EXPECT_NE(type, nullptr) << type_name;
        SmartPtr<GameObjectClass> object(new GameObjectClass(&Manager, type, 1, Vector3(true), Vector3(true), false, false));
        Objects.push_back(object);
        return object.Get();
    }
    static void Destroy_Hard_Points(GameObjectClass* object, int count)
    {
        for (int i = 0; i < object->Get_Total_Hard_Points() && count > 0; ++i) {
            HardPointClass* hard_point = object->Get_Hard_Point(i);
            if (hard_point->Is_Destroyable()) {
                hard_point->Set_Health(0.0f);
                --count;
            }
        }
    }
    static double Number(LuaScriptClass* script, const char* name, double missing = -999.0)
    {
        SmartPtr<LuaVar> value = script->Map_Global_From_Lua(name);
        LuaNumber* number = QV_Dynamic_Cast<LuaNumber>(value.Get());
        return number != nullptr ? number->Value : missing;
    }
    static std::string Station(int level, const char* prev, int hard_points)
    {
        std::string list;
        for (int i = 1; i <= hard_points; ++i) list += (i > 1 ? ", HP_" : "HP_") + std::to_string(i);
        std::string entry = "<SpaceUnit Name=\"Station_" + std::to_string(level) + "\"><Behavior>DUMMY_STAR_BASE</Behavior>"
                            "<Base_Level>" + std::to_string(level) + "</Base_Level><Tactical_Health>100</Tactical_Health>";
        if (prev != nullptr) entry += std::string("<Prev_Level_Base>") + prev + "</Prev_Level_Base>";
        if (hard_points > 0) entry += "<HardPoints>" + list + ", HP_FIXED</HardPoints>";
        return entry + "</SpaceUnit>";
    }

    FactionClass                           Neutral{"NEUTRAL"};
    FakeBehaviorTable                      Fakes;
    GameModeClass                          Mode{SUB_GAME_MODE_SPACE};
    GameObjectManagerClass                 Manager;
    std::vector<SmartPtr<GameObjectClass>> Objects;
};

// ---------------------------------------------------------------------------------
// The effective level of a star base.

TEST_F(GameObjectScriptTest, StationLosesLevelsAsItsDestroyableHardPointsGo)
{
    Load_Types(Station(1, nullptr, 0) + Station(2, "Station_1", 0) + Station(3, "Station_2", 6) +
               "<SpaceUnit Name=\"Station_4\"><Behavior>DUMMY_STAR_BASE</Behavior><Base_Level>4</Base_Level>"
               "<Tactical_Health>100</Tactical_Health><HardPoints>HP_1, HP_2, HP_3</HardPoints></SpaceUnit>");
    struct Case
    {
        int         Destroyed;
        int         Level;
        const char* Type;   // null: no type
    };
    const Case cases[] = {{0, 3, "STATION_3"}, {2, 2, "STATION_2"}, {5, 1, "STATION_1"}, {6, 0, nullptr}};
    for (const Case& c : cases) {
        GameObjectClass* station = Make("Station_3");
        ASSERT_EQ(station->Get_Total_Destroyable_Hard_Points(), 6);
        Destroy_Hard_Points(station, c.Destroyed);
        int level = -1;
        const GameObjectTypeClass* type = station->Get_Effective_Base_Type(&level);
        EXPECT_EQ(level, c.Level) << c.Destroyed << " destroyed";
        if (c.Type == nullptr) {
            EXPECT_EQ(type, nullptr);
        } else {
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(type->Get_Name(), c.Type);
        }
    }

    GameObjectClass* thin = Make("Station_4");   // fewer destroyable hard points than levels
    int level = 0;
    EXPECT_EQ(thin->Get_Effective_Base_Type(&level), thin->Get_Type());
    EXPECT_EQ(level, 4);
    EXPECT_TRUE(Reported("total_destroyable_hard_points >= base_type_level"));

    GameObjectClass* bare = Make("Station_2");   // no hard points at all
    EXPECT_EQ(bare->Get_Effective_Base_Type(&level), bare->Get_Type());
    EXPECT_EQ(level, 2);
    EXPECT_TRUE(Log.Contains("ERROR: Base STATION_2 found without any hard points encoded for it!"));

    bare->Set_Health(0.0f);
    EXPECT_EQ(bare->Get_Effective_Base_Type(&level), nullptr);
    EXPECT_EQ(level, 0);
}

TEST_F(GameObjectScriptTest, BrokenChainOfLowerLevelsAnswersNothing)
{
    Load_Types(Station(3, nullptr, 6));
    GameObjectClass* station = Make("Station_3");
    Destroy_Hard_Points(station, 2);
    int level = -1;
    EXPECT_EQ(station->Get_Effective_Base_Type(&level), nullptr);
    EXPECT_EQ(level, 0);
    EXPECT_TRUE(Reported("type != NULL"));
}

// Hard points come from the type, in its order, for every object but a death clone; the
// service holds the hull at most a little above the health left in the hard points.
TEST_F(GameObjectScriptTest, HardPointsFromTheTypeAndTheHullLimitOfTheirHealth)
{
    Load_Types("<SpaceUnit Name=\"Frigate\"><Tactical_Health>100</Tactical_Health>"
               "<Should_Be_Destroyed_When_All_Hardpoints_Destroyed>Yes</Should_Be_Destroyed_When_All_Hardpoints_Destroyed>"
               "<HardPoints>HP_1, HP_FIXED, HP_2</HardPoints></SpaceUnit>");
    GameObjectClass* frigate = Make("Frigate");
    ASSERT_EQ(frigate->Get_Total_Hard_Points(), 3);
    EXPECT_EQ(frigate->Get_Hard_Point(1)->Get_Data()->Get_Name(), "HP_FIXED");
    EXPECT_EQ(frigate->Get_Total_Destroyable_Hard_Points(), 2);

    SmartPtr<GameObjectClass> clone(new GameObjectClass(&Manager, frigate->Get_Type(), 1, Vector3(true), Vector3(true), false, true));
    EXPECT_EQ(clone->Get_Total_Hard_Points(), 0);

    frigate->Get_Hard_Point(0)->Set_Health(0.0f);   // half the destroyable health left
    frigate->Service(1, false);
    EXPECT_FLOAT_EQ(frigate->Get_Health(), 100.0f * (0.5f + 0.2f));
    EXPECT_EQ(frigate->Get_Hard_Point(2)->Get_Last_Service_Frame(), 1);
}

// ---------------------------------------------------------------------------------
// The object's script.

TEST_F(GameObjectScriptTest, ScriptRunsPerServiceRateWithASpreadFirstStamp)
{
    Make_File("Guard.lua", "ServiceRate = 1\nfunction Base_Definitions() Defined = (Defined or 0) + 1 end\n"
                           "function main() end\n");
    Load_Types("<Unit Name=\"Guard\"><Lua_Script>Guard</Lua_Script></Unit>");
    Mode.Set_Current_Frame(0);
    GameObjectClass* guard = Make("Guard");
    ASSERT_NE(guard->Get_Script(), nullptr);
    EXPECT_TRUE(guard->Is_Serviced());
    EXPECT_EQ(Number(guard->Get_Script(), "Defined"), 1.0);

    guard->Service(0, false);   // no LastService yet: runs, then stamps minus part of the rate
    const double first = Number(guard->Get_Script(), "LastService");
    EXPECT_LE(first, 0.0);
    EXPECT_GE(first, -1.0);

    // Game time is the mode's frame over 30; the next run comes once more than a second
    // has passed since the stamp.
    int next_frame = -1;
    for (int frame = 1; frame <= 60 && next_frame < 0; ++frame) {
        Mode.Set_Current_Frame(frame);
        guard->Service(frame, false);
        if (Number(guard->Get_Script(), "LastService") != first) next_frame = frame;
    }
    ASSERT_GT(next_frame, 0);
    const float now = static_cast<float>(next_frame) * (1.0f / 30.0f);
    EXPECT_GT(now - static_cast<float>(first), 1.0f);
    EXPECT_LE(static_cast<float>(next_frame - 1) * (1.0f / 30.0f) - static_cast<float>(first), 1.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Number(guard->Get_Script(), "LastService")), now);
}

TEST_F(GameObjectScriptTest, ScriptWithoutServiceRateIsNeverRunAndMissingScriptsLeaveTheObjectAlone)
{
    Make_File("Idle.lua", "function main() end\n");
    Load_Types("<Unit Name=\"Idler\"><Lua_Script>Idle</Lua_Script></Unit>"
               "<Unit Name=\"Lost\"><Lua_Script>No_Such_Script</Lua_Script></Unit>");
    GameObjectClass* idler = Make("Idler");
    idler->Service(0, false);
    idler->Service(100, false);
    EXPECT_EQ(Number(idler->Get_Script(), "LastService"), -999.0);

    GameObjectClass* lost = Make("Lost");
    EXPECT_EQ(lost->Get_Script(), nullptr);
    EXPECT_FALSE(lost->Is_Serviced());
    EXPECT_TRUE(Reported("!LuaScript"));
    EXPECT_FALSE(lost->Create_Script("", false));
}

// ---------------------------------------------------------------------------------
// Planet queries.

TEST_F(GameObjectScriptTest, PlanetModifierSumCountsTheObjectsOwnModifiers)
{
    Load_Types("<Planet Name=\"World\"><Behavior>PLANET</Behavior></Planet><Unit Name=\"Miner\"/>");
    GameObjectClass* planet = Make("World");
    GameObjectClass* miner = Make("Miner");
    GameObjectClass* other = Make("Miner");
    PlanetaryDataPackClass* data = planet->Create_Planetary_Data();
    data->IncomeMods.Add(5.0f, ModifierSourceClass(static_cast<int32_t>(miner->Get_ID()), miner->Get_Type(), 0, 0), "", 0.0f);
    data->IncomeMods.Add(2.5f, ModifierSourceClass(static_cast<int32_t>(miner->Get_ID()), miner->Get_Type(), 1, 0), "", 0.0f);
    data->IncomeMods.Add(7.0f, ModifierSourceClass(static_cast<int32_t>(other->Get_ID()), other->Get_Type(), 2, 0), "", 0.0f);

    EXPECT_EQ(miner->Get_Planet_Modifier_Sum(), 0.0f);   // not in the planet yet
    miner->Set_Parent_Container_Object(planet);
    EXPECT_EQ(miner->Get_Planet_Modifier_Sum(), 7.5f);
    EXPECT_EQ(planet->Get_Planet_Modifier_Sum(), 14.5f);

    EXPECT_EQ(miner->Get_Zurrel_Type(), ZURREL_NONE);
    EXPECT_FALSE(planet->Is_Zurreled());
    data->Set_Zurrel_Type(ZURREL_PIRACY);
    EXPECT_TRUE(planet->Is_Zurreled());
    EXPECT_EQ(planet->Get_Zurrel_Type(), ZURREL_PIRACY);
}

} // namespace
