// Effects drawn by the driver on the OpenGL backend (SDL's offscreen driver) and read
// back: the green fallback of a broken file, a fixed-function technique lit by the
// light manager's key light, the sample installation's effects, which all compile
// and choose their techniques, and CPU skinning against the same skinning in a
// vertex program.
#include "support/FileLayerSandbox.h"

#include "platform/GraphicsImage.h"
#include "platform/WindowSystem.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dEffect.h"
#include "tvGraphics/dx9driver/tvD3dEffectInstance.h"
#include "tvGraphics/dx9driver/tvD3dEffectManager.h"
#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "tvGraphics/dx9driver/tvD3dTransformManager.h"
#include "tvGraphics/dx9driver/tvD3dVertexTypes.h"
#include "tvGraphics/tvSkeleton.h"
#include "ROZuv/DynamicVector.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr uint32_t WIDTH = 32, HEIGHT = 16;
constexpr uint32_t CLEAR = 0xFF404040u;

uint32_t Texel(const DecodedImageStruct& image, uint32_t x, uint32_t y)
{
    const uint8_t* t = &image.Texels[(static_cast<size_t>(y) * image.Width + x) * 4];
    return static_cast<uint32_t>(t[3]) << 24 | static_cast<uint32_t>(t[2]) << 16 | static_cast<uint32_t>(t[1]) << 8 | t[0];
}

uint32_t Green(uint32_t argb) { return (argb >> 8) & 0xFF; }

// A vertex with a normal and a colour, as model meshes without shaders are drawn.
struct LitVertex { float X, Y, Z, NX, NY, NZ; uint32_t Color; };

// Two clip-space halves, red: the left faces -z, the right +z.
const LitVertex HALVES[12] = {
    { -1, 1, 0.5f, 0, 0, -1, 0xFFFF0000u }, { 0, 1, 0.5f, 0, 0, -1, 0xFFFF0000u }, { -1, -1, 0.5f, 0, 0, -1, 0xFFFF0000u },
    { 0, 1, 0.5f, 0, 0, -1, 0xFFFF0000u },  { 0, -1, 0.5f, 0, 0, -1, 0xFFFF0000u }, { -1, -1, 0.5f, 0, 0, -1, 0xFFFF0000u },
    { 0, 1, 0.5f, 0, 0, 1, 0xFFFF0000u },   { 1, 1, 0.5f, 0, 0, 1, 0xFFFF0000u },   { 0, -1, 0.5f, 0, 0, 1, 0xFFFF0000u },
    { 1, 1, 0.5f, 0, 0, 1, 0xFFFF0000u },   { 1, -1, 0.5f, 0, 0, 1, 0xFFFF0000u },  { 0, -1, 0.5f, 0, 0, 1, 0xFFFF0000u },
};

// White material lit by the device's lights, nothing else.
const char LIT_FX[] =
    "float4 White = { 1.0f, 1.0f, 1.0f, 1.0f };\n"
    "float4 Black = { 0.0f, 0.0f, 0.0f, 1.0f };\n"
    "technique Lit < string LOD = \"FIXEDFUNCTION\"; >\n"
    "{\n"
    "    pass P0\n"
    "    {\n"
    "        Lighting = TRUE;\n"
    "        DiffuseMaterialSource = MATERIAL;\n"
    "        MaterialDiffuse = <White>;\n"
    "        MaterialAmbient = <Black>;\n"
    "        MaterialEmissive = <Black>;\n"
    "        ColorOp[0] = SELECTARG1;\n"
    "        ColorArg1[0] = DIFFUSE;\n"
    "        AlphaOp[0] = SELECTARG1;\n"
    "        AlphaArg1[0] = DIFFUSE;\n"
    "        CullMode = NONE;\n"
    "        VertexShader = NULL;\n"
    "        PixelShader = NULL;\n"
    "    }\n"
    "}\n";
}  // namespace

class GLEffectTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        ASSERT_TRUE(WindowSystemClass::Initialize(WINDOW_SYSTEM_OFFSCREEN));
        WindowCreateStruct create;
        create.Title = "Effect test";
        create.Client_Width = WIDTH;
        create.Client_Height = HEIGHT;
        Window = WindowSystemClass::Create_Window(create);
        ASSERT_NE(nullptr, Window);
        Set_Graphics_System_Factory(nullptr);   // the OpenGL system
        ASSERT_TRUE(tvD3dDriver::Init(Window, nullptr, nullptr, false, true, WIDTH, HEIGHT, 60, nullptr));
        ASSERT_TRUE(tvD3dDriver::Init_Device());
        tvD3dTransformManager::Reset();
    }
    void TearDown() override
    {
        tvD3dDriver::Shutdown();
        tvD3dDevManager::Reset_For_Test();
        tvGraphicsDriver::Reset_For_Test();
        WindowSystemClass::Shutdown();
        FileLayerSandbox::TearDown();
    }

    // One frame: every pass of the effect draws the two halves.
    void Draw_Frame(tvD3dEffect* effect)
    {
        GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
        GraphicsBufferClass* buffer = nullptr;
        ASSERT_EQ(D3D_OK, device->Create_Vertex_Buffer(sizeof(HALVES), 0, 0, D3DPOOL_MANAGED, &buffer));
        void* data = nullptr;
        ASSERT_EQ(D3D_OK, buffer->Lock(0, 0, &data, 0));
        std::memcpy(data, HALVES, sizeof(HALVES));
        buffer->Unlock();
        tvGraphicsDriver::Set_Clear_Color(CLEAR);
        ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
        tvD3dDevManager::Set_Render_State(D3DRS_ZENABLE, 0);
        tvD3dDevManager::Set_Render_State(D3DRS_CULLMODE, D3DCULL_NONE);   // the engine default would cull the halves
        tvD3dDevManager::Set_FVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
        tvD3dDevManager::Set_Stream_Source(0, buffer, 0, sizeof(LitVertex));
        const int passes = effect->Begin(nullptr, nullptr);
        EXPECT_EQ(1, passes);
        for (int pass = 0; pass < passes; ++pass) {
            effect->Begin_Pass(pass);
            EXPECT_EQ(D3D_OK, tvD3dDevManager::Draw_Primitive(D3DPT_TRIANGLELIST, 0, 4));
            effect->End_Pass();
        }
        effect->End();
        tvGraphicsDriver::End_Scene();
        tvD3dDevManager::Set_Stream_Source(0, nullptr, 0, 0);
        buffer->Release();
    }

    DecodedImageStruct Back_Buffer()
    {
        DecodedImageStruct image;
        GraphicsSurfaceClass* back = nullptr;
        EXPECT_EQ(D3D_OK, tvD3dDevManager::Get_D3D_Device()->Get_Back_Buffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
        if (back == nullptr) return image;
        EXPECT_EQ(D3D_OK, Read_Surface(back, image));
        back->Release();
        return image;
    }

    PlatformWindowClass* Window = nullptr;
};

TEST_F(GLEffectTest, BrokenFileDrawsSolidGreen)
{
    Make_File("Broken.fx", "technique T { pass P0 { VertexShader = compile vs_2_0 Missing(); }\n");
    tvD3dEffect* effect = tvD3dEffectManager::Find_Effect("Broken");
    ASSERT_NE(nullptr, effect);
    EXPECT_STREQ("BROKEN", effect->Get_Name());
    // A light on the vertices' side changes nothing: the material is green throughout
    // and the vertex colour (red) is never drawn.
    tvLightContextValues context;
    context.Direction[0] = Vector3(0, 0, -1);
    tvD3dLightManager::Set_Light_Context(context);
    tvD3dLightManager::Apply_Fixed_Function_Lights();
    tvD3dDevManager::Set_Render_State(D3DRS_AMBIENT, 0);
    Draw_Frame(effect);
    const DecodedImageStruct image = Back_Buffer();
    ASSERT_EQ(WIDTH, image.Width);
    for (uint32_t y = 0; y < HEIGHT; ++y) {
        for (uint32_t x = 0; x < WIDTH; ++x) ASSERT_EQ(0xFF00FF00u, Texel(image, x, y)) << x << ", " << y;
    }
}

