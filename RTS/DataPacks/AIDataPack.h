#pragma once
// The AI state of one game object: made by the object's creating accessor the
// first time a behaviour (or the object) asks for it, owned and freed by the object.
//
// The least form until its behaviour is built: the pack can be created, owned and freed;
// it holds no state yet and saves an empty chunk body.

#include "RTS/DataPacks/BaseDataPack.h"
#include "ROZuv/PooledObject.h"

class AIDataPackClass final : public BaseDataPackClass, public PooledObjectClass<AIDataPackClass, 20, EmptyLockerClass>
{
public:
    AIDataPackClass() = default;
    ~AIDataPackClass() = default;

    bool Save(ChunkWriterClass* writer) override { (void)writer; return true; }
    bool Load(ChunkReaderClass* reader, bool flag) override { (void)reader; (void)flag; return true; }
};
