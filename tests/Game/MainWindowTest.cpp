// The main window: monitor choice and aspect rule, the display size, the window made
// on the chosen monitor, and the window procedure's table.

#include "Game/MainWindow.h"

#include "Game/AssetReload.h"
#include "Game/CommandLine.h"
#include "Game/Globals.h"
#include "Game/Init.h"
#include "Game/MainWindowHost.h"
#include "QVRender/MousePointer.h"
#include "ROZuv/Assert.h"
#include "ROZuv/PlayerProfile.h"
#include "RTS/AudioEvents/AudioEventManagers.h"
#include "RTS/BinkPlayer.h"
#include "RTS/GameModeManager.h"
#include "platform/KeyboardLayout.h"
#include "platform/MessageBox.h"
#include "ROZuv/Log.h"

#include "RecordingConsumers.h"
#include "support/RecordingLog.h"
#include "support/SettingsSandbox.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace
{

DisplayInfoStruct Display(int left, int top, int width, int height, int width_mm, int height_mm)
{
    DisplayInfoStruct display;
    display.Left = left;
    display.Top = top;
    display.Right = left + width;
    display.Bottom = top + height;
    display.Width_MM = width_mm;
    display.Height_MM = height_mm;
    display.Primary = left == 0 && top == 0;
    return display;
}

class HeldKeys : public KeyboardStateProviderClass
{
public:
    bool Is_Key_Held(int key) override { return key == Held; }
    bool Is_Caps_Lock_On() override { return false; }
    int Held = 0;
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_All();
        WindowSystemClass::Initialize(WINDOW_SYSTEM_HEADLESS);
    }
    void TearDown() override
    {
        WindowSystemClass::Shutdown();
        Platform_Set_Keyboard_State_Provider(nullptr);
        Reset_All();
    }
    void Reset_All()
    {
        Reset_Command_Line_For_Test();
        Reset_Shell_Globals_For_Test();
        Reset_Main_Window_For_Test();
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
        ThePlayerProfile.WidescreenAspectRatio = 0.0f;
        ThePlayerProfile.WidescreenMonitor = false;
        ThePlayerProfile.Maximized = false;
        ThePlayerProfile.WindowWidth = 800;
        ThePlayerProfile.WindowHeight = 600;
        IsGameInitialized = false;
        while (GameModeManager.Get_Mode_Count() > 0) GameModeManager.Pop_Mode();
        GameModeManager.Set_Game_Type(GAME_TYPE_SOLO);
        for (AudioPauseStateClass* service : Audio_Services()) service->System_Resume();
    }
    static std::vector<AudioPauseStateClass*> Audio_Services()
    {
        return { &TheAudio, &TheSFXEventManager, &TheMusicEventManager, &TheSpeechEventManager,
                 &TheSpeechConversationManager, &TheSFXConversationManager, &TheWeatherAudioManager };
    }
    intptr_t Send(unsigned message, uintptr_t wparam = 0, intptr_t lparam = 0)
    {
        return WndProc(Main_Window, message, wparam, lparam);
    }
    void Open_Window()
    {
        Display_Width = 800;
        Display_Height = 600;
        ASSERT_TRUE(Create_Main_Window(nullptr, WINDOW_SHOW_NORMAL));
        while (true) {
            WindowMessageStruct message;
            if (!WindowSystemClass::Peek_Message(message)) break;
        }
    }

    SettingsSandboxClass Settings;
    RecordingLog         Log;
};

