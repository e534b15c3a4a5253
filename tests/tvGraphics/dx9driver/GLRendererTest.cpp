// The renderer's screen passes on the OpenGL backend (SDL's offscreen driver) with the
// sample installation's engine effects, read back: the alpha fade and the wipe edge at
// known fractions, and the bloom and heat targets after a frame that asks for them.
#include "support/FileLayerSandbox.h"

#include "platform/GraphicsImage.h"
#include "platform/WindowSystem.h"
#include "tvGraphics/tvCamera.h"
#include "tvGraphics/tvRenderContext.h"
#include "tvGraphics/tvRenderTask.h"
#include "tvGraphics/tvSimpleScene.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dEffect.h"
#include "tvGraphics/dx9driver/tvD3dEffectManager.h"
#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "tvGraphics/dx9driver/tvD3dRenderTarget.h"
#include "tvGraphics/dx9driver/tvD3dRenderer.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "tvGraphics/dx9driver/tvD3dTransitionEffects.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr uint32_t WIDTH = 32, HEIGHT = 16;
constexpr int TOLERANCE = 2;   // of 255

uint32_t Texel(const DecodedImageStruct& image, uint32_t x, uint32_t y)
{
    const uint8_t* t = &image.Texels[(static_cast<size_t>(y) * image.Width + x) * 4];
    return static_cast<uint32_t>(t[3]) << 24 | static_cast<uint32_t>(t[2]) << 16 | static_cast<uint32_t>(t[1]) << 8 | t[0];
}
int Red(uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
int Blue(uint32_t argb) { return static_cast<int>(argb & 0xFF); }

// Writes 1 into the stencil wherever it draws, and no colour.
const char MARK_FX[] =
    "technique Mark < string LOD = \"FIXEDFUNCTION\"; >\n"
    "{\n"
    "    pass P0\n"
    "    {\n"
    "        ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; Lighting = FALSE; ColorWriteEnable = 0;\n"
    "        StencilEnable = TRUE; StencilFunc = ALWAYS; StencilRef = 1; StencilPass = REPLACE;\n"
    "        StencilFail = KEEP; StencilZFail = KEEP; StencilMask = 255; StencilWriteMask = 255;\n"
    "        ColorOp[0] = SELECTARG1; ColorArg1[0] = DIFFUSE; AlphaOp[0] = SELECTARG1; AlphaArg1[0] = DIFFUSE;\n"
    "        VertexShader = NULL; PixelShader = NULL;\n"
    "    }\n"
    "}\n";
// One side of a cube of half-size 100 around the origin, in its colour with a white
// band on the side its up vector points to; from the centre each cube face sees only
// its own wall.
class Wall : public tvRenderable
{
public:
    Wall(const Vector3& look, const Vector3& up, uint32_t rgb) : Look(look), Up(up), Rgb(rgb) {}
    tvRenderable* Clone() const override { return new Wall(*this); }
    const char*   Get_Name() const override { return "wall"; }
    void          Get_Obj_Space_Bounds(AABoxClass& box) const override
    {
        box = AABoxClass(Vector3(-200, -200, -200), Vector3(200, 200, 200));
    }
    void Submit_Render_Tasks(tvRenderContext& context) override
    {
        if (!context.Is_Phase_Enabled(PHASE_OPAQUE)) return;
        Get_World_Bounds();
        context.Add_Render_Task(new tvSimpleRenderTask(context, this, nullptr, &m_worldBounds), PHASE_OPAQUE);
    }
    void Render(tvRenderContext&) override
    {
        const Vector3 side = Vector3::Cross_Product(Look, Up);
        const Vector3 centre = Look * 100.0f;
        // Up to 60 along the up vector in colour, the rest white.
        Quad(centre - side * 100.0f - Up * 100.0f, centre + side * 100.0f - Up * 100.0f, centre + side * 100.0f + Up * 60.0f,
             centre - side * 100.0f + Up * 60.0f, Rgb);
        Quad(centre - side * 100.0f + Up * 60.0f, centre + side * 100.0f + Up * 60.0f, centre + side * 100.0f + Up * 100.0f,
             centre - side * 100.0f + Up * 100.0f, 0xFFFFFF);
    }
    static void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, uint32_t rgb)
    {
        tvGraphicsDriver::Set_World_Transform(Matrix3D(true));
        tvPrimVertex* v = nullptr;
        tvD3dRenderer::Lock_Dynamic_Prim(4, &v);
        if (v == nullptr) return;
        const Vector3 corners[4] = { a, b, c, d };
        for (int i = 0; i < 4; ++i) {
            tvPrimVertex::Set(&v[i], corners[i], Vector2(0, 0), 255, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
        tvD3dRenderer::Unlock_And_Render_Prim(TVPRIM_QUADS, tvD3dRenderer::KIND_OPAQUE, 1, 0);
    }
    Vector3  Look, Up;
    uint32_t Rgb;
};
}  // namespace

class GLRendererTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        ASSERT_TRUE(WindowSystemClass::Initialize(WINDOW_SYSTEM_OFFSCREEN));
        WindowCreateStruct create;
        create.Title = "Renderer test";
        create.Client_Width = WIDTH;
        create.Client_Height = HEIGHT;
        Window = WindowSystemClass::Create_Window(create);
        ASSERT_NE(nullptr, Window);
        Set_Graphics_System_Factory(nullptr);   // the OpenGL system
        tvGraphicsDriver::Add_Shader_Directory(QV_SAMPLE_DATA_PATH "/Art/Shaders/");
        ASSERT_TRUE(tvD3dDriver::Init(Window, nullptr, nullptr, false, true, WIDTH, HEIGHT, 60, nullptr));
        ASSERT_TRUE(tvD3dDriver::Init_Device());
        tvGraphicsDriver::Set_Shader_Level(tvGraphicsDriver::SHADER_LEVEL_DX9);
        ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());   // the requested level becomes current
        tvGraphicsDriver::End_Scene();
    }
    void TearDown() override
    {
        tvGraphicsDriver::Set_Bloom(false);
        tvGraphicsDriver::Set_Heat_Distortion(false);
        tvD3dDriver::Shutdown();
        tvGraphicsDriver::Clear_Shader_Directories();
        tvD3dDevManager::Reset_For_Test();
        tvGraphicsDriver::Reset_For_Test();
        WindowSystemClass::Shutdown();
        FileLayerSandbox::TearDown();
    }

    // Reads the surface and drops the reference that handed it out.
    DecodedImageStruct Read(GraphicsSurfaceClass* surface)
    {
        DecodedImageStruct image;
        if (surface == nullptr) return image;
        EXPECT_EQ(D3D_OK, Read_Surface(surface, image));
        surface->Release();
        return image;
    }
    DecodedImageStruct Back_Buffer()
    {
        GraphicsSurfaceClass* back = nullptr;
        EXPECT_EQ(D3D_OK, tvD3dDevManager::Get_D3D_Device()->Get_Back_Buffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
        if (back == nullptr) return DecodedImageStruct();
        return Read(back);
    }
    // The previous frame red, the new one blue.
    void Prepare_Frames()
    {
        tvGraphicsDriver::Set_Clear_Color(0xFFFF0000u);
        ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
        ASSERT_TRUE(tvD3dRenderer::Capture_Frame_Effect_Source());
        tvGraphicsDriver::End_Scene();
        tvGraphicsDriver::Set_Clear_Color(0xFF0000FFu);
        ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    }

    PlatformWindowClass* Window = nullptr;
};

