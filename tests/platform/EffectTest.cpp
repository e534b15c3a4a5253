// The effect-file reader and runner on the recording backend: structure and
// reflection, technique use of parameters, includes, pools, pass states and the
// constant layout the programs read.

#include "platform/Effect.h"
#include "platform/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

const char* const SAMPLE = R"(
// Sample material with two quality levels.
#define BONES 4
string _TAVRIN_RENDER_PHASE = "Transparent";
shared float4x4 ViewProj : VIEWPROJECTION;
float4x4 World : WORLD;
row_major float4x4 RowWorld : register(c20);
float4 Tint < string UIName = "Tint"; > = float4(1, 0.5, 0.25, 1);
float Gloss < string UIName = "Gloss"; > = 0.5f;
float4 Unused : FOG_VALS;
float4x3 Bones[BONES] : SKINMATRIXARRAY;
texture BaseTex < string Type = "CUBE"; string texture_filename = "base.tga"; >;
sampler BaseSampler = sampler_state { Texture = (BaseTex); MinFilter = LINEAR; AddressU = CLAMP; };

struct VSOUT { float4 Pos : POSITION; float2 Uv : TEXCOORD0; };

float4 Skin(float4 p) { return mul(p, float4x4(Bones[0], 0, 0, 0, 1)); }

VSOUT vs_main(float4 p : POSITION, uniform int mode)
{
    VSOUT o;
    o.Pos = mul(Skin(mul(p, World)), ViewProj);
    o.Uv = p.xy;
    return o;
}

float4 ps_main(VSOUT i) : COLOR { return tex2D(BaseSampler, i.Uv) * Tint * Gloss; }
float4 ps_simple() : COLOR { return Tint; }

technique Best < string LOD = "DX9"; int VENDOR_FILTER_0 = 4098; >
{
    pass P0 < bool TavrinCleanup = false; >
    {
        VertexShader = compile vs_2_0 vs_main(1);
        PixelShader = compile ps_2_0 ps_main();
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
        ColorWriteEnable = RED | GREEN | BLUE;
        FogStart = 2.5;
    }
}

technique Low < string LOD = "DX8"; >
{
    pass P0 { VertexShader = compile vs_1_1 vs_main(0); PixelShader = compile ps_1_1 ps_simple(); CullMode = NONE; }
}
)";

