#pragma once
// The combat state of one object in a tactical battle: shields and energy, what it
// targets, and the combat modifier lists that abilities and effects put on it.
//
// The least form until the combat behaviours are built: the eleven combat modifier
// lists (each entry ends at its finish frame, which the object's service enforces) and
// the members the object's debug dump prints. Saves an empty chunk body.

#include "RTS/DataPacks/BaseDataPack.h"
#include "RTS/ModifierList.h"
#include "ROZuv/PooledObject.h"

#include <cstdint>
#include <string>

class TacticalCombatantDataPackClass final : public BaseDataPackClass, public PooledObjectClass<TacticalCombatantDataPackClass, 20, EmptyLockerClass>
{
public:
    static constexpr int COMBAT_MODIFIER_LIST_COUNT = 11;

    TacticalCombatantDataPackClass() = default;
    ~TacticalCombatantDataPackClass() = default;

    bool Save(ChunkWriterClass* writer) override { (void)writer; return true; }
    bool Load(ChunkReaderClass* reader, bool flag) override { (void)reader; (void)flag; return true; }

    // Every list drops the entries whose finish frame has passed.
    void Remove_Expired_Modifiers()
    {
        for (ModifierList<float>& list : CombatModifiers) list.Remove_Expired_Modifiers();
    }
    ModifierList<float>& Get_Combat_Modifiers(int index) { return CombatModifiers[index]; }

    float       CurrentShield = 0.0f;
    float       CurrentEnergy = 0.0f;
    std::string TargetAttackObjectName;
    int32_t     TargetingState = 0;
    int32_t     NextScanForTargetsFrame = 0;
    int32_t     ProjectileRechargeCountdownFrames = 0;
    int32_t     ProjectilePulseCountdown = 0;
    int32_t     LastWeaponBehaviorServiceFrame = 0;
    bool        DirectUserAttackCommand = false;
    bool        PursueTargetObject = false;
    bool        SpaceObjectHasTurnedForTargeting = false;
    float       TargetingStickinessTimeThreshold = 0.0f;

private:
    ModifierList<float> CombatModifiers[COMBAT_MODIFIER_LIST_COUNT];
};
