#include "tvGraphics/tvSkeleton.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/RAMFile.h"
#include "tvGraphics/FrameStatistics.h"
#include "tvGraphics/tvAnim.h"
#include "tvGraphics/tvModelLoadContext.h"

#include "support/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ModelFileWriter;

Matrix3D Translation(float x, float y, float z)
{
    Matrix3D m(true);
    m.Set_Translation(Vector3(x, y, z));
    return m;
}

// Root, Arm (1 along X from the root), Hand (2 along Y from the arm).
std::vector<BoneLayout> Arm_Bones()
{
    std::vector<BoneLayout> bones(3);
    bones[0].Name = "Root";
    bones[1].Name = "Arm";
    bones[1].Parent = 0;
    bones[1].Rest = Translation(1, 0, 0);
    bones[2].Name = "Hand";
    bones[2].Parent = 1;
    bones[2].Rest = Translation(0, 2, 0);
    return bones;
}

void Expect_Translation(const Matrix3D& m, const Vector3& expected, const char* what)
{
    EXPECT_NEAR(m.Get_Translation().X, expected.X, 1e-4f) << what;
    EXPECT_NEAR(m.Get_Translation().Y, expected.Y, 1e-4f) << what;
    EXPECT_NEAR(m.Get_Translation().Z, expected.Z, 1e-4f) << what;
}

class tvSkeletonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
    }
    void TearDown() override { Reset_Asserts_For_Test(); }

    bool Load(tvSkeleton& skeleton, const std::string& bytes)
    {
        RAMFileClass file("skeleton.tvo");
        Open_Bytes(file, bytes);
        ChunkReaderClass reader(&file);
        if (!reader.Open_Chunk()) return false;
        const bool ok = skeleton.Load(reader, nullptr);
        reader.Close_Chunk();
        return ok;
    }
    bool Load(tvSkeleton& skeleton, const std::vector<BoneLayout>& bones)
    {
        return Load(skeleton, Build([&](ChunkWriterClass& w) { Skeleton(w, bones); }));
    }

    // An animation of the arm's two joints: the arm turns a quarter about Z over frames
    // 0..2 and the hand moves along Y from 2 to 4.
    tvRawAnim* Arm_Anim()
    {
        tvRawAnim* anim = new tvRawAnim;
        anim->Set_Name("wave");
        anim->Init(3, 30.0f, 2);
        const float s = 0.38268343f, c = 0.92387953f;   // half of 45 degrees
        anim->Get_Joint_Data(0).Translations = {Vector3(1, 0, 0)};
        anim->Get_Joint_Data(0).Rotations = {QuaternionClass(0, 0, 0, 1), QuaternionClass(0, 0, s, c),
                                             QuaternionClass(0, 0, 0.70710677f, 0.70710677f)};
        anim->Get_Joint_Data(1).Translations = {Vector3(0, 2, 0), Vector3(0, 3, 0), Vector3(0, 4, 0)};
        Anims.emplace_back(anim);
        return anim;
    }
    std::vector<SmartPtr<tvAnim>> Anims;
};

} // namespace

TEST_F(tvSkeletonTest, LoadsBonesOfEveryVersionAndTheBindPose)
{
    std::vector<BoneLayout> bones = Arm_Bones();
    bones[1].Version = 0x204;   // visible, no billboard
    bones[2].Version = 0x205;
    bones[2].Visible = 0;
    bones.push_back(BoneLayout{"Glow", 1, 1, BILLBOARD_SUN_GLOW, Translation(3, 4, 0), 0x206});
    tvSkeleton skeleton;
    ASSERT_TRUE(Load(skeleton, bones));
    ASSERT_EQ(skeleton.Get_Bone_Count(), 4);
    EXPECT_EQ(skeleton.Find_Bone("HAND"), 2);
    EXPECT_EQ(skeleton.Find_Bone("Elbow"), -1);
    EXPECT_STREQ(skeleton.Get_Bone_Name(1), "Arm");
    EXPECT_EQ(skeleton.Get_Bone_Parent(2), 1);
    EXPECT_TRUE(skeleton.Is_Bone_Visible(1));
    EXPECT_FALSE(skeleton.Is_Bone_Visible(2)) << "the second version stores the visibility";
    EXPECT_FALSE(skeleton.Is_Bone_Visible(0)) << "the root is never posed visible";
    EXPECT_EQ(skeleton.Get_Billboard_Mode(3), BILLBOARD_SUN_GLOW);
    EXPECT_FLOAT_EQ(skeleton.Get_Bone_Length(3), 5.0f) << "the length is taken before the translation goes";
    Expect_Translation(skeleton.Get_Rest_Transform(3), Vector3(0, 0, 0), "sun billboards lose their rest translation");
    Expect_Translation(skeleton.Get_Bone_Transform(2), Vector3(1, 2, 0), "bind pose");
    skeleton.Compute_Bind_Pose();   // now with the inverse bind pose in place
    for (int i = 0; i < 4; ++i) {
        Expect_Translation(skeleton.Get_Skin_Matrix(i), Vector3(0, 0, 0), "skin matrices of the bind pose");
        EXPECT_NEAR(skeleton.Get_Skin_Matrix(i)[0][0], 1.0f, 1e-6f);
    }
}

