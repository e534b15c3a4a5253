#include "Game/Korvadyn.h"

#include "Game/ArtProcessDialogThread.h"
#include "Game/CommandLine.h"
#include "Game/Globals.h"
#include "Game/QuickLoad.h"
#include "Game/Init.h"
#include "Game/LanguageSelection.h"
#include "Game/LogoMovies.h"
#include "Game/MainLoop.h"
#include "Game/MainWindow.h"
#include "Game/MainWindowHost.h"
#include "Game/StaticGameCRC.h"
#include "Game/NetworkProfile.h"
#include "Game/VistaUtils.h"
#include "Game/Dialogs/FrontEndDialogs.h"
#include "QVLua/LuaNetworkDebugger.h"
#include "QVLua/LuaScript.h"
#include "QVRender/MousePointer.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Edition.h"
#include "ROZuv/Language.h"
#include "ROZuv/Log.h"
#include "ROZuv/MegaFileManager.h"
#include "ROZuv/PlayerProfile.h"
#include "ROZuv/Random.h"
#include "ROZuv/Registry.h"
#include "ROZuv/RegistryProfile.h"
#include "ROZuv/SystemTimer.h"
#include "ROZuv/Version.h"
#include "platform/Process.h"
#include "platform/UserName.h"

#include <cerrno>
#include <string>
#include <unistd.h>

uint32_t StaticGameCRC = 0;

const char* const SCRIPT_DEBUGGER_SETTING = "ScriptDebuggerServer";

namespace
{

const std::string RULE_LINE(75, '=');

// The banner's logo: 16 lines of 75 characters.
const char* const BANNER_LOGO[] = {
    "***************************************************************************",
    "*      *****  *     *  *****  ******  *     *    *    *     * *******     *",
    "*      *****  *     *  *****  ******  *     *    *    *     * *******     *",
    "*     *     * *     * *     * *     * *     *   * *   **    * *           *",
    "*     *     * *     * *     * *     * *     *   * *   **    * *           *",
    "*     *     * *     * *     * *     * *     *  *   *  * *   * *           *",
    "*     *     * *     * *     * *     * *     *  *   *  * *   * *           *",
    "*     *     * *     * *     * ******  *     * *     * *  *  * *****       *",
    "*     *     * *     * *     * ******  *     * *     * *  *  * *****       *",
    "*     *   * * *     * *     * *   *    *   *  ******* *   * * *           *",
    "*     *   * * *     * *     * *   *    *   *  ******* *   * * *           *",
    "*     *    *  *     * *     * *    *    * *   *     * *    ** *           *",
    "*     *    *  *     * *     * *    *    * *   *     * *    ** *           *",
    "*      **** *  *****   *****  *     *    *    *     * *     * *******     *",
    "*      **** *  *****   *****  *     *    *    *     * *     * *******     *",
    "***************************************************************************",
};

// Seeds of the generators outside the lock-step state: each takes its own reading of
// the high-resolution counter.
void Seed_Unsynchronised_Generators()
{
    UnsyncRandom.Set_Seed(Timer_Get_Counter_Low());
    CinematicRandom.Set_Seed(Timer_Get_Counter_Low());
}

// The expansion reads the base edition's installation as its fallback root and cannot
// run without it. False when it is not found (the lookup has told the user).
bool Find_Fallback_Root()
{
    if (!Get_Edition().UsesBaseEditionFallback) return true;
    if (TheCommandLine.ProcessAssetsAndExit || TheCommandLine.ProcessEnglishAssetsAndExit) return true;
    const std::string& path = TheCommandLine.OriginalAssetPath;
    if (!Find_Base_Edition_Install(path.empty() ? nullptr : path.c_str())) return false;
    QV_ASSERT(FALLBACK_PATH.empty() == false);
    if (!FALLBACK_PATH.empty() && FALLBACK_PATH.back() != '\\') {
        Assert_Failed("FALLBACK_PATH.at(FALLBACK_PATH.size()-1) == '\\\\'", __FILE__, __LINE__);
    }
    return true;
}

void Open_Archives()
{
    TheMegaFileManager = new MegaFileManagerClass;
    TheMegaFileManager->Add_Startup_Megafiles(FALLBACK_PATH);
}

void Choose_Language()
{
    GameLanguage = Detect_Language();
    QV_ASSERT(GameLanguage >= LANGUAGE_FIRST);
    QV_ASSERT(GameLanguage < LANGUAGE_TOTAL);
    Check_Master_Text_File();
}

// The program's settings key: the one that holds its profiles key.
std::string Get_Program_Key_Name()
{
    const std::string profiles = RegistryProfileClass::Get_Profiles_Key_Name();
    return profiles.substr(0, profiles.rfind('\\'));
}

// The settings keys of the current user exist from the first run on: the publisher's
// key, the program's key and its profiles key (each created and closed again).
void Create_Settings_Keys()
{
    const std::string profiles = RegistryProfileClass::Get_Profiles_Key_Name();
    const std::string program = Get_Program_Key_Name();
    const std::string publisher = program.substr(0, program.rfind('\\'));
    RegistryClass publisher_key(publisher.c_str(), true);
    RegistryClass program_key(program.c_str(), true);
    RegistryClass profiles_key(profiles.c_str(), true);
}

void Load_Profiles()
{
    RegistryProfileClass::Register_Profile(&ThePlayerProfile);
    TheNetworkProfile.Register();
    TheRegistryProfile.Load_From_Registry();
    if (!TheCommandLine.WindowModeGiven) Windowed = ThePlayerProfile.Windowed;
}

// The first screen: a quick load when one was asked for, else the main menu or the
// intro. Until those are built the program enters its main loop with no screen.
void Open_First_Screen()
{
    if (Run_Command_Line_Quick_Load()) return;
    Debug_Keys_Enabled = Debug_Keys_Allowed;
    if (TheCommandLine.NoMenu || Quit_Flag) return;
    if (TheCommandLine.NoIntro) {
        Open_Main_Menu();
        Get_Mouse_Pointer()->Set_Pointer(0, true);
        Get_Mouse_Pointer()->Show(true);
        return;
    }
    Start_Logo_Movies();
}

} // namespace

