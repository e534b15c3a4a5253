#pragma once
// The game-scoring manager as the player list and the lock-step see it so far: it is
// told when the player list is reset, so that it can forget the scores of the old
// players, and it gives the CRC of the scoring state, which enters every frame's
// checksum.
//
// The least interface until scoring is built: it counts the resets; with no scoring
// state yet its CRC is 0 on every machine.

#include <cstdint>

class TheGameScoringManagerClass
{
public:
    static TheGameScoringManagerClass& Get()
    {
        static TheGameScoringManagerClass instance;
        return instance;
    }
    void Player_List_Reset() { ++ResetCount; }
    int  Get_Reset_Count() const { return ResetCount; }
    static uint32_t Get_CRC() { return 0; }

private:
    int ResetCount = 0;   // player-list resets heard of
};