TEST_F(MainWindowTest, MonitorChoiceAndAspectRule)
{
    struct Case
    {
        const char*                    Name;
        std::vector<DisplayInfoStruct> Displays;
        int                            Monitor;        // "MONITOR=", -1 none
        float                          Profile_Ratio;  // WidescreenAspectRatio before
        int                            Chosen;         // -1: none
        float                          Aspect;
        bool                           Wide;
        bool                           Profile_Wide;   // WidescreenMonitor after
        float                          Profile_After;
        const char*                    Logged;
    } cases[] = {
        { "wide by pixels, physical narrower", { Display(0, 0, 1920, 1080, 510, 290) }, -1, 0.0f, 0, 1920.0f / 1080.0f, true,
          true, 1920.0f / 1080.0f, "Default aspect ratio is 1.78:1" },
        { "5:4 monitor", { Display(0, 0, 1280, 1024, 340, 270) }, -1, 0.0f, 0, 4.0f / 3.0f, false, false, 0.0f,
          "Default aspect ratio is 1.33:1" },
        { "no physical size: pixels decide", { Display(0, 0, 1440, 900, 0, 0) }, -1, 0.0f, 0, 1.6f, true, true, 1.6f,
          "Default aspect ratio is 1.60:1" },
        { "no physical size, narrow", { Display(0, 0, 1024, 768, 0, 0) }, -1, 0.0f, 0, 4.0f / 3.0f, false, false, 0.0f, "" },
        { "physically wider than its pixels", { Display(0, 0, 1280, 1024, 600, 300) }, -1, 0.0f, 0, 2.0f, true, true, 2.0f, "" },
        { "the profile's ratio is kept once set", { Display(0, 0, 1920, 1080, 0, 0) }, -1, 1.5f, 0, 1920.0f / 1080.0f,
          true, false, 1.5f, "" },
        { "origin monitor enumerated second", { Display(-1280, 0, 1280, 1024, 0, 0), Display(0, 0, 1920, 1200, 0, 0) },
          -1, 0.0f, 1, 1.6f, true, true, 1.6f, "Found secondary monitor 0" },
        { "MONITOR=1 picks the second", { Display(0, 0, 1024, 768, 0, 0), Display(1024, 0, 1920, 1080, 0, 0) },
          1, 0.0f, 1, 1920.0f / 1080.0f, true, true, 1920.0f / 1080.0f, "Found primary monitor 0" },
        { "MONITOR= beyond the monitors", { Display(0, 0, 1024, 768, 0, 0) }, 3, 0.0f, -1, 0.0f, false, false, 0.0f,
          "MonitorHandle != NULL" },
    };
    for (const Case& c : cases) {
        Reset_All();
        Log.Clear();
        WindowSystemClass::Set_Fake_Displays(c.Displays);
        Monitor_Index = c.Monitor;
        ThePlayerProfile.WidescreenAspectRatio = c.Profile_Ratio;
        Display_Width = 640;
        Display_Height = 480;
        ASSERT_TRUE(Create_Main_Window(nullptr, WINDOW_SHOW_NORMAL)) << c.Name;
        EXPECT_EQ(MonitorHandle, c.Chosen) << c.Name;
        EXPECT_NEAR(Default_Aspect_Ratio, c.Aspect, 1e-5) << c.Name;
        EXPECT_EQ(Widescreen_Detected, c.Wide) << c.Name;
        EXPECT_EQ(ThePlayerProfile.WidescreenMonitor, c.Profile_Wide) << c.Name;
        EXPECT_NEAR(ThePlayerProfile.WidescreenAspectRatio, c.Profile_After, 1e-5) << c.Name;
        EXPECT_TRUE(Log.Contains(c.Logged)) << c.Name << "\n" << Log.Plain_Text();
        int left = 0, top = 0;
        Main_Window->Get_Frame_Position(left, top);
        int expected_left = c.Chosen >= 0 && c.Monitor >= 0 ? c.Displays[size_t(c.Chosen)].Left : 0;
        EXPECT_EQ(left, expected_left) << c.Name;
        EXPECT_EQ(top, 0) << c.Name;
        WindowSystemClass::Destroy_Window(Main_Window);
    }
}

TEST_F(MainWindowTest, WindowHasTheTitleAndTheDisplaySize)
{
    struct Case
    {
        bool Windowed;
        int  Width_Override;
        int  Expected_Width;
        int  Expected_Height;
    } cases[] = { { true, 0, 1000, 700 }, { false, 0, 1600, 900 }, { true, 1234, 1234, 700 } };
    for (const Case& c : cases) {
        Reset_Command_Line_For_Test();
        Windowed = c.Windowed;
        TheCommandLine.ScreenWidth = c.Width_Override;
        ThePlayerProfile.WindowWidth = 1000;
        ThePlayerProfile.WindowHeight = 700;
        ThePlayerProfile.ScreenWidth = 1600;
        ThePlayerProfile.ScreenHeight = 900;
        ThePlayerProfile.ScreenRefresh = 75;
        Choose_Display_Size();
        EXPECT_EQ(Display_Width, c.Expected_Width);
        EXPECT_EQ(Display_Height, c.Expected_Height);
        EXPECT_EQ(Display_Refresh_Rate, 75);
    }
    ASSERT_TRUE(Create_Main_Window(nullptr, WINDOW_SHOW_MAXIMIZED));
    EXPECT_EQ(Main_Window->Get_Title(), "Korvadyn: Quellmere: Morrowvane - Internal / DebugHybrid build");
    int width = 0, height = 0;
    Main_Window->Get_Client_Size(width, height);
    EXPECT_EQ(width, 1234);
    EXPECT_EQ(height, 700);
    EXPECT_TRUE(Main_Window->Is_Maximized());

    // Warning boxes now belong to the main window.
    struct OwnerProvider : MessageBoxProviderClass
    {
        int Show(void* owner, const char*, const char*, unsigned) override { Owner = owner; return MSGBOX_RESULT_OK; }
        void* Owner = nullptr;
    } boxes;
    Platform_Set_Message_Box_Provider(&boxes);
    IgnoreAsserts = false;
    Warning_Message_Popup("a warning");
    IgnoreAsserts = true;
    Platform_Set_Message_Box_Provider(nullptr);
    EXPECT_EQ(boxes.Owner, Main_Window);
}

