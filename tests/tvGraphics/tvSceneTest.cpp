// The camera (projection, unprojection, screen rays, frustums, the shadow fit) and
// the simple scene (membership, culling near and far, render modes, the shadow pass,
// the release list, ray tests) on the recording backend.

#include "SceneTestObjects.h"
#include "dx9driver/DriverSandbox.h"

#include "tvGraphics/tvCamera.h"
#include "tvGraphics/tvSimpleScene.h"

#include "ROZuv/QVMath/CollisionTest.h"
#include "ROZuv/QVMath/TreeCull.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void Expect_Vector(const Vector3& v, float x, float y, float z, const char* what, float tolerance = 1e-4f)
{
    EXPECT_NEAR(v.X, x, tolerance) << what;
    EXPECT_NEAR(v.Y, y, tolerance) << what;
    EXPECT_NEAR(v.Z, z, tolerance) << what;
}

Matrix3D At(float x, float y, float z)
{
    Matrix3D m(true);
    m.Set_Translation(Vector3(x, y, z));
    return m;
}

class CameraTest : public DriverSandbox
{
};

TEST_F(CameraTest, DefaultsAndFrustums)
{
    tvCamera camera;
    float n = 0, f = 0;
    camera.Get_Clip_Planes(&n, &f);
    EXPECT_EQ(n, 1.0f);
    EXPECT_EQ(f, 1000.0f);
    EXPECT_EQ(camera.Get_Projection_Type(), tvCamera::PROJECTION_PERSPECTIVE);
    EXPECT_FLOAT_EQ(camera.Get_Fov(), 0.7853982f);
    EXPECT_FLOAT_EQ(camera.Get_Aspect(), 1.3333334f);
    camera.Set_Transform(At(5, 0, 0));
    for (int i = 0; i < 8; ++i) {
        Expect_Vector(camera.Get_Cull_Frustum().Corners[i], camera.Get_Far_Frustum().Corners[i].X,
                      camera.Get_Far_Frustum().Corners[i].Y, camera.Get_Far_Frustum().Corners[i].Z, "coincide");
    }
    camera.Set_Cull_Distance(100.0f);
    float cull_far = 0, far_far = 0;
    for (int i = 4; i < 8; ++i) {
        cull_far = std::min(cull_far, camera.Get_Cull_Frustum().Corners[i].Z);
        far_far = std::min(far_far, camera.Get_Far_Frustum().Corners[i].Z);
    }
    EXPECT_NEAR(cull_far, -100.0f, 1e-3f) << "the cull frustum ends at the cull distance";
    EXPECT_NEAR(far_far, -1000.0f, 1e-2f) << "the far frustum still ends at zfar";
    Forget_Reports();
    camera.Set_Clip_Planes(-1.0f, 10.0f);
    EXPECT_TRUE(Reported("znear >= 0.0f"));
}

TEST_F(CameraTest, ProjectUnprojectAndScreenRays)
{
    ASSERT_TRUE(Start());
    int w = 0, h = 0;
    tvGraphicsDriver::Get_Screen_Size(&w, &h);
    tvCamera camera;
    Matrix3D m(true);
    m.Rotate_Z(0.5f);
    m.Set_Translation(Vector3(10, 20, 30));
    camera.Set_Transform(m);
    Vector3 forward;
    m.Get_Axes(nullptr, nullptr, &forward);
    forward = -forward;

    Vector3 origin, direction;
    EXPECT_TRUE(camera.Compute_Screen_Ray(w / 2.0f, h / 2.0f, &origin, &direction));
    Expect_Vector(origin, 10, 20, 30, "perspective ray starts at the camera");
    Expect_Vector(direction, forward.X, forward.Y, forward.Z, "and looks forward");

    Vector3 projected;
    camera.Project_Point(Vector3(10, 20, 30) + forward * 50.0f, &projected);
    EXPECT_NEAR(projected.X, 0.0f, 1e-4f);
    EXPECT_NEAR(projected.Y, 0.0f, 1e-4f);
    Vector3 corner;
    camera.Unproject_Point(Vector2(1, 1), &corner);
    camera.Project_Point(corner, &projected);
    EXPECT_NEAR(projected.X, 1.0f, 1e-3f) << "unproject and project are inverse at the near plane";
    EXPECT_NEAR(projected.Y, 1.0f, 1e-3f);
    EXPECT_NEAR(projected.Z, -1.0f, 1e-3f);

    tvCamera ortho;
    ortho.Set_Orthographic(-1, 1, -1, 1);
    ortho.Set_Transform(m);
    Vector3 centre;
    ortho.Unproject_Point(Vector2(0, 0), &centre);
    Expect_Vector(centre, 10 + forward.X, 20 + forward.Y, 30 + forward.Z, "orthographic: znear along forward");
    ortho.Compute_Screen_Ray(0, 0, &origin, &direction);
    Expect_Vector(direction, forward.X, forward.Y, forward.Z, "orthographic rays are parallel");
    Forget_Reports();
    camera.Project_Point(corner, nullptr);
    EXPECT_TRUE(Reported("set_out != NULL"));
}

