#pragma once
// The words of the hero-clash actions: how an action moves its source and how it
// weighs its own relevance. The data names both through their converters.
//
// The least interface until the actions are built: the enums and the creators.

#include "RTS/EnumConversion.h"
#include "RTS/EnumWordTable.h"

#include <cstdint>

enum MoveActionTypeEnum : int32_t {};
enum ActionRelevanceEnum : int32_t {};

inline constexpr EnumWordStruct MOVE_ACTION_TYPE_WORDS[] = {
    {0, "Invalid"}, {1, "Move_To_Target"}, {2, "Move_Past_Target"}, {3, "Dodge_Shot_From_Target"},
};

inline constexpr EnumWordStruct ACTION_RELEVANCE_TYPE_WORDS[] = {
    {0, "Constant"},
    {1, "Distance_From_Target_Curve"},
    {2, "Health_Percentage_Curve"},
    {3, "Distance_From_Target_Curve_Times_Health_Percentage_Curve"},
};

// Registered as "MoveActionType".
inline EnumConversionClass<MoveActionTypeEnum>* Create_MoveActionType_Converter()
{
    return Create_Converter<EnumConversionClass<MoveActionTypeEnum>, MoveActionTypeEnum>("MoveActionType",
                                                                                         MOVE_ACTION_TYPE_WORDS);
}

// Registered as "ActionRelevanceType".
inline EnumConversionClass<ActionRelevanceEnum>* Create_ActionRelevanceType_Converter()
{
    return Create_Converter<EnumConversionClass<ActionRelevanceEnum>, ActionRelevanceEnum>(
        "ActionRelevanceType", ACTION_RELEVANCE_TYPE_WORDS);
}
