// Materials: effect instances from material chunks and by name, their parameters,
// handle refresh after reloads, and materials read on the loading worker.

#include "DriverSandbox.h"

#include "tvGraphics/dx9driver/tvD3dEffectInstance.h"
#include "tvGraphics/dx9driver/tvD3dEffectManager.h"
#include "tvGraphics/tvRenderContext.h"
#include "tvGraphics/tvRenderTask.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

namespace {

const char* const GLOSS_FX = R"(
float4 Gloss < string UIName = "Gloss"; > = { 1, 2, 3, 4 };
float Shine < string UIName = "Shine"; > = 8;
float Hidden = 5;
texture Bump < bool DiscardableBump = true; >;
sampler BumpSampler = sampler_state { Texture = <Bump>; };
float4 vs(float4 p : POSITION) : POSITION { return p * Hidden; }
float4 ps() : COLOR { return tex2D(BumpSampler, float2(0, 0)) * Gloss * Shine; }
technique T { pass P { VertexShader = compile vs_2_0 vs(); PixelShader = compile ps_2_0 ps(); } }
)";

// One typed parameter chunk: name and value micro chunks.
void Write_Param(ChunkWriterClass& writer, uint32_t id, const char* name, const void* value, int bytes)
{
    writer.Begin_Chunk(id);
    writer.Begin_Micro_Chunk(1);
    writer.Write_String(name);
    writer.End_Micro_Chunk();
    writer.Begin_Micro_Chunk(2);
    if (id == EFFECT_CHUNK_TEXTURE) writer.Write_String(static_cast<const char*>(value));
    else writer.Write(value, bytes);
    writer.End_Micro_Chunk();
    writer.End_Chunk();
}

class tvD3dEffectInstanceTest : public DriverSandbox
{
protected:
    void SetUp() override
    {
        DriverSandbox::SetUp();
        ASSERT_TRUE(Start());
        Make_File("Gloss.fx", GLOSS_FX);
    }

    // A material chunk written by body, read back into a new instance.
    tvD3dEffectInstance* Read_Material(const std::function<void(ChunkWriterClass&)>& body, bool on_worker = false)
    {
        {
            FileClass file(Root + "/material.chk");
            ChunkWriterClass writer(&file);
            writer.Begin_Chunk(0x10100);
            body(writer);
            writer.End_Chunk();
        }
        auto* instance = new tvD3dEffectInstance();
        instance->Add_Ref(0);
        auto read = [&] {
            FileClass file(Root + "/material.chk");
            ChunkReaderClass reader(&file);
            if (reader.Open_Chunk()) {
                instance->Load_From_Chunks(reader);
                reader.Close_Chunk();
            }
        };
        if (on_worker) std::thread(read).join();
        else read();
        return instance;
    }

    std::vector<float> Effect_Value(tvD3dEffect* effect, const char* name, int count)
    {
        std::vector<float> out(count);
        effect->Get_Effect()->Get_Value(effect->Get_Effect()->Get_Parameter_By_Name(nullptr, name), out.data(), ~0u);
        return out;
    }
};

