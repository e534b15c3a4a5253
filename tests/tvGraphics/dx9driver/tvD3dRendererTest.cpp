// The renderer on the recording backend: phase order and masks, phase-effect
// brackets, the dynamic-geometry schedule, buffer and batcher locks, depth sorting,
// immediate primitives and render kinds, frame effects and transitions.

#include "DriverSandbox.h"
#include "../SceneTestObjects.h"

#include "tvGraphics/tvCamera.h"
#include "tvGraphics/tvRenderContext.h"
#include "tvGraphics/dx9driver/tvD3dEffect.h"
#include "tvGraphics/dx9driver/tvD3dEffectInstance.h"
#include "tvGraphics/dx9driver/tvD3dRenderer.h"
#include "tvGraphics/dx9driver/tvD3dRenderTarget.h"
#include "tvGraphics/dx9driver/tvD3dTransitionEffects.h"
#include "tvGraphics/dx9driver/tvD3dVertexBatcher.h"
#include "tvGraphics/dx9driver/tvD3dMesh.h"
#include "tvGraphics/dx9driver/tvD3dTransformManager.h"
#include "tvGraphics/dx9driver/tvD3dVertexTypes.h"
#include "tvGraphics/tvSimpleScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

RecordingGraphicsDeviceClass* RecordedDevice = nullptr;

// A task that marks its execution in the device's call list.
class MarkerTask : public RecordingTask
{
public:
    using RecordingTask::RecordingTask;
    void Execute(tvRenderContext& context) override
    {
        RecordingTask::Execute(context);
        if (RecordedDevice != nullptr) RecordedDevice->Calls.push_back("Task " + Name);
    }
};

// A phase effect: pass 0 sets alpha ref to the phase number, pass 1 to 100 + it.
std::string Phase_Effect(int phase)
{
    return "technique T { pass P0 { AlphaRef = " + std::to_string(phase) + "; } pass P1 { AlphaRef = " +
           std::to_string(100 + phase) + "; } }\n";
}

class RendererTest : public DriverSandbox
{
protected:
    void SetUp() override
    {
        DriverSandbox::SetUp();
        Executed_Tasks().clear();
        RecordingTask::Filled.clear();
    }
    void TearDown() override
    {
        RecordedDevice = nullptr;
        tvGraphicsDriver::Set_Bloom(false);
        tvGraphicsDriver::Set_Heat_Distortion(false);
        tvGraphicsDriver::Set_Soft_Shadows(false);
        DriverSandbox::TearDown();
    }
    void Start_Device()
    {
        ASSERT_TRUE(Start());
        RecordedDevice = Device();
        camera.Set_Transform(Matrix3D(true));
    }
    // Calls recorded since the last Clear_Calls that start with one of the prefixes.
    std::vector<std::string> Calls_With(std::initializer_list<const char*> prefixes) const
    {
        std::vector<std::string> out;
        for (const std::string& call : Device()->Calls) {
            for (const char* prefix : prefixes) {
                if (call.rfind(prefix, 0) == 0) out.push_back(call);
            }
        }
        return out;
    }
    void Queue(tvRenderContext& context, int phase, const std::string& name, const AABoxClass* box = nullptr, int prim = 0,
               int lit = 0, int index = 0)
    {
        context.Add_Render_Task(new MarkerTask(context, nullptr, nullptr, box, name, prim, lit, index), phase);
    }

    tvCamera camera;
};

