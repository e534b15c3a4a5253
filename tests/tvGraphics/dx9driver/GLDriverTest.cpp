// The driver on the OpenGL backend (SDL's offscreen driver): a frame with a render
// target, the back-buffer copy, a screenshot and a texture file, read back.
#include "support/FileLayerSandbox.h"

#include "platform/GraphicsImage.h"
#include "platform/WindowSystem.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dRenderTarget.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
uint32_t Texel(const DecodedImageStruct& image, uint32_t x, uint32_t y)
{
    const uint8_t* t = &image.Texels[(static_cast<size_t>(y) * image.Width + x) * 4];
    return static_cast<uint32_t>(t[3]) << 24 | static_cast<uint32_t>(t[2]) << 16 | static_cast<uint32_t>(t[1]) << 8 | t[0];
}
}  // namespace

class GLDriverTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        ASSERT_TRUE(WindowSystemClass::Initialize(WINDOW_SYSTEM_OFFSCREEN));
        WindowCreateStruct create;
        create.Title = "Driver test";
        create.Client_Width = 64;
        create.Client_Height = 32;
        Window = WindowSystemClass::Create_Window(create);
        ASSERT_NE(nullptr, Window);
        Set_Graphics_System_Factory(nullptr);   // the OpenGL system
        ASSERT_TRUE(tvD3dDriver::Init(Window, nullptr, nullptr, false, true, 64, 32, 60, nullptr));
        ASSERT_TRUE(tvD3dDriver::Init_Device());
    }
    void TearDown() override
    {
        tvD3dDriver::Shutdown();
        tvD3dDevManager::Reset_For_Test();
        tvGraphicsDriver::Reset_For_Test();
        WindowSystemClass::Shutdown();
        FileLayerSandbox::TearDown();
    }

    PlatformWindowClass* Window = nullptr;
};

TEST_F(GLDriverTest, FrameWithARenderTargetAndTheBackBufferCopy)
{
    EXPECT_EQ(64u, tvD3dDevManager::Get_Present_Parameters().BackBufferWidth);
    SmartPtr<tvD3dRenderTarget> half = tvGraphicsDriver::Create_Render_Target(0.5f, 0.5f);
    int width = 0, height = 0;
    tvGraphicsDriver::Get_Render_Target_Size(half.Get(), &width, &height);
    EXPECT_EQ(32, width);
    EXPECT_EQ(16, height);

    // The render target cleared blue, then the back buffer cleared grey with its top
    // left quarter white.
    tvGraphicsDriver::Set_Clear_Color(0xFF0000FFu);
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene(half.Get(), nullptr, true, false, false));
    tvGraphicsDriver::End_Scene();
    tvGraphicsDriver::Set_Clear_Color(0xFF404040u);
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    const float top_left[2] = { 0.0f, 0.0f };
    const float middle[2] = { 0.5f, 0.5f };
    tvGraphicsDriver::Set_Clear_Color(0xFFFFFFFFu);
    tvGraphicsDriver::Clear(true, false, false, top_left, middle);
    tvGraphicsDriver::End_Scene();

    GraphicsSurfaceClass* surface = half->Get_Surface(0);
    DecodedImageStruct image;
    ASSERT_EQ(D3D_OK, Read_Surface(surface, image));
    EXPECT_EQ(0xFF0000FFu, Texel(image, 5, 5));
    ASSERT_TRUE(tvGraphicsDriver::Copy_Back_Buffer_To_Render_Target(half.Get()));
    ASSERT_EQ(D3D_OK, Read_Surface(surface, image));
    EXPECT_EQ(0xFFFFFFFFu, Texel(image, 0, 0));
    EXPECT_EQ(0xFFFFFFFFu, Texel(image, 15, 7));
    EXPECT_EQ(0xFF404040u, Texel(image, 31, 15));
    EXPECT_EQ(0xFF404040u, Texel(image, 0, 15));
    surface->Release();

    tvD3dDriver::Save_Screenshot("shot.tga");
    const std::string shot = Read_Whole_File(Root + "/shot.tga");
    std::string error;
    ASSERT_TRUE(Decode_TGA(reinterpret_cast<const uint8_t*>(shot.data()), shot.size(), image, error)) << error;
    EXPECT_EQ(0xFFFFFFFFu, Texel(image, 0, 0));
    EXPECT_EQ(0xFF404040u, Texel(image, 63, 31));
    tvGraphicsDriver::Page_Flip();
}

TEST_F(GLDriverTest, TextureFilesKeepTheirTexelsThroughTheDevice)
{
    DecodedImageStruct picture;
    picture.Width = 2;
    picture.Height = 2;
    for (uint32_t c : { 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu }) {
        for (int b = 0; b < 4; ++b) picture.Texels.push_back(static_cast<uint8_t>(c >> (8 * b)));
    }
    const std::vector<uint8_t> bytes = Encode_TGA(picture);
    Make_File("pic.tga", std::string(bytes.begin(), bytes.end()));
    SmartPtr<tvD3dTexture2D> texture = tvGraphicsDriver::Load_Texture("pic.tga", false, true);
    ASSERT_TRUE(texture);
    ASSERT_NE(nullptr, texture->Get_D3D_Texture());
    EXPECT_EQ(2u, texture->Get_D3D_Texture()->Get_Level_Count());
    ASSERT_TRUE(tvGraphicsDriver::Lock_Texture(texture.Get(), D3DLOCK_READONLY, nullptr));
    uint32_t value = 0;
    tvGraphicsDriver::Get_Texture_Pixel(texture.Get(), 1, 0, value);
    EXPECT_EQ(0xFF00FF00u, value);
    tvGraphicsDriver::Get_Texture_Pixel(texture.Get(), 1, 1, value);
    EXPECT_EQ(0x80FFFFFFu, value);
    tvGraphicsDriver::Unlock_Texture(texture.Get());
}
