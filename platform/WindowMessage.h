#pragma once
// Window messages as the shell's window procedure receives them.
//
// The window layer turns every event of the window system (SDL headed, a test-fed queue
// headless) into one of these: a message number, a window, and two parameters packed
// the way the window procedure unpacks them (client points as two signed 16-bit halves,
// key data with its repeat and previous-state bits, the wheel delta in the high half of
// wparam in 120-per-notch units). Message numbers, key-data bits and button flags keep
// the Windows numbering, because the shell's tables and the saved key bindings are
// written in it.

#include <cstdint>

class PlatformWindowClass;

// Message numbers.
enum WindowMessageType : unsigned
{
    WM_NULL            = 0x0000,
    WM_DESTROY         = 0x0002,
    WM_MOVE            = 0x0003,
    WM_SIZE            = 0x0005,
    WM_PAINT           = 0x000F,
    WM_CLOSE           = 0x0010,
    WM_QUERYENDSESSION = 0x0011,
    WM_QUIT            = 0x0012,
    WM_ERASEBKGND      = 0x0014,
    WM_ENDSESSION      = 0x0016,
    WM_ACTIVATEAPP     = 0x001C,
    WM_KEYDOWN         = 0x0100,
    WM_KEYUP           = 0x0101,
    WM_CHAR            = 0x0102,
    WM_SYSKEYDOWN      = 0x0104,
    WM_SYSKEYUP        = 0x0105,
    WM_COMMAND         = 0x0111,
    WM_SYSCOMMAND      = 0x0112,
    WM_MOUSEMOVE       = 0x0200,
    WM_LBUTTONDOWN     = 0x0201,
    WM_LBUTTONUP       = 0x0202,
    WM_LBUTTONDBLCLK   = 0x0203,
    WM_RBUTTONDOWN     = 0x0204,
    WM_RBUTTONUP       = 0x0205,
    WM_RBUTTONDBLCLK   = 0x0206,
    WM_MBUTTONDOWN     = 0x0207,
    WM_MBUTTONUP       = 0x0208,
    WM_MBUTTONDBLCLK   = 0x0209,
    WM_MOUSEWHEEL      = 0x020A,
    WM_SIZING          = 0x0214,
    WM_ENTERSIZEMOVE   = 0x0231,
    WM_EXITSIZEMOVE    = 0x0232,
};

// WM_SIZE kinds (wparam).
constexpr uintptr_t SIZE_RESTORED  = 0;
constexpr uintptr_t SIZE_MINIMIZED = 1;
constexpr uintptr_t SIZE_MAXIMIZED = 2;

// WM_QUERYENDSESSION / WM_ENDSESSION lparam: only this program is asked to close (the
// window system or a signal asks it to end), as opposed to a log-off or shutdown.
constexpr intptr_t ENDSESSION_CLOSEAPP = 1;

// WM_SYSCOMMAND commands (the whole wparam).
constexpr uintptr_t SC_KEYMENU      = 0xF100;
constexpr uintptr_t SC_MONITORPOWER = 0xF170;

// Mouse-message wparam flags: buttons and modifier keys held during the event.
constexpr uintptr_t MK_LBUTTON = 0x0001;
constexpr uintptr_t MK_RBUTTON = 0x0002;
constexpr uintptr_t MK_SHIFT   = 0x0004;
constexpr uintptr_t MK_CONTROL = 0x0008;
constexpr uintptr_t MK_MBUTTON = 0x0010;

// The wheel delta of one notch.
constexpr int WHEEL_DELTA = 120;

// Key data (lparam of the key messages).
constexpr intptr_t KEYDATA_REPEAT_COUNT_MASK = 0xFFFF;       // always 1 here
constexpr int      KEYDATA_SCAN_CODE_SHIFT   = 16;           // set-1 scan code, 8 bits
constexpr intptr_t KEYDATA_EXTENDED          = 1 << 24;      // right-hand Ctrl/Alt, arrows' own block...
constexpr intptr_t KEYDATA_ALT_DOWN          = 1 << 29;      // Alt held (the system-key messages)
constexpr intptr_t KEYDATA_PREVIOUS_DOWN     = 1 << 30;      // the key was already down: an auto-repeat
constexpr intptr_t KEYDATA_RELEASED          = intptr_t(1) << 31;

// WM_SIZING lparam: the dragged frame rectangle, desktop coordinates.
struct SizingRectStruct
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

struct WindowMessageStruct
{
    PlatformWindowClass* Window  = nullptr;   // null for messages to no window (WM_QUIT)
    unsigned             Message = WM_NULL;
    uintptr_t            WParam  = 0;
    intptr_t             LParam  = 0;
};

// Packs two signed 16-bit values as the low and high halves of a parameter.
inline intptr_t Make_Point_Param(int low, int high)
{
    return intptr_t(uint32_t(uint16_t(int16_t(low))) | (uint32_t(uint16_t(int16_t(high))) << 16));
}

// The signed low and high 16-bit halves of a parameter.
inline int Param_Low_Signed(uintptr_t value)  { return int16_t(uint16_t(value & 0xFFFF)); }
inline int Param_High_Signed(uintptr_t value) { return int16_t(uint16_t((value >> 16) & 0xFFFF)); }

// The wheel message's wparam: the signed delta in the high half, the MK_ flags low.
inline uintptr_t Make_Wheel_WParam(int delta, uintptr_t key_flags)
{
    return (uintptr_t(uint16_t(int16_t(delta))) << 16) | (key_flags & 0xFFFF);
}
