#pragma once
// The tactical build objects state of one game object: made by the object's creating accessor the
// first time a behaviour (or the object) asks for it, owned and freed by the object.
//
// The least form until its behaviour is built: the pack can be created, owned and freed;
// it holds what the pad builds and saves an empty chunk body.

#include "RTS/DataPacks/BaseDataPack.h"
#include "ROZuv/PooledObject.h"

class GameObjectClass;

class TacticalBuildObjectsDataPackClass final : public BaseDataPackClass, public PooledObjectClass<TacticalBuildObjectsDataPackClass, 20, EmptyLockerClass>
{
public:
    TacticalBuildObjectsDataPackClass() = default;
    ~TacticalBuildObjectsDataPackClass() = default;

    bool Save(ChunkWriterClass* writer) override { (void)writer; return true; }
    bool Load(ChunkReaderClass* reader, bool flag) override { (void)reader; (void)flag; return true; }

    GameObjectClass* UnitUnderConstruction = nullptr;   // being built on the pad; not owned
    GameObjectClass* UnitConstructed = nullptr;         // built by the pad; not owned
};
