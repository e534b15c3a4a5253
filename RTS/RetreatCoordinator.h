#pragma once
// The retreat coordinator of a tactical mode: the land or the space one, owned by the
// mode (reference-counted), serviced every frame outside the editor, saved under the
// chunk of its kind.
//
// The least interface the game mode needs until the retreat subsystem builds it.

#include "ROZuv/ChunkFile.h"
#include "ROZuv/RefCount.h"

class RetreatCoordinatorClass : public RefCountClass
{
public:
    // Starts the coordinator at the mode's frame.
    virtual void Init(int frame) { (void)frame; }
    virtual void Shutdown() {}
    virtual void Service(int frame) { (void)frame; }
    virtual bool Is_Land_Retreat_Coordinator() const { return false; }
    virtual bool Is_Space_Retreat_Coordinator() const { return false; }
    virtual bool Save(ChunkWriterClass* writer) const { return writer != nullptr; }
    virtual bool Load(ChunkReaderClass* reader) { return reader != nullptr; }
};
