// Render targets and depth buffers: sizes, binding, copies, and a simulated loss.
#include "DriverSandbox.h"

#include "platform/GraphicsImage.h"
#include "tvGraphics/dx9driver/tvD3dRenderTarget.h"
#include "tvGraphics/dx9driver/tvD3dResource.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Hooks;

// A resource that records the reset protocol's calls.
class WatchingResource : public tvD3dResource
{
public:
    explicit WatchingResource(const char* name) : Name(name) {}
    bool Release_Resource() override { Hooks.push_back(std::string("release ") + Name); return true; }
    bool Restore_Resource() override { Hooks.push_back(std::string("restore ") + Name); return true; }

private:
    const char* Name;
};

uint32_t First_Texel(GraphicsSurfaceClass* surface)
{
    DecodedImageStruct image;
    if (surface == nullptr || FAILED(Read_Surface(surface, image)) || image.Texels.size() < 4) return 0xDEADu;
    return static_cast<uint32_t>(image.Texels[3]) << 24 | static_cast<uint32_t>(image.Texels[2]) << 16 |
           static_cast<uint32_t>(image.Texels[1]) << 8 | image.Texels[0];
}
}  // namespace

class RenderTargetTest : public DriverSandbox
{
protected:
    void SetUp() override
    {
        DriverSandbox::SetUp();
        System->Windows[Window].ClientRect = { 0, 0, 1024, 768 };
        ASSERT_TRUE(Start());
        Hooks.clear();
    }
};

TEST_F(RenderTargetTest, ALossRebuildsRelativeTargetsAtTheNewSize)
{
    WatchingResource older("older");
    SmartPtr<tvD3dRenderTarget> target = tvGraphicsDriver::Create_Render_Target(0.5f, 0.5f);
    SmartPtr<tvD3dRenderTarget> fraction = tvGraphicsDriver::Create_Render_Target(0.3f, 0.3f);
    SmartPtr<tvD3dRenderTarget> fixed = tvGraphicsDriver::Create_Render_Target(64, 32);
    SmartPtr<tvD3dDepthBuffer> depth = tvGraphicsDriver::Create_Depth_Buffer(0.5f, 0.5f);
    WatchingResource newer("newer");
    int width = 0, height = 0;
    tvGraphicsDriver::Get_Render_Target_Size(target.Get(), &width, &height);
    EXPECT_EQ(512, width);
    EXPECT_EQ(384, height);
    tvGraphicsDriver::Get_Render_Target_Size(fraction.Get(), &width, &height);
    EXPECT_EQ(307, width);   // 0.3 × 1024 = 307.2
    const int created = tvGraphicsDriver::Get_Render_Target_Creation_Count(target.Get());
    EXPECT_EQ(1, created);

    // Lost: frames are skipped and nothing is reset yet.
    Device()->CooperativeLevel = D3DERR_DEVICELOST;
    EXPECT_FALSE(tvGraphicsDriver::Begin_Scene());
    EXPECT_EQ(0, Device()->Count_Calls("Reset"));

    // The device may be reset, meanwhile the window grew.
    Device()->CooperativeLevel = D3DERR_DEVICENOTRESET;
    System->Windows[Window].ClientRect = { 0, 0, 1280, 1024 };
    tvD3dDevManager::Check_Window_Size();
    EXPECT_EQ(1, Device()->Count_Calls("Reset 1280x1024"));
    EXPECT_EQ(D3D_OK, Device()->CooperativeLevel);
    const std::vector<std::string> expected = { "release newer", "release older", "restore newer", "restore older" };
    EXPECT_EQ(expected, Hooks);

    tvGraphicsDriver::Get_Render_Target_Size(target.Get(), &width, &height);
    EXPECT_EQ(640, width);
    EXPECT_EQ(512, height);
    EXPECT_EQ(created + 1, tvGraphicsDriver::Get_Render_Target_Creation_Count(target.Get()));
    EXPECT_TRUE(tvGraphicsDriver::Is_Render_Target_Valid(target.Get()));
    tvGraphicsDriver::Get_Render_Target_Size(fixed.Get(), &width, &height);
    EXPECT_EQ(64, width);
    tvGraphicsDriver::Get_Depth_Buffer_Size(depth.Get(), &width, &height);
    EXPECT_EQ(640, width);
    int texture_width = 0, texture_height = 0;
    tvGraphicsDriver::Get_Texture_Size(tvGraphicsDriver::Get_Render_Target_Texture(target.Get()), texture_width, texture_height);
    EXPECT_EQ(640, texture_width);
    EXPECT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvGraphicsDriver::End_Scene();
}

