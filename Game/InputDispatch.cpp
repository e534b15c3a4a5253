#include "Game/InputDispatch.h"

#include "Game/Console.h"
#include "Game/DemoAttract.h"
#include "Game/Dialogs/FrontEndDialogs.h"
#include "Game/Dialogs/InGameDialogs.h"
#include "Game/GamePlayUI.h"
#include "Game/Globals.h"
#include "Game/HotKeys.h"
#include "Game/InGameChat.h"
#include "Game/InGameMessage.h"
#include "Game/MappedCommands.h"
#include "GUIDialog/GUIDialogManager.h"
#include "platform/WindowSystem.h"
#include "ROZuv/Log.h"
#include "ROZuv/PlayerProfile.h"
#include "RTS/BinkPlayer.h"
#include "RTS/CameraFXManager.h"
#include "RTS/CinematicsManager.h"
#include "RTS/CommandBar/CommandBar.h"
#include "RTS/GameModeManager.h"
#include "RTS/StoryMode/StoryMode.h"

#include <string>

namespace
{

// Camera-effect and cinematic codes of the mouse events.
constexpr int CAMERA_MOUSE_MOVE = 11;
constexpr int CAMERA_WHEEL      = 12;
// Command-bar code of the mouse move.
constexpr int COMMAND_BAR_MOUSE_MOVE = 7;

constexpr int KEY_ENTER  = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE  = 32;
constexpr int KEY_END    = 35;
constexpr int KEY_F11    = 122;

// Mapped command that closes the story summary.
constexpr int COMMAND_CLOSE_STORY_SUMMARY = 83;

const char* const CHAT_DIALOG_NAME      = "IDD_INGAME_CHAT_DIALOG";
const char* const MAIN_MENU_DIALOG_NAME = "IDD_MAIN_MENU_DIALOG";

// One button event: the code each consumer receives (-1: not offered).
struct ButtonEventStruct
{
    bool Capture;          // button down: capture the mouse
    int  Camera;           // camera effects and cinematics
    int  GUI;
    bool Left_Chat_Rule;   // the chat check always runs and frees a taken click
    int  Event_List;       // the event-message list's click
    int  Command_Bar;
    int  Game_Play;
};

const ButtonEventStruct LEFT_DOWN          = { true,  2,  0, true,  0,  0, 0 };
const ButtonEventStruct RIGHT_DOWN         = { true,  5,  2, false, -1, 2, 2 };
const ButtonEventStruct MIDDLE_DOWN        = { true,  8,  4, false, -1, -1, 4 };
const ButtonEventStruct LEFT_DOUBLE_CLICK  = { false, 4,  6, false, -1, 4, 6 };
const ButtonEventStruct RIGHT_DOUBLE_CLICK = { false, 7,  7, false, -1, 5, 7 };
const ButtonEventStruct MIDDLE_DOUBLE_CLICK = { false, 10, 8, false, -1, 6, 8 };

Vector2 Pixel_Point(intptr_t lparam)
{
    return Vector2(float(Param_Low_Signed(uintptr_t(lparam))), float(Param_High_Signed(uintptr_t(lparam))));
}

// 0..1 over the render target, which is the size of the display (a target of no size
// leaves the pixel values as they are rather than divide by zero).
Vector2 GUI_Point(intptr_t lparam)
{
    Vector2 point = Pixel_Point(lparam);
    if (Display_Width > 0) point.X /= float(Display_Width);
    if (Display_Height > 0) point.Y /= float(Display_Height);
    return point;
}

void Set_Capture(PlatformWindowClass* window, bool captured)
{
    if (WindowSystemClass::Is_Window(window)) window->Set_Mouse_Capture(captured);
}

bool Camera_Or_Cinematic_Takes_Mouse(int code, const Vector2* point)
{
    return CameraFXManager->Filter_Mouse(code, point) || CinematicsManager->Filter_Mouse(code, point);
}

bool Multiplayer_Game_Running()
{
    return GameModeManager.Get_Active_Mode() != nullptr && GameModeManager.Is_Multiplayer_Mode();
}

bool Game_Play_UI_Dragging()
{
    return GamePlayUI->Is_Drag_Selecting() || GamePlayUI->Is_Facing_Drag();
}

bool Movie_With_Keyboard_Control()
{
    return BinkPlayerClass::Is_Playing() && BinkPlayerClass::Has_Keyboard_Control();
}

bool Current_Movie_Can_Be_Skipped()
{
    const BinkMovieClass* movie = BinkPlayerClass::Get_Current_Movie();
    return movie == nullptr || !movie->Cannot_Skip;
}

bool Handle_Button(PlatformWindowClass* window, const ButtonEventStruct& event, intptr_t lparam)
{
    if (event.Capture) Set_Capture(window, true);
    if (Camera_Or_Cinematic_Takes_Mouse(event.Camera, nullptr)) return true;
    Vector2 pixel = Pixel_Point(lparam);
    bool taken = TheGUIDialogManager->Dispatch_Event(event.GUI, 0, GUI_Point(lparam), 0);
    if (event.Left_Chat_Rule) {
        // A click away from the chat box closes it and still acts in the game.
        if (Check_Chat_Box_Dismissal()) taken = false;
    } else if (!taken) {
        Check_Chat_Box_Dismissal();
    }
    if (!taken && event.Event_List >= 0) taken = EventMessageManager->Click(event.Event_List, pixel);
    if (!taken && event.Command_Bar >= 0) taken = TheCommandBar->Mouse_Input(event.Command_Bar, pixel);
    if (!taken) taken = GamePlayUI->Mouse_Input(event.Game_Play, pixel, false, 0);
    return taken;
}

// The key-down chain's last step: the keys nobody took. Returns the chain's answer.
bool Handle_Leftover_Key(int key)
{
    switch (key) {
    case KEY_ENTER:
        if (Multiplayer_Game_Running()) Open_In_Game_Chat();
        return false;
    case KEY_ESCAPE: {
        if (Is_Main_Menu_Open()) {
            // Only a dialog above the main menu lets Escape get this far: leave the game.
            Quit_Flag = true;
            return false;
        }
        if (Promo_Screen_Shown) {
            Hide_Promo_Screen();
            return true;
        }
        bool mode_active = GameModeManager.Get_Active_Mode() != nullptr;
        if (mode_active && CinematicsManager->Is_Cinematic_Playing() &&
            CinematicsManager->Get_State() == CINEMATIC_STATE_STORY_CONTROLLED) {
            TheStoryMode->Handle_Escape();
        }
        if (Movie_With_Keyboard_Control() && Current_Movie_Can_Be_Skipped()) {
            BinkPlayerClass::Stop_Movie();
            return false;
        }
        if (mode_active && !TheGUIDialogManager->Has_Active_Dialog() && !CinematicsManager->Is_Cinematic_Playing()) {
            Open_Game_Options_Dialog();
            return true;
        }
        return false;
    }
    case KEY_END:
        TheHotKeys->Handle_End_Key();
        return false;
    case KEY_F11:
        if (Debug_Keys_Allowed) TheHotKeys->Toggle_Debug_Hot_Keys();
        return false;
    default:
        return false;
    }
}

// Step 6: the main menu on top takes every key.
void Handle_Main_Menu_Top_Key(int key)
{
    if (key != KEY_ENTER) {
        Handle_Main_Menu_Key(key);
        return;
    }
    if (Multiplayer_Game_Running()) {
        Open_In_Game_Chat();
    } else if (Is_Main_Menu_Open() && !DemoAttractManager->Is_Running()) {
        DemoAttractManager->Arm();
        DemoAttractManager->Start_Next_Map();
    }
}

} // namespace

