#include "Game/MainWindow.h"

#include "Game/AssetReload.h"
#include "Game/CommandLine.h"
#include "Game/Console.h"
#include "Game/DemoAttract.h"
#include "Game/Dialogs/FrontEndDialogs.h"
#include "Game/Globals.h"
#include "Game/Init.h"
#include "Game/InputDispatch.h"
#include "GUIDialog/GUIDialogManager.h"
#include "platform/KeyboardLayout.h"
#include "QVRender/MousePointer.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/PlayerProfile.h"
#include "ROZuv/SystemTimer.h"
#include "RTS/AudioEvents/AudioEventManagers.h"
#include "RTS/BinkPlayer.h"
#include "RTS/CommandBar/CommandBar.h"
#include "RTS/GameModeManager.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"

PlatformWindowClass* Main_Window = nullptr;
void*                hInstance = nullptr;
int&                 Monitor_Index = TheCommandLine.Monitor;
int                  MonitorHandle = NO_MONITOR;
MonitorRectStruct    Monitor_Rect;
float                Default_Aspect_Ratio = 0.0f;
bool                 Widescreen_Detected = false;
bool                 Audio_Paused_For_Focus = false;
bool                 Keep_Active_For_Debug_Window = false;

const char* const MAIN_WINDOW_TITLE = "Korvadyn: Quellmere: Morrowvane - Internal / DebugHybrid build";

namespace
{

// The standard 4:3 ratio, taken for a monitor side that reports no size.
constexpr float STANDARD_ASPECT_RATIO = 4.0f / 3.0f;
// Wider than this is a wide-screen monitor.
constexpr float WIDESCREEN_THRESHOLD = 1.4f;

constexpr int VKEY_F4 = 0x73;

// Position of the monitor being enumerated.
int Monitor_Counter = 0;

float Ratio(int width, int height)
{
    if (width == 0 || height == 0) return STANDARD_ASPECT_RATIO;
    return float(width) / float(height);
}

// The audio services a focus change pauses and resumes, in their order.
AudioPauseStateClass* const FOCUS_AUDIO_SERVICES[] = {
    &TheAudio, &TheSFXEventManager, &TheMusicEventManager, &TheSpeechEventManager,
    &TheSpeechConversationManager, &TheSFXConversationManager, &TheWeatherAudioManager,
};

void Handle_Activate(bool activated)
{
    if (activated) {
        Game_Has_Focus = true;
        if (Audio_Paused_For_Focus) {
            Debug_Printf("WndProc: Resuming Audio and Bink due to application focus gain\n");
            for (AudioPauseStateClass* service : FOCUS_AUDIO_SERVICES) service->System_Resume();
            BinkPlayerClass::Set_Paused(false);
            Audio_Paused_For_Focus = false;
        }
        if (Input_Enabled && (GameModeManager.Get_Active_Mode() == nullptr || !GameModeManager.Is_Multiplayer_Mode())) {
            Request_Asset_Reload(Get_Elapsed_Milliseconds());
        }
    } else {
        Game_Has_Focus = false;
        Cancel_Asset_Reload_Request();
        if (!Audio_Paused_For_Focus) {
            Debug_Printf("WndProc: Pausing Audio and Bink due to application focus loss\n");
            for (AudioPauseStateClass* service : FOCUS_AUDIO_SERVICES) service->System_Pause();
            BinkPlayerClass::Set_Paused(true);
            Audio_Paused_For_Focus = true;
        }
    }
    // The release of a held Shift may never arrive across a focus change.
    GameModeManager.Set_Shift_Held(false);
    DemoAttractManager->Note_Focus_Change();
}

void Handle_Size(PlatformWindowClass* window, uintptr_t kind, intptr_t lparam)
{
    if (!IsGameInitialized) return;
    tvD3dDriver::On_Size(int(kind));
    int width = Param_Low_Signed(uintptr_t(lparam));
    int height = Param_High_Signed(uintptr_t(lparam));
    Debug_Printf("WM_SIZE - new size = %d, %d\n", width, height);
    if (Windowed) {
        bool maximized = WindowSystemClass::Is_Window(window) ? window->Is_Maximized() : kind == SIZE_MAXIMIZED;
        if (maximized) {
            ThePlayerProfile.Maximized = true;
        } else {
            if (kind != SIZE_MINIMIZED) {
                ThePlayerProfile.WindowWidth = width;
                ThePlayerProfile.WindowHeight = height;
            }
            ThePlayerProfile.Maximized = false;
        }
        ThePlayerProfile.Save_To_Registry();
    }
    Reposition_Version_Label();
    if (Game_Has_Focus) Get_Mouse_Pointer()->Reload_Pictures();
}

// WM_KEYDOWN, and WM_SYSKEYDOWN when passed on.
void Handle_Key_Message(uintptr_t key, intptr_t data)
{
    bool repeat = (data & KEYDATA_PREVIOUS_DOWN) != 0;
    if (!Debug_Keys_Allowed && repeat && !TheGUIDialogManager->Has_Active_Dialog()) return;
    if (!Input_Enabled) return;
    Handle_Key_Down(int(key), data);
}

// The mouse-button messages and their handlers.
struct ButtonHandlerStruct
{
    unsigned Message;
    bool   (*Handler)(PlatformWindowClass*, uintptr_t, intptr_t);
};

const ButtonHandlerStruct BUTTON_HANDLERS[] = {
    { WM_LBUTTONDOWN,   Handle_Left_Button_Down },    { WM_LBUTTONUP,     Handle_Left_Button_Up },
    { WM_LBUTTONDBLCLK, Handle_Left_Double_Click },   { WM_RBUTTONDOWN,   Handle_Right_Button_Down },
    { WM_RBUTTONUP,     Handle_Right_Button_Up },     { WM_RBUTTONDBLCLK, Handle_Right_Double_Click },
    { WM_MBUTTONDOWN,   Handle_Middle_Button_Down },  { WM_MBUTTONUP,     Handle_Middle_Button_Up },
    { WM_MBUTTONDBLCLK, Handle_Middle_Double_Click },
};

const ButtonHandlerStruct* Find_Button_Handler(unsigned message)
{
    for (const ButtonHandlerStruct& handler : BUTTON_HANDLERS) {
        if (handler.Message == message) return &handler;
    }
    return nullptr;
}

intptr_t Handle_Session_End(unsigned message, uintptr_t wparam, intptr_t lparam)
{
    if (message == WM_QUERYENDSESSION) {
        Debug_Printf("Handling WM_QUERYENDSESSION\n");
        if (lparam == ENDSESSION_CLOSEAPP) Debug_Printf("Handling WM_QUERYENDSESSION - l_param = 1\n");
        return 1;   // the program never holds a session open
    }
    Debug_Printf("Handling WM_ENDSESSION\n");
    if (lparam == ENDSESSION_CLOSEAPP) {
        Quit_Flag = true;
        Debug_Printf("Handling WM_ENDSESSION - Exiting\n");
    } else if (wparam != 0) {
        // The session really ends (log-off, shutdown): leave the loop like a close.
        Quit_Flag = true;
    }
    return 0;
}

} // namespace

