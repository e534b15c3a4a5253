// 2,000 draws of one effect, each with its own material (a colour and one of eight
// textures), drawn one by one (every draw begins and ends the effect) and batched
// (the effect begins once and its instances commit their values, sorted so draws with
// the same mesh and texture follow each other), on the recording backend. Prints the
// device calls of each and the ratios of calls and processor time.
#include "RatioReporter.h"

#include "platform/RecordingGraphics.h"
#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dEffect.h"
#include "tvGraphics/dx9driver/tvD3dEffectInstance.h"
#include "tvGraphics/dx9driver/tvD3dEffectManager.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "tvGraphics/tvRenderContext.h"
#include "tvGraphics/tvRenderTask.h"
#include "ROZuv/SmartPtr.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int DRAWS = 2000;
constexpr int TEXTURES = 8;
constexpr int MESHES = 50;

const char EFFECT_TEXT[] = R"(
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 Color < string UIName = "Color"; > = { 1, 1, 1, 1 };
texture BaseTexture < string UIName = "BaseTexture"; >;
sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = LINEAR; MagFilter = LINEAR; };
float4 Vs(float4 p : POSITION) : POSITION { return mul(p, WorldViewProj); }
float4 Ps(float2 uv : TEXCOORD0) : COLOR { return tex2D(BaseSampler, uv) * Color; }
technique T { pass P0 { ZEnable = TRUE; CullMode = CW; VertexShader = compile vs_2_0 Vs(); PixelShader = compile ps_2_0 Ps(); } }
)";

// A draw with its material, as a mesh task makes one.
class DrawTask : public tvRenderTask
{
public:
    DrawTask(tvRenderContext& context, tvShaderInstance* shader) : tvRenderTask(context, nullptr, shader, nullptr) {}
    void Execute(tvRenderContext& context) override
    {
        const int passes = m_shader->Begin(&context, this);
        for (int pass = 0; pass < passes; ++pass) {
            m_shader->Begin_Pass(pass);
            tvD3dDevManager::Draw_Primitive(D3DPT_TRIANGLELIST, 0, 12);
            m_shader->End_Pass();
        }
        m_shader->End();
    }
};

RecordingGraphicsSystemClass*                System = nullptr;
RecordingGraphicsDeviceClass*                Device = nullptr;
tvD3dEffect*                                 Effect = nullptr;
std::vector<SmartPtr<tvD3dEffectInstance>>   Materials;
std::vector<SmartPtr<tvD3dTexture2D>>        Textures;
std::unique_ptr<tvRenderContext>             Context;
std::vector<std::unique_ptr<DrawTask>>       Tasks;
std::string                                  Folder;   // the effect file's scratch folder

GraphicsSystemClass* Factory()
{
    System->Add_Ref();
    return System;
}

void Start_Driver()
{
    System = new RecordingGraphicsSystemClass();
    static int window_tag;
    RecordingWindowStruct window;
    window.ClientRect = { 0, 0, 1024, 768 };
    System->Windows[&window_tag] = window;
    Set_Graphics_System_Factory(&Factory);
    tvD3dDriver::Init(&window_tag, nullptr, nullptr, false, true, 1024, 768, 60, nullptr);
    tvD3dDriver::Init_Device();
    Device = System->Device;
    Device->Recording = false;

    char folder[] = "/tmp/qv_bench_XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    Folder = folder;
    std::ofstream(Folder + "/Batched.fx") << EFFECT_TEXT;
    tvGraphicsDriver::Add_Shader_Directory((Folder + "/").c_str());
    Effect = tvD3dEffectManager::Find_Effect("Batched");
    for (int i = 0; i < TEXTURES; ++i) Textures.emplace_back(tvGraphicsDriver::Create_Texture(4, 4, nullptr, 0));
    Context = std::make_unique<tvRenderContext>(nullptr, nullptr);
    for (int i = 0; i < DRAWS; ++i) {
        SmartPtr<tvD3dEffectInstance> material = tvGraphicsDriver::Create_Effect_Instance("Batched");
        const Vector4 color(static_cast<float>(i % 7) / 7.0f, 0.5f, static_cast<float>(i % 3) / 3.0f, 1.0f);
        material->Set_Parameter_Vector4(material->Get_Parameter_Index("Color"), &color);
        material->Set_Parameter_Texture(material->Get_Parameter_Index("BaseTexture"), Textures[static_cast<size_t>(i % TEXTURES)].Get());
        material->Set_Owner_Mesh(static_cast<uint64_t>(i % MESHES + 1));
        Tasks.push_back(std::make_unique<DrawTask>(*Context, material.Get()));
        Materials.push_back(material);
    }
}

uint64_t UnbatchedCalls = 0;
uint64_t BatchedCalls = 0;

void BM_Draws_One_By_One(benchmark::State& state)
{
    for (auto _ : state) {
        Device->CallCount = 0;
        for (auto& task : Tasks) task->Execute(*Context);
        UnbatchedCalls = Device->CallCount;
    }
    state.counters["device_calls"] = static_cast<double>(UnbatchedCalls);
}

void BM_Draws_Batched(benchmark::State& state)
{
    for (auto _ : state) {
        Device->CallCount = 0;
        for (auto& task : Tasks) Effect->Add_Batched_Task(task.get());
        Effect->Render_Batch(*Context);
        BatchedCalls = Device->CallCount;
    }
    state.counters["device_calls"] = static_cast<double>(BatchedCalls);
}

BENCHMARK(BM_Draws_One_By_One)->Repetitions(5);
BENCHMARK(BM_Draws_Batched)->Repetitions(5);
}  // namespace

int main(int argc, char** argv)
{
    Start_Driver();
    if (Effect == nullptr || !Effect->Has_Technique()) {
        std::printf("the effect did not load\n");
        return 1;
    }
    RatioReporter reporter;
    Run_Benchmarks_Interleaved(argc, argv, reporter);
    std::printf("%d draws: %llu device calls one by one, %llu batched\n", DRAWS,
                static_cast<unsigned long long>(UnbatchedCalls), static_cast<unsigned long long>(BatchedCalls));
    if (BatchedCalls > 0) {
        std::printf("ratio of device calls (state changes and draws) one by one/batched: %.2f\n",
                    static_cast<double>(UnbatchedCalls) / static_cast<double>(BatchedCalls));
    }
    const double single = Median_Of(reporter.CpuMedians, "BM_Draws_One_By_One");
    const double batched = Median_Of(reporter.CpuMedians, "BM_Draws_Batched");
    if (batched > 0.0) std::printf("ratio of CPU time one by one/batched: %.2f (above 1.0: batching saves time)\n", single / batched);
    Tasks.clear();
    Materials.clear();
    Textures.clear();
    Context.reset();
    tvD3dDriver::Shutdown();
    std::filesystem::remove_all(Folder);
    return 0;
}
