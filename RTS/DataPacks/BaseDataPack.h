#pragma once
// The base of every per-object data pack.
//
// A data pack holds the run-time state of one feature of one game object (its
// movement, its planet state, its fleet ...). An object holds at most one pack per
// kind, created on first use by the object's creating getter and deleted with the
// object through the pack's own kind (there is deliberately no virtual destructor).
//
// Save and load contract: the object manager opens a chunk whose id names the pack
// kind and calls Save; the pack writes only inside that chunk (micro chunks for
// single values, nested chunks for lists and embedded objects), returns the AND of
// every write and never stops early. A pointer to another object is registered for
// the linkage test before it is written as its 8-byte value. Load reads the kind's
// chunk by id until it is consumed; each kind says which unknown ids make the result
// false, and reading always goes on, so the known parts are applied. A pointer read
// back is queued for remapping; a null one is not.

#include <cstdint>

class ChunkReaderClass;
class ChunkWriterClass;

// Chunk ids of the pack kinds inside an object's saved record.
enum
{
    DATA_PACK_LOCOMOTOR_CHUNK = 1102,
    DATA_PACK_PLANETARY_CHUNK = 1104,
};

class BaseDataPackClass
{
public:
    virtual bool Save(ChunkWriterClass* writer) = 0;
    // The flag is false from the object manager; kinds may ignore it.
    virtual bool Load(ChunkReaderClass* reader, bool flag) = 0;

protected:
    BaseDataPackClass() = default;
    ~BaseDataPackClass() = default;   // deleted only through the pack's own kind
};
