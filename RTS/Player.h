#pragma once
// Players as the game data sees them so far: id, faction, credits and the running
// total of income-stream credits; and the player list that finds a player by id.
//
// The least interface until the players subsystem is built. Player ids run from 0 to
// the number of slots - 1; the list does not own its players.

#include "RTS/ModifierList.h"

#include <cstdint>
#include <vector>

class FactionClass;

class PlayerClass
{
public:
    static constexpr int INVALID_PLAYER_ID = -1;

    explicit PlayerClass(int id) : ID(id) {}

    int           Get_ID() const               { return ID; }
    int           Get_Index() const            { return ID; }
    FactionClass* Get_Faction() const          { return Faction; }
    void          Set_Faction(FactionClass* f) { Faction = f; }

    // Adds credits; positive amounts are scaled by an attached AI's income factor; the
    // balance never drops below 0. Returns the new balance.
    float Add_Credits(float amount, bool flag = false)
    {
        (void)flag;
        if (amount > 0.0f) amount = amount * AIIncomeFactor;
        Credits = Credits + amount;
        if (Credits < 0.0f) Credits = 0.0f;
        return Credits;
    }
    float Get_Credits() const { return Credits; }
    void  Set_AI_Income_Factor(float factor) { AIIncomeFactor = factor; }

    // The running total of credits received from income streams.
    float Add_Stream_Income(float amount) { StreamIncome = StreamIncome + amount; return StreamIncome; }
    float Get_Stream_Income() const       { return StreamIncome; }

    // Drops the expired weather-proofing entries; true when none is left, else the
    // combined (and-ed) value of the rest.
    bool Is_Affected_By_Weather()
    {
        AffectedByWeather.Remove_Expired_Modifiers();
        return AffectedByWeather.Is_Empty() || AffectedByWeather.Get_Modified_Value(BitwiseAnd<bool>());
    }
    SimpleModifierListClass<bool>& Get_Affected_By_Weather_Mods() { return AffectedByWeather; }

private:
    int           ID;
    FactionClass* Faction = nullptr;
    float         Credits = 0.0f;
    float         AIIncomeFactor = 1.0f;   // 1 without an AI player
    float         StreamIncome = 0.0f;
    SimpleModifierListClass<bool> AffectedByWeather;   // weather-proofing adds false entries
};

class PlayerListClass
{
public:
    // The player with that id; null for an id outside the list or an empty slot.
    PlayerClass* Get_Player_By_ID(int id) const
    {
        if (id < 0 || id >= static_cast<int>(Players.size())) return nullptr;
        return Players[static_cast<size_t>(id)];
    }
    int Get_Num_Players() const { return static_cast<int>(Players.size()); }

    // Until players are created by the game set-up: slot id holds player (or null).
    void Set_Player(int id, PlayerClass* player)
    {
        if (id < 0) return;
        if (id >= static_cast<int>(Players.size())) Players.resize(static_cast<size_t>(id) + 1, nullptr);
        Players[static_cast<size_t>(id)] = player;
    }
    void Remove_All_Players() { Players.clear(); }

private:
    std::vector<PlayerClass*> Players;   // by id; not owned
};

inline PlayerListClass PlayerList;