TEST_F(GLEffectTest, KeyLightBrightensTheSideItFacesAtLevelZero)
{
    tvGraphicsDriver::Set_Shader_Level(tvGraphicsDriver::SHADER_LEVEL_FIXEDFUNCTION);
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());   // the requested level becomes current
    tvGraphicsDriver::End_Scene();
    ASSERT_EQ(tvGraphicsDriver::SHADER_LEVEL_FIXEDFUNCTION, tvGraphicsDriver::Get_Shader_Level());
    Make_File("Lit.fx", LIT_FX);
    tvD3dEffect* effect = tvD3dEffectManager::Find_Effect("Lit");
    ASSERT_NE(tvD3dEffectManager::Get_Fallback_Effect(), effect);

    // Light 0 shines towards +z (its direction points back at the light); lights 1
    // and 2 have no intensity. No ambient.
    tvLightContextValues context;
    context.Direction[0] = Vector3(0, 0, -1);
    context.Diffuse[0] = Vector3(1, 1, 1);
    context.Intensity[0] = 0.75f;
    context.Intensity[1] = context.Intensity[2] = 0.0f;
    tvD3dLightManager::Set_Light_Context(context);
    tvD3dLightManager::Apply_Fixed_Function_Lights();
    Draw_Frame(effect);
    const DecodedImageStruct image = Back_Buffer();
    const uint32_t lit = Texel(image, 4, 8), dark = Texel(image, WIDTH - 5, 8);
    EXPECT_NEAR(191, static_cast<int>(Green(lit)), 2);   // white × 0.75
    EXPECT_EQ(0xFF000000u, dark);

    // Turning the light round lights the other half.
    context.Direction[0] = Vector3(0, 0, 1);
    tvD3dLightManager::Set_Light_Context(context);
    tvD3dLightManager::Apply_Fixed_Function_Lights();
    Draw_Frame(effect);
    const DecodedImageStruct turned = Back_Buffer();
    EXPECT_EQ(0xFF000000u, Texel(turned, 4, 8));
    EXPECT_NEAR(191, static_cast<int>(Green(Texel(turned, WIDTH - 5, 8))), 2);
}

