// The input chain: which consumers each message reaches, in which order, with which
// codes, and where the chain stops.

#include "Game/InputDispatch.h"

#include "Game/Dialogs/FrontEndDialogs.h"
#include "Game/Dialogs/InGameDialogs.h"
#include "Game/Globals.h"
#include "Game/InGameChat.h"
#include "ROZuv/PlayerProfile.h"
#include "RTS/BinkPlayer.h"
#include "RTS/GameModeManager.h"
#include "platform/WindowMessage.h"

#include "RecordingConsumers.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using Calls = std::vector<std::string>;
typedef bool (*ButtonHandlerType)(PlatformWindowClass*, uintptr_t, intptr_t);

class InputDispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Shell_Globals_For_Test();
        Display_Width = 800;
        Display_Height = 600;
    }
    void TearDown() override
    {
        Close_In_Game_Chat();
        TheFrontEndDialogs->Close_Main_Menu(true);
        Close_Story_Summary();
        DefaultFrontEndDialogs = FrontEndDialogsClass();
        BinkPlayerClass::Clear_Movies();
        while (GameModeManager.Get_Mode_Count() > 0) GameModeManager.Pop_Mode();
        GameModeManager.Set_Game_Type(GAME_TYPE_SOLO);
        Promo_Screen_Shown = false;
        Reset_Shell_Globals_For_Test();
    }

    Calls Run(const std::function<void()>& action)
    {
        Consumers.Journal.Clear();
        action();
        return Consumers.Journal.Calls;
    }

    RecordingConsumers Consumers;
    GameModeClass      Land { SUB_GAME_MODE_LAND };
};

intptr_t Point(int x, int y) { return Make_Point_Param(x, y); }

TEST_F(InputDispatchTest, ButtonsReachTheConsumersInOrderWithTheirOwnCodes)
{
    struct Case
    {
        const char*       Name;
        ButtonHandlerType Handler;
        Calls             Expected;
    } cases[] = {
        { "left down", Handle_Left_Button_Down,
          { "camera.mouse 2", "cinematics.mouse 2", "gui.event 0", "events.click 0", "bar.input 0", "game.input 0" } },
        { "right down", Handle_Right_Button_Down,
          { "camera.mouse 5", "cinematics.mouse 5", "gui.event 2", "bar.input 2", "game.input 2" } },
        { "middle down", Handle_Middle_Button_Down,
          { "camera.mouse 8", "cinematics.mouse 8", "gui.event 4", "game.input 4" } },
        { "left double", Handle_Left_Double_Click,
          { "camera.mouse 4", "cinematics.mouse 4", "gui.event 6", "bar.input 4", "game.input 6" } },
        { "right double", Handle_Right_Double_Click,
          { "camera.mouse 7", "cinematics.mouse 7", "gui.event 7", "bar.input 5", "game.input 7" } },
        { "middle double", Handle_Middle_Double_Click,
          { "camera.mouse 10", "cinematics.mouse 10", "gui.event 8", "bar.input 6", "game.input 8" } },
        { "left up", Handle_Left_Button_Up, { "gui.event 1", "bar.input 1", "bar.cleardrag 0", "game.input 1" } },
        { "right up", Handle_Right_Button_Up, { "gui.event 3", "bar.input 3", "bar.cleardrag 0", "game.input 3" } },
        { "middle up", Handle_Middle_Button_Up, { "gui.event 5", "game.input 5" } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run([&] { c.Handler(nullptr, 0, Point(400, 300)); }), c.Expected) << c.Name;
    }
    // The game-play UI gets pixels, the GUI 0..1 over the screen.
    Run([] { Handle_Left_Button_Down(nullptr, 0, Point(400, 150)); });
    EXPECT_FLOAT_EQ(Consumers.Game.Points.back().X, 400.0f);
    EXPECT_FLOAT_EQ(Consumers.GUI.Points.back().X, 0.5f);
    EXPECT_FLOAT_EQ(Consumers.GUI.Points.back().Y, 0.25f);
}

