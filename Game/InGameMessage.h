#pragma once
// The in-game message lists (chat and event messages) as the shell's input chain sees
// them so far: a left click on an event message runs that message's click action.
//
// The least interface until the message lists are built; the default list is empty.

#include "ROZuv/QVMath/Vector2.h"

class InGameMessageClass
{
public:
    virtual ~InGameMessageClass() = default;
    // Only code 0 (left button down) can click a message. True when one took it.
    virtual bool Click(int code, const Vector2& point) { (void)code; (void)point; return false; }
};

inline InGameMessageClass  DefaultEventMessageManager;
inline InGameMessageClass* EventMessageManager = &DefaultEventMessageManager;
