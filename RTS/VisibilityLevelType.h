#pragma once
// What of a planet a player may see on the galactic map: a bit set named in the data
// through the "VisibilityLevelType" converter, which also knows a few combinations.
//
// The least interface until galactic visibility is built: the converter's creator.

#include "RTS/EnumConversion.h"

#include <cstdint>

enum tVisibilityLevelType : int32_t {};

// Registered as "VisibilityLevelType".
BitfieldConversionClass<tVisibilityLevelType>* Create_VisibilityLevelType_Converter();