TEST_F(InputDispatchTest, TheFirstTakerEndsTheChain)
{
    struct Case
    {
        const char*       Name;
        const char*       Taker;
        ButtonHandlerType Handler;
        Calls             Expected;
    } cases[] = {
        { "camera takes a click", "camera", Handle_Left_Button_Down, { "camera.mouse 2" } },
        { "cinematic takes a click", "cinematics", Handle_Right_Button_Down, { "camera.mouse 5", "cinematics.mouse 5" } },
        { "GUI takes a click", "gui", Handle_Right_Button_Down, { "camera.mouse 5", "cinematics.mouse 5", "gui.event 2" } },
        { "event list takes a click", "events", Handle_Left_Button_Down,
          { "camera.mouse 2", "cinematics.mouse 2", "gui.event 0", "events.click 0" } },
        { "command bar takes a double click", "bar", Handle_Left_Double_Click,
          { "camera.mouse 4", "cinematics.mouse 4", "gui.event 6", "bar.input 4" } },
        // Releases skip the camera and cinematics, so a blocking effect leaves them to the GUI.
        { "camera never sees a release", "camera", Handle_Right_Button_Up,
          { "gui.event 3", "bar.input 3", "bar.cleardrag 0", "game.input 3" } },
        { "GUI takes a right release", "gui", Handle_Right_Button_Up, { "gui.event 3" } },
    };
    for (const Case& c : cases) {
        Consumers.Journal.Takers = { c.Taker };
        EXPECT_EQ(Run([&] { c.Handler(nullptr, 0, Point(10, 10)); }), c.Expected) << c.Name;
    }
}

TEST_F(InputDispatchTest, LeftClickAwayFromTheChatBoxClosesItAndStillReachesTheGame)
{
    Open_In_Game_Chat();
    Consumers.GUI.Under = "";
    Consumers.Journal.Takers = { "gui" };
    Calls calls = Run([] { Handle_Left_Button_Down(nullptr, 0, Point(10, 10)); });
    EXPECT_FALSE(Is_In_Game_Chat_Open());
    EXPECT_EQ(calls, (Calls{ "camera.mouse 2", "cinematics.mouse 2", "gui.event 0", "events.click 0", "bar.input 0",
                             "game.input 0" }));

    // A click on the chat box itself leaves it open and stays with the GUI.
    Open_In_Game_Chat();
    Consumers.GUI.Under = "IDD_INGAME_CHAT_DIALOG";
    calls = Run([] { Handle_Left_Button_Down(nullptr, 0, Point(10, 10)); });
    EXPECT_TRUE(Is_In_Game_Chat_Open());
    EXPECT_EQ(calls.back(), "gui.event 0");

    // A right click the GUI took never closes it.
    Consumers.GUI.Under = "";
    Run([] { Handle_Right_Button_Down(nullptr, 0, Point(10, 10)); });
    EXPECT_TRUE(Is_In_Game_Chat_Open());
}

TEST_F(InputDispatchTest, LeftReleaseAlwaysReachesTheGamePlayUIFlaggedWhenTaken)
{
    Consumers.Journal.Takers = { "bar" };
    EXPECT_EQ(Run([] { Handle_Left_Button_Up(nullptr, 0, Point(1, 1)); }),
              (Calls{ "gui.event 1", "bar.input 1", "game.input 1" }));
    EXPECT_TRUE(Consumers.Game.Taken_Flags.back());

    // A drag-selection that ends over the command bar: the bar is not asked.
    Consumers.Game.Dragging = true;
    EXPECT_EQ(Run([] { Handle_Left_Button_Up(nullptr, 0, Point(1, 1)); }),
              (Calls{ "gui.event 1", "bar.cleardrag 0", "game.input 1" }));
    EXPECT_FALSE(Consumers.Game.Taken_Flags.back());
    Consumers.Game.Dragging = false;

    // Taken by the GUI with the options dialog open: the bar reports its button.
    Open_Game_Options_Dialog();
    Consumers.Journal.Takers = { "gui" };
    EXPECT_EQ(Run([] { Handle_Left_Button_Up(nullptr, 0, Point(1, 1)); }),
              (Calls{ "gui.event 1", "bar.options 0", "game.input 1" }));
    EXPECT_TRUE(Consumers.Game.Taken_Flags.back());

    // While a camera effect blocks input the game-play UI is left out.
    Consumers.Camera.Blocking = true;
    EXPECT_EQ(Run([] { Handle_Left_Button_Up(nullptr, 0, Point(1, 1)); }), (Calls{ "gui.event 1", "bar.options 0" }));
}

