#pragma once
// One lobby player, human or computer, as the game set-up hands it to the player list:
// the staging dialogs, the local-network lobby, the Steam lobby and the replay loader
// fill a vector of these records, and the player list creates the game's players from
// it.
//
// The least interface until the lobby is built: the fields the player list reads and
// writes, in the record's order, with their defaults.

#include "ROZuv/QVNet/Connection.h"

#include <string>

struct InternetPlayerStruct
{
    std::wstring   Name;                  // the player's name; computer players are named by the set-up
    IPAddressClass PublicAddress;         // where the player's datagrams come from (logged)
    IPAddressClass ConnectAddress;        // the address the game connects to
    int            Color = 0;             // colour index
    int            Faction = 0;           // index among the playable factions
    int            Team = 0;
    int            LobbySlotIndex = -1;   // row of the staging dialog; sort key of the set-up
    int            PlayersIndex = -1;     // the lobby entry the running game is updated through
    int            ClanID = -1;
    bool           IsAI = false;
    bool           IsLocal = false;       // the player at this machine
    bool           IsHostPlayer = false;  // hosts the game
    int            AIDifficulty = 0;      // 0 easy, 1 medium, 2 hard
};
