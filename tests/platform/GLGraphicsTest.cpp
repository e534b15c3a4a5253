// The OpenGL backend read back on SDL's offscreen driver: clears, a pixel-snapped
// textured quad, cull windings, shaders, and copies that keep the orientation.
#include "platform/GLGraphics.h"
#include "platform/GraphicsImage.h"
#include "platform/WindowSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t WIDTH = 16, HEIGHT = 12;
constexpr uint32_t CLEAR = 0xFF203040u;

uint32_t Texel(const DecodedImageStruct& image, uint32_t x, uint32_t y)
{
    const uint8_t* t = &image.Texels[(static_cast<size_t>(y) * image.Width + x) * 4];
    return static_cast<uint32_t>(t[3]) << 24 | static_cast<uint32_t>(t[2]) << 16 | static_cast<uint32_t>(t[1]) << 8 | t[0];
}

struct ScreenVertex { float X, Y, Z, RHW, U, V; };
}  // namespace

class GLGraphicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WindowSystemClass::Initialize(WINDOW_SYSTEM_OFFSCREEN));
        WindowCreateStruct create;
        create.Title = "Graphics test";
        create.Client_Width = WIDTH;
        create.Client_Height = HEIGHT;
        Window = WindowSystemClass::Create_Window(create);
        ASSERT_NE(nullptr, Window);
        System = Create_GL_Graphics_System();
        D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = WIDTH;
        params.BackBufferHeight = HEIGHT;
        params.BackBufferFormat = D3DFMT_A8R8G8B8;
        params.EnableAutoDepthStencil = true;
        params.AutoDepthStencilFormat = D3DFMT_D24S8;
        params.hDeviceWindow = Window;
        ASSERT_EQ(D3D_OK, System->Create_Device(0, D3DDEVTYPE_HAL, Window, D3DCREATE_HARDWARE_VERTEXPROCESSING, params, &Device));
        ASSERT_EQ(D3D_OK, Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, CLEAR, 1.0f, 0));
        Device->Set_Render_State(D3DRS_ZENABLE, 0);
    }
    void TearDown() override
    {
        Safe_Release(Device);
        Safe_Release(System);
        WindowSystemClass::Shutdown();
    }

    DecodedImageStruct Back_Buffer()
    {
        DecodedImageStruct image;
        GraphicsSurfaceClass* back = nullptr;
        EXPECT_EQ(D3D_OK, Device->Get_Back_Buffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
        EXPECT_EQ(D3D_OK, Read_Surface(back, image));
        back->Release();
        return image;
    }

    // A 4 × 4 texture whose texel (x, y) is 0xFF0000xy-ish, drawn over pixels
    // [2, 6) × [1, 5) by a screen quad with the device's pixel-centre convention.
    void Draw_Quad(uint32_t cull)
    {
        GraphicsTextureClass* texture = nullptr;
        ASSERT_EQ(D3D_OK, Device->Create_Texture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture));
        D3DLOCKED_RECT locked;
        ASSERT_EQ(D3D_OK, texture->Lock_Rect(0, 0, locked, 0));
        for (uint32_t y = 0; y < 4; ++y) {
            for (uint32_t x = 0; x < 4; ++x) {
                const uint32_t value = 0xFF000000u | (x * 60) << 16 | (y * 60) << 8 | 0x11;
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &value, 4);
            }
        }
        ASSERT_EQ(D3D_OK, texture->Unlock_Rect(0, 0));
        const ScreenVertex quad[4] = {
            { 1.5f, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f },
            { 5.5f, 0.5f, 0.0f, 1.0f, 1.0f, 0.0f },
            { 1.5f, 4.5f, 0.0f, 1.0f, 0.0f, 1.0f },
            { 5.5f, 4.5f, 0.0f, 1.0f, 1.0f, 1.0f },
        };
        GraphicsBufferClass* buffer = nullptr;
        ASSERT_EQ(D3D_OK, Device->Create_Vertex_Buffer(sizeof(quad), 0, 0, D3DPOOL_MANAGED, &buffer));
        void* data = nullptr;
        ASSERT_EQ(D3D_OK, buffer->Lock(0, 0, &data, 0));
        std::memcpy(data, quad, sizeof(quad));
        ASSERT_EQ(D3D_OK, buffer->Unlock());
        Device->Set_FVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
        Device->Set_Stream_Source(0, buffer, 0, sizeof(ScreenVertex));
        Device->Set_Texture(0, texture);
        Device->Set_Sampler_State(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        Device->Set_Sampler_State(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        Device->Set_Render_State(D3DRS_CULLMODE, cull);
        ASSERT_EQ(D3D_OK, Device->Draw_Primitive(D3DPT_TRIANGLESTRIP, 0, 2));
        Device->Set_Texture(0, nullptr);
        buffer->Release();
        texture->Release();
    }

    PlatformWindowClass* Window = nullptr;
    GraphicsSystemClass* System = nullptr;
    GraphicsDeviceClass* Device = nullptr;
};

