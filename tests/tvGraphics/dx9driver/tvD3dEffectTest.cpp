// Effects on the recording backend: technique choice, the green fallback, engine
// parameters, the effect manager (names, search, includes, reloads, compiled form),
// and the light and transform managers they read.

#include "DriverSandbox.h"

#include "tvGraphics/dx9driver/tvD3dEffect.h"
#include "tvGraphics/dx9driver/tvD3dEffectManager.h"
#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "tvGraphics/dx9driver/tvD3dPrimVB.h"
#include "tvGraphics/dx9driver/tvD3dTransformManager.h"
#include "tvGraphics/dx9driver/tvD3dVertexTypes.h"
#include "tvGraphics/tvCamera.h"
#include "tvGraphics/tvSkeleton.h"
#include "ROZuv/CRC.h"
#include "ROZuv/DynamicVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Techniques in the order a choice walks them; the recording adapter's vendor is 0x10DE.
const char* const CHOICE_FX = R"(
float4 Color : GLOBAL_AMBIENT;
float4 vs(float4 p : POSITION) : POSITION { return p; }
float4 ps() : COLOR { return Color; }
technique max_viewport < string LOD = "FIXEDFUNCTION"; > { pass P { ZEnable = TRUE; } }
technique Vendor < int VENDOR_FILTER_0 = 4318; > { pass P { VertexShader = compile vs_2_0 vs(); } }
technique Water < int WaterLOD = 2; > { pass P { VertexShader = compile vs_2_0 vs(); } }
technique Gap < int VENDOR_FILTER_1 = 4318; > { pass P { VertexShader = compile vs_2_0 vs(); PixelShader = compile ps_2_0 ps(); } }
technique Dx8 < string LOD = "DX8"; > { pass P { VertexShader = compile vs_1_1 vs(); } }
)";

const char* const CLEANUP_FX = R"(
float4 vs(float4 p : POSITION) : POSITION { return p; }
technique Two < string LOD = "DX8"; >
{
    pass Draw { VertexShader = compile vs_1_1 vs(); ZEnable = TRUE; }
    pass Tidy < bool TavrinCleanup = true; > { StencilEnable = FALSE; }
}
)";

const char* const PARAMS_FX = R"(
string _TAVRIN_RENDER_PHASE = "Water";
string _TAVRIN_VERTEX_PROC = "RSkin";
float4x4 World : world;
float4x4 View : VIEW;
float4x4 WVP : WORLDVIEWPROJECTION;
float4 Fog : FOG_VALS;
float4 Res : RESOLUTION_CONSTANTS;
float4 Wind : WIND_GRASS_PARAMS;
float4 Scale : LIGHT_SCALE;
float4 Light0 : DIR_LIGHT_DIFFUSE_0;
float4 Gloss < string UIName = "Gloss"; > = { 1, 2, 3, 4 };
float Shine < string UIName = "Shine"; > = 8;
texture Bump < bool DiscardableBump = true; >;
texture Reflect : REFLECTION < string Type = "CUBE"; >;
sampler BumpSampler = sampler_state { Texture = <Bump>; };
float4 vs(float4 p : POSITION) : POSITION { return mul(mul(p, World), WVP) + Fog + Res + Wind + Scale + Light0; }
float4 ps() : COLOR { return tex2D(BumpSampler, float2(0, 0)) * Gloss * Shine; }
technique T { pass P { VertexShader = compile vs_2_0 vs(); PixelShader = compile ps_2_0 ps(); } }
)";

class tvD3dEffectTest : public DriverSandbox
{
protected:
    void SetUp() override
    {
        DriverSandbox::SetUp();
        ASSERT_TRUE(Start());
    }

    tvD3dEffect* Load(const std::string& name, const std::string& text)
    {
        Make_File(name + ".fx", text);
        return tvD3dEffectManager::Find_Effect(name.c_str());
    }

    std::vector<float> Value(tvD3dEffect* effect, const char* parameter)
    {
        D3DXHANDLE handle = effect->Get_Effect()->Get_Parameter_By_Name(nullptr, parameter);
        D3DXPARAMETER_DESC desc;
        effect->Get_Effect()->Get_Parameter_Desc(handle, desc);
        std::vector<float> out(desc.Bytes / 4);
        effect->Get_Effect()->Get_Value(handle, out.data(), ~0u);
        return out;
    }
};

TEST_F(tvD3dEffectTest, TechniqueChoiceFollowsLevelsWaterAndVendorFilters)
{
    tvD3dEffect* effect = Load("Choice", CHOICE_FX);
    ASSERT_NE(tvD3dEffectManager::Get_Fallback_Effect(), effect);
    struct Row { int Level; int Water; const char* Expected; int Passes; };
    const Row rows[] = {
        { 3, 2, "Water", 1 },      // vendor-filtered technique skipped, water level high enough
        { 3, 0, "Gap", 1 },        // a filter after a gap is never read
        { 2, 2, "Dx8", 1 },        // DX8ATI allows DX8 but not DX9
        { 1, 0, "Dx8", 1 },
        { 0, 0, nullptr, 0 },      // max_viewport is never taken: nothing validates
    };
    for (const Row& row : rows) {
        tvD3dDevManager::Set_Water_Level_Direct(row.Water);
        effect->Choose_Technique(row.Level);
        EXPECT_STREQ(row.Expected, effect->Get_Technique_Name()) << row.Level << "/" << row.Water;
        EXPECT_EQ(row.Passes, effect->Begin(nullptr, nullptr)) << row.Level << "/" << row.Water;
        effect->End();
    }
}

