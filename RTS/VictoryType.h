#pragma once
// The victory conditions the data names: campaigns, multiplayer defaults and the game
// constants convert their words through the "VictoryType" converter.
//
// The least interface until the victory monitor is built: the enum's values and the
// converter's creator.

#include "RTS/EnumConversion.h"

#include <cstdint>

// 0..10 galactic, 11..17 tactical battles of campaigns, 18..22 skirmish; 23 has no word.
enum VictoryType : int32_t
{
    VICTORY_FIRST          = 0,
    VICTORY_GALACTIC_FIRST = 0,
    VICTORY_GALACTIC_LAST  = 10,
    VICTORY_TOTAL          = 24,
};

// Registered as "VictoryType", with the words of values 0 to 22.
EnumConversionClass<VictoryType>* Create_VictoryType_Converter();