TEST_F(tvD3dEffectInstanceTest, MaterialChunksKeepKnownParametersAndAddTweakablesOnce)
{
    tvGraphicsDriver::Set_Low_Memory_Mode(true);
    const float early = 9, shine = 3, nope = 1;
    const float gloss[4] = { 0.5f, 0.25f, 0, 1 };
    tvD3dEffectInstance* instance = Read_Material([&](ChunkWriterClass& w) {
        Write_Param(w, EFFECT_CHUNK_FLOAT, "Shine", &early, 4);   // before the effect name: skipped
        w.Begin_Chunk(EFFECT_CHUNK_NAME);
        w.Write_String("Gloss");
        w.End_Chunk();
        Write_Param(w, EFFECT_CHUNK_FLOAT, "Shine", &shine, 4);
        Write_Param(w, EFFECT_CHUNK_FLOAT, "Nope", &nope, 4);     // the effect lacks it: dropped
        Write_Param(w, EFFECT_CHUNK_VECTOR4, "Gloss", gloss, 16);
        Write_Param(w, EFFECT_CHUNK_TEXTURE, "Bump", "rock_b.tga", 0);
        w.Begin_Chunk(0x10199);                                   // unknown chunk: skipped
        w.End_Chunk();
    });
    tvGraphicsDriver::Set_Low_Memory_Mode(false);
    // Low-memory mode looks up the flat bump map in place of the file's.
    EXPECT_TRUE(Log.Contains("Generic_Flat_B"));
    EXPECT_FALSE(Log.Contains("rock_b"));
    ASSERT_STREQ("GLOSS", instance->Get_Name());
    ASSERT_EQ(3, instance->Get_Parameter_Count());   // Shine, Gloss, Bump: no tweakable added twice
    EXPECT_EQ(SHADER_PARAM_FLOAT, instance->Get_Parameter_Type(0));
    EXPECT_EQ(SHADER_PARAM_VECTOR4, instance->Get_Parameter_Type(1));
    EXPECT_EQ(SHADER_PARAM_TEXTURE, instance->Get_Parameter_Type(2));
    EXPECT_STREQ("Bump", instance->Get_Parameter_Name(2));
    EXPECT_EQ(-1, instance->Get_Parameter_Index("Nope"));

    ASSERT_EQ(1, instance->Begin(nullptr, nullptr));
    EXPECT_EQ(std::vector<float>{ 3 }, Effect_Value(instance->Get_Effect(), "Shine", 1));
    EXPECT_EQ((std::vector<float>{ 0.5f, 0.25f, 0, 1 }), Effect_Value(instance->Get_Effect(), "Gloss", 4));
    instance->End();
    instance->Release_Ref(0);
}

TEST_F(tvD3dEffectInstanceTest, InstanceByNameTakesTweakablesInOrderWithDefaults)
{
    tvD3dEffectInstance instance;
    ASSERT_TRUE(instance.Init_From_Name("Gloss"));
    ASSERT_EQ(2, instance.Get_Parameter_Count());
    EXPECT_EQ(SHADER_PARAM_VECTOR4, instance.Get_Parameter_Type(0));
    EXPECT_EQ(SHADER_PARAM_FLOAT, instance.Get_Parameter_Type(1));
    instance.Begin(nullptr, nullptr);
    EXPECT_EQ((std::vector<float>{ 1, 2, 3, 4 }), Effect_Value(instance.Get_Effect(), "Gloss", 4));
    instance.End();

    // A clone's values are its own.
    tvShaderInstance* clone = instance.Clone();
    clone->Set_Parameter_Float(1, 42);
    instance.Begin(nullptr, nullptr);
    EXPECT_EQ(std::vector<float>{ 8 }, Effect_Value(instance.Get_Effect(), "Shine", 1));
    instance.End();
    EXPECT_EQ(instance.Get_Effect(), static_cast<tvD3dEffectInstance*>(clone)->Get_Effect());
    delete clone;

    tvD3dEffectInstance none;
    EXPECT_STREQ("unknown", none.Get_Name());
}

TEST_F(tvD3dEffectInstanceTest, SettersRefuseBadIndicesAndWrongTypes)
{
    tvD3dEffectInstance instance;
    ASSERT_TRUE(instance.Init_From_Name("Gloss"));
    const Vector4 red(1, 0, 0, 1);
    struct Row { int Index; const char* Kind; const char* Report; };
    const Row rows[] = {
        { -1, "float", "index >= 0 && index < (int)m_params.size()" },
        { 2, "float", "index >= 0 && index < (int)m_params.size()" },
        { 0, "float", "m_params[index]->Get_Type() == SHADER_PARAM_FLOAT" },
        { 1, "vector4", "m_params[index]->Get_Type() == SHADER_PARAM_VECTOR4" },
    };
    for (const Row& row : rows) {
        Forget_Reports();
        if (std::string(row.Kind) == "float") instance.Set_Parameter_Float(row.Index, 99);
        else instance.Set_Parameter_Vector4(row.Index, &red);
        EXPECT_TRUE(Reported(row.Report)) << row.Index << " " << row.Kind;
    }
    EXPECT_EQ(-1, instance.Get_Parameter_Type(7));
    instance.Begin(nullptr, nullptr);
    EXPECT_EQ((std::vector<float>{ 1, 2, 3, 4 }), Effect_Value(instance.Get_Effect(), "Gloss", 4));
    EXPECT_EQ(std::vector<float>{ 8 }, Effect_Value(instance.Get_Effect(), "Shine", 1));
    instance.End();
}