TEST_F(GLRendererTest, AlphaFadeBlendsThePreviousFrameByTheQuadAlpha)
{
    tvD3dTransitionEffectAlphaFade* fade = tvD3dRenderer::Get_Alpha_Fade();
    ASSERT_NE(nullptr, fade);
    ASSERT_NE(nullptr, fade->Get_Shader());
    Prepare_Frames();
    tvD3dRenderer::Set_Transition_Value(2.0f);
    tvD3dRenderer::Set_Transition_Mode(tvD3dRenderer::FRAME_EFFECT_ALPHA_FADE);
    tvD3dRenderer::Render_Frame_Effect(0.5f);   // alpha byte 191
    tvGraphicsDriver::End_Scene();
    const DecodedImageStruct image = Back_Buffer();
    ASSERT_EQ(WIDTH, image.Width);
    for (uint32_t x : { 0u, WIDTH / 2, WIDTH - 1 }) {
        const uint32_t texel = Texel(image, x, HEIGHT / 2);
        EXPECT_NEAR(191, Red(texel), TOLERANCE) << x;
        EXPECT_NEAR(64, Blue(texel), TOLERANCE) << x;
    }
}

TEST_F(GLRendererTest, WipeEdgeStandsWhereTheFractionPutsIt)
{
    tvD3dTransitionEffectLinearWipe* wipe = tvD3dRenderer::Get_Linear_Wipe();
    ASSERT_NE(nullptr, wipe);
    // A hard gradient: the previous scene before the edge, the new one past it.
    std::vector<uint32_t> ramp(64);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = i < ramp.size() / 2 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    SmartPtr<tvD3dTexture2D> gradient =
        tvGraphicsDriver::Create_Texture(64, 1, ramp.data(), tvGraphicsDriver::TEX_FORMAT_A8R8G8B8);
    ASSERT_TRUE(gradient);
    wipe->Set_Gradient_Texture(gradient.Get());
    wipe->Set_Direction(Vector2(1, 0));
    wipe->Set_Duration(1.0f);
    Prepare_Frames();
    tvD3dRenderer::Set_Transition_Mode(tvD3dRenderer::FRAME_EFFECT_LINEAR_WIPE);
    tvD3dRenderer::Render_Frame_Effect(0.4f);   // the edge at x = -0.6 + 3 x 0.4 = 0.6
    tvGraphicsDriver::End_Scene();
    const DecodedImageStruct image = Back_Buffer();
    ASSERT_EQ(WIDTH, image.Width);
    // Pixel centres: x = (column + 0.5) / 16 - 1; 0.6 lies between columns 25 and 26.
    EXPECT_NEAR(255, Red(Texel(image, 4, HEIGHT / 2)), TOLERANCE) << "well before the edge: the previous frame";
    EXPECT_NEAR(255, Red(Texel(image, 23, HEIGHT / 2)), TOLERANCE);
    EXPECT_NEAR(255, Blue(Texel(image, 29, HEIGHT / 2)), TOLERANCE) << "past the edge: the new frame";
    EXPECT_NEAR(0, Red(Texel(image, 31, HEIGHT / 2)), TOLERANCE);
}

