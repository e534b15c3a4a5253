#include "tvGraphics/tvMeshAABTree.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/QVMath/Collision.h"
#include "ROZuv/QVMath/CollisionTest.h"
#include "ROZuv/QVMath/Triangle.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/Random.h"

#include "support/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ModelFileWriter;

struct MeshStruct
{
    std::vector<Vector3>  Positions;
    std::vector<uint16_t> Indices;
    std::vector<int32_t>  Triangles() const { return std::vector<int32_t>(Indices.begin(), Indices.end()); }
};

// A bumpy grid of (n x n) quads, two triangles each.
MeshStruct Grid(int n)
{
    MeshStruct mesh;
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) {
            mesh.Positions.emplace_back(static_cast<float>(x), static_cast<float>(y),
                                        static_cast<float>((x * 7 + y * 3) % 5) * 0.25f);
        }
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const uint16_t a = static_cast<uint16_t>(y * (n + 1) + x);
            const uint16_t b = static_cast<uint16_t>(a + 1);
            const uint16_t c = static_cast<uint16_t>(a + n + 1);
            const uint16_t d = static_cast<uint16_t>(c + 1);
            mesh.Indices.insert(mesh.Indices.end(), {a, b, d, a, d, c});
        }
    }
    return mesh;
}

bool Brute_Force(const MeshStruct& mesh, LineSegmentCollisionTestStruct& test)
{
    bool hit = false;
    for (size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
        const TriangleClass triangle(&mesh.Positions[mesh.Indices[t]], &mesh.Positions[mesh.Indices[t + 1]],
                                     &mesh.Positions[mesh.Indices[t + 2]]);
        if (Collide_Segment_Triangle(test.LineSeg, triangle, test.Result)) hit = true;
    }
    return hit;
}

bool Tree_Cast(tvMeshAABTree& tree, const MeshStruct& mesh, LineSegmentCollisionTestStruct& test)
{
    return tree.Cast_Ray(reinterpret_cast<const uint8_t*>(mesh.Positions.data()), 12, mesh.Indices.data(),
                         static_cast<int>(mesh.Indices.size()), static_cast<int>(mesh.Positions.size()), test);
}

std::string Tree_Bytes(const tvMeshAABTree& tree)
{
    return Build([&](ChunkWriterClass& w) {
        w.Begin_Chunk(TV_CHUNK_AABTREE);
        tree.Write(w);
        w.End_Chunk();
    });
}

bool Read_Tree(tvMeshAABTree& tree, const std::string& bytes)
{
    RAMFileClass file("tree.tvo");
    Open_Bytes(file, bytes);
    ChunkReaderClass reader(&file);
    if (!reader.Open_Chunk()) return false;
    const bool ok = tree.Read(reader);
    reader.Close_Chunk();
    return ok;
}

class tvMeshAABTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
    }
    void TearDown() override { Reset_Asserts_For_Test(); }
};

} // namespace

TEST_F(tvMeshAABTreeTest, ShapeOfSmallTrees)
{
    MeshStruct two;
    two.Positions = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, 0)};
    two.Indices = {0, 1, 3, 0, 3, 2};
    tvMeshAABTree tree;
    ASSERT_TRUE(tree.Build(two.Triangles(), two.Positions));
    EXPECT_EQ(tree.Get_Node_Count(), 1) << "two triangles make one leaf";
    EXPECT_EQ(tree.Get_Node(0).m_triCount, 2);

    MeshStruct three;
    three.Positions = {Vector3(0, 0, 0),   Vector3(1, 0, 0),   Vector3(0, 1, 0),
                       Vector3(50, 0, 0),  Vector3(51, 0, 0),  Vector3(50, 1, 0),
                       Vector3(100, 0, 0), Vector3(101, 0, 0), Vector3(100, 1, 0)};
    three.Indices = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(tree.Build(three.Triangles(), three.Positions));
    ASSERT_GE(tree.Get_Node_Count(), 3) << "far-apart triangles split";
    const tvMeshAABTree::CompressedNode& root = tree.Get_Node(0);
    EXPECT_EQ(root.m_triCount, 0);
    EXPECT_EQ(root.m_child0, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(root.m_min[i], 0) << "the enlarged root fills its reference box";
        EXPECT_EQ(root.m_max[i], 255);
    }

    MeshStruct flat = Grid(4);
    for (Vector3& p : flat.Positions) p.Z = 0.0f;   // a flat axis quantises without 0/0
    ASSERT_TRUE(tree.Build(flat.Triangles(), flat.Positions));
    EXPECT_TRUE(tree.Validate(static_cast<int>(flat.Indices.size() / 3)));
}