TEST_F(tvD3dEffectTest, CleanupPassRunsOnlyInEnd)
{
    tvD3dEffect* effect = Load("Cleanup", CLEANUP_FX);
    ASSERT_STREQ("Two", effect->Get_Technique_Name());
    EXPECT_EQ(1, effect->Get_Cleanup_Pass());
    Device()->Clear_Calls();
    ASSERT_EQ(1, effect->Begin(nullptr, nullptr));
    effect->Begin_Pass(0);
    tvD3dDevManager::Draw_Primitive(D3DPT_TRIANGLELIST, 0, 1);
    effect->End_Pass();
    EXPECT_EQ(0, Device()->Count_Calls("SetRenderState 52 0"));
    effect->End();
    EXPECT_EQ(1, Device()->Count_Calls("SetRenderState 52 0"));   // the cleanup pass's state
}

TEST_F(tvD3dEffectTest, BrokenFileDrawsWithTheGreenFallback)
{
    tvD3dEffect* effect = Load("Broken", "float4 x = { 1, 2 \ntechnique T { pass P { } }\n");
    // The object is loaded (the name stays known) but holds the fallback technique.
    ASSERT_NE(nullptr, effect);
    EXPECT_STREQ("BROKEN", effect->Get_Name());
    EXPECT_STREQ("TNoShader", effect->Get_Technique_Name());
    EXPECT_EQ(tvD3dEffect::LEVEL_FIXEDFUNCTION, effect->Get_Shader_Level_Of_Technique());
    Device()->Clear_Calls();
    ASSERT_EQ(1, effect->Begin(nullptr, nullptr));
    effect->Begin_Pass(0);
    EXPECT_EQ(1, Device()->Count_Calls("SetMaterial"));
    EXPECT_EQ(1, Device()->Count_Calls("SetTextureStageState 0 1 2"));   // stage 0 colour: SELECTARG1
    EXPECT_EQ(1, Device()->Count_Calls("SetTextureStageState 0 2 0"));   // of DIFFUSE
    effect->End_Pass();
    effect->End();
    EXPECT_EQ((std::vector<float>{ 0, 1, 0, 1 }), Value(effect, "m_solidColor"));

    // Names that cannot be found at all get the shared fallback object.
    tvD3dEffect* fallback = tvD3dEffectManager::Find_Effect("Nowhere");
    EXPECT_EQ(tvD3dEffectManager::Get_Fallback_Effect(), fallback);
    EXPECT_STREQ("TNoShader", fallback->Get_Technique_Name());   // chosen by the restore after start-up
    EXPECT_EQ(1, fallback->Begin(nullptr, nullptr));
    fallback->End();
}

