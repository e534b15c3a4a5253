#pragma once
// The window system: displays, the game's top-level window and its messages.
//
// Two ways to run, chosen once by Initialize:
//  - headed: SDL2 video (a real desktop, or SDL's "offscreen" driver, which gives real
//    windows and OpenGL contexts without a screen). Events are translated into window
//    messages (WindowMessage.h) as they are pumped.
//  - headless: no video at all (CI, servers, the program run without a display). One
//    fake display stands in (tests may set others), windows are records of their title
//    and size, and messages come only from Post_Message, so tests feed the shell's
//    window procedure the same way the real window system would.
//
// Messages for a window that has since been destroyed are dropped when they are read.
// Main thread only. SDL's video stays up once started, for the life of the process:
// its OpenGL driver cannot be unloaded cleanly, so it is loaded once and kept.

#include "platform/WindowMessage.h"

#include <cstdint>
#include <string>
#include <vector>

enum WindowSystemModeType
{
    WINDOW_SYSTEM_AUTOMATIC,   // headed when a display is reachable, else headless
    WINDOW_SYSTEM_HEADLESS,
    WINDOW_SYSTEM_OFFSCREEN,   // headed on SDL's offscreen driver
};

struct DisplayInfoStruct
{
    // The display's rectangle in desktop coordinates (right and bottom exclusive).
    int         Left   = 0;
    int         Top    = 0;
    int         Right  = 0;
    int         Bottom = 0;
    // Physical size; 0 when the display does not report one.
    int         Width_MM  = 0;
    int         Height_MM = 0;
    bool        Primary   = false;   // the display whose top-left is the desktop origin
    std::string Name;
};

enum WindowShowType
{
    WINDOW_SHOW_NORMAL,
    WINDOW_SHOW_MAXIMIZED,
    WINDOW_SHOW_MINIMIZED,
    WINDOW_SHOW_HIDDEN,
};

struct WindowCreateStruct
{
    std::string Title;
    int  Frame_Left    = 0;     // where the frame's top-left corner goes, desktop coordinates
    int  Frame_Top     = 0;
    int  Client_Width  = 640;
    int  Client_Height = 480;
    bool Resizable     = true;
    bool OpenGL        = true;  // the window can carry an OpenGL context (GLContext.h)
};

// One top-level window. Made and destroyed by WindowSystemClass.
class PlatformWindowClass
{
public:
    const std::string& Get_Title() const { return Title; }
    void Get_Client_Size(int& width, int& height) const;
    // The frame's top-left corner in desktop coordinates.
    void Get_Frame_Position(int& left, int& top) const;
    bool Is_Minimized() const;
    bool Is_Maximized() const;
    bool Is_Visible() const;

    void Show(WindowShowType how);
    // Resizes the client area without moving the window.
    void Set_Client_Size(int width, int height);
    // While captured, mouse events keep arriving when the pointer leaves the window.
    void Set_Mouse_Capture(bool captured);
    // Keeps the pointer inside the window (or lets it go).
    void Set_Cursor_Clip(bool clipped);
    bool Is_Cursor_Clipped() const { return Cursor_Clipped; }

    // The SDL window, null headless. For the OpenGL context only.
    void* Get_Native_Handle() const { return Native; }
    bool  Is_Headless() const { return Native == nullptr; }

private:
    friend class WindowSystemClass;
    PlatformWindowClass() = default;
    ~PlatformWindowClass() = default;

    std::string Title;
    void*       Native        = nullptr;   // SDL_Window
    uint32_t    Native_Id     = 0;         // SDL's window id, for routing events
    int         Frame_Left    = 0;         // headless: the recorded placement
    int         Frame_Top     = 0;
    int         Width         = 0;
    int         Height        = 0;
    WindowShowType Show_State = WINDOW_SHOW_HIDDEN;
    bool        Cursor_Clipped = false;
};

class WindowSystemClass
{
public:
    // Starts the window system. Automatic mode is headed when SDL's video starts on the
    // display the environment names (DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER), and
    // headless otherwise. A second call with another mode shuts the first down (SDL's
    // video, once up, stays up). Returns false only when a headed mode was asked for
    // explicitly and SDL's video cannot start; the system is then headless.
    static bool Initialize(WindowSystemModeType mode);
    // Destroys every window, forgets queued messages, restores the default displays.
    static void Shutdown();
    static bool Is_Initialized();
    static bool Is_Headless();

    // Displays, in the window system's order.
    static int  Get_Display_Count();
    static bool Get_Display(int index, DisplayInfoStruct& info);
    // Headless only: the displays to report (an empty list restores the one default
    // display, 1024x768 at the origin with no physical size).
    static void Set_Fake_Displays(const std::vector<DisplayInfoStruct>& displays);

    // Makes a window, hidden until shown; null (logged) on failure.
    static PlatformWindowClass* Create_Window(const WindowCreateStruct& create);
    static void Destroy_Window(PlatformWindowClass* window);
    static bool Is_Window(const PlatformWindowClass* window);

    // Queues a message behind those already waiting. Tests feed the shell this way;
    // the shell posts WM_QUIT through Post_Quit_Message.
    static void Post_Message(const WindowMessageStruct& message);
    static void Post_Quit_Message(int exit_code);
    // Takes the next message, translating whatever the window system has delivered;
    // false when none is waiting.
    static bool Peek_Message(WindowMessageStruct& message);
    // As Peek_Message, but waits up to timeout_ms for one to arrive. Headless, nothing
    // can arrive from outside, so it never waits.
    static bool Wait_Message(WindowMessageStruct& message, uint32_t timeout_ms);

    // Whether a key (virtual-key number) is down, as the translated key messages left
    // it. Headed, the layer installs this as the platform's keyboard state.
    static bool Is_Key_Held(int virtual_key);
    // The pointer in desktop coordinates (headless: 0, 0).
    static void Get_Pointer_Position(int& x, int& y);
};