TEST_F(GLGraphicsTest, ClearColourReadsBack)
{
    const DecodedImageStruct image = Back_Buffer();
    ASSERT_EQ(WIDTH, image.Width);
    for (uint32_t y = 0; y < HEIGHT; ++y) {
        for (uint32_t x = 0; x < WIDTH; ++x) ASSERT_EQ(CLEAR, Texel(image, x, y)) << x << "," << y;
    }
    // A rectangle clear lands where the device puts it: rows counted from the top.
    const D3DRECT rect = { 0, 0, 4, 2 };
    ASSERT_EQ(D3D_OK, Device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0));
    const DecodedImageStruct after = Back_Buffer();
    EXPECT_EQ(0xFFFF0000u, Texel(after, 0, 0));
    EXPECT_EQ(0xFFFF0000u, Texel(after, 3, 1));
    EXPECT_EQ(CLEAR, Texel(after, 4, 0));
    EXPECT_EQ(CLEAR, Texel(after, 0, 2));
}

TEST_F(GLGraphicsTest, PixelSnappedQuadFillsExactlyItsPixelsWithExactTexels)
{
    Draw_Quad(D3DCULL_CCW);
    const DecodedImageStruct image = Back_Buffer();
    for (uint32_t y = 0; y < HEIGHT; ++y) {
        for (uint32_t x = 0; x < WIDTH; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
            const uint32_t expected = inside ? 0xFF000000u | ((x - 2) * 60) << 16 | ((y - 1) * 60) << 8 | 0x11 : CLEAR;
            EXPECT_EQ(expected, Texel(image, x, y)) << x << "," << y;
        }
    }
}

TEST_F(GLGraphicsTest, CullWindingsFollowTheDevice)
{
    // The quad's triangles run clockwise on the screen: culling clockwise drops them.
    Draw_Quad(D3DCULL_CW);
    EXPECT_EQ(CLEAR, Texel(Back_Buffer(), 3, 3));
    Draw_Quad(D3DCULL_CCW);
    EXPECT_NE(CLEAR, Texel(Back_Buffer(), 3, 3));
}

