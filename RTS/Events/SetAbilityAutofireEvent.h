#pragma once
// The command that switches the autofire of one unit ability on or off for a list of
// objects, on every machine at the event's frame.
//
// The least form until the ability events are built: the event carries its object ids,
// the ability type and the switch; its encoding and its execution come with them.

#include "RTS/Event.h"

#include <cstdint>
#include <vector>

class SetAbilityAutofireEventClass : public ScheduledEventClass
{
public:
    SetAbilityAutofireEventClass(const std::vector<uint32_t>& object_ids, int32_t ability_type, bool on)
        : ObjectIDs(object_ids), AbilityType(ability_type), On(on)
    {
        Type = EVENT_SET_ABILITY_AUTOFIRE;
    }

    void Execute() override {}

    const std::vector<uint32_t>& Get_Object_IDs() const { return ObjectIDs; }
    int32_t Get_Ability_Type() const { return AbilityType; }
    bool    Is_On() const { return On; }

private:
    std::vector<uint32_t> ObjectIDs;
    int32_t AbilityType;
    bool    On;
};
