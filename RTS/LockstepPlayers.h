#pragma once
// The players as the lock-step reads them: in list order, with their id, whether a
// human plays them and still takes part, their name for the log, whether this machine
// hosts the game, and the player list's share of the frame CRC.
//
// One place for these questions while the player list grows. Until players record
// it, every listed player counts as an active human, no player hosts (so the timing
// is never adapted by latency), names are empty and the players add nothing to the
// frame CRC; only this file changes when they do.

#include "RTS/Player.h"

#include <cstdint>
#include <string>

namespace LockstepPlayers
{

inline int          Count() { return PlayerList.Get_Num_Players(); }
// The player at a position of the list (list order is id order); null for an empty slot.
inline PlayerClass* At(int index) { return PlayerList.Get_Player_By_ID(index); }
inline PlayerClass* By_ID(int id) { return PlayerList.Get_Player_By_ID(id); }
inline int          Local_ID() { return PlayerList.Get_Local_Player_ID(); }
inline PlayerClass* Local() { return PlayerList.Get_Local_Player(); }
inline bool         Is_Human(const PlayerClass* player) { return player != nullptr; }
inline bool         Is_Active(const PlayerClass* player) { return player != nullptr; }
inline bool         Is_Host(const PlayerClass* player) { return player != nullptr && false; }
inline std::wstring Name(const PlayerClass* player) { (void)player; return std::wstring(); }
inline uint32_t     CRC() { return 0; }

// Active human players.
inline int Human_Count()
{
    int count = 0;
    for (int index = 0; index < Count(); ++index) {
        const PlayerClass* player = At(index);
        if (Is_Human(player) && Is_Active(player)) ++count;
    }
    return count;
}

}   // namespace LockstepPlayers
