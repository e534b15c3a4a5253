// Choosing the device and mode from the adapter tables, levels, windows, errors.
#include "DriverSandbox.h"

#include "support/ScriptedMessageBox.h"
#include "tvGraphics/dx9driver/tvD3dEffectManager.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"

#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/QVMath/Vector4.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
D3DDISPLAYMODE Mode(uint32_t width, uint32_t height, uint32_t refresh, D3DFORMAT format = D3DFMT_X8R8G8B8)
{
    return { width, height, refresh, format };
}
}  // namespace

class DevManagerTest : public DriverSandbox
{
protected:
    // The first device creation the system saw.
    std::string Creation() const
    {
        for (const std::string& call : System->Calls) {
            if (call.rfind("CreateDevice", 0) == 0) return call;
        }
        return "<none>";
    }
};

TEST_F(DevManagerTest, WindowedStartChoosesTheHalDeviceAtTheWindowSize)
{
    ASSERT_TRUE(Start());
    const D3DPRESENT_PARAMETERS& params = tvD3dDevManager::Get_Present_Parameters();
    EXPECT_TRUE(tvD3dDevManager::Is_Windowed());
    EXPECT_TRUE(params.Windowed);
    EXPECT_EQ(800u, params.BackBufferWidth);
    EXPECT_EQ(600u, params.BackBufferHeight);
    EXPECT_EQ(D3DFMT_A8R8G8B8, params.BackBufferFormat);
    EXPECT_EQ(D3DFMT_D24S8, params.AutoDepthStencilFormat);
    EXPECT_EQ(D3DPRESENT_INTERVAL_IMMEDIATE, params.PresentationInterval);
    EXPECT_EQ(1u, params.BackBufferCount);
    EXPECT_EQ(D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL, params.Flags);
    EXPECT_EQ("CreateDevice 0 1 0x40 800x600", Creation());
    EXPECT_STREQ("HAL (hw vp): Recording Adapter", tvD3dDevManager::Get_Device_Description());
    EXPECT_EQ(0x10DEu, tvD3dDriver::Get_Vendor_ID());
    EXPECT_EQ(256u * 1024u * 1024u, tvD3dDevManager::Get_Texture_Memory());
}

TEST_F(DevManagerTest, FullScreenModeChoice)
{
    struct Case
    {
        const char*                 Name;
        std::vector<D3DDISPLAYMODE> Modes;
        int                         Width, Height, Refresh;
        D3DDISPLAYMODE              Expected;
    };
    const Case cases[] = {
        { "exact request", { Mode(800, 600, 60), Mode(1024, 768, 60), Mode(1024, 768, 85) }, 1024, 768, 60, Mode(1024, 768, 60) },
        { "desktop size at its highest refresh", { Mode(1024, 768, 60), Mode(1024, 768, 85), Mode(1024, 768, 70) }, 1600, 1200, 60,
          Mode(1024, 768, 85) },
        { "a later mode of the desktop width but another height does not win",
          { Mode(1024, 768, 60), Mode(1024, 600, 60), Mode(1280, 1024, 60) }, 1600, 1200, 60, Mode(1024, 768, 60) },
        { "desktop width when the desktop size is not listed", { Mode(800, 600, 60), Mode(1024, 640, 60) }, 1600, 1200, 60,
          Mode(1024, 640, 60) },
        { "first listed otherwise", { Mode(800, 600, 60), Mode(1280, 1024, 60) }, 1600, 1200, 60, Mode(800, 600, 60) },
    };
    for (const Case& c : cases) {
        System->Adapters[0].Modes = c.Modes;
        ASSERT_TRUE(tvD3dDriver::Init(Window, nullptr, nullptr, false, false, c.Width, c.Height, c.Refresh, nullptr)) << c.Name;
        const D3DDISPLAYMODE& chosen = tvD3dDevManager::Get_Device_Settings().Fullscreen.DisplayMode;
        EXPECT_EQ(c.Expected.Width, chosen.Width) << c.Name;
        EXPECT_EQ(c.Expected.Height, chosen.Height) << c.Name;
        EXPECT_EQ(c.Expected.RefreshRate, chosen.RefreshRate) << c.Name;
        EXPECT_FALSE(tvD3dDevManager::Get_Device_Settings().IsWindowed) << c.Name;
        EXPECT_EQ(D3DPRESENT_INTERVAL_DEFAULT, tvD3dDevManager::Get_Device_Settings().Fullscreen.PresentInterval) << c.Name;
        tvD3dDriver::Shutdown();
        tvD3dDevManager::Reset_For_Test();
    }
}

