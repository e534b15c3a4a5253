#include "RTS/GameplayOptions.h"

#include "RTS/GameConstants.h"
#include "RTS/GameModeManager.h"
#include "ROZuv/Assert.h"

namespace {

// Victory types the lists name.
enum
{
    WIN_GALACTIC_ALL_PLANETS_CONTROLLED     = 0,
    WIN_GALACTIC_OPPONENT_CONTROLS_NO_PLANETS = 1,
    WIN_GALACTIC_CREDITS_ACCRUED            = 2,
    WIN_GALACTIC_PERCENTAGE_CONTROL         = 4,
    WIN_GALACTIC_CONQUER_HOMEWORLD_AND_LEADER = 5,
    WIN_SKIRMISH_ALL_ENEMY_UNITS_DESTROYED  = 18,
    WIN_SKIRMISH_ALL_ENEMY_BASE_COMPONENTS_DESTROYED = 19,
    WIN_SKIRMISH_ENEMY_COMMAND_HQ_DESTROYED = 20,
    WIN_SKIRMISH_CONTROL_POINT_DOMINATION   = 21,
    WIN_SKIRMISH_SPACE_ENEMY_STARBASE_DESTROYED = 22,
};

constexpr int LIST_SLOTS = 5;

// The win-condition list of each game type (index = game type; land and control-point
// games share one list). The space list has four slots; its last two are never offered.
struct WinConditionListStruct
{
    int Size;
    int Entries[LIST_SLOTS];
};

const WinConditionListStruct WIN_CONDITION_LISTS[SKIRMISH_GAME_TYPE_COUNT] = {
    {0, {}},
    {5, {WIN_GALACTIC_ALL_PLANETS_CONTROLLED, WIN_GALACTIC_OPPONENT_CONTROLS_NO_PLANETS, WIN_GALACTIC_CREDITS_ACCRUED,
         WIN_GALACTIC_PERCENTAGE_CONTROL, WIN_GALACTIC_CONQUER_HOMEWORLD_AND_LEADER}},
    {4, {WIN_SKIRMISH_ALL_ENEMY_UNITS_DESTROYED, WIN_SKIRMISH_ALL_ENEMY_BASE_COMPONENTS_DESTROYED,
         WIN_SKIRMISH_ENEMY_COMMAND_HQ_DESTROYED, WIN_SKIRMISH_CONTROL_POINT_DOMINATION}},
    {4, {WIN_SKIRMISH_ALL_ENEMY_UNITS_DESTROYED, WIN_SKIRMISH_SPACE_ENEMY_STARBASE_DESTROYED, 0, 0}},
    {4, {WIN_SKIRMISH_ALL_ENEMY_UNITS_DESTROYED, WIN_SKIRMISH_ALL_ENEMY_BASE_COMPONENTS_DESTROYED,
         WIN_SKIRMISH_ENEMY_COMMAND_HQ_DESTROYED, WIN_SKIRMISH_CONTROL_POINT_DOMINATION}},
};

bool Is_Known_Game_Type(int skirmish_game_type)
{
    return skirmish_game_type >= SKIRMISH_GAME_TYPE_CAMPAIGN && skirmish_game_type < SKIRMISH_GAME_TYPE_COUNT;
}

// A rejected value is stepped past at most this often before giving up (only an
// unknown game type rejects every value).
constexpr int MAX_REJECTED_WIN_CONDITIONS = 26;

} // namespace

GameplayOptionsClass::GameplayOptionsClass()
{
    Set_Defaults(*this, SKIRMISH_GAME_TYPE_CAMPAIGN, false);
}

void GameplayOptionsClass::Set_Defaults(GameplayOptionsClass& options, int skirmish_game_type, bool keep_values)
{
    if (!TheGameConstants.Is_Loaded()) return;
    if (!keep_values) {
        options.Credits = TheGameConstants.Get_MP_Default_Credits();
        options.StartTechLevel = TheGameConstants.Get_MP_Default_Start_Tech_Level();
        options.MaxTechLevel = TheGameConstants.Get_MP_Default_Max_Tech_Level();
        options.AllowAutoResolve = TheGameConstants.Get_MP_Default_Allow_Auto_Resolve();
        options.GameTimer = TheGameConstants.Get_MP_Default_Game_Timer();
        options.WinCondition = TheGameConstants.Get_MP_Default_Win_Condition();
        options.WinConditionIntParam = TheGameConstants.Get_MP_Default_Win_Condition_Int_Param();
        options.WinConditionFloatParam = TheGameConstants.Get_MP_Default_Win_Condition_Float_Param();
        options.Set_Allow_Heroes(TheGameConstants.Get_MP_Default_Allow_Heroes());
        options.Set_Allow_Super_Weapons(TheGameConstants.Get_MP_Default_Allow_SuperWeapons());
        options.Set_Pre_Built_Base(TheGameConstants.Get_MP_Default_Pre_Built_Base());
        options.Set_Allow_Random_Events(TheGameConstants.Get_MP_Default_Allow_Random_Events());
        options.Set_Free_Starting_Units(TheGameConstants.Get_MP_Default_Free_Starting_Units());
        options.Set_Custom_Campaign(false);
    }
    if (skirmish_game_type == SKIRMISH_GAME_TYPE_CAMPAIGN) return;
    if (skirmish_game_type == SKIRMISH_GAME_TYPE_CAPTURE_CONTROL_POINTS) {
        options.WinCondition = WIN_SKIRMISH_CONTROL_POINT_DOMINATION;
    } else if (skirmish_game_type == SKIRMISH_GAME_TYPE_TEAM_LAND) {
        options.WinCondition = TheGameConstants.Get_MP_Default_Land_Tactical_Win_Condition();
    } else {
        options.WinCondition = TheGameConstants.Get_MP_Default_Space_Tactical_Win_Condition();
    }
}