TEST_F(GLEffectTest, SampleEffectsCompileAndChooseTheirTechniques)
{
    tvGraphicsDriver::Add_Shader_Directory(QV_SAMPLE_DATA_PATH "/Art/Shaders/");
    struct Case { const char* Name; const char* Best; const char* Level0; };   // level 0: null when none
    const Case cases[] = {
        { "Engine\\Global", "Global", "Global" },
        { "TavrinEngine", "Engine", "Engine" },
        { "MeshGloss", "Gloss", "FixedFunction" },
        { "RSkinGloss", "Gloss", "FixedFunction" },
        { "Engine\\PhaseTerrain", "Phase", "Phase" },
        { "Engine\\PhaseFissure", "Phase", "Phase" },
        { "Engine\\PhaseOpaque", "Phase", "Phase" },
        { "Engine\\PhaseOccluded", "Phase", "Phase" },
        { "Engine\\PhaseShadow", "Phase", "Phase" },
        { "Engine\\PhaseWater", "Phase", "Phase" },
        { "Engine\\PhaseTransparent", "Phase", "Phase" },
        { "Engine\\PhaseBloom", "Phase", "Phase" },
        { "Engine\\PhaseHeat", "Phase", "Phase" },
        { "Engine\\PrimOpaque", "Shader", "FixedFunction" },
        { "Engine\\PrimAdditive", "Shader", "FixedFunction" },
        { "Engine\\PrimAlpha", "Shader", "FixedFunction" },
        { "Engine\\PrimModulate", "Shader", "FixedFunction" },
        { "Engine\\PrimDepthSpriteAdditive", "Shader", "FixedFunction" },
        { "Engine\\PrimDepthSpriteAlpha", "Shader", "FixedFunction" },
        { "Engine\\PrimDepthSpriteModulate", "Shader", "FixedFunction" },
        { "Engine\\PrimDiffuseAlpha", "Shader", "FixedFunction" },
        { "Engine\\StencilDarken", "Shader", "FixedFunction" },
        { "Engine\\StencilDarkenToAlpha", "Shader", nullptr },
        { "Engine\\StencilDarkenFinalBlur", "Shader", "FixedFunction" },
        { "Engine\\PrimHeat", "Shader", "FixedFunction" },
        { "Engine\\PrimParticleBumpAlpha", "Bump", "t0" },
        { "Engine\\PrimDecalBumpAlpha", "Bump", "t0" },
        { "Engine\\PrimAlphaScanlines", "Shader", "FixedFunction" },
        { "Engine\\SceneBloom", "Bloom", nullptr },
        { "Engine\\SceneHeat", "Heat", nullptr },
        { "Engine\\FrameEffectFakeMotionBlur", "Blur", nullptr },
        { "Engine\\FrameEffectWipe", "Wipe", "FixedFunction" },
        { "Engine\\FrameEffectAlpha", "Fade", "FixedFunction" },
    };
    ASSERT_EQ(tvGraphicsDriver::SHADER_LEVEL_DX9, tvGraphicsDriver::Get_Shader_Level());
    for (const Case& c : cases) {
        tvD3dEffect* effect = tvD3dEffectManager::Find_Effect(c.Name);
        ASSERT_NE(tvD3dEffectManager::Get_Fallback_Effect(), effect) << c.Name;
        EXPECT_STREQ(c.Best, effect->Get_Technique_Name()) << c.Name;
        effect->Choose_Technique(tvGraphicsDriver::SHADER_LEVEL_FIXEDFUNCTION);
        if (c.Level0 != nullptr) EXPECT_STREQ(c.Level0, effect->Get_Technique_Name()) << c.Name;
        else EXPECT_FALSE(effect->Has_Technique()) << c.Name;
        effect->Choose_Technique(tvGraphicsDriver::SHADER_LEVEL_DX9);
    }
    EXPECT_FALSE(Log.Contains("Shader Compile Errors")) << Log.Text();
    // The transitions and the gloss materials find their parameters by name.
    SmartPtr<tvD3dEffectInstance> wipe = tvGraphicsDriver::Create_Effect_Instance("Engine\\FrameEffectWipe");
    for (const char* name : { "PrevSceneTexture", "WipeFraction", "UVec", "VVec", "GradientTexture", "WipeDirection" })
        EXPECT_NE(-1, wipe->Get_Parameter_Index(name)) << name;
    SmartPtr<tvD3dEffectInstance> gloss = tvGraphicsDriver::Create_Gloss_Effect(true);
    EXPECT_STREQ("RSKINGLOSS", gloss->Get_Name());
    EXPECT_FALSE(gloss->Is_CPU_Skinned());
}

