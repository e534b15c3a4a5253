// Renderables (flags, transforms, local offsets, world bounds, hierarchy), the render
// context (stacks, limits, task lists, bounds, phase mask) and render-task captures.

#include "SceneTestObjects.h"
#include "support/FileLayerSandbox.h"

#include "tvGraphics/tvScene.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "ROZuv/QVMath/TreeCull.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class TestScene : public tvScene
{
public:
    void Add_Renderable(tvRenderable* r) override { r->Set_Parent(this); }
    void Remove_Renderable(tvRenderable* r) override { r->Set_Parent(nullptr); ++Removed; }
    tvSceneIterator* Create_Iterator() override { return nullptr; }
    void Release_Iterator(tvSceneIterator*) override {}
    int Removed = 0;
};

// A model-like parent that is not a scene and counts validations.
class ParentRenderable : public BoxRenderable
{
public:
    ParentRenderable() : BoxRenderable("parent") {}
    void Validate_Transform() override { ++Validations; tvRenderable::Validate_Transform(); }
    int Validations = 0;
};

void Expect_Vector(const Vector3& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.X, x, 1e-5f) << what;
    EXPECT_NEAR(v.Y, y, 1e-5f) << what;
    EXPECT_NEAR(v.Z, z, 1e-5f) << what;
}

class RenderableTest : public FileLayerSandbox
{
};

TEST_F(RenderableTest, DefaultsAndCopyFlags)
{
    BoxRenderable r;
    EXPECT_TRUE(r.Get_Flag(tvRenderable::FLAG_BOUNDS_DIRTY));
    EXPECT_TRUE(r.Get_Flag(tvRenderable::FLAG_CASTS_SHADOW));
    EXPECT_EQ(r.Get_Flags(), (1u << 4) | (1u << 8));
    EXPECT_EQ(r.Get_Render_Mode_Mask(), 1u);
    EXPECT_EQ(r.Get_Collision_Mask(), 1);
    EXPECT_EQ(r.Get_Alt_Index(), -1);
    EXPECT_EQ(r.Get_Parent(), nullptr);

    r.Set_Far_Object(true);
    r.Set_Hidden(true);
    r.Get_World_Bounds();
    EXPECT_FALSE(r.Get_Flag(tvRenderable::FLAG_BOUNDS_DIRTY));
    TestScene scene;
    r.Set_Parent(&scene);
    BoxRenderable copy(r);
    EXPECT_TRUE(copy.Is_Far_Object());
    EXPECT_TRUE(copy.Is_Hidden());
    EXPECT_TRUE(copy.Get_Flag(tvRenderable::FLAG_BOUNDS_DIRTY)) << "a copy recomputes its bounds";
    EXPECT_EQ(copy.Get_Parent(), nullptr);
    r.Set_Parent(nullptr);
}

TEST_F(RenderableTest, WorldBoundsAreCachedAndRotated)
{
    BoxRenderable r("box", AABoxClass(Vector3(-1, -2, -3), Vector3(1, 2, 3)));
    Matrix3D m(true);
    m.Rotate_Z(1.5707964f);
    m.Set_Translation(Vector3(10, 0, 0));
    r.Set_Transform(m);
    AABoxClass box;
    r.Get_World_Bounds(&box);
    EXPECT_EQ(r.BoundsCalls, 1);
    Expect_Vector(box.Center, 10, 0, 0, "centre");
    Expect_Vector(box.Extent, 2, 1, 3, "a quarter turn about Z swaps X and Y");
    r.Get_World_Bounds(&box);
    EXPECT_EQ(r.BoundsCalls, 1) << "no recompute without a new transform";
    r.Set_Transform(m);
    r.Get_World_Bounds(&box);
    EXPECT_EQ(r.BoundsCalls, 2);
}

TEST_F(RenderableTest, BadObjectBoundsBecomeAnEmptyBox)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : { nan, inf, -inf }) {
        Forget_Reports();
        BoxRenderable r;
        r.Box.Extent = Vector3(1, bad, 1);
        AABoxClass box;
        r.Get_World_Bounds(&box);
        EXPECT_TRUE(Reported("m_worldBounds.Is_Valid()")) << bad;
        EXPECT_TRUE(box.Is_Valid()) << bad;
        Expect_Vector(box.Extent, 0, 0, 0, "empty box");
    }
}