TEST_F(tvSkeletonTest, PosesRestAnimationBlendAndUserTransforms)
{
    tvSkeleton skeleton;
    ASSERT_TRUE(Load(skeleton, Arm_Bones()));
    FrameStatisticsClass::Reset();
    const Matrix3D root = Translation(10, 0, 0);

    skeleton.Pose_Rest(root);
    Expect_Translation(skeleton.Get_Bone_Transform(0), Vector3(10, 0, 0), "rest root");
    Expect_Translation(skeleton.Get_Bone_Transform(2), Vector3(11, 2, 0), "rest hand");
    Expect_Translation(skeleton.Get_Skin_Matrix(2), Vector3(10, 0, 0), "skin = pose x inverse bind");

    tvRawAnim* anim = Arm_Anim();
    skeleton.Pose_Anim(root, anim, 2.0f);   // the arm turned a quarter, the hand 4 up the arm
    Expect_Translation(skeleton.Get_Bone_Transform(2), Vector3(11 - 4, 0, 0), "animated hand");
    skeleton.Pose_Anim(root, anim, 1.0f);
    Expect_Translation(skeleton.Get_Bone_Transform(2), Vector3(11 - 3 * 0.70710677f, 3 * 0.70710677f, 0), "frame 1");

    tvRawAnim* still = new tvRawAnim;
    Anims.emplace_back(still);
    still->Init(1, 30.0f, 2);
    still->Get_Joint_Data(0).Translations = {Vector3(1, 0, 0)};
    still->Get_Joint_Data(1).Translations = {Vector3(0, 2, 0)};
    skeleton.Pose_Blend(root, still, 0.0f, anim, 2.0f, 0.5f);
    Expect_Translation(skeleton.Get_Bone_Transform(1), Vector3(11, 0, 0), "blend keeps the shared translation");
    Expect_Translation(skeleton.Get_Bone_Transform(2), Vector3(11 - 3 * 0.70710677f, 3 * 0.70710677f, 0),
                       "half way between rest and a quarter turn, hand at 3");

    skeleton.Enable_User_Transform(1, true);
    skeleton.Set_User_Transform(1, Translation(0, 0, 5));
    skeleton.Pose_Rest(root);
    Expect_Translation(skeleton.Get_Bone_Transform(1), Vector3(11, 0, 5), "user transform in the bone's frame");
    Expect_Translation(skeleton.Get_Bone_Transform(2), Vector3(11, 2, 5), "children follow");
    EXPECT_TRUE(skeleton.Is_User_Transform_Enabled(1));

    // An animation of the wrong joint count is not sampled.
    tvRawAnim* wrong = new tvRawAnim;
    Anims.emplace_back(wrong);
    wrong->Init(2, 30.0f, 5);
    skeleton.Enable_User_Transform(1, false);
    skeleton.Pose_Anim(root, wrong, 1.0f);
    Expect_Translation(skeleton.Get_Bone_Transform(2), Vector3(11, 2, 0), "rest pose instead");
    EXPECT_GT(FrameStatisticsClass::Get_Average(FrameStatisticsClass::SKELETON_BONES), 0.0f);
}

