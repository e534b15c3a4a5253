// The main loop's rules with a fake clock and frame synchroniser: when it sleeps and
// skips rendering, one frame per pass and the render step, focus and multiplayer,
// immediate frame reports and the quit message.
#include "Game/MainLoop.h"

#include "Game/Globals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Time only moves when the loop sleeps or renders.
class FakeHostClass : public MainLoopHostClass
{
public:
    uint32_t Get_Elapsed_Milliseconds() override { return Now; }
    void     Sleep(uint32_t milliseconds) override
    {
        Sleeps.push_back(milliseconds);
        Now += milliseconds;
    }
    bool Pump_Messages() override
    {
        Calls.push_back("messages");
        return QuitAtPass >= 0 && Passes++ == QuitAtPass;
    }
    void Wait_Message() override
    {
        Calls.push_back("wait");
        ++Waits;
    }
    void Service_Scripts() override { Calls.push_back("scripts"); }
    void Service_Script_Debugger() override { Calls.push_back("debugger"); }
    bool Debugger_Has_Request() override { return DebuggerRequest; }

    bool Is_Multiplayer_Game() override { return Multiplayer; }
    bool Is_Attract_Demo() override { return Attract; }
    bool Is_Game_Held_By_Dialog() override { return HeldByDialog; }
    void Show_Blocking_Event_Message() override { ++BlockingMessages; }

    int  Get_Current_Frame() override { return Frame; }
    bool Can_Advance(uint32_t, uint32_t& wait_ms, bool& blocked_by_event) override
    {
        Calls.push_back("can advance");
        wait_ms = WaitMs;
        blocked_by_event = BlockedByEvent;
        return Advance;
    }
    void Advance_Frame(uint32_t) override { ++Frame; }
    void Service_Frame(int frame) override { ServicedFrames.push_back(frame); }
    void Send_Frame_Info(bool send_now) override
    {
        if (send_now) FrameReports.push_back(Now);
    }
    void Render(float render_step, float) override
    {
        Calls.push_back("render");
        RenderSteps.push_back(render_step);
        Now += RenderCost;
    }

    uint32_t Now = 1000;
    int      QuitAtPass = -1;
    int      Passes = 0;
    int      Waits = 0;
    bool     Multiplayer = false;
    bool     DebuggerRequest = false;
    bool     Attract = false;
    bool     HeldByDialog = false;
    bool     BlockedByEvent = false;
    int      BlockingMessages = 0;
    int      Frame = 0;
    bool     Advance = false;
    uint32_t WaitMs = 0;
    uint32_t RenderCost = 0;
    std::vector<uint32_t> Sleeps;
    std::vector<int>      ServicedFrames;
    std::vector<uint32_t> FrameReports;
    std::vector<float>    RenderSteps;
    std::vector<std::string> Calls;   // in the order the loop made them
};

class MainLoopTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset_Shell_Globals_For_Test(); }
    void TearDown() override { Reset_Shell_Globals_For_Test(); }

    FakeHostClass Host;
    MainLoopClass Loop{Host};
};

TEST_F(MainLoopTest, SleepsForShortWaitsAndThenSkipsRendering)
{
    struct Case
    {
        uint32_t WaitMs;
        uint32_t LastRenderCost;
        uint32_t Sleep;
        bool     Renders;
    };
    const Case cases[] = {
        {5, 12, 5, false},   // the wait is shorter than the last render: sleep instead
        {20, 12, 0, true},   // longer: yield and render
        {0, 12, 0, true},    // no wait asked for
        {12, 12, 0, true},   // equal is not shorter
    };
    for (const Case& c : cases) {
        SetUp();
        FakeHostClass host;
        MainLoopClass loop(host);
        host.RenderCost = c.LastRenderCost;
        loop.Run_Pass();   // a render that takes LastRenderCost
        host.WaitMs = c.WaitMs;
        host.RenderSteps.clear();
        loop.Run_Pass();
        EXPECT_EQ(loop.Last_Sleep(), c.Sleep) << "wait " << c.WaitMs;
        EXPECT_EQ(loop.Last_Pass_Rendered(), c.Renders) << "wait " << c.WaitMs;
        EXPECT_EQ(host.RenderSteps.size(), c.Renders ? 1u : 0u) << "wait " << c.WaitMs;
    }
}

