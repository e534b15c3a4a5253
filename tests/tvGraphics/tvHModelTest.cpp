// Hierarchical models from model files: the order rules and renderable numbering,
// proxies, what a file registers, copies and their release, posing, level of detail
// and alternates, model lights, bounds and renderable meshes.

#include "tvGraphics/dx9driver/DriverSandbox.h"

#include "tvGraphics/tvAnim.h"
#include "tvGraphics/tvAssetManager.h"
#include "tvGraphics/tvCamera.h"
#include "tvGraphics/tvHModel.h"
#include "tvGraphics/tvLightSource.h"
#include "tvGraphics/tvRenderContext.h"
#include "tvGraphics/tvRenderableMesh.h"
#include "tvGraphics/tvShaderInstance.h"
#include "tvGraphics/tvSkeleton.h"
#include "tvGraphics/dx9driver/tvD3dMesh.h"
#include "tvGraphics/dx9driver/tvD3dVertexTypes.h"

#include "support/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ModelFileWriter;

Matrix3D Translation(float x, float y, float z)
{
    Matrix3D m(true);
    m.Set_Translation(Vector3(x, y, z));
    return m;
}

// Root, Hull (1 up), Turret (2 along X from the hull).
std::vector<BoneLayout> Ship_Bones()
{
    std::vector<BoneLayout> bones(3);
    bones[0].Name = "Root";
    bones[1] = BoneLayout{"Hull", 0, 1, 0, Translation(0, 0, 1), 0x206};
    bones[2] = BoneLayout{"Turret", 1, 1, 0, Translation(2, 0, 0), 0x206};
    return bones;
}

// A unit square mesh at the origin.
SubMeshLayout Square()
{
    SubMeshLayout layout;
    layout.Vertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(1, 1, 0), Vertex(0, 1, 0)};
    layout.Indices = {0, 1, 2, 0, 2, 3};
    return layout;
}

class tvHModelTest : public DriverSandbox
{
protected:
    void SetUp() override
    {
        DriverSandbox::SetUp();
        ASSERT_TRUE(Start());
        Assets = std::make_unique<tvAssetManager>();
        tvHModel::Set_Dynamic_Lod_Enabled(false);
        tvHModel::Set_Global_Lod(1.0f);
    }
    void TearDown() override
    {
        tvHModel::Set_Dynamic_Lod_Enabled(true);
        tvHModel::Set_Global_Lod(1.0f);
        tvGraphicsDriver::Set_Model_Lights(true);
        Assets.reset();
        DriverSandbox::TearDown();
    }

    SmartPtr<tvHModel> Get_Model(const char* path)
    {
        SmartPtr<tvRenderable> renderable(Assets->Get_Renderable(path));
        return SmartPtr<tvHModel>(QV_Dynamic_Cast<tvHModel>(renderable.Get()));
    }

    // Skeleton, mesh, mesh, light, an unknown chunk, then the model with the records.
    void Make_Ship(const std::vector<std::pair<int32_t, int32_t>>& records, const std::vector<ProxyLayout>& proxies = {})
    {
        Make_File("Ship.tvo", Build([&](ChunkWriterClass& w) {
            Skeleton(w, Ship_Bones());
            Mesh(w, "Hull", {Square()});
            Mesh(w, "Turret_GUN_01", {Square()});
            Light(w, "Lamp", 0, Vector3(1, 1, 1), 1.0f, 10.0f, 5.0f, 0.2f, 0.4f);
            Unknown(w, 0x700);
            Model(w, records, proxies);
        }));
    }

    std::unique_ptr<tvAssetManager> Assets;
};

} // namespace