TEST_F(GLRendererTest, BloomAndHeatFillTheirTargets)
{
    tvGraphicsDriver::Set_Clear_Color(0xFFFFFFFFu);
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvGraphicsDriver::Set_Bloom(true);
    tvGraphicsDriver::Set_Heat_Distortion(true);
    tvD3dRenderer::Validate_Features();
    ASSERT_TRUE(tvGraphicsDriver::Get_Bloom()) << "the sample's bloom effect and targets are usable";
    ASSERT_TRUE(tvGraphicsDriver::Get_Heat_Distortion());
    tvCamera camera;
    tvRenderContext context(&camera, nullptr);
    tvFrameEffectOptions options;
    options.Bloom = true;
    options.Heat = true;
    context.Set_Frame_Effect_Options(options);
    tvD3dRenderer::Render(context);
    tvGraphicsDriver::End_Scene();

    const DecodedImageStruct scene = Read(tvD3dRenderer::Get_Fullscreen_Target()->Get_Surface(0));
    EXPECT_EQ(0xFFFFFFFFu, Texel(scene, WIDTH / 2, HEIGHT / 2)) << "the white scene was captured";
    const DecodedImageStruct distortion = Read(tvD3dRenderer::Get_Distortion_Target()->Get_Surface(0));
    const uint32_t neutral = Texel(distortion, WIDTH / 2, HEIGHT / 2);
    EXPECT_NEAR(0x80, Red(neutral), TOLERANCE) << "the distortion image starts from the neutral colour";
    EXPECT_NEAR(0xFF, Blue(neutral), TOLERANCE);
    tvD3dRenderTarget* bloom = tvD3dRenderer::Get_Bloom_Target(tvD3dRenderer::Get_Bloom_Result_Index());
    ASSERT_NE(nullptr, bloom);
    const DecodedImageStruct glow = Read(bloom->Get_Surface(0));
    ASSERT_GT(glow.Width, 0u);
    EXPECT_GT(Red(Texel(glow, glow.Width / 2, glow.Height / 2)), 0) << "a white scene blooms";
}