void Choose_Display_Size()
{
    Display_Width = TheCommandLine.ScreenWidth != 0 ? TheCommandLine.ScreenWidth
                  : Windowed ? ThePlayerProfile.WindowWidth : ThePlayerProfile.ScreenWidth;
    Display_Height = TheCommandLine.ScreenHeight != 0 ? TheCommandLine.ScreenHeight
                   : Windowed ? ThePlayerProfile.WindowHeight : ThePlayerProfile.ScreenHeight;
    Display_Refresh_Rate = ThePlayerProfile.ScreenRefresh;
    TheCommandBar->Set_Screen_Size(Display_Width, Display_Height);
}

int Monitor_Enum_Callback(int display_index, const DisplayInfoStruct& display, intptr_t)
{
    int width_px = display.Right - display.Left;
    int height_px = display.Bottom - display.Top;
    Debug_Printf(display.Primary
                     ? "Found primary monitor %d: \n  width %d mm\n  height %d mm\n  width %d pixels\n  height %d pixels\n"
                     : "Found secondary monitor %d: \n  width %d mm\n  height %d mm\n  width %d pixels\n  height %d pixels\n",
                 Monitor_Counter, display.Width_MM, display.Height_MM, width_px, height_px);
    bool chosen = false;
    if (Monitor_Index == -1 && display.Left == 0 && display.Top == 0) {
        Monitor_Index = Monitor_Counter;
        chosen = true;
    } else if (Monitor_Index == Monitor_Counter) {
        chosen = true;
    }
    if (chosen) {
        MonitorHandle = display_index;
        Monitor_Rect = { display.Left, display.Top, display.Right, display.Bottom };
        float pixel = Ratio(width_px, height_px);
        float physical = Ratio(display.Width_MM, display.Height_MM);
        float ratio = physical > pixel ? physical : pixel;
        if (ratio > WIDESCREEN_THRESHOLD) {
            Default_Aspect_Ratio = ratio;
            Widescreen_Detected = true;
            if (ThePlayerProfile.WidescreenAspectRatio == 0.0f) {
                ThePlayerProfile.WidescreenMonitor = true;
                ThePlayerProfile.WidescreenAspectRatio = ratio;
            }
        } else {
            Default_Aspect_Ratio = STANDARD_ASPECT_RATIO;
            Widescreen_Detected = false;
        }
        Debug_Printf("Default aspect ratio is %.2f:1\n", double(Default_Aspect_Ratio));
    }
    ++Monitor_Counter;
    return 1;
}