// Records what the effect hands its state manager.
class RecordingStateManager : public EffectStateManagerClass
{
public:
    uint32_t Add_Ref() override { return ++Count; }
    uint32_t Release() override { return --Count; }
    HRESULT Set_Transform(D3DTRANSFORMSTATETYPE, const D3DMATRIX&) override { return S_OK; }
    HRESULT Set_Material(const D3DMATERIAL9& material) override { Material = material; ++Materials; return S_OK; }
    HRESULT Set_Light(uint32_t, const D3DLIGHT9&) override { return S_OK; }
    HRESULT Light_Enable(uint32_t, bool) override { return S_OK; }
    HRESULT Set_Render_State(D3DRENDERSTATETYPE state, uint32_t value) override { Render[state] = value; return S_OK; }
    HRESULT Set_Texture(uint32_t stage, GraphicsTextureClass* texture) override { Textures[stage] = texture; return S_OK; }
    HRESULT Set_Texture_Stage_State(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override
    {
        Stages[stage * 100 + type] = value;
        return S_OK;
    }
    HRESULT Set_Sampler_State(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override
    {
        Samplers[sampler * 100 + type] = value;
        return S_OK;
    }
    HRESULT Set_NPatch_Mode(float) override { return S_OK; }
    HRESULT Set_FVF(uint32_t) override { return S_OK; }
    HRESULT Set_Vertex_Shader(GraphicsShaderClass* shader) override { VertexShader = shader; return S_OK; }
    HRESULT Set_Vertex_Shader_Constant_F(uint32_t start, const float* data, uint32_t count) override
    {
        for (uint32_t i = 0; i < count * 4; ++i) VS[start * 4 + i] = data[i];
        return S_OK;
    }
    HRESULT Set_Vertex_Shader_Constant_I(uint32_t, const int*, uint32_t) override { return S_OK; }
    HRESULT Set_Vertex_Shader_Constant_B(uint32_t, const int*, uint32_t) override { return S_OK; }
    HRESULT Set_Pixel_Shader(GraphicsShaderClass* shader) override { PixelShader = shader; return S_OK; }
    HRESULT Set_Pixel_Shader_Constant_F(uint32_t start, const float* data, uint32_t count) override
    {
        for (uint32_t i = 0; i < count * 4; ++i) PS[start * 4 + i] = data[i];
        return S_OK;
    }
    HRESULT Set_Pixel_Shader_Constant_I(uint32_t, const int*, uint32_t) override { return S_OK; }
    HRESULT Set_Pixel_Shader_Constant_B(uint32_t, const int*, uint32_t) override { return S_OK; }

    uint32_t                            Count = 1;
    std::map<uint32_t, uint32_t>        Render, Stages, Samplers;
    std::map<uint32_t, GraphicsTextureClass*> Textures;
    std::map<uint32_t, float>           VS, PS;
    GraphicsShaderClass*                VertexShader = nullptr;
    GraphicsShaderClass*                PixelShader = nullptr;
    D3DMATERIAL9                        Material{};
    int                                 Materials = 0;
};

class MapInclude : public EffectIncludeClass
{
public:
    HRESULT Open(const char* name, const void*, const void** data, uint32_t* bytes) override
    {
        auto found = Files.find(name);
        if (found == Files.end()) return E_FAIL;
        *data = found->second.data();
        *bytes = static_cast<uint32_t>(found->second.size());
        return S_OK;
    }
    HRESULT Close(const void*) override { return S_OK; }
    std::map<std::string, std::string> Files;
};

class EffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        D3DCAPS9 caps;
        caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
        caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
        Device = new RecordingGraphicsDeviceClass(caps, D3DPRESENT_PARAMETERS(), {});
    }
    void TearDown() override { Device->Release(); }

    EffectClass* Create(const std::string& text, std::string* errors = nullptr, EffectIncludeClass* include = nullptr,
                        EffectPoolClass* pool = nullptr)
    {
        EffectClass* effect = nullptr;
        EffectClass::Create(Device, text.data(), static_cast<uint32_t>(text.size()), include, 0, pool, &effect, errors);
        return effect;
    }

    RecordingGraphicsDeviceClass* Device = nullptr;
};