TEST_F(RendererTest, PhasesRunInOrderWithTheirEffectBrackets)
{
    for (int phase : { 0, 3, 6, 7 }) {
        static const char* names[] = { "PhaseTerrain", "", "", "PhaseOpaque", "", "", "PhaseShadow", "PhaseWater" };
        Make_File(std::string("Engine/") + names[phase] + ".fx", Phase_Effect(phase));
    }
    Start_Device();
    tvGraphicsDriver::Set_Shader_Level(3);
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvRenderContext context(&camera, nullptr);
    // Queued out of order; every phase gets one task, PHASE_BLOOM too.
    for (int phase = PHASE_COUNT - 1; phase >= 0; --phase) Queue(context, phase, tvD3dRenderer::Get_Phase_Name(phase));
    Device()->Clear_Calls();
    tvD3dRenderer::Render(context);
    EXPECT_EQ(context.Get_Render_Task_Count(), 0) << "every task deleted, the bloom one undrawn";
    const std::vector<std::string> expected_tasks = {
        "PHASE_TERRAIN", "PHASE_TERRAINMESH", "PHASE_FISSURE", "PHASE_OPAQUE", "PHASE_OCCLUDED",
        "PHASE_OPAQUE_NON_OCCLUDING", "PHASE_SHADOW", "PHASE_WATER", "PHASE_TRANSPARENT", "PHASE_LASERS", "PHASE_HEAT",
    };
    EXPECT_EQ(Executed_Tasks(), expected_tasks);
    // Phase 5 shares phase 3's effect; phases without an effect file get no bracket.
    const std::vector<std::string> expected_order = {
        "SetRenderState 24 0", "Task PHASE_TERRAIN", "SetRenderState 24 100", "Task PHASE_TERRAINMESH",
        "Task PHASE_FISSURE", "SetRenderState 24 3", "Task PHASE_OPAQUE", "SetRenderState 24 103", "Task PHASE_OCCLUDED",
        "SetRenderState 24 3", "Task PHASE_OPAQUE_NON_OCCLUDING", "SetRenderState 24 103", "SetRenderState 24 6",
        "Task PHASE_SHADOW", "SetRenderState 24 106", "SetRenderState 24 7", "Task PHASE_WATER", "SetRenderState 24 107",
        "Task PHASE_TRANSPARENT", "Task PHASE_LASERS", "Task PHASE_HEAT",
    };
    EXPECT_EQ(Calls_With({ "SetRenderState 24 ", "Task " }), expected_order);
    tvGraphicsDriver::End_Scene();
}

TEST_F(RendererTest, ShaderLevelZeroSkipsTheShadowPhaseButFillsItsGeometry)
{
    Start_Device();
    tvGraphicsDriver::Set_Shader_Level(0);
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvRenderContext context(&camera, nullptr);
    Queue(context, PHASE_SHADOW, "shadow", nullptr, 12);
    Queue(context, PHASE_OPAQUE, "opaque");
    tvD3dRenderer::Render(context);
    EXPECT_EQ(Executed_Tasks(), std::vector<std::string>{ "opaque" });
    ASSERT_EQ(RecordingTask::Filled.size(), 1u);
    EXPECT_EQ(RecordingTask::Filled[0], "shadow 0 -1 -1") << "geometry written with the full mask";
    EXPECT_EQ(context.Get_Render_Task_Count(), 0);
    tvGraphicsDriver::End_Scene();
}

TEST_F(RendererTest, RenderOutsideTheDeviceThreadIsReported)
{
    Start_Device();
    tvRenderContext context(&camera, nullptr);
    EXPECT_FALSE(tvD3dRenderer::Is_Rendering());
    tvD3dRenderer::Render(context);
    EXPECT_FALSE(Reported("GetCurrentThreadId() == tvGraphicsDriver::Get_Thread_ID()")) << "the test thread owns the device";
}

TEST_F(RendererTest, SceneCaptureFollowsTheTransparentPhaseEvenWhenEmpty)
{
    Start_Device();
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvGraphicsDriver::Set_Bloom(true);
    tvRenderContext context(&camera, nullptr);
    tvFrameEffectOptions options;
    options.Bloom = true;
    context.Set_Frame_Effect_Options(options);
    Queue(context, PHASE_OPAQUE, "opaque");
    Queue(context, PHASE_LASERS, "lasers");
    Device()->Clear_Calls();
    tvD3dRenderer::Render(context);
    const std::vector<std::string> order = Calls_With({ "Task", "StretchRect" });
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "Task opaque");
    EXPECT_EQ(order[1].rfind("StretchRect", 0), 0u) << "the copy comes before the later phases";
    EXPECT_EQ(order[2], "Task lasers");
    EXPECT_EQ(Device()->Count_Calls("Clear"), 0) << "no neutral clear without heat";
    tvGraphicsDriver::End_Scene();
}

TEST_F(RendererTest, HeatCaptureClearsToTheNeutralColourUnlessDebugging)
{
    Start_Device();
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    for (bool debug : { false, true }) {
        tvGraphicsDriver::Set_Heat_Distortion(true);
        tvGraphicsDriver::Set_Heat_Debug(debug);
        tvRenderContext context(&camera, nullptr);
        tvFrameEffectOptions options;
        options.Heat = true;
        context.Set_Frame_Effect_Options(options);
        Device()->Clear_Calls();
        tvD3dRenderer::Render(context);
        EXPECT_EQ(Device()->Count_Calls("StretchRect") >= 1, true) << debug;
        bool neutral = false;
        for (const std::string& call : Device()->Calls) neutral |= call.find("0x008080ff") != std::string::npos;
        EXPECT_EQ(neutral, !debug) << "heat debug " << debug;
    }
    tvGraphicsDriver::Set_Heat_Debug(false);
    tvGraphicsDriver::End_Scene();
}

