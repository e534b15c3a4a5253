#pragma once
// The kinds of hard point. Scripts and data name them through the "HardPointType"
// converter; hard-point definitions use their own "HARD_POINT_..." words.
//
// The least interface until the hard-point behaviours are built: the enum's bounds
// and the converter's creator.

#include "RTS/EnumConversion.h"

#include <cstdint>

enum HardPointType : int32_t
{
    HARD_POINT_TYPE_FIRST = 0,
    HARD_POINT_TYPE_TOTAL = 13,
};

// Registered as "HardPointType"; value 11 (enable special ability) has no word.
EnumConversionClass<HardPointType>* Create_HardPointType_Converter();
