#pragma once
// The flight state of one projectile: its targets, its path and the damage it carries.
//
// The least form until the projectile behaviour is built: the members the object's
// debug dump prints; the pack saves an empty chunk body.

#include "RTS/DataPacks/BaseDataPack.h"
#include "ROZuv/PooledObject.h"
#include "ROZuv/QVMath/Vector3.h"

#include <cstdint>

class GameObjectClass;

class ProjectileDataPackClass final : public BaseDataPackClass, public PooledObjectClass<ProjectileDataPackClass, 20, EmptyLockerClass>
{
public:
    ProjectileDataPackClass() = default;
    ~ProjectileDataPackClass() = default;

    bool Save(ChunkWriterClass* writer) override { (void)writer; return true; }
    bool Load(ChunkReaderClass* reader, bool flag) override { (void)reader; (void)flag; return true; }

    GameObjectClass* OriginalTargetObject = nullptr;   // not owned
    int32_t  OriginalTargetObjectHardPointIndex = -1;
    GameObjectClass* MissileTargetObject = nullptr;    // not owned
    int32_t  MissileTargetObjectHardPointIndex = -1;
    int32_t  WhoFiredMe = -1;
    Vector3  MissileTargetInaccuracyOffset{0.0f, 0.0f, 0.0f};
    float    RocketDistanceAlongSpline = 0.0f;
    Vector3  FireAtPosition{0.0f, 0.0f, 0.0f};
    float    DamageAmount = 0.0f;
    bool     PathRedirectedForMissileShield = false;
    float    RocketMaxFlightDistance = 0.0f;
    float    MaxTravelDistance = 0.0f;
    float    DistanceTravelled = 0.0f;
    Vector3  LastKnownVelocity{0.0f, 0.0f, 0.0f};
    int32_t  MuzzleDelayExpires = 0;
    Vector3  InitialFacing{0.0f, 0.0f, 0.0f};
    int32_t  CreationFrame = 0;
    int32_t  DamageTypeNameCRC = 0;
    float    Speed = 0.0f;
    float    BombFallRate = 0.0f;
};
