#include "Game/QuickLoad.h"

#include "Game/CommandLine.h"
#include "Game/Globals.h"
#include "Game/SaveLoadManager.h"

#include "ROZuv/Log.h"

namespace {

// A quick-loaded map is played as a single-player skirmish.
constexpr int QUICK_LOAD_GAME_TYPE = 3;

} // namespace

bool Quick_Load_Map()
{
    return TheSaveLoadManager.Load_Map(TheCommandLine.QuickLoadMap, 0, -1, QUICK_LOAD_GAME_TYPE, true);
}

bool Quick_Load_Save_Game()
{
    TheSaveLoadManager.Refresh_Game_List();
    if (TheSaveLoadManager.Is_Multiplayer_Save_File(TheCommandLine.SaveGameToLoad)) return false;
    return TheSaveLoadManager.Load(0, TheCommandLine.SaveGameToLoad.c_str(), nullptr);
}

bool Run_Command_Line_Quick_Load()
{
    bool loaded = false;
    if (!TheCommandLine.QuickLoadMap.empty()) {
        loaded = Quick_Load_Map();
    } else if (!TheCommandLine.QuickLoadRecording.empty()) {
        // A recording comes before a saved game, but there is no playback yet: it
        // still takes the place of the first screen.
        Debug_Printf("Quick load of recording '%s' is not available\n", TheCommandLine.QuickLoadRecording.c_str());
        return true;
    } else if (!TheCommandLine.SaveGameToLoad.empty()) {
        loaded = Quick_Load_Save_Game();
    } else {
        return false;
    }
    if (!loaded) Quit_Flag = true;
    return true;
}