TEST_F(MainLoopTest, OneFramePerPassAndItsRenderStep)
{
    Host.Advance = true;
    Loop.Run_Pass();
    Loop.Run_Pass();
    EXPECT_EQ(Host.ServicedFrames, (std::vector<int>{1, 2})) << "each pass advances at most one frame";
    ASSERT_EQ(Host.RenderSteps.size(), 2u);
    EXPECT_FLOAT_EQ(Host.RenderSteps[0], 0.03f) << "one frame at 30 frames per second";
    EXPECT_TRUE(Host.Sleeps.empty()) << "the loop never sleeps while frames advance";

    Host.Advance = false;
    Loop.Run_Pass();
    EXPECT_FLOAT_EQ(Host.RenderSteps[2], 0.0f);
}

TEST_F(MainLoopTest, RenderStepIsNeverNegative)
{
    // A game that ends during the pass sets the frame counter back.
    class EndingHost : public FakeHostClass
    {
    public:
        void Service_Frame(int) override { Frame = 0; }
    } host;
    host.Frame = 40;
    host.Advance = true;
    MainLoopClass loop(host);
    loop.Run_Pass();
    ASSERT_EQ(host.RenderSteps.size(), 1u);
    EXPECT_FLOAT_EQ(host.RenderSteps[0], 0.0f);
}

TEST_F(MainLoopTest, FocusDecidesSimulationAndRendering)
{
    struct Case
    {
        bool        Focus;
        bool        Windowed;
        bool        Multiplayer;
        bool        Debugger;
        bool        Advances;
        bool        Renders;
        int         Waits;
        const char* What;
    };
    const Case cases[] = {
        {true, false, false, false, true, true, 0, "focused full screen"},
        {false, true, false, false, false, true, 1, "single player in a window without focus waits, then renders"},
        {false, false, false, false, false, false, 1, "single player full screen without focus neither advances nor renders"},
        {false, true, true, false, true, true, 0, "multiplayer keeps advancing without the focus"},
        {false, false, true, false, true, false, 0, "multiplayer full screen without focus advances unseen"},
        {false, false, false, true, true, false, 0, "a connected script debugger keeps the game advancing"},
    };
    for (const Case& c : cases) {
        SetUp();
        Game_Has_Focus = c.Focus;
        Windowed = c.Windowed;
        FakeHostClass host;
        host.Multiplayer = c.Multiplayer;
        host.DebuggerRequest = c.Debugger;
        host.Advance = true;
        MainLoopClass loop(host);
        loop.Run_Pass();
        EXPECT_EQ(host.ServicedFrames.size(), c.Advances ? 1u : 0u) << c.What;
        EXPECT_EQ(loop.Last_Pass_Rendered(), c.Renders) << c.What;
        EXPECT_EQ(host.Waits, c.Waits) << c.What;
    }
}

TEST_F(MainLoopTest, UnfocusedFullScreenMultiplayerDoesNotSpin)
{
    Game_Has_Focus = false;
    Windowed = false;
    Host.Multiplayer = true;
    Host.WaitMs = 20;
    Loop.Run_Pass();
    EXPECT_EQ(Loop.Last_Sleep(), 20u) << "it sleeps until the next frame is due";
    Host.WaitMs = 0;
    Loop.Run_Pass();
    EXPECT_EQ(Loop.Last_Sleep(), 1u) << "and never less than a millisecond";

    Windowed = true;   // in a window the render takes the wait's place, as with the focus
    Host.WaitMs = 20;
    Loop.Run_Pass();
    EXPECT_EQ(Loop.Last_Sleep(), 0u);
}

