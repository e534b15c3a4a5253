// The state cache: a scripted frame through the wrappers, the counters, the constant
// batching, the report and the next frame.
#include "DriverSandbox.h"

#include "tvGraphics/dx9driver/tvD3dResource.h"

#include <gtest/gtest.h>

namespace
{
const float FOUR[4][4] = { { 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 }, { 13, 14, 15, 16 } };
}  // namespace

class StateCacheTest : public DriverSandbox
{
protected:
    void SetUp() override
    {
        DriverSandbox::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_EQ(S_OK, Device()->Create_Vertex_Buffer(64, 0, 0, D3DPOOL_MANAGED, &BufferA));
        ASSERT_EQ(S_OK, Device()->Create_Vertex_Buffer(64, 0, 0, D3DPOOL_MANAGED, &BufferB));
        ASSERT_EQ(S_OK, Device()->Create_Index_Buffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &Indices));
        tvD3dDevManager::Invalidate_State_Cache();
        Device()->Clear_Calls();
    }
    void TearDown() override
    {
        Safe_Release(BufferA);
        Safe_Release(BufferB);
        Safe_Release(Indices);
        DriverSandbox::TearDown();
    }

    GraphicsBufferClass* BufferA = nullptr;
    GraphicsBufferClass* BufferB = nullptr;
    GraphicsBufferClass* Indices = nullptr;
};

