#pragma once
// The command bar (the tactical heads-up display) as the shell sees it so far: it takes
// mouse input over its buttons, follows the pointer, reports releases over its options
// and story-summary buttons, and lays itself out for the screen size.
//
// The least interface of the window procedure and the input chain until the command
// bar is built; the default takes nothing.

#include "ROZuv/QVMath/Vector2.h"

#include <cstdint>

class CommandBarClass
{
public:
    virtual ~CommandBarClass() = default;

    // Input codes 0..7: left down, left up, right down, right up, left, right and
    // middle double click, mouse move. True when it took the event.
    virtual bool Mouse_Input(int code, const Vector2& point) { (void)code; (void)point; return false; }
    // Never takes the key.
    virtual void Key_Up(int key, intptr_t data) { (void)key; (void)data; }
    // Records the pointer position only (while a GUI dialog is up).
    virtual void Set_Mouse_Position(const Vector2& point) { (void)point; }
    // Forgets a drag that began on the bar.
    virtual void Clear_Drag() {}
    // A release over the options or story-summary button counts as its click.
    virtual void Options_Button_Released() {}
    virtual void Story_Summary_Button_Released() {}
    virtual void Relayout() {}
    virtual void Set_Screen_Size(int width, int height) { (void)width; (void)height; }
    virtual void Check_For_Reload() {}
};

inline CommandBarClass  DefaultCommandBar;
inline CommandBarClass* TheCommandBar = &DefaultCommandBar;
