#pragma once
// The special-ability state of one object: its special-ability manager and the
// missile-shield count its abilities keep. Made by the object's initialisation when the
// object's type lists abilities.
//
// The least form until the ability framework is built; saves an empty chunk body.

#include "RTS/Abilities/SpecialAbilityManager.h"
#include "RTS/DataPacks/BaseDataPack.h"
#include "ROZuv/PooledObject.h"

#include <cstdint>

class SpecialAbilityDataPackClass final : public BaseDataPackClass, public PooledObjectClass<SpecialAbilityDataPackClass, 20, EmptyLockerClass>
{
public:
    SpecialAbilityDataPackClass() = default;
    ~SpecialAbilityDataPackClass() = default;

    bool Save(ChunkWriterClass* writer) override { (void)writer; return true; }
    bool Load(ChunkReaderClass* reader, bool flag) override { (void)reader; (void)flag; return true; }

    SpecialAbilityManagerClass& Get_Manager() { return Manager; }
    int32_t Get_Missile_Shield_Count() const { return MissileShieldCount; }

    SpecialAbilityManagerClass Manager;
    int32_t                    MissileShieldCount = 0;
};