TEST_F(EffectTest, ReflectsParametersAnnotationsAndTechniques)
{
    EffectClass* effect = Create(SAMPLE);
    ASSERT_NE(nullptr, effect);
    D3DXEFFECT_DESC desc;
    effect->Get_Desc(desc);
    EXPECT_EQ(10u, desc.Parameters);
    EXPECT_EQ(2u, desc.Techniques);

    struct Row { const char* Name; D3DXPARAMETER_CLASS Class; D3DXPARAMETER_TYPE Type; uint32_t Rows, Columns, Elements, Bytes; const char* Semantic; };
    const Row rows[] = {
        { "_TAVRIN_RENDER_PHASE", D3DXPC_OBJECT, D3DXPT_STRING, 1, 1, 0, 0, nullptr },
        { "ViewProj", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4, 0, 64, "VIEWPROJECTION" },
        { "RowWorld", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 0, 64, nullptr },
        { "Tint", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 0, 16, nullptr },
        { "Bones", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 3, 4, 192, "SKINMATRIXARRAY" },
        { "BaseTex", D3DXPC_OBJECT, D3DXPT_TEXTURE, 1, 1, 0, 0, nullptr },
        { "BaseSampler", D3DXPC_OBJECT, D3DXPT_SAMPLER, 1, 1, 0, 0, nullptr },
    };
    for (const Row& row : rows) {
        D3DXPARAMETER_DESC d;
        ASSERT_EQ(S_OK, effect->Get_Parameter_Desc(effect->Get_Parameter_By_Name(nullptr, row.Name), d)) << row.Name;
        EXPECT_EQ(row.Class, d.Class) << row.Name;
        EXPECT_EQ(row.Type, d.Type) << row.Name;
        EXPECT_EQ(row.Rows, d.Rows) << row.Name;
        EXPECT_EQ(row.Columns, d.Columns) << row.Name;
        EXPECT_EQ(row.Elements, d.Elements) << row.Name;
        EXPECT_EQ(row.Bytes, d.Bytes) << row.Name;
        EXPECT_STREQ(row.Semantic, d.Semantic) << row.Name;
    }
    const char* phase = nullptr;
    EXPECT_EQ(S_OK, effect->Get_String(effect->Get_Parameter(nullptr, 0), &phase));
    EXPECT_STREQ("Transparent", phase);

    float tint[4];
    EXPECT_EQ(S_OK, effect->Get_Value(effect->Get_Parameter_By_Name(nullptr, "Tint"), tint, 16));
    EXPECT_EQ(0.25f, tint[2]);
    const char* ui = nullptr;
    effect->Get_String(effect->Get_Annotation_By_Name(effect->Get_Parameter_By_Name(nullptr, "Gloss"), "uiname"), &ui);
    EXPECT_STREQ("Gloss", ui);
    const char* type = nullptr;
    effect->Get_String(effect->Get_Annotation(effect->Get_Parameter_By_Name(nullptr, "BaseTex"), 0), &type);
    EXPECT_STREQ("CUBE", type);

    D3DXHANDLE best = effect->Get_Technique(0);
    D3DXTECHNIQUE_DESC technique;
    effect->Get_Technique_Desc(best, technique);
    EXPECT_STREQ("Best", technique.Name);
    EXPECT_EQ(1u, technique.Passes);
    int vendor = 0;
    effect->Get_Int(effect->Get_Annotation_By_Name(best, "VENDOR_FILTER_0"), &vendor);
    EXPECT_EQ(4098, vendor);
    bool cleanup = true;
    EXPECT_EQ(S_OK, effect->Get_Bool(effect->Get_Annotation_By_Name(effect->Get_Pass(best, 0), "TavrinCleanup"), &cleanup));
    EXPECT_FALSE(cleanup);
    EXPECT_EQ(nullptr, effect->Get_Pass(best, 1));
    EXPECT_EQ(effect->Get_Parameter_By_Name(nullptr, "World"), effect->Get_Parameter_By_Semantic(nullptr, "world"));
    effect->Release();
}

TEST_F(EffectTest, ParameterUseFollowsProgramsCallsAndSamplers)
{
    EffectClass* effect = Create(SAMPLE);
    ASSERT_NE(nullptr, effect);
    D3DXHANDLE best = effect->Get_Technique(0), low = effect->Get_Technique(1);
    struct Row { const char* Name; bool InBest, InLow; };
    const Row rows[] = {
        { "World", true, true }, { "ViewProj", true, true }, { "Bones", true, true },   // Bones through Skin()
        { "Gloss", true, false }, { "Tint", true, true }, { "Unused", false, false },
        { "BaseSampler", true, false }, { "BaseTex", true, false },                     // BaseTex through its sampler
        { "RowWorld", false, false },
    };
    for (const Row& row : rows) {
        D3DXHANDLE handle = effect->Get_Parameter_By_Name(nullptr, row.Name);
        EXPECT_EQ(row.InBest, effect->Is_Parameter_Used(handle, best)) << row.Name;
        EXPECT_EQ(row.InLow, effect->Is_Parameter_Used(handle, low)) << row.Name;
    }
    effect->Release();
}