TEST_F(StateCacheTest, ScriptedFrame)
{
    // Redundant render and sampler states reach the device once each.
    tvD3dDevManager::Set_Render_State(D3DRS_ZENABLE, 1);
    tvD3dDevManager::Set_Render_State(D3DRS_ZENABLE, 1);
    tvD3dDevManager::Set_Sampler_State(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    tvD3dDevManager::Set_Sampler_State(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    tvD3dDevManager::Set_Texture_Stage_State(0, D3DTSS_COLOROP, 4);
    tvD3dDevManager::Set_Texture_Stage_State(0, D3DTSS_COLOROP, 4);
    // Streams: same binding is a hit; a binding whose sum equals the old one is not.
    tvD3dDevManager::Set_Stream_Source(0, BufferA, 0, 32);
    tvD3dDevManager::Set_Stream_Source(0, BufferA, 0, 32);
    tvD3dDevManager::Set_Stream_Source(0, BufferA, 16, 16);
    tvD3dDevManager::Set_Indices(Indices);
    tvD3dDevManager::Set_Indices(Indices);
    tvD3dDevManager::Set_Vertex_Shader(nullptr);
    tvD3dDevManager::Set_Vertex_Shader(nullptr);
    tvD3dDevManager::Set_Pixel_Shader(nullptr);
    // Constants at 4-7 and 100-103 go up in two spans before the draw.
    tvD3dDevManager::Set_Vertex_Shader_Constant_F(4, FOUR[0], 4);
    tvD3dDevManager::Set_Vertex_Shader_Constant_F(100, FOUR[0], 4);
    tvD3dDevManager::Draw_Primitive(D3DPT_TRIANGLELIST, 0, 2);
    // A draw with no constant set uploads nothing.
    tvD3dDevManager::Draw_Indexed_Primitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);

    EXPECT_EQ(1, Device()->Count_Calls("SetRenderState 7 1"));
    EXPECT_EQ(1, Device()->Count_Calls("SetSamplerState 0 6 2"));
    EXPECT_EQ(2, Device()->Count_Calls("SetTextureStageState 0 1 4"));
    EXPECT_EQ(2, Device()->Count_Calls("SetStreamSource 0"));
    EXPECT_EQ(1, Device()->Count_Calls("SetIndices"));
    EXPECT_EQ(1, Device()->Count_Calls("SetVertexShader"));
    EXPECT_EQ(1, Device()->Count_Calls("SetPixelShader"));
    ASSERT_EQ(2, Device()->Count_Calls("SetVertexShaderConstantF"));
    EXPECT_EQ(1, Device()->Count_Calls("SetVertexShaderConstantF 0 8"));
    EXPECT_EQ(1, Device()->Count_Calls("SetVertexShaderConstantF 100 4"));
    EXPECT_EQ(1, Device()->Count_Calls("DrawPrimitive 4 0 2"));
    EXPECT_EQ(1, Device()->Count_Calls("DrawIndexedPrimitive"));

    const tvD3dDevManager::CacheCounters& c = tvD3dDevManager::Get_Cache_Counters();
    EXPECT_EQ(6u, c.StateSets);
    EXPECT_EQ(1u, c.VertexBufferHits);
    EXPECT_EQ(2u, c.VertexBufferMisses);
    EXPECT_EQ(1u, c.IndexBufferHits);
    EXPECT_EQ(1u, c.VertexShaderHits);
    EXPECT_EQ(1u, c.VertexShaderMisses);
    EXPECT_EQ(2u, c.VSConstantSets);
    EXPECT_EQ(2u, c.VSConstantUploads);
    EXPECT_EQ(2u, c.Draws);

    // The next frame starts without assumptions: the same state goes out again.
    tvD3dDevManager::Present();
    EXPECT_EQ(0u, tvD3dDevManager::Get_Cache_Counters().StateSets);
    Device()->Clear_Calls();
    tvD3dDevManager::Set_Render_State(D3DRS_ZENABLE, 1);
    tvD3dDevManager::Set_Stream_Source(0, BufferA, 16, 16);
    EXPECT_EQ(1, Device()->Count_Calls("SetRenderState 7 1"));
    EXPECT_EQ(1, Device()->Count_Calls("SetStreamSource 0"));
}

TEST_F(StateCacheTest, ConstantsSetBeforeAPresentAreUploadedAfterIt)
{
    tvD3dDevManager::Set_Vertex_Shader_Constant_F(0, FOUR[0], 1);
    tvD3dDevManager::Set_Vertex_Shader_Constant_F(80, FOUR[1], 1);
    tvD3dDevManager::Set_Vertex_Shader_Constant_F(90, FOUR[2], 1);
    tvD3dDevManager::Draw_Primitive(D3DPT_TRIANGLELIST, 0, 1);
    tvD3dDevManager::Set_Vertex_Shader_Constant_F(0, FOUR[0], 1);
    tvD3dDevManager::Set_Vertex_Shader_Constant_F(80, FOUR[1], 1);
    tvD3dDevManager::Present();
    Device()->Clear_Calls();
    // The dirty spans survive the present, and so must their values.
    tvD3dDevManager::Draw_Primitive(D3DPT_TRIANGLELIST, 0, 1);
    EXPECT_EQ(1, Device()->Count_Calls("SetVertexShaderConstantF 0 1 (1,2,3,4)"));
    EXPECT_EQ(1, Device()->Count_Calls("SetVertexShaderConstantF 80 1 (5,6,7,8)"));
    tvD3dDevManager::Set_Vertex_Shader_Constant_F(89, FOUR[3], 1);
    tvD3dDevManager::Draw_Primitive(D3DPT_TRIANGLELIST, 0, 1);
    EXPECT_EQ(1, Device()->Count_Calls("SetVertexShaderConstantF 89 1 (13,14,15,16)"));
}

TEST_F(StateCacheTest, RegistersOutsideTheShadowGoStraightToTheDevice)
{
    tvD3dDevManager::Set_Vertex_Shader_Constant_F(254, FOUR[0], 4);
    tvD3dDevManager::Set_Vertex_Shader_Constant_F(300, FOUR[0], 1);
    EXPECT_EQ(1, Device()->Count_Calls("SetVertexShaderConstantF 254 4"));
    EXPECT_EQ(1, Device()->Count_Calls("SetVertexShaderConstantF 300 1"));
    tvD3dDevManager::Draw_Primitive(D3DPT_TRIANGLELIST, 0, 1);
    EXPECT_EQ(2, Device()->Count_Calls("SetVertexShaderConstantF"));
    // States and samplers beyond the tables are sent every time.
    tvD3dDevManager::Set_Render_State(static_cast<D3DRENDERSTATETYPE>(255), 1);
    tvD3dDevManager::Set_Render_State(static_cast<D3DRENDERSTATETYPE>(255), 1);
    tvD3dDevManager::Set_Sampler_State(257, D3DSAMP_MINFILTER, 1);
    tvD3dDevManager::Set_Sampler_State(257, D3DSAMP_MINFILTER, 1);
    EXPECT_EQ(2, Device()->Count_Calls("SetRenderState 255 1"));
    EXPECT_EQ(2, Device()->Count_Calls("SetSamplerState 257"));
}

TEST_F(StateCacheTest, FailingCallsAreReportedAndReturnZero)
{
    Device()->Failures["SetRenderState"] = D3DERR_INVALIDCALL;
    EXPECT_EQ(0, tvD3dDevManager::Set_Render_State(D3DRS_FOGENABLE, 1));
    EXPECT_TRUE(Reported("res == S_OK"));
    EXPECT_FALSE(tvD3dDevManager::Check_Result(D3DERR_DEVICELOST));
    EXPECT_TRUE(Log.Contains("D3DERR_DEVICELOST"));
    EXPECT_TRUE(tvD3dDevManager::Check_Result(S_FALSE));
}

TEST_F(StateCacheTest, ReportOfALoggedFrame)
{
    tvGraphicsDriver::Begin_Frame_Log(3);
    tvGraphicsDriver::Page_Flip();   // the log starts with the next frame
    ASSERT_TRUE(tvGraphicsDriver::Is_Frame_Log_Active());
    tvD3dDevManager::Set_Render_State(D3DRS_LIGHTING, 1);
    tvD3dDevManager::Set_Render_State(D3DRS_LIGHTING, 1);
    tvD3dDevManager::Set_Indices(Indices);
    tvD3dDevManager::Set_Vertex_Shader_Constant_F(0, FOUR[0], 1);
    tvD3dDevManager::Draw_Primitive(D3DPT_TRIANGLELIST, 0, 2);
    tvGraphicsDriver::Page_Flip();
    EXPECT_FALSE(tvGraphicsDriver::Is_Frame_Log_Active());
    std::string text = Strip_Log_Prefixes(Read_Whole_File(Root + "/_Frame_Log_000.txt"));
    std::erase(text, '\r');   // the log writes every line end as CR-LF
    const char* expected[] = {
        "Page_Flip - begin log\n",
        "  Set_Render_State (D3DRS_LIGHTING, 1 (0x1))\n",
        " SetVertexShaderConstantF[0] = (         1,       2.00,       3.00,       4.00)\n",
        "Draw_Primitive - 2 primitives\n",
        "State Cache Counters\n----------------------------\n",
        " Vertex Shaders:   hit:          0, miss:          0, fraction: ",
        " Index Buffers:    hit:          0, miss:          1, fraction:    0.00000\n",
        " VS Constant Sets: total:          1 (    1.00000 per draw )          1 after batching\n",
        " PS Constant Sets: total:          0 (    0.00000 per draw )          0 after batching\n",
        " RenderState/SamplerState Sets: total:          2 (    2.00000 per draw )\n",
        "Page_Flip - finished frame\n",
    };
    size_t at = 0;
    for (const char* piece : expected) {
        const size_t found = text.find(piece, at);
        ASSERT_NE(std::string::npos, found) << piece << "\n---\n" << text;
        at = found;
    }
}

TEST_F(StateCacheTest, FrameLogRequestedTwiceLogsJustTheNextFrame)
{
    tvGraphicsDriver::Begin_Frame_Log(2);
    tvGraphicsDriver::Begin_Frame_Log(2);
    EXPECT_TRUE(tvGraphicsDriver::Is_Frame_Log_Pending());
    EXPECT_EQ(0, tvGraphicsDriver::Get_Frame_Log_Level());
    tvGraphicsDriver::Page_Flip();
    EXPECT_EQ(2, tvGraphicsDriver::Get_Frame_Log_Level());
    tvGraphicsDriver::Page_Flip();
    EXPECT_EQ(0, tvGraphicsDriver::Get_Frame_Log_Level());
    EXPECT_FALSE(tvGraphicsDriver::Is_Frame_Log_Pending());
    EXPECT_STREQ("_Frame_Log_000.txt", tvGraphicsDriver::Get_Frame_Log_File_Name());
    tvGraphicsDriver::Begin_Frame_Log(1);
    EXPECT_STREQ("_Frame_Log_001.txt", tvGraphicsDriver::Get_Frame_Log_File_Name());
}

TEST_F(StateCacheTest, ShaderDumpsStopAtTheBufferSize)
{
    std::vector<uint32_t> code(1024, 0xABCD0123u);   // exactly 4,096 bytes
    GraphicsShaderClass* large = nullptr;
    GraphicsShaderClass* small = nullptr;
    ASSERT_EQ(S_OK, Device()->Create_Vertex_Shader(code.data(), 4096, &large));
    ASSERT_EQ(S_OK, Device()->Create_Pixel_Shader(code.data(), 8, &small));
    tvGraphicsDriver::Begin_Frame_Log(3);
    tvGraphicsDriver::Page_Flip();
    tvD3dDevManager::Set_Vertex_Shader(large);
    EXPECT_TRUE(Reported("byte_count < sizeof(data)"));
    tvD3dDevManager::Set_Pixel_Shader(small);
    EXPECT_NE(std::string::npos, Log.Plain_Text().find("0xabcd0123 0xabcd0123 \n")) << Log.Plain_Text();
    large->Release();
    small->Release();
}