TEST_F(GLEffectTest, PrimitiveEffectDrawsTheSameWithProgramsAndAtLevelZero)
{
    tvGraphicsDriver::Add_Shader_Directory(QV_SAMPLE_DATA_PATH "/Art/Shaders/");
    tvD3dEffect* effect = tvD3dEffectManager::Find_Effect("Engine\\PrimOpaque");
    ASSERT_NE(tvD3dEffectManager::Get_Fallback_Effect(), effect);
    // A 1 × 1 texture on stage 0 modulated by the vertex colour.
    const uint32_t texel = 0xFF80FF40u;
    SmartPtr<tvD3dTexture2D> texture = tvGraphicsDriver::Create_Texture(1, 1, &texel, tvGraphicsDriver::TEX_FORMAT_A8R8G8B8);
    ASSERT_TRUE(texture);
    struct PrimVertex { float X, Y, Z; uint32_t Color; float U, V; };
    const PrimVertex quad[4] = {
        { -1, 1, 0.5f, 0xFFFF8000u, 0, 0 }, { 1, 1, 0.5f, 0xFFFF8000u, 1, 0 },
        { -1, -1, 0.5f, 0xFFFF8000u, 0, 1 }, { 1, -1, 0.5f, 0xFFFF8000u, 1, 1 },
    };
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    GraphicsBufferClass* buffer = nullptr;
    ASSERT_EQ(D3D_OK, device->Create_Vertex_Buffer(sizeof(quad), 0, 0, D3DPOOL_MANAGED, &buffer));
    void* data = nullptr;
    ASSERT_EQ(D3D_OK, buffer->Lock(0, 0, &data, 0));
    std::memcpy(data, quad, sizeof(quad));
    buffer->Unlock();
    for (int level : { tvGraphicsDriver::SHADER_LEVEL_DX9, tvGraphicsDriver::SHADER_LEVEL_FIXEDFUNCTION }) {
        effect->Choose_Technique(level);
        tvGraphicsDriver::Set_Clear_Color(CLEAR);
        ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
        tvD3dTransformManager::Reset();
        tvGraphicsDriver::Set_Texture(0, texture.Get(), true, true);
        tvD3dDevManager::Set_FVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        tvD3dDevManager::Set_Stream_Source(0, buffer, 0, sizeof(PrimVertex));
        tvD3dDevManager::Set_Render_State(D3DRS_CULLMODE, D3DCULL_NONE);
        ASSERT_EQ(1, effect->Begin(nullptr, nullptr));
        effect->Begin_Pass(0);
        EXPECT_EQ(D3D_OK, tvD3dDevManager::Draw_Primitive(D3DPT_TRIANGLESTRIP, 0, 2));
        effect->End_Pass();
        effect->End();
        tvGraphicsDriver::End_Scene();
        // (0x80, 0xFF, 0x40) × (0xFF, 0x80, 0x00)
        const uint32_t pixel = Texel(Back_Buffer(), WIDTH / 2, HEIGHT / 2);
        EXPECT_NEAR(0x80, static_cast<int>((pixel >> 16) & 0xFF), 2) << level;
        EXPECT_NEAR(0x80, static_cast<int>(Green(pixel)), 2) << level;
        EXPECT_EQ(0u, pixel & 0xFF) << level;
    }
    tvGraphicsDriver::Set_Texture(0, nullptr, false, false);
    tvD3dDevManager::Set_Stream_Source(0, nullptr, 0, 0);
    buffer->Release();
}

