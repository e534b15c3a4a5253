#pragma once
// The bombing runs of a land battle: owned by the land mode, initialised when play
// begins (not in the editor), serviced every frame, saved with the mode.
//
// The least interface the game mode needs until the bombing runs are built.

#include "ROZuv/ChunkFile.h"

class GameModeClass;

class BombingRunManagerClass
{
public:
    virtual ~BombingRunManagerClass() = default;
    virtual void Initialize(GameModeClass* mode) { (void)mode; }
    virtual void Shutdown() {}
    virtual void Service(int frame) { (void)frame; }
    virtual bool Save(ChunkWriterClass* writer) const { return writer != nullptr; }
    virtual bool Load(ChunkReaderClass* reader) { return reader != nullptr; }
};
