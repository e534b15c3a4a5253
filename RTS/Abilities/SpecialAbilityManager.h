#pragma once
// The special abilities of one object: the manager that the object's special-ability
// pack holds, initialised from the abilities the object's type lists and serviced with
// the object every frame.
//
// The least form until the ability framework is built: it counts the abilities of its
// owner's type (which decides whether they keep the object in its manager's service
// list) and counts its services; every ability-specific operation is still missing.

#include "RTS/GameObjectType.h"

#include <cstdint>

class GameModeClass;
class GameObjectClass;

class SpecialAbilityManagerClass
{
public:
    // Takes the abilities listed by the owner's type.
    void Init(GameObjectClass* owner, const GameObjectTypeClass* type, bool loading, bool apply_when_loading,
              GameModeClass* mode)
    {
        (void)loading;
        (void)apply_when_loading;
        (void)mode;
        Owner = owner;
        Re_Read_Abilities(type);
    }
    // Reads the owner type's abilities again (after a type was reloaded).
    void Re_Read_Abilities(const GameObjectTypeClass* type)
    {
        AbilityCount = type != nullptr ? static_cast<int>(type->Abilities.size()) : 0;
    }
    // Whether the manager holds any ability (abilities keep the object serviced).
    bool Has_Abilities() const { return AbilityCount > 0; }
    int  Get_Ability_Count() const { return AbilityCount; }
    void Service(int32_t frame) { LastServiceFrame = frame; ++ServiceCount; }
    void On_Player_Relationships_Changed() { ++RelationshipChanges; }
    // The manager offers every new object (and, to a new ability object, the objects
    // already there); the abilities pick their targets from them once they are built.
    void On_New_Object_Created(GameObjectClass* object) { (void)object; ++ObjectsOffered; }
    int  Get_Objects_Offered() const { return ObjectsOffered; }

    GameObjectClass* Get_Owner() const { return Owner; }
    int32_t Get_Last_Service_Frame() const { return LastServiceFrame; }
    int     Get_Service_Count() const { return ServiceCount; }
    int     Get_Relationship_Change_Count() const { return RelationshipChanges; }

private:
    GameObjectClass* Owner = nullptr;   // not owned
    int     AbilityCount = 0;
    int32_t LastServiceFrame = -1;
    int     ServiceCount = 0;
    int     ObjectsOffered = 0;
    int     RelationshipChanges = 0;
};
