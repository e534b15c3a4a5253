#include "tvGraphics/tvAnim.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/RAMFile.h"
#include "tvGraphics/tvModelLoadContext.h"

#include "support/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ModelFileWriter;

constexpr int FRAMES = 6;

class tvAnimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
    }
    void TearDown() override { Reset_Asserts_For_Test(); }

    // Loads the first top-level chunk of the bytes as an animation of its kind.
    template <class ANIM>
    ANIM* Load(const std::string& bytes)
    {
        RAMFileClass file("anim.tvo");
        Open_Bytes(file, bytes);
        ChunkReaderClass   reader(&file);
        tvModelLoadContext context;
        context.Set_Name("walk");
        ANIM* anim = new ANIM;
        anim->Add_Ref(0);
        if (reader.Open_Chunk()) {
            anim->Load(reader, &context);
            reader.Close_Chunk();
        }
        Loaded.emplace_back(anim);
        return anim;
    }

    struct Releaser
    {
        void operator()(tvAnim* anim) const { anim->Release_Ref(0); }
    };
    std::vector<std::unique_ptr<tvAnim, Releaser>> Loaded;
};

// Quantised values per frame for two joints: a turn about Z and a move along X.
std::vector<int16_t> Quant_Rotation(int frame, int joint)
{
    const float half = 0.25f * static_cast<float>(frame) * static_cast<float>(joint + 1) * 0.5f;
    return {0, 0, static_cast<int16_t>(std::lround(std::sin(half) * 32767.0f)),
            static_cast<int16_t>(std::lround(std::cos(half) * 32767.0f))};
}
std::vector<uint16_t> Quant_Translation(int frame, int joint)
{
    return {static_cast<uint16_t>(100 * frame + joint), static_cast<uint16_t>(7 * joint), 3};
}

// The same two joints in both formats: the raw keys are exactly the decoded values.
std::string Raw_Bytes()
{
    std::vector<RawJointLayout> joints(2);
    for (int j = 0; j < 2; ++j) {
        joints[static_cast<size_t>(j)].Name = j == 0 ? "Spine" : "Head";
        for (int f = 0; f < FRAMES; ++f) {
            const std::vector<int16_t>  q = Quant_Rotation(f, j);
            const std::vector<uint16_t> t = Quant_Translation(f, j);
            joints[static_cast<size_t>(j)].Rotations.push_back(
                {q[0] * 3.0518509e-05f, q[1] * 3.0518509e-05f, q[2] * 3.0518509e-05f, q[3] * 3.0518509e-05f});
            joints[static_cast<size_t>(j)].Translations.push_back(
                Vector3(t[0] * 0.5f + 1.0f, t[1] * 0.5f + 2.0f, t[2] * 0.5f + 3.0f));
        }
    }
    return Build([&](ChunkWriterClass& w) { Raw_Anim(w, FRAMES, 30.0f, joints); });
}

std::string Quant_Bytes(bool older_layout)
{
    std::vector<QuantJointLayout> joints(2);
    for (int j = 0; j < 2; ++j) {
        QuantJointLayout& joint = joints[static_cast<size_t>(j)];
        joint.Name = j == 0 ? "Spine" : "Head";
        joint.TransOffset = Vector3(1.0f, 2.0f, 3.0f);
        joint.TransMultiplier = Vector3(0.5f, 0.5f, 0.5f);
        for (int f = 0; f < FRAMES; ++f) {
            joint.Rotations.push_back(Quant_Rotation(f, j));
            joint.Translations.push_back(Quant_Translation(f, j));
        }
    }
    return Build([&](ChunkWriterClass& w) { Quantized_Anim(w, FRAMES, 30.0f, joints, older_layout); });
}

void Expect_Same_Pose(const tvAnim& a, const tvAnim& b, float frame, const char* what)
{
    for (int j = 0; j < a.Get_Joint_Count(); ++j) {
        QuaternionClass qa, qb;
        Vector3         pa, pb;
        a.Get_Joint_Rotation_Translation(j, frame, &qa, &pa);
        b.Get_Joint_Rotation_Translation(j, frame, &qb, &pb);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(qa[k], qb[k]) << what << " frame " << frame << " joint " << j;
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(pa[k], pb[k]) << what << " frame " << frame << " joint " << j;
    }
}

} // namespace