TEST_F(RenderableTest, LocalOffsetReplacesThePreviousOne)
{
    BoxRenderable r;
    Matrix3D base(true);
    base.Set_Translation(Vector3(100, 0, 0));
    r.Set_Transform(base);
    Matrix3D o1(true), o2(true);
    o1.Set_Translation(Vector3(0, 5, 0));
    o2.Rotate_Z(1.5707964f);
    o2.Set_Translation(Vector3(0, 0, 7));
    r.Set_Local_Offset(o1);
    Expect_Vector(r.Get_Transform().Get_Translation(), 100, 5, 0, "base x o1");
    r.Set_Local_Offset(o2);
    Expect_Vector(r.Get_Transform().Get_Translation(), 100, 0, 7, "base x o2, not base x o1 x o2");
    r.Clear_Local_Offset();
    EXPECT_FALSE(r.Get_Flag(tvRenderable::FLAG_HAS_LOCAL_OFFSET));
    Expect_Vector(r.Get_Transform().Get_Translation(), 100, 0, 0, "back to the base");
    // Setting the world transform to itself keeps the offset applied once.
    r.Set_Local_Offset(o1);
    r.Set_Transform(base);
    Expect_Vector(r.Get_Transform().Get_Translation(), 100, 5, 0, "re-applied after a new transform");
}

TEST_F(RenderableTest, RenderModesAndSuppression)
{
    BoxRenderable r;
    const struct { uint32_t mask; int mode; bool drawn; } cases[] = {
        { 1, 1, true }, { 1, 2, false }, { 1, 4, false }, { 7, 1, true }, { 7, 3, true }, { 7, 6, true }, { 7, 7, true },
        { 5, 2, false }, { 5, 4, true },
    };
    for (const auto& c : cases) {
        r.Set_Render_Mode_Mask(c.mask);
        EXPECT_EQ(r.Is_Rendered_In_Mode(c.mode), c.drawn) << "mask " << c.mask << " mode " << c.mode;
    }
    const int hiding[] = { tvRenderable::FLAG_HIDDEN, tvRenderable::FLAG_BONE_HIDDEN, tvRenderable::FLAG_LOD_HIDDEN,
                           tvRenderable::FLAG_ALT_HIDDEN };
    for (int bit : hiding) {
        BoxRenderable h;
        EXPECT_FALSE(h.Is_Render_Suppressed());
        h.Set_Flag(bit, true);
        EXPECT_TRUE(h.Is_Render_Suppressed()) << bit;
    }
}

TEST_F(RenderableTest, AltIndexFromName)
{
    const struct { const char* name; int index; } cases[] = {
        { "hull_ALT2", 2 }, { "turret_ALT12_LOD1", 12 }, { "hull", -1 }, { "", -1 }, { nullptr, -1 },
    };
    for (const auto& c : cases) EXPECT_EQ(tvRenderable::Get_Alt_Index_From_Name(c.name), c.index) << (c.name ? c.name : "null");
}

TEST_F(RenderableTest, SceneAndTopRenderable)
{
    TestScene scene;
    ParentRenderable model;
    BoxRenderable sub;
    EXPECT_EQ(sub.Get_Scene(), nullptr);
    EXPECT_EQ(sub.Get_Top_Renderable(), nullptr);
    model.Set_Parent(&scene);
    sub.Set_Parent(&model);
    EXPECT_EQ(sub.Get_Scene(), &scene);
    EXPECT_EQ(sub.Get_Top_Renderable(), &model);
    EXPECT_EQ(model.Get_Top_Renderable(), &model);
    EXPECT_TRUE(QV_Is_Type<tvRenderable>(&scene));
    EXPECT_STREQ(scene.Get_Runtime_Type()->Name, "tvScene");
    sub.Get_Transform();
    EXPECT_EQ(model.Validations, 1) << "reading the transform validates the parent";
    sub.Set_Parent(nullptr);
    model.Set_Parent(nullptr);
}

TEST_F(RenderableTest, TransformRefilesCullLinksOnlyUnderAScene)
{
    TestScene scene;
    TreeCullClass tree;
    BoxRenderable r;
    r.Set_Parent(&scene);
    tree.Add_Object(&r);
    Matrix3D far_away(true);
    far_away.Set_Translation(Vector3(500, 0, 0));
    r.Set_Transform(far_away);
    tree.Collect_Objects_In_Box(AABoxClass(Vector3(499, -1, -1), Vector3(501, 1, 1)));
    ASSERT_NE(tree.Get_First_Collected(), nullptr);
    EXPECT_EQ(tree.Get_First_Collected()->Get_Cull_Object(), &r);
    tree.Remove_Object(&r);
    r.Set_Parent(nullptr);
}

