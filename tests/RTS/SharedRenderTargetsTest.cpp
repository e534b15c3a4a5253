// The render targets every game mode shares: made on the device with the sizes the
// water and environment map need, skipped without a device, emptied on release.

#include "RTS/GameConstants.h"
#include "RTS/GameModeManager.h"
#include "tvGraphics/dx9driver/DriverSandbox.h"
#include "tvGraphics/dx9driver/tvD3dRenderTarget.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class SharedRenderTargetsTest : public DriverSandbox
{
protected:
    void TearDown() override
    {
        GameModeClass::Release_Shared_Render_Targets();
        TheGameConstants.System_Shutdown();
        DriverSandbox::TearDown();
    }
    void Set_Water_Resolution(int resolution)
    {
        std::ofstream(Root + "/GameConstants.xml")
            << "<?xml version=\"1.0\"?><GameConstants><Water_Render_Target_Resolution>" << resolution
            << "</Water_Render_Target_Resolution></GameConstants>";
        ASSERT_TRUE(TheGameConstants.System_Initialize(Root + "/GameConstants.xml"));
    }
};

TEST_F(SharedRenderTargetsTest, WithoutADeviceEverySlotStaysEmpty)
{
    GameModeClass::Create_Shared_Render_Targets();
    for (int slot = 0; slot <= 6; ++slot) {
        EXPECT_EQ(GameModeClass::Get_Shared_Render_Target(slot), nullptr) << slot;
        EXPECT_EQ(GameModeClass::Get_Shared_Depth_Buffer(slot), nullptr) << slot;
    }
}

TEST_F(SharedRenderTargetsTest, TheDeviceGetsTheFiveTargetsAtTheirSizes)
{
    ASSERT_TRUE(Start());
    struct Row { int resolution; int size; };
    for (const Row& row : {Row{512, 512}, Row{4096, 1024}, Row{16, 256}}) {
        Set_Water_Resolution(row.resolution);
        GameModeClass::Create_Shared_Render_Targets();
        int width = 0, height = 0;
        for (int slot : {1, 2}) {
            ASSERT_NE(GameModeClass::Get_Shared_Render_Target(slot), nullptr) << slot;
            tvGraphicsDriver::Get_Render_Target_Size(GameModeClass::Get_Shared_Render_Target(slot), &width, &height);
            EXPECT_EQ(width, row.size) << "slot " << slot << " for " << row.resolution;
            EXPECT_EQ(height, row.size) << "slot " << slot << " for " << row.resolution;
        }
        ASSERT_NE(GameModeClass::Get_Shared_Depth_Buffer(3), nullptr);
        tvGraphicsDriver::Get_Depth_Buffer_Size(GameModeClass::Get_Shared_Depth_Buffer(3), &width, &height);
        EXPECT_EQ(width, row.size) << row.resolution;
        ASSERT_NE(GameModeClass::Get_Shared_Render_Target(4), nullptr);
        tvGraphicsDriver::Get_Render_Target_Size(GameModeClass::Get_Shared_Render_Target(4), &width, &height);
        EXPECT_EQ(width, 128);
        ASSERT_NE(GameModeClass::Get_Shared_Depth_Buffer(5), nullptr);
        tvGraphicsDriver::Get_Depth_Buffer_Size(GameModeClass::Get_Shared_Depth_Buffer(5), &width, &height);
        EXPECT_EQ(width, 128);
        EXPECT_EQ(height, 128);
        EXPECT_EQ(GameModeClass::Get_Shared_Render_Target(3), nullptr) << "slot 3 holds a depth buffer";
        EXPECT_EQ(GameModeClass::Get_Shared_Depth_Buffer(4), nullptr) << "slot 4 holds a render target";
    }
    GameModeClass::Release_Shared_Render_Targets();
    for (int slot = 1; slot <= 5; ++slot) {
        EXPECT_EQ(GameModeClass::Get_Shared_Render_Target(slot), nullptr) << slot;
        EXPECT_EQ(GameModeClass::Get_Shared_Depth_Buffer(slot), nullptr) << slot;
    }
}

} // namespace