bool Create_Main_Window(void* instance, WindowShowType show)
{
    if (!WindowSystemClass::Is_Initialized()) WindowSystemClass::Initialize(WINDOW_SYSTEM_AUTOMATIC);
    Monitor_Counter = 0;
    int count = WindowSystemClass::Get_Display_Count();
    for (int index = 0; index < count; ++index) {
        DisplayInfoStruct display;
        if (WindowSystemClass::Get_Display(index, display)) Monitor_Enum_Callback(index, display, 0);
    }
    if (MonitorHandle == NO_MONITOR) {
        // "MONITOR=" beyond the monitors present: the window opens at the desktop origin.
        Assert_Failed("MonitorHandle != NULL", __FILE__, __LINE__);
        Monitor_Rect = MonitorRectStruct();
    }

    WindowCreateStruct create;
    create.Title = MAIN_WINDOW_TITLE;
    create.Client_Width = Display_Width;
    create.Client_Height = Display_Height;
    if (Monitor_Index >= 0) {
        create.Frame_Left = Monitor_Rect.Left;
        create.Frame_Top = Monitor_Rect.Top;
    }
    PlatformWindowClass* window = WindowSystemClass::Create_Window(create);
    if (window == nullptr) return false;
    Main_Window = window;
    hInstance = instance;
    window->Show(show);
    // Warning boxes belong to the main window from now on.
    Set_Message_Popup_Window(window);
    return true;
}

intptr_t WndProc(PlatformWindowClass* window, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    if (IME_Message_Filter(window, message, wparam, lparam)) return 1;
    if (const ButtonHandlerStruct* button = Find_Button_Handler(message)) {
        if (!Input_Enabled) return 1;
        button->Handler(window, wparam, lparam);
        return 0;
    }
    switch (message) {
    case WM_DESTROY:
    case WM_CLOSE:
        if (WindowSystemClass::Is_Window(window)) window->Set_Cursor_Clip(false);
        WindowSystemClass::Post_Quit_Message(0);
        return 0;
    case WM_MOVE:
    case WM_PAINT:
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        Handle_Size(window, wparam, lparam);
        return 0;
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
        return Handle_Session_End(message, wparam, lparam);
    case WM_ACTIVATEAPP:
        Handle_Activate(wparam != 0 || Keep_Active_For_Debug_Window);
        return 0;
    case WM_KEYDOWN:
        Handle_Key_Message(wparam, lparam);
        return 1;
    case WM_SYSKEYDOWN:
        if (!Game_Has_Focus) return 0;
        // Alt+F4 and Alt+Tab belong to the desktop, never to the game or the window.
        if (Platform_Is_Key_Held(VKEY_MENU) && (wparam == VKEY_F4 || wparam == VKEY_TAB)) return 0;
        Handle_Key_Message(wparam, lparam);
        return 1;
    case WM_KEYUP:
        if (TheConsole->Is_Open() || !Input_Enabled || TheGUIDialogManager->Has_Active_Dialog()) return 1;
        Handle_Key_Up(int(wparam), lparam);
        return 0;
    case WM_CHAR:
        if (!Input_Enabled) return 1;
        Handle_Char(wparam, lparam);
        return 0;
    case WM_SYSCOMMAND:
        // The menu key and monitor power-down are swallowed while the device runs full screen.
        if (tvD3dDriver::Is_Blocked_System_Command(uint32_t(wparam))) return 1;
        return 0;
    case WM_MOUSEMOVE:
        if (Game_Has_Focus) Handle_Mouse_Move(wparam, lparam);
        return 0;
    case WM_MOUSEWHEEL:
        if (!Input_Enabled) return 1;
        Handle_Mouse_Wheel(wparam, lparam);
        return 0;
    case WM_SIZING:
        if (WindowSystemClass::Is_Window(window) && lparam != 0) {
            const SizingRectStruct* rect = reinterpret_cast<const SizingRectStruct*>(lparam);
            window->Set_Client_Size(rect->Right - rect->Left, rect->Bottom - rect->Top);
        }
        TheCommandBar->Relayout();
        return 0;
    case WM_ENTERSIZEMOVE:
        tvD3dDriver::Enter_Size_Move();
        return 0;
    case WM_EXITSIZEMOVE:
        tvD3dDriver::Exit_Size_Move();
        TheCommandBar->Relayout();
        Get_Mouse_Pointer()->Reload_Pictures();
        return 0;
    default:
        return 0;   // what the window system does by default needs no answer here
    }
}

void Reset_Main_Window_For_Test()
{
    if (Main_Window != nullptr) Set_Message_Popup_Window(nullptr);
    Main_Window = nullptr;
    hInstance = nullptr;
    Monitor_Index = -1;
    MonitorHandle = NO_MONITOR;
    Monitor_Rect = MonitorRectStruct();
    Default_Aspect_Ratio = 0.0f;
    Widescreen_Detected = false;
    Audio_Paused_For_Focus = false;
    Keep_Active_For_Debug_Window = false;
    Reload_Requested = false;
}