TEST_F(tvD3dEffectTest, EngineParametersAreBoundOnlyWhenUsedAndCarryTheirValues)
{
    tvD3dEffect* effect = Load("Params", PARAMS_FX);
    ASSERT_STREQ("T", effect->Get_Technique_Name());
    EXPECT_EQ(7, effect->Get_Render_Phase());
    EXPECT_EQ(2, effect->Get_Vertex_Proc());
    // World, WVP, Fog, Res, Wind, Scale: six engine parameters; View is declared but unused.
    EXPECT_EQ(6, effect->Get_Engine_Param_Count());

    D3DMATRIX world = tvD3dTransformManager::Identity();
    world.m[3][0] = 5;
    world.m[3][1] = -2;
    D3DMATRIX view = tvD3dTransformManager::Identity();
    view.m[3][2] = 10;
    D3DMATRIX projection = tvD3dTransformManager::Identity();
    projection.m[0][0] = 2;
    tvD3dTransformManager::Set_View_Projection(view, projection);
    tvD3dTransformManager::Set_World_Matrix(world);
    tvLightContextValues lights;
    lights.Diffuse[0] = Vector3(1, 0.5f, 0.25f);
    lights.Intensity[0] = 2;
    tvD3dLightManager::Set_Light_Context(lights);

    ASSERT_EQ(1, effect->Begin(nullptr, nullptr));
    std::vector<float> w = Value(effect, "World");
    EXPECT_EQ(5.0f, w[12]);
    EXPECT_EQ(-2.0f, w[13]);
    std::vector<float> wvp = Value(effect, "WVP");
    D3DMATRIX expected = tvD3dTransformManager::Multiply(tvD3dTransformManager::Multiply(world, view), projection);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(expected.m[i / 4][i % 4], wvp[i]) << i;
    EXPECT_EQ(std::vector<float>(16, 0.0f), Value(effect, "View"));   // unbound: untouched
    std::vector<float> fog = Value(effect, "Fog");
    EXPECT_FLOAT_EQ(-0.0002f, fog[0]);
    EXPECT_FLOAT_EQ(3.0f, fog[1]);
    int width = 0, height = 0;
    tvD3dDevManager::Get_Target_Size(&width, &height);
    std::vector<float> res = Value(effect, "Res");
    EXPECT_EQ(static_cast<float>(width), res[0]);
    EXPECT_EQ(0.5f / static_cast<float>(height), res[3]);
    EXPECT_EQ((std::vector<float>{ 0, 0, 0, 0 }), Value(effect, "Wind"));   // no task: no wind
    EXPECT_EQ((std::vector<float>{ 1, 1, 1, 1 }), Value(effect, "Scale"));  // no task: full light
    EXPECT_EQ((std::vector<float>{ 2, 1, 0.5f, 1 }), Value(effect, "Light0"));
    effect->End();

    // Texture table and tweakables.
    ASSERT_EQ(2, effect->Get_Texture_Count());
    EXPECT_TRUE(effect->Is_Discardable_Bump(0));
    EXPECT_TRUE(effect->Is_Texture_Used(0));
    EXPECT_FALSE(effect->Is_Texture_Used(1));
    EXPECT_EQ(-1, effect->Get_Reflection_Index());   // semantic of an unused texture is ignored
    EXPECT_EQ(tvD3dEffect::TEXTURE_CUBE, effect->Get_Texture_Kind(1));
    for (int bad : { -1, 2 }) {
        EXPECT_EQ(0, effect->Get_Texture_Kind(bad));
        EXPECT_FALSE(effect->Is_Discardable_Bump(bad));
        effect->Set_Texture(bad, nullptr);
    }
    ASSERT_EQ(2, effect->Get_Tweakable_Count());
    EXPECT_EQ(16u, effect->Get_Tweakable(0)->Default.size());
    float shine = 0;
    std::memcpy(&shine, effect->Get_Tweakable(1)->Default.data(), 4);
    EXPECT_EQ(8.0f, shine);
    const char* name = "Shine";
    EXPECT_EQ(effect->Get_Tweakable(1)->Handle,
              effect->Find_Parameter_By_Crc(Calculate_CRC32(name, static_cast<int>(std::strlen(name)), 0)));
}

TEST_F(tvD3dEffectTest, ManagerNormalisesNamesAndPrefersSources)
{
    Make_File("Shaders/MeshGloss.fx", CLEANUP_FX);
    Make_File("Shaders/MeshGloss.fxo", "not an effect");
    tvD3dEffectManager::Add_Search_Path("Shaders");   // no separator: glued, not found
    EXPECT_EQ(tvD3dEffectManager::Get_Fallback_Effect(), tvD3dEffectManager::Find_Effect("MeshGloss"));
    tvD3dEffectManager::Clear_Search_Paths();
    tvD3dEffectManager::Add_Search_Path("Shaders/");
    tvD3dEffect* gloss = tvD3dEffectManager::Find_Effect("MeshGloss");
    EXPECT_STREQ("MESHGLOSS", gloss->Get_Name());
    EXPECT_STREQ("Two", gloss->Get_Technique_Name());   // the .fx, not the broken .fxo
    EXPECT_EQ(gloss, tvD3dEffectManager::Find_Effect("meshgloss.fx"));
    EXPECT_EQ("ENGINE\\PRIMALPHA", tvD3dEffectManager::Normalize_Name("Engine\\PrimAlpha.fx"));
    EXPECT_EQ("A.B\\NAME", tvD3dEffectManager::Normalize_Name("a.b\\name.x.fx"));

    // A compiled effect loads where no source exists.
    ASSERT_TRUE(tvD3dEffectManager::Compile_Effect_File("Shaders/MeshGloss.fx", "Shaders/Compiled.fxo"));
    tvD3dEffect* compiled = tvD3dEffectManager::Find_Effect("Compiled");
    EXPECT_STREQ("Two", compiled->Get_Technique_Name());
    EXPECT_EQ(compiled->Get_Pass_Count(), gloss->Get_Pass_Count());

    // From another thread nothing is loaded.
    Make_File("Late.fx", CLEANUP_FX);
    tvD3dEffect* from_worker = nullptr;
    std::thread worker([&] { from_worker = tvD3dEffectManager::Find_Effect("Late"); });
    worker.join();
    EXPECT_EQ(tvD3dEffectManager::Get_Fallback_Effect(), from_worker);
    EXPECT_NE(tvD3dEffectManager::Get_Fallback_Effect(), tvD3dEffectManager::Find_Effect("Late"));
}

