#pragma once
// The program's one top-level window: which monitor it opens on, the display size,
// creating it, and the window procedure that turns its messages into the program's
// reactions (focus, closing, sizes, and every key and mouse message handed to the
// input dispatch).
//
// The monitor rule: with no "MONITOR=" the window opens on the monitor whose top-left
// corner is the desktop origin, otherwise on that monitor in enumeration order. The
// chosen monitor's aspect ratio is the larger of its pixel and physical ratios (4/3 for
// a side of size 0); above 1.4 the monitor is wide.
//
// Focus: a focus loss pauses the audio and the movie once, a gain resumes them once
// and asks for a data reload one second later (not while input is disabled or a
// multiplayer game runs). Main thread only: the procedure runs inside the main loop's
// message pump.

#include "platform/WindowSystem.h"

#include <cstdint>

// A monitor's rectangle in desktop coordinates.
struct MonitorRectStruct
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

constexpr int NO_MONITOR = -1;

extern PlatformWindowClass* Main_Window;        // the main window; null until created
extern void*                hInstance;          // the instance given to Create_Main_Window
// Monitor to open on, in enumeration order; -1: the one at the desktop origin. The
// command line's "MONITOR=" value itself, so the two never disagree.
extern int&                 Monitor_Index;
extern int                  MonitorHandle;      // the chosen monitor (display index); NO_MONITOR until chosen
extern MonitorRectStruct    Monitor_Rect;       // the chosen monitor's rectangle
extern float                Default_Aspect_Ratio;
extern bool                 Widescreen_Detected;
extern bool                 Audio_Paused_For_Focus;
extern bool                 Keep_Active_For_Debug_Window;   // the AI debug window is active

// Display_Width/Height from "SCREENWIDTH="/"SCREENHEIGHT=", else from the profile's
// window size (windowed) or screen size; the refresh rate from the profile. Tells the
// command bar the new size.
void Choose_Display_Size();

// Chooses the monitor, makes the window with the program's title, client size
// Display_Width x Display_Height and its frame at the monitor's corner, and shows it.
// False when the window cannot be made.
bool Create_Main_Window(void* instance, WindowShowType show);

// One monitor of the enumeration (the counter is its position); always continues
// (nonzero).
int Monitor_Enum_Callback(int display_index, const DisplayInfoStruct& display, intptr_t user_data);

// The window procedure: returns the message result.
intptr_t WndProc(PlatformWindowClass* window, unsigned message, uintptr_t wparam, intptr_t lparam);

// The window's title.
extern const char* const MAIN_WINDOW_TITLE;

// Tests only: the window's globals back to their start values (the window itself is
// the window system's to destroy).
void Reset_Main_Window_For_Test();