TEST_F(DevManagerTest, FullScreenDeviceUsesTheModeAndTheMonitor)
{
    ASSERT_TRUE(Start(false, 1024, 768, 60));
    EXPECT_FALSE(tvD3dDevManager::Is_Windowed());
    const D3DPRESENT_PARAMETERS& params = tvD3dDevManager::Get_Present_Parameters();
    EXPECT_FALSE(params.Windowed);
    EXPECT_EQ(1024u, params.BackBufferWidth);
    EXPECT_EQ(60u, params.FullScreen_RefreshRateInHz);
    EXPECT_TRUE(System->Windows[Window].FullscreenStyle);
    EXPECT_TRUE(System->Windows[Window].Topmost);
    EXPECT_TRUE(System->CursorClipped);
    EXPECT_TRUE(tvD3dDevManager::Is_Blocked_System_Command(0xF100));
    EXPECT_TRUE(tvD3dDevManager::Is_Blocked_System_Command(0xF170));
    EXPECT_FALSE(tvD3dDevManager::Is_Blocked_System_Command(0xF060));
}

TEST_F(DevManagerTest, DisplayModesOfferedToTheOptions)
{
    System->Adapters[0].Modes = {
        Mode(1024, 768, 60), Mode(800, 599, 60), Mode(1024, 1280, 60), Mode(1024, 768, 60),
        Mode(1280, 1024, 75), Mode(1280, 1024, 60, D3DFMT_R5G6B5), Mode(800, 600, 60),
    };
    ASSERT_TRUE(Start());
    int count = -1;
    tvDisplayMode* modes = tvD3dDevManager::Get_Display_Modes(count);
    ASSERT_NE(nullptr, modes);
    ASSERT_EQ(3, count);
    EXPECT_EQ(1024, modes[0].Width);
    EXPECT_EQ(768, modes[0].Height);
    EXPECT_EQ(1280, modes[1].Width);
    EXPECT_EQ(75, modes[1].RefreshRate);
    EXPECT_EQ(800, modes[2].Width);
    delete[] modes;
}

TEST_F(DevManagerTest, ModeListWithoutUsableModeGivesAnEmptyArray)
{
    System->Adapters[0].Modes = { Mode(640, 480, 60), Mode(1024, 768, 60, D3DFMT_R5G6B5) };
    System->Adapters[0].DesktopMode = Mode(1024, 768, 60, D3DFMT_R5G6B5);
    ASSERT_TRUE(Start());
    int count = -1;
    tvDisplayMode* modes = tvD3dDevManager::Get_Display_Modes(count);
    EXPECT_EQ(0, count);
    delete[] modes;
}

TEST_F(DevManagerTest, NoCompatibleDeviceIsFatal)
{
    ScriptedMessageBox boxes;
    // No adapter drives the requested monitor.
    EXPECT_FALSE(tvD3dDriver::Init(Window, nullptr, nullptr, false, true, 800, 600, 60, reinterpret_cast<void*>(0x77)));
    EXPECT_EQ(1, FatalExits);
    ExpectedFatalExits = 1;
    ASSERT_EQ(1, boxes.Shown_Count());
    EXPECT_EQ("Could not find any compatible Direct3D\ndevices.\n\nThis application will now exit.", boxes.Shown()[0].Text);
    EXPECT_EQ("D3D9 Application", boxes.Shown()[0].Title);
    // A second fatal error shows no box.
    tvD3dDevManager::Show_Error(D3DERR_OUTOFVIDEOMEMORY, tvD3dDevManager::ERROR_FATAL);
    EXPECT_EQ(1, boxes.Shown_Count());
}