TEST_F(RendererTest, StateSortingDrawsEachEffectsBatchBeforeTheOtherTasks)
{
    Make_File("A.fx", Phase_Effect(1));
    Make_File("B.fx", Phase_Effect(2));
    Start_Device();
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    SmartPtr<tvD3dEffectInstance> a(new tvD3dEffectInstance()), b(new tvD3dEffectInstance());
    ASSERT_TRUE(a->Init_From_Name("A"));
    ASSERT_TRUE(b->Init_From_Name("B"));
    for (bool sorting : { false, true }) {
        tvGraphicsDriver::Set_State_Sorting(sorting);
        Executed_Tasks().clear();
        tvRenderContext context(&camera, nullptr);
        const struct { const char* name; tvShaderInstance* shader; } queued[] = {
            { "plain 1", nullptr }, { "b 1", b.Get() }, { "a 1", a.Get() }, { "plain 2", nullptr }, { "b 2", b.Get() },
        };
        for (const auto& q : queued) {
            context.Add_Render_Task(new MarkerTask(context, nullptr, q.shader, nullptr, q.name), PHASE_OPAQUE);
        }
        tvD3dRenderer::Render(context);
        // Sorted: each effect begins once and runs every pass (two here) over its whole
        // batch; the effects in the effect manager's order, the other tasks after them.
        const std::vector<std::string> expected = sorting
            ? std::vector<std::string>{ "a 1", "a 1", "b 1", "b 2", "b 1", "b 2", "plain 1", "plain 2" }
            : std::vector<std::string>{ "plain 1", "b 1", "a 1", "plain 2", "b 2" };
        EXPECT_EQ(Executed_Tasks(), expected) << "state sorting " << sorting;
    }
    tvGraphicsDriver::Set_State_Sorting(true);   // the driver's default
    tvGraphicsDriver::End_Scene();
}

// --- Dynamic geometry --------------------------------------------------------------------

TEST_F(RendererTest, DynamicGeometryScheduleFlushesBeforeTheLimits)
{
    Start_Device();
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    struct Case
    {
        const char* what;
        std::vector<int> prims;               // primitive vertices of each task, in list order
        std::vector<std::string> filled;      // "name prim lit index" handles per Fill call
        bool error;
    };
    const Case cases[] = {
        { "small tasks share one flush", { 10, 20, 0 }, { "t0 0 -1 -1", "t1 0 -1 -1" }, false },
        { "65534 alone flushes empty first, then the next task flushes it", { 65534, 1 },
          { "t0 0 -1 -1", "t1 1 -1 -1" }, false },
        { "65535 is refused with the error line", { 65535, 5 }, { "t1 0 -1 -1" }, true },
        { "a total reaching 65534 starts a new flush", { 40000, 25534, 3 },
          { "t0 0 -1 -1", "t1 1 -1 -1", "t2 1 -1 -1" }, false },
    };
    for (const Case& c : cases) {
        Forget_Reports();
        RecordingTask::Filled.clear();
        tvD3dRenderer::Reset_Dynamic_Buffers();
        tvRenderContext context(&camera, nullptr);
        for (size_t i = 0; i < c.prims.size(); ++i) {
            Queue(context, PHASE_OPAQUE, "t" + std::to_string(i), nullptr, c.prims[i]);
        }
        tvD3dRenderer::Render(context);
        EXPECT_EQ(RecordingTask::Filled, c.filled) << c.what;
        EXPECT_EQ(Log.Contains("exceeded the dynamic geometry limits (65535 pverts, 0 lverts, 0 indices)"), c.error) << c.what;
    }
    tvGraphicsDriver::End_Scene();
}

TEST_F(RendererTest, LitAndIndexCountsGetTheirOwnBatchers)
{
    Start_Device();
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvRenderContext context(&camera, nullptr);
    Queue(context, PHASE_OPAQUE, "lit", nullptr, 0, 30, 0);
    Queue(context, PHASE_TRANSPARENT, "indexed", nullptr, 4, 0, 6);
    tvD3dRenderer::Render(context);
    const std::vector<std::string> expected = { "lit 0 0 0", "indexed 0 0 0" };
    EXPECT_EQ(RecordingTask::Filled, expected);
    tvGraphicsDriver::End_Scene();
}

