// Effect programs compiled from HLSL for the OpenGL backend and read back on SDL's
// offscreen driver.
#include "platform/HlslShaderCompiler.h"

#include "platform/EffectParser.h"
#include "platform/GLGraphics.h"
#include "platform/GraphicsImage.h"
#include "platform/WindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t WIDTH = 16, HEIGHT = 16;
constexpr uint32_t CLEAR = 0xFF203040u;

uint32_t Texel(const DecodedImageStruct& image, uint32_t x, uint32_t y)
{
    const uint8_t* t = &image.Texels[(static_cast<size_t>(y) * image.Width + x) * 4];
    return static_cast<uint32_t>(t[3]) << 24 | static_cast<uint32_t>(t[2]) << 16 | static_cast<uint32_t>(t[1]) << 8 | t[0];
}

// A quad projected by a column-major matrix parameter, tinted by a colour kept at an
// explicit register and a row-major scale, the colour passed on as a varying.
const char QUAD_EFFECT[] =
    "// placement test\n"
    "float4x4 WorldViewProj : WORLDVIEWPROJECTION < string UIName = \"wvp\"; >;\n"
    "float4 Tint : register(c10) = { 0.0f, 1.0f, 0.0f, 1.0f };\n"
    "row_major float2x4 Scales = { 1.0f, 1.0f, 1.0f, 1.0f,  0.0f, 0.0f, 1.0f, 0.0f };\n"
    "texture Unused;\n"
    "sampler2D UnusedSampler = sampler_state { Texture = <Unused>; MinFilter = LINEAR; };\n"
    "struct VS_OUT { float4 Pos : POSITION; float4 Col : COLOR0; };\n"
    "VS_OUT Quad_VS(float4 pos : POSITION)\n"
    "{\n"
    "    VS_OUT o;\n"
    "    o.Pos = mul(pos, WorldViewProj);\n"
    "    o.Col = Tint * Scales[0] + Scales[1];\n"
    "    return o;\n"
    "}\n"
    "float4 Quad_PS(float4 col : COLOR0) : COLOR { return col; }\n"
    "technique Quad < string LOD = \"DX9\"; >\n"
    "{\n"
    "    pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 Quad_VS(); PixelShader = compile ps_2_0 Quad_PS(); }\n"
    "}\n";
}  // namespace

class HlslShaderCompilerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Set_Effect_Shader_Compiler(&Compiler);
        ASSERT_TRUE(WindowSystemClass::Initialize(WINDOW_SYSTEM_OFFSCREEN));
        WindowCreateStruct create;
        create.Title = "Shader test";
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
        Set_Effect_Shader_Compiler(nullptr);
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

    // Draws a quad of positions with the effect's first technique.
    void Draw(EffectClass* effect, const float (*positions)[3], uint32_t count)
    {
        GraphicsBufferClass* buffer = nullptr;
        ASSERT_EQ(D3D_OK, Device->Create_Vertex_Buffer(count * 12, 0, 0, D3DPOOL_MANAGED, &buffer));
        void* data = nullptr;
        ASSERT_EQ(D3D_OK, buffer->Lock(0, 0, &data, 0));
        std::memcpy(data, positions, count * 12);
        buffer->Unlock();
        const D3DVERTEXELEMENT9 elements[] = { { 0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0 }, D3DDECL_END() };
        GraphicsVertexDeclarationClass* declaration = nullptr;
        ASSERT_EQ(D3D_OK, Device->Create_Vertex_Declaration(elements, &declaration));
        Device->Set_Vertex_Declaration(declaration);
        Device->Set_Stream_Source(0, buffer, 0, 12);
        ASSERT_EQ(D3D_OK, effect->Set_Technique(effect->Get_Technique(0)));
        uint32_t passes = 0;
        ASSERT_EQ(D3D_OK, effect->Begin(&passes, 0));
        ASSERT_EQ(1u, passes);
        ASSERT_EQ(D3D_OK, effect->Begin_Pass(0));
        EXPECT_EQ(D3D_OK, Device->Draw_Primitive(D3DPT_TRIANGLESTRIP, 0, count - 2));
        effect->End_Pass();
        effect->End();
        Safe_Release(declaration);
        Safe_Release(buffer);
    }

    HlslShaderCompilerClass   Compiler;
    PlatformWindowClass*      Window = nullptr;
    GraphicsSystemClass*      System = nullptr;
    GraphicsDeviceClass*      Device = nullptr;
};