TEST_F(CameraTest, ShadowFit)
{
    tvCamera view;
    // Looking straight down from 500 over the origin.
    view.Set_Transform(At(0, 0, 500));
    view.Set_Clip_Planes(1.0f, 2000.0f);
    const AABoxClass bounds(Vector3(-50, -50, 0), Vector3(50, 50, 40));

    tvCamera shadow;
    ASSERT_TRUE(shadow.Init_For_Orthographic_Shadow_Rendering(Vector3(0, 0, 1), bounds, view, false));
    EXPECT_TRUE(shadow.Is_Shadow_Camera());
    Vector3 x, y, z;
    shadow.Get_Transform().Get_Axes(&x, &y, &z);
    Expect_Vector(z, 0, 0, 1, "looks along -L");
    Expect_Vector(x, 0, -1, 0, "up is (1, 0, 0) for a light straight down: x = up x z");
    float l, r, b, t;
    shadow.Get_Ortho_Volume(&l, &r, &b, &t);
    EXPECT_LE(r - l, 100.0f + 1e-2f) << "the volume covers the clipped region only";
    EXPECT_GT(r - l, 0.0f);

    tvCamera huge_fit;
    const AABoxClass huge(Vector3(-1e6f, -1e6f, -1e6f), Vector3(1e6f, 1e6f, 1e6f));
    const AABoxClass capped(Vector3(-20000, -20000, -20000), Vector3(20000, 20000, 20000));
    tvCamera capped_fit;
    huge_fit.Init_For_Orthographic_Shadow_Rendering(Vector3(0.3f, 0.2f, 1), huge, view, false);
    capped_fit.Init_For_Orthographic_Shadow_Rendering(Vector3(0.3f, 0.2f, 1), capped, view, false);
    float l2, r2, b2, t2;
    huge_fit.Get_Ortho_Volume(&l, &r, &b, &t);
    capped_fit.Get_Ortho_Volume(&l2, &r2, &b2, &t2);
    EXPECT_FLOAT_EQ(r - l, r2 - l2) << "extents past 20000 fit as 20000";

    const struct { const char* what; Vector3 light; AABoxClass box; } refused[] = {
        { "a light pointing nowhere", Vector3(0, 0, 0), bounds },
        { "a region the view never sees", Vector3(0, 0, 1), AABoxClass(Vector3(5000, 5000, 0), Vector3(5100, 5100, 10)) },
    };
    for (const auto& c : refused) {
        tvCamera fit;
        EXPECT_FALSE(fit.Init_For_Orthographic_Shadow_Rendering(c.light, c.box, view, false)) << c.what;
        float n = 0, f = 0;
        fit.Get_Clip_Planes(&n, &f);
        EXPECT_EQ(f, 2.0f) << c.what;
    }
}

TEST_F(CameraTest, VisibilitySetClipping)
{
    tvVisibilitySet set;
    set.Init_Shadow_Layers(AABoxClass(Vector3(0, 0, 10), Vector3(4, 2, 20)), 300.0f);
    ASSERT_EQ(set.Polygons.size(), 4u);
    Expect_Vector(set.Polygons[2].Verts[0], 0, 0, 10, "third layer at the box bottom");
    Expect_Vector(set.Polygons[3].Verts[2], 4, 2, 300, "fourth at h");
    ClipPolygonClass polygon;
    polygon.Verts = { Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(2, 2, 0), Vector3(0, 2, 0) };
    tvVisibilitySet::Clip_To_Plane(polygon, PlaneClass(Vector3(1, 0, 0), 1.0f));
    Vector3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (const Vector3& p : polygon.Verts) {
        low = Vector3(std::min(low.X, p.X), std::min(low.Y, p.Y), 0);
        high = Vector3(std::max(high.X, p.X), std::max(high.Y, p.Y), 0);
    }
    EXPECT_FLOAT_EQ(high.X, 1.0f) << "cut at x = 1";
    EXPECT_FLOAT_EQ(low.X, 0.0f);
    tvVisibilitySet::Clip_To_Plane(polygon, PlaneClass(Vector3(1, 0, 0), -5.0f));
    EXPECT_TRUE(polygon.Verts.empty()) << "wholly outside";
    tvVisibilitySet empty;
    empty.Polygons.push_back(polygon);
    Vector3 mn, mx;
    empty.Get_Bounds(&mn, &mx);
    EXPECT_EQ(mn.X, 1e18f);
    EXPECT_EQ(mx.X, -1e18f);
}

