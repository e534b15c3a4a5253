#pragma once
// The queue of locally issued command events. Each event added here is stamped with its
// execution frame and sent to every machine, so the simulation changes only in
// lock-step.
//
// The least interface until the lock-step queues are built: the queue holds every event
// added, in order, with one reference each, until it is cleared; nothing is sent or
// executed yet.

#include "RTS/Event.h"
#include "ROZuv/SmartPtr.h"

#include <vector>

class OutgoingEventQueueClass
{
public:
    // Takes a reference on the event; a null event is ignored.
    void Add(EventClass* event)
    {
        if (event != nullptr) Events.emplace_back(event);
    }
    int         Get_Count() const { return static_cast<int>(Events.size()); }
    EventClass* Get_Event(int index) const { return Events[static_cast<size_t>(index)].Get(); }
    void        Clear() { Events.clear(); }

private:
    std::vector<SmartPtr<EventClass>> Events;   // in the order added
};

inline OutgoingEventQueueClass OutgoingEventQueue;