TEST_F(MainWindowTest, FocusLossAndGainPauseAndResumeOnceAndRequestAReload)
{
    Open_Window();
    RecordingConsumers consumers;
    Send(WM_ACTIVATEAPP, 0);
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_FALSE(Game_Has_Focus);
    EXPECT_TRUE(Audio_Paused_For_Focus);
    EXPECT_FALSE(Reload_Requested);
    for (AudioPauseStateClass* service : Audio_Services()) EXPECT_TRUE(service->Is_Paused());
    EXPECT_TRUE(BinkPlayerClass::Is_Paused());
    int pauses = TheAudio.Get_Pause_Count();

    GameModeManager.Set_Shift_Held(true);
    Send(WM_ACTIVATEAPP, 1);
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_TRUE(Game_Has_Focus);
    EXPECT_FALSE(Audio_Paused_For_Focus);
    for (AudioPauseStateClass* service : Audio_Services()) EXPECT_FALSE(service->Is_Paused());
    EXPECT_FALSE(BinkPlayerClass::Is_Paused());
    EXPECT_EQ(TheAudio.Get_Pause_Count(), pauses);
    EXPECT_EQ(TheSFXEventManager.Get_Resume_Count(), TheSFXEventManager.Get_Pause_Count());
    EXPECT_TRUE(Reload_Requested);
    EXPECT_FALSE(GameModeManager.Is_Shift_Held());
    EXPECT_EQ(std::count(consumers.Journal.Calls.begin(), consumers.Journal.Calls.end(), "attract.focus 0"), 4);
    EXPECT_TRUE(Log.Contains("WndProc: Pausing Audio and Bink due to application focus loss"));
    EXPECT_TRUE(Log.Contains("WndProc: Resuming Audio and Bink due to application focus gain"));

    // No request while input is off or a multiplayer game runs.
    struct Case { bool Input; int Game_Type; bool Mode; bool Requested; } cases[] = {
        { false, GAME_TYPE_SOLO, false, false }, { true, GAME_TYPE_NETWORK, true, false },
        { true, GAME_TYPE_NETWORK, false, true }, { true, GAME_TYPE_SKIRMISH, true, true },
    };
    GameModeClass mode(SUB_GAME_MODE_LAND);
    for (const Case& c : cases) {
        Send(WM_ACTIVATEAPP, 0);
        Input_Enabled = c.Input;
        GameModeManager.Set_Game_Type(c.Game_Type);
        if (c.Mode) GameModeManager.Push_Mode(&mode);
        Send(WM_ACTIVATEAPP, 1);
        EXPECT_EQ(Reload_Requested, c.Requested) << c.Input << c.Game_Type << c.Mode;
        if (c.Mode) GameModeManager.Pop_Mode();
    }
    // A multiplayer game's movie never pauses with the focus.
    GameModeManager.Set_Game_Type(GAME_TYPE_NETWORK);
    Send(WM_ACTIVATEAPP, 1);
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_FALSE(BinkPlayerClass::Is_Paused());
    Send(WM_ACTIVATEAPP, 1);
    GameModeManager.Set_Game_Type(GAME_TYPE_SOLO);

    // The AI debug window keeps the game active.
    Keep_Active_For_Debug_Window = true;
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_TRUE(Game_Has_Focus);
}

