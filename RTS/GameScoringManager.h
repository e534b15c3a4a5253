#pragma once
// The game's scoring as the lock-step sees it: the CRC of the scoring state, which
// enters every frame's checksum.
//
// The least interface until the scoring manager is built: no scoring state yet, so
// its CRC is 0 on every machine.

#include <cstdint>

class TheGameScoringManagerClass
{
public:
    static uint32_t Get_CRC() { return 0; }
};
