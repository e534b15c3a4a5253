#pragma once
// The in-game message lists (the chat list and the event-message list) as the shell
// sees them so far: how they are made, and a left click on an event message running
// that message's click action.
//
// The least interface until the message lists are built; a list holds no messages yet.

#include "ROZuv/QVMath/Vector2.h"

#include <string>

class InGameMessageClass
{
public:
    virtual ~InGameMessageClass() = default;
    // Only code 0 (left button down) can click a message. True when one took it.
    virtual bool Click(int code, const Vector2& point) { (void)code; (void)point; return false; }

    // How a list starts: no font yet, both anchors near the top-left corner, small
    // text, messages shown for ten seconds, at most 24 of them.
    std::string Font_Name;
    void*       Font = nullptr;
    Vector2     Anchor { 0.01f, 0.01f };
    Vector2     Second_Anchor { 0.01f, 0.01f };
    bool        Display_Flags[3] = { false, false, false };
    float       Text_Scale = 0.1f;
    float       Line_Spacing = 0.003f;
    int         Lifetime_Ms = 10000;
    int         Max_Messages = 24;
};

// The two lists, made with the program.
inline InGameMessageClass  DefaultInGameMessageManager;
inline InGameMessageClass  DefaultEventMessageManager;
inline InGameMessageClass* InGameMessageManager = &DefaultInGameMessageManager;   // chat
inline InGameMessageClass* EventMessageManager = &DefaultEventMessageManager;     // event messages