TEST_F(tvD3dEffectTest, IncludesResolveInsideTheDataTreeOnly)
{
    Make_File("fx/common.fxh", "float4 vs(float4 p : POSITION) : POSITION { return p; }\n");
    Make_File("secret.fxh", "float4 vs(float4 p : POSITION) : POSITION { return p; }\n");
    const std::string body = "technique T { pass P { VertexShader = compile vs_2_0 vs(); } }\n";
    struct Row { const char* Name; const char* Include; bool Loads; };
    const Row rows[] = {
        { "fx/Good", "common.fxh", true },
        { "fx/Climb", "../secret.fxh", false },
        { "fx/Absolute", "/etc/hostname", false },
        { "fx/Long", nullptr, false },
        { "fx/Missing", "nothere.fxh", false },   // reads as empty: vs is then missing
    };
    for (const Row& row : rows) {
        std::string include = row.Include != nullptr ? row.Include : std::string(300, 'a') + ".fxh";
        tvD3dEffect* effect = Load(row.Name, "#include \"" + include + "\"\n" + body);
        EXPECT_EQ(row.Loads, effect->Get_Technique_Name() != nullptr && std::string("T") == effect->Get_Technique_Name())
            << row.Name;
    }
}

TEST_F(tvD3dEffectTest, ReloadsKeepTexturesAndRaiseTheVersion)
{
    tvD3dEffect* effect = Load("Reload", PARAMS_FX);
    tvD3dTexture2D* texture = tvGraphicsDriver::Create_Texture(4, 4, nullptr, 0);
    ASSERT_NE(nullptr, texture);
    texture->Add_Ref(0);   // the test's own reference
    effect->Set_Texture(0, texture);
    const int version = effect->Get_Version();
    GraphicsTextureClass* bound = nullptr;

    // Changed file on disk: hot reload in place.
    Make_File("Reload.fx", std::string(PARAMS_FX) + "\n// changed\n");
    tvD3dEffectManager::Reload_Changed_Effects(true);
    EXPECT_EQ(effect, tvD3dEffectManager::Find_Effect("Reload"));
    EXPECT_GT(effect->Get_Version(), version);
    EXPECT_EQ(texture, effect->Get_Texture(0));
    effect->Get_Effect()->Get_Texture(effect->Get_Effect()->Get_Parameter_By_Name(nullptr, "Bump"), &bound);
    EXPECT_EQ(texture->Get_D3D_Texture(), bound);

    // Device reset: released and restored, the texture given back.
    ASSERT_TRUE(tvD3dResource::Release_All());
    ASSERT_TRUE(tvD3dResource::Restore_All());
    effect->Get_Effect()->Get_Texture(effect->Get_Effect()->Get_Parameter_By_Name(nullptr, "Bump"), &bound);
    EXPECT_EQ(texture->Get_D3D_Texture(), bound);
    EXPECT_STREQ("T", effect->Get_Technique_Name());

    // Level change: every effect loaded again.
    const int before = effect->Get_Version();
    tvD3dEffectManager::Reload_All_Effects();
    EXPECT_GT(effect->Get_Version(), before);
    EXPECT_EQ(texture, effect->Get_Texture(0));
    texture->Release_Ref(0);
}

TEST_F(tvD3dEffectTest, ShadowVolumeFlagNeedsEveryShadowEffectValid)
{
    EXPECT_FALSE(tvD3dEffectManager::Are_Shadow_Volume_Effects_Valid());
    const std::string good = std::string("string _TAVRIN_VERTEX_PROC = \"ShadowVolume\";\n") + CLEANUP_FX;
    Load("ShadowA", good);
    EXPECT_TRUE(tvD3dEffectManager::Are_Shadow_Volume_Effects_Valid());
    Load("ShadowB", std::string("string _TAVRIN_VERTEX_PROC = \"RSkinShadowVolume\";\n") +
                        "technique T < string LOD = \"DX9\"; int WaterLOD = 9; > { pass P { ZEnable = TRUE; } }\n");
    EXPECT_FALSE(tvD3dEffectManager::Are_Shadow_Volume_Effects_Valid());
}

// --- Light manager -----------------------------------------------------------------

TEST_F(tvD3dEffectTest, LightManagerVectorsAndColours)
{
    tvD3dLightManager::Init();
    const Vector4& fog = tvD3dLightManager::Get_Fog_Vals();
    EXPECT_FLOAT_EQ(-0.0002f, fog.X);
    EXPECT_FLOAT_EQ(3.0f, fog.Y);
    struct Row { float Begin, End, Scale, Offset; };
    const Row rows[] = {
        { -1, -1, -1.9999999e-05f, 3.0f },       // the fixed ramp
        { 100, 200, -0.01f, 2.0f },
        { 50, 50, 0.0f, 1.0f },                  // empty range: neutral
    };
    for (const Row& row : rows) {
        tvD3dLightManager::Set_Distance_Fade_Range(row.Begin, row.End);
        EXPECT_NEAR(row.Scale, tvD3dLightManager::Get_Distance_Fade_Vals().X, 1e-7) << row.Begin;
        EXPECT_NEAR(row.Offset, tvD3dLightManager::Get_Distance_Fade_Vals().Y, 1e-4) << row.Begin;
    }
    tvD3dLightManager::Set_Fog_Range(500, 500);
    EXPECT_EQ(0.0f, tvD3dLightManager::Get_Fog_Vals().X);
    EXPECT_EQ(1.0f, tvD3dLightManager::Get_Fog_Vals().Y);

    EXPECT_EQ(0xFFFF7F00u, tvD3dLightManager::Pack_Color(Vector3(1, 0.5f, 0)));
    EXPECT_EQ(0xFF000000u, tvD3dLightManager::Pack_Color(Vector3(-1, NAN, 0)));
    Vector3 colour;
    tvD3dLightManager::Get_Fog_Color(nullptr);
    EXPECT_TRUE(Reported("set_fog_color"));
    tvD3dLightManager::Get_Fog_Color(&colour);
    EXPECT_EQ(Vector3(1, 1, 1), colour);
}

