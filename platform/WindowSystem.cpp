#include "platform/WindowSystem.h"

#include "platform/KeyboardLayout.h"
#include "platform/VirtualKeyMap.h"
#include "platform/WindowMessageBox.h"
#include "ROZuv/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

namespace
{

constexpr int VKEY_F10 = 0x79;   // Windows treats F10 as a system key (menu activation)

// Mouse buttons as the layer tracks them (SDL_BUTTON_LEFT... are 1, 2, 3).
struct ButtonMessagesStruct
{
    uint8_t   Button;
    unsigned  Down;
    unsigned  Up;
    unsigned  Double;
    uintptr_t Flag;
};

const ButtonMessagesStruct BUTTON_MESSAGES[] = {
    { SDL_BUTTON_LEFT,   WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON },
    { SDL_BUTTON_RIGHT,  WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON },
    { SDL_BUTTON_MIDDLE, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON },
};

// Keys whose press also types a control character, as the Windows message loop's
// translation step does; the GUI's text fields take them as characters.
const int CONTROL_CHARACTER_KEYS[] = { 0x08, 0x09, 0x0D, 0x1B };

struct WindowSystemStateStruct
{
    bool Initialized   = false;
    bool Headless      = true;
    bool Video_Started = false;   // SDL's video is up (it stays up)
    bool GL_Loaded     = false;   // SDL's OpenGL driver is loaded (it stays loaded)
    std::vector<DisplayInfoStruct>    Fake_Displays;
    std::vector<PlatformWindowClass*> Windows;
    std::deque<WindowMessageStruct>   Queue;
    bool      Held[256]    = {};
    uintptr_t Button_Flags = 0;   // MK_ button flags of the buttons now down
};

WindowSystemStateStruct State;

std::vector<DisplayInfoStruct> Default_Fake_Displays()
{
    DisplayInfoStruct display;
    display.Right   = 1024;
    display.Bottom  = 768;
    display.Primary = true;
    display.Name    = "Headless display";
    return { display };
}

// Reports the keys the translated messages hold down.
class LayerKeyboardClass : public KeyboardStateProviderClass
{
public:
    bool Is_Key_Held(int virtual_key) override { return WindowSystemClass::Is_Key_Held(virtual_key); }
    bool Is_Caps_Lock_On() override { return (SDL_GetModState() & KMOD_CAPS) != 0; }
};

LayerKeyboardClass LayerKeyboard;

// Real dialogs for the message boxes while a real display is in use.
WindowMessageBoxProviderClass WindowMessageBoxes;
bool                          Message_Boxes_Installed = false;

// Drivers without a screen a person could answer a dialog on.
bool Driver_Has_Screen()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0;
}

bool Display_Named_By_Environment()
{
    const char* names[] = { "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER" };
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

bool Start_Video(const char* driver)
{
    if (State.Video_Started) {
        const char* current = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && (current == nullptr || SDL_strcmp(current, driver) != 0)) {
            Debug_Printf("WindowSystem: video already runs on driver %s; %s not started\n",
                         current ? current : "(none)", driver);
        }
        return true;
    }
    if (driver != nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    // Closing the window is the window's own message; SDL's quit event is kept for the
    // signals that ask the program to end.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debug_Printf("WindowSystem: video could not start (%s)\n", SDL_GetError());
        return false;
    }
    State.Video_Started = true;
    Debug_Printf("WindowSystem: video driver %s\n", SDL_GetCurrentVideoDriver());
    return true;
}

// The OpenGL driver is loaded once and never unloaded: its module keeps allocations
// it cannot give back, and reloading it per window would repeat them.
bool Load_GL_Library()
{
    if (State.GL_Loaded) return true;
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        Debug_Printf("WindowSystem: OpenGL could not be loaded (%s)\n", SDL_GetError());
        return false;
    }
    State.GL_Loaded = true;
    return true;
}