// --- Render context -----------------------------------------------------------------

class RenderContextTest : public FileLayerSandbox
{
protected:
    void TearDown() override
    {
        tvGraphicsDriver::Set_Heat_Distortion(false);
        FileLayerSandbox::TearDown();
    }
};

TEST_F(RenderContextTest, FreshContext)
{
    tvRenderContext context(nullptr, nullptr);
    const Vector4& scale = context.Get_Light_Scale();
    EXPECT_EQ(scale.X, 1.0f);
    EXPECT_EQ(scale.W, 1.0f);
    EXPECT_EQ(context.Get_Skeleton(), nullptr);
    EXPECT_EQ(context.Get_Render_Task_Count(), 0);
    EXPECT_EQ(context.Get_Phase_Mask(), 3071u);
    EXPECT_EQ(context.Get_Render_Mode(), 1);
    EXPECT_FALSE(context.Is_Water_Pass());
    Forget_Reports();
    EXPECT_EQ(context.Get_Lighting(), nullptr);
    EXPECT_TRUE(Reported("m_dynamicLightingHead > 0"));
    AABoxClass box;
    context.Compute_Bounds(box);
    Expect_Vector(box.Center, 0, 0, 0, "centre of nothing");
    EXPECT_FLOAT_EQ(box.Extent.X, 1e18f);
}

TEST_F(RenderContextTest, LightScaleMultiplies)
{
    tvRenderContext context(nullptr, nullptr);
    context.Push_Light_Scale(Vector4(0.5f, 1, 1, 1));
    context.Push_Light_Scale(Vector4(0.5f, 1, 1, 1));
    EXPECT_FLOAT_EQ(context.Get_Light_Scale().X, 0.25f);
    context.Pop_Light_Scale();
    context.Pop_Light_Scale();
    EXPECT_FLOAT_EQ(context.Get_Light_Scale().X, 1.0f);
}

TEST_F(RenderContextTest, PushesPastTheLimitAreRefusedAndPopsStayPaired)
{
    tvRenderContext context(nullptr, nullptr);
    tvSkeleton* fake = reinterpret_cast<tvSkeleton*>(0x10);
    // 14 pushes reach 15 entries with the constructor's null one; the 15th is refused.
    for (int i = 0; i < 14; ++i) context.Push_Skeleton(fake);
    EXPECT_FALSE(Reported("m_skeletonHead < MAX_SKELETON_RECURSION-1"));
    context.Push_Skeleton(nullptr);
    EXPECT_TRUE(Reported("m_skeletonHead < MAX_SKELETON_RECURSION-1"));
    EXPECT_EQ(context.Get_Skeleton(), fake) << "the refused push left the top alone";
    context.Pop_Skeleton();   // pairs with the refused push
    EXPECT_EQ(context.Get_Skeleton(), fake);
    for (int i = 0; i < 14; ++i) context.Pop_Skeleton();
    EXPECT_EQ(context.Get_Skeleton(), nullptr) << "back to the constructor's entry";

    Forget_Reports();
    for (int i = 0; i < 20; ++i) context.Push_Light_Scale(Vector4(0.5f, 1, 1, 1));
    EXPECT_TRUE(Reported("m_lightScaleHead < MAX_LIGHT_SCALE_RECURSION-1"));
    for (int i = 0; i < 20; ++i) context.Pop_Light_Scale();
    EXPECT_FLOAT_EQ(context.Get_Light_Scale().X, 1.0f);

    Forget_Reports();
    tvExtraRenderPass* pass = reinterpret_cast<tvExtraRenderPass*>(0x20);
    for (int i = 0; i < 18; ++i) context.Push_Extra_Pass(pass);
    EXPECT_TRUE(Reported("m_extraPassCount < MAX_EXTRA_RENDER_PASSES-1"));
    EXPECT_EQ(context.Get_Extra_Pass_Count(), 15);
    context.Pop_Extra_Passes(18);
    EXPECT_EQ(context.Get_Extra_Pass_Count(), 0);

    Forget_Reports();
    SHLightingStruct base{};
    for (int i = 0; i < 16; ++i) context.Push_Lighting(&base);
    EXPECT_TRUE(Reported("m_dynamicLightingHead < MAX_LIGHTING_RECURSION-1"));
    for (int i = 0; i < 16; ++i) context.Pop_Lighting();
    EXPECT_EQ(context.Peek_Lighting(), nullptr);
}

