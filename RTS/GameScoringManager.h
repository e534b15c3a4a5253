#pragma once
// The game-scoring manager as the player list sees it so far: it is told when the
// player list is reset, so that it can forget the scores of the old players.
//
// The least interface until scoring is built: it counts the resets.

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

private:
    int ResetCount = 0;   // player-list resets heard of
};