TEST_F(tvD3dEffectInstanceTest, InstanceHashFollowsMeshAndTexturesOnly)
{
    const float shine = 3;
    tvD3dEffectInstance* instance = Read_Material([&](ChunkWriterClass& w) {
        w.Begin_Chunk(EFFECT_CHUNK_NAME);
        w.Write_String("Gloss");
        w.End_Chunk();
        Write_Param(w, EFFECT_CHUNK_FLOAT, "Shine", &shine, 4);
        Write_Param(w, EFFECT_CHUNK_TEXTURE, "Bump", "rock_b.tga", 0);
    });
    ASSERT_EQ(SHADER_PARAM_FLOAT, instance->Get_Parameter_Type(0));
    instance->Set_Owner_Mesh(7);
    const uint32_t first = instance->Get_Instance_Hash();

    // Values that are not textures leave the hash alone; another mesh changes it.
    const Vector4 red(1, 0, 0, 1);
    instance->Set_Parameter_Float(0, 5);
    for (int i = 0; i < instance->Get_Parameter_Count(); ++i)
        if (instance->Get_Parameter_Type(i) == SHADER_PARAM_VECTOR4) instance->Set_Parameter_Vector4(i, &red);
    instance->Set_Owner_Mesh(7);
    EXPECT_EQ(first, instance->Get_Instance_Hash());
    instance->Set_Owner_Mesh(8);
    EXPECT_NE(first, instance->Get_Instance_Hash());
    instance->Release_Ref(0);
}

TEST_F(tvD3dEffectInstanceTest, HandlesAreRefreshedByNameAfterAReload)
{
    tvD3dEffectInstance instance;
    ASSERT_TRUE(instance.Init_From_Name("Gloss"));
    instance.Set_Parameter_Float(1, 6);
    // The reloaded file declares the parameters in another order.
    Make_File("Gloss.fx", std::string("float Extra = 1;\n") + GLOSS_FX);
    tvD3dEffectManager::Reload_Changed_Effects(true);
    instance.Begin(nullptr, nullptr);
    EXPECT_EQ(std::vector<float>{ 6 }, Effect_Value(instance.Get_Effect(), "Shine", 1));
    EXPECT_EQ(std::vector<float>{ 1 }, Effect_Value(instance.Get_Effect(), "Extra", 1));
    instance.End();
}

TEST_F(tvD3dEffectInstanceTest, MaterialReadOnTheWorkerResolvesItsEffectOnTheMainThread)
{
    const float shine = 2;
    tvD3dEffectInstance* instance = Read_Material([&](ChunkWriterClass& w) {
        w.Begin_Chunk(EFFECT_CHUNK_NAME);
        w.Write_String("Gloss");
        w.End_Chunk();
        Write_Param(w, EFFECT_CHUNK_FLOAT, "Shine", &shine, 4);
    }, true);
    EXPECT_EQ(tvD3dEffectManager::Get_Fallback_Effect(), instance->Get_Effect());   // not loaded yet
    Run_Deferred_Calls();
    ASSERT_STREQ("GLOSS", instance->Get_Name());
    EXPECT_EQ("T", std::string(instance->Get_Effect()->Get_Technique_Name()));
    ASSERT_EQ(2, instance->Get_Parameter_Count());   // the file's Shine kept, Gloss added
    instance->Begin(nullptr, nullptr);
    EXPECT_EQ(std::vector<float>{ 2 }, Effect_Value(instance->Get_Effect(), "Shine", 1));
    instance->End();
    instance->Release_Ref(0);
}