TEST_F(RenderContextTest, LightSetsCopyTheTopAndStopAt4096)
{
    tvRenderContext context(nullptr, nullptr);
    SHLightingStruct base{};
    base.L[0] = Vector3(0.25f, 0.5f, 0.75f);
    context.Push_Lighting(&base);
    SHLightingStruct* first = context.Allocate_Light_Set();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->L[0].Y, 0.5f);
    for (int i = 1; i < tvRenderContext::MAX_DYNAMIC_LIGHT_SETS; ++i) ASSERT_NE(context.Allocate_Light_Set(), nullptr) << i;
    EXPECT_FALSE(Reported("m_lightSetCount < MAX_DYNAMIC_LIGHT_SETS"));
    EXPECT_EQ(context.Allocate_Light_Set(), nullptr);
    EXPECT_TRUE(Reported("m_lightSetCount < MAX_DYNAMIC_LIGHT_SETS"));
    context.Pop_Lighting();
}

TEST_F(RenderContextTest, PhaseMaskDropsHeatUnlessBothSwitchesAreOn)
{
    const struct { bool driver; bool options; uint32_t expected; } cases[] = {
        { false, false, 959 }, { true, false, 959 }, { false, true, 959 }, { true, true, 3007 },
    };
    for (const auto& c : cases) {
        tvGraphicsDriver::Set_Heat_Distortion(c.driver);
        tvRenderContext context(nullptr, nullptr);
        tvFrameEffectOptions options;
        options.Heat = c.options;
        context.Set_Frame_Effect_Options(options);
        context.Set_Phase_Mask(3007);
        EXPECT_EQ(context.Get_Phase_Mask(), c.expected) << c.driver << c.options;
    }
}

TEST_F(RenderContextTest, TaskListsRefuseDuplicatesAndDeleteOnDestruction)
{
    RecordingTask::Alive = 0;
    {
        tvRenderContext context(nullptr, nullptr);
        AABoxClass a(Vector3(0, 0, 0), Vector3(2, 2, 2));
        AABoxClass b(Vector3(-4, 1, 1), Vector3(-2, 3, 5));
        auto* task = new RecordingTask(context, nullptr, nullptr, &a, "a");
        context.Add_Render_Task(task, PHASE_OPAQUE);
        context.Add_Render_Task(task, PHASE_OPAQUE);
        context.Add_Render_Task(new RecordingTask(context, nullptr, nullptr, &b, "b"), PHASE_TRANSPARENT);
        EXPECT_EQ(context.Get_Render_Task_Count(), 2);
        AABoxClass box;
        context.Compute_Bounds(box);
        Expect_Vector(box.Center, -1, 1.5f, 2.5f, "centre of both");
        Expect_Vector(box.Extent, 3, 1.5f, 2.5f, "extent of both");
        Forget_Reports();
        context.Add_Render_Task(new RecordingTask(context, nullptr, nullptr, &b, "bad"), PHASE_COUNT);
        EXPECT_TRUE(Reported("phase < PHASE_COUNT"));
        EXPECT_EQ(RecordingTask::Alive, 2) << "a task for no phase is deleted at once";
        context.Get_Phase_List(-1);
        EXPECT_TRUE(Reported("phase >= 0"));
    }
    EXPECT_EQ(RecordingTask::Alive, 0) << "the context deletes what is still queued";
}

TEST_F(RenderContextTest, TasksCaptureTheTopsWhenQueued)
{
    tvRenderContext context(nullptr, nullptr);
    SHLightingStruct base{}, model_set{};
    context.Push_Lighting(&base);
    RecordingTask outside(context, nullptr, nullptr, nullptr, "outside");
    context.Push_Light_Scale(Vector4(1, 1, 1, 0.5f));
    context.Push_Lighting(&model_set);
    RecordingTask inside(context, nullptr, nullptr, nullptr, "inside");
    context.Pop_Lighting();
    context.Pop_Light_Scale();
    EXPECT_FLOAT_EQ(inside.Get_Light_Scale().W, 0.5f) << "kept after the pop";
    EXPECT_EQ(inside.Get_Light_Set(), &model_set);
    EXPECT_FLOAT_EQ(outside.Get_Light_Scale().W, 1.0f);
    EXPECT_EQ(outside.Get_Light_Set(), &base);
    EXPECT_STREQ(inside.Get_Runtime_Type()->Name, "tvRenderTask");
    context.Pop_Lighting();
}

