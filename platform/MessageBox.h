#pragma once
// Message boxes through a provider.
//
// Callers describe a box by a style word (buttons, icon, default button, modality) and
// get back which button ended it. The provider decides how the box is shown: the
// headless default shows nothing, logs the box and answers the safe choice (Ignore in
// an Abort/Retry/Ignore box, No in a Yes/No box, Cancel where there is one, else OK);
// the windowed build installs a real dialog; tests install a provider that answers
// from a script.

// Buttons (the low four bits of the style).
constexpr unsigned MSGBOX_OK = 0x0;
constexpr unsigned MSGBOX_OK_CANCEL = 0x1;
constexpr unsigned MSGBOX_ABORT_RETRY_IGNORE = 0x2;
constexpr unsigned MSGBOX_YES_NO_CANCEL = 0x3;
constexpr unsigned MSGBOX_YES_NO = 0x4;
constexpr unsigned MSGBOX_RETRY_CANCEL = 0x5;
constexpr unsigned MSGBOX_BUTTON_MASK = 0xF;

// Icons, default button and behaviour flags, or-ed into the style.
constexpr unsigned MSGBOX_ICON_ERROR = 0x10;
constexpr unsigned MSGBOX_ICON_QUESTION = 0x20;
constexpr unsigned MSGBOX_ICON_WARNING = 0x30;
constexpr unsigned MSGBOX_ICON_INFORMATION = 0x40;
constexpr unsigned MSGBOX_DEFAULT_BUTTON_2 = 0x100;
constexpr unsigned MSGBOX_DEFAULT_BUTTON_3 = 0x200;
constexpr unsigned MSGBOX_TASK_MODAL = 0x2000;
constexpr unsigned MSGBOX_FOREGROUND = 0x10000;

// The button that ended the box; 0 when no box could be shown.
enum
{
    MSGBOX_RESULT_NONE   = 0,
    MSGBOX_RESULT_OK     = 1,
    MSGBOX_RESULT_CANCEL = 2,
    MSGBOX_RESULT_ABORT  = 3,
    MSGBOX_RESULT_RETRY  = 4,
    MSGBOX_RESULT_IGNORE = 5,
    MSGBOX_RESULT_YES    = 6,
    MSGBOX_RESULT_NO     = 7,
};

class MessageBoxProviderClass
{
public:
    virtual ~MessageBoxProviderClass() = default;
    // Shows one box and returns the MSGBOX_RESULT_ of the button that ended it. owner is
    // the window the box belongs to, null for none.
    virtual int Show(void* owner, const char* text, const char* title, unsigned style) = 0;
};

// Shows a box through the installed provider (the headless one when none is).
int Platform_Show_Message_Box(void* owner, const char* text, const char* title, unsigned style);

// Installs a provider; null restores the headless default. The caller keeps ownership.
void Platform_Set_Message_Box_Provider(MessageBoxProviderClass* provider);

// The safe answer for a box of this style: what the headless provider returns.
int Platform_Safe_Message_Box_Answer(unsigned style);