TEST_F(EffectTest, PassSendsStatesSamplersAndConstantsThroughTheManager)
{
    EffectClass* effect = Create(SAMPLE);
    ASSERT_NE(nullptr, effect);
    RecordingStateManager manager;
    effect->Set_State_Manager(&manager);
    EXPECT_EQ(2u, manager.Count);

    D3DXHANDLE best = effect->Get_Technique(0);
    ASSERT_EQ(S_OK, effect->Validate_Technique(best));
    ASSERT_EQ(S_OK, effect->Set_Technique(best));
    EXPECT_EQ("vs_2_0 vs_main", effect->Get_Pass_Program(effect->Get_Pass(best, 0), false));

    D3DMATRIX world{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) world.m[r][c] = static_cast<float>(r * 4 + c);
    effect->Set_Matrix(effect->Get_Parameter_By_Name(nullptr, "World"), world);
    uint32_t passes = 0;
    ASSERT_EQ(S_OK, effect->Begin(&passes, D3DXFX_DONOTSAVESTATE));
    EXPECT_EQ(1u, passes);
    ASSERT_EQ(S_OK, effect->Begin_Pass(0));

    EXPECT_EQ(1u, manager.Render[D3DRS_ALPHABLENDENABLE]);
    EXPECT_EQ(uint32_t(D3DBLEND_SRCALPHA), manager.Render[D3DRS_SRCBLEND]);
    EXPECT_EQ(uint32_t(D3DBLEND_INVSRCALPHA), manager.Render[D3DRS_DESTBLEND]);
    EXPECT_EQ(7u, manager.Render[D3DRS_COLORWRITEENABLE]);
    float fog_start;
    std::memcpy(&fog_start, &manager.Render[D3DRS_FOGSTART], 4);
    EXPECT_EQ(2.5f, fog_start);
    EXPECT_NE(nullptr, manager.VertexShader);
    EXPECT_NE(nullptr, manager.PixelShader);
    EXPECT_EQ(uint32_t(D3DTEXF_LINEAR), manager.Samplers[0 * 100 + D3DSAMP_MINFILTER]);
    EXPECT_EQ(uint32_t(D3DTADDRESS_CLAMP), manager.Samplers[0 * 100 + D3DSAMP_ADDRESSU]);

    // Registers in declaration order around the explicit c20: ViewProj c0-3, World
    // c4-7, Tint c8, Gloss c9, Unused c10, Bones c11-22 would cross c20, so c24.
    // A default matrix is uploaded one column per register.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(world.m[row][column], manager.VS[(4 + column) * 4 + row]) << row << "," << column;
    EXPECT_EQ(1.0f, manager.PS[8 * 4 + 0]);     // Tint in the pixel program
    EXPECT_EQ(0.5f, manager.PS[9 * 4 + 0]);     // Gloss
    EXPECT_EQ(0u, manager.VS.count(10 * 4));    // Unused: uploaded nowhere
    EXPECT_EQ(1u, manager.VS.count(24 * 4));    // Bones after the explicit range

    // A 4x3 element takes the first three columns of each row of the 4x4 it is given.
    D3DMATRIX bones[2]{};
    for (int e = 0; e < 2; ++e)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) bones[e].m[r][c] = static_cast<float>(100 * e + 10 * r + c);
    D3DXHANDLE bone_handle = effect->Get_Parameter_By_Name(nullptr, "Bones");
    ASSERT_EQ(S_OK, effect->Set_Matrix_Array(bone_handle, bones, 2));
    float stored[48];
    effect->Get_Value(bone_handle, stored, sizeof(stored));
    EXPECT_EQ(32.0f, stored[3 * 3 + 2]);        // element 0, row 3, column 2
    EXPECT_EQ(100.0f, stored[12]);               // element 1, row 0, column 0

    // Commit uploads values changed inside the pass.
    effect->Set_Float(effect->Get_Parameter_By_Name(nullptr, "Gloss"), 0.75f);
    effect->Commit_Changes();
    EXPECT_EQ(0.75f, manager.PS[9 * 4 + 0]);
    effect->End_Pass();
    effect->End();
    effect->Release();
    EXPECT_EQ(1u, manager.Count);
}