PlatformWindowClass* Find_Window(uint32_t native_id)
{
    for (PlatformWindowClass* window : State.Windows) {
        SDL_Window* native = static_cast<SDL_Window*>(window->Get_Native_Handle());
        if (native != nullptr && SDL_GetWindowID(native) == native_id) return window;
    }
    return nullptr;
}

void Queue_Message(PlatformWindowClass* window, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    State.Queue.push_back({ window, message, wparam, lparam });
}

uintptr_t Modifier_Flags()
{
    uintptr_t flags = 0;
    if (State.Held[0x10]) flags |= MK_SHIFT;
    if (State.Held[0x11]) flags |= MK_CONTROL;
    return flags;
}

intptr_t Key_Data(const VirtualKeyMapStruct& key, bool alt, bool previous_down, bool released)
{
    intptr_t data = 1 | (intptr_t(key.ScanCode & 0xFF) << KEYDATA_SCAN_CODE_SHIFT);
    if (key.Extended) data |= KEYDATA_EXTENDED;
    if (alt) data |= KEYDATA_ALT_DOWN;
    if (previous_down) data |= KEYDATA_PREVIOUS_DOWN;
    if (released) data |= KEYDATA_RELEASED;
    return data;
}

// A key released while the window had no focus sends nothing, so every key still
// held when the focus goes is released here, before the focus loss itself.
void Release_Held_Keys(PlatformWindowClass* window)
{
    for (int key = 1; key < 256; ++key) {
        if (!State.Held[key]) continue;
        State.Held[key] = false;
        VirtualKeyMapStruct mapped = { key, 0, false };
        Queue_Message(window, WM_KEYUP, uintptr_t(key), Key_Data(mapped, false, true, true));
    }
}

void Translate_Key(PlatformWindowClass* window, const SDL_KeyboardEvent& event)
{
    VirtualKeyMapStruct key = Platform_Map_Usage_To_Virtual_Key(event.keysym.scancode);
    if (key.VirtualKey == 0) return;   // a key the game has no number for
    // Alt itself, and any key while Alt is held, is a system key.
    bool alt = State.Held[0x12] || (event.keysym.mod & KMOD_ALT) != 0 || key.VirtualKey == 0x12;
    bool system = alt || key.VirtualKey == VKEY_F10;
    if (event.type == SDL_KEYDOWN) {
        bool previous = event.repeat != 0 || State.Held[key.VirtualKey];
        State.Held[key.VirtualKey] = true;
        Queue_Message(window, system ? WM_SYSKEYDOWN : WM_KEYDOWN, uintptr_t(key.VirtualKey),
                      Key_Data(key, alt, previous, false));
        bool plain = !alt && !State.Held[0x11];
        for (int control : CONTROL_CHARACTER_KEYS) {
            if (plain && control == key.VirtualKey) {
                Queue_Message(window, WM_CHAR, uintptr_t(control), Key_Data(key, false, previous, false));
            }
        }
    } else {
        State.Held[key.VirtualKey] = false;
        Queue_Message(window, system ? WM_SYSKEYUP : WM_KEYUP, uintptr_t(key.VirtualKey),
                      Key_Data(key, alt, true, true));
    }
}

// UTF-8 text as one character message per code point; malformed bytes are skipped.
void Translate_Text(PlatformWindowClass* window, const char* text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        unsigned lead = *p++;
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) continue;
        uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        bool good = true;
        for (int i = 0; i < extra; ++i) {
            if ((*p & 0xC0) != 0x80) { good = false; break; }
            code = (code << 6) | (*p++ & 0x3F);
        }
        if (good && code != 0 && code <= 0x10FFFF) Queue_Message(window, WM_CHAR, code, 1);
    }
}

