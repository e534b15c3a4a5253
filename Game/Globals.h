#pragma once
// The application shell's process-wide state.
//
// Owned by no object and never freed; read and written on the main thread only. The
// window procedure keeps the focus and reload request current, the command line and
// the player profile choose the display, and the main loop runs while Quit_Flag is
// clear. Defaults are those before start-up reads the command line and the profile.

#include <cstdint>
#include <vector>

extern bool     Quit_Flag;               // the main loop ends when set
extern bool     Game_Has_Focus;          // true at start; kept by the window procedure
extern bool     Input_Enabled;           // true at start; off while a map loads
extern bool     Windowed;                // command line ("WINDOWED"/"FULLSCREEN") or profile
extern int      Display_Width;           // 640 until the profile is read
extern int      Display_Height;          // 480
extern int      Display_Refresh_Rate;    // 60
extern uint32_t Reload_Request_Time;     // millisecond time of a data reload request; 0 = none
extern bool     Debug_Keys_Allowed;      // true by default; the console toggles it
extern bool     Debug_Keys_Enabled;      // working copy that the developer hot keys consult
extern bool     Movie_Capture_Mode;      // every rendered frame is written as a picture
extern bool     Screen_Shot_Request;     // the next rendered frame is saved
extern bool     Spew_Events;             // console "spew": random events each pass, for testing
extern bool     Out_Of_Sync_Dialog_Shown;   // the out-of-sync box was shown in this game
// Player ids collected by the quit-game event, handled after the frame that saw them.
extern std::vector<int> Leaving_Players;

// Tests only: every value back to its default.
void Reset_Shell_Globals_For_Test();
