#include "Game/Init.h"

#include "Game/CommandLine.h"
#include "Game/Globals.h"
#include "Game/MachineInformation.h"
#include "Game/MainWindow.h"
#include "Game/SaveLoadManager.h"
#include "QVLua/LuaNetworkDebugger.h"
#include "QVLua/LuaScript.h"
#include "QVRender/QVRender.h"
#include "RTS/BlackMarketItemList.h"
#include "RTS/CampaignDataManager.h"
#include "RTS/DatabaseConversionSystem.h"
#include "RTS/DifficultyAdjustmentManager.h"
#include "RTS/DynamicTrackFXManager.h"
#include "RTS/Faction.h"
#include "RTS/GameConstants.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/GraphicDetailManager.h"
#include "RTS/HardPointDataManager.h"
#include "RTS/HeroClashType.h"
#include "RTS/LensFlareTypeManager.h"
#include "RTS/LightTypeManager.h"
#include "RTS/LightningTypeManager.h"
#include "RTS/MapManager.h"
#include "RTS/MousePointerDataManager.h"
#include "RTS/PlayerList.h"
#include "RTS/ShadowBlobManager.h"
#include "RTS/SurfaceFXEventManager.h"
#include "RTS/TargetingPrioritySetManager.h"
#include "RTS/TerrainDecalFXManager.h"
#include "RTS/TheMovementClassManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Edition.h"
#include "ROZuv/GameText.h"
#include "ROZuv/KeyboardMapping.h"
#include "ROZuv/Language.h"
#include "ROZuv/Log.h"
#include "ROZuv/PlayerProfile.h"
#include "ROZuv/SystemTimer.h"
#include "platform/SystemInfo.h"
#include "platform/WindowSystem.h"
#include "tvGraphics/dx9driver/tvD3dDevManager.h"

#include <cstdlib>
#include <cstring>
#include <string>

const char* const MEM_LOG_FILE_NAME = "_MemLog.txt";

bool IsGameInitialized = false;

