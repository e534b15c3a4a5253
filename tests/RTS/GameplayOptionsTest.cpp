// Gameplay options: defaults from the game constants per skirmish game type, the
// win-condition lists and their validity, and moving to a valid win condition.

#include "RTS/GameplayOptions.h"

#include "RTS/DatabaseConversionSystem.h"
#include "RTS/GameConstants.h"
#include "RTS/GameModeManager.h"
#include "RTS/VictoryType.h"
#include "ROZuv/Assert.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

class GameplayOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IgnoreAsserts = true;
        Victory.reset(Create_VictoryType_Converter());
    }
    void TearDown() override { TheGameConstants.System_Shutdown(); }
    void Load_Constants()
    {
        const std::string constants = Log.Folder().File("GameConstants.xml");
        std::ofstream(constants)
            << "<?xml version=\"1.0\"?><GameConstants>"
               "<MP_Default_Credits>7000</MP_Default_Credits><MP_Default_Start_Tech_Level>2</MP_Default_Start_Tech_Level>"
               "<MP_Default_Max_Tech_Level>4</MP_Default_Max_Tech_Level>"
               "<MP_Default_Allow_Auto_Resolve>1</MP_Default_Allow_Auto_Resolve>"
               "<MP_Default_Game_Timer>30</MP_Default_Game_Timer><MP_Default_Win_Condition>4</MP_Default_Win_Condition>"
               "<MP_Default_Win_Condition_Int_Param>3</MP_Default_Win_Condition_Int_Param>"
               "<MP_Default_Win_Condition_Float_Param>0.75</MP_Default_Win_Condition_Float_Param>"
               "<MP_Default_Allow_Heroes>No</MP_Default_Allow_Heroes>"
               "<MP_Default_Allow_SuperWeapons>Yes</MP_Default_Allow_SuperWeapons>"
               "<MP_Default_Pre_Built_Base>No</MP_Default_Pre_Built_Base>"
               "<MP_Default_Allow_Random_Events>Yes</MP_Default_Allow_Random_Events>"
               "<MP_Default_Free_Starting_Units>No</MP_Default_Free_Starting_Units>"
               "<MP_Default_Land_Tactical_Win_Condition>SKIRMISH_ENEMY_COMMAND_HQ_DESTROYED</MP_Default_Land_Tactical_Win_Condition>"
               "<MP_Default_Space_Tactical_Win_Condition>SKIRMISH_SPACE_ENEMY_STARBASE_DESTROYED</MP_Default_Space_Tactical_Win_Condition>"
               "</GameConstants>";
        ASSERT_TRUE(TheGameConstants.System_Initialize(constants));
    }
    bool Reported(const std::string& expression) const { return Log.Contains("Expr: " + expression + "\r\n"); }

    RecordingLog Log;
    std::unique_ptr<EnumConversionClass<VictoryType>> Victory;
};

TEST_F(GameplayOptionsTest, WithoutConstantsTheTableValuesStand)
{
    const GameplayOptionsClass options;
    EXPECT_EQ(options.Credits, 0);
    EXPECT_EQ(options.StartTechLevel, 0);
    EXPECT_EQ(options.MaxTechLevel, 5);
    EXPECT_EQ(options.AllowAutoResolve, 2);
    EXPECT_EQ(options.GameTimer, 0);
    EXPECT_EQ(options.WinCondition, 0);
    EXPECT_EQ(options.Flags, 0x1F);
}

TEST_F(GameplayOptionsTest, DefaultsComeFromTheConstantsPerGameType)
{
    Load_Constants();
    GameplayOptionsClass options;
    EXPECT_EQ(options.Credits, 7000);
    EXPECT_EQ(options.StartTechLevel, 2);
    EXPECT_EQ(options.MaxTechLevel, 4);
    EXPECT_EQ(options.AllowAutoResolve, 1);
    EXPECT_EQ(options.GameTimer, 30);
    EXPECT_EQ(options.WinCondition, 4) << "the campaign keeps the constants' win condition";
    EXPECT_EQ(options.WinConditionIntParam, 3);
    EXPECT_FLOAT_EQ(options.WinConditionFloatParam, 0.75f);
    EXPECT_EQ(options.Flags, 0x14) << "super weapons and random events";

    struct Row { int game_type; int win_condition; };
    const Row rows[] = {{2, 20}, {3, 22}, {4, 21}, {0, 22}};
    for (const Row& row : rows) {
        GameplayOptionsClass edited;
        edited.Flags = 0xE3;
        GameplayOptionsClass::Set_Defaults(edited, row.game_type, false);
        EXPECT_EQ(edited.WinCondition, row.win_condition) << "game type " << row.game_type;
        EXPECT_EQ(edited.Flags, 0xD4) << "bits 6 and 7 kept, bit 5 cleared";
    }
}