TEST_F(RendererTest, BufferLocksAppendAndDiscard)
{
    Start_Device();
    tvD3dPrimVB buffer(TV_PRIM_VERTEX_FVF);
    ASSERT_NE(buffer.Lock(100), nullptr);
    EXPECT_EQ(buffer.Get_Last_Lock_Flags(), D3DLOCK_NOOVERWRITE);
    buffer.Unlock();
    ASSERT_NE(buffer.Lock(50), nullptr) << "a second lock retires the first range";
    EXPECT_EQ(buffer.Get_Start(), 100);
    EXPECT_EQ(buffer.Get_Count(), 50);
    buffer.Unlock();
    ASSERT_NE(buffer.Lock(65535 - 150), nullptr) << "count + start equal to the capacity discards";
    EXPECT_EQ(buffer.Get_Last_Lock_Flags(), D3DLOCK_DISCARD);
    EXPECT_EQ(buffer.Get_Start(), 0);
    buffer.Unlock();
    buffer.Set_Discard();
    ASSERT_NE(buffer.Lock(4), nullptr);
    EXPECT_EQ(buffer.Get_Last_Lock_Flags(), D3DLOCK_DISCARD);
    buffer.Unlock();
    Forget_Reports();
    EXPECT_EQ(buffer.Lock(65536), nullptr);
    EXPECT_TRUE(Reported("count <= m_vertexCount"));

    Device()->Clear_Calls();
    Forget_Reports();
    buffer.Lock(10);
    buffer.Unlock();
    EXPECT_TRUE(buffer.Draw(TVPRIM_QUADS, true));
    EXPECT_TRUE(Reported("primtype != TVPRIM_QUADS"));
    EXPECT_EQ(Device()->Count_Calls("DrawPrimitive"), 0);
    EXPECT_EQ(buffer.Get_Count(), 0) << "still advanced";
}

TEST_F(RendererTest, BatcherCursorFollowsTheBufferAndMovesOn)
{
    Start_Device();
    tvD3dVertexBatcher batcher(TV_PRIM_VERTEX_FVF);
    int handle = -7;
    ASSERT_TRUE(batcher.Begin(100, &handle));
    EXPECT_EQ(handle, 0);
    void* v = nullptr;
    int first = -1;
    ASSERT_TRUE(batcher.Get_Range(40, &v, &first));
    EXPECT_EQ(first, 0);
    // The task took 40 of 100: the buffer still appends behind all 100.
    batcher.Unlock();
    ASSERT_TRUE(batcher.Begin(10, &handle));
    ASSERT_TRUE(batcher.Get_Range(10, &v, &first));
    EXPECT_EQ(first, 100) << "the handed-out number is where the data lands";
    EXPECT_NE(v, nullptr);
    Forget_Reports();
    EXPECT_FALSE(batcher.Get_Range(1, &v, &first)) << "beyond what was begun";
    EXPECT_TRUE(Reported("m_curVertex + vert_count <= m_lockedVertEnd") || Reported("m_cursor + count <= m_lockedEnd"));
    batcher.Unlock();
    ASSERT_TRUE(batcher.Begin(65535 - 100, &handle));
    EXPECT_EQ(handle, 1) << "a batch that does not fit behind the cursor moves to a new buffer";
    EXPECT_EQ(batcher.Get_Buffer_Count(), 2);
    batcher.Unlock();
    Forget_Reports();
    EXPECT_FALSE(batcher.Begin(65535, &handle));
    EXPECT_EQ(handle, -1);
    EXPECT_TRUE(Reported("count < Get_Max_Batch_Size()"));
    batcher.Reset();
    ASSERT_TRUE(batcher.Begin(8, &handle));
    ASSERT_TRUE(batcher.Get_Range(8, &v, &first));
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(first, 0) << "after a reset the discard lock starts at 0 with the cursor";
    EXPECT_EQ(batcher.Get_Buffer(0)->Get_Last_Lock_Flags(), D3DLOCK_DISCARD);
    batcher.Unlock();
    Forget_Reports();
    EXPECT_FALSE(batcher.Set_Stream(5));
    EXPECT_TRUE(Reported("batch_handle < (int)m_vbArray.size()"));
}

// --- Depth sorting ----------------------------------------------------------------------