TEST_F(InputDispatchTest, WheelNotchesAndTheirSign)
{
    struct Case
    {
        int Delta;
        int Event;
        int Notches;
    } cases[] = { { 120, 9, 1 }, { 60, 9, 0 }, { 0, 9, 0 }, { -240, 10, 2 }, { -60, 10, 0 }, { 250, 9, 2 }, { -32768, 10, 273 } };
    for (const Case& c : cases) {
        Calls calls = Run([&] { Handle_Mouse_Wheel(Make_Wheel_WParam(c.Delta, 0), 0); });
        EXPECT_EQ(calls, (Calls{ "camera.mouse 12", "cinematics.mouse 12", "game.input " + std::to_string(c.Event) }))
            << c.Delta;
        EXPECT_EQ(Consumers.Game.Notches.back(), c.Notches) << c.Delta;
        EXPECT_FLOAT_EQ(Consumers.Game.Points.back().X, float(c.Delta));
        EXPECT_FLOAT_EQ(Consumers.Camera.Points.back().Y, float(c.Delta));
    }
    // With a dialog up the GUI sees the wheel first; taking it ends the chain.
    Consumers.GUI.Active = true;
    Consumers.Journal.Takers = { "gui" };
    EXPECT_EQ(Run([] { Handle_Mouse_Wheel(Make_Wheel_WParam(-120, 0), 0); }), (Calls{ "gui.event 10" }));
    Consumers.Journal.Takers = { "camera" };
    EXPECT_EQ(Run([] { Handle_Mouse_Wheel(Make_Wheel_WParam(120, 0), 0); }), (Calls{ "gui.event 9", "camera.mouse 12" }));
}

TEST_F(InputDispatchTest, MouseMoveAndCharacters)
{
    EXPECT_EQ(Run([] { Handle_Mouse_Move(0, Point(33, 44)); }),
              (Calls{ "attract.move 33", "camera.mouse 11", "cinematics.mouse 11", "bar.input 7" }));
    Consumers.GUI.Active = true;
    EXPECT_EQ(Run([] { Handle_Mouse_Move(0, Point(33, 44)); }),
              (Calls{ "attract.move 33", "camera.mouse 11", "cinematics.mouse 11", "bar.position 0" }));
    Consumers.Journal.Takers = { "cinematics" };
    EXPECT_EQ(Run([] { Handle_Mouse_Move(0, Point(33, 44)); }),
              (Calls{ "attract.move 33", "camera.mouse 11", "cinematics.mouse 11" }));

    EXPECT_EQ(Run([] { Handle_Char(L'q', 1); }), (Calls{ "gui.event 12" }));
    EXPECT_EQ(Consumers.GUI.Values.back(), uintptr_t(L'q'));
}

TEST_F(InputDispatchTest, KeyDownChainOrderAndTakers)
{
    const Calls full = { "profiler.key 65", "console.key 65", "attract.key 65", "gui.event 13", "camera.key 65",
                         "cinematics.key 65", "game.key 65", "commands.key 65" };
    EXPECT_EQ(Run([] { EXPECT_FALSE(Handle_Key_Down(65, 1)); }), full);
    const char* takers[] = { "profiler", "console", "attract", "gui", "camera", "cinematics", "game", "commands" };
    for (size_t i = 0; i < std::size(takers); ++i) {
        Consumers.Journal.Takers = { takers[i] };
        Calls expected(full.begin(), full.begin() + long(i) + 1);
        EXPECT_EQ(Run([] { EXPECT_TRUE(Handle_Key_Down(65, 1)); }), expected) << takers[i];
    }
    // With the developer hot keys on, they come before the mapped commands.
    Consumers.Journal.Takers.clear();
    Debug_Keys_Enabled = true;
    Calls with_hot_keys = Run([] { Handle_Key_Down(65, 1); });
    EXPECT_EQ(with_hot_keys.back(), "commands.key 65");
    EXPECT_EQ(with_hot_keys[with_hot_keys.size() - 2], "hotkeys.key 65");
}