void Wheel_Notches(int delta, int& notches, int& gui_event)
{
    notches = delta / WHEEL_DELTA;   // towards zero: less than a notch is none
    gui_event = GUI_EVENT_WHEEL_FORWARD;
    if (delta < 0) {
        gui_event = GUI_EVENT_WHEEL_BACK;
        notches = -notches;
    }
}

bool Check_Chat_Box_Dismissal()
{
    if (!Is_In_Game_Chat_Open()) return false;
    std::string under = TheGUIDialogManager->Find_Dialog_Under_Pointer();
    if (under == CHAT_DIALOG_NAME) return false;
    Close_In_Game_Chat();
    return true;
}

bool Handle_Mouse_Move(uintptr_t wparam, intptr_t lparam)
{
    (void)wparam;
    Vector2 pixel = Pixel_Point(lparam);
    DemoAttractManager->Note_Mouse_Move(int(pixel.X), int(pixel.Y));
    if (Camera_Or_Cinematic_Takes_Mouse(CAMERA_MOUSE_MOVE, &pixel)) return true;
    if (TheGUIDialogManager->Has_Active_Dialog()) {
        TheCommandBar->Set_Mouse_Position(pixel);
    } else {
        TheCommandBar->Mouse_Input(COMMAND_BAR_MOUSE_MOVE, pixel);
    }
    return true;
}