namespace
{

bool Start_Game_Text()
{
    return TheGameText.System_Initialize(GameLanguage, ".\\Data\\Text\\MasterTextFile.txt");
}

bool Start_Credits_Text()
{
    return TheCreditsText.System_Initialize(GameLanguage, ".\\Data\\Text\\CreditsText.txt");
}

bool Start_Shadow_Blobs()
{
    if (!TheShadowBlobManager.System_Initialize(".\\Data\\XML\\ShadowBlobMaterials.xml")) {
        return false;
    }
    TheShadowBlobManager.Create_Materials();
    return true;
}

// The player list's chunk of a saved game: loading replaces the players with the saved ones.
bool Save_Player_List(ChunkWriterClass* writer)
{
    return PlayerList.Save(writer, false);
}

bool Load_Player_List(ChunkReaderClass* reader)
{
    PlayerList.Reset(false);
    return PlayerList.Load(reader, false);
}

bool Start_Factions()
{
    return FactionList.Initialize(".\\Data\\XML\\FactionFiles.xml");
}

bool Start_Object_Types()
{
    if (!GameObjectTypeManager::Read_Parse_Game_Object_Databases(".\\Data\\XML\\GameObjectFiles.xml")) {
        return false;
    }
    // The faction list's late fix-up (its object-type lists by name) belongs after every
    // manager has loaded; it runs here until the finishing steps after the table exist,
    // the object types being the last manager it names.
    FactionList.Post_Load_Fixup();
    return true;
}

bool Start_3D_Game()
{
    return Init_3D_Game(Windowed, Display_Width, Display_Height, Display_Refresh_Rate, TheCommandLine.Monitor);
}

bool Start_Keyboard()
{
    Clear_Keyboard_State();
    return true;
}

// The folders scripts are looked for in, in this order.
bool Add_Script_Search_Paths()
{
    static const char* const FOLDERS[] = {
        "Data/Scripts/Library/", "Data/Scripts/GameObject/", "Data/Scripts/FreeStore/",
        "Data/Scripts/Miscellaneous/", "Data/Scripts/Story/",
    };
    for (const char* folder : FOLDERS) LuaScriptClass::Add_Search_Path(folder);
    return true;
}

// The script pool and every script object are freed and the script state is built
// anew. The rebuild marks a fresh reset for the campaign start; the start-up is none,
// so the mark goes again.
bool Reset_Script_System()
{
    LuaScriptClass::Shutdown_Script_System();
    LuaScriptClass::Initialize_Script_System();
    LuaScriptClass::Clear_Fresh_Reset();
    return true;
}

bool Add_Mod_Texts()
{
    Add_Default_Mod_Texts();
    return true;
}

// The record managers' steps: each reads its file under ".\Data\XML\"; where a
// manager takes a reload flag it is false here.
constexpr const char* XML_FOLDER = ".\\Data\\XML\\";

std::string Xml_File(const char* name)
{
    return std::string(XML_FOLDER) + name;
}

bool Start_Mouse_Pointer_Data() { return TheMousePointerDataManager.System_Initialize(Xml_File("MousePointerFiles.xml")); }
bool Start_Graphic_Details() { return TheGraphicDetailManager.System_Initialize(Xml_File("GraphicDetails.xml"), false); }
bool Start_Terrain_Decals() { return TheTerrainDecalFXManager.System_Initialize(Xml_File("TerrainDecalFX.xml")); }
bool Start_Dynamic_Tracks() { return TheDynamicTrackFXManager.System_Initialize(Xml_File("DynamicTrackFX.xml")); }
bool Start_Surface_Effects() { return TheSurfaceFXEventManager.System_Initialize(Xml_File("SurfaceFX.xml")); }

// The set and adjustment managers are made with the converters: without them the
// step fails.
bool Start_Targeting_Priority_Sets()
{
    return TheTargetingPrioritySetManagerPtr != nullptr &&
           TheTargetingPrioritySetManagerPtr->System_Initialize(Xml_File("TargetingPrioritySetFiles.xml"), false);
}

bool Start_Hard_Point_Data() { return HardPointDataManager.System_Initialize(Xml_File("HardPointDataFiles.xml")); }
bool Start_Hero_Clash_Types() { return HeroClashTypeClass::System_Initialize(Xml_File("HeroClash.xml").c_str()); }
bool Start_Campaigns() { return CampaignDataManager.System_Initialize(Xml_File("CampaignFiles.xml")); }
bool Start_Lightning_Types() { return TheLightningTypeManager.System_Initialize(Xml_File("LightningEffectTypes.xml"), false); }
bool Start_Movement_Classes() { return TheMovementClassManagerClass::Get()->System_Initialize(); }

bool Start_Difficulty_Adjustments()
{
    return TheDifficultyAdjustmentManagerPtr != nullptr &&
           TheDifficultyAdjustmentManagerPtr->System_Initialize(Xml_File("DifficultyAdjustments.xml"), false);
}

bool Start_Light_Types() { return LightTypeManager::System_Initialize(Xml_File("LightSources.xml").c_str()); }
bool Start_Lens_Flares() { return LensFlareTypeManager::System_Initialize(Xml_File("LensFlares.xml").c_str()); }

// The list's result is not looked at: the game runs without black-market items.
bool Start_Black_Market()
{
    BlackMarketItemList.Initialize("BlackMarketItems.xml");
    return true;
}

// "%s,%d,%d,%d": the step, the process's private and resident bytes, and the
// millisecond time read just before them.
void Write_Mem_Log_Line(const char* log_name)
{
    uint32_t now = Get_Time_Milliseconds();
    int private_bytes = static_cast<int>(SystemInfoClass::Get_Process_Private_Bytes());
    int working_set = static_cast<int>(SystemInfoClass::Get_Process_Working_Set_Bytes());
    Debug_Print_To_File(MEM_LOG_FILE_NAME, "%s,%d,%d,%d\n", log_name, private_bytes, working_set,
                        static_cast<int>(now));
}

// Steps with a short progress line: "Initialize_Systems: " and the name.
#define PROGRESS(name) "Initialize_Systems: " name "\n"

} // namespace