TEST_F(RendererTest, TransparentTasksDrawFarToNearWithNaNLast)
{
    Start_Device();
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AABoxClass near_box(Vector3(0, 0, -11), Vector3(0, 0, -9));
    AABoxClass far_box(Vector3(0, 0, -101), Vector3(0, 0, -99));
    AABoxClass mid_a(Vector3(0, 0, -51), Vector3(0, 0, -49));
    AABoxClass mid_b(Vector3(0, 0, -51), Vector3(0, 0, -49));
    AABoxClass bad;
    bad.Center = Vector3(nan, 0, 0);
    bad.Extent = Vector3(0, 0, 0);
    {
        tvRenderContext context(&camera, nullptr);
        Queue(context, PHASE_TRANSPARENT, "near", &near_box);
        Queue(context, PHASE_TRANSPARENT, "bad", &bad);
        Queue(context, PHASE_TRANSPARENT, "mid a", &mid_a);
        Queue(context, PHASE_TRANSPARENT, "far", &far_box);
        Queue(context, PHASE_TRANSPARENT, "mid b", &mid_b);
        tvD3dRenderer::Render(context);
        const std::vector<std::string> expected = { "far", "mid a", "mid b", "near", "bad" };
        EXPECT_EQ(Executed_Tasks(), expected) << "perspective: squared distance, equal depths stable";
    }
    Executed_Tasks().clear();
    {
        tvCamera ortho;
        ortho.Set_Orthographic(-10, 10, -10, 10);
        ortho.Set_Transform(Matrix3D(true));
        AABoxClass behind(Vector3(0, 0, 5), Vector3(0, 0, 7));
        tvRenderContext context(&ortho, nullptr);
        Queue(context, PHASE_TRANSPARENT, "behind", &behind);
        Queue(context, PHASE_TRANSPARENT, "near", &near_box);
        Queue(context, PHASE_TRANSPARENT, "far", &far_box);
        tvD3dRenderer::Render(context);
        const std::vector<std::string> expected = { "far", "near", "behind" };
        EXPECT_EQ(Executed_Tasks(), expected) << "orthographic: view depth, behind the camera last";
    }
    tvGraphicsDriver::End_Scene();
}

// --- Immediate primitives --------------------------------------------------------------------

TEST_F(RendererTest, ImmediateQuadsAndIndexedDraws)
{
    Start_Device();
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvPrimVertex* v = nullptr;
    ASSERT_TRUE(tvD3dRenderer::Lock_Dynamic_Prim(10, &v));
    ASSERT_NE(v, nullptr);
    Device()->Clear_Calls();
    tvD3dRenderer::Unlock_And_Render_Prim(TVPRIM_QUADS, tvD3dRenderer::KIND_OPAQUE, 0, 0);
    EXPECT_EQ(Calls_With({ "DrawIndexedPrimitive" }), std::vector<std::string>{ "DrawIndexedPrimitive 4 0 0 10 0 4" })
        << "10 vertices make 2 quads, 4 triangles";
    EXPECT_EQ(tvD3dRenderer::Get_Prim_Buffer()->Get_Count(), 0) << "the 2 extra vertices retire with the range";

    uint16_t* indices = nullptr;
    ASSERT_TRUE(tvD3dRenderer::Lock_Dynamic_Prim_Indexed(4, &v, 6, &indices));
    Device()->Clear_Calls();
    tvD3dRenderer::Unlock_And_Render_Prim(TVPRIM_TRIANGLE_LIST, tvD3dRenderer::KIND_ALPHA, 1, 3);
    EXPECT_EQ(Calls_With({ "DrawIndexedPrimitive" }), std::vector<std::string>{ "DrawIndexedPrimitive 4 10 0 4 0 2" });
    const std::vector<std::string> states = Calls_With({ "SetRenderState 23 " });
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], "SetRenderState 23 8") << "depth flag 1: always";
    EXPECT_EQ(states[1], "SetRenderState 23 4") << "restored to less-equal";
    tvGraphicsDriver::End_Scene();
}

class PassCounter : public tvShaderInstance
{
public:
    explicit PassCounter(int passes) : Passes(passes) {}
    int  Begin(tvRenderContext*, tvRenderTask*) override { return Passes; }
    void Begin_Pass(int) override { ++Begun; }
    void End_Pass() override {}
    void End() override {}
    int Passes;
    int Begun = 0;
};

TEST_F(RendererTest, ShaderDrawsRepeatTheRangeAndAPasslessDrawRetiresIt)
{
    Start_Device();
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvPrimVertex* v = nullptr;
    PassCounter two(2);
    tvD3dRenderer::Lock_Dynamic_Prim(8, &v);
    Device()->Clear_Calls();
    tvD3dRenderer::Unlock_And_Render_Prim_Shader(TVPRIM_QUADS, &two);
    EXPECT_EQ(Device()->Count_Calls("DrawIndexedPrimitive"), 2) << "the same quads in both passes";

    PassCounter none(0);
    uint16_t* indices = nullptr;
    tvD3dRenderer::Lock_Dynamic_Prim_Indexed(3, &v, 3, &indices);
    tvD3dRenderer::Unlock_And_Render_Prim_Shader(TVPRIM_TRIANGLE_LIST, &none);
    EXPECT_EQ(tvD3dRenderer::Get_Index_Buffer()->Get_Count(), 0) << "the pending indices retire too";
    tvD3dRenderer::Lock_Dynamic_Prim(3, &v);
    Device()->Clear_Calls();
    tvD3dRenderer::Unlock_And_Render_Prim(TVPRIM_TRIANGLE_LIST, tvD3dRenderer::KIND_OPAQUE, 0, 0);
    EXPECT_EQ(Calls_With({ "DrawPrimitive", "DrawIndexedPrimitive" }).size(), 1u);
    EXPECT_EQ(Device()->Count_Calls("DrawIndexedPrimitive"), 0) << "no stale index range picked up";
    tvGraphicsDriver::End_Scene();
}