TEST_F(tvD3dEffectTest, LightDirectionsFollowViewAndWorld)
{
    tvLightContextValues lights;
    lights.Direction[0] = Vector3(1, 0, 0);
    tvD3dLightManager::Set_Light_Context(lights);
    D3DMATRIX rotate{};   // 90 degrees about z: x -> y
    rotate.m[0][1] = 1;
    rotate.m[1][0] = -1;
    rotate.m[2][2] = 1;
    rotate.m[3][3] = 1;
    tvD3dTransformManager::Set_View_Projection(rotate, tvD3dTransformManager::Identity());
    tvD3dTransformManager::Set_World_Matrix(rotate);
    const Vector4& view = tvD3dLightManager::Get_Dir_Light_View_Vec(0);
    EXPECT_NEAR(1.0f, view.Y, 1e-6);
    const Vector4& object = tvD3dLightManager::Get_Dir_Light_Obj_Vec(0);   // by the inverse world: x -> -y
    EXPECT_NEAR(-1.0f, object.Y, 1e-6);

    // Spherical-harmonic lighting: the all set lights a normal facing light 0 more
    // than one facing away (n, 1) M (n, 1) with the stored transposed matrices.
    lights.Direction[0] = Vector3(0, 0, 1);
    lights.Diffuse[0] = Vector3(1, 1, 1);
    lights.Intensity[0] = 1;
    tvD3dLightManager::Set_Light_Context(lights);
    const Matrix4* all = tvD3dLightManager::Get_Sph_Light_All();
    auto lit = [&](float z) {
        float n[4] = { 0, 0, z, 1 }, sum = 0;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) sum += n[r] * all[0][r][c] * n[c];
        return sum;
    };
    EXPECT_GT(lit(1.0f), lit(-1.0f));
}

TEST_F(tvD3dEffectTest, FixedFunctionLightsDoNotRecurse)
{
    Device()->Clear_Calls();
    tvD3dLightManager::Apply_Fixed_Function_Lights();
    EXPECT_EQ(3, Device()->Count_Calls("SetLight"));
    EXPECT_EQ(1, Device()->Count_Calls("SetRenderState 137 1"));
}

TEST_F(tvD3dEffectTest, TransformManagerMatchesDirectComputation)
{
    D3DMATRIX world = tvD3dTransformManager::Identity();
    world.m[0][0] = 2;
    world.m[3][0] = 3;
    world.m[3][1] = 4;
    D3DMATRIX view = tvD3dTransformManager::Identity();
    view.m[3][2] = -7;
    tvD3dTransformManager::Set_View_Projection(view, tvD3dTransformManager::Identity());
    tvD3dTransformManager::Set_World_Matrix(world);
    D3DMATRIX product = tvD3dTransformManager::Multiply(tvD3dTransformManager::Get_Inverse_World_Matrix(), world);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(r == c ? 1.0f : 0.0f, product.m[r][c], 1e-6) << r << c;
    EXPECT_EQ(7.0f, tvD3dTransformManager::Get_Camera_Position().Z);
    // Object space: (0, 0, 7) minus the translation, x halved by the scale.
    const Vector4& object = tvD3dTransformManager::Get_Object_Camera_Position();
    EXPECT_FLOAT_EQ(-1.5f, object.X);
    EXPECT_FLOAT_EQ(-4.0f, object.Y);
    EXPECT_FLOAT_EQ(7.0f, object.Z);
    EXPECT_FALSE(tvD3dTransformManager::Is_Mirrored());
    D3DMATRIX mirror = tvD3dTransformManager::Identity();
    mirror.m[0][0] = -1;
    tvD3dTransformManager::Set_View_Projection(mirror, tvD3dTransformManager::Identity());
    EXPECT_TRUE(tvD3dTransformManager::Is_Mirrored());
    D3DMATRIX singular{};
    D3DMATRIX inverse;
    EXPECT_FALSE(tvD3dTransformManager::Inverse(singular, inverse));
    tvD3dTransformManager::Reset();
}