TEST_F(GLEffectTest, CpuSkinningCoversThePixelsTheVertexProgramDoes)
{
    // Two bones: the root stays put, bone 1 is turned a quarter about z and moved.
    tvSkeleton skeleton;
    for (int i = 0; i < 2; ++i) ASSERT_EQ(i, skeleton.Add_Bone());
    Matrix3D right(true);
    right.Rotate_Z(1.5707964f);
    right.Set_Translation(Vector3(0.5f, -0.2f, 0));
    skeleton.Enable_User_Transform(1, true);
    skeleton.Set_User_Transform(1, right);
    skeleton.Pose_Rest(Matrix3D(true));
    DynamicVectorClass<int> bone_map;
    bone_map.Add(0);
    bone_map.Add(1);
    tvD3dTransformManager::Set_Skeleton(&skeleton);
    tvD3dTransformManager::Set_Bone_Table(&bone_map);

    // One triangle per bone, in the rigid-skin format (the bone rides in the normal's w).
    const int type = Find_Vertex_Type("tvD3dVertRSkinNU2");
    ASSERT_GE(type, 0);
    const float corners[3][2] = { { -0.3f, -0.4f }, { 0.3f, -0.4f }, { 0.0f, 0.45f } };
    std::vector<uint8_t> vertices(static_cast<size_t>(6 * Get_Vertex_Type_Size(type)));
    for (int v = 0; v < 6; ++v) {
        tvD3dMasterVertex master{};
        master.Position[0] = corners[v % 3][0];
        master.Position[1] = corners[v % 3][1];
        master.Position[2] = 0.5f;
        master.Normal[2] = 1.0f;
        master.BoneIndex[0] = v / 3;
        Convert_From_Master(type, &vertices[static_cast<size_t>(v * Get_Vertex_Type_Size(type))], master);
    }
    Make_File("SkinGpu.fx", R"(
float4x3 Bones[2] : SKINMATRIXARRAY;
float4 Vs(float3 pos : POSITION, float4 packed_normal : NORMAL) : POSITION
{
    return float4(mul(float4(pos, 1.0f), Bones[(int)packed_normal.w]), 1.0f);
}
float4 Ps() : COLOR { return float4(1.0f, 1.0f, 1.0f, 1.0f); }
technique T { pass P0 { CullMode = NONE; ZEnable = FALSE; VertexShader = compile vs_2_0 Vs(); PixelShader = compile ps_2_0 Ps(); } }
)");
    Make_File("SkinCpu.fx", R"(
technique T < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        CullMode = NONE; ZEnable = FALSE; Lighting = FALSE; TextureFactor = 0xFFFFFFFF;
        ColorOp[0] = SELECTARG1; ColorArg1[0] = TFACTOR; AlphaOp[0] = SELECTARG1; AlphaArg1[0] = TFACTOR;
        ColorOp[1] = DISABLE; VertexShader = NULL; PixelShader = NULL;
    }
}
)");
    tvD3dEffect* gpu = tvD3dEffectManager::Find_Effect("SkinGpu");
    tvD3dEffect* cpu = tvD3dEffectManager::Find_Effect("SkinCpu");
    ASSERT_TRUE(gpu->Has_Technique());
    ASSERT_TRUE(cpu->Has_Technique());

    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    auto draw = [&](tvD3dEffect* effect, const void* data, uint32_t bytes, uint32_t stride, bool skinned_format) {
        GraphicsBufferClass* buffer = nullptr;
        ASSERT_EQ(D3D_OK, device->Create_Vertex_Buffer(bytes, 0, 0, D3DPOOL_MANAGED, &buffer));
        void* locked = nullptr;
        ASSERT_EQ(D3D_OK, buffer->Lock(0, 0, &locked, 0));
        std::memcpy(locked, data, bytes);
        buffer->Unlock();
        tvGraphicsDriver::Set_Clear_Color(0xFF000000u);
        ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
        if (skinned_format) tvD3dDevManager::Set_Vertex_Declaration(Get_Vertex_Declaration(type));
        else tvD3dDevManager::Set_FVF(tvCpuSkinData::SKINNED_FVF);
        tvD3dDevManager::Set_Stream_Source(0, buffer, 0, stride);
        ASSERT_EQ(1, effect->Begin(nullptr, nullptr));
        effect->Begin_Pass(0);
        EXPECT_EQ(D3D_OK, tvD3dDevManager::Draw_Primitive(D3DPT_TRIANGLELIST, 0, 2));
        effect->End_Pass();
        effect->End();
        tvGraphicsDriver::End_Scene();
        tvD3dDevManager::Set_Stream_Source(0, nullptr, 0, 0);
        buffer->Release();
    };
    draw(gpu, vertices.data(), static_cast<uint32_t>(vertices.size()), static_cast<uint32_t>(Get_Vertex_Type_Size(type)), true);
    const DecodedImageStruct by_program = Back_Buffer();

    tvCpuSkinData cache;
    cache.Build(vertices.data(), 6, type);
    ASSERT_EQ(6, cache.Get_Vertex_Count());
    tvCpuSkinData::SkinnedVertex skinned[6];
    cache.Skin(skinned);
    // Bone 1's first corner: turned a quarter (x, y) -> (-y, x), then moved.
    EXPECT_NEAR(0.4f + 0.5f, skinned[3].Position[0], 1e-5f);
    EXPECT_NEAR(-0.3f - 0.2f, skinned[3].Position[1], 1e-5f);
    draw(cpu, skinned, sizeof(skinned), sizeof(tvCpuSkinData::SkinnedVertex), false);
    const DecodedImageStruct by_cpu = Back_Buffer();

    int covered = 0, differing = 0;
    for (uint32_t y = 0; y < HEIGHT; ++y) {
        for (uint32_t x = 0; x < WIDTH; ++x) {
            covered += Texel(by_program, x, y) != 0xFF000000u;
            differing += Texel(by_program, x, y) != Texel(by_cpu, x, y);
        }
    }
    EXPECT_GT(covered, 40);
    EXPECT_LE(differing, 2) << "of " << covered << " covered pixels";
    tvD3dTransformManager::Set_Bone_Table(nullptr);
    tvD3dTransformManager::Set_Skeleton(nullptr);
}
