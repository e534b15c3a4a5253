// Scene_Render of a simple scene holding 10,000 renderables of which about a tenth
// lie in view, with the near and far cull trees against culling switched off, on the
// recording backend (so only our own CPU work is measured). Prints how many times
// less CPU time a frame takes with culling (our goal: at least 5 times).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/RatioReporter.h"
#include "platform/RecordingGraphics.h"
#include "tvGraphics/tvCamera.h"
#include "tvGraphics/tvRenderContext.h"
#include "tvGraphics/tvRenderTask.h"
#include "tvGraphics/tvSimpleScene.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"

namespace {

constexpr int SIDE = 100;              // 100 x 100 renderables
constexpr float SPACING = 11.3f;       // the view's footprint covers about a tenth of the grid
constexpr float CAMERA_HEIGHT = 500.0f;

// A unit box that queues one opaque task (and its shadow task) per submit; drawing it
// does nothing.
class Crate : public tvRenderable
{
public:
    tvRenderable* Clone() const override { return new Crate(*this); }
    const char*   Get_Name() const override { return "crate"; }
    void          Get_Obj_Space_Bounds(AABoxClass& box) const override { box = AABoxClass(Vector3(-1, -1, 0), Vector3(1, 1, 3)); }
    void          Submit_Render_Tasks(tvRenderContext& context) override
    {
        if (!Should_Render(context)) return;
        Get_World_Bounds();
        for (int phase : { PHASE_OPAQUE, PHASE_SHADOW }) {
            if (context.Is_Phase_Enabled(phase)) context.Add_Render_Task(new tvSimpleRenderTask(context, this, nullptr, &m_worldBounds), phase);
        }
    }
};

RecordingGraphicsSystemClass* System = nullptr;
GraphicsSystemClass* Factory()
{
    System->Add_Ref();
    return System;
}

struct World
{
    World()
    {
        System = new RecordingGraphicsSystemClass();
        RecordingWindowStruct window;
        window.WindowRect = { 0, 0, 800, 600 };
        window.ClientRect = { 0, 0, 800, 600 };
        System->Windows[Window] = window;
        System->Monitors[nullptr] = { 0, 0, 1024, 768 };
        Set_Graphics_System_Factory(&Factory);
        tvD3dDriver::Init(Window, nullptr, nullptr, false, true, 800, 600, 60, nullptr);
        tvD3dDriver::Init_Device();
        if (System->Device != nullptr) System->Device->Recording = false;
        tvGraphicsDriver::Set_Shader_Level(3);
        tvGraphicsDriver::Begin_Scene();

        Matrix3D at(true);
        at.Set_Translation(Vector3(0, 0, CAMERA_HEIGHT));
        camera.Set_Transform(at);
        for (bool culled : { false, true }) {
            auto& scene = culled ? culled_scene : plain_scene;
            scene.reset(new tvSimpleScene());
            scene->Add_Ref(0);
            scene->Set_Camera(&camera);
            for (int y = 0; y < SIDE; ++y) {
                for (int x = 0; x < SIDE; ++x) {
                    Crate* crate = new Crate();
                    Matrix3D m(true);
                    m.Set_Translation(Vector3((x - SIDE / 2) * SPACING, (y - SIDE / 2) * SPACING, 0.0f));
                    crate->Set_Transform(m);
                    scene->Add_Renderable(crate);
                }
            }
            if (culled) {
                scene->Enable_Culling(true);
                const float half = SIDE * SPACING / 2 + 10.0f;
                scene->Repartition_Culling(Vector3(-half, -half, -10), Vector3(half, half, 10), Vector3(50, 50, 50), 100.0f);
            }
        }
    }
    ~World()
    {
        plain_scene.release()->Release_Ref(0);
        culled_scene.release()->Release_Ref(0);
        tvGraphicsDriver::End_Scene();
        tvD3dDriver::Shutdown();
        Set_Graphics_System_Factory(nullptr);
        System->Release();
    }

    void* const Window = reinterpret_cast<void*>(0x1000);
    tvCamera camera;
    std::unique_ptr<tvSimpleScene> plain_scene, culled_scene;
};

World& The_World()
{
    static World world;
    return world;
}

void BM_Scene_Render_Culled(benchmark::State& state)
{
    World& world = The_World();
    for (auto _ : state) world.culled_scene->Scene_Render(1);
}

void BM_Scene_Render_Unculled(benchmark::State& state)
{
    World& world = The_World();
    for (auto _ : state) world.plain_scene->Scene_Render(1);
}

// The same frames without the shadow pass, whose light-aligned camera sees a wider
// region than the view.
void BM_Scene_Render_Culled_No_Shadows(benchmark::State& state)
{
    World& world = The_World();
    world.culled_scene->Set_Shadows_Enabled(false);
    for (auto _ : state) world.culled_scene->Scene_Render(1);
    world.culled_scene->Set_Shadows_Enabled(true);
}

void BM_Scene_Render_Unculled_No_Shadows(benchmark::State& state)
{
    World& world = The_World();
    world.plain_scene->Set_Shadows_Enabled(false);
    for (auto _ : state) world.plain_scene->Scene_Render(1);
    world.plain_scene->Set_Shadows_Enabled(true);
}

BENCHMARK(BM_Scene_Render_Culled);
BENCHMARK(BM_Scene_Render_Unculled);
BENCHMARK(BM_Scene_Render_Culled_No_Shadows);
BENCHMARK(BM_Scene_Render_Unculled_No_Shadows);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    Run_Benchmarks(argc, argv, reporter);
    const double culled = reporter.CpuTimes["BM_Scene_Render_Culled"];
    const double plain = reporter.CpuTimes["BM_Scene_Render_Unculled"];
    if (culled > 0.0 && plain > 0.0) {
        std::printf("culling %.1fx less CPU time per frame (%d renderables)\n", plain / culled, SIDE * SIDE);
    }
    const double culled_flat = reporter.CpuTimes["BM_Scene_Render_Culled_No_Shadows"];
    const double plain_flat = reporter.CpuTimes["BM_Scene_Render_Unculled_No_Shadows"];
    if (culled_flat > 0.0 && plain_flat > 0.0) {
        std::printf("without the shadow pass: culling %.1fx less CPU time per frame\n", plain_flat / culled_flat);
    }
    return 0;
}