TEST_F(DevManagerTest, MaximumLevelsFollowThePixelShaderVersion)
{
    struct Case { uint32_t Major, Minor; int Shader, Water; };
    const Case cases[] = { { 3, 0, 3, 2 }, { 2, 0, 3, 2 }, { 1, 4, 2, 1 }, { 1, 3, 1, 1 }, { 1, 1, 0, 0 } };
    for (const Case& c : cases) {
        System->Adapters[0].Caps.PixelShaderVersion = D3DPS_VERSION(c.Major, c.Minor);
        ASSERT_TRUE(Start());
        EXPECT_EQ(c.Shader, tvD3dDevManager::Get_Max_Shader_Level()) << c.Major << "." << c.Minor;
        EXPECT_EQ(c.Water, tvD3dDevManager::Get_Max_Water_Level()) << c.Major << "." << c.Minor;
        // Creation clamps the current levels to what the device supports.
        EXPECT_EQ(c.Shader, tvD3dDevManager::Get_Shader_Level());
        tvD3dDriver::Shutdown();
        tvD3dDevManager::Reset_For_Test();
        tvGraphicsDriver::Reset_For_Test();
    }
}

TEST_F(DevManagerTest, LevelRequestsApplyAtTheNextBeginSceneWithOneReload)
{
    ASSERT_TRUE(Start());
    const int reloads = tvD3dEffectManager::Get_Reload_Count();
    tvGraphicsDriver::Set_Shader_Level(1);
    tvGraphicsDriver::Set_Water_Detail(0);
    EXPECT_EQ(3, tvGraphicsDriver::Get_Shader_Level());
    EXPECT_EQ(2, tvGraphicsDriver::Get_Water_Detail());
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvGraphicsDriver::End_Scene();
    EXPECT_EQ(1, tvGraphicsDriver::Get_Shader_Level());
    EXPECT_EQ(0, tvGraphicsDriver::Get_Water_Detail());
    EXPECT_EQ(reloads + 1, tvD3dEffectManager::Get_Reload_Count());
    // The same level again changes nothing and reloads nothing.
    tvGraphicsDriver::Set_Shader_Level(1);
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvGraphicsDriver::End_Scene();
    EXPECT_EQ(reloads + 1, tvD3dEffectManager::Get_Reload_Count());
    // A request above the maximum is held at it.
    tvGraphicsDriver::Set_Shader_Level(7);
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvGraphicsDriver::End_Scene();
    EXPECT_EQ(3, tvGraphicsDriver::Get_Shader_Level());
}

TEST_F(DevManagerTest, WaterDetailOneWithoutBumpTexturesBecomesZero)
{
    System->Adapters[0].MissingTextureFormats = { D3DFMT_V8U8 };
    ASSERT_TRUE(Start());
    tvGraphicsDriver::Set_Water_Detail(1);
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvGraphicsDriver::End_Scene();
    EXPECT_EQ(0, tvGraphicsDriver::Get_Water_Detail());
}

TEST_F(DevManagerTest, PerfHudAdapterIsUsedWithTheReferenceDevice)
{
    RecordingAdapterStruct hud = RecordingGraphicsSystemClass::Make_Adapter("NVIDIA NVPerfHUD", 0x10DE, 1024, 768, 60);
    hud.DeviceTypes = { D3DDEVTYPE_HAL, D3DDEVTYPE_REF };
    System->Adapters.push_back(hud);
    ASSERT_TRUE(Start());
    EXPECT_EQ("CreateDevice 1 2 0x40 800x600", Creation());
    EXPECT_EQ(0u, tvD3dDevManager::Get_Device_Settings().AdapterOrdinal());
    EXPECT_STREQ("HAL (hw vp): Recording Adapter", tvD3dDevManager::Get_Device_Description());
}

TEST_F(DevManagerTest, CreationIsRetriedBeforeItFails)
{
    System->CreateDeviceFailures = 2;
    ASSERT_TRUE(Start());
    int creations = 0;
    for (const std::string& call : System->Calls) creations += call.rfind("CreateDevice", 0) == 0 ? 1 : 0;
    EXPECT_EQ(3, creations);
    EXPECT_EQ(0, FatalExits);
}

