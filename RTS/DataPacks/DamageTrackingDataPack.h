#pragma once
// The damage tracking state of one game object: made by the object's creating accessor the
// first time a behaviour (or the object) asks for it, owned and freed by the object.
//
// The least form until its behaviour is built: the pack can be created, owned and freed;
// it holds no state yet and saves an empty chunk body.

#include "RTS/DataPacks/BaseDataPack.h"
#include "ROZuv/PooledObject.h"

class DamageTrackingDataPackClass final : public BaseDataPackClass, public PooledObjectClass<DamageTrackingDataPackClass, 20, EmptyLockerClass>
{
public:
    DamageTrackingDataPackClass() = default;
    ~DamageTrackingDataPackClass() = default;

    bool Save(ChunkWriterClass* writer) override { (void)writer; return true; }
    bool Load(ChunkReaderClass* reader, bool flag) override { (void)reader; (void)flag; return true; }
};
