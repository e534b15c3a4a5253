#pragma once
// The galactic fleet state of one fleet object: its member objects and its speed.
//
// The least form until the fleet behaviour is built: the members and the speed the
// object's debug dump prints; the pack saves an empty chunk body.

#include "RTS/DataPacks/BaseDataPack.h"
#include "ROZuv/PooledObject.h"

#include <vector>

class GameObjectClass;

class FleetDataPackClass final : public BaseDataPackClass, public PooledObjectClass<FleetDataPackClass, 20, EmptyLockerClass>
{
public:
    FleetDataPackClass() = default;
    ~FleetDataPackClass() = default;

    bool Save(ChunkWriterClass* writer) override { (void)writer; return true; }
    bool Load(ChunkReaderClass* reader, bool flag) override { (void)reader; (void)flag; return true; }

    int   Get_Member_Count() const { return static_cast<int>(Members.size()); }
    float Get_Speed() const { return Speed; }

    std::vector<GameObjectClass*> Members;   // not owned
    float                         Speed = 0.0f;
};
