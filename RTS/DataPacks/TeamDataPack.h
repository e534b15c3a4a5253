#pragma once
// The team state of one game object: made by the object's creating accessor the
// first time a behaviour (or the object) asks for it, owned and freed by the object.
//
// The least form until its behaviour is built: the pack can be created, owned and freed;
// it holds the member list and saves an empty chunk body.

#include "RTS/DataPacks/BaseDataPack.h"
#include "ROZuv/PooledObject.h"

#include <vector>

class GameObjectClass;

class TeamDataPackClass final : public BaseDataPackClass, public PooledObjectClass<TeamDataPackClass, 20, EmptyLockerClass>
{
public:
    TeamDataPackClass() = default;
    ~TeamDataPackClass() = default;

    bool Save(ChunkWriterClass* writer) override { (void)writer; return true; }
    bool Load(ChunkReaderClass* reader, bool flag) override { (void)reader; (void)flag; return true; }

    std::vector<GameObjectClass*> Members;   // in team order; the first stands for the team; not owned
};
