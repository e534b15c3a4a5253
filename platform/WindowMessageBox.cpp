#include "platform/WindowMessageBox.h"

#include "platform/WindowSystem.h"
#include "ROZuv/Log.h"

#include <SDL2/SDL.h>

namespace
{

// The button sets, in the order of the MSGBOX_ button values.
const std::vector<WindowMessageBoxProviderClass::ButtonStruct> BUTTON_SETS[] = {
    { { MSGBOX_RESULT_OK, "OK" } },
    { { MSGBOX_RESULT_OK, "OK" }, { MSGBOX_RESULT_CANCEL, "Cancel" } },
    { { MSGBOX_RESULT_ABORT, "Abort" }, { MSGBOX_RESULT_RETRY, "Retry" }, { MSGBOX_RESULT_IGNORE, "Ignore" } },
    { { MSGBOX_RESULT_YES, "Yes" }, { MSGBOX_RESULT_NO, "No" }, { MSGBOX_RESULT_CANCEL, "Cancel" } },
    { { MSGBOX_RESULT_YES, "Yes" }, { MSGBOX_RESULT_NO, "No" } },
    { { MSGBOX_RESULT_RETRY, "Retry" }, { MSGBOX_RESULT_CANCEL, "Cancel" } },
};

uint32_t Icon_Flags(unsigned style)
{
    switch (style & 0xF0) {
    case MSGBOX_ICON_ERROR:   return SDL_MESSAGEBOX_ERROR;
    case MSGBOX_ICON_WARNING: return SDL_MESSAGEBOX_WARNING;
    default:                  return SDL_MESSAGEBOX_INFORMATION;
    }
}

} // namespace

std::vector<WindowMessageBoxProviderClass::ButtonStruct> WindowMessageBoxProviderClass::Buttons_Of_Style(unsigned style)
{
    unsigned set = style & MSGBOX_BUTTON_MASK;
    return set < std::size(BUTTON_SETS) ? BUTTON_SETS[set] : BUTTON_SETS[0];
}

int WindowMessageBoxProviderClass::Default_Button_Of_Style(unsigned style)
{
    int count = int(Buttons_Of_Style(style).size());
    int wanted = (style & MSGBOX_DEFAULT_BUTTON_3) ? 2 : (style & MSGBOX_DEFAULT_BUTTON_2) ? 1 : 0;
    return wanted < count ? wanted : 0;
}

int WindowMessageBoxProviderClass::Show(void* owner, const char* text, const char* title, unsigned style)
{
    int safe = Platform_Safe_Message_Box_Answer(style);
    std::vector<ButtonStruct> buttons = Buttons_Of_Style(style);
    int default_index = Default_Button_Of_Style(style);
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        uint32_t flags = 0;
        if (int(i) == default_index) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (buttons[i].Result == safe) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({ flags, buttons[i].Result, buttons[i].Label });
    }
    // The owner is a window of the window system, or none; anything else is not looked at.
    PlatformWindowClass* window = static_cast<PlatformWindowClass*>(owner);
    SDL_Window* parent = WindowSystemClass::Is_Window(window) ? static_cast<SDL_Window*>(window->Get_Native_Handle()) : nullptr;
    SDL_MessageBoxData box = {};
    box.flags = Icon_Flags(style);
    box.window = parent;
    box.title = title != nullptr ? title : "";
    box.message = text != nullptr ? text : "";
    box.numbuttons = int(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        Debug_Printf("Message box \"%s\" could not be shown (%s); answered with the safe choice: %s\n", box.title,
                     SDL_GetError(), box.message);
        return safe;
    }
    return pressed >= 0 ? pressed : safe;
}
