#pragma once
// A player's build queue in a multiplayer-style tactical game, as the players see it
// so far: made for a player id (or empty, for loading), serviced per frame, counted
// by type, saved and loaded inside the chunk the player opens for it.
//
// The least interface until production is built: nothing is ever queued, and the
// save holds the player id (micro chunk 0).

#include "ROZuv/ChunkFile.h"
#include "ROZuv/SaveLoadTemplates.h"

class GameObjectTypeClass;

class TacticalBuildQueue
{
public:
    TacticalBuildQueue() = default;
    explicit TacticalBuildQueue(int player_id) : PlayerID(player_id) {}
    virtual ~TacticalBuildQueue() = default;

    int  Get_Player_ID() const { return PlayerID; }
    void Service() {}
    int  Get_Queued_Count(const GameObjectTypeClass* type) const { (void)type; return 0; }

    bool Save(ChunkWriterClass* writer) const
    {
        return writer != nullptr && Write_Micro_Chunk_Value(*writer, 0, PlayerID);
    }
    // Other micro chunks are skipped; a player id of the wrong size gives false.
    bool Load(ChunkReaderClass* reader)
    {
        if (reader == nullptr) return false;
        bool ok = true;
        while (reader->Open_Micro_Chunk()) {
            if (reader->Cur_Micro_Chunk_ID() == 0) ok = Read_Micro_Chunk_Value(*reader, PlayerID) && ok;
            reader->Close_Micro_Chunk();
        }
        return ok;
    }

private:
    int PlayerID = -1;   // the queue's owner
};