TEST_F(tvHModelTest, SubObjectsHangOnTheirBonesByFileNumber)
{
    Make_Ship({{0, 1}, {1, 2}, {2, 2}, {9, 1}, {1, 99}, {-1, 1}});
    SmartPtr<tvHModel> ship = Get_Model("Ship.tvo");
    ASSERT_TRUE(ship);
    EXPECT_STREQ(ship->Get_Name(), "ship");
    EXPECT_EQ(Assets->Get_Renderable_Count(), 1) << "a file with a model registers the model alone";
    ASSERT_EQ(ship->Get_Sub_Object_Count(), 3) << "records naming no renderable or no bone are skipped";
    EXPECT_STREQ(ship->Get_Sub_Object(0)->Get_Name(), "Hull");
    EXPECT_STREQ(ship->Get_Sub_Object(1)->Get_Name(), "Turret_GUN_01");
    EXPECT_STREQ(ship->Get_Sub_Object(2)->Get_Name(), "Lamp");
    EXPECT_EQ(ship->Get_Sub_Object_Bone(1), 2);
    EXPECT_EQ(ship->Get_Sub_Object(0)->Get_Parent(), ship.Get());

    ship->Set_Transform(Translation(10, 0, 0));
    EXPECT_EQ(ship->Get_Sub_Object(1)->Get_Transform().Get_Translation(), Vector3(12, 0, 1)) << "placed on its bone";
    Matrix3D bone;
    EXPECT_TRUE(ship->Get_Bone_Transform(ship->Find_Bone("TURRET"), &bone));
    EXPECT_EQ(bone.Get_Translation(), Vector3(12, 0, 1));
    EXPECT_FALSE(ship->Get_Bone_Transform(7, &bone));
    EXPECT_EQ(bone.Get_Translation(), Vector3(0, 0, 0)) << "a bone that does not exist gives the identity";

    std::vector<int> found;
    EXPECT_EQ(ship->Find_Sub_Objects("gun", found), 1);
    EXPECT_EQ(ship->Find_Sub_Object("hull"), 0);
    EXPECT_TRUE(ship->Is_Sub_Object_Below_Bone(1, 1));
    EXPECT_FALSE(ship->Is_Sub_Object_Below_Bone(1, 0)) << "bone 0 is never compared";
    EXPECT_EQ(ship->Get_Sub_Object_On_Parent_Bone(2), ship->Get_Sub_Object(0));
}

TEST_F(tvHModelTest, ProxiesFoundMissingAndPointingBack)
{
    Make_File("Gun.tvo", Build([](ChunkWriterClass& w) {
        Skeleton(w, {BoneLayout{"Root"}});
        Mesh(w, "Barrel", {Square()});
        Model(w, {{0, 0}}, {});
    }));
    Make_Ship({{0, 1}}, {ProxyLayout{"Gun", 2}, ProxyLayout{"Missing", 1}, ProxyLayout{"Ship", 1}, ProxyLayout{"../Gun", 1},
                         ProxyLayout{"Gun_LOD1_ALT2", 2, 1, 1}, ProxyLayout{"Gun", 0, 0, 0, false}});
    SmartPtr<tvHModel> ship = Get_Model("Ship.tvo");
    ASSERT_TRUE(ship);
    ASSERT_EQ(ship->Get_Sub_Object_Count(), 3) << "the hull, the gun and its alternate";
    tvHModel* gun = QV_Dynamic_Cast<tvHModel>(ship->Get_Sub_Object(1));
    ASSERT_NE(gun, nullptr) << "a proxy is a copy of the named file's model";
    EXPECT_STREQ(gun->Get_Name(), "gun");
    tvRenderable* alternate = ship->Get_Sub_Object(2);
    EXPECT_EQ(alternate->Get_Alt_Index(), 2);
    EXPECT_TRUE(alternate->Is_Hidden());
    EXPECT_TRUE(alternate->Get_Flag(tvRenderable::FLAG_ALT_MARKED));
    EXPECT_EQ(ship->Get_Max_Alternate_Index(), 2);
    EXPECT_EQ(ship->Get_Alt_Index(), 0) << "a model with alternates starts at alternate 0";
    EXPECT_EQ(Assets->Get_Renderable_Count(), 2) << "the ship and the gun";
    EXPECT_TRUE(Log.Contains("names itself")) << "the proxy back to its own file is refused";
}