TEST(tvAnimFrames, SelectionWrapsWithTheLastFrameEqualToTheFirst)
{
    const struct { float Frame; int Count; int A, B; float T; } cases[] = {
        {9.3f, 10, 0, 1, 0.3f}, {9.0f, 10, 9, 1, 0.0f}, {2.5f, 10, 2, 3, 0.5f}, {0.0f, 10, 0, 1, 0.0f},
        {20.0f, 10, 2, 3, 0.0f}, {4.7f, 1, 0, 0, 0.0f}, {3.0f, 0, 0, 0, 0.0f}, {NAN, 10, 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        const tvAnimFrameStruct frames = tvAnim_Select_Frames(c.Frame, c.Count);
        EXPECT_EQ(frames.A, c.A) << c.Frame << " of " << c.Count;
        EXPECT_EQ(frames.B, c.B) << c.Frame << " of " << c.Count;
        EXPECT_NEAR(frames.T, c.T, 1e-5f) << c.Frame << " of " << c.Count;
    }
}

TEST_F(tvAnimTest, RawAndQuantisedGiveTheSamePoseBelowTheLastFrame)
{
    const tvRawAnim*       raw = Load<tvRawAnim>(Raw_Bytes());
    const tvQuantizedAnim* quant = Load<tvQuantizedAnim>(Quant_Bytes(false));
    ASSERT_EQ(raw->Get_Joint_Count(), 2);
    ASSERT_EQ(quant->Get_Joint_Count(), 2);
    EXPECT_STREQ(raw->Get_Name(), "walk") << "named after the file, not the chunk";
    EXPECT_EQ(quant->Get_Frame_Count(), FRAMES);
    EXPECT_EQ(quant->Get_Last_Frame(), FRAMES - 1);
    for (float frame : {0.0f, 0.5f, 1.25f, 3.9f, 4.99f}) Expect_Same_Pose(*raw, *quant, frame, "raw vs quantised");

    Matrix3D m;
    quant->Get_Joint_Transform(1, 2.0f, &m);
    EXPECT_FLOAT_EQ(m.Get_Translation().X, (200 + 1) * 0.5f + 1.0f);
}

TEST_F(tvAnimTest, OlderQuantisedLayoutEqualsTheCurrentOne)
{
    const tvQuantizedAnim* current = Load<tvQuantizedAnim>(Quant_Bytes(false));
    const tvQuantizedAnim* older = Load<tvQuantizedAnim>(Quant_Bytes(true));
    EXPECT_EQ(older->Get_Rot_Frame_Size(), 8);
    EXPECT_EQ(older->Get_Trans_Frame_Size(), 6);
    for (float frame : {0.0f, 1.5f, 2.25f, 5.0f, 7.5f}) Expect_Same_Pose(*current, *older, frame, "current vs older");
}

TEST_F(tvAnimTest, JointNamesVisibilityAndOverlayFlags)
{
    std::vector<RawJointLayout> joints(1);
    joints[0].Name = "Turret";
    joints[0].Visibility = {true, false, true, true};
    tvRawAnim* raw = Load<tvRawAnim>(Build([&](ChunkWriterClass& w) { Raw_Anim(w, 4, 15.0f, joints); }));
    EXPECT_EQ(raw->Find_Joint("TURRET"), 0);
    EXPECT_EQ(raw->Find_Joint("barrel"), -1);
    EXPECT_TRUE(raw->Is_Joint_Visible(0, 0.0f));
    EXPECT_FALSE(raw->Is_Joint_Visible(0, 1.4f));
    EXPECT_TRUE(raw->Is_Joint_Visible(0, 3.0f)) << "the last frame is frame 3";
    EXPECT_FALSE(raw->Is_Joint_Overlay_Exempt(0));

    std::vector<QuantJointLayout> quant_joints(2);
    quant_joints[0].Name = "a";
    quant_joints[1].Name = "b";
    quant_joints[1].Flags = 1;
    tvQuantizedAnim* quant = Load<tvQuantizedAnim>(
        Build([&](ChunkWriterClass& w) { Quantized_Anim(w, 4, 15.0f, quant_joints, false); }));
    EXPECT_FALSE(quant->Is_Joint_Overlay_Exempt(0));
    EXPECT_TRUE(quant->Is_Joint_Overlay_Exempt(1));
    EXPECT_TRUE(quant->Is_Joint_Visible(0, 2.0f)) << "no bits: always visible";
}

// Model files are outside input: every lie gives a constant or a refusal, never a
// read outside the data.
TEST_F(tvAnimTest, BrokenTracksAndAddressesBecomeConstant)
{
    // Raw: a joint with no keys at all and one with fewer keys than frames.
    std::vector<RawJointLayout> joints(2);
    joints[1].Translations = {Vector3(4, 5, 6), Vector3(7, 8, 9)};
    joints[1].Rotations = {{0, 0, 0, 0}};
    tvRawAnim* raw = Load<tvRawAnim>(Build([&](ChunkWriterClass& w) { Raw_Anim(w, 10, 30.0f, joints); }));
    for (int j = 0; j < 2; ++j) {
        Matrix3D m;
        raw->Get_Joint_Transform(j, 3.5f, &m);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(m[r][c], r == c ? 1.0f : 0.0f) << "joint " << j;
        }
        EXPECT_EQ(m.Get_Translation(), j == 0 ? Vector3(0, 0, 0) : Vector3(4, 5, 6)) << "the first key as a constant";
    }

    // Quantised: addresses pointing past their frame blocks.
    const std::string good = Quant_Bytes(false);
    std::string bytes = Build([&](ChunkWriterClass& w) {
        w.Begin_Chunk(0x1000);
        w.Begin_Chunk(0x1001);
        const int32_t vars[][2] = {{1, 4}, {3, 1}, {11, 4}, {12, 3}};
        for (const auto& v : vars) {
            w.Begin_Micro_Chunk(v[0]);
            w.Write(&v[1], 4);
            w.End_Micro_Chunk();
        }
        w.End_Chunk();
        w.Begin_Chunk(0x1002);
        w.Begin_Chunk(0x1003);
        const uint16_t far_address = 500;
        const int16_t  constant[4] = {0, 0, 0, 0};
        for (int id : {14, 16}) {
            w.Begin_Micro_Chunk(id);
            w.Write(&far_address, 2);
            w.End_Micro_Chunk();
        }
        w.Begin_Micro_Chunk(17);
        w.Write(constant, 8);
        w.End_Micro_Chunk();
        w.End_Chunk();
        w.End_Chunk();
        w.Begin_Chunk(0x1009);
        const int16_t few[4] = {1, 2, 3, 4};
        w.Write(few, 8);   // one frame where four are needed
        w.End_Chunk();
        w.End_Chunk();
    });
    tvQuantizedAnim* quant = Load<tvQuantizedAnim>(bytes);
    EXPECT_EQ(quant->Get_Joint_Data(0).RotAddress, QUANT_ADDRESS_NONE);
    EXPECT_EQ(quant->Get_Joint_Data(0).TransAddress, QUANT_ADDRESS_NONE);
    Matrix3D m;
    quant->Get_Joint_Transform(0, 2.5f, &m);
    EXPECT_FLOAT_EQ(m[0][0], 1.0f) << "a zero rotation is the identity";
    EXPECT_FLOAT_EQ(m[1][1], 1.0f);
    EXPECT_EQ(m.Get_Translation(), Vector3(0, 0, 0));

    // Every prefix of a good file loads without reading outside it.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        tvQuantizedAnim* partial = Load<tvQuantizedAnim>(good.substr(0, cut));
        for (int j = 0; j < partial->Get_Joint_Count(); ++j) {
            QuaternionClass q;
            Vector3         p;
            partial->Get_Joint_Rotation_Translation(j, 2.5f, &q, &p);
        }
    }
}

TEST_F(tvAnimTest, JointCountsNoSkeletonCanHaveAreRefused)
{
    const std::string bytes = Build([&](ChunkWriterClass& w) {
        w.Begin_Chunk(0x300);
        w.Begin_Chunk(0x301);
        const int32_t joints = 100000;
        w.Begin_Micro_Chunk(3);
        w.Write(&joints, 4);
        w.End_Micro_Chunk();
        w.End_Chunk();
        w.End_Chunk();
    });
    EXPECT_EQ(Load<tvRawAnim>(bytes)->Get_Joint_Count(), 0);
}