bool GameplayOptionsClass::Is_Win_Condition_Valid(int victory_type, int skirmish_game_type)
{
    switch (skirmish_game_type) {
    case SKIRMISH_GAME_TYPE_CAMPAIGN:
        return true;
    case SKIRMISH_GAME_TYPE_TEAM_LAND:
        return victory_type == WIN_SKIRMISH_ALL_ENEMY_UNITS_DESTROYED
               || victory_type == WIN_SKIRMISH_ALL_ENEMY_BASE_COMPONENTS_DESTROYED
               || victory_type == WIN_SKIRMISH_ENEMY_COMMAND_HQ_DESTROYED;
    case SKIRMISH_GAME_TYPE_TEAM_SPACE:
        return victory_type == WIN_SKIRMISH_ALL_ENEMY_UNITS_DESTROYED
               || victory_type == WIN_SKIRMISH_SPACE_ENEMY_STARBASE_DESTROYED;
    case SKIRMISH_GAME_TYPE_CAPTURE_CONTROL_POINTS:
        return victory_type == WIN_SKIRMISH_CONTROL_POINT_DOMINATION;
    default:
        Assert_Failed("false", __FILE__, __LINE__);
        return false;
    }
}

int GameplayOptionsClass::Get_List_Size(int skirmish_game_type)
{
    return Is_Known_Game_Type(skirmish_game_type) ? WIN_CONDITION_LISTS[skirmish_game_type].Size : 0;
}

int GameplayOptionsClass::Get_List_Entry(int entry_index, int skirmish_game_type)
{
    if (entry_index < 0 || entry_index >= Get_List_Size(skirmish_game_type)) return -1;
    return WIN_CONDITION_LISTS[skirmish_game_type].Entries[entry_index];
}

bool GameplayOptionsClass::Is_List_Entry_Valid(int entry_index, int skirmish_game_type)
{
    if (!Is_Known_Game_Type(skirmish_game_type)) {
        Assert_Failed("false", __FILE__, __LINE__);
        return false;
    }
    const int victory_type = Get_List_Entry(entry_index, skirmish_game_type);
    if (victory_type == -1) return false;
    return Is_Win_Condition_Valid(victory_type, skirmish_game_type);
}

int GameplayOptionsClass::Get_Win_Condition_Index(int victory_type, int skirmish_game_type)
{
    const int size = Get_List_Size(skirmish_game_type);
    for (int index = 0; index < size; ++index) {
        if (WIN_CONDITION_LISTS[skirmish_game_type].Entries[index] == victory_type) return index;
    }
    return 0;
}

bool GameplayOptionsClass::Is_Pre_Built_Base_Selectable(int entry_index, int skirmish_game_type)
{
    switch (skirmish_game_type) {
    case SKIRMISH_GAME_TYPE_CAMPAIGN:
    case SKIRMISH_GAME_TYPE_TEAM_SPACE:
        return true;
    case SKIRMISH_GAME_TYPE_TEAM_LAND:
    case SKIRMISH_GAME_TYPE_CAPTURE_CONTROL_POINTS:
        return Get_List_Entry(entry_index, skirmish_game_type) != WIN_SKIRMISH_ENEMY_COMMAND_HQ_DESTROYED;
    default:
        Assert_Failed("false", __FILE__, __LINE__);
        return false;
    }
}

void GameplayOptionsClass::Advance_To_Valid_Win_Condition(GameplayOptionsClass& options, int skirmish_game_type)
{
    if (skirmish_game_type == SKIRMISH_GAME_TYPE_CAMPAIGN) return;
    // A value from another player or an old record may lie outside the range.
    int value = options.WinCondition >= 0 && options.WinCondition < WIN_CONDITION_RANGE ? options.WinCondition : 0;
    for (int rejected = 0; !Is_Win_Condition_Valid(value, skirmish_game_type);) {
        value = value + 1 < WIN_CONDITION_RANGE ? value + 1 : 0;
        if (++rejected >= MAX_REJECTED_WIN_CONDITIONS) break;
    }
    options.WinCondition = value;
}
