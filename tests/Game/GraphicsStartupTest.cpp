// The graphics start-up on the main window: the engine on a real OpenGL context (SDL's
// offscreen driver) started and stopped again, the headless run without a device, and
// a device that cannot be made, which ends the start-up through the shell's own error
// and the orderly shutdown instead of the driver's exit.
#include "Game/Init.h"

#include "Game/Globals.h"
#include "Game/MainWindow.h"
#include "QVRender/QVRender.h"
#include "ROZuv/Assert.h"
#include "ROZuv/PlayerProfile.h"
#include "platform/RecordingGraphics.h"
#include "platform/WindowSystem.h"
#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"

#include "support/RecordingLog.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class GraphicsStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;   // boxes go to "_warn_message_popup.txt"
        Reset_Shell_Globals_For_Test();
    }
    void TearDown() override
    {
        Shutdown_3D_Game();
        QVRender::Shutdown();
        tvD3dDevManager::Reset_For_Test();
        tvGraphicsDriver::Reset_For_Test();
        Set_Graphics_System_Factory(nullptr);
        if (Main_Window != nullptr) WindowSystemClass::Destroy_Window(Main_Window);
        Main_Window = nullptr;
        WindowSystemClass::Shutdown();
        Reset_Asserts_For_Test();
    }

    void Open_Main_Window(WindowSystemModeType mode)
    {
        ASSERT_TRUE(WindowSystemClass::Initialize(mode));
        WindowCreateStruct create;
        create.Title = "Graphics start-up test";
        create.Client_Width = 64;
        create.Client_Height = 48;
        Main_Window = WindowSystemClass::Create_Window(create);
        ASSERT_NE(nullptr, Main_Window);
    }

    // The start-up table's graphics row, run alone with the real shutdown routine.
    bool Run_Graphics_Row()
    {
        for (int i = 0; i < StartupStepCount; ++i) {
            if (std::strcmp(StartupSteps[i].Name, "Init_3D_Game") == 0) {
                return Run_Startup_Steps(&StartupSteps[i], 1, Shutdown_Systems);
            }
        }
        ADD_FAILURE() << "no graphics row in the start-up table";
        return false;
    }

    std::string Boxes() const
    {
        return Strip_Log_Prefixes(Read_Whole_File(Log.Folder().File("_warn_message_popup.txt")));
    }

    RecordingLog Log;
};

// A recording system whose device creation always fails.
RecordingGraphicsSystemClass* FailingSystem = nullptr;
GraphicsSystemClass* Failing_Factory()
{
    FailingSystem->Add_Ref();
    return FailingSystem;
}

TEST_F(GraphicsStartupTest, EngineStartsOnARealContextAndStopsCleanly)
{
    Open_Main_Window(WINDOW_SYSTEM_OFFSCREEN);
    Set_Graphics_System_Factory(nullptr);   // the OpenGL system
    ThePlayerProfile.VsyncEnabled = false;
    Windowed = true;   // the shell's chosen screen settings
    Display_Width = 64;
    Display_Height = 48;
    // Twice: a clean stop leaves nothing behind that would refuse the second start.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Run_Graphics_Row()) << "round " << round;
        EXPECT_TRUE(IsGameInitialized);
        EXPECT_TRUE(tvD3dDevManager::Is_Initted());
        ASSERT_NE(nullptr, tvD3dDriver::Get_D3D_Device());
        EXPECT_EQ(Main_Window, QVRender::Get_Main_Window());
        EXPECT_FALSE(QVRender::Is_Vsync_Enabled()) << "the profile's vsync switch reached the device settings";
        EXPECT_EQ(0, QVRender::Get_AA_Level());
        EXPECT_EQ(64u, tvD3dDevManager::Get_Present_Parameters().BackBufferWidth);

        // A frame on the device.
        tvGraphicsDriver::Set_Clear_Color(0xFF204060u);
        ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
        tvGraphicsDriver::End_Scene();
        tvGraphicsDriver::Page_Flip();

        Shutdown_3D_Game();
        EXPECT_FALSE(IsGameInitialized);
        EXPECT_FALSE(tvD3dDevManager::Is_Initted());
        EXPECT_EQ(nullptr, tvD3dDriver::Get_D3D_Device());
        EXPECT_EQ(nullptr, QVRender::Get_Main_Window());
    }
    EXPECT_FALSE(Log.Contains("Expr: ")) << Log.Text();
    EXPECT_FALSE(Log.Contains("Error initializing 3D Engine."));
}

TEST_F(GraphicsStartupTest, HeadlessRunStartsWithoutADevice)
{
    Open_Main_Window(WINDOW_SYSTEM_HEADLESS);
    ASSERT_TRUE(Run_Graphics_Row());
    EXPECT_TRUE(IsGameInitialized) << "the headless game goes on";
    EXPECT_FALSE(tvD3dDevManager::Is_Initted());
    EXPECT_EQ(nullptr, tvD3dDriver::Get_D3D_Device());
    EXPECT_TRUE(Log.Contains("Start_3D_Engine: no display, running without a 3D device\r\n"));
    EXPECT_EQ("", Boxes());
    Shutdown_3D_Game();
    EXPECT_FALSE(IsGameInitialized);
}

TEST_F(GraphicsStartupTest, FailingDeviceCreationStopsTheStartUpInOrder)
{
    Open_Main_Window(WINDOW_SYSTEM_OFFSCREEN);
    FailingSystem = new RecordingGraphicsSystemClass();
    RecordingWindowStruct window;
    window.WindowRect = { 0, 0, 64, 48 };
    window.ClientRect = { 0, 0, 64, 48 };
    FailingSystem->Windows[Main_Window] = window;
    FailingSystem->Monitors[nullptr] = { 0, 0, 1024, 768 };
    FailingSystem->CreateDeviceFailures = 1000;
    Set_Graphics_System_Factory(Failing_Factory);
    ScriptedMessageBox driver_boxes;

    EXPECT_FALSE(Run_Graphics_Row());   // and the process is still here

    EXPECT_TRUE(Log.Contains("Error: Error initializing 3D Engine.\r\n"));
    EXPECT_EQ("Error: Unable to initialize via Init_3D_Game().\r\n", Boxes());
    EXPECT_FALSE(Log.Contains("Expr: ")) << "the graphics row stops without an assertion";
    EXPECT_FALSE(IsGameInitialized);
    EXPECT_FALSE(tvD3dDevManager::Is_Initted()) << "the half-started driver was taken down";
    ASSERT_EQ(1, driver_boxes.Shown_Count()) << "the driver's own box still tells why";

    // The orderly shutdown ran and accepts running again; the driver may start anew.
    Shutdown_Systems();
    Set_Graphics_System_Factory(nullptr);
    EXPECT_TRUE(Init_3D_Game(true, 64, 48, 60, -1));
    Shutdown_3D_Game();
    FailingSystem->Release();
    FailingSystem = nullptr;
}

}  // namespace