TEST_F(EffectTest, RowMajorMatricesUploadAsWritten)
{
    const std::string text = R"(
row_major float4x4 M : register(c2);
float4 vs(float4 p : POSITION) : POSITION { return mul(p, M); }
technique T { pass P { VertexShader = compile vs_2_0 vs(); } }
)";
    EffectClass* effect = Create(text);
    ASSERT_NE(nullptr, effect);
    RecordingStateManager manager;
    effect->Set_State_Manager(&manager);
    D3DMATRIX m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = static_cast<float>(10 * r + c);
    effect->Set_Matrix(effect->Get_Parameter_By_Name(nullptr, "M"), m);
    effect->Set_Technique(effect->Get_Technique(0));
    uint32_t passes;
    effect->Begin(&passes, 0);
    effect->Begin_Pass(0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], manager.VS[(2 + r) * 4 + c]);
    effect->End_Pass();
    effect->End();
    effect->Release();
}

TEST_F(EffectTest, ValidationFollowsCapsEntryPointsAndAsm)
{
    const std::string text = R"(
float4 vs(float4 p : POSITION) : POSITION { return p; }
float4 old_ps() : COLOR { asm { ps_1_1 mov r0, v0 }; return 0; }
technique NeedsThree { pass P { VertexShader = compile vs_3_0 vs(); } }
technique Missing { pass P { VertexShader = compile vs_1_1 nowhere(); } }
technique Asm { pass P { PixelShader = compile ps_1_1 old_ps(); } }
technique Fine { pass P { VertexShader = compile vs_1_1 vs(); } }
technique FixedFunction { pass P { Lighting = FALSE; } }
)";
    D3DCAPS9 caps;
    caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    Device->Release();
    Device = new RecordingGraphicsDeviceClass(caps, D3DPRESENT_PARAMETERS(), {});
    EffectClass* effect = Create(text);
    ASSERT_NE(nullptr, effect);
    const HRESULT expected[] = { E_FAIL, E_FAIL, E_FAIL, S_OK, S_OK };
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(expected[i], effect->Validate_Technique(effect->Get_Technique(i))) << i;
    effect->Release();
}

TEST_F(EffectTest, BrokenFilesFailWithAReason)
{
    struct Row { const char* Text; const char* Reason; };
    const Row rows[] = {
        { "float4 x = ;\ntechnique T { pass P { } }", "line 1" },
        { "technique T { pass P { NoSuchState = 1; } }", "unknown state" },
        { "technique T { pass P { CullMode = SIDEWAYS; } }", "unknown value" },
        { "float4 x;\n", "no technique" },
        { "technique T { pass P { ZEnable = TRUE; }", "unterminated technique" },
        { "float4 f(float4 p { return p; }\ntechnique T { pass P { } }", "missing" },
        { "#include \"nowhere.fxh\"\ntechnique T { pass P { } }", "cannot open include \"nowhere.fxh\"" },
        { "float a[0];\ntechnique T { pass P { } }", "bad array size" },
        { "", "empty" },
    };
    for (const Row& row : rows) {
        std::string errors;
        EffectClass* effect = Create(row.Text, &errors);
        EXPECT_EQ(nullptr, effect) << row.Text;
        EXPECT_NE(std::string::npos, errors.find(row.Reason)) << row.Text << " -> " << errors;
        if (effect != nullptr) effect->Release();
    }
}

TEST_F(EffectTest, TruncatedFilesFailCleanly)
{
    // Every prefix of a good file either parses or fails with a reason; none crashes.
    const std::string text = SAMPLE;
    for (size_t length = 0; length < text.size(); ++length) {
        std::string errors;
        EffectClass* effect = Create(text.substr(0, length), &errors);
        if (effect != nullptr) {
            effect->Release();
        } else {
            EXPECT_FALSE(errors.empty()) << length;
        }
    }
}