TEST_F(RenderTargetTest, LossReportedByPresentResetsAtTheNextBeginScene)
{
    SmartPtr<tvD3dRenderTarget> target = tvGraphicsDriver::Create_Render_Target(0.5f, 0.5f);
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvGraphicsDriver::End_Scene();
    Device()->CooperativeLevel = D3DERR_DEVICELOST;
    tvGraphicsDriver::Page_Flip();
    EXPECT_FALSE(tvGraphicsDriver::Is_Render_Target_Valid(target.Get()));   // released at the loss
    Device()->CooperativeLevel = D3DERR_DEVICENOTRESET;
    EXPECT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvGraphicsDriver::End_Scene();
    EXPECT_TRUE(tvGraphicsDriver::Is_Render_Target_Valid(target.Get()));
    EXPECT_EQ(2, tvGraphicsDriver::Get_Render_Target_Creation_Count(target.Get()));
}

TEST_F(RenderTargetTest, BeginSceneBindsAndEndSceneRestores)
{
    SmartPtr<tvD3dRenderTarget> target = tvGraphicsDriver::Create_Render_Target(16, 16);
    SmartPtr<tvD3dDepthBuffer> depth = tvGraphicsDriver::Create_Depth_Buffer(16, 16);
    GraphicsSurfaceClass* back = Device()->Render_Target(0);
    GraphicsSurfaceClass* auto_depth = Device()->Depth_Surface();
    tvGraphicsDriver::Set_Clear_Color(0xFF102030u);
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene(target.Get(), depth.Get(), true, true, false));
    EXPECT_EQ(target.Get(), tvD3dRenderTarget::Get_Active_Render_Target(0));
    EXPECT_EQ(depth.Get(), tvD3dDepthBuffer::Get_Active_Depth_Buffer());
    EXPECT_EQ(depth->Get_D3D_Surface(), Device()->Depth_Surface());
    int width = 0, height = 0;
    tvGraphicsDriver::Get_Target_Size(&width, &height);
    EXPECT_EQ(16, width);
    EXPECT_EQ(1, Device()->Count_Calls("Clear 0 0x3 0xff102030 1 0"));
    tvGraphicsDriver::End_Scene();
    EXPECT_EQ(nullptr, tvD3dRenderTarget::Get_Active_Render_Target(0));
    EXPECT_EQ(nullptr, tvD3dDepthBuffer::Get_Active_Depth_Buffer());
    EXPECT_EQ(back, Device()->Render_Target(0));
    EXPECT_EQ(auto_depth, Device()->Depth_Surface());
    GraphicsSurfaceClass* surface = target->Get_Surface(0);
    EXPECT_EQ(0xFF102030u, First_Texel(surface));
    surface->Release();
}

TEST_F(RenderTargetTest, CubeFacesAndSlots)
{
    SmartPtr<tvD3dRenderTarget> cube = tvGraphicsDriver::Create_Cube_Render_Target(256);
    int width = 0, height = 0;
    tvGraphicsDriver::Get_Render_Target_Size(cube.Get(), &width, &height);
    EXPECT_EQ(256, width);
    EXPECT_EQ(256, height);
    EXPECT_EQ(tvGraphicsDriver::TEX_TYPE_CUBE, cube->Get_Texture_Type());
    tvGraphicsDriver::Set_Clear_Color(0xFFABCDEFu);
    ASSERT_TRUE(tvD3dDevManager::Begin_Scene(cube.Get(), nullptr, true, false, false, D3DCUBEMAP_FACE_NEGATIVE_Y));
    tvGraphicsDriver::End_Scene();
    GraphicsSurfaceClass* negative_y = cube->Get_Surface(3);
    GraphicsSurfaceClass* positive_y = cube->Get_Surface(2);
    EXPECT_EQ(0xFFABCDEFu, First_Texel(negative_y));
    EXPECT_EQ(0u, First_Texel(positive_y));
    negative_y->Release();
    positive_y->Release();

    // Nothing is bound at slot 1, so there is nothing to save and restore.
    SmartPtr<tvD3dRenderTarget> target = tvGraphicsDriver::Create_Render_Target(8, 8);
    EXPECT_EQ(E_FAIL, target->Begin_Render(1, 0));
    EXPECT_EQ(nullptr, tvD3dRenderTarget::Get_Active_Render_Target(1));
    Forget_Reports();
    GraphicsSurfaceClass* bound = Device()->Render_Target(0);
    target->End_Render();
    EXPECT_TRUE(Reported("Get_Active_Render_Target(m_renderTargetIndex) == this"));
    EXPECT_EQ(bound, Device()->Render_Target(0));
    Forget_Reports();
    EXPECT_EQ(E_FAIL, target->Begin_Render(4, 0));
    EXPECT_TRUE(Reported("index < MRT_COUNT"));
}