TEST_F(tvHModelTest, CopiesShareMeshesAndTheirReleaseFreesThePrototype)
{
    Make_Ship({{0, 1}, {1, 2}});
    SmartPtr<tvHModel> a = Get_Model("Ship.tvo");
    SmartPtr<tvHModel> b = Get_Model("Ship.tvo");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_NE(a->Get_Sub_Object(0), b->Get_Sub_Object(0)) << "sub-objects are copies";
    const tvD3dMesh* mesh = QV_Dynamic_Cast<tvRenderableMesh>(a->Get_Sub_Object(0))->Get_Mesh(0);
    EXPECT_EQ(mesh, QV_Dynamic_Cast<tvRenderableMesh>(b->Get_Sub_Object(0))->Get_Mesh(0)) << "meshes are shared";
    EXPECT_EQ(a->Get_Skeleton()->Get_Constants(), b->Get_Skeleton()->Get_Constants());

    Assets->Release_Unreferenced();
    EXPECT_EQ(Assets->Get_Renderable_Count(), 1) << "copies are alive";
    a = nullptr;
    b = nullptr;
    Assets->Release_Unreferenced();
    EXPECT_EQ(Assets->Get_Renderable_Count(), 0) << "no copy is alive";
}

TEST_F(tvHModelTest, AnimationsMustFitTheSkeleton)
{
    Make_Ship({{0, 1}, {1, 2}});
    SmartPtr<tvHModel> ship = Get_Model("Ship.tvo");
    SmartPtr<tvRawAnim> fits(new tvRawAnim), short_one(new tvRawAnim);
    fits->Init(2, 30.0f, 2);
    fits->Get_Joint_Data(0).Translations = {Vector3(0, 0, 1)};
    fits->Get_Joint_Data(1).Translations = {Vector3(0, 5, 0)};
    short_one->Init(2, 30.0f, 1);
    ship->Set_Animation(short_one.Get(), 0.0f);
    EXPECT_EQ(ship->Get_Animation_Mode(), 0) << "one joint short: rest pose";
    ship->Set_Animation(fits.Get(), 0.0f);
    EXPECT_EQ(ship->Get_Animation_Mode(), 1);
    EXPECT_EQ(ship->Get_Sub_Object(1)->Get_Transform().Get_Translation(), Vector3(0, 5, 1));
    ship->Set_Blended_Animation(fits.Get(), 0.0f, short_one.Get(), 0.0f, 0.5f);
    EXPECT_EQ(ship->Get_Animation_Mode(), 0);

    ship->Enable_Bone_User_Transform(2, true);
    ship->Set_Bone_User_Transform(2, Translation(0, 0, 3));
    EXPECT_EQ(ship->Get_Sub_Object(1)->Get_Transform().Get_Translation(), Vector3(2, 0, 4));
}