TEST_F(MainWindowTest, CloseAndSessionEndQuit)
{
    Open_Window();
    Main_Window->Set_Cursor_Clip(true);
    EXPECT_EQ(Send(WM_CLOSE), 0);
    EXPECT_FALSE(Main_Window->Is_Cursor_Clipped());
    WindowMessageStruct message;
    ASSERT_TRUE(WindowSystemClass::Peek_Message(message));
    EXPECT_EQ(message.Message, unsigned(WM_QUIT));
    EXPECT_EQ(message.WParam, 0u);

    EXPECT_EQ(Send(WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP), 1);
    EXPECT_FALSE(Quit_Flag);
    EXPECT_EQ(Send(WM_ENDSESSION, 1, ENDSESSION_CLOSEAPP), 0);
    EXPECT_TRUE(Quit_Flag);
    EXPECT_TRUE(Log.Contains("Handling WM_QUERYENDSESSION - l_param = 1"));
    EXPECT_TRUE(Log.Contains("Handling WM_ENDSESSION - Exiting"));

    // Alt+F4 and Alt+Tab never reach the game, and the window stays.
    Quit_Flag = false;
    HeldKeys keys;
    keys.Held = VKEY_MENU;
    Platform_Set_Keyboard_State_Provider(&keys);
    RecordingConsumers consumers;
    EXPECT_EQ(Send(WM_SYSKEYDOWN, 0x73, 1), 0);
    EXPECT_EQ(Send(WM_SYSKEYDOWN, VKEY_TAB, 1), 0);
    EXPECT_TRUE(consumers.Journal.Calls.empty());
    EXPECT_FALSE(Quit_Flag);
    EXPECT_FALSE(WindowSystemClass::Peek_Message(message));
    // Another Alt key goes down the key chain.
    EXPECT_EQ(Send(WM_SYSKEYDOWN, 0x41, 1), 1);
    EXPECT_FALSE(consumers.Journal.Calls.empty());
}