TEST_F(InputDispatchTest, MainMenuOnTopTakesEveryKeyAndEnterStartsTheAttractMode)
{
    Open_Main_Menu();
    Consumers.GUI.Top = "IDD_MAIN_MENU_DIALOG";
    EXPECT_EQ(Run([] { EXPECT_TRUE(Handle_Key_Down(27, 1)); }),
              (Calls{ "profiler.key 27", "console.key 27", "attract.key 27", "menu.key 27" }));
    EXPECT_FALSE(Quit_Flag);
    EXPECT_EQ(Run([] { Handle_Key_Down(13, 1); }),
              (Calls{ "profiler.key 13", "console.key 13", "attract.key 13", "attract.arm 0", "attract.start 0" }));

    // Under another dialog that does not take Escape, Escape leaves the game.
    Consumers.GUI.Top = "IDD_OPTIONS";
    Run([] { Handle_Key_Down(27, 1); });
    EXPECT_TRUE(Quit_Flag);
}

TEST_F(InputDispatchTest, EscapeLeftOverOpensTheOptionsInAGame)
{
    GameModeManager.Push_Mode(&Land);
    EXPECT_TRUE(Handle_Key_Down(27, 1));
    EXPECT_TRUE(Is_Game_Options_Open());

    // During a story-controlled cinematic the story hears it, and no options open.
    DefaultFrontEndDialogs = FrontEndDialogsClass();
    Consumers.Cinematics.Playing = true;
    Consumers.Cinematics.State = 4;
    Calls calls = Run([] { EXPECT_FALSE(Handle_Key_Down(27, 1)); });
    EXPECT_EQ(calls.back(), "story.escape 27");
    EXPECT_FALSE(Is_Game_Options_Open());
}

TEST_F(InputDispatchTest, MoviesWithKeyboardControlTakeKeysAndSkipOnEscapeOrSpace)
{
    BinkPlayerClass::Add_Movie({ "Intro", false });
    BinkPlayerClass::Add_Movie({ "Credits", true });
    struct Case
    {
        const char* Movie;
        bool        Keyboard;
        int         Key;
        bool        Stops;
        bool        Reaches_Chain;
    } cases[] = {
        { "Intro", true, 27, true, false },    { "Intro", true, 32, true, false },
        { "Intro", true, 65, false, false },   { "Credits", true, 27, false, false },
        { "Intro", false, 27, false, true },   // a movie a script started: keys pass on
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(BinkPlayerClass::Play_Movie(c.Movie, false, nullptr, true, c.Keyboard));
        Calls calls = Run([&] { Handle_Key_Down(c.Key, 1); });
        EXPECT_EQ(BinkPlayerClass::Is_Playing(), !c.Stops) << c.Movie << " " << c.Key;
        EXPECT_EQ(!calls.empty(), c.Reaches_Chain) << c.Movie << " " << c.Key;
        BinkPlayerClass::Stop_Movie();
    }
}

TEST_F(InputDispatchTest, PromoScreenAndStorySummaryTakeTheirKeys)
{
    Promo_Screen_Shown = true;
    EXPECT_TRUE(Run([] { EXPECT_TRUE(Handle_Key_Down(65, 1)); }).empty());
    EXPECT_FALSE(Promo_Screen_Shown);

    ThePlayerProfile.KeyMapping.Set_Key(83, 0x51, 0);
    TheInGameDialogs->Open_Story_Summary();
    Run([] { EXPECT_TRUE(Handle_Key_Down(0x51, 1)); });
    EXPECT_FALSE(Is_Story_Summary_Open());
    ThePlayerProfile.KeyMapping.Reset_To_Defaults();
}

TEST_F(InputDispatchTest, KeyUpChain)
{
    EXPECT_EQ(Run([] { Handle_Key_Up(65, 0); }), (Calls{ "camera.keyup 65", "cinematics.keyup 65", "bar.keyup 65", "game.keyup 65" }));
    Consumers.Journal.Takers = { "cinematics" };
    EXPECT_EQ(Run([] { Handle_Key_Up(65, 0); }), (Calls{ "camera.keyup 65", "cinematics.keyup 65" }));
}

} // namespace