TEST_F(GameplayOptionsTest, KeepingValuesOnlyTheWinConditionFollowsTheGameType)
{
    Load_Constants();
    GameplayOptionsClass options;
    options.Credits = 123;
    options.MaxTechLevel = 1;
    options.Flags = 0x21;
    options.WinCondition = 9;
    GameplayOptionsClass::Set_Defaults(options, SKIRMISH_GAME_TYPE_CAMPAIGN, true);
    EXPECT_EQ(options.WinCondition, 9) << "nothing changes for the campaign";
    GameplayOptionsClass::Set_Defaults(options, SKIRMISH_GAME_TYPE_CAPTURE_CONTROL_POINTS, true);
    EXPECT_EQ(options.WinCondition, 21);
    GameplayOptionsClass::Set_Defaults(options, SKIRMISH_GAME_TYPE_TEAM_LAND, true);
    EXPECT_EQ(options.WinCondition, 20);
    EXPECT_EQ(options.Credits, 123);
    EXPECT_EQ(options.MaxTechLevel, 1);
    EXPECT_EQ(options.Flags, 0x21);
}

TEST_F(GameplayOptionsTest, WinConditionListsAndTheirValidity)
{
    struct Row { int game_type; int entries[5]; bool valid[5]; };
    const Row rows[] = {
        {1, {0, 1, 2, 4, 5}, {true, true, true, true, true}},
        {2, {18, 19, 20, 21, -1}, {true, true, true, false, false}},
        {3, {18, 22, 0, 0, -1}, {true, true, false, false, false}},
        {4, {18, 19, 20, 21, -1}, {false, false, false, true, false}},
    };
    for (const Row& row : rows) {
        for (int index = 0; index < 5; ++index) {
            EXPECT_EQ(GameplayOptionsClass::Get_List_Entry(index, row.game_type), row.entries[index])
                << "game type " << row.game_type << " index " << index;
            EXPECT_EQ(GameplayOptionsClass::Is_List_Entry_Valid(index, row.game_type), row.valid[index])
                << "game type " << row.game_type << " index " << index;
        }
        EXPECT_FALSE(GameplayOptionsClass::Is_List_Entry_Valid(-1, row.game_type));
    }
    EXPECT_EQ(GameplayOptionsClass::Get_Win_Condition_Index(0, 3), 2) << "the first of the slots not offered";
    EXPECT_EQ(GameplayOptionsClass::Get_Win_Condition_Index(22, 3), 1);
    EXPECT_EQ(GameplayOptionsClass::Get_Win_Condition_Index(5, 1), 4);
    EXPECT_EQ(GameplayOptionsClass::Get_Win_Condition_Index(20, 4), 2);
    EXPECT_EQ(GameplayOptionsClass::Get_Win_Condition_Index(7, 2), 0);
    EXPECT_EQ(GameplayOptionsClass::Get_Win_Condition_Index(18, 9), 0);
    EXPECT_TRUE(GameplayOptionsClass::Is_Win_Condition_Valid(17, 1));

    EXPECT_TRUE(GameplayOptionsClass::Is_Pre_Built_Base_Selectable(2, 1));
    EXPECT_TRUE(GameplayOptionsClass::Is_Pre_Built_Base_Selectable(1, 3));
    EXPECT_FALSE(GameplayOptionsClass::Is_Pre_Built_Base_Selectable(2, 2)) << "enemy command HQ destroyed";
    EXPECT_FALSE(GameplayOptionsClass::Is_Pre_Built_Base_Selectable(2, 4));
    EXPECT_TRUE(GameplayOptionsClass::Is_Pre_Built_Base_Selectable(1, 4));

    Log.Clear();
    EXPECT_FALSE(GameplayOptionsClass::Is_Win_Condition_Valid(18, 0));
    EXPECT_FALSE(GameplayOptionsClass::Is_List_Entry_Valid(0, 5));
    EXPECT_FALSE(GameplayOptionsClass::Is_Pre_Built_Base_Selectable(0, -1));
    EXPECT_TRUE(Reported("false"));
}

TEST_F(GameplayOptionsTest, AdvancingFindsTheNextValidWinCondition)
{
    struct Row { int game_type; int from; int to; };
    const Row rows[] = {
        {2, 22, 18}, {4, 22, 21}, {2, 19, 19}, {3, 19, 22}, {1, 7, 7}, {2, -5, 18}, {4, 1000, 21}, {0, 3, 5},
    };
    for (const Row& row : rows) {
        GameplayOptionsClass options;
        options.WinCondition = row.from;
        GameplayOptionsClass::Advance_To_Valid_Win_Condition(options, row.game_type);
        EXPECT_EQ(options.WinCondition, row.to) << "game type " << row.game_type << " from " << row.from;
    }
}

TEST_F(GameplayOptionsTest, TheGameModeManagerKeepsTheRunningGamesOptions)
{
    GameplayOptionsClass options;
    options.Set_Allow_Super_Weapons(false);
    options.Set_Custom_Campaign(true);
    EXPECT_EQ(options.Flags, 0x3B);
    GameModeManager.Set_Game_Settings(options);
    EXPECT_FALSE(GameModeManager.Get_Game_Settings().Get_Allow_Super_Weapons());
    EXPECT_TRUE(GameModeManager.Get_Game_Settings().Get_Custom_Campaign());
    GameModeManager.Set_Game_Settings(GameplayOptionsClass());
}

} // namespace