TEST_F(RendererTest, BatchedQuadsUseTheQuadIndexBuffer)
{
    Start_Device();
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    int handle = -1;
    ASSERT_TRUE(tvD3dRenderer::Begin_Vertex_Batch(8, &handle));
    tvPrimVertex* v = nullptr;
    int first = -1;
    ASSERT_TRUE(tvD3dRenderer::Add_Batch_Vertices(8, &v, &first));
    tvD3dRenderer::Unlock_Vertex_Batch();
    Device()->Clear_Calls();
    tvD3dRenderer::Render_Prim_Batch(handle, first, -1, 0, 8, 2, TVPRIM_QUADS, tvD3dRenderer::KIND_OPAQUE, 0, 0);
    EXPECT_EQ(Calls_With({ "DrawIndexedPrimitive" }), std::vector<std::string>{ "DrawIndexedPrimitive 4 0 0 8 0 4" });
    tvD3dRenderer::Reset_Dynamic_Buffers();
    tvGraphicsDriver::End_Scene();
}

// --- Mesh tasks -------------------------------------------------------------------------------

class SkinningCounter : public PassCounter
{
public:
    SkinningCounter(int passes, bool skinned) : PassCounter(passes), Skinned(skinned) {}
    bool Is_CPU_Skinned() const override { return Skinned; }
    bool Skinned;
};

TEST_F(RendererTest, MeshTasksDrawEveryPassWithTheirCaptures)
{
    Start_Device();
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvD3dMasterVertex vertices[3] = {};
    vertices[1].Position[0] = 1.0f;
    vertices[2].Position[1] = 1.0f;
    const uint16_t indices[3] = { 0, 1, 2 };
    tvD3dMesh* mesh = new tvD3dMesh();
    mesh->Add_Ref(0);
    SkinningCounter plain(2, false), skinned(1, true);
    ASSERT_TRUE(mesh->Create(vertices, 3, indices, 3, &plain, false));
    BoxRenderable owner("owner");
    Matrix3D placed(true);
    placed.Set_Translation(Vector3(7, 8, 9));
    owner.Set_Transform(placed);

    tvRenderContext context(&camera, nullptr);
    SHLightingStruct base{};
    context.Push_Lighting(&base);
    for (SkinningCounter* shader : { &plain, &skinned }) {
        tvMeshRenderTask task(context, &owner, mesh, shader, nullptr);
        EXPECT_EQ(task.Get_Skeleton(), nullptr) << "queued outside any model";
        EXPECT_EQ(task.Get_Light_Set(), &base);
        Device()->Clear_Calls();
        task.Execute(context);
        EXPECT_EQ(Device()->Count_Calls("DrawIndexedPrimitive"), shader->Passes) << shader->Skinned;
        const Vector3 at = tvD3dTransformManager::Get_World_Transform().Get_Translation();
        EXPECT_EQ(at.X, shader->Skinned ? 0.0f : 7.0f) << "CPU skinning draws with the identity";
    }
    context.Pop_Lighting();
    mesh->Release_Ref(0);
    tvGraphicsDriver::End_Scene();
}

// --- Cube capture -----------------------------------------------------------------------------

// Records the camera axes of every render it is asked to queue for.
class AxisRecorder : public BoxRenderable
{
public:
    AxisRecorder() : BoxRenderable("recorder", AABoxClass(Vector3(-1e4f, -1e4f, -1e4f), Vector3(1e4f, 1e4f, 1e4f))) {}
    void Submit_Render_Tasks(tvRenderContext& context) override
    {
        if (context.Get_Phase_Mask() == (1u << PHASE_SHADOW)) return;
        Vector3 y, z;
        context.Get_Camera()->Get_Transform().Get_Axes(nullptr, &y, &z);
        Looks.push_back(-z);
        Ups.push_back(y);
    }
    std::vector<Vector3> Looks, Ups;
};

