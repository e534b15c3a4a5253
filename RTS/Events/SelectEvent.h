#pragma once
// Selection is simulated state: most orders act on the issuing player's selection as
// every machine sees it at the order's frame, so selecting is a command too.
//
// SelectEventClass replaces the player's selection by a list of ids. Wire (after the
// 39-bit header): the count (7 bits), then each id in 32 bits. At most 127 ids, never
// one twice. It answers false to Keeps_Selection: an order queued after it is never
// discarded as a copy of one queued before it.

#include "ROZuv/DynamicVector.h"
#include "RTS/Event.h"

class SelectEventClass : public ScheduledEventClass
{
public:
    static constexpr int COUNT_BITS = 7;
    static constexpr int ID_BITS    = 32;

    // Also clears the game-mode manager's keep-groups mode: a new selection starts
    // without it.
    SelectEventClass();

    // The ids, in order, without repeats, at most 127 (the rest is left out). A team
    // member is replaced by its team when the object access layer knows teams.
    void Set_Object_IDs(const DynamicVectorClass<int>& ids);
    // Empties the vector, appends the ids; returns their count.
    int  Get_Object_IDs(DynamicVectorClass<int>& ids) const;
    bool Keeps_Selection() const override { return false; }
    bool Encode(BitStreamClass* stream) override;
    bool Decode(BitStreamClass* stream) override;
    void Execute() override;

    int Get_Object_Count() const { return static_cast<int>(ObjectCount); }

private:
    unsigned ObjectCount = 0;
    int      ObjectIDs[MAX_EVENT_OBJECT_IDS] = {};
};