TEST_F(MainWindowTest, SizesAreKeptUnlessMinimised)
{
    Open_Window();
    Windowed = true;
    Send(WM_SIZE, SIZE_RESTORED, Make_Point_Param(1024, 700));
    EXPECT_EQ(ThePlayerProfile.WindowWidth, 800) << "nothing before the graphics start";
    IsGameInitialized = true;
    int reloads = Get_Mouse_Pointer()->Get_Reload_Count();
    Send(WM_SIZE, SIZE_RESTORED, Make_Point_Param(1024, 700));
    EXPECT_EQ(ThePlayerProfile.WindowWidth, 1024);
    EXPECT_EQ(ThePlayerProfile.WindowHeight, 700);
    EXPECT_FALSE(ThePlayerProfile.Maximized);
    EXPECT_EQ(Get_Mouse_Pointer()->Get_Reload_Count(), reloads + 1);
    EXPECT_TRUE(Log.Contains("WM_SIZE - new size = 1024, 700"));

    ThePlayerProfile.Maximized = true;
    Send(WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(ThePlayerProfile.WindowWidth, 1024);
    EXPECT_FALSE(ThePlayerProfile.Maximized);

    Main_Window->Show(WINDOW_SHOW_MAXIMIZED);
    Send(WM_SIZE, SIZE_MAXIMIZED, Make_Point_Param(1920, 1080));
    EXPECT_TRUE(ThePlayerProfile.Maximized);
    EXPECT_EQ(ThePlayerProfile.WindowWidth, 1024);

    // Full screen, nothing is stored.
    Windowed = false;
    Main_Window->Show(WINDOW_SHOW_NORMAL);
    Send(WM_SIZE, SIZE_RESTORED, Make_Point_Param(640, 480));
    EXPECT_EQ(ThePlayerProfile.WindowWidth, 1024);
}

TEST_F(MainWindowTest, InputPassesOnlyWhileEnabledAndRepeatsFollowTheDeveloperKeys)
{
    Open_Window();
    RecordingConsumers consumers;
    struct Case
    {
        unsigned Message;
        uintptr_t WParam;
        intptr_t  LParam;
        intptr_t  Disabled_Result;
    } cases[] = {
        { WM_LBUTTONDOWN, 0, 0, 1 }, { WM_RBUTTONUP, 0, 0, 1 }, { WM_MBUTTONDBLCLK, 0, 0, 1 },
        { WM_MOUSEWHEEL, Make_Wheel_WParam(120, 0), 0, 1 }, { WM_CHAR, 'a', 1, 1 },
        { WM_KEYDOWN, 0x41, 1, 1 }, { WM_KEYUP, 0x41, 1, 1 },
    };
    for (const Case& c : cases) {
        Input_Enabled = false;
        consumers.Journal.Clear();
        EXPECT_EQ(Send(c.Message, c.WParam, c.LParam), c.Disabled_Result) << std::hex << c.Message;
        EXPECT_TRUE(consumers.Journal.Calls.empty()) << std::hex << c.Message;
        Input_Enabled = true;
        Send(c.Message, c.WParam, c.LParam);
        EXPECT_FALSE(consumers.Journal.Calls.empty()) << std::hex << c.Message;
    }
    // Mouse moves follow the focus instead.
    Input_Enabled = false;
    consumers.Journal.Clear();
    Send(WM_MOUSEMOVE, 0, Make_Point_Param(5, 5));
    EXPECT_FALSE(consumers.Journal.Calls.empty());
    Input_Enabled = true;
    Game_Has_Focus = false;
    consumers.Journal.Clear();
    Send(WM_MOUSEMOVE, 0, Make_Point_Param(5, 5));
    EXPECT_TRUE(consumers.Journal.Calls.empty());
    Game_Has_Focus = true;

    // A held key: repeats are dropped while the developer keys are not allowed, unless
    // a dialog is up.
    intptr_t repeat = 1 | KEYDATA_PREVIOUS_DOWN;
    Debug_Keys_Allowed = false;
    consumers.Journal.Clear();
    EXPECT_EQ(Send(WM_KEYDOWN, 0x41, 1), 1);
    EXPECT_EQ(Send(WM_KEYDOWN, 0x41, repeat), 1);
    EXPECT_EQ(std::count(consumers.Journal.Calls.begin(), consumers.Journal.Calls.end(), "profiler.key 65"), 1);
    consumers.GUI.Active = true;
    Send(WM_KEYDOWN, 0x41, repeat);
    EXPECT_EQ(std::count(consumers.Journal.Calls.begin(), consumers.Journal.Calls.end(), "profiler.key 65"), 2);
    // With a dialog up, key releases stay with it; so they do while the console is open.
    consumers.Journal.Clear();
    EXPECT_EQ(Send(WM_KEYUP, 0x41, 1), 1);
    consumers.GUI.Active = false;
    consumers.Console.Open = true;
    EXPECT_EQ(Send(WM_KEYUP, 0x41, 1), 1);
    EXPECT_TRUE(consumers.Journal.Calls.empty());
}

TEST_F(MainWindowTest, SizeMovesAndOtherMessages)
{
    Open_Window();
    RecordingConsumers consumers;
    EXPECT_EQ(Send(WM_ERASEBKGND), 1);
    EXPECT_EQ(Send(WM_PAINT), 0);
    EXPECT_EQ(Send(WM_MOVE), 0);
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_KEYMENU), 0);
    SizingRectStruct dragged { 10, 10, 1034, 778 };
    Send(WM_SIZING, 0, reinterpret_cast<intptr_t>(&dragged));
    int width = 0, height = 0;
    Main_Window->Get_Client_Size(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    int reloads = Get_Mouse_Pointer()->Get_Reload_Count();
    Send(WM_ENTERSIZEMOVE);
    Send(WM_EXITSIZEMOVE);
    EXPECT_EQ(Get_Mouse_Pointer()->Get_Reload_Count(), reloads + 1);
    EXPECT_EQ(consumers.Journal.Calls, (std::vector<std::string>{ "bar.relayout 0", "bar.relayout 0" }));
}

} // namespace

namespace
{

// The real window end to end: SDL events through the pump into the window procedure.
TEST(MainWindowHostTest, ClosingTheRealWindowEndsTheLoopAndFocusReachesTheShell)
{
    Reset_Shell_Globals_For_Test();
    Reset_Main_Window_For_Test();
    ASSERT_TRUE(WindowSystemClass::Initialize(WINDOW_SYSTEM_OFFSCREEN));
    Display_Width = 320;
    Display_Height = 200;
    ASSERT_TRUE(Create_Main_Window(nullptr, WINDOW_SHOW_NORMAL));
    EXPECT_FALSE(Main_Window->Is_Headless());
    MainWindowHostClass host;
    WindowMessageStruct waiting;
    while (WindowSystemClass::Peek_Message(waiting)) {
    }

    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(Main_Window->Get_Native_Handle()));
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_FALSE(host.Pump_Messages());
    EXPECT_FALSE(Game_Has_Focus);
    EXPECT_TRUE(Audio_Paused_For_Focus);

    event.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_TRUE(host.Pump_Messages()) << "the close becomes the quit message";

    // The audio paused by the focus loss is resumed for the tests after this one.
    WndProc(nullptr, WM_ACTIVATEAPP, 1, 0);
    WindowSystemClass::Shutdown();
    Reset_Main_Window_For_Test();
    Reset_Shell_Globals_For_Test();
}

} // namespace
