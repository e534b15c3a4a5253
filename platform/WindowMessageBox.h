#pragma once
// Message boxes shown as real dialogs through the window system (SDL), for the game run
// on a desktop. The window layer installs this provider when it starts on a real
// display; headless, and on SDL's offscreen driver, the headless provider stays.
//
// A box that cannot be shown (the dialog fails to open) is logged and answered with the
// safe choice, like a headless box. Closing the dialog without a button also gives the
// safe choice.

#include "platform/MessageBox.h"

#include <vector>

class WindowMessageBoxProviderClass : public MessageBoxProviderClass
{
public:
    int Show(void* owner, const char* text, const char* title, unsigned style) override;

    // One button of a box: what it answers and its label.
    struct ButtonStruct
    {
        int         Result;
        const char* Label;
    };
    // The buttons of a style in their order, left to right; an unknown button set gives OK.
    static std::vector<ButtonStruct> Buttons_Of_Style(unsigned style);
    // Index of the default button (MSGBOX_DEFAULT_BUTTON_2/3), kept inside the set.
    static int Default_Button_Of_Style(unsigned style);
};