TEST_F(HlslShaderCompilerTest, QuadLandsWhereTheCpuProjectionPutsIt)
{
    std::string errors;
    EffectClass* effect = nullptr;
    ASSERT_EQ(D3D_OK, EffectClass::Create(Device, QUAD_EFFECT, sizeof(QUAD_EFFECT) - 1, nullptr, 0, nullptr, &effect, &errors))
        << errors;
    ASSERT_EQ(D3D_OK, effect->Validate_Technique(effect->Get_Technique(0))) << effect->Get_Pass_Program(nullptr, false);
    // World × view × projection: scale by 1/8 and move by (0.25, 0.5) in clip space,
    // written the engine's way (row vectors, translation in the last row).
    D3DMATRIX m{};
    m.m[0][0] = 0.125f;
    m.m[1][1] = 0.125f;
    m.m[2][2] = 1.0f;
    m.m[3][3] = 1.0f;
    m.m[3][0] = 0.25f;
    m.m[3][1] = 0.5f;
    ASSERT_EQ(D3D_OK, effect->Set_Matrix(effect->Get_Parameter_By_Name(nullptr, "WorldViewProj"), m));
    // A unit square from (-1, -1) to (1, 1) lands on clip x 0.125..0.375, y 0.375..0.625:
    // pixels x 9..10, y 3..4 of the 16 × 16 target (y down). The ring around them sits
    // on the edges, so only pixels clearly in or out are checked.
    const float quad[4][3] = { { -1, 1, 0.5f }, { 1, 1, 0.5f }, { -1, -1, 0.5f }, { 1, -1, 0.5f } };
    Draw(effect, quad, 4);
    // Green tint times the first row-major row plus the second (blue).
    constexpr uint32_t CYAN = 0xFF00FFFFu;
    const DecodedImageStruct image = Back_Buffer();
    for (uint32_t y = 0; y < HEIGHT; ++y) {
        for (uint32_t x = 0; x < WIDTH; ++x) {
            const bool inside = x >= 9 && x <= 10 && y >= 3 && y <= 4;
            const bool near = x >= 8 && x <= 11 && y >= 2 && y <= 5;
            if (near && !inside) continue;
            EXPECT_EQ(inside ? CYAN : CLEAR, Texel(image, x, y)) << x << ", " << y;
        }
    }
    effect->Release();
}

TEST(HlslProgramTextTest, EffectStructureIsBlankedAndLinesKept)
{
    const std::string source =
        "float4 Color < string UIName = \"a; b\"; > = { 1, 0, 0, 1 };\n"
        "static const float Half = 0.5f;\n"
        "texture Tex;\n"
        "sampler2D Samp = sampler_state { Texture = <Tex>; };\n"
        "#define SCALE 2.0f\n"
        "struct S { float4 P : POSITION; };\n"
        "float4 Ps(float2 uv : TEXCOORD0) : COLOR { return uv.x < Half ? Color : tex2D(Samp, uv) * SCALE; }\n"
        "technique T < string LOD = \"DX9\"; > { pass P { PixelShader = compile ps_2_0 Ps(); } }\n";
    const std::string text = Hlsl_Program_Text(source, { "Color", "Tex", "Samp", "Half" });
    EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(std::string::npos, text.find("UIName"));
    EXPECT_EQ(std::string::npos, text.find("sampler_state"));
    EXPECT_EQ(std::string::npos, text.find("texture Tex"));
    EXPECT_EQ(std::string::npos, text.find("technique"));
    EXPECT_NE(std::string::npos, text.find("static const float Half = 0.5f;"));   // static globals stay
    EXPECT_NE(std::string::npos, text.find("#define SCALE 2.0f"));
    EXPECT_NE(std::string::npos, text.find("struct S { float4 P : POSITION; };"));
    EXPECT_NE(std::string::npos, text.find("uv.x < Half ? Color : tex2D(Samp, uv) * SCALE; }"));
}

TEST(HlslProgramTextTest, OnlyReadsOfParametersAreRenamed)
{
    struct Case { const char* What; const char* Text; const char* Expected; };
    const Case cases[] = {
        { "a read in a function", "float4 f() { return Tint * 2; }", "float4 f() { return qv_p_Tint * 2; }" },
        { "a member of the same name", "float4 f(S o) { return o.Tint + o . Tint; }", "float4 f(S o) { return o.Tint + o . Tint; }" },
        { "struct fields", "struct S { float4 Tint : COLOR0; float4 Bones[2]; };", "struct S { float4 Tint : COLOR0; float4 Bones[2]; };" },
        { "an argument hides the parameter", "float4 f(float4 Tint : COLOR0) : COLOR { return Tint; }",
          "float4 f(float4 Tint : COLOR0) : COLOR { return Tint; }" },
        { "a local hides it in its function only", "float g() { float Tint = 1; return Tint; } float h() { return Tint.x; }",
          "float g() { float Tint = 1; return Tint; } float h() { return qv_p_Tint.x; }" },
        { "array reads, nested", "float4 f(int i) { return mul(Bones[Index[i]], Tint); }",
          "float4 f(int i) { return mul(qv_load_Bones(qv_load_Index(i)), qv_p_Tint); }" },
        { "longer names and comments", "float4 f() { return TintX + Tint2; } // Tint", "float4 f() { return TintX + Tint2; } // Tint" },
        { "static globals and macro bodies", "static const float4 Half = Tint * 0.5;\n#define TINT Tint\n",
          "static const float4 Half = qv_p_Tint * 0.5;\n#define TINT qv_p_Tint\n" },
    };
    for (const Case& c : cases) EXPECT_EQ(c.Expected, Hlsl_Parameter_Reads(c.Text, { "Tint" }, { "Bones", "Index" })) << c.What;
}