bool Handle_Left_Button_Down(PlatformWindowClass* window, uintptr_t, intptr_t lparam)
{
    return Handle_Button(window, LEFT_DOWN, lparam);
}

bool Handle_Right_Button_Down(PlatformWindowClass* window, uintptr_t, intptr_t lparam)
{
    return Handle_Button(window, RIGHT_DOWN, lparam);
}

bool Handle_Middle_Button_Down(PlatformWindowClass* window, uintptr_t, intptr_t lparam)
{
    return Handle_Button(window, MIDDLE_DOWN, lparam);
}

bool Handle_Left_Double_Click(PlatformWindowClass* window, uintptr_t, intptr_t lparam)
{
    return Handle_Button(window, LEFT_DOUBLE_CLICK, lparam);
}

bool Handle_Right_Double_Click(PlatformWindowClass* window, uintptr_t, intptr_t lparam)
{
    return Handle_Button(window, RIGHT_DOUBLE_CLICK, lparam);
}

bool Handle_Middle_Double_Click(PlatformWindowClass* window, uintptr_t, intptr_t lparam)
{
    return Handle_Button(window, MIDDLE_DOUBLE_CLICK, lparam);
}

bool Handle_Left_Button_Up(PlatformWindowClass* window, uintptr_t, intptr_t lparam)
{
    Set_Capture(window, false);
    Vector2 pixel = Pixel_Point(lparam);
    bool taken = TheGUIDialogManager->Dispatch_Event(GUI_EVENT_LEFT_UP, 0, GUI_Point(lparam), 0);
    if (!taken) {
        Check_Chat_Box_Dismissal();
        if (!Game_Play_UI_Dragging()) taken = TheCommandBar->Mouse_Input(1, pixel);
    } else if (Is_Game_Options_Open()) {
        TheCommandBar->Options_Button_Released();
    } else if (Is_Story_Summary_Open()) {
        TheCommandBar->Story_Summary_Button_Released();
    }
    if (!taken) TheCommandBar->Clear_Drag();
    // The game-play UI hears every release, so a drag-selection it began can end even
    // when the release landed on something else.
    if (CameraFXManager->Blocks_Input()) return taken;
    return GamePlayUI->Mouse_Input(GUI_EVENT_LEFT_UP, pixel, taken, 0);
}

bool Handle_Right_Button_Up(PlatformWindowClass* window, uintptr_t, intptr_t lparam)
{
    Set_Capture(window, false);
    Vector2 pixel = Pixel_Point(lparam);
    bool taken = TheGUIDialogManager->Dispatch_Event(GUI_EVENT_RIGHT_UP, 0, GUI_Point(lparam), 0);
    if (!taken) {
        Check_Chat_Box_Dismissal();
        if (!Game_Play_UI_Dragging()) taken = TheCommandBar->Mouse_Input(3, pixel);
    }
    if (!taken) TheCommandBar->Clear_Drag();
    if (!taken) taken = GamePlayUI->Mouse_Input(GUI_EVENT_RIGHT_UP, pixel, false, 0);
    return taken;
}