void Translate_Button(PlatformWindowClass* window, const SDL_MouseButtonEvent& event)
{
    for (const ButtonMessagesStruct& button : BUTTON_MESSAGES) {
        if (button.Button != event.button) continue;
        unsigned message;
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            State.Button_Flags |= button.Flag;
            // Every second click of a run is the double click, as in a triple click's
            // down, up, double, up, down, up.
            message = (event.clicks >= 2 && event.clicks % 2 == 0) ? button.Double : button.Down;
        } else {
            State.Button_Flags &= ~button.Flag;
            message = button.Up;
        }
        Queue_Message(window, message, State.Button_Flags | Modifier_Flags(),
                      Make_Point_Param(event.x, event.y));
    }
}

void Translate_Wheel(PlatformWindowClass* window, const SDL_MouseWheelEvent& event)
{
    float notches = event.preciseY;
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    long delta = std::lround(double(notches) * WHEEL_DELTA);
    delta = std::clamp(delta, -32768L, 32767L);
    if (delta == 0) return;
    int x = 0;
    int y = 0;
    WindowSystemClass::Get_Pointer_Position(x, y);
    Queue_Message(window, WM_MOUSEWHEEL, Make_Wheel_WParam(int(delta), State.Button_Flags | Modifier_Flags()),
                  Make_Point_Param(x, y));
}

