#pragma once
// A planet's allegiance as the faction list sees it so far: the id of the player who
// holds it.
//
// The least interface until planets are built.

class AllegianceClass
{
public:
    // The holder's player id; -1 when nobody holds the allegiance.
    int  Get_Current_Player_ID() const { return CurrentPlayerID; }
    void Set_Current_Player_ID(int id) { CurrentPlayerID = id; }

private:
    int CurrentPlayerID = -1;
};