// --- Simple scene ---------------------------------------------------------------------

// Counts its deaths.
class MortalBox : public BoxRenderable
{
public:
    using BoxRenderable::BoxRenderable;
    ~MortalBox() override { ++Deaths; }
    static inline int Deaths = 0;
};

class SimpleSceneTest : public DriverSandbox
{
protected:
    void SetUp() override
    {
        DriverSandbox::SetUp();
        ASSERT_TRUE(Start());
        tvGraphicsDriver::Set_Shader_Level(3);
        ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
        Executed_Tasks().clear();
        camera.Set_Transform(At(0, 0, 500));   // 500 over the ground, looking straight down
        scene = new tvSimpleScene();
        scene->Add_Ref(0);
        scene->Set_Camera(&camera);
    }
    void TearDown() override
    {
        scene->Release_Ref(0);
        tvGraphicsDriver::End_Scene();
        DriverSandbox::TearDown();
    }
    // z is measured from the camera.
    BoxRenderable* Add(const char* name, float z, float x = 0.0f)
    {
        auto* box = new BoxRenderable(name);
        box->Set_Transform(At(x, 0, 500 + z));
        scene->Add_Renderable(box);
        return box;
    }
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const std::string& executed : Executed_Tasks()) n += executed == name;
        return n;
    }

    tvCamera       camera;
    tvSimpleScene* scene = nullptr;
};

TEST_F(SimpleSceneTest, MembershipAndReferences)
{
    auto* box = new MortalBox("box");
    MortalBox::Deaths = 0;
    box->Add_Ref(0);
    scene->Add_Renderable(box);
    scene->Add_Renderable(box);
    scene->Add_Renderable(nullptr);
    EXPECT_EQ(scene->Get_Member_Count(), 1);
    EXPECT_EQ(box->Get_Reference_Count(), 2);
    EXPECT_EQ(box->Get_Parent(), scene);
    EXPECT_EQ(box->Get_Scene(), scene);
    EXPECT_STREQ(scene->Get_Name(), "tvScene");
    EXPECT_STREQ(scene->Get_Runtime_Type()->Name, "tvSimpleScene");
    scene->Remove_Renderable(box);
    scene->Remove_Renderable(box);
    EXPECT_EQ(scene->Get_Member_Count(), 0);
    EXPECT_EQ(box->Get_Parent(), nullptr);
    box->Release_Ref(0);
    EXPECT_EQ(MortalBox::Deaths, 1);

    AABoxClass bounds;
    scene->Compute_Scene_Bounds(bounds);
    Expect_Vector(bounds.Extent, 100, 100, 100, "the empty scene's box");
}

TEST_F(SimpleSceneTest, ReleaseListEmptiesAtTheEndOfTheRender)
{
    MortalBox::Deaths = 0;
    auto* box = new MortalBox("leaving");
    box->Set_Transform(At(0, 0, 450));
    scene->Add_Renderable(box);
    scene->Register(box, tvScene::PROC_RELEASE);
    scene->Scene_Render(1);
    EXPECT_EQ(Count("leaving"), 1) << "drawn in the frame it leaves";
    EXPECT_EQ(scene->Get_Member_Count(), 0);
    EXPECT_EQ(MortalBox::Deaths, 1) << "the scene's reference was the last";
}

