#include "Game/Globals.h"

bool     Quit_Flag = false;
bool     Game_Has_Focus = true;
bool     Input_Enabled = true;
bool     Windowed = false;
int      Display_Width = 640;
int      Display_Height = 480;
int      Display_Refresh_Rate = 60;
uint32_t Reload_Request_Time = 0;
bool     Debug_Keys_Allowed = true;
bool     Debug_Keys_Enabled = false;
bool     Movie_Capture_Mode = false;
bool     Screen_Shot_Request = false;
bool     Spew_Events = false;
bool     Out_Of_Sync_Dialog_Shown = false;
std::vector<int> Leaving_Players;

void Reset_Shell_Globals_For_Test()
{
    Quit_Flag = false;
    Game_Has_Focus = true;
    Input_Enabled = true;
    Windowed = false;
    Display_Width = 640;
    Display_Height = 480;
    Display_Refresh_Rate = 60;
    Reload_Request_Time = 0;
    Debug_Keys_Allowed = true;
    Debug_Keys_Enabled = false;
    Movie_Capture_Mode = false;
    Screen_Shot_Request = false;
    Spew_Events = false;
    Out_Of_Sync_Dialog_Shown = false;
    Leaving_Players.clear();
}
