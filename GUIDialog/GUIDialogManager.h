#pragma once
// The GUI dialog manager as the shell sees it so far: input events offered to the
// active dialogs, which dialog is on top or under the pointer, and the reload of the
// dialog data.
//
// The least interface of the window procedure, the input chain and the hot reload
// until the GUI framework is built; the default has no dialogs and takes nothing.

#include "ROZuv/QVMath/Vector2.h"

#include <cstdint>
#include <string>

// The GUI framework's input events.
enum GUIEventType
{
    GUI_EVENT_FIRST                = 0,
    GUI_EVENT_LEFT_DOWN            = 0,
    GUI_EVENT_LEFT_UP              = 1,
    GUI_EVENT_RIGHT_DOWN           = 2,
    GUI_EVENT_RIGHT_UP             = 3,
    GUI_EVENT_MIDDLE_DOWN          = 4,
    GUI_EVENT_MIDDLE_UP            = 5,
    GUI_EVENT_LEFT_DOUBLE_CLICK    = 6,
    GUI_EVENT_RIGHT_DOUBLE_CLICK   = 7,
    GUI_EVENT_MIDDLE_DOUBLE_CLICK  = 8,
    GUI_EVENT_WHEEL_FORWARD        = 9,
    GUI_EVENT_WHEEL_BACK           = 10,
    GUI_EVENT_MOUSE_MOVE           = 11,
    GUI_EVENT_CHARACTER            = 12,
    GUI_EVENT_KEY_DOWN             = 13,
    GUI_EVENT_TOTAL                = 29,
};

class GUIDialogManagerClass
{
public:
    virtual ~GUIDialogManagerClass() = default;

    // Offers an event to the topmost active dialog and every active dialog that sees
    // all input. True when one took it.
    virtual bool Dispatch_Event(int event, uintptr_t value, const Vector2& point, intptr_t extra)
    {
        (void)event; (void)value; (void)point; (void)extra;
        return false;
    }
    // The list of active dialogs is not empty.
    virtual bool Has_Active_Dialog() const { return false; }
    // The name of the topmost active dialog; empty when none.
    virtual std::string Get_Top_Dialog_Name() const { return std::string(); }
    // The name of the dialog under the pointer; empty when none.
    virtual std::string Find_Dialog_Under_Pointer() const { return std::string(); }
    virtual bool Is_System_Initialized() const { return false; }
    virtual void Check_For_Reload() {}
};

inline GUIDialogManagerClass  DefaultGUIDialogManager;
inline GUIDialogManagerClass* TheGUIDialogManager = &DefaultGUIDialogManager;

// The input-method filter: consumes input-method and input-language messages before
// the window procedure sees them. No input method is attached yet, so it takes none.
inline bool IME_Message_Filter(void* window, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    (void)window; (void)message; (void)wparam; (void)lparam;
    return false;
}