TEST_F(RenderTargetTest, FailedCreationsLeaveEmptyObjects)
{
    Device()->Failures["CreateTexture"] = D3DERR_OUTOFVIDEOMEMORY;
    Device()->Failures["CreateDepthStencilSurface"] = D3DERR_OUTOFVIDEOMEMORY;
    SmartPtr<tvD3dRenderTarget> target = tvGraphicsDriver::Create_Render_Target(32, 16);
    EXPECT_FALSE(tvGraphicsDriver::Is_Render_Target_Valid(target.Get()));
    EXPECT_EQ(nullptr, tvGraphicsDriver::Get_Render_Target_Texture(target.Get()));
    EXPECT_EQ(0, tvGraphicsDriver::Get_Render_Target_Creation_Count(target.Get()));
    int width = 0, height = 0;
    tvGraphicsDriver::Get_Render_Target_Size(target.Get(), &width, &height);
    EXPECT_EQ(32, width);
    EXPECT_FALSE(tvGraphicsDriver::Copy_Back_Buffer_To_Render_Target(target.Get()));

    // A depth buffer without a surface binds none and puts the old one back.
    SmartPtr<tvD3dDepthBuffer> depth = tvGraphicsDriver::Create_Depth_Buffer(32, 16);
    GraphicsSurfaceClass* auto_depth = Device()->Depth_Surface();
    EXPECT_EQ(S_OK, depth->Begin_Render());
    EXPECT_EQ(nullptr, Device()->Depth_Surface());
    EXPECT_EQ(S_OK, depth->End_Render());
    EXPECT_EQ(auto_depth, Device()->Depth_Surface());

    Forget_Reports();
    EXPECT_FALSE(tvGraphicsDriver::Is_Render_Target_Valid(nullptr));
    EXPECT_TRUE(Reported("rt_handle != NULL"));
    tvGraphicsDriver::Get_Depth_Buffer_Size(nullptr, &width, &height);
    EXPECT_TRUE(Reported("db_handle != NULL"));
}

TEST_F(RenderTargetTest, BackBufferCopiesScreenshotsAndThumbnails)
{
    tvGraphicsDriver::Set_Clear_Color(0xFF0080FFu);
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    SmartPtr<tvD3dRenderTarget> target = tvGraphicsDriver::Create_Render_Target(1.0f, 1.0f);
    EXPECT_TRUE(tvGraphicsDriver::Copy_Back_Buffer_To_Render_Target(target.Get()));
    GraphicsSurfaceClass* surface = target->Get_Surface(0);
    EXPECT_EQ(0xFF0080FFu, First_Texel(surface));
    surface->Release();
    tvGraphicsDriver::End_Scene();

    tvD3dDriver::Save_Screenshot("shot.tga");
    const std::string shot = Read_Whole_File(Root + "/shot.tga");
    DecodedImageStruct image;
    std::string error;
    ASSERT_TRUE(Decode_TGA(reinterpret_cast<const uint8_t*>(shot.data()), shot.size(), image, error)) << error;
    EXPECT_EQ(1024u, image.Width);
    EXPECT_EQ(0xFF, image.Texels[0]);

    unsigned char* data = nullptr;
    unsigned int size = 0;
    tvD3dDriver::Make_Thumbnail(data, size);
    ASSERT_NE(nullptr, data);
    ASSERT_TRUE(Decode_BMP(data, size, image, error)) << error;
    EXPECT_EQ(256u, image.Width);
    EXPECT_EQ(256u, image.Height);
    EXPECT_EQ(0x80, image.Texels[1]);
    delete[] data;
}

TEST_F(RenderTargetTest, ShutdownWithAnActiveTargetIsReported)
{
    SmartPtr<tvD3dRenderTarget> target = tvGraphicsDriver::Create_Render_Target(8, 8);
    ASSERT_EQ(S_OK, target->Begin_Render(0, 0));
    Forget_Reports();
    tvD3dDriver::Shutdown();
    EXPECT_TRUE(Reported("tvD3dRenderTarget::Get_Active_Render_Target() == NULL"));
    target = nullptr;
}
