#pragma once
// Selects every selectable object the player owns (the UI's select-all command). No
// fields of its own: the 39-bit header is the whole event.

#include "RTS/Event.h"

class SelectAllEventClass : public ScheduledEventClass
{
public:
    // Also clears the keep-groups mode.
    SelectAllEventClass();

    void Init() {}
    void Execute() override;
};