TEST_F(MainLoopTest, StalledMultiplayerGameReportsItsFrameEvery500Milliseconds)
{
    Host.Multiplayer = true;
    Host.Advance = true;
    Loop.Run_Pass();   // advanced at 1000
    Host.Advance = false;
    Host.RenderCost = 100;
    for (int pass = 0; pass < 14; ++pass) Loop.Run_Pass();
    // Passes at 1100, 1200, ...: reports once more than 500 ms went by without one.
    EXPECT_EQ(Host.FrameReports, (std::vector<uint32_t>{1600, 2200})) << "then every further 500 ms";

    FakeHostClass single;
    MainLoopClass loop(single);
    single.RenderCost = 600;
    for (int pass = 0; pass < 3; ++pass) loop.Run_Pass();
    EXPECT_TRUE(single.FrameReports.empty()) << "only multiplayer games report";
}

TEST_F(MainLoopTest, BlockingEventIsNamedOnceWhenSteppingStops)
{
    Host.Advance = true;
    Loop.Run_Pass();
    Host.Advance = false;
    Host.BlockedByEvent = true;
    Loop.Run_Pass();
    Loop.Run_Pass();
    EXPECT_EQ(Host.BlockingMessages, 1) << "only on the pass where advancing stopped";
}

TEST_F(MainLoopTest, AttractDemoWaitsForADialogThatHoldsTheGame)
{
    Host.Advance = true;
    Host.Attract = true;
    Host.HeldByDialog = true;
    Loop.Run_Pass();
    EXPECT_TRUE(Host.ServicedFrames.empty());
    Host.HeldByDialog = false;
    Loop.Run_Pass();
    EXPECT_EQ(Host.ServicedFrames, std::vector<int>{1});

    FakeHostClass game;   // outside the demo a dialog holds nothing back
    MainLoopClass loop(game);
    game.Advance = true;
    game.HeldByDialog = true;
    loop.Run_Pass();
    EXPECT_EQ(game.ServicedFrames, std::vector<int>{1});
}

TEST_F(MainLoopTest, ScriptServicesRunOnEveryPassRightAfterTheMessages)
{
    Host.Advance = true;
    Loop.Run_Pass();   // focused: a frame and a render
    Game_Has_Focus = false;
    Windowed = false;
    Loop.Run_Pass();   // unfocused single player: waits for a message
    Host.QuitAtPass = 0;
    Loop.Run_Pass();   // the pass that sees the quit message completes
    EXPECT_TRUE(Quit_Flag);
    const std::vector<std::string> expected = {
        "messages", "scripts", "debugger", "can advance", "render",
        "messages", "scripts", "debugger", "wait",
        "messages", "scripts", "debugger", "wait",
    };
    EXPECT_EQ(Host.Calls, expected);
}

TEST_F(MainLoopTest, QuitMessageEndsTheLoopAfterItsPass)
{
    Host.QuitAtPass = 2;
    Loop.Run();
    EXPECT_TRUE(Quit_Flag);
    EXPECT_EQ(Host.Passes, 3);
    EXPECT_EQ(Host.RenderSteps.size(), 3u) << "the pass that saw the quit message still completes";
}

TEST_F(MainLoopTest, HeadlessHostEndsAfterOnePass)
{
    MainLoopHostClass& host = Get_Main_Loop_Host();
    MainLoopClass loop(host);
    loop.Run();
    EXPECT_TRUE(Quit_Flag);
    EXPECT_FALSE(loop.Last_Pass_Advanced());

    Install_Main_Loop_Host(&Host);
    EXPECT_EQ(&Get_Main_Loop_Host(), &Host);
    Install_Main_Loop_Host(nullptr);
    EXPECT_NE(&Get_Main_Loop_Host(), &Host);
}

} // namespace
