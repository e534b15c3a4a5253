#pragma once
// Players as the game data sees them so far: id, faction, credits and the running
// total of income-stream credits; and the player list that finds a player by id.
//
// The least interface until the players subsystem is built. Player ids run from 0 to
// the number of slots - 1; the list does not own its players.

#include "RTS/ModifierList.h"
#include "ROZuv/Assert.h"

#include <cstdint>
#include <vector>

class FactionClass;

// A player's standing towards another player.
enum PlayerAllyStatusType
{
    PLAYER_ALLY_FIRST   = 0,
    PLAYER_ALLY_FRIEND  = 0,
    PLAYER_ALLY_ENEMY   = 1,
    PLAYER_ALLY_NEUTRAL = 2,
    PLAYER_ALLY_TOTAL   = 3,
};

class PlayerClass
{
public:
    static constexpr int INVALID_PLAYER_ID = -1;

    explicit PlayerClass(int id) : ID(id)
    {
        for (int& status : AlliesList) status = PLAYER_ALLY_NEUTRAL;
        if (id >= 0 && id < MAX_ALLY_ENTRIES) AlliesList[id] = PLAYER_ALLY_FRIEND;
    }

    // Standing towards each player id: neutral at first, friend towards itself. Ids
    // outside 0 .. 100 are reported and answer neutral.
    void Set_Ally_Status(int player_id, int status)
    {
        QV_ASSERT(player_id >= 0 && player_id < MAX_ALLY_ENTRIES);
        if (player_id >= 0 && player_id < MAX_ALLY_ENTRIES) AlliesList[player_id] = status;
    }
    int Get_Ally_Status(int player_id) const
    {
        QV_ASSERT(player_id >= 0 && player_id < MAX_ALLY_ENTRIES);
        if (player_id < 0 || player_id >= MAX_ALLY_ENTRIES) return PLAYER_ALLY_NEUTRAL;
        return AlliesList[player_id];
    }
    bool Is_Ally(int player_id) const  { return player_id >= 0 && Get_Ally_Status(player_id) == PLAYER_ALLY_FRIEND; }
    bool Is_Enemy(int player_id) const { return player_id >= 0 && Get_Ally_Status(player_id) == PLAYER_ALLY_ENEMY; }

    int  Get_Tech_Level() const { return TechLevel; }
    void Set_Tech_Level(int level) { TechLevel = level; }
    // Placed remote bombs and the units that place them; neither count drops below 0
    // without a report.
    int Add_Remote_Bombs(int delta)
    {
        NumRemoteBombs += delta;
        QV_ASSERT(NumRemoteBombs >= 0);
        return NumRemoteBombs;
    }
    int Add_Remote_Bombers(int delta)
    {
        NumRemoteBombers += delta;
        QV_ASSERT(NumRemoteBombers >= 0);
        return NumRemoteBombers;
    }
    int Get_Remote_Bomb_Count() const { return NumRemoteBombs; }
    int Get_Remote_Bomber_Count() const { return NumRemoteBombers; }
    // The player's last garrison left play; its countdown comes with the garrison rules.
    void Garrisons_Lost() { GarrisonsLost = true; }
    bool Have_Garrisons_Been_Lost() const { return GarrisonsLost; }
    // The population capacity is recounted once the population cap is built.
    void Recalculate_Population_Capacity() {}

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
    static constexpr int MAX_ALLY_ENTRIES = 101;   // one per player id

    int           ID;
    int           AlliesList[MAX_ALLY_ENTRIES];
    int           TechLevel = 0;
    int           NumRemoteBombs = 0;
    int           NumRemoteBombers = 0;
    bool          GarrisonsLost = false;
    FactionClass* Faction = nullptr;
    float         Credits = 0.0f;
    float         AIIncomeFactor = 1.0f;   // 1 without an AI player
    float         StreamIncome = 0.0f;
    SimpleModifierListClass<bool> AffectedByWeather;   // weather-proofing adds false entries
};

class PlayerListClass
{
public:
    // Size of every per-player array: player ids run from 0 to 100.
    static constexpr int MAX_PLAYERS = 101;
    static int Get_Max_Players() { return MAX_PLAYERS; }

    // The player with that id; null for an id outside the list or an empty slot.
    PlayerClass* Get_Player_By_ID(int id) const
    {
        if (id < 0 || id >= static_cast<int>(Players.size())) return nullptr;
        return Players[static_cast<size_t>(id)];
    }
    int Get_Num_Players() const { return static_cast<int>(Players.size()); }
    // The player of this machine; null (-1) until one is chosen.
    PlayerClass* Get_Local_Player() const { return Get_Player_By_ID(LocalPlayerID); }
    int  Get_Local_Player_ID() const { return Get_Local_Player() != nullptr ? LocalPlayerID : -1; }
    void Set_Local_Player_ID(int id) { LocalPlayerID = id; }

    // Until players are created by the game set-up: slot id holds player (or null).
    void Set_Player(int id, PlayerClass* player)
    {
        if (id < 0) return;
        if (id >= static_cast<int>(Players.size())) Players.resize(static_cast<size_t>(id) + 1, nullptr);
        Players[static_cast<size_t>(id)] = player;
    }
    void Remove_All_Players() { Players.clear(); LocalPlayerID = -1; }

private:
    std::vector<PlayerClass*> Players;   // by id; not owned
    int LocalPlayerID = -1;
};

inline PlayerListClass PlayerList;