TEST_F(DevManagerTest, FailedToggleTowardsFullScreenStaysWindowed)
{
    ScriptedMessageBox boxes;
    ASSERT_TRUE(Start());
    Device()->Failures["Reset"] = D3DERR_INVALIDCALL;
    EXPECT_NE(0, tvD3dDevManager::Toggle_Fullscreen());
    EXPECT_TRUE(tvD3dDevManager::Is_Windowed());
    EXPECT_TRUE(tvD3dDevManager::Get_Device_Settings().IsWindowed);
    EXPECT_FALSE(System->Windows[Window].FullscreenStyle);
    EXPECT_EQ(1, FatalExits);
    ExpectedFatalExits = 1;
    ASSERT_EQ(1, boxes.Shown_Count());
    EXPECT_EQ(0u, boxes.Shown()[0].Text.find("Could not reset the Direct3D device."));
}

TEST_F(DevManagerTest, ToggleToFullScreenAndBack)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(tvGraphicsDriver::Toggle_Fullscreen());
    EXPECT_TRUE(tvD3dDevManager::Is_Fullscreen());
    EXPECT_EQ(1024u, Device()->Params.BackBufferWidth);
    EXPECT_TRUE(tvD3dDriver::Toggle_Fullscreen());
    EXPECT_TRUE(tvD3dDevManager::Is_Windowed());
    EXPECT_EQ(800u, Device()->Params.BackBufferWidth);
    EXPECT_TRUE(tvD3dDevManager::Is_Active());
}

TEST_F(DevManagerTest, PauseCountNeverGoesBelowZero)
{
    ASSERT_TRUE(Start());
    tvD3dDevManager::Pause(false);
    tvD3dDevManager::Pause(false);
    EXPECT_EQ(0, tvD3dDevManager::Get_Pause_Count());
    tvD3dDevManager::Pause(true);
    EXPECT_FALSE(tvD3dDevManager::Is_Active());
    tvD3dDevManager::Pause(false);
    EXPECT_TRUE(tvD3dDevManager::Is_Active());
    // Minimise and restore pause and resume once each.
    tvD3dDevManager::On_Size(1);
    EXPECT_FALSE(tvD3dDevManager::Is_Active());
    tvD3dDevManager::On_Size(0);
    EXPECT_TRUE(tvD3dDevManager::Is_Active());
}

TEST_F(DevManagerTest, ExtraWindowsGetSwapChains)
{
    void* extra = reinterpret_cast<void*>(0x2000);
    RecordingWindowStruct record;
    record.ClientRect = { 0, 0, 320, 200 };
    System->Windows[extra] = record;
    ASSERT_TRUE(Start());
    EXPECT_TRUE(tvD3dDriver::Add_Window(Window));
    EXPECT_EQ(0, Device()->Count_Calls("CreateAdditionalSwapChain"));
    EXPECT_TRUE(tvD3dDriver::Add_Window(extra));
    EXPECT_EQ(1, Device()->Count_Calls("CreateAdditionalSwapChain 320x200"));
    // The manager's own parameters are those of the main window again.
    EXPECT_EQ(800u, tvD3dDevManager::Get_Present_Parameters().BackBufferWidth);
    EXPECT_TRUE(tvD3dDriver::Set_Current_Window(extra));
    int width = 0, height = 0;
    tvGraphicsDriver::Get_Target_Size(&width, &height);
    EXPECT_EQ(320, width);
    EXPECT_EQ(200, height);
    Forget_Reports();
    EXPECT_FALSE(tvD3dDriver::Set_Current_Window(reinterpret_cast<void*>(0x3000)));
    EXPECT_TRUE(Reported("_SwapChains.find(hWnd) != _SwapChains.end()"));
    EXPECT_TRUE(tvD3dDriver::Set_Current_Window(Window));
    EXPECT_TRUE(tvD3dDriver::Remove_Window(extra));
}