TEST_F(tvMeshAABTreeTest, SegmentTestsEqualBruteForce)
{
    const MeshStruct mesh = Grid(20);
    tvMeshAABTree    tree;
    ASSERT_TRUE(tree.Build(mesh.Triangles(), mesh.Positions));
    RandomClass random(1234);
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        const Vector3 start(random.Get(-2.0f, 22.0f), random.Get(-2.0f, 22.0f), random.Get(3.0f, 6.0f));
        const Vector3 end(random.Get(-2.0f, 22.0f), random.Get(-2.0f, 22.0f), random.Get(-3.0f, -1.0f));
        SweepResultStruct brute_result, tree_result;
        LineSegmentCollisionTestStruct brute(&brute_result, 0, start, end);
        LineSegmentCollisionTestStruct through(&tree_result, 0, start, end);
        const bool expected = Brute_Force(mesh, brute);
        ASSERT_EQ(Tree_Cast(tree, mesh, through), expected) << "segment " << i;
        EXPECT_EQ(tree_result.Fraction, brute_result.Fraction) << "the nearest hit, segment " << i;
        hits += expected ? 1 : 0;
    }
    EXPECT_GT(hits, 100);

    SweepResultStruct result;
    LineSegmentCollisionTestStruct miss(&result, 0, Vector3(100, 100, 5), Vector3(100, 100, -5));
    EXPECT_FALSE(Tree_Cast(tree, mesh, miss));
}

TEST_F(tvMeshAABTreeTest, ATreeReadsBackByteForByte)
{
    const MeshStruct mesh = Grid(6);
    tvMeshAABTree    tree;
    ASSERT_TRUE(tree.Build(mesh.Triangles(), mesh.Positions));
    const std::string bytes = Tree_Bytes(tree);
    tvMeshAABTree read;
    ASSERT_TRUE(Read_Tree(read, bytes));
    EXPECT_EQ(Tree_Bytes(read), bytes);
    EXPECT_EQ(read.Get_Node_Count(), tree.Get_Node_Count());

    tvMeshAABTree again;
    ASSERT_TRUE(again.Build(mesh.Triangles(), mesh.Positions));
    EXPECT_EQ(Tree_Bytes(again), bytes) << "a build draws from its own seeded generator";
}

TEST_F(tvMeshAABTreeTest, TreesThatDoNotFitTogetherAreRefused)
{
    const MeshStruct mesh = Grid(3);
    tvMeshAABTree    tree;
    ASSERT_TRUE(tree.Build(mesh.Triangles(), mesh.Positions));
    const std::string good = Tree_Bytes(tree);
    // The nodes chunk starts after the outer header (8), the header chunk (8 + 4 x 14)
    // and its own header (8); node 0's child index sits at offset 8 of the node.
    const size_t nodes_at = 8 + 8 + 4 * 2 + 12 + 12 + 4 + 4 + 8;
    struct { const char* What; size_t Offset; uint8_t Value; } lies[] = {
        {"root's child points at itself", nodes_at + 8, 0},
        {"child past the nodes", nodes_at + 8, 200},
        {"leaf range past the entries", nodes_at + 10 + 6, 250},
    };
    for (const auto& lie : lies) {
        std::string bytes = good;
        bytes[lie.Offset] = static_cast<char>(lie.Value);
        tvMeshAABTree read;
        EXPECT_FALSE(Read_Tree(read, bytes)) << lie.What;
        SweepResultStruct result;
        LineSegmentCollisionTestStruct test(&result, 0, Vector3(1.5f, 1.5f, 5), Vector3(1.5f, 1.5f, -5));
        EXPECT_FALSE(Tree_Cast(read, mesh, test)) << lie.What << ": an empty tree answers false";
    }
    for (size_t length = 0; length < good.size(); length += 3) {
        tvMeshAABTree read;
        Read_Tree(read, good.substr(0, length));
    }

    // Triangle numbers past the geometry are skipped at test time.
    MeshStruct small = mesh;
    small.Indices.resize(6);
    SweepResultStruct result;
    LineSegmentCollisionTestStruct test(&result, 0, Vector3(2.5f, 2.5f, 5), Vector3(2.5f, 2.5f, -5));
    EXPECT_FALSE(Tree_Cast(tree, small, test));
}
