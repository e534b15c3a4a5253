#pragma once
// The fogged models of a tactical mode: what the local player last saw of objects now
// hidden by the fog. Created when a tactical mode starts, serviced with the fog maps.
//
// The least interface the game mode needs until the fog of war is built.

#include "ROZuv/ChunkFile.h"

class FoggedModelManager
{
public:
    virtual ~FoggedModelManager() = default;
    virtual void Init() {}
    virtual void Shutdown() {}
    virtual void Service(int frame) { (void)frame; }
    virtual bool Save(ChunkWriterClass* writer, bool map_only) const { (void)map_only; return writer != nullptr; }
    virtual bool Load(ChunkReaderClass* reader, bool map_only) { (void)map_only; return reader != nullptr; }
};