bool Handle_Middle_Button_Up(PlatformWindowClass* window, uintptr_t, intptr_t lparam)
{
    Set_Capture(window, false);
    Vector2 pixel = Pixel_Point(lparam);
    bool taken = TheGUIDialogManager->Dispatch_Event(GUI_EVENT_MIDDLE_UP, 0, GUI_Point(lparam), 0);
    if (!taken) {
        Check_Chat_Box_Dismissal();
        taken = GamePlayUI->Mouse_Input(GUI_EVENT_MIDDLE_UP, pixel, false, 0);
    }
    return taken;
}

bool Handle_Mouse_Wheel(uintptr_t wparam, intptr_t)
{
    int delta = Param_High_Signed(wparam);
    int notches = 0;
    int event = GUI_EVENT_WHEEL_FORWARD;
    Wheel_Notches(delta, notches, event);
    if (TheGUIDialogManager->Has_Active_Dialog() &&
        TheGUIDialogManager->Dispatch_Event(event, wparam, Vector2(0.0f, 0.0f), 0)) {
        return true;
    }
    Vector2 wheel { float(delta), float(delta) };
    if (Camera_Or_Cinematic_Takes_Mouse(CAMERA_WHEEL, &wheel)) return true;
    return GamePlayUI->Mouse_Input(event, wheel, false, notches);
}

bool Handle_Char(uintptr_t character, intptr_t)
{
    return TheGUIDialogManager->Dispatch_Event(GUI_EVENT_CHARACTER, character, Vector2(0.0f, 0.0f), 0);
}

bool Handle_Key_Down(int key, intptr_t data)
{
    if (Promo_Screen_Shown) {
        Hide_Promo_Screen();
        return true;
    }
    // A movie the shell started with keyboard control takes every key outside the
    // main menu; Escape and Space skip it unless it may not be skipped.
    if (Movie_With_Keyboard_Control() && !Is_Main_Menu_Open()) {
        if ((key == KEY_ESCAPE || key == KEY_SPACE) && Current_Movie_Can_Be_Skipped()) BinkPlayerClass::Stop_Movie();
        return true;
    }
    if (ProfileDiagnostics->Key_Down(key, data)) return true;
    if (TheConsole->Key_Down(key, data)) return true;
    if (DemoAttractManager->Note_Key(key, data)) return true;
    if (TheGUIDialogManager->Get_Top_Dialog_Name() == MAIN_MENU_DIALOG_NAME) {
        Handle_Main_Menu_Top_Key(key);
        return true;
    }
    if (Is_Story_Summary_Open() && ThePlayerProfile.KeyMapping.Get_Command(key) == COMMAND_CLOSE_STORY_SUMMARY) {
        Close_Story_Summary();
        return true;
    }
    if (TheGUIDialogManager->Dispatch_Event(GUI_EVENT_KEY_DOWN, uintptr_t(key), Vector2(0.0f, 0.0f), data)) {
        Debug_Printf("TheGUIDialogManager handled the key\n");
        return true;
    }
    if (CameraFXManager->Filter_Key(key)) {
        Debug_Printf("CameraFXManager handled the key\n");
        return true;
    }
    if (CinematicsManager->Filter_Key(key, data)) {
        Debug_Printf("CinematicsManager handled the key\n");
        return true;
    }
    GameModeClass* mode = GameModeManager.Get_Active_Mode();
    if (key == KEY_ESCAPE && mode != nullptr &&
        (mode->Get_Sub_Type() == SUB_GAME_MODE_LAND || mode->Get_Sub_Type() == SUB_GAME_MODE_SPACE)) {
        if (TacticalCameraControllerClass* controller = mode->Get_Camera_Controller()) controller->End_Camera_Move(true);
    }
    if (GamePlayUI->Key_Down(key, data)) {
        Debug_Printf("GamePlayUI handled the key\n");
        return true;
    }
    if (Debug_Keys_Enabled && Handle_Debug_Hot_Key(key)) return true;
    if (Handle_Game_Command(key)) return true;
    return Handle_Leftover_Key(key);
}

bool Handle_Key_Up(int key, intptr_t data)
{
    if (CameraFXManager->Filter_Key_Up(key)) return true;
    if (CinematicsManager->Filter_Key_Up(key, data)) return true;
    TheCommandBar->Key_Up(key, data);
    return GamePlayUI->Key_Up(key, data);
}