TEST_F(GLRendererTest, StencilDarkeningOnlyTouchesMarkedPixels)
{
    Make_File("Mark.fx", MARK_FX);
    tvD3dEffect* mark = tvD3dEffectManager::Find_Effect("Mark");
    ASSERT_NE(tvD3dEffectManager::Get_Fallback_Effect(), mark);
    tvD3dLightManager::Set_Shadow_Color(Vector3(0.5f, 0.5f, 0.5f));
    tvGraphicsDriver::Set_Clear_Color(0xFFFFFFFFu);
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    // The left half marked, through the same screen camera the darkening uses.
    tvCamera screen = tvCamera::Screen_Camera(2.0f);
    tvGraphicsDriver::Set_Camera(&screen);
    tvGraphicsDriver::Set_World_Transform(Matrix3D(true));
    tvPrimVertex* v = nullptr;
    tvD3dRenderer::Lock_Dynamic_Prim(4, &v);
    ASSERT_NE(nullptr, v);
    const float corners[4][2] = { { -1, -1 }, { 0, -1 }, { 0, 1 }, { -1, 1 } };
    for (int i = 0; i < 4; ++i) tvPrimVertex::Set(&v[i], Vector3(corners[i][0], corners[i][1], 0), Vector2(0, 0), 255, 0, 0, 0);
    tvD3dRenderer::Unlock_And_Render_Prim_Shader(TVPRIM_QUADS, mark);
    tvRenderContext context(&screen, nullptr);
    tvD3dRenderer::Darken_Stencil_Shadows(context);
    tvGraphicsDriver::End_Scene();
    const DecodedImageStruct image = Back_Buffer();
    ASSERT_EQ(WIDTH, image.Width);
    for (uint32_t y : { 1u, HEIGHT / 2, HEIGHT - 2 }) {
        EXPECT_NEAR(127, Red(Texel(image, 3, y)), TOLERANCE) << "marked: darkened by the shadow colour, row " << y;
        EXPECT_NEAR(255, Red(Texel(image, WIDTH - 4, y)), TOLERANCE) << "unmarked: untouched, row " << y;
    }
}

TEST_F(GLRendererTest, CubeCaptureFacesFollowTheFaceTable)
{
    struct Face { Vector3 Look, Up; uint32_t Rgb; };
    const Face faces[6] = {
        { { 1, 0, 0 }, { 0, 1, 0 }, 0xFF0000 },  { { -1, 0, 0 }, { 0, 1, 0 }, 0x00FF00 },
        { { 0, 1, 0 }, { 0, 0, -1 }, 0x0000FF }, { { 0, -1, 0 }, { 0, 0, 1 }, 0xFFFF00 },
        { { 0, 0, 1 }, { 0, 1, 0 }, 0x00FFFF },  { { 0, 0, -1 }, { 0, 1, 0 }, 0xFF00FF },
    };
    uint32_t white_texel = 0xFFFFFFFFu;
    SmartPtr<tvD3dTexture2D> white = tvGraphicsDriver::Create_Texture(1, 1, &white_texel, tvGraphicsDriver::TEX_FORMAT_A8R8G8B8);
    tvGraphicsDriver::Set_Texture(0, white.Get(), false, false);
    tvSimpleScene* scene = new tvSimpleScene();
    scene->Add_Ref(0);
    scene->Set_Shadows_Enabled(false);
    tvCamera camera;
    scene->Set_Camera(&camera);
    for (const Face& face : faces) scene->Add_Renderable(new Wall(face.Look, face.Up, face.Rgb));
    SmartPtr<tvD3dRenderTarget> cube = tvGraphicsDriver::Create_Cube_Render_Target(16);
    ASSERT_TRUE(tvGraphicsDriver::Render_To_Cube_Target(cube.Get(), nullptr, scene, Vector3(0, 0, 0)));
    for (int f = 0; f < 6; ++f) {
        const DecodedImageStruct image = Read(cube->Get_Surface(f));
        ASSERT_EQ(16u, image.Width) << f;
        EXPECT_EQ(faces[f].Rgb, Texel(image, 8, 12) & 0xFFFFFF) << "face " << f << ": its wall in the middle";
        EXPECT_EQ(0xFFFFFFu, Texel(image, 8, 1) & 0xFFFFFF) << "face " << f << ": the up side at the top";
    }
    scene->Release_Ref(0);
}
