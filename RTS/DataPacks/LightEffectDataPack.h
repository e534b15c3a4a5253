#pragma once
// The light effect of one game object: a colour it moves to or pulses between, timed in
// game seconds, and the light object that shows it.
//
// The least form until the light effects are built: the values the object's inline
// interface reads, and the light object the object's teardown takes out of play.

#include "RTS/DataPacks/BaseDataPack.h"
#include "ROZuv/PooledObject.h"

#include <cstdint>

class GameObjectClass;

class LightEffectDataPackClass final : public BaseDataPackClass, public PooledObjectClass<LightEffectDataPackClass, 20, EmptyLockerClass>
{
public:
    LightEffectDataPackClass() = default;
    ~LightEffectDataPackClass() = default;

    bool Save(ChunkWriterClass* writer) override { (void)writer; return true; }
    bool Load(ChunkReaderClass* reader, bool flag) override { (void)reader; (void)flag; return true; }

    int32_t EffectKind = 0;              // 0..6, 0 = none
    float   Color[3] = {0.0f, 0.0f, 0.0f};
    float   SecondColor[3] = {0.0f, 0.0f, 0.0f};
    float   Duration = 0.0f;             // seconds
    float   StartTime = 0.0f;            // game seconds
    int32_t PulseCount = 0;
    GameObjectClass* LightObject = nullptr;   // the light shown; not owned (its manager deletes it)
};
