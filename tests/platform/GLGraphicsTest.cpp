// The OpenGL backend read back on SDL's offscreen driver: clears, a pixel-snapped
// textured quad, cull windings, shaders, copies that keep the orientation, and the
// fixed-function lighting and texture stages.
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
struct LitVertex { float X, Y, Z, NX, NY, NZ; uint32_t Color; };
struct ColouredScreenVertex { float X, Y, Z, RHW; uint32_t Color; float U, V; };

// Each channel within a rounding step of the expected colour.
::testing::AssertionResult Near_Colour(uint32_t expected, uint32_t actual)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int e = static_cast<int>((expected >> shift) & 0xFF), a = static_cast<int>((actual >> shift) & 0xFF);
        if (a < e - 2 || a > e + 2) {
            return ::testing::AssertionFailure() << std::hex << "expected 0x" << expected << ", read 0x" << actual;
        }
    }
    return ::testing::AssertionSuccess();
}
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

    // Draws the vertices from a temporary buffer with the fixed-function vertex format.
    template <class Vertex, size_t N>
    void Draw_Vertices(uint32_t fvf, const Vertex (&vertices)[N], D3DPRIMITIVETYPE type, uint32_t primitives)
    {
        GraphicsBufferClass* buffer = nullptr;
        ASSERT_EQ(D3D_OK, Device->Create_Vertex_Buffer(sizeof(vertices), 0, 0, D3DPOOL_MANAGED, &buffer));
        void* data = nullptr;
        ASSERT_EQ(D3D_OK, buffer->Lock(0, 0, &data, 0));
        std::memcpy(data, vertices, sizeof(vertices));
        ASSERT_EQ(D3D_OK, buffer->Unlock());
        Device->Set_FVF(fvf);
        Device->Set_Stream_Source(0, buffer, 0, sizeof(Vertex));
        Device->Set_Render_State(D3DRS_CULLMODE, D3DCULL_NONE);
        EXPECT_EQ(D3D_OK, Device->Draw_Primitive(type, 0, primitives));
        buffer->Release();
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

TEST_F(GLGraphicsTest, FixedFunctionLightingTakesMaterialLightsAndAmbient)
{
    // Two clip-space halves with identity transforms: the left one faces the light
    // (normal against its direction), the right one faces away. Vertex colour red.
    const uint32_t red = 0xFFFF0000u;
    const LitVertex quads[12] = {
        { -1, 1, 0.5f, 0, 0, -1, red }, { 0, 1, 0.5f, 0, 0, -1, red }, { -1, -1, 0.5f, 0, 0, -1, red },
        { 0, 1, 0.5f, 0, 0, -1, red }, { 0, -1, 0.5f, 0, 0, -1, red }, { -1, -1, 0.5f, 0, 0, -1, red },
        { 0, 1, 0.5f, 0, 0, 1, red }, { 1, 1, 0.5f, 0, 0, 1, red }, { 0, -1, 0.5f, 0, 0, 1, red },
        { 1, 1, 0.5f, 0, 0, 1, red }, { 1, -1, 0.5f, 0, 0, 1, red }, { 0, -1, 0.5f, 0, 0, 1, red },
    };
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = { 1.0f, 1.0f, 1.0f, 1.0f };
    light.Ambient = { 0.0f, 0.0f, 0.25f, 0.0f };
    light.Direction = { 0.0f, 0.0f, 2.0f };   // not unit length: the device normalises it
    ASSERT_EQ(D3D_OK, Device->Set_Light(0, light));
    ASSERT_EQ(D3D_OK, Device->Light_Enable(0, true));
    D3DMATERIAL9 material{};
    material.Diffuse = { 0.0f, 0.5f, 0.0f, 1.0f };
    material.Ambient = { 1.0f, 0.0f, 1.0f, 1.0f };
    material.Emissive = { 0.0f, 0.0f, 0.25f, 0.0f };
    ASSERT_EQ(D3D_OK, Device->Set_Material(material));
    Device->Set_Render_State(D3DRS_AMBIENT, 0x00400000u);   // red 0.25

    struct Case { const char* What; uint32_t Lighting, DiffuseSource, Left, Right; };
    // Lit: emissive + ambient material × (global + light ambient) + diffuse × N·L.
    const Case cases[] = {
        { "material diffuse", 1, D3DMCS_MATERIAL, 0xFF408080u, 0xFF400080u },
        { "diffuse from the vertex colour", 1, D3DMCS_COLOR1, 0xFFFF0080u, 0xFF400080u },
        { "unlit draws the vertex colour", 0, D3DMCS_MATERIAL, 0xFFFF0000u, 0xFFFF0000u },
    };
    for (const Case& c : cases) {
        Device->Clear(0, nullptr, D3DCLEAR_TARGET, CLEAR, 1.0f, 0);
        Device->Set_Render_State(D3DRS_LIGHTING, c.Lighting);
        Device->Set_Render_State(D3DRS_DIFFUSEMATERIALSOURCE, c.DiffuseSource);
        Draw_Vertices(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, quads, D3DPT_TRIANGLELIST, 4);
        const DecodedImageStruct image = Back_Buffer();
        EXPECT_TRUE(Near_Colour(c.Left, Texel(image, 2, 6))) << c.What;
        EXPECT_TRUE(Near_Colour(c.Right, Texel(image, WIDTH - 3, 6))) << c.What;
    }

    // A world mirrored in z (and moved back to the same depth) turns the normals round
    // where the halves stay: now the right half faces the light.
    D3DMATRIX mirrored{};
    mirrored.m[0][0] = 1.0f;
    mirrored.m[1][1] = 1.0f;
    mirrored.m[2][2] = -1.0f;
    mirrored.m[3][2] = 1.0f;
    mirrored.m[3][3] = 1.0f;
    Device->Set_Transform(D3DTS_WORLD, mirrored);
    Device->Set_Render_State(D3DRS_LIGHTING, 1);
    Device->Set_Render_State(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    Device->Clear(0, nullptr, D3DCLEAR_TARGET, CLEAR, 1.0f, 0);
    Draw_Vertices(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, quads, D3DPT_TRIANGLELIST, 4);
    const DecodedImageStruct image = Back_Buffer();
    EXPECT_TRUE(Near_Colour(0xFF400080u, Texel(image, 2, 6)));
    EXPECT_TRUE(Near_Colour(0xFF408080u, Texel(image, WIDTH - 3, 6)));
}

TEST_F(GLGraphicsTest, TextureStagesCombineAsTheirStatesSay)
{
    GraphicsTextureClass* texture = nullptr;
    ASSERT_EQ(D3D_OK, Device->Create_Texture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture));
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, texture->Lock_Rect(0, 0, locked, 0));
    const uint32_t texel = 0xFF8040FFu;
    std::memcpy(locked.pBits, &texel, 4);
    ASSERT_EQ(D3D_OK, texture->Unlock_Rect(0, 0));
    const uint32_t diffuse = 0x80FF8000u;
    const float w = static_cast<float>(WIDTH) - 0.5f, h = static_cast<float>(HEIGHT) - 0.5f;
    const ColouredScreenVertex quad[4] = {
        { -0.5f, -0.5f, 0, 1, diffuse, 0, 0 }, { w, -0.5f, 0, 1, diffuse, 1, 0 },
        { -0.5f, h, 0, 1, diffuse, 0, 1 }, { w, h, 0, 1, diffuse, 1, 1 },
    };
    struct Case
    {
        const char* What;
        bool        Textured;
        uint32_t    ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, Stage1Op, Factor, Expected;
    };
    const Case cases[] = {
        { "default: texture times diffuse, texture alpha", true, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT,
          D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTOP_DISABLE, 0, 0xFF802000u },
        { "diffuse selected", true, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE,
          D3DTOP_DISABLE, 0, 0x80FF8000u },
        { "texture times factor", true, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_TFACTOR,
          D3DTOP_DISABLE, 0x4000FF00u, 0x40004000u },
        { "complemented diffuse plus the factor in stage 1", true, D3DTOP_SELECTARG1, D3DTA_DIFFUSE | D3DTA_COMPLEMENT,
          D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTOP_ADD, 0x00000080u, 0x80007FFFu },
        { "no texture: the stage passes the diffuse colour on", false, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT,
          D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTOP_DISABLE, 0, 0x80FF8000u },
    };
    for (const Case& c : cases) {
        Device->Clear(0, nullptr, D3DCLEAR_TARGET, CLEAR, 1.0f, 0);
        Device->Set_Texture(0, c.Textured ? texture : nullptr);
        Device->Set_Texture_Stage_State(0, D3DTSS_COLOROP, c.ColorOp);
        Device->Set_Texture_Stage_State(0, D3DTSS_COLORARG1, c.ColorArg1);
        Device->Set_Texture_Stage_State(0, D3DTSS_COLORARG2, c.ColorArg2);
        Device->Set_Texture_Stage_State(0, D3DTSS_ALPHAOP, c.AlphaOp);
        Device->Set_Texture_Stage_State(0, D3DTSS_ALPHAARG1, c.AlphaArg1);
        Device->Set_Texture_Stage_State(1, D3DTSS_COLOROP, c.Stage1Op);
        Device->Set_Texture_Stage_State(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
        Device->Set_Texture_Stage_State(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        Device->Set_Texture_Stage_State(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        Device->Set_Render_State(D3DRS_TEXTUREFACTOR, c.Factor);
        Draw_Vertices(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, quad, D3DPT_TRIANGLESTRIP, 2);
        EXPECT_TRUE(Near_Colour(c.Expected, Texel(Back_Buffer(), 5, 5))) << c.What;
    }
    Device->Set_Texture(0, nullptr);
    texture->Release();
}

TEST_F(GLGraphicsTest, ViewportBoundsClipSpaceAndKeepsScreenPositions)
{
    // A clip-space quad over everything fills exactly the viewport's pixels.
    D3DVIEWPORT9 viewport;
    viewport.X = 4;
    viewport.Y = 2;
    viewport.Width = 8;
    viewport.Height = 6;
    ASSERT_EQ(D3D_OK, Device->Set_Viewport(viewport));
    Device->Set_Render_State(D3DRS_LIGHTING, 0);
    const uint32_t red = 0xFFFF0000u;
    const LitVertex quad[6] = {
        { -1, 1, 0.5f, 0, 0, 1, red }, { 1, 1, 0.5f, 0, 0, 1, red }, { -1, -1, 0.5f, 0, 0, 1, red },
        { 1, 1, 0.5f, 0, 0, 1, red },  { 1, -1, 0.5f, 0, 0, 1, red }, { -1, -1, 0.5f, 0, 0, 1, red },
    };
    Draw_Vertices(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, quad, D3DPT_TRIANGLELIST, 2);
    const DecodedImageStruct image = Back_Buffer();
    for (uint32_t y = 0; y < HEIGHT; ++y) {
        for (uint32_t x = 0; x < WIDTH; ++x) {
            const bool inside = x >= 4 && x < 12 && y >= 2 && y < 8;
            EXPECT_EQ(inside ? red : CLEAR, Texel(image, x, y)) << x << "," << y;
        }
    }
    // Pre-transformed vertices keep their target pixels inside the viewport.
    const uint32_t blue = 0xFF0000FFu;
    const ColouredScreenVertex square[4] = {
        { 5.5f, 2.5f, 0, 1, blue, 0, 0 }, { 7.5f, 2.5f, 0, 1, blue, 0, 0 },
        { 5.5f, 4.5f, 0, 1, blue, 0, 0 }, { 7.5f, 4.5f, 0, 1, blue, 0, 0 },
    };
    Draw_Vertices(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, square, D3DPT_TRIANGLESTRIP, 2);
    const DecodedImageStruct after = Back_Buffer();
    EXPECT_EQ(blue, Texel(after, 6, 3));
    EXPECT_EQ(blue, Texel(after, 7, 4));
    EXPECT_EQ(red, Texel(after, 5, 3));
    EXPECT_EQ(red, Texel(after, 8, 4));
    // Setting the target again gives the whole target back.
    GraphicsSurfaceClass* back = nullptr;
    ASSERT_EQ(D3D_OK, Device->Get_Back_Buffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    ASSERT_EQ(D3D_OK, Device->Set_Render_Target(0, back));
    back->Release();
    Draw_Vertices(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, quad, D3DPT_TRIANGLELIST, 2);
    EXPECT_EQ(red, Texel(Back_Buffer(), 0, 0));
}
