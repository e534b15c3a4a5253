#include "RTS/VictoryType.h"

#include "RTS/EnumWordTable.h"

namespace {

const EnumWordStruct VictoryTypeWords[] = {
    {0, "Galactic_All_Planets_Controlled"},
    {1, "Galactic_Opponent_Controls_No_Planets"},
    {2, "Galactic_Credits_Accrued"},
    {3, "Galactic_Super_Weapon_Destruction"},
    {4, "Galactic_Percentage_Control"},
    {5, "Galactic_Conquer_Enemy_Homeworld_And_Leader"},
    {6, "Galactic_Super_Weapon_Destroys_Last_Enemy_Planet"},
    {7, "Galactic_Super_Weapon_Kills_Enemy_Leader"},
    {8, "Galactic_Kill_Enemy_Leader"},
    {9, "Galactic_Control_Named_Planets"},
    {10, "Galactic_Cycles_Elapsed"},
    {11, "SUB_TACTICAL_ALL_ENEMY_UNITS_DESTROYED"},
    {12, "SUB_TACTICAL_ALL_CAPABLE_ENEMY_UNITS_RETREATED"},
    {13, "SUB_TACTICAL_LAND_ALL_ROGUE_FACTION_BASE_COMPONENTS_DESTROYED"},
    {14, "SUB_TACTICAL_LAND_ALL_ENEMY_BASE_COMPONENTS_DESTROYED"},
    {15, "SUB_TACTICAL_SPACE_ENEMY_STARBASE_DESTROYED"},
    {16, "SUB_TACTICAL_STORY_MODE_TRIGGERED_VICTORY"},
    {17, "SUB_TACTICAL_ENEMY_LEADER"},
    {18, "SKIRMISH_ALL_ENEMY_UNITS_DESTROYED"},
    {19, "SKIRMISH_ALL_ENEMY_BASE_COMPONENTS_DESTROYED"},
    {20, "SKIRMISH_ENEMY_COMMAND_HQ_DESTROYED"},
    {21, "SKIRMISH_CONTROL_POINT_DOMINATION"},
    {22, "SKIRMISH_SPACE_ENEMY_STARBASE_DESTROYED"},
};

} // namespace

EnumConversionClass<VictoryType>* Create_VictoryType_Converter()
{
    return Create_Converter<EnumConversionClass<VictoryType>, VictoryType>("VictoryType", VictoryTypeWords);
}