TEST_F(tvD3dEffectTest, WorldAndTextureTransformsConvertFromMatrix3D)
{
    // A Matrix3D's columns become the device matrix's rows, the translation its last row.
    Matrix3D transform(true);
    transform.Rotate_Z(1.5707964f);
    transform.Set_Translation(Vector3(3, 4, 5));
    tvD3dTransformManager::Set_World_Transform(transform);
    const D3DMATRIX& world = tvD3dTransformManager::Get_World_Matrix();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(transform[j][i], world.m[i][j]) << i << j;
        EXPECT_EQ(0.0f, world.m[i][3]);
    }
    EXPECT_EQ(3.0f, world.m[3][0]);
    EXPECT_EQ(5.0f, world.m[3][2]);
    EXPECT_EQ(1.0f, world.m[3][3]);
    EXPECT_EQ(4.0f, tvD3dTransformManager::Get_World_Transform()[1][3]);
    To_D3D_Matrix(nullptr, transform);
    EXPECT_TRUE(Reported("out != NULL"));

    // Mode 1 moves the translation to the third row and counts two coordinates.
    Matrix3D shift(true);
    shift.Set_Translation(Vector3(0.25f, 0.5f, 0));
    Device()->Clear_Calls();
    tvD3dTransformManager::Set_Texture_Transform(2, 1, &shift);
    const D3DMATRIX& stage = tvD3dTransformManager::Get_Texture_Matrix(2);
    EXPECT_EQ(0.25f, stage.m[2][0]);
    EXPECT_EQ(0.5f, stage.m[2][1]);
    EXPECT_EQ(0.0f, stage.m[3][0]);
    EXPECT_EQ(0.0f, stage.m[3][1]);
    EXPECT_EQ(1, Device()->Count_Calls("SetTextureStageState 2 24 2"));
    EXPECT_EQ(1, Device()->Count_Calls("SetTextureStageState 2 11 2"));
    EXPECT_EQ(1, Device()->Count_Calls("SetTransform 18"));
    // Mode 0 with no matrix: identity, transform off.
    tvD3dTransformManager::Set_Texture_Transform(2, 0, nullptr);
    EXPECT_EQ(0.0f, tvD3dTransformManager::Get_Texture_Matrix(2).m[2][0]);
    EXPECT_EQ(1, Device()->Count_Calls("SetTextureStageState 2 24 0"));
    // Stage 8 is past the table: reported, nothing sent.
    Device()->Clear_Calls();
    tvD3dTransformManager::Set_Texture_Transform(8, 1, &shift);
    EXPECT_TRUE(Reported("(stage >= 0) && (stage < TEXTURE_STAGES)"));
    EXPECT_EQ(0, Device()->Count_Calls("SetTransform"));
    tvD3dTransformManager::Reset();
}

TEST_F(tvD3dEffectTest, DriverForwardsReachTheLightManager)
{
    tvGraphicsDriver::Set_Fog_Range(10000, 15000);
    EXPECT_FLOAT_EQ(3.0f, tvD3dLightManager::Get_Fog_Vals().Y);
    tvGraphicsDriver::Set_Cloud_Tex_U(Vector4(1, 2, 3, 4));
    EXPECT_EQ(2.0f, tvD3dLightManager::Get_Cloud_Tex_U_Shader().Y);
    EXPECT_EQ(4.0f, tvGraphicsDriver::Get_Cloud_Tex_U().W);
    tvGraphicsDriver::Set_Time(2.5f);
    EXPECT_EQ(2.5f, tvD3dLightManager::Get_Time());
    EXPECT_EQ(tvD3dEffectManager::Are_Shadow_Volume_Effects_Valid(), tvGraphicsDriver::Get_Effect_Validation_Flag());
    // The sky takes only a cube texture: a flat one leaves it empty.
    SmartPtr<tvD3dTexture2D> flat = tvGraphicsDriver::Create_Texture(4, 4, nullptr, 0);
    tvGraphicsDriver::Set_Sky_Cube_Texture(flat.Get());
    EXPECT_EQ(nullptr, tvGraphicsDriver::Get_Sky_Cube_Texture());
    tvGraphicsDriver::Set_Reflection_Texture(flat.Get());
    EXPECT_EQ(flat.Get(), tvD3dLightManager::Get_Reflection_Texture());
    tvGraphicsDriver::Set_Reflection_Texture(nullptr);
}

