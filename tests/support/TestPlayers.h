#pragma once
// Players for suites that need a few in the game's player list: one playable faction,
// players added under given ids, and a player's tech level set the way a saved game
// sets it (the economy that raises tech levels is another subsystem's).

#include "RTS/Faction.h"
#include "RTS/FactionList.h"
#include "RTS/Player.h"
#include "RTS/PlayerList.h"
#include "ROZuv/Edition.h"
#include "support/ChunkBytes.h"
#include "support/ChunkRoundTrip.h"

#include <string>

class TestPlayers
{
public:
    TestPlayers()
    {
        Install_Edition(nullptr);
        FactionList.Remove_All();
        Faction.FactionFieldsStruct::Is_Playable = true;
        FactionList.Add_Faction(&Faction);
        PlayerList.Reset(true);
    }
    ~TestPlayers()
    {
        PlayerList.Reset(true);
        FactionList.Remove_All();
    }
    TestPlayers(const TestPlayers&) = delete;
    TestPlayers& operator=(const TestPlayers&) = delete;

    // A computer player with that id.
    PlayerClass* Add(int id)
    {
        PlayerList.Add_Player(L"Player " + std::to_wstring(id), false, id, id, "Brindar", nullptr);
        return PlayerList.Get_Player_By_ID(id);
    }
    // Loads the player's tech level from its saved micro chunk.
    static void Set_Tech_Level(PlayerClass* player, int level)
    {
        using namespace ChunkBytes;
        ChunkRoundTrip::Load_Bytes(Chunk(77, Chunk(0, Micro(9, I32(level))), true),
                                   [&](ChunkReaderClass* reader) { return player->Load(reader, false); });
    }

    FactionClass Faction{"Brindar"};
};
