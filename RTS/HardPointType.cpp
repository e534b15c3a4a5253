#include "RTS/HardPointType.h"

#include "RTS/EnumWordTable.h"

namespace {

const EnumWordStruct HardPointTypeWords[] = {
    {0, "Engine"},         {1, "Shield_Generator"}, {2, "Gravity_Well"},       {3, "Fighter_Bay"},
    {4, "Tractor_Beam"},   {5, "Weapon_Laser"},     {6, "Weapon_Missile"},     {7, "Weapon_Torpedo"},
    {8, "Weapon_Ion_Cannon"}, {9, "Weapon_Mass_Driver"}, {10, "Weapon_Special"}, {12, "Dummy_Art"},
};

} // namespace

EnumConversionClass<HardPointType>* Create_HardPointType_Converter()
{
    return Create_Converter<EnumConversionClass<HardPointType>, HardPointType>("HardPointType", HardPointTypeWords);
}