TEST_F(tvD3dEffectTest, SkinPaletteFollowsTheSkeletonThroughTheBoneMap)
{
    // Three bones posed apart by user transforms: distinct skin matrices.
    tvSkeleton skeleton;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(i, skeleton.Add_Bone());
        Matrix3D user(true);
        user.Set_Translation(Vector3(static_cast<float>(i + 1), static_cast<float>(10 * i), 0));
        skeleton.Enable_User_Transform(i, true);
        skeleton.Set_User_Transform(i, user);
    }
    skeleton.Pose_Rest(Matrix3D(true));
    ASSERT_NE(skeleton.Get_Skin_Matrix(1)[0][3], skeleton.Get_Skin_Matrix(2)[0][3]);
    auto device_matrix = [&](int bone) {
        D3DMATRIX m;
        To_D3D_Matrix(&m, skeleton.Get_Skin_Matrix(bone));
        return m;
    };
    auto same = [](const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };

    tvD3dTransformManager::Set_Skeleton(&skeleton);
    tvD3dTransformManager::Set_Bone_Table(nullptr);
    const D3DMATRIX* const* pointers = tvD3dTransformManager::Get_Skin_Matrix_Pointers(3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(same(device_matrix(i), *pointers[i])) << "bone " << i;

    // A mesh's bone map picks palette entries; entries the skeleton lacks get the identity.
    DynamicVectorClass<int> bone_map;
    for (int bone : { 2, 0, 7, -1 }) bone_map.Add(bone);
    tvD3dTransformManager::Set_Bone_Table(&bone_map);
    pointers = tvD3dTransformManager::Get_Skin_Matrix_Pointers(4);
    EXPECT_TRUE(same(device_matrix(2), *pointers[0]));
    EXPECT_TRUE(same(device_matrix(0), *pointers[1]));
    EXPECT_TRUE(same(tvD3dTransformManager::Identity(), *pointers[2]));
    EXPECT_TRUE(same(tvD3dTransformManager::Identity(), *pointers[3]));
    int number = 0;
    const Matrix3D* packed = tvD3dTransformManager::Get_Skin_Matrices(4, &number);
    ASSERT_EQ(4, number);
    EXPECT_EQ(skeleton.Get_Skin_Matrix(2)[1][3], packed[0][1][3]);
    EXPECT_EQ(skeleton.Get_Skin_Matrix(0)[0][3], packed[1][0][3]);
    EXPECT_EQ(0.0f, packed[2][0][3]);

    // A skinned effect receives the palette through its parameter at Begin.
    tvD3dEffect* effect = Load("Skinned", R"(
float4x3 Bones[4] : SKINMATRIXARRAY;
float4 vs(float4 p : POSITION, float4 i : BLENDINDICES) : POSITION { return float4(mul(p, Bones[(int)i.x]), 1); }
technique T { pass P { VertexShader = compile vs_2_0 vs(); } }
)");
    ASSERT_TRUE(effect->Has_Technique());
    ASSERT_EQ(1, effect->Begin(nullptr, nullptr));
    effect->End();
    // Each element holds the 4 x 3 part of the device matrix: its last row is the
    // bone's translation, element 0 bone 2's and element 1 bone 0's.
    const std::vector<float> bones = Value(effect, "Bones");
    ASSERT_EQ(48u, bones.size());
    EXPECT_EQ(skeleton.Get_Skin_Matrix(2)[0][3], bones[9]);
    EXPECT_EQ(skeleton.Get_Skin_Matrix(2)[1][3], bones[10]);
    EXPECT_EQ(skeleton.Get_Skin_Matrix(0)[0][3], bones[12 + 9]);

    // Without a bone map the packed form has nothing to pack.
    tvD3dTransformManager::Set_Bone_Table(nullptr);
    Forget_Reports();
    tvD3dTransformManager::Get_Skin_Matrices(4, &number);
    EXPECT_EQ(0, number);
    EXPECT_TRUE(Reported("m_boneTable != NULL"));
    tvD3dTransformManager::Set_Skeleton(nullptr);
}

TEST_F(tvD3dEffectTest, CameraGivesProjectionViewportAndCullMode)
{
    // Depth offset 0.001 with near 1 and far 1000: near 0.999, far 999.999. Horizontal
    // field of view a quarter turn at aspect 2: vertical 2 atan(0.5).
    tvCamera camera;
    camera.Set_Clip_Planes(1.0f, 1000.0f);
    camera.Set_Perspective(1.5707964f, 2.0f);
    camera.Set_Depth_Offset(0.001f);
    camera.Set_Viewport(Vector2(0.25f, 0.5f), Vector2(0.75f, 1.0f));
    Device()->Clear_Calls();
    tvGraphicsDriver::Set_Camera(&camera);
    const D3DMATRIX& p = tvD3dTransformManager::Get_Projection_Matrix();
    const float n = 1.0f - 0.001f, f = 1000.0f - 0.001f;
    EXPECT_FLOAT_EQ(f / (n - f), p.m[2][2]);
    EXPECT_FLOAT_EQ(n * f / (n - f), p.m[3][2]);
    EXPECT_FLOAT_EQ(2.0f, p.m[1][1]);   // 1 / tan(atan(0.5))
    EXPECT_FLOAT_EQ(1.0f, p.m[0][0]);
    EXPECT_EQ(-1.0f, p.m[2][3]);
    EXPECT_EQ(1, Device()->Count_Calls("SetViewport 200 300 400 300"));   // of the 800 x 600 window
    EXPECT_EQ(1, Device()->Count_Calls("SetRenderState 22 2"));   // clockwise culled
    ASSERT_NE(nullptr, tvGraphicsDriver::Get_Camera());
    EXPECT_FLOAT_EQ(2.0f, tvGraphicsDriver::Get_Camera()->Get_Aspect());

    // A mirrored camera culls the other winding; the camera position is its own.
    Matrix3D mirrored(true);
    mirrored.Scale(-1.0f, 1.0f, 1.0f);
    mirrored.Set_Translation(Vector3(3, 4, 5));
    camera.Set_Transform(mirrored);
    tvGraphicsDriver::Set_Camera(&camera);
    EXPECT_TRUE(tvD3dTransformManager::Is_Mirrored());
    EXPECT_EQ(1, Device()->Count_Calls("SetRenderState 22 3"));
    EXPECT_EQ(4.0f, tvD3dTransformManager::Get_Camera_Position().Y);

    // An orthographic volume off centre keeps its centre (a shadow camera's is).
    camera.Set_Transform(Matrix3D(true));
    camera.Set_Orthographic(0.0f, 4.0f, -1.0f, 3.0f);
    tvGraphicsDriver::Set_Camera(&camera);
    const D3DMATRIX& o = tvD3dTransformManager::Get_Projection_Matrix();
    EXPECT_FLOAT_EQ(-1.0f, 0.0f * o.m[0][0] + o.m[3][0]);   // left edge to -1
    EXPECT_FLOAT_EQ(1.0f, 3.0f * o.m[1][1] + o.m[3][1]);    // top edge to +1

    // A clip plane 5 in front of the camera: points on it land on the near plane
    // (depth 0) and the two sides fall apart.
    tvCamera clipped;
    clipped.Set_Clip_Planes(1.0f, 100.0f);
    clipped.Set_Perspective(1.5707964f, 1.0f);
    clipped.Set_Clip_Plane(true, PlaneClass(Vector3(0, 0, -1), 5.0f));
    tvGraphicsDriver::Set_Camera(&clipped);
    const D3DMATRIX& c = tvD3dTransformManager::Get_View_Projection_Matrix();
    auto depth = [&](float z) {
        const float clip_z = z * c.m[2][2] + c.m[3][2], clip_w = z * c.m[2][3] + c.m[3][3];
        return clip_z / clip_w;
    };
    EXPECT_NEAR(0.0f, depth(-5.0f), 1e-4f);
    EXPECT_LT(depth(-4.0f) * depth(-6.0f), 0.0f);
    tvD3dTransformManager::Reset();
}