TEST_F(tvD3dEffectInstanceTest, DriverCreatesMaterialsByNameAndTheDefaultGloss)
{
    Make_File("MeshGloss.fx", GLOSS_FX);
    SmartPtr<tvD3dEffectInstance> gloss = tvGraphicsDriver::Create_Gloss_Effect(false);
    ASSERT_TRUE(gloss);
    EXPECT_STREQ("MESHGLOSS", gloss->Get_Name());
    EXPECT_EQ(2, gloss->Get_Parameter_Count());   // the tweakables Gloss and Shine
    // No skinned gloss effect on disk: the material draws with the fallback.
    SmartPtr<tvD3dEffectInstance> skinned = tvGraphicsDriver::Create_Gloss_Effect(true);
    ASSERT_TRUE(skinned);
    EXPECT_STREQ(tvD3dEffectManager::Get_Fallback_Effect()->Get_Name(), skinned->Get_Name());
    SmartPtr<tvD3dEffectInstance> named = tvGraphicsDriver::Create_Effect_Instance("Gloss");
    ASSERT_TRUE(named);
    EXPECT_EQ(1, named->Get_Parameter_Index("Shine"));
}

// A draw with its material as a mesh task makes one; it notes what the effect held
// when it drew.
class NotingTask : public tvRenderTask
{
public:
    NotingTask(tvRenderContext& context, tvD3dEffectInstance* shader, std::vector<float>* shines)
        : tvRenderTask(context, nullptr, shader, nullptr), Shines(shines) {}
    void Execute(tvRenderContext& context) override
    {
        EXPECT_TRUE(tvD3dEffect::Is_Batching());
        ASSERT_EQ(1, m_shader->Begin(&context, this));
        m_shader->Begin_Pass(0);
        tvD3dEffect* effect = static_cast<tvD3dEffectInstance*>(m_shader)->Get_Effect();
        float shine = 0;
        effect->Get_Effect()->Get_Value(effect->Get_Effect()->Get_Parameter_By_Name(nullptr, "Shine"), &shine, 4);
        Shines->push_back(shine);
        m_shader->End_Pass();
        m_shader->End();
    }
    std::vector<float>* Shines;
};

TEST_F(tvD3dEffectInstanceTest, BatchDrawsEachMaterialInHashOrderInsideOneBegin)
{
    tvRenderContext context(nullptr, nullptr);
    std::vector<SmartPtr<tvD3dEffectInstance>> materials;
    std::vector<std::unique_ptr<NotingTask>> tasks;
    std::vector<float> shines;
    for (int i = 0; i < 3; ++i) {
        SmartPtr<tvD3dEffectInstance> material = tvGraphicsDriver::Create_Effect_Instance("Gloss");
        ASSERT_TRUE(material);
        material->Set_Parameter_Float(material->Get_Parameter_Index("Shine"), static_cast<float>(10 + i));
        material->Set_Owner_Mesh(static_cast<uint64_t>(100 + i));
        materials.push_back(material);
        tasks.push_back(std::make_unique<NotingTask>(context, material.Get(), &shines));
    }
    tvD3dEffect* effect = materials[0]->Get_Effect();
    for (int i : { 2, 0, 1 }) effect->Add_Batched_Task(tasks[static_cast<size_t>(i)].get());
    ASSERT_EQ(3, effect->Get_Batched_Task_Count());
    Device()->Clear_Calls();
    tvD3dEffectManager::Render_All_Batches(context);
    EXPECT_FALSE(tvD3dEffect::Is_Batching());
    EXPECT_EQ(0, effect->Get_Batched_Task_Count());
    // Each draw saw its own material's value, in ascending order of the instance hashes.
    ASSERT_EQ(3u, shines.size());
    std::vector<std::pair<uint32_t, float>> expected;
    for (int i = 0; i < 3; ++i) expected.push_back({ materials[static_cast<size_t>(i)]->Get_Instance_Hash(), static_cast<float>(10 + i) });
    std::sort(expected.begin(), expected.end());
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(expected[i].second, shines[i]) << i;
    // One effect begin for the three: its program is set once.
    EXPECT_EQ(1, Device()->Count_Calls("SetVertexShader"));
    // An empty batch does nothing.
    Device()->Clear_Calls();
    effect->Render_Batch(context);
    EXPECT_EQ(0, Device()->Count_Calls("SetVertexShader"));
}

}   // namespace
