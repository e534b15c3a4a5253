// One frame of 20,000 mostly redundant state changes, sent through the driver's state
// cache and, for comparison, straight to the recording device. Prints how many device
// calls each side made and the ratio of their processor times.
#include "RatioReporter.h"

#include "platform/RecordingGraphics.h"
#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"

#include <cstdio>
#include <vector>

namespace
{
constexpr int FRAME_CALLS = 20000;
constexpr int REDUNDANT_PERCENT = 90;

enum OpKind { RENDER_STATE, SAMPLER_STATE, TEXTURE, STREAM, INDICES, VERTEX_SHADER, CONSTANTS, DRAW, OP_KINDS };

struct Op
{
    OpKind   Kind;
    uint32_t A, B, C;
};

RecordingGraphicsSystemClass* System = nullptr;
RecordingGraphicsDeviceClass* Device = nullptr;
std::vector<Op>               Frame;
GraphicsBufferClass*          Buffers[4] = {};
GraphicsTextureClass*         Textures[4] = {};
GraphicsShaderClass*          Shaders[2] = {};
const float                   Constants[8][4] = {};

GraphicsSystemClass* Factory()
{
    System->Add_Ref();
    return System;
}

// A fixed frame: each call repeats the last value of its kind nine times in ten; a
// draw follows every 40 calls.
void Build_Frame()
{
    uint32_t seed = 12345;
    auto next = [&seed]() { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7FFF; };
    Op last[OP_KINDS] = {};
    for (int kind = 0; kind < OP_KINDS; ++kind) last[kind] = { static_cast<OpKind>(kind), 0, 0, 0 };
    for (int i = 0; i < FRAME_CALLS; ++i) {
        if (i % 40 == 39) {
            Frame.push_back({ DRAW, 0, 0, 0 });
            continue;
        }
        const OpKind kind = static_cast<OpKind>(next() % DRAW);
        Op op = last[kind];
        if (static_cast<int>(next() % 100) >= REDUNDANT_PERCENT) {
            op.A = next() % 4;
            op.B = next() % 4;
            op.C = next() % 4;
        }
        last[kind] = op;
        Frame.push_back(op);
    }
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
    for (GraphicsBufferClass*& buffer : Buffers) Device->Create_Vertex_Buffer(1024, 0, 0, D3DPOOL_MANAGED, &buffer);
    for (GraphicsTextureClass*& texture : Textures) Device->Create_Texture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    for (GraphicsShaderClass*& shader : Shaders) Device->Create_Vertex_Shader(nullptr, 0, &shader);
    Build_Frame();
}

const D3DRENDERSTATETYPE STATES[4] = { D3DRS_ZENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_CULLMODE, D3DRS_SRCBLEND };
const D3DSAMPLERSTATETYPE SAMPLER_TYPES[4] = { D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER };

void Frame_Through_Cache()
{
    for (const Op& op : Frame) {
        switch (op.Kind) {
        case RENDER_STATE: tvD3dDevManager::Set_Render_State(STATES[op.A], op.B); break;
        case SAMPLER_STATE: tvD3dDevManager::Set_Sampler_State(op.A, SAMPLER_TYPES[op.B], op.C); break;
        case TEXTURE: tvD3dDevManager::Set_D3D_Texture(op.A, Textures[op.B]); break;
        case STREAM: tvD3dDevManager::Set_Stream_Source(0, Buffers[op.A], op.B * 64, 32); break;
        case INDICES: tvD3dDevManager::Set_Indices(Buffers[op.A]); break;
        case VERTEX_SHADER: tvD3dDevManager::Set_Vertex_Shader(Shaders[op.A % 2]); break;
        case CONSTANTS: tvD3dDevManager::Set_Vertex_Shader_Constant_F(op.A * 8, Constants[0], 4); break;
        case DRAW: tvD3dDevManager::Draw_Primitive(D3DPT_TRIANGLELIST, 0, 2); break;
        default: break;
        }
    }
    tvD3dDevManager::Invalidate_State_Cache();
}

void Frame_Straight()
{
    for (const Op& op : Frame) {
        switch (op.Kind) {
        case RENDER_STATE: Device->Set_Render_State(STATES[op.A], op.B); break;
        case SAMPLER_STATE: Device->Set_Sampler_State(op.A, SAMPLER_TYPES[op.B], op.C); break;
        case TEXTURE: Device->Set_Texture(op.A, Textures[op.B]); break;
        case STREAM: Device->Set_Stream_Source(0, Buffers[op.A], op.B * 64, 32); break;
        case INDICES: Device->Set_Indices(Buffers[op.A]); break;
        case VERTEX_SHADER: Device->Set_Vertex_Shader(Shaders[op.A % 2]); break;
        case CONSTANTS: Device->Set_Vertex_Shader_Constant_F(op.A * 8, Constants[0], 4); break;
        case DRAW: Device->Draw_Primitive(D3DPT_TRIANGLELIST, 0, 2); break;
        default: break;
        }
    }
}

uint64_t CachedCalls = 0;
uint64_t StraightCalls = 0;

void BM_Frame_Through_Cache(benchmark::State& state)
{
    for (auto _ : state) {
        Device->CallCount = 0;
        Frame_Through_Cache();
        CachedCalls = Device->CallCount;
    }
    state.counters["device_calls"] = static_cast<double>(CachedCalls);
}

void BM_Frame_Straight_To_Device(benchmark::State& state)
{
    for (auto _ : state) {
        Device->CallCount = 0;
        Frame_Straight();
        StraightCalls = Device->CallCount;
    }
    state.counters["device_calls"] = static_cast<double>(StraightCalls);
}

BENCHMARK(BM_Frame_Through_Cache)->Repetitions(5);
BENCHMARK(BM_Frame_Straight_To_Device)->Repetitions(5);
}  // namespace

int main(int argc, char** argv)
{
    Start_Driver();
    RatioReporter reporter;
    Run_Benchmarks_Interleaved(argc, argv, reporter);
    std::printf("frame of %d calls: %llu device calls through the cache, %llu straight\n", FRAME_CALLS,
                static_cast<unsigned long long>(CachedCalls), static_cast<unsigned long long>(StraightCalls));
    if (CachedCalls > 0) {
        std::printf("ratio of device calls straight/cached: %.2f\n", static_cast<double>(StraightCalls) / static_cast<double>(CachedCalls));
    }
    const double cached = Median_Of(reporter.CpuMedians, "BM_Frame_Through_Cache");
    const double straight = Median_Of(reporter.CpuMedians, "BM_Frame_Straight_To_Device");
    if (cached > 0.0) std::printf("ratio of CPU time straight/cached: %.2f (above 1.0: the cache saves time)\n", straight / cached);
    for (GraphicsBufferClass*& buffer : Buffers) Safe_Release(buffer);
    for (GraphicsTextureClass*& texture : Textures) Safe_Release(texture);
    for (GraphicsShaderClass*& shader : Shaders) Safe_Release(shader);
    tvD3dDriver::Shutdown();
    System->Release();
    return 0;
}