TEST_F(tvD3dEffectTest, CpuSkinnedMeshDrawsFromTheSoftwareSkinningBuffer)
{
    // A triangle of a rigid mesh under a bone moved by (1, 2, 3).
    const int type = Find_Vertex_Type("tvD3dVertNU2");
    ASSERT_GE(type, 0);
    std::vector<uint8_t> vertices(static_cast<size_t>(3 * Get_Vertex_Type_Size(type)));
    for (int v = 0; v < 3; ++v) {
        tvD3dMasterVertex master{};
        master.Position[0] = static_cast<float>(v);
        master.Normal[2] = 1.0f;
        master.UV[0][1] = 0.5f;
        Convert_From_Master(type, &vertices[static_cast<size_t>(v * Get_Vertex_Type_Size(type))], master);
    }
    // The mesh's bone 0 is the skeleton's bone 1 (through the mesh's bone map).
    tvSkeleton skeleton;
    ASSERT_EQ(0, skeleton.Add_Bone());
    ASSERT_EQ(1, skeleton.Add_Bone());
    Matrix3D moved(true);
    moved.Set_Translation(Vector3(1, 2, 3));
    skeleton.Enable_User_Transform(1, true);
    skeleton.Set_User_Transform(1, moved);
    skeleton.Pose_Rest(Matrix3D(true));
    DynamicVectorClass<int> bone_map;
    bone_map.Add(1);
    tvD3dTransformManager::Set_Skeleton(&skeleton);
    tvD3dTransformManager::Set_Bone_Table(&bone_map);
    tvCpuSkinData cache;
    cache.Build(vertices.data(), 3, type);
    GraphicsBufferClass* indices = nullptr;
    ASSERT_EQ(D3D_OK, Device()->Create_Index_Buffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices));
    Device()->Clear_Calls();
    cache.Render(indices, 1);
    EXPECT_EQ(1, Device()->Count_Calls("DrawIndexedPrimitive"));
    tvD3dPrimVB* buffer = tvD3dTransformManager::Get_Skin_Vertex_Buffer();
    ASSERT_NE(nullptr, buffer->Get_Buffer());
    void* data = nullptr;
    ASSERT_EQ(D3D_OK, buffer->Get_Buffer()->Lock(0, 96, &data, D3DLOCK_READONLY));
    const auto* skinned = static_cast<const tvCpuSkinData::SkinnedVertex*>(data);
    EXPECT_EQ(3.0f, skinned[2].Position[0]);   // 2 + 1
    EXPECT_EQ(2.0f, skinned[2].Position[1]);
    EXPECT_EQ(1.0f, skinned[2].Normal[2]);
    EXPECT_EQ(0.5f, skinned[2].UV[1]);
    buffer->Get_Buffer()->Unlock();
    // An empty cache draws nothing.
    tvCpuSkinData empty;
    empty.Build(nullptr, 3, type);
    Device()->Clear_Calls();
    empty.Render(indices, 1);
    EXPECT_EQ(0, Device()->Count_Calls("DrawIndexedPrimitive"));
    indices->Release();
    tvD3dTransformManager::Release_Skin_Vertex_Buffer();
    tvD3dTransformManager::Set_Bone_Table(nullptr);
    tvD3dTransformManager::Set_Skeleton(nullptr);
}

}   // namespace
