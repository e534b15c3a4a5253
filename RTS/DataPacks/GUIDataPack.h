#pragma once
// The GUI highlight of one game object: flashing, colour cycling and fading, as the
// object's GUI setters and the command that sets an object's GUI index drive it.
//
// The least form until the game-play UI is built: the values the object's inline
// interface reads and writes; the pack saves an empty chunk body.

#include "RTS/DataPacks/BaseDataPack.h"
#include "ROZuv/PooledObject.h"

class GUIDataPackClass final : public BaseDataPackClass, public PooledObjectClass<GUIDataPackClass, 20, EmptyLockerClass>
{
public:
    GUIDataPackClass() = default;
    ~GUIDataPackClass() = default;

    bool Save(ChunkWriterClass* writer) override { (void)writer; return true; }
    bool Load(ChunkReaderClass* reader, bool flag) override { (void)reader; (void)flag; return true; }

    float   HighlightLevel = 0.0f;       // intensity (a flash or hilite constant, or its negative)
    float   HighlightDuration = 0.0f;    // seconds of one flash or fade
    float   HighlightStartTime = 0.0f;   // game seconds at which the current flash started
    int32_t HighlightMode = 0;           // 0 = none
    float   CyclePhase = 0.0f;           // phase of the colour cycle
    float   CycleColor[3] = {0.0f, 0.0f, 0.0f};
    int32_t RepeatCount = 0;             // flashes still to run
};