TEST_F(RendererTest, CubeCaptureTurnsTheCameraToEachFace)
{
    Start_Device();
    SmartPtr<tvD3dRenderTarget> cube = tvGraphicsDriver::Create_Cube_Render_Target(16);
    tvSimpleScene* scene = new tvSimpleScene();
    scene->Add_Ref(0);
    scene->Set_Camera(&camera);
    AxisRecorder* recorder = new AxisRecorder();
    scene->Add_Renderable(recorder);
    ASSERT_TRUE(tvD3dRenderer::Render_To_Cube_Target(cube.Get(), nullptr, scene, Vector3(1, 2, 3)));
    EXPECT_EQ(scene->Get_Camera(), &camera) << "the scene's camera is given back";
    const Vector3 looks[6] = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } };
    const Vector3 ups[6] = { { 0, 1, 0 }, { 0, 1, 0 }, { 0, 0, -1 }, { 0, 0, 1 }, { 0, 1, 0 }, { 0, 1, 0 } };
    ASSERT_EQ(recorder->Looks.size(), 6u);
    for (int face = 0; face < 6; ++face) {
        EXPECT_EQ(recorder->Looks[static_cast<size_t>(face)].X, looks[face].X) << face;
        EXPECT_EQ(recorder->Looks[static_cast<size_t>(face)].Y, looks[face].Y) << face;
        EXPECT_EQ(recorder->Looks[static_cast<size_t>(face)].Z, looks[face].Z) << face;
        EXPECT_EQ(recorder->Ups[static_cast<size_t>(face)].Y, ups[face].Y) << face;
        EXPECT_EQ(recorder->Ups[static_cast<size_t>(face)].Z, ups[face].Z) << face;
    }
    SmartPtr<tvD3dRenderTarget> flat = tvGraphicsDriver::Create_Render_Target(16, 16);
    Forget_Reports();
    EXPECT_FALSE(tvGraphicsDriver::Render_To_Cube_Target(flat.Get(), nullptr, scene, Vector3(0, 0, 0)));
    EXPECT_FALSE(Reported("rt->Get_Texture_Type() == tvGraphicsDriver::TEX_TYPE_CUBE")) << "the driver refuses it first";
    EXPECT_FALSE(tvD3dRenderer::Render_To_Cube_Target(flat.Get(), nullptr, scene, Vector3(0, 0, 0)));
    EXPECT_TRUE(Reported("rt->Get_Texture_Type() == tvGraphicsDriver::TEX_TYPE_CUBE"));
    scene->Release_Ref(0);
}

TEST_F(RendererTest, FillRateMeasurementDrawsSixHundredScreenQuads)
{
    Start_Device();
    Device()->Clear_Calls();
    const double rate = tvD3dRenderer::Measure_Fill_Rate();
    EXPECT_GE(rate, 0.0);
    EXPECT_EQ(Device()->Count_Calls("DrawIndexedPrimitive"), 600);
    EXPECT_EQ(Device()->Count_Calls("Present"), 11) << "five frames before, the measured one, five after";
}

// --- Transitions and frame effects ----------------------------------------------------------

TEST_F(RendererTest, WipeAndFadeTimings)
{
    Start_Device();
    tvD3dTransitionEffectLinearWipe* wipe = tvD3dRenderer::Get_Linear_Wipe();
    ASSERT_NE(wipe, nullptr);
    tvD3dRenderer::Set_Transition_Mode(tvD3dRenderer::FRAME_EFFECT_LINEAR_WIPE);
    wipe->Set_Duration(1.0f);
    std::vector<float> drawn;
    for (int frame = 0; frame < 4; ++frame) {
        tvD3dRenderer::Render_Frame_Effect(0.25f);
        if (tvD3dRenderer::Get_Transition_Mode() != 0) drawn.push_back(wipe->Get_Elapsed() / wipe->Get_Duration());
    }
    EXPECT_EQ(drawn, (std::vector<float>{ 0.25f, 0.5f, 0.75f }));
    EXPECT_EQ(tvD3dRenderer::Get_Transition_Mode(), 0) << "done on the fourth frame";

    wipe->Set_Duration(0.0f);
    tvD3dRenderer::Set_Transition_Mode(tvD3dRenderer::FRAME_EFFECT_LINEAR_WIPE);
    tvD3dRenderer::Render_Frame_Effect(0.0f);
    EXPECT_EQ(tvD3dRenderer::Get_Transition_Mode(), 0) << "a zero duration is done at once";

    tvD3dTransitionEffectAlphaFade* fade = tvD3dRenderer::Get_Alpha_Fade();
    ASSERT_NE(fade, nullptr);
    tvD3dRenderer::Set_Transition_Value(2.0f);
    tvD3dRenderer::Set_Transition_Mode(tvD3dRenderer::FRAME_EFFECT_ALPHA_FADE);
    tvD3dRenderer::Render_Frame_Effect(0.5f);
    EXPECT_EQ(fade->Get_Alpha_Byte(), 191);

    const Matrix3D m = tvD3dTransitionEffectLinearWipe::Compute_Wipe_Matrix(Vector2(1, 0), 0.5f);
    const float o = -0.6f + 0.5f * 3.0f;
    EXPECT_NEAR(m[1].X, 1.0f, 1e-6f);
    EXPECT_NEAR(m[1].Y, 0.0f, 1e-6f);
    EXPECT_NEAR(m[1].W, -o, 1e-6f) << "VVec = (1, 0, 0, -o)";
    EXPECT_NEAR(m[0].X, 0.0f, 1e-6f);
    EXPECT_NEAR(m[0].Y, 1.0f, 1e-6f);
    EXPECT_NEAR(m[0].W, 0.0f, 1e-6f) << "UVec = (0, 1, 0, 0)";
}