TEST_F(DevManagerTest, ResizeWithMinusOneUsesTheClientSize)
{
    ASSERT_TRUE(Start());
    System->Windows[Window].ClientRect = { 0, 0, 640, 480 };
    EXPECT_EQ(S_OK, tvD3dDriver::Resize(-1, -1));
    EXPECT_EQ(640u, Device()->Params.BackBufferWidth);
    EXPECT_EQ(480u, Device()->Params.BackBufferHeight);
    EXPECT_EQ(1, Device()->Count_Calls("Reset 640x480"));
}

TEST_F(DevManagerTest, GammaRamp)
{
    ASSERT_TRUE(Start());
    struct Case { float Gamma; int Index; uint16_t Expected; };
    const Case cases[] = { { 1.0f, 0, 0 }, { 1.0f, 255, 65279 }, { 2.0f, 128, 46340 } };
    for (const Case& c : cases) {
        tvD3dDriver::Set_Gamma(c.Gamma);
        ASSERT_TRUE(Device()->GammaSet);
        EXPECT_EQ(c.Expected, Device()->Gamma.red[c.Index]) << c.Gamma << " at " << c.Index;
        EXPECT_EQ(c.Expected, Device()->Gamma.blue[c.Index]);
    }
    // Zero, negative and not-a-number are treated as 0.001 (zero is reported): a dark
    // ramp of defined values.
    tvD3dDriver::Set_Gamma(0.001f);
    const D3DGAMMARAMP dark = Device()->Gamma;
    for (float gamma : { 0.0f, -2.0f, std::nanf("") }) {
        Forget_Reports();
        Device()->Gamma = D3DGAMMARAMP();
        tvD3dDriver::Set_Gamma(gamma);
        EXPECT_EQ(0, memcmp(&dark, &Device()->Gamma, sizeof(dark))) << gamma;
    }
    Forget_Reports();
    tvD3dDriver::Set_Gamma(0.0f);
    EXPECT_TRUE(Reported("gamma != 0.0f"));
}

TEST_F(DevManagerTest, ClearColourIsClampedAndKeepsAlpha)
{
    tvGraphicsDriver::Set_Clear_Color(Vector3(1.0f, 0.5f, 0.25f));
    EXPECT_EQ(0xFFFF7F3Fu, tvGraphicsDriver::Get_Clear_Color());
    tvGraphicsDriver::Set_Clear_Color(Vector4(2.0f, -1.0f, std::nanf(""), 0.5f));
    EXPECT_EQ(0x7FFF0000u, tvGraphicsDriver::Get_Clear_Color());
}

TEST_F(DevManagerTest, HardwareCursorAndTextureBinding)
{
    EXPECT_FALSE(tvD3dDriver::Supports_Hardware_Cursor());   // no device yet
    ASSERT_TRUE(Start());
    EXPECT_TRUE(tvD3dDriver::Supports_Hardware_Cursor());
    SmartPtr<tvD3dTexture2D> cursor = tvGraphicsDriver::Create_Texture(32, 32, nullptr, tvGraphicsDriver::TEX_FORMAT_A8R8G8B8);
    Device()->Clear_Calls();
    tvD3dDriver::Set_Hardware_Cursor(3, 4, cursor.Get());
    tvD3dDriver::Show_Hardware_Cursor();
    tvD3dDriver::Set_Hardware_Cursor_Position(10, 20);
    tvD3dDriver::Hide_Hardware_Cursor();
    const std::vector<std::string> expected = { "SetCursorProperties 3 4", "ShowCursor 1", "SetCursorPosition 10 20 1", "ShowCursor 0" };
    EXPECT_EQ(expected, Device()->Calls);

    Device()->Clear_Calls();
    tvGraphicsDriver::Set_Texture(2, cursor.Get(), true, false);
    EXPECT_EQ(1, Device()->Count_Calls("SetSamplerState 2 1 3"));   // U clamped
    EXPECT_EQ(1, Device()->Count_Calls("SetSamplerState 2 2 1"));   // V wrapped
    EXPECT_EQ(cursor->Get_D3D_Texture(), Device()->Bound_Texture(2));
    tvGraphicsDriver::Set_Texture(2, nullptr, false, false);
    EXPECT_EQ(nullptr, Device()->Bound_Texture(2));
}