void Translate_Window_Event(PlatformWindowClass* window, const SDL_WindowEvent& event)
{
    int width = 0;
    int height = 0;
    window->Get_Client_Size(width, height);
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: Queue_Message(window, WM_ACTIVATEAPP, 1, 0); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Release_Held_Keys(window);
        State.Button_Flags = 0;
        Queue_Message(window, WM_ACTIVATEAPP, 0, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE: Queue_Message(window, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_MOVED: Queue_Message(window, WM_MOVE, 0, Make_Point_Param(event.data1, event.data2)); break;
    case SDL_WINDOWEVENT_EXPOSED: Queue_Message(window, WM_PAINT, 0, 0); break;
    case SDL_WINDOWEVENT_MINIMIZED: Queue_Message(window, WM_SIZE, SIZE_MINIMIZED, 0); break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        Queue_Message(window, WM_SIZE, SIZE_MAXIMIZED, Make_Point_Param(width, height));
        break;
    case SDL_WINDOWEVENT_RESTORED:
        Queue_Message(window, WM_SIZE, SIZE_RESTORED, Make_Point_Param(width, height));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Queue_Message(window, WM_SIZE, window->Is_Maximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                      Make_Point_Param(event.data1, event.data2));
        break;
    default: break;
    }
}

void Translate_Event(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        // A signal or the session asks this program to end.
        Queue_Message(State.Windows.empty() ? nullptr : State.Windows.front(), WM_ENDSESSION, 1,
                      ENDSESSION_CLOSEAPP);
        return;
    default: break;
    }
    uint32_t id = 0;
    switch (event.type) {
    case SDL_WINDOWEVENT: id = event.window.windowID; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: id = event.key.windowID; break;
    case SDL_TEXTINPUT: id = event.text.windowID; break;
    case SDL_MOUSEMOTION: id = event.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: id = event.button.windowID; break;
    case SDL_MOUSEWHEEL: id = event.wheel.windowID; break;
    default: return;   // events the game has no message for
    }
    PlatformWindowClass* window = Find_Window(id);
    if (window == nullptr) return;   // its window is gone (or never was ours)
    switch (event.type) {
    case SDL_WINDOWEVENT: Translate_Window_Event(window, event.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: Translate_Key(window, event.key); break;
    case SDL_TEXTINPUT: Translate_Text(window, event.text.text); break;
    case SDL_MOUSEMOTION: {
        uintptr_t flags = Modifier_Flags();
        for (const ButtonMessagesStruct& button : BUTTON_MESSAGES) {
            if (event.motion.state & SDL_BUTTON(button.Button)) flags |= button.Flag;
        }
        Queue_Message(window, WM_MOUSEMOVE, flags, Make_Point_Param(event.motion.x, event.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: Translate_Button(window, event.button); break;
    case SDL_MOUSEWHEEL: Translate_Wheel(window, event.wheel); break;
    default: break;
    }
}

void Pump_Events()
{
    if (State.Headless) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) Translate_Event(event);
}

bool Pop_Message(WindowMessageStruct& message)
{
    while (!State.Queue.empty()) {
        message = State.Queue.front();
        State.Queue.pop_front();
        if (message.Window == nullptr || WindowSystemClass::Is_Window(message.Window)) return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------
// PlatformWindowClass

void PlatformWindowClass::Get_Client_Size(int& width, int& height) const
{
    if (Native != nullptr) {
        SDL_GetWindowSize(static_cast<SDL_Window*>(Native), &width, &height);
        return;
    }
    width = Width;
    height = Height;
}

void PlatformWindowClass::Get_Frame_Position(int& left, int& top) const
{
    if (Native == nullptr) {
        left = Frame_Left;
        top = Frame_Top;
        return;
    }
    SDL_Window* native = static_cast<SDL_Window*>(Native);
    int x = 0;
    int y = 0;
    int border_top = 0;
    int border_left = 0;
    SDL_GetWindowPosition(native, &x, &y);
    SDL_GetWindowBordersSize(native, &border_top, &border_left, nullptr, nullptr);
    left = x - border_left;
    top = y - border_top;
}

bool PlatformWindowClass::Is_Minimized() const
{
    if (Native != nullptr) return (SDL_GetWindowFlags(static_cast<SDL_Window*>(Native)) & SDL_WINDOW_MINIMIZED) != 0;
    return Show_State == WINDOW_SHOW_MINIMIZED;
}

bool PlatformWindowClass::Is_Maximized() const
{
    if (Native != nullptr) return (SDL_GetWindowFlags(static_cast<SDL_Window*>(Native)) & SDL_WINDOW_MAXIMIZED) != 0;
    return Show_State == WINDOW_SHOW_MAXIMIZED;
}

bool PlatformWindowClass::Is_Visible() const
{
    if (Native != nullptr) return (SDL_GetWindowFlags(static_cast<SDL_Window*>(Native)) & SDL_WINDOW_SHOWN) != 0;
    return Show_State != WINDOW_SHOW_HIDDEN;
}

void PlatformWindowClass::Show(WindowShowType how)
{
    if (Native != nullptr) {
        SDL_Window* native = static_cast<SDL_Window*>(Native);
        switch (how) {
        case WINDOW_SHOW_NORMAL:    SDL_ShowWindow(native); SDL_RestoreWindow(native); break;
        case WINDOW_SHOW_MAXIMIZED: SDL_ShowWindow(native); SDL_MaximizeWindow(native); break;
        case WINDOW_SHOW_MINIMIZED: SDL_MinimizeWindow(native); break;
        case WINDOW_SHOW_HIDDEN:    SDL_HideWindow(native); break;
        }
        return;
    }
    // Headless: the size messages a real window would send on the change.
    WindowShowType before = Show_State;
    Show_State = how;
    if (how == before || how == WINDOW_SHOW_HIDDEN) return;
    uintptr_t kind = how == WINDOW_SHOW_MAXIMIZED ? SIZE_MAXIMIZED
                   : how == WINDOW_SHOW_MINIMIZED ? SIZE_MINIMIZED : SIZE_RESTORED;
    intptr_t size = how == WINDOW_SHOW_MINIMIZED ? 0 : Make_Point_Param(Width, Height);
    Queue_Message(this, WM_SIZE, kind, size);
}

void PlatformWindowClass::Set_Client_Size(int width, int height)
{
    if (Native != nullptr) {
        SDL_SetWindowSize(static_cast<SDL_Window*>(Native), width, height);
        return;
    }
    Width = width;
    Height = height;
    if (Show_State != WINDOW_SHOW_HIDDEN) Queue_Message(this, WM_SIZE, SIZE_RESTORED, Make_Point_Param(width, height));
}

void PlatformWindowClass::Set_Mouse_Capture(bool captured)
{
    if (Native != nullptr) SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
}

void PlatformWindowClass::Set_Cursor_Clip(bool clipped)
{
    Cursor_Clipped = clipped;
    if (Native != nullptr) SDL_SetWindowGrab(static_cast<SDL_Window*>(Native), clipped ? SDL_TRUE : SDL_FALSE);
}

// ---------------------------------------------------------------------------------------
// WindowSystemClass

bool WindowSystemClass::Initialize(WindowSystemModeType mode)
{
    if (State.Initialized) Shutdown();
    State.Initialized = true;
    State.Headless = true;
    if (State.Fake_Displays.empty()) State.Fake_Displays = Default_Fake_Displays();
    bool headed = false;
    switch (mode) {
    case WINDOW_SYSTEM_HEADLESS: break;
    case WINDOW_SYSTEM_AUTOMATIC: headed = Display_Named_By_Environment() && Start_Video(nullptr); break;
    case WINDOW_SYSTEM_OFFSCREEN:
        headed = Start_Video("offscreen");
        if (!headed) {
            Debug_Printf("WindowSystem: continuing headless\n");
            return false;
        }
        break;
    }
    if (!headed) {
        Debug_Printf("WindowSystem: headless (no display)\n");
        return true;
    }
    State.Headless = false;
    Platform_Set_Keyboard_State_Provider(&LayerKeyboard);
    if (Driver_Has_Screen()) {
        Platform_Set_Message_Box_Provider(&WindowMessageBoxes);
        Message_Boxes_Installed = true;
    }
    return true;
}

void WindowSystemClass::Shutdown()
{
    while (!State.Windows.empty()) Destroy_Window(State.Windows.back());
    State.Queue.clear();
    std::fill(std::begin(State.Held), std::end(State.Held), false);
    State.Button_Flags = 0;
    State.Fake_Displays = Default_Fake_Displays();
    if (!State.Headless) Platform_Set_Keyboard_State_Provider(nullptr);
    if (Message_Boxes_Installed) Platform_Set_Message_Box_Provider(nullptr);
    Message_Boxes_Installed = false;
    State.Headless = true;
    State.Initialized = false;
}

bool WindowSystemClass::Is_Initialized() { return State.Initialized; }
bool WindowSystemClass::Is_Headless() { return State.Headless; }

int WindowSystemClass::Get_Display_Count()
{
    if (State.Headless) return int(State.Fake_Displays.size());
    int count = SDL_GetNumVideoDisplays();
    return count < 0 ? 0 : count;
}

bool WindowSystemClass::Get_Display(int index, DisplayInfoStruct& info)
{
    if (index < 0 || index >= Get_Display_Count()) return false;
    if (State.Headless) {
        info = State.Fake_Displays[size_t(index)];
        return true;
    }
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(index, &bounds) != 0) return false;
    info = DisplayInfoStruct();
    info.Left = bounds.x;
    info.Top = bounds.y;
    info.Right = bounds.x + bounds.w;
    info.Bottom = bounds.y + bounds.h;
    info.Primary = bounds.x == 0 && bounds.y == 0;
    const char* name = SDL_GetDisplayName(index);
    info.Name = name ? name : "";
    // The physical size from the resolution the display reports; none reported, none known.
    float diagonal = 0.0f;
    float horizontal = 0.0f;
    float vertical = 0.0f;
    if (SDL_GetDisplayDPI(index, &diagonal, &horizontal, &vertical) == 0 && horizontal > 0.0f && vertical > 0.0f) {
        info.Width_MM = int(std::lround(bounds.w / horizontal * 25.4));
        info.Height_MM = int(std::lround(bounds.h / vertical * 25.4));
    }
    return true;
}

void WindowSystemClass::Set_Fake_Displays(const std::vector<DisplayInfoStruct>& displays)
{
    State.Fake_Displays = displays.empty() ? Default_Fake_Displays() : displays;
}

PlatformWindowClass* WindowSystemClass::Create_Window(const WindowCreateStruct& create)
{
    if (!State.Initialized) Initialize(WINDOW_SYSTEM_AUTOMATIC);
    if (create.Client_Width <= 0 || create.Client_Height <= 0) {
        Debug_Printf("WindowSystem: window \"%s\" asked for a size of %dx%d\n", create.Title.c_str(),
                     create.Client_Width, create.Client_Height);
        return nullptr;
    }
    PlatformWindowClass* window = new PlatformWindowClass();
    window->Title = create.Title;
    window->Frame_Left = create.Frame_Left;
    window->Frame_Top = create.Frame_Top;
    window->Width = create.Client_Width;
    window->Height = create.Client_Height;
    if (!State.Headless) {
        uint32_t flags = SDL_WINDOW_HIDDEN;
        if (create.Resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (create.OpenGL) {
            if (!Load_GL_Library()) {
                delete window;
                return nullptr;
            }
            // The frame buffer's format is fixed when the window is made.
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
            flags |= SDL_WINDOW_OPENGL;
        }
        SDL_Window* native = SDL_CreateWindow(create.Title.c_str(), create.Frame_Left, create.Frame_Top,
                                              create.Client_Width, create.Client_Height, flags);
        if (native == nullptr) {
            Debug_Printf("WindowSystem: window \"%s\" could not be made (%s)\n", create.Title.c_str(), SDL_GetError());
            delete window;
            return nullptr;
        }
        // SDL places the client area; the frame's corner is what was asked for.
        int top = 0;
        int left = 0;
        if (SDL_GetWindowBordersSize(native, &top, &left, nullptr, nullptr) == 0 && (top != 0 || left != 0)) {
            SDL_SetWindowPosition(native, create.Frame_Left + left, create.Frame_Top + top);
        }
        window->Native = native;
        window->Native_Id = SDL_GetWindowID(native);
    }
    State.Windows.push_back(window);
    return window;
}

void WindowSystemClass::Destroy_Window(PlatformWindowClass* window)
{
    auto found = std::find(State.Windows.begin(), State.Windows.end(), window);
    if (found == State.Windows.end()) return;
    State.Windows.erase(found);
    if (window->Native != nullptr) SDL_DestroyWindow(static_cast<SDL_Window*>(window->Native));
    delete window;
}

bool WindowSystemClass::Is_Window(const PlatformWindowClass* window)
{
    return window != nullptr && std::find(State.Windows.begin(), State.Windows.end(), window) != State.Windows.end();
}

void WindowSystemClass::Post_Message(const WindowMessageStruct& message)
{
    State.Queue.push_back(message);
}

void WindowSystemClass::Post_Quit_Message(int exit_code)
{
    Queue_Message(nullptr, WM_QUIT, uintptr_t(exit_code), 0);
}

bool WindowSystemClass::Peek_Message(WindowMessageStruct& message)
{
    Pump_Events();
    return Pop_Message(message);
}

bool WindowSystemClass::Wait_Message(WindowMessageStruct& message, uint32_t timeout_ms)
{
    if (Peek_Message(message)) return true;
    if (State.Headless) return false;
    uint32_t start = SDL_GetTicks();
    for (;;) {
        uint32_t spent = SDL_GetTicks() - start;
        if (spent >= timeout_ms) return false;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, int(std::min<uint32_t>(timeout_ms - spent, 0x7FFFFFFF))) != 1) {
            return Peek_Message(message);
        }
        Translate_Event(event);
        if (Peek_Message(message)) return true;
    }
}

bool WindowSystemClass::Is_Key_Held(int virtual_key)
{
    return virtual_key > 0 && virtual_key < 256 && State.Held[virtual_key];
}

void WindowSystemClass::Get_Pointer_Position(int& x, int& y)
{
    x = 0;
    y = 0;
    if (!State.Headless) SDL_GetGlobalMouseState(&x, &y);
}