TEST_F(RendererTest, MotionBlurCapturesFirstAndBlursAfter)
{
    Start_Device();
    ASSERT_NE(tvD3dRenderer::Get_Previous_Frame_Target(), nullptr);
    tvD3dRenderer::Set_Transition_Mode(tvD3dRenderer::FRAME_EFFECT_MOTION_BLUR);
    EXPECT_FALSE(tvD3dRenderer::Is_Previous_Frame_Valid());
    Device()->Clear_Calls();
    tvD3dRenderer::Render_Frame_Effect(0.1f);
    EXPECT_TRUE(tvD3dRenderer::Is_Previous_Frame_Valid());
    EXPECT_GE(Device()->Count_Calls("StretchRect"), 1);
    EXPECT_TRUE(tvD3dRenderer::Capture_Frame_Effect_Source());
    // A reset ends a transition but keeps the blur.
    tvD3dRenderer::Set_Transition_Mode(tvD3dRenderer::FRAME_EFFECT_ALPHA_FADE);
    tvD3dRenderer::Invalidate_Device_Objects();
    EXPECT_EQ(tvD3dRenderer::Get_Transition_Mode(), 0);
    tvD3dRenderer::Restore_Device_Objects();
}

TEST_F(RendererTest, MissingEffectsSwitchFeaturesOff)
{
    Start_Device();
    tvGraphicsDriver::Set_Bloom(true);
    tvGraphicsDriver::Set_Heat_Distortion(true);
    tvGraphicsDriver::Set_Soft_Shadows(true);
    tvD3dRenderer::Validate_Features();
    EXPECT_FALSE(tvGraphicsDriver::Get_Bloom());
    EXPECT_FALSE(tvGraphicsDriver::Get_Heat_Distortion());
    EXPECT_FALSE(tvGraphicsDriver::Get_Soft_Shadows());
    EXPECT_FALSE(tvD3dRenderer::Is_Effect_Available(tvD3dRenderer::KIND_OPAQUE));
    EXPECT_FALSE(tvD3dRenderer::Is_Effect_Available(99));
    EXPECT_FALSE(tvD3dRenderer::Is_Bump_Effect_Available(tvD3dRenderer::KIND_PARTICLE_BUMP_ALPHA));
    EXPECT_STREQ(tvD3dRenderer::Get_Phase_Name(12), "PHASE_COUNT");
    EXPECT_STREQ(tvD3dRenderer::Get_Phase_Name(-1), "UNKNOWN");
}

TEST_F(RendererTest, StencilDarkeningDrawsOneScreenPassOrTwoWithSoftShadows)
{
    Start_Device();
    ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
    tvRenderContext context(&camera, nullptr);
    Device()->Clear_Calls();
    tvD3dRenderer::Darken_Stencil_Shadows(context);
    EXPECT_EQ(Device()->Count_Calls("DrawPrimitive"), 1);
    EXPECT_EQ(Device()->Count_Calls("StretchRect"), 0);
    tvGraphicsDriver::Set_Soft_Shadows(true);
    Device()->Clear_Calls();
    tvD3dRenderer::Darken_Stencil_Shadows(context);
    EXPECT_EQ(Device()->Count_Calls("DrawPrimitive"), 2);
    EXPECT_EQ(Device()->Count_Calls("StretchRect"), 1);
    tvGraphicsDriver::End_Scene();
}

}  // namespace