// The start-up order. Rows without a Run function wait for their manager.
const StartupStepStruct StartupSteps[] = {
    // 0: processor count and speed; the input-method services on the main window.
    { "SystemInformation", nullptr, nullptr, STARTUP_CANNOT_FAIL, nullptr, [] { Log_Machine_Information(); return true; } },
    // 1: every converter and the perception library's manager object.
    { "DatabaseConversionSystem", PROGRESS("DatabaseConversionSystemClass::Get().System_Initialize()"),
      "DatabaseConversionSystemClass::Get().System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize DatabaseConversionSystem.", [] { return DatabaseConversionSystemClass::Get().System_Initialize(); } },
    // 2: the constants file is TheCommandLine.ConfigFile.
    { "TheGameConstants", PROGRESS("TheGameConstants.System_Initialize()"), "TheGameConstants.System_Initialize",
      STARTUP_STOP, "Error: Unable to initialize TheGameConstants.",
      [] { return TheGameConstants.System_Initialize(TheCommandLine.ConfigFile); } },
    { "TheAudioConstants", PROGRESS("TheAudioConstants.System_Initialize()"), "TheAudioConstants.System_Initialize",
      STARTUP_STOP, "Error: Unable to initialize TheAudioConstants.", nullptr },
    { "TheMousePointerDataManager", PROGRESS("TheMousePointerDataManager.System_Initialize()"), nullptr,
      STARTUP_STOP, "Error: Unable to initialize TheMousePointerDataManager.", Start_Mouse_Pointer_Data },
    { "FontManager", PROGRESS("FontManager.System_Initialize()"), "FontManager.System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize FontManager.", nullptr },
    // 6: the AI diagnostics font; its result is ignored.
    { "AIDiagnosticsFont", nullptr, nullptr, STARTUP_CANNOT_FAIL, nullptr, nullptr },
    { "TheDebugWindowManagerClass", PROGRESS("TheDebugWindowManagerClass.System_Initialize()"),
      "TheDebugWindowManagerClass::Get().System_Initialize", STARTUP_WARN_ASSERT,
      "Error: Unable to initialize DebugWindowManager.", nullptr },
    { "TheGraphicDetailManager", nullptr, "TheGraphicDetailManager.System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize GraphicDetailManager.", Start_Graphic_Details },
    // 9: the four embedded font faces.
    { "EmbeddedFonts", nullptr, "QLM Fonts Loaded", STARTUP_CANNOT_FAIL, nullptr, nullptr },
    { "Init_3D_Game", PROGRESS("Init_3D_Game()"), "Init_3D_Game", STARTUP_STOP_NO_ASSERT,
      "Error: Unable to initialize via Init_3D_Game().", Start_3D_Game },
    { "Load_Splash", PROGRESS("Load_Splash()"), nullptr, STARTUP_CANNOT_FAIL, nullptr, nullptr },
    // 12: the mouse pointers from the definitions of step 4 (assertions only).
    { "MousePointers", nullptr, nullptr, STARTUP_CANNOT_FAIL, nullptr, nullptr },
    { "KeyboardClass", PROGRESS("KeyboardClass::Init()"), "KeyboardClass::Init", STARTUP_CANNOT_FAIL, nullptr,
      Start_Keyboard },
    // 14: the script search folders.
    { "ScriptSearchPaths", nullptr, nullptr, STARTUP_CANNOT_FAIL, nullptr, Add_Script_Search_Paths },
    { "TheConsole", PROGRESS("TheConsole.System_Initialize()"), "TheConsole::Get().System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize TheConsole.", nullptr },
    { "TheAudio", PROGRESS("TheAudio.System_Initialize()"), "TheAudio.System_Initialize", STARTUP_WARN,
      "Error: Unable to successfully initialize the TheAudio system.", nullptr },
    { "TheGameText", PROGRESS("TheGameText.System_Initialize()"), "TheGameText.System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize TheGameText.", Start_Game_Text },
    { "Add_Default_Mod_Texts", nullptr, nullptr, STARTUP_CANNOT_FAIL, nullptr, Add_Mod_Texts },
    { "TheCreditsText", PROGRESS("TheCreditsText.System_Initialize()"), "TheCreditsText.System_Initialize",
      STARTUP_STOP, "Error: Unable to initialize TheCreditsText.", Start_Credits_Text },
    { "TheGUIDialogManager", PROGRESS("TheGUIDialogManager.System_Initialize()"),
      "TheGUIDialogManager.System_Initialize", STARTUP_STOP, "Error: Unable to initialize TheGUIDialogManager.",
      nullptr },
    { "TheSFXEventManager", PROGRESS("TheSFXEventManager.System_Initialize()"), "TheSFXEventManager.System_Initialize",
      STARTUP_STOP, "Error: Unable to initialize TheSFXEventManager.", nullptr },
    { "TerrainDecalFXManager", PROGRESS("TerrainDecalFXManager.System_Initialize()"),
      "TheTerrainDecalFXManager.System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize TheTerrainDecalFXManager.", Start_Terrain_Decals },
    { "DynamicTrackFXManager", PROGRESS("DynamicTrackFXManager.System_Initialize()"),
      "TheDynamicTrackFXManager.System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize TheDynamicTrackFXManager.", Start_Dynamic_Tracks },
    { "Draw3DTextCrawlManager", PROGRESS("Draw3DTextCrawlManager.System_Initialize()"),
      "TheDraw3DTextCrawlManager.System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize TheDraw3DTextCrawlManager.", nullptr },
    { "TheSurfaceFXEventManager", PROGRESS("TheSurfaceFXEventManager.System_Initialize()"),
      "TheSurfaceFXEventManager.System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize TheSurfaceFXEventManager.", Start_Surface_Effects },
    { "TheShadowBlobManager", PROGRESS("TheShadowBlobManager.System_Initialize()"),
      "TheShadowBlobManager.System_Initialize", STARTUP_STOP, "Error: Unable to initialize TheShadowBlobManager.",
      Start_Shadow_Blobs },
    { "TacticalCameraConstants", PROGRESS("TacticalCameraConstants"),
      "TacticalCameraConstantsManager::System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize TacticalCameraConstantsManager.", nullptr },
    { "TheRadarMap", PROGRESS("TheRadarMap.System_Initialize()"), "TheRadarMap.System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize TheRadarMap.", nullptr },
    { "TheUnitAbilityTypeManager", PROGRESS("TheUnitAbilityTypeManager.System_Initialize()"),
      "TheUnitAbilityTypeManager.System_Initialize", STARTUP_WARN,
      "Error: Unable to successfully initialize the TheUnitAbilityTypeManager system.", nullptr },
    { "TheMusicEventManager", PROGRESS("TheMusicEventManager.System_Initialize()"),
      "TheMusicEventManager.System_Initialize", STARTUP_STOP, "Error: Unable to initialize TheMusicEventManager.",
      nullptr },
    { "TheSpeechEventManager", PROGRESS("TheSpeechEventManager.System_Initialize()"),
      "TheSpeechEventManager.System_Initialize", STARTUP_STOP, "Error: Unable to initialize TheSpeechEventManager.",
      nullptr },
    { "TheSpeechConversationManager", PROGRESS("TheSpeechConversationManager.System_Initialize()"),
      "TheSpeechConversationManager.System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize TheSpeechConversationManager.", nullptr },
    { "TheSFXConversationManager", PROGRESS("TheSFXConversationManager.System_Initialize()"),
      "TheSFXConversationManager.System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize TheSFXConversationManager.", nullptr },
    { "TheAnimSFXMapper", PROGRESS("TheAnimSFXMapper.System_Initialize()"), "TheAnimSFXMapper.System_Initialize",
      STARTUP_STOP, "Error: Unable to initialize TheAnimSFXMapper.", nullptr },
    { "TheCommandBar", PROGRESS("TheCommandBar.System_Initialize()"), "TheCommandBar.System_Initialize",
      STARTUP_STOP, "Error: Unable to initialize TheCommandBar.", nullptr },
    { "TheTutorial", nullptr, "TheTutorial.Init", STARTUP_STOP, "Error: Unable to initialize TheTutorial.", nullptr },
    { "CameraFXManager", nullptr, "CameraFXManager.System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize CameraFXManager.", nullptr },
    { "FactionList", PROGRESS("FactionList.Initialize()"), "FactionList.Initialize", STARTUP_STOP,
      "Error: Unable to initialize FactionList.", Start_Factions },
    { "TheTradeRouteLineManager", PROGRESS("TheTradeRouteLineManager.System_Initialize()"),
      "TheTradeRouteLineManager.System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize TheTradeRouteLineManager.", nullptr },
    // 40: a missing manager counts as a failure.
    { "TargetingPrioritySetManager", PROGRESS("TargetingPrioritySetManager.System_Initialize()"),
      "TheTargetingPrioritySetManagerPtr->System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize TargetingPrioritySetManager.", Start_Targeting_Priority_Sets },
    { "HardPointDataManager", PROGRESS("HardPointDataManager.System_Initialize()"),
      "HardPointDataManager.System_Initialize", STARTUP_STOP, "Error: Unable to initialize HardPointDataManager.",
      Start_Hard_Point_Data },
    { "HeroClashTypeClass", PROGRESS("HeroClashTypeClass::System_Initialize()"), "HeroClashTypeClass::System_Initialize",
      STARTUP_STOP, "Error: Unable to initialize HeroClashTypeClass.", Start_Hero_Clash_Types },
    { "GameObjectTypeManager", PROGRESS("GameObjectTypeManager.Read_Parse_Game_Object_Databases()"),
      "GameObjectTypeManager.Read_Parse_Game_Object_Databases", STARTUP_STOP,
      "Error: Unable to initialize GameObjectTypeManager.", Start_Object_Types },
    { "TradeRouteManager", PROGRESS("TradeRouteManager.System_Initialize()"), "TradeRouteManager.System_Initialize",
      STARTUP_STOP, "Error: Unable to initialize TradeRouteManager.", nullptr },
    { "CampaignDataManager", PROGRESS("CampaignDataManager.System_Initialize()"),
      "CampaignDataManager.System_Initialize", STARTUP_STOP, "Error: Unable to initialize CampaignDataManager.",
      Start_Campaigns },
    { "SpecialAbilityClass", PROGRESS("SpecialAbilityClass::System_Initialize()"),
      "SpecialAbilityClass::System_Initialize", STARTUP_STOP_NO_BOX, "success == true", nullptr },
    { "MovieManager", PROGRESS("MovieManagerClass::System_Initialize()"), "MovieManager.System_Initialize",
      STARTUP_STOP_NO_BOX, "success", nullptr },
    { "LightningTypeManager", PROGRESS("LightningTypeManager::System_Initialize()"),
      "TheLightningTypeManager.System_Initialize", STARTUP_STOP_NO_BOX, "success", Start_Lightning_Types },
    { "WeatherScenarioManager", PROGRESS("WeatherScenarioManager::System_Initialize()"),
      "TheWeatherScenarioManager.System_Initialize", STARTUP_STOP_NO_BOX, "success", nullptr },
    // 50: then the script system is reset and rebuilt (the next row).
    { "TheMovementClassManagerClass", PROGRESS("TheMovementClassManagerClass::System_Initialize()"),
      "TheMovementClassManagerClass::Get().System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize TheMovementClassManager.", Start_Movement_Classes },
    // 50, continued: runs only once the movement classes started (a failure there ends
    // the start-up first); it writes no line of either kind.
    { "ScriptSystemReset", nullptr, nullptr, STARTUP_CANNOT_FAIL, nullptr, Reset_Script_System },
    // 51: a missing manager counts as a failure.
    { "DifficultyAdjustmentManager", PROGRESS("DifficultyAdjustmentManagerClass::System_Initialize()"),
      "TheDifficultyAdjustmentManagerPtr->System_Initialize", STARTUP_STOP_NO_BOX, "!success", Start_Difficulty_Adjustments },
    // 52: given the address of Quit_Flag first; binds the perception library.
    { "TheAIDataManagerClass", PROGRESS("TheAIDataManagerClass::Create_Instance()"),
      "TheAIDataManagerClass::Get().System_Initialize", STARTUP_WARN, "Error: Unable to initialize TheAIDataManager.",
      nullptr },
    { "TheGameScoringManagerClass", PROGRESS("TheGameScoringManagerClass.System_Initialize()"),
      "TheGameScoringManagerClass::Get().System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize TheGameScoringManagerClass.", nullptr },
    { "TheWeatherSystem", PROGRESS("TheWeatherSystem.System_Initialize()"), "TheWeatherSystem.System_Initialize",
      STARTUP_STOP, "Error: Unable to initialize TheWeatherSystem.", nullptr },
    { "LightTypeManager", "Inialize_Systems: LightTypeManager\n", "LightTypeManager::System_Initialize",
      STARTUP_STOP, "Error: Unable to initialize LightTypeManager.", Start_Light_Types },
    { "LensFlareTypeManager", "Inialize_Systems: LensFlareTypeManager\n", "LensFlareTypeManager::System_Initialize",
      STARTUP_STOP, "Error: Unable to initialize LensFlareTypeManager.", Start_Lens_Flares },
    { "TheWeatherAudioManager", PROGRESS("TheWeatherAudioManager.System_Initialize()"),
      "TheWeatherAudioManager.System_Initialize", STARTUP_STOP,
      "Error: Unable to initialize the TheWeatherAudioManager.", nullptr },
    { "BlackMarketItemList", PROGRESS("BlackMarketItemList.Initialize()"), "BlackMarketItemList.Initialize",
      STARTUP_CANNOT_FAIL, nullptr, Start_Black_Market },
};