TEST_F(EffectTest, IncludesAreSplicedAndSharedValuesComeFromThePool)
{
    MapInclude include;
    include.Files["common.fxh"] = "shared float Time : TIME = 3;\n#include \"inner.fxh\"\n";
    include.Files["inner.fxh"] = "float4 vs(float4 p : POSITION) : POSITION { return p * Time; }\n";
    const std::string text = "#include \"common.fxh\"\ntechnique T { pass P { VertexShader = compile vs_2_0 vs(); } }\n";
    EffectPoolClass* pool = nullptr;
    ASSERT_EQ(S_OK, Create_Effect_Pool(&pool));
    EffectClass* first = Create(text, nullptr, &include, pool);
    EffectClass* second = Create(text, nullptr, &include, pool);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(first->Is_Parameter_Used(first->Get_Parameter_By_Name(nullptr, "Time"), first->Get_Technique(0)));
    first->Set_Float(first->Get_Parameter_By_Name(nullptr, "Time"), 7.0f);
    float time = 0;
    second->Get_Float(second->Get_Parameter_By_Name(nullptr, "Time"), &time);
    EXPECT_EQ(7.0f, time);
    first->Release();
    second->Release();
    pool->Release();

    // An include that includes itself is stopped, not followed for ever.
    include.Files["loop.fxh"] = "#include \"loop.fxh\"\n";
    std::string errors;
    EXPECT_EQ(nullptr, Create("#include \"loop.fxh\"\n" + text, &errors, &include));
    EXPECT_NE(std::string::npos, errors.find("nested too deeply")) << errors;
}

TEST_F(EffectTest, FixedFunctionPassSetsMaterialAndStages)
{
    const std::string text = R"(
float4 m_solidColor = { 0.0f, 1.0f, 0.0f, 1.0f };
technique TNoShader < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        MaterialAmbient = <m_solidColor>; MaterialDiffuse = <m_solidColor>;
        ColorOp[0] = SELECTARG1; ColorArg1[0] = DIFFUSE; ColorOp[1] = DISABLE;
        TextureFactor = 0xFFFFFFFF; StencilWriteMask = 4294967295; DiffuseMaterialSource = COLOR2;
        VertexShader = NULL; PixelShader = NULL;
    }
}
)";
    EffectClass* effect = Create(text);
    ASSERT_NE(nullptr, effect);
    RecordingStateManager manager;
    manager.VertexShader = reinterpret_cast<GraphicsShaderClass*>(1);
    effect->Set_State_Manager(&manager);
    effect->Set_Technique(effect->Get_Technique(0));
    uint32_t passes;
    effect->Begin(&passes, 0);
    effect->Begin_Pass(0);
    EXPECT_EQ(1, manager.Materials);
    EXPECT_EQ(1.0f, manager.Material.Diffuse.g);
    EXPECT_EQ(0.0f, manager.Material.Diffuse.r);
    EXPECT_EQ(1.0f, manager.Material.Ambient.a);
    EXPECT_EQ(2u, manager.Stages[0 * 100 + D3DTSS_COLOROP]);
    EXPECT_EQ(0u, manager.Stages[0 * 100 + D3DTSS_COLORARG1]);
    EXPECT_EQ(1u, manager.Stages[1 * 100 + D3DTSS_COLOROP]);
    // Integer states keep all 32 bits (a float would round them).
    EXPECT_EQ(0xFFFFFFFFu, manager.Render[D3DRS_TEXTUREFACTOR]);
    EXPECT_EQ(0xFFFFFFFFu, manager.Render[D3DRS_STENCILWRITEMASK]);
    EXPECT_EQ(2u, manager.Render[D3DRS_DIFFUSEMATERIALSOURCE]);
    EXPECT_EQ(nullptr, manager.VertexShader);
    effect->End_Pass();
    effect->End();
    effect->Release();
}

}   // namespace