TEST_F(tvHModelTest, LevelOfDetailAndAlternates)
{
    Make_File("Tank.tvo", Build([](ChunkWriterClass& w) {
        Skeleton(w, {BoneLayout{"Root"}});
        Mesh(w, "Body_LOD0", {Square()});
        Mesh(w, "Body_LOD1", {Square()});
        Mesh(w, "Body_LOD2", {Square()});
        Mesh(w, "Flag_ALT0", {Square()});
        Mesh(w, "Flag_ALT1", {Square()});
        Mesh(w, "Wheels", {Square()});
        Model(w, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {});
    }));
    SmartPtr<tvHModel> tank = Get_Model("Tank.tvo");
    ASSERT_TRUE(tank);
    auto lod_shown = [&] {
        int shown = -1;
        for (int i = 0; i < 3; ++i) {
            if (!tank->Get_Sub_Object(i)->Get_Flag(tvRenderable::FLAG_LOD_HIDDEN)) shown = shown == -1 ? i : 99;
        }
        return shown;
    };
    const struct { float Global; int Shown; } table[] = {{1.0f, 2}, {0.5f, 1}, {0.0f, 0}, {0.9f, 2}};
    for (const auto& row : table) {
        tvHModel::Set_Global_Lod(row.Global);
        tank->Update_Lod_And_Alternates(false);
        EXPECT_EQ(lod_shown(), row.Shown) << "global LOD " << row.Global;
    }
    // The 0.1 hysteresis: 0.50 to 0.55 keeps the choice, to 0.61 runs again.
    tvHModel::Set_Global_Lod(0.5f);
    tank->Update_Lod_And_Alternates(false);
    tank->Get_Sub_Object(5)->Set_Flag(tvRenderable::FLAG_LOD_HIDDEN, true);   // a mark the pass would clear
    tvHModel::Set_Global_Lod(0.55f);
    tank->Update_Lod_And_Alternates(false);
    EXPECT_TRUE(tank->Get_Sub_Object(5)->Get_Flag(tvRenderable::FLAG_LOD_HIDDEN)) << "skipped";
    tvHModel::Set_Global_Lod(0.61f);
    tank->Update_Lod_And_Alternates(false);
    EXPECT_FALSE(tank->Get_Sub_Object(5)->Get_Flag(tvRenderable::FLAG_LOD_HIDDEN)) << "run";

    // Dynamic LOD: never above 0.5 + global / 2.
    tvHModel::Set_Dynamic_Lod_Enabled(true);
    tvHModel::Set_Global_Lod(0.0f);
    tank->Set_Screen_Size_Factor(1.0f);
    tank->Update_Lod_And_Alternates(false);
    EXPECT_EQ(lod_shown(), 1) << "detail 0.5 of three levels";
    tvHModel::Set_Dynamic_Lod_Enabled(false);

    // Alternates: the flags of other alternates hide; parts of every alternate stay.
    tank->Set_Alternate_Index(1);
    tank->Update_Lod_And_Alternates(false);
    EXPECT_TRUE(tank->Get_Sub_Object(3)->Get_Flag(tvRenderable::FLAG_ALT_HIDDEN));
    EXPECT_FALSE(tank->Get_Sub_Object(4)->Get_Flag(tvRenderable::FLAG_ALT_HIDDEN));
    EXPECT_FALSE(tank->Get_Sub_Object(5)->Get_Flag(tvRenderable::FLAG_ALT_HIDDEN));

    // A marked part that went away at a higher alternate stays away going back down.
    tvRenderable* flag = tank->Get_Sub_Object(4);
    flag->Set_Alt_Marked(true);
    tank->Set_Alternate_Index(2);
    tank->Update_Lod_And_Alternates(false);
    EXPECT_TRUE(flag->Get_Flag(tvRenderable::FLAG_ALT_HIDDEN));
    tank->Set_Alternate_Index(1);
    tank->Update_Lod_And_Alternates(false);
    EXPECT_TRUE(flag->Get_Flag(tvRenderable::FLAG_ALT_HIDDEN));
    tank->Set_Alternate_Index(0);
    tank->Hide_Marked_Alternates();
    EXPECT_TRUE(flag->Get_Flag(tvRenderable::FLAG_ALT_HIDDEN));
}