TEST_F(GLGraphicsTest, ShadersDrawWithTheirConstantsTopHalfUp)
{
    const char* vertex = "in vec4 POSITION;\nvoid main() { gl_Position = vec4(POSITION.xyz, 1.0); }\n";
    const char* pixel = "uniform vec4 ps_c[224];\nout vec4 qv_out;\nvoid main() { qv_out = ps_c[0]; }\n";
    GraphicsShaderClass* vs = nullptr;
    GraphicsShaderClass* ps = nullptr;
    ASSERT_EQ(D3D_OK, Device->Create_Vertex_Shader(vertex, static_cast<uint32_t>(strlen(vertex)), &vs));
    ASSERT_EQ(D3D_OK, Device->Create_Pixel_Shader(pixel, static_cast<uint32_t>(strlen(pixel)), &ps));
    GraphicsShaderClass* broken = nullptr;
    EXPECT_EQ(E_FAIL, Device->Create_Pixel_Shader("not a shader", 12, &broken));
    EXPECT_EQ(nullptr, broken);
    // Clip-space quad over the upper half (y from 0 up to 1).
    const float quad[4][3] = { { -1, 1, 0.5f }, { 1, 1, 0.5f }, { -1, 0, 0.5f }, { 1, 0, 0.5f } };
    GraphicsBufferClass* buffer = nullptr;
    ASSERT_EQ(D3D_OK, Device->Create_Vertex_Buffer(sizeof(quad), 0, 0, D3DPOOL_MANAGED, &buffer));
    void* data = nullptr;
    ASSERT_EQ(D3D_OK, buffer->Lock(0, 0, &data, 0));
    std::memcpy(data, quad, sizeof(quad));
    buffer->Unlock();
    const D3DVERTEXELEMENT9 elements[] = { { 0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0 }, D3DDECL_END() };
    GraphicsVertexDeclarationClass* declaration = nullptr;
    ASSERT_EQ(D3D_OK, Device->Create_Vertex_Declaration(elements, &declaration));
    const float green[4] = { 0.0f, 1.0f, 0.0f, 1.0f };
    Device->Set_Pixel_Shader_Constant_F(0, green, 1);
    Device->Set_Vertex_Shader(vs);
    Device->Set_Pixel_Shader(ps);
    Device->Set_Vertex_Declaration(declaration);
    Device->Set_Stream_Source(0, buffer, 0, 12);
    Device->Set_Render_State(D3DRS_CULLMODE, D3DCULL_NONE);
    Device->Set_Render_State(D3DRS_ZENABLE, 1);
    ASSERT_EQ(D3D_OK, Device->Draw_Primitive(D3DPT_TRIANGLESTRIP, 0, 2));
    const DecodedImageStruct image = Back_Buffer();
    EXPECT_EQ(0xFF00FF00u, Texel(image, 0, 0));
    EXPECT_EQ(0xFF00FF00u, Texel(image, WIDTH - 1, HEIGHT / 2 - 1));
    EXPECT_EQ(CLEAR, Texel(image, 0, HEIGHT / 2));
    EXPECT_EQ(CLEAR, Texel(image, WIDTH - 1, HEIGHT - 1));
    Device->Set_Vertex_Shader(nullptr);
    Device->Set_Pixel_Shader(nullptr);
    declaration->Release();
    buffer->Release();
    vs->Release();
    ps->Release();
}

TEST_F(GLGraphicsTest, BackBufferCopyKeepsTheOrientation)
{
    const D3DRECT top_left = { 0, 0, WIDTH / 2, HEIGHT / 2 };
    Device->Clear(1, &top_left, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
    GraphicsTextureClass* target = nullptr;
    ASSERT_EQ(D3D_OK, Device->Create_Texture(WIDTH, HEIGHT, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target));
    GraphicsSurfaceClass* surface = nullptr;
    GraphicsSurfaceClass* back = nullptr;
    ASSERT_EQ(D3D_OK, target->Get_Surface(0, 0, &surface));
    ASSERT_EQ(D3D_OK, Device->Get_Back_Buffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    ASSERT_EQ(D3D_OK, Device->Stretch_Rect(back, nullptr, surface, nullptr, D3DTEXF_POINT));
    DecodedImageStruct copy;
    ASSERT_EQ(D3D_OK, Read_Surface(surface, copy));
    EXPECT_EQ(0xFFFFFFFFu, Texel(copy, 0, 0));
    EXPECT_EQ(0xFFFFFFFFu, Texel(copy, WIDTH / 2 - 1, HEIGHT / 2 - 1));
    EXPECT_EQ(CLEAR, Texel(copy, WIDTH - 1, HEIGHT - 1));
    EXPECT_EQ(CLEAR, Texel(copy, 0, HEIGHT - 1));

    // Drawing into the target and reading it back keeps rows from the top as well.
    ASSERT_EQ(D3D_OK, Device->Set_Render_Target(0, surface));
    const D3DRECT bottom_row = { 0, HEIGHT - 1, WIDTH, HEIGHT };
    Device->Clear(1, &bottom_row, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    ASSERT_EQ(D3D_OK, Read_Surface(surface, copy));
    EXPECT_EQ(0xFF0000FFu, Texel(copy, 3, HEIGHT - 1));
    EXPECT_EQ(0xFFFFFFFFu, Texel(copy, 0, 0));
    ASSERT_EQ(D3D_OK, Device->Set_Render_Target(0, back));
    EXPECT_EQ(D3D_OK, Device->Present());
    back->Release();
    surface->Release();
    target->Release();
}