const int StartupStepCount = static_cast<int>(sizeof(StartupSteps) / sizeof(StartupSteps[0]));

bool Run_Startup_Steps(const StartupStepStruct* steps, int count, void (*shutdown)())
{
    const char* const* absent = Get_Edition().AbsentStartupSteps;
    for (int i = 0; i < count; ++i) {
        const StartupStepStruct& step = steps[i];
        if (step.Run == nullptr || Is_Name_In_List(absent, step.Name)) continue;

        if (step.ProgressLine != nullptr) Debug_Printf("%s", step.ProgressLine);
        bool success = step.Run();
        if (step.LogName != nullptr) Write_Mem_Log_Line(step.LogName);
        if (success) continue;

        switch (step.OnFailure) {
            case STARTUP_CANNOT_FAIL:
                break;
            case STARTUP_WARN:
                Warning_Message_Popup(step.FailureText);
                break;
            case STARTUP_WARN_ASSERT:
                Warning_Message_Popup(step.FailureText);
                Assert_Failed("false", __FILE__, __LINE__);
                break;
            case STARTUP_STOP:
                Warning_Message_Popup(step.FailureText);
                Assert_Failed("false", __FILE__, __LINE__);
                shutdown();
                return false;
            case STARTUP_STOP_NO_BOX:
                Assert_Failed(step.FailureText, __FILE__, __LINE__);
                shutdown();
                return false;
            case STARTUP_STOP_NO_ASSERT:
                Warning_Message_Popup(step.FailureText);
                shutdown();
                return false;
        }
    }
    return true;
}