void Set_Working_Directory()
{
    std::string folder;
    if (!Platform_Get_Program_Folder(folder)) {
        int error = errno;
        Debug_Printf("GetModuleFileName failed with error code %d - %s\n", error, Format_System_Error(error));
        return;
    }
    if (!Platform_Set_Current_Folder(folder)) {
        int error = errno;
        Debug_Printf("SetCurrentDirectory to %s failed with error code %d - %s\n", folder.c_str(), error,
                     Format_System_Error(error));
    }
}

void Start_Script_Debugger()
{
    // The script utility functions register first, once they are built.
    RegistryClass program_key(Get_Program_Key_Name().c_str(), false, true, true);
    LuaNetworkDebuggerClass::Set_Server_Enabled(program_key.Get_Int(SCRIPT_DEBUGGER_SETTING, 0) != 0);
    if (TheCommandLine.LocalPort != 0) LuaNetworkDebuggerClass::Set_First_Port(TheCommandLine.LocalPort);
    LuaScriptClass::Set_Suspension_Message_Pump(Pump_One_Window_Message);
    LuaNetworkDebuggerClass::Create_Debug_Server();
}

void Print_Startup_Banner()
{
    Debug_Printf("%s", "\n\n");
    Debug_Printf("%s\n\n", RULE_LINE.c_str());
    for (const char* line : BANNER_LOGO) Debug_Printf("%s\n", line);
    Debug_Printf("%s\n\n", RULE_LINE.c_str());
    Debug_Printf("%s", "\n");

    std::string user;
    if (!Platform_Get_User_Name(&user)) user.clear();
    char machine[259] = {};
    if (gethostname(machine, sizeof(machine) - 1) != 0) machine[0] = 0;

    Debug_Printf("%s\n", RULE_LINE.c_str());
    Debug_Printf("     %s\n\n", Get_Edition().BannerTitle);
    Debug_Printf("     Version : %s\n", Get_Version_Text());
    Debug_Printf("     Build   : %d by %s at %s\n", static_cast<int>(Get_Build_Number()), Get_Builder_Name(),
                 Get_Build_Time_Text(false, false));
    Debug_Printf("     User    : %s\n", user.c_str());
    Debug_Printf("     Machine : %s\n", machine);
    Debug_Printf("%s\n", RULE_LINE.c_str());
}

StartUpResultType Start_Up(int argument_count, const char* const* arguments)
{
    Use_Built_In_Version_Record();
    if (!VistaUtilsClass::Check_Parental_Controls()) return START_UP_EARLY_EXIT;
    // The online service's start joins here.
    Seed_Unsynchronised_Generators();
    const std::string line = Build_Command_Line(argument_count, arguments);
    const bool run_game = Parse_Command_Line(line.c_str());
    if (!Find_Fallback_Root()) return START_UP_EARLY_EXIT;
    Set_Working_Directory();
    Open_Archives();
    Choose_Language();
    Create_Settings_Keys();
    Apply_Command_Line_Language(TheCommandLine.Language);
    // The two processing keywords end the program after it.
    if (!TheCommandLine.Attract && Should_Process_Assets()) Process_Start_Up_Assets();
    if (!run_game) return START_UP_EARLY_EXIT;
    Print_Startup_Banner();
    Start_Script_Debugger();
    Load_Profiles();
    Choose_Display_Size();
    const WindowShowType show = ThePlayerProfile.Maximized || !Windowed ? WINDOW_SHOW_MAXIMIZED : WINDOW_SHOW_NORMAL;
    // The game logic's callbacks come from their own subsystems as they are built.
    StaticGameCRC = Get_Static_Game_CRC();
    if (!Create_Main_Window(nullptr, show)) return START_UP_FAILED;
    // With a real window its messages drive the loop; headless the loop's own host ends
    // the run, since nothing could ever arrive.
    static MainWindowHostClass window_host;
    if (!WindowSystemClass::Is_Headless()) Install_Main_Loop_Host(&window_host);
    if (!Initialize_Systems()) return START_UP_FAILED;
    return START_UP_DONE;
}

int Game_Main(int argument_count, const char* const* arguments)
{
    switch (Start_Up(argument_count, arguments)) {
        case START_UP_EARLY_EXIT:
            return 0;
        case START_UP_FAILED:
            Exit_Program();
        case START_UP_DONE:
            break;
    }
    Run_Console_Command_File(nullptr);
    Open_First_Screen();

    Debug_Printf("Entering main loop.\n");
    if (TheCommandLine.SuppressLog) Set_Logging_Enabled(true);
    MainLoopClass loop(Get_Main_Loop_Host());
    loop.Run();
    Exit_Program();
}

void Exit_Program()
{
    // Nothing is shut down; only the log's buffered lines are written out.
    Set_Log_Buffered(false);
    _exit(0);
}
