#include "RTS/VisibilityLevelType.h"

#include "RTS/EnumWordTable.h"

namespace {

const EnumWordStruct VisibilityLevelTypeWords[] = {
    {1, "Planet_Ownership"},
    {2, "Starbase_Level"},
    {4, "Ground_Base_Level"},
    {8, "Credit_Income"},
    {16, "Fleet_Presence"},
    {32, "Num_Fleets"},
    {64, "Fleet_Contents"},
    {128, "Num_Ground_Companies"},
    {256, "Ground_Company_Contents"},
    {512, "Special_Structures"},
    {1024, "Political_Control"},
    {2048, "Political_Control_Breakdown"},
    {4096, "Object_Under_Production"},
    {8192, "Enemy_Minor_Stealth_Heroes"},
    {16384, "Enemy_Major_Stealth_Heroes"},
    {32768, "Credit_Income_Breakdown"},
    {65536, "Most_Powerful_Ship"},
    {131072, "Vorune_Sensitive_Heroes"},
    {262144, "Super_Weapons"},
    {0, "Evil_Default"},
    {17, "Good_Default"},
    {0x9FFF, "Planet_Owner"},
    {-1, "Maximum"},
};

} // namespace

BitfieldConversionClass<tVisibilityLevelType>* Create_VisibilityLevelType_Converter()
{
    return Create_Converter<BitfieldConversionClass<tVisibilityLevelType>, tVisibilityLevelType>(
        "VisibilityLevelType", VisibilityLevelTypeWords);
}