bool Initialize_Systems()
{
    if (!Run_Startup_Steps(StartupSteps, StartupStepCount, Shutdown_Systems)) return false;
    // The finishing steps, none of which can fail. The others (the other
    // cross-references, dialog callbacks, the map-loading callback, message lists)
    // join in their places as their owners are built. The game's player list starts
    // empty; the list of one default player per faction is filled. The late fix-ups
    // in their order: story events, hard-point data, campaigns, the faction list, the
    // game constants, audio constants, targeting priority sets, weather audio.
    HardPointDataManager.Resolve_References();
    CampaignDataManager.Fixup_References();
    TheGameConstants.Resolve_References();
    if (TheTargetingPrioritySetManagerPtr != nullptr) TheTargetingPrioritySetManagerPtr->Fixup_Exclusions();
    PlayerList.Reset(true);
    DefaultPlayerList.Create_Default_Players(true);
    TheSaveLoadManager.Register_Chunk_Owner(SaveLoadManagerClass::CHUNK_PLAYER_LIST, Save_Player_List, Load_Player_List);
    Debug_Printf(PROGRESS("MapManager.Scan_For_Maps()"));
    MapManager.Scan_For_Maps();
    return true;
}

void Shutdown_Systems()
{
    // The managers in their shutdown order; each accepts never having started. Those
    // not built yet join in their place: movies and the main menu's picture; the
    // overlays; then
    TheGraphicDetailManager.System_Shutdown();
    // AI data,
    FactionList.Shutdown();
    // command bar, camera effects, trade routes,
    CampaignDataManager.System_Shutdown();
    HardPointDataManager.System_Shutdown();
    // sound events, trade-route lines,
    TheSurfaceFXEventManager.System_Shutdown();
    TheDynamicTrackFXManager.System_Shutdown();
    // text crawls,
    TheShadowBlobManager.System_Shutdown();
    // radar map, unit abilities, scoring, music, speech, conversations, animation
    // sounds, GUI dialogs; then the texts below. Object types are never destroyed: the
    // process ends with them.
    TheCreditsText.System_Shutdown();
    TheGameText.System_Shutdown();
    // Then audio,
    TheGameConstants.System_Shutdown();
    // audio constants, then the pointer data when it loaded (its shutdown asserts on a
    // manager that never started, which is no fault of a start-up that stopped earlier),
    if (TheMousePointerDataManager.Is_Initialized()) TheMousePointerDataManager.System_Shutdown();
    // weather, weather audio,
    TheLightningTypeManager.System_Shutdown();
    LensFlareTypeManager::System_Shutdown();
    // scenarios,
    DatabaseConversionSystemClass::Get().System_Shutdown();
    // then the console, story dialogs, special abilities, movies,
    HeroClashTypeClass::System_Shutdown();
    LightTypeManager::System_Shutdown();
    BlackMarketItemList.Shutdown();
    // and the AI diagnostics. Targeting priorities, difficulty adjustments and movement
    // classes are not shut down here, nor are terrain decals.
    Shutdown_3D_Game();
    // Then the input methods.
    // The network, when it was started: so far only the network script debugger starts
    // it, and taking the debugger down stops the network it started.
    LuaNetworkDebuggerClass::Destroy_Debug_Server();
    // Then the profile tree, the message lists, the debug window, the font manager, the
    // embedded fonts and the object-selected callback.
}

