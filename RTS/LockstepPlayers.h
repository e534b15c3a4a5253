#pragma once
// The players as the lock-step reads them: in list order (id order), with their id,
// whether a human plays them and still takes part, their name for the log, whether
// this machine hosts the game, and the player list's share of the frame CRC (the
// credits of the active players).

#include "RTS/Player.h"
#include "RTS/PlayerList.h"

#include <cstdint>
#include <string>

namespace LockstepPlayers
{

inline int          Count() { return PlayerList.Get_Num_Players(); }
// The player at a position of the list; null outside it.
inline PlayerClass* At(int index) { return PlayerList.Get_Player_By_Index(index); }
// The player of an id; null (without a report) for an id no player holds.
inline PlayerClass* By_ID(int id)
{
    for (int index = 0; index < Count(); ++index) {
        PlayerClass* player = At(index);
        if (player != nullptr && player->Get_ID() == id) return player;
    }
    return nullptr;
}
inline int          Local_ID() { return PlayerList.Get_Local_Player_ID(); }
inline PlayerClass* Local() { return PlayerList.Get_Local_Player(); }
inline bool         Is_Human(const PlayerClass* player) { return player != nullptr && player->Is_Human(); }
inline bool         Is_Active(const PlayerClass* player) { return player != nullptr && player->Is_Active(); }
inline bool         Is_Host(const PlayerClass* player) { return player != nullptr && player->IsHost; }
inline std::wstring Name(const PlayerClass* player) { return player != nullptr ? *player->Get_Name() : std::wstring(); }
inline uint32_t     CRC() { return PlayerList.Calculate_CRC(0); }
inline int          Human_Count() { return PlayerList.Get_Num_Human_Players(); }

}   // namespace LockstepPlayers
