#pragma once
// The victory monitor of a game mode: it evaluates the mode's victory conditions every
// frame and reports a pending victory, which ends a tactical battle.
//
// The least interface the game mode needs until the victory subsystem builds it: it
// never decides a victory and saves nothing of its own.

#include "ROZuv/ChunkFile.h"

class GameModeClass;

class VictoryMonitorClass
{
public:
    VictoryMonitorClass(GameModeClass* mode, int frame) : Mode(mode), StartFrame(frame) {}
    virtual ~VictoryMonitorClass() = default;

    // Evaluates the victory conditions for the frame.
    virtual void Service(int frame) { (void)frame; }
    virtual bool Is_Victory_Pending() const { return false; }
    // The monitor's state inside the chunk the mode opened.
    virtual bool Save(ChunkWriterClass* writer) const { return writer != nullptr; }
    virtual bool Load(ChunkReaderClass* reader) { return reader != nullptr; }

protected:
    GameModeClass* Mode;   // not owned
    int StartFrame;        // the frame the monitor was created at
};