// --- Scene base -------------------------------------------------------------------------

class SceneBaseTest : public FileLayerSandbox
{
};

TEST_F(SceneBaseTest, ThinkClampsAndWrapsTheSceneTime)
{
    TestScene scene;
    BoxRenderable r;
    EXPECT_TRUE(scene.Register(&r, tvScene::PROC_THINK));
    EXPECT_FALSE(scene.Register(&r, tvScene::PROC_THINK)) << "registered once";
    scene.Render_Think(5.0f);
    EXPECT_FLOAT_EQ(scene.Get_Scene_Time(), 1.0f);
    EXPECT_EQ(r.ThinkCalls, 1);
    EXPECT_FLOAT_EQ(r.Thought, 1.0f) << "members think with the clamped step";
    for (int i = 0; i < 28798; ++i) scene.Render_Think(1.0f);
    scene.Render_Think(0.5f);
    EXPECT_FLOAT_EQ(scene.Get_Scene_Time(), 28799.5f);
    scene.Render_Think(1.0f);
    EXPECT_FLOAT_EQ(scene.Get_Scene_Time(), 0.5f);
    EXPECT_TRUE(scene.Unregister(&r, tvScene::PROC_THINK));
    EXPECT_FALSE(scene.Unregister(&r, tvScene::PROC_THINK));
    Forget_Reports();
    EXPECT_FALSE(scene.Register(&r, 2));
    EXPECT_TRUE(Reported("proc_type < PROC_COUNT"));
}

TEST_F(SceneBaseTest, WindAndDisturbances)
{
    TestScene scene;
    Vector3 wind;
    scene.Compute_Wind(Vector3(3, 4, 0), &wind);
    Expect_Vector(wind, 0, 0, 0, "no wind");
    scene.Set_Wind(Vector3(2, 0, 0));
    scene.Compute_Wind(Vector3(0, 0, 0), &wind);
    Expect_Vector(wind, 1, 0, 0, "half the wind at time 0");

    scene.Add_Wind_Disturbance(Vector3(5, 0, 0), Vector3(1, 0, 0), 1.0f, 6.0f, 3.0f);   // reaches the centre
    scene.Add_Wind_Disturbance(Vector3(5, 0, 0), Vector3(1, 0, 0), 1.0f, 5.0f, -3.0f);  // just touches it
    std::vector<const tvWindDisturbance*> found;
    scene.Collect_Wind_Disturbances(Vector3(0, 0, 0), 0.0f, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FLOAT_EQ(found[0]->Radius, 6.0f);
    EXPECT_FLOAT_EQ(found[0]->SphereAlpha, 1.0f) << "clamped";
    for (int i = 0; i < tvScene::MAX_WIND_DISTURBANCES + 10; ++i) {
        scene.Add_Wind_Disturbance(Vector3(0, 0, 0), Vector3(0, 0, 0), 0, 0, 0);
    }
    EXPECT_EQ(scene.Get_Wind_Disturbance_Count(), tvScene::MAX_WIND_DISTURBANCES);
}

TEST_F(SceneBaseTest, ReleaseListRemovesMembers)
{
    TestScene scene;
    auto* r = new BoxRenderable();
    r->Add_Ref(0);
    scene.Add_Renderable(r);
    scene.Register(r, tvScene::PROC_RELEASE);
    scene.Process_Release_List();
    EXPECT_EQ(scene.Removed, 1);
    EXPECT_EQ(r->Get_Parent(), nullptr);
    EXPECT_FALSE(scene.Is_Registered(r, tvScene::PROC_RELEASE));
    r->Release_Ref(0);
    EXPECT_STREQ(scene.Get_Name(), "tvScene");
    Forget_Reports();
    EXPECT_EQ(scene.Clone(), nullptr);
    EXPECT_TRUE(Reported("0"));
}

}  // namespace
