#pragma once
// The base of every command event: a reference-counted order that every machine of a
// game executes at the same simulation frame.
//
// The least interface until the command events are built: an event knows its type
// number and can execute; the queues hold events by reference.

#include "ROZuv/RefCount.h"

#include <cstdint>

class EventClass : public RefCountClass
{
public:
    ~EventClass() override = default;

    virtual int32_t Get_Event_Type() const = 0;
    // Applies the event on this machine at its frame.
    virtual void    Execute() {}
};
