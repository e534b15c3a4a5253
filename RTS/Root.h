#pragma once
// The reference-counted root of everything that can be asked for one of its behaviours
// by behaviour type: game objects, behaviours and the retreat coordinator.
//
// A caller holding any of them asks Get_Behavior(type) and gets the holder's behaviour
// of that type, or null. A game object answers from its behaviour-type table; a
// behaviour answers for its own type and otherwise asks its object; the plain root
// answers null for every type.

#include "ROZuv/RefCount.h"

#include <cstdint>

class RootClass;

class IRootClass : public IRefCountClass
{
public:
    uint32_t Add_Ref(uint64_t owner) override = 0;
    uint32_t Release_Ref(uint64_t owner) override = 0;
    // The holder's behaviour of that type, or null.
    virtual RootClass* Get_Behavior(int type) = 0;

protected:
    ~IRootClass() = default;   // deleted through the reference count
};

class RootClass : public IRootClass, public RefCountClass
{
public:
    RootClass() = default;
    ~RootClass() override = default;

    // Counted through the RefCountClass part, with the owner tag.
    uint32_t Add_Ref(uint64_t owner) override { return RefCountClass::Add_Ref(owner); }
    uint32_t Release_Ref(uint64_t owner) override { return RefCountClass::Release_Ref(owner); }
    RootClass* Get_Behavior(int type) override { (void)type; return nullptr; }
};
