#pragma once
// The setup phase of a tactical battle: created by the mode, started when play begins
// in a land battle, serviced every frame; while it runs nothing pays or moves yet and
// the fog of war is not serviced.
//
// The least interface the game mode needs until the setup phase is built.

#include "ROZuv/ChunkFile.h"

class GameModeClass;

class SetupPhaseManagerClass
{
public:
    explicit SetupPhaseManagerClass(GameModeClass* mode) : Mode(mode) {}
    virtual ~SetupPhaseManagerClass() = default;

    virtual void Start_Setup_Phase() { Running = true; }
    virtual void Service(int frame) { (void)frame; }
    bool         Is_Running() const { return Running; }
    virtual bool Save(ChunkWriterClass* writer) const { return writer != nullptr; }
    virtual bool Load(ChunkReaderClass* reader) { return reader != nullptr; }

protected:
    GameModeClass* Mode;      // not owned
    bool           Running = false;
};