TEST_F(tvSkeletonTest, OverlayLeavesExemptJointsToTheMainAnimation)
{
    tvSkeleton skeleton;
    ASSERT_TRUE(Load(skeleton, Arm_Bones()));
    std::vector<QuantJointLayout> joints(2);
    joints[0].Name = "Arm";
    joints[0].Flags = 1;   // exempt
    joints[0].TransOffset = Vector3(0, 0, 7);
    joints[1].Name = "Hand";
    joints[1].TransOffset = Vector3(0, 0, 9);
    joints[1].Visibility = {false, false};
    RAMFileClass file("overlay.tvo");
    Open_Bytes(file, Build([&](ChunkWriterClass& w) { Quantized_Anim(w, 2, 30.0f, joints, false); }));
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(reader.Open_Chunk());
    SmartPtr<tvQuantizedAnim> overlay(new tvQuantizedAnim);
    overlay->Load(reader, nullptr);

    skeleton.Set_Overlay_Anim(overlay.Get(), 0.0f);
    skeleton.Pose_Anim(Matrix3D(true), Arm_Anim(), 0.0f);
    Expect_Translation(skeleton.Get_Bone_Transform(1), Vector3(1, 0, 0), "exempt joint keeps the main animation");
    Expect_Translation(skeleton.Get_Bone_Transform(2), Vector3(1, 0, 9), "other joints take the overlay");
    EXPECT_FALSE(skeleton.Is_Bone_Visible(2)) << "an overlay visibility unlike the default wins";

    skeleton.Pose_Rest(Matrix3D(true));
    Expect_Translation(skeleton.Get_Bone_Transform(1), Vector3(0, 0, 7), "a rest pose takes the overlay everywhere");

    tvSkeleton copy(skeleton);
    EXPECT_EQ(copy.Get_Overlay_Anim(), overlay.Get()) << "copies share the overlay";
    EXPECT_EQ(copy.Get_Constants(), skeleton.Get_Constants()) << "and the constants";
    skeleton.Set_Overlay_Anim(nullptr, 0.0f);
}

TEST_F(tvSkeletonTest, BillboardsNeverMoveTheTransformsGameCodeReads)
{
    std::vector<BoneLayout> bones = Arm_Bones();
    bones[2].Billboard = BILLBOARD_FACE_CAMERA;
    tvSkeleton skeleton;
    ASSERT_TRUE(Load(skeleton, bones));
    skeleton.Pose_Rest(Matrix3D(true));
    const Matrix3D posed = skeleton.Get_Bone_Transform(2);

    tvBillboardViewStruct view;
    view.Camera = Translation(1, 2, 50);
    view.Is_Shadow_Camera = true;
    EXPECT_EQ(skeleton.Update_Billboard_Bones(view), 0) << "a shadow camera turns nothing";
    view.Is_Shadow_Camera = false;
    EXPECT_EQ(skeleton.Update_Billboard_Bones(view), 1);
    const Matrix3D& drawn = skeleton.Get_Render_Transform(2);
    EXPECT_NEAR(drawn[2][1], 1.0f, 1e-5f) << "Y axis toward the camera above";
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(skeleton.Get_Bone_Transform(2)[r][c], posed[r][c]);
    }
    skeleton.Pose_Rest(Matrix3D(true));
    EXPECT_EQ(skeleton.Get_Render_Transform(2)[2][1], posed[2][1]) << "a new pose forgets the billboard";
}

TEST_F(tvSkeletonTest, BadBoneCountsAndParentsAreRefusedOrMended)
{
    tvSkeleton none;
    EXPECT_FALSE(Load(none, std::vector<BoneLayout>{})) << "no bones";
    std::vector<BoneLayout> many(256);
    for (size_t i = 1; i < many.size(); ++i) many[i].Parent = 0;
    tvSkeleton too_many;
    EXPECT_FALSE(Load(too_many, many)) << "more bones than a byte addresses";

    // The header promises three bones; the file holds two.
    std::vector<BoneLayout> bones = Arm_Bones();
    std::string bytes = Build([&](ChunkWriterClass& w) { Skeleton(w, bones); });
    const std::string cut = Build([&](ChunkWriterClass& w) {
        std::vector<BoneLayout> two(bones.begin(), bones.begin() + 2);
        Skeleton(w, two);
    });
    std::string lying = cut;
    lying[16] = 3;   // the bone count in the header chunk
    tvSkeleton missing;
    EXPECT_FALSE(Load(missing, lying));

    // Parents that are not below their bone: hung on the root, so posing ends.
    bones[1].Parent = 2;
    bones[2].Parent = 2;
    bones[0].Parent = 5;
    tvSkeleton cyclic;
    ASSERT_TRUE(Load(cyclic, bones));
    EXPECT_EQ(cyclic.Get_Bone_Parent(0), -1);
    EXPECT_EQ(cyclic.Get_Bone_Parent(1), 0);
    EXPECT_EQ(cyclic.Get_Bone_Parent(2), 0);
    cyclic.Pose_Rest(Matrix3D(true));
    Expect_Translation(cyclic.Get_Bone_Transform(2), Vector3(0, 2, 0), "hand on the root");

    // Every prefix of a good file loads or is refused, without reading outside it.
    for (size_t length = 0; length < bytes.size(); length += 5) {
        tvSkeleton partial;
        Load(partial, bytes.substr(0, length));
        partial.Pose_Rest(Matrix3D(true));
    }
}