TEST_F(HlslShaderCompilerTest, StructFieldsAndLocalsNamedLikeParametersKeepTheirOwnValues)
{
    // "Tint" is a parameter, a struct field and the pixel stage's argument; "Scale" a
    // parameter and a local. The field carries the parameter's green, the local
    // passes it on; the parameter Scale (black) must not take its place.
    const char effect_text[] =
        "float4 Tint = { 0.0f, 1.0f, 0.0f, 1.0f };\n"
        "float4 Scale = { 0.0f, 0.0f, 0.0f, 0.0f };\n"
        "struct VS_OUT { float4 Pos : POSITION; float4 Tint : COLOR0; };\n"
        "VS_OUT Vs(float4 pos : POSITION) { VS_OUT o; o.Pos = pos; o.Tint = Tint; return o; }\n"
        "float4 Ps(float4 Tint : COLOR0) : COLOR { float4 Scale = Tint; return Scale; }\n"
        "technique T { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 Vs(); PixelShader = compile ps_2_0 Ps(); } }\n";
    std::string errors;
    EffectClass* effect = nullptr;
    ASSERT_EQ(D3D_OK, EffectClass::Create(Device, effect_text, sizeof(effect_text) - 1, nullptr, 0, nullptr, &effect, &errors))
        << errors;
    ASSERT_EQ(D3D_OK, effect->Validate_Technique(effect->Get_Technique(0))) << effect->Get_Pass_Program(nullptr, false);
    const float quad[4][3] = { { -1, 1, 0.5f }, { 1, 1, 0.5f }, { -1, -1, 0.5f }, { 1, -1, 0.5f } };
    Draw(effect, quad, 4);
    EXPECT_EQ(0xFF00FF00u, Texel(Back_Buffer(), WIDTH / 2, HEIGHT / 2));
    effect->Release();
}

TEST_F(HlslShaderCompilerTest, BrokenProgramFailsValidationWithTheCompilersReason)
{
    const char broken[] =
        "float4 Ps() : COLOR { return undefined_name; }\n"
        "float4 Vs(float4 p : POSITION) : POSITION { return p; }\n"
        "technique T { pass P0 { VertexShader = compile vs_2_0 Vs(); PixelShader = compile ps_2_0 Ps(); } }\n";
    std::string errors;
    EffectClass* effect = nullptr;
    ASSERT_EQ(D3D_OK, EffectClass::Create(Device, broken, sizeof(broken) - 1, nullptr, 0, nullptr, &effect, &errors));
    EXPECT_NE(D3D_OK, effect->Validate_Technique(effect->Get_Technique(0)));
    EXPECT_EQ(D3D_OK, effect->Set_Technique(effect->Get_Technique(0)));
    uint32_t passes = 0;
    if (effect->Begin(&passes, 0) == D3D_OK) {
        EXPECT_NE(D3D_OK, effect->Begin_Pass(0));
        effect->End();
    }
    effect->Release();
}

TEST_F(HlslShaderCompilerTest, SamplersReadTheTextureAtTheirRegister)
{
    // The sampler asks for register s3, so the program must read texture stage 3.
    const char effect_text[] =
        "texture Tex;\n"
        "sampler2D Samp : register(s3) = sampler_state { Texture = <Tex>; MinFilter = POINT; MagFilter = POINT; };\n"
        "struct VS_OUT { float4 Pos : POSITION; float2 Uv : TEXCOORD0; };\n"
        "VS_OUT Vs(float4 p : POSITION) { VS_OUT o; o.Pos = p; o.Uv = float2(0.5f, 0.5f); return o; }\n"
        "float4 Ps(float2 uv : TEXCOORD0) : COLOR { return tex2D(Samp, uv); }\n"
        "technique T { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 Vs(); PixelShader = compile ps_2_0 Ps(); } }\n";
    std::string errors;
    EffectClass* effect = nullptr;
    ASSERT_EQ(D3D_OK, EffectClass::Create(Device, effect_text, sizeof(effect_text) - 1, nullptr, 0, nullptr, &effect, &errors))
        << errors;
    GraphicsTextureClass* texture = nullptr;
    ASSERT_EQ(D3D_OK, Device->Create_Texture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture));
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, texture->Lock_Rect(0, 0, locked, 0));
    *static_cast<uint32_t*>(locked.pBits) = 0xFFFF8000u;
    ASSERT_EQ(D3D_OK, texture->Unlock_Rect(0, 0));
    ASSERT_EQ(D3D_OK, effect->Set_Texture(effect->Get_Parameter_By_Name(nullptr, "Tex"), texture));
    const float quad[4][3] = { { -1, 1, 0.5f }, { 1, 1, 0.5f }, { -1, -1, 0.5f }, { 1, -1, 0.5f } };
    Draw(effect, quad, 4);
    EXPECT_EQ(0xFFFF8000u, Texel(Back_Buffer(), WIDTH / 2, HEIGHT / 2));
    Safe_Release(texture);
    effect->Release();
}