TEST_F(SimpleSceneTest, CullingNearAndFar)
{
    camera.Set_Cull_Distance(200.0f);
    Add("front", -50);
    Add("behind", 50);
    Add("beyond cull", -500);
    BoxRenderable* far_box = Add("far", -500, 1.0f);
    far_box->Set_Far_Object(true);
    for (bool culling : { false, true }) {
        scene->Enable_Culling(culling);
        Executed_Tasks().clear();
        scene->Scene_Render(1);
        EXPECT_EQ(Count("front"), 1) << culling;
        EXPECT_EQ(Count("behind"), 0) << culling;
        EXPECT_EQ(Count("beyond cull"), 0) << culling;
        // Without culling every member is tested against the cull frustum only.
        EXPECT_EQ(Count("far"), culling ? 1 : 0) << "far objects are found through the far frustum";
    }
    ASSERT_TRUE(scene->Is_Culling_Enabled());
    EXPECT_EQ(scene->Get_Cull_System()->Get_Object_Count(), 3);
    EXPECT_EQ(scene->Get_Far_Cull_System()->Get_Object_Count(), 1);
    // A member moved into view is refiled.
    scene->Get_Member(1)->Set_Transform(At(0, 0, 440));   // "beyond cull"
    Executed_Tasks().clear();
    scene->Scene_Render(1);
    EXPECT_EQ(Executed_Tasks().size(), 3u);
    scene->Enable_Culling(false);
    EXPECT_EQ(scene->Get_Cull_System(), nullptr);
}

TEST_F(SimpleSceneTest, ShadowPassAndWaterModes)
{
    // On the ground, where the shadow fit's layers lie.
    BoxRenderable* caster = Add("caster", -480);
    caster->Phases = (1u << PHASE_OPAQUE) | (1u << PHASE_SHADOW);
    caster->Set_Render_Mode_Mask(1 | 2);
    BoxRenderable* plain = Add("plain", -470, 5.0f);
    plain->Phases = (1u << PHASE_OPAQUE) | (1u << PHASE_SHADOW);

    scene->Scene_Render(1);
    EXPECT_TRUE(scene->Was_Last_Shadow_Fit_Used());
    EXPECT_EQ(caster->Submits, 2) << "once for the view, once through the shadow camera";
    EXPECT_EQ(Count("caster"), 2) << "its opaque task and its shadow task";
    ASSERT_NE(scene->Get_Last_Shadow_Camera(), nullptr);
    EXPECT_TRUE(scene->Get_Last_Shadow_Camera()->Is_Shadow_Camera());

    Executed_Tasks().clear();
    caster->Submits = plain->Submits = 0;
    scene->Scene_Render(2);
    EXPECT_EQ(caster->Submits, 1) << "no shadow pass in a water pass";
    EXPECT_EQ(plain->Submits, 0) << "mode 2 is not in its mask";
    EXPECT_EQ(Count("caster"), 1);

    Executed_Tasks().clear();
    scene->Set_Shadows_Enabled(false);
    scene->Scene_Render(1);
    EXPECT_EQ(Count("caster"), 1) << "shadows off: opaque only";
}

TEST_F(SimpleSceneTest, NoCameraRendersNothing)
{
    Add("box", -50);
    scene->Set_Camera(nullptr);
    Forget_Reports();
    scene->Scene_Render(1);
    EXPECT_TRUE(Reported("m_camera != NULL"));
    EXPECT_TRUE(Executed_Tasks().empty());
}

TEST_F(SimpleSceneTest, RayTestsAskEveryMember)
{
    for (bool culling : { false, true }) {
        tvSimpleScene* fresh = new tvSimpleScene();
        fresh->Add_Ref(0);
        auto* a = new BoxRenderable("a");
        auto* b = new BoxRenderable("b");
        b->Set_Transform(At(0, 0, -5));
        b->Hit = true;
        b->Set_Non_Occluding(true);
        fresh->Add_Renderable(a);
        fresh->Add_Renderable(b);
        fresh->Enable_Culling(culling);
        SweepResultStruct result;
        LineSegmentCollisionTestStruct test(&result, 1, Vector3(0, 0, 10), Vector3(0, 0, -10));
        EXPECT_TRUE(fresh->Cast_Ray(test)) << culling;
        EXPECT_EQ(a->RayTests, 1) << culling;
        EXPECT_EQ(b->RayTests, 1) << culling;
        EXPECT_FALSE(fresh->Cast_Occluder_Ray(test)) << "non-occluding members are skipped";
        EXPECT_EQ(b->RayTests, 1);
        fresh->Release_Ref(0);
    }
}

TEST_F(SimpleSceneTest, IteratorRemovesDuringAWalk)
{
    Add("c", -10);
    Add("b", -10);
    Add("a", -10);
    tvSceneIterator* it = scene->Create_Iterator();
    std::vector<std::string> seen;
    for (it->First(); !it->Is_Done(); it->Next()) {
        seen.push_back(it->Get_Current()->Get_Name());
        if (seen.back() == "b") it->Remove_Current();
    }
    scene->Release_Iterator(it);
    EXPECT_EQ(seen, (std::vector<std::string>{ "a", "b", "c" }));
    EXPECT_EQ(scene->Get_Member_Count(), 2);
}

}  // namespace