TEST_F(tvHModelTest, ModelLightsGoIntoOneLightSet)
{
    Make_Ship({{0, 1}, {2, 1}});
    SmartPtr<tvHModel> ship = Get_Model("Ship.tvo");
    tvGraphicsDriver::Set_Model_Lights(false);
    tvRenderContext quiet(nullptr, nullptr);
    ship->Submit_Render_Tasks(quiet);
    EXPECT_EQ(quiet.Get_Light_Set_Count(), 0) << "model lights off";
    EXPECT_GT(quiet.Get_Render_Task_Count(), 0);

    tvGraphicsDriver::Set_Model_Lights(true);
    tvRenderContext lit(nullptr, nullptr);
    ship->Submit_Render_Tasks(lit);
    EXPECT_EQ(lit.Get_Light_Set_Count(), 1);

    ship->Set_Light_Scale(Vector4(1, 1, 1, 0));
    tvRenderContext hidden(nullptr, nullptr);
    ship->Submit_Render_Tasks(hidden);
    EXPECT_EQ(hidden.Get_Render_Task_Count(), 0) << "alpha 0 hides the model";
    EXPECT_EQ(hidden.Get_Light_Scale().W, 1.0f) << "and leaves the stack as it was";
}

TEST_F(tvHModelTest, BoundsFromTheBindPose)
{
    tvHModel empty;
    AABoxClass box;
    empty.Recompute_Bounds();
    empty.Get_Obj_Space_Bounds(box);
    EXPECT_EQ(box.Center, Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(box.Extent.X, 1e18f) << "the empty starting pair";
    empty.Set_Bounds_Override(Vector3(-2, -3, -4), Vector3(2, 3, 4));
    empty.Get_Obj_Space_Bounds(box);
    EXPECT_EQ(box.Extent, Vector3(2, 3, 4));

    Make_Ship({{0, 1}, {1, 2}, {2, 2}});
    SmartPtr<tvHModel> ship = Get_Model("Ship.tvo");
    ship->Get_Obj_Space_Bounds(box);
    EXPECT_FLOAT_EQ(box.Center.X - box.Extent.X, 0.0f);
    EXPECT_FLOAT_EQ(box.Center.X + box.Extent.X, 3.0f) << "the hull square and the turret square two along";
    EXPECT_FLOAT_EQ(box.Center.Z, 1.0f) << "the light is left out";
}

TEST_F(tvHModelTest, RenderableMeshNamesHeaderAndSharedShaders)
{
    EXPECT_EQ(tvRenderableMesh::Get_LOD_From_Name("Body_LOD1_ALT2"), 1);
    EXPECT_EQ(tvRenderableMesh::Get_LOD_From_Name("Body_LODx"), 0);
    EXPECT_EQ(tvRenderableMesh::Get_LOD_From_Name("Body"), -1);
    Make_File("Crate.tvo", Build([](ChunkWriterClass& w) { Mesh(w, "Crate_LOD1_ALT2", {Square()}, 1, 0); }));
    SmartPtr<tvRenderable> crate(Assets->Get_Renderable("Crate.tvo"));
    ASSERT_TRUE(crate) << "a lone mesh registers itself";
    tvRenderableMesh* mesh = QV_Dynamic_Cast<tvRenderableMesh>(crate.Get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Get_LOD(), 1);
    EXPECT_EQ(mesh->Get_Alt_Index(), 2);
    EXPECT_TRUE(mesh->Is_Hidden());
    EXPECT_FALSE(mesh->Get_Flag(tvRenderable::FLAG_COLLIDABLE));
    EXPECT_EQ(mesh->Get_Sub_Mesh_Count(), 1);

    SmartPtr<tvRenderable> other(Assets->Get_Renderable("Crate.tvo"));
    tvRenderableMesh* twin = QV_Dynamic_Cast<tvRenderableMesh>(other.Get());
    tvShaderInstance* shared = mesh->Get_Shader(0);
    ASSERT_NE(shared, nullptr) << "a sub-mesh without a material gets the gloss effect";
    ASSERT_EQ(twin->Get_Shader(0), shared) << "copies share the shader";
    ASSERT_EQ(shared->Get_Render_Phase(), PHASE_OPAQUE);
    mesh->Set_Non_Occluding(true);
    EXPECT_EQ(mesh->Get_Shader(0)->Get_Render_Phase(), PHASE_OPAQUE_NON_OCCLUDING);
    EXPECT_EQ(twin->Get_Shader(0)->Get_Render_Phase(), PHASE_OPAQUE) << "the twin keeps its phase";
    mesh->Set_Non_Occluding(false);
    EXPECT_EQ(mesh->Get_Shader(0)->Get_Render_Phase(), PHASE_OPAQUE);

    // A header promising more sub-meshes than the chunk holds keeps those it has.
    Make_File("Barrel.tvo", Build([](ChunkWriterClass& w) { Mesh(w, "Barrel", {Square(), Square()}); }));
    SmartPtr<tvRenderable> barrel(Assets->Get_Renderable("Barrel.tvo"));
    ASSERT_TRUE(barrel);
    EXPECT_EQ(QV_Dynamic_Cast<tvRenderableMesh>(barrel.Get())->Get_Sub_Mesh_Count(), 2);
    std::vector<tvRenderableMesh*> objects = {QV_Dynamic_Cast<tvRenderableMesh>(barrel.Get())};
    EXPECT_EQ(tvRenderableMesh::Combine_Objects(objects, nullptr, false), nullptr) << "two sub-meshes are left out";
}

TEST_F(tvHModelTest, AnExpiringLightLeavesOutsideTheThinkWalk)
{
    Make_Ship({{0, 1}, {2, 1}});
    SmartPtr<tvHModel> ship = Get_Model("Ship.tvo");
    tvLightSource* lamp = QV_Dynamic_Cast<tvLightSource>(ship->Get_Sub_Object(1));
    ASSERT_NE(lamp, nullptr);
    lamp->Set_Remaining_Life(2.0f);
    lamp->Set_Fade_Time(1.0f);
    lamp->Render_Think(1.5f);
    EXPECT_FALSE(lamp->Is_Expired());
    EXPECT_FLOAT_EQ(lamp->Get_Color().X, 0.5f) << "half way through its fade";
    lamp->Render_Think(1.0f);
    EXPECT_TRUE(lamp->Is_Expired());
    EXPECT_FALSE(lamp->Is_Enabled());
    EXPECT_EQ(ship->Get_Sub_Object_Count(), 2) << "still held while the think walk may be on it";
    tvRenderContext context(nullptr, nullptr);
    ship->Submit_Render_Tasks(context);
    EXPECT_EQ(ship->Get_Sub_Object_Count(), 1) << "gone at the model's next queuing";

    tvLightSource forever;
    forever.Render_Think(100.0f);
    EXPECT_FALSE(forever.Is_Expired()) << "no life set: never expires";
}

TEST_F(tvHModelTest, ScreenSizeFromTheCamera)
{
    Make_Ship({{0, 1}, {1, 2}});
    SmartPtr<tvHModel> ship = Get_Model("Ship.tvo");
    tvCamera camera;
    camera.Set_Clip_Planes(1.0f, 1000.0f);
    camera.Set_Perspective(1.0f, 1.0f);
    float sizes[2];
    const float distances[2] = {10.0f, 200.0f};
    tvHModel::Set_Dynamic_Lod_Enabled(true);
    for (int i = 0; i < 2; ++i) {
        Matrix3D view(true);
        view.Set_Translation(Vector3(0, 0, distances[i]));   // looking down -Z at the ship
        camera.Set_Transform(view);
        tvRenderContext context(&camera, nullptr);
        ship->Update_Screen_Size(context);
        sizes[i] = ship->Get_Screen_Size_Factor();
        EXPECT_GE(sizes[i], 0.0f);
        EXPECT_LE(sizes[i], 1.0f);
    }
    EXPECT_GT(sizes[0], sizes[1]) << "nearer looks bigger";
    tvHModel::Set_Dynamic_Lod_Enabled(false);
    tvRenderContext context(&camera, nullptr);
    ship->Update_Screen_Size(context);
    EXPECT_EQ(ship->Get_Screen_Size_Factor(), 1.0f) << "dynamic level of detail off";
}