bool Init_3D_Game(bool windowed, int width, int height, int refresh_rate, int monitor)
{
    QV_ASSERT(!IsGameInitialized);
    QVRender::Add_Texture_Search_Path("./Data/art/Textures/");
    if (!Start_3D_Engine(windowed, width, height, refresh_rate, monitor)) {
        Debug_Printf("Error: %s\n", "Error initializing 3D Engine.");
        return false;
    }
    // The scenes, the galactic camera, the console, the three fonts, the mouse
    // pointer, tooltips and game-play UI are made here as they are built.
    IsGameInitialized = true;
    return true;
}

void Shutdown_3D_Game()
{
    if (!IsGameInitialized) return;
    Stop_3D_Engine();
    IsGameInitialized = false;
}

namespace
{

// The driver ends the program after a fatal error box of its own. While the engine
// starts, the shell ends it instead, after its own error and the orderly shutdown.
void Return_To_Start_Up(int) {}

}  // namespace

bool Start_3D_Engine(bool windowed, int width, int height, int refresh_rate, int /*monitor*/)
{
    // Headless (no display: CI, a server, the program tests) the window layer's
    // windows are records without a drawing surface, so there is no device to
    // create: the game runs on without one, as the render pass and the window's size
    // handling already allow, and a headless start-up goes on as before. A real
    // display, or SDL's offscreen driver, gives a real window and the device.
    if (Main_Window == nullptr || Main_Window->Is_Headless()) {
        Debug_Printf("Start_3D_Engine: no display, running without a 3D device\n");
        return true;
    }
    tvD3dDevManager::Set_Fatal_Exit_Handler(Return_To_Start_Up);
    // The driver chooses the adapter: the window already stands on the chosen
    // monitor.
    bool started = QVRender::Init(Main_Window, windowed, width, height, refresh_rate, nullptr,
                                  static_cast<unsigned>(Processor_MHz));
    if (started) {
        QVRender::Set_AA_Level(ThePlayerProfile.ScreenAA);
        QVRender::Set_Vsync(ThePlayerProfile.VsyncEnabled);
        // A device that cannot be made fails the start like a driver that cannot
        // start: the game cannot run on without the device it was told it has.
        started = QVRender::Finish_Init();
    }
    tvD3dDevManager::Set_Fatal_Exit_Handler(std::exit);
    // A failed start is taken down here: the shutdown routine stops the engine
    // only after a complete graphics start-up.
    if (!started) QVRender::Shutdown();
    return started;
}

void Stop_3D_Engine()
{
    // The game modes' shared render targets, the string-texture cache and the event
    // system's effect list are released here as they are built.
    QVRender::Shutdown();
}

void Add_Default_Mod_Texts()
{
    struct DefaultTextStruct
    {
        const char*    Id;
        const wchar_t* Text;
    };
    static const DefaultTextStruct DEFAULTS[] = {
        { "TEXT_MODS_OPTIONS", L"Mods" },
        { "TEXT_SELECT_MOD_TITLE", L"Select Mod" },
    };
    for (const DefaultTextStruct& entry : DEFAULTS) {
        uint32_t crc = Calculate_CRC32(entry.Id, static_cast<int>(std::strlen(entry.Id)), 0);
        std::wstring existing;
        if (!TheGameText.Find_Text(crc, existing)) TheGameText.Set_Text(crc, entry.Text);
    }
}
