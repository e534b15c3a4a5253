// Meshes: every vertex chunk kind, the format override, loads on the loading worker,
// broken mesh data, combining, random points and ray tests.

#include "DriverSandbox.h"

#include "ROZuv/ChunkFile.h"
#include "ROZuv/QVMath/CollisionTest.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/Random.h"
#include "tvGraphics/tvMeshAABTree.h"
#include "tvGraphics/dx9driver/tvD3dEffectInstance.h"
#include "tvGraphics/dx9driver/tvD3dMesh.h"
#include "tvGraphics/dx9driver/tvD3dVertexTypes.h"

#include "support/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

namespace {

using namespace ModelFileWriter;

const char* const NU2U3_FX = R"(
string _TAVRIN_VERTEX_TYPE = "tvD3dVertNU2U3";
float4 vs(float4 p : POSITION) : POSITION { return p; }
float4 ps() : COLOR { return float4(1, 1, 1, 1); }
technique T { pass P { VertexShader = compile vs_2_0 vs(); PixelShader = compile ps_2_0 ps(); } }
)";

// A square of two triangles, the second vertex coloured red.
std::vector<tvD3dMasterVertex> Square()
{
    std::vector<tvD3dMasterVertex> vertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(1, 1, 0), Vertex(0, 1, 0)};
    vertices[1].Color[1] = 0.0f;
    vertices[1].Color[2] = 0.0f;
    return vertices;
}
const std::vector<uint16_t> SQUARE_INDICES = {0, 1, 2, 0, 2, 3};

// The mesh data chunk body: info, format, vertices, indices (each optional), bone map.
std::string Mesh_Data(const SubMeshLayout& layout, int32_t vertex_count, int32_t triangle_count,
                      const std::function<void(ChunkWriterClass&)>& extra = nullptr, bool info_last = false)
{
    return Build([&](ChunkWriterClass& w) {
        w.Begin_Chunk(TV_CHUNK_D3DMESH);
        auto info = [&] {
            w.Begin_Chunk(TV_CHUNK_D3DMESH_INFO);
            unsigned char bytes[128] = {};
            std::memcpy(bytes, &vertex_count, 4);
            std::memcpy(bytes + 4, &triangle_count, 4);
            w.Write(bytes, 128);
            w.End_Chunk();
            w.Begin_Chunk(TV_CHUNK_D3DMESH_VERTEX_FORMAT);
            w.Write(layout.VertexFormat.c_str(), static_cast<int>(layout.VertexFormat.size()) + 1);
            w.End_Chunk();
        };
        if (!info_last) info();
        w.Begin_Chunk(layout.VertexChunk);
        if (layout.VertexChunk == TV_CHUNK_D3DMESH_VERTICES) {
            w.Write(layout.RawVertexBytes.data(), static_cast<int>(layout.RawVertexBytes.size()));
        } else {
            for (const tvD3dMasterVertex& v : layout.Vertices) {
                if (layout.VertexChunk == TV_CHUNK_D3DMESH_MASTER_VERTICES) {
                    w.Write(&v, sizeof(v));
                } else {
                    tvD3dMasterVertexCompact c;
                    std::memcpy(&c, &v, 80);
                    std::memcpy(c.Unused, v.Color, 16);   // colour bytes a compact record does not carry
                    std::memcpy(c.BoneIndex, v.BoneIndex, 32);
                    w.Write(&c, sizeof(c));
                }
            }
        }
        w.End_Chunk();
        if (layout.WithIndices) {
            w.Begin_Chunk(TV_CHUNK_D3DMESH_INDICES);
            w.Write(layout.Indices.data(), static_cast<int>(layout.Indices.size() * 2));
            w.End_Chunk();
        }
        if (info_last) info();
        if (extra) extra(w);
        w.End_Chunk();
    });
}

class tvD3dMeshTest : public DriverSandbox
{
protected:
    void SetUp() override
    {
        DriverSandbox::SetUp();
        ASSERT_TRUE(Start());
    }
    void TearDown() override
    {
        Meshes.clear();
        DriverSandbox::TearDown();
    }

    tvD3dMesh* Load(const std::string& bytes, tvShaderInstance* shader = nullptr, bool on_worker = false)
    {
        tvD3dMesh* mesh = new tvD3dMesh;
        Meshes.emplace_back(mesh);
        auto read = [&] {
            RAMFileClass file("mesh.tvo");
            Open_Bytes(file, bytes);
            ChunkReaderClass reader(&file);
            if (reader.Open_Chunk()) {
                mesh->Load(reader, shader);
                reader.Close_Chunk();
            }
        };
        if (on_worker) std::thread(read).join();
        else read();
        return mesh;
    }

    SubMeshLayout Square_Layout(uint32_t chunk)
    {
        SubMeshLayout layout;
        layout.VertexChunk = chunk;
        layout.Vertices = Square();
        layout.Indices = SQUARE_INDICES;
        return layout;
    }

    std::vector<SmartPtr<tvD3dMesh>> Meshes;
};

} // namespace

TEST_F(tvD3dMeshTest, EveryVertexChunkKindGivesTheSameVertices)
{
    tvD3dMesh* master = Load(Mesh_Data(Square_Layout(TV_CHUNK_D3DMESH_MASTER_VERTICES), 4, 2));
    ASSERT_EQ(master->Get_Vertex_Count(), 4);
    ASSERT_EQ(master->Get_Triangle_Count(), 2);
    EXPECT_TRUE(master->Has_Buffers());
    EXPECT_EQ(master->Get_Vertex_Type(), Find_Vertex_Type("tvD3dVertNU2C"));
    EXPECT_EQ(master->Get_Bounds().Get_Max_X(), 1.0f);

    SubMeshLayout raw = Square_Layout(TV_CHUNK_D3DMESH_VERTICES);
    const std::vector<uint8_t>& bytes = master->Get_Vertex_Bytes();
    raw.RawVertexBytes.assign(bytes.begin(), bytes.end());
    tvD3dMesh* copied = Load(Mesh_Data(raw, 4, 2));
    EXPECT_EQ(copied->Get_Vertex_Bytes(), bytes) << "vertices in the mesh's format are copied as they are";

    tvD3dMesh* compact = Load(Mesh_Data(Square_Layout(TV_CHUNK_D3DMESH_COMPACT_VERTICES), 4, 2));
    ASSERT_EQ(compact->Get_Vertex_Count(), 4);
    EXPECT_EQ(compact->Get_Positions(), master->Get_Positions());
    tvD3dVertNU2C second;
    std::memcpy(&second, compact->Get_Vertex_Bytes().data() + sizeof(second), sizeof(second));
    EXPECT_EQ(second.Color, 0xFFFFFFFFu) << "compact records carry no colour: white";

    SubMeshLayout unknown = Square_Layout(TV_CHUNK_D3DMESH_MASTER_VERTICES);
    unknown.VertexFormat = "tvD3dVertMadeUp";
    Log.Clear();
    EXPECT_EQ(Load(Mesh_Data(unknown, 4, 2))->Get_Vertex_Type(), Find_Vertex_Type("tvD3dVertNC"));
    EXPECT_TRUE(Log.Contains("Error, unrecognized vertex type: tvD3dVertMadeUp"));
}

TEST_F(tvD3dMeshTest, TheShadersVertexFormatOverridesTheFiles)
{
    Make_File("Bumpy.fx", NU2U3_FX);
    SmartPtr<tvD3dEffectInstance> shader(new tvD3dEffectInstance);
    ASSERT_TRUE(shader->Init_From_Name("Bumpy"));
    SubMeshLayout layout = Square_Layout(TV_CHUNK_D3DMESH_MASTER_VERTICES);
    layout.VertexFormat = "tvD3dVertNU2";
    tvD3dMesh* mesh = Load(Mesh_Data(layout, 4, 2), shader.Get());
    EXPECT_EQ(mesh->Get_Vertex_Type(), Find_Vertex_Type("tvD3dVertNU2U3"));
    EXPECT_EQ(mesh->Get_Vertex_Size(), static_cast<int>(sizeof(tvD3dVertNU2U3)));
    EXPECT_EQ(mesh->Get_Positions()[2], Vector3(1, 1, 0));
}

TEST_F(tvD3dMeshTest, AWorkerLoadEqualsAMainThreadLoad)
{
    const std::string bytes = Mesh_Data(Square_Layout(TV_CHUNK_D3DMESH_MASTER_VERTICES), 4, 2);
    const float before = tvD3dMesh::Get_Geometry_Memory();
    tvD3dMesh* main = Load(bytes);
    const float one = tvD3dMesh::Get_Geometry_Memory() - before;
    EXPECT_EQ(one, static_cast<float>(4 * sizeof(tvD3dVertNU2C) + 6 * 2));

    tvD3dMesh* worker = Load(bytes, nullptr, true);
    EXPECT_TRUE(worker->Is_Waiting_For_Main_Thread());
    EXPECT_FALSE(worker->Has_Buffers()) << "no device work on the worker";
    Run_Deferred_Calls();
    EXPECT_FALSE(worker->Is_Waiting_For_Main_Thread());
    EXPECT_TRUE(worker->Has_Buffers());
    EXPECT_EQ(worker->Get_Vertex_Bytes(), main->Get_Vertex_Bytes());
    EXPECT_EQ(worker->Get_Indices(), main->Get_Indices());
    EXPECT_EQ(worker->Get_Positions(), main->Get_Positions());
    EXPECT_EQ(tvD3dMesh::Get_Geometry_Memory() - before, 2 * one) << "each load counted once";

    Meshes.pop_back();
    Meshes.pop_back();
    EXPECT_EQ(tvD3dMesh::Get_Geometry_Memory(), before) << "releasing takes back what loading added";
}

TEST_F(tvD3dMeshTest, BrokenMeshDataLeavesAnEmptyMesh)
{
    SubMeshLayout past = Square_Layout(TV_CHUNK_D3DMESH_MASTER_VERTICES);
    past.Indices[4] = 9;
    SubMeshLayout no_indices = Square_Layout(TV_CHUNK_D3DMESH_MASTER_VERTICES);
    no_indices.WithIndices = false;
    const struct { const char* What; std::string Bytes; } cases[] = {
        {"more vertices than the chunk holds", Mesh_Data(Square_Layout(TV_CHUNK_D3DMESH_MASTER_VERTICES), 5, 2)},
        {"more triangles than the chunk holds", Mesh_Data(Square_Layout(TV_CHUNK_D3DMESH_MASTER_VERTICES), 4, 3)},
        {"negative counts", Mesh_Data(Square_Layout(TV_CHUNK_D3DMESH_MASTER_VERTICES), -4, -2)},
        {"an index past the vertices", Mesh_Data(past, 4, 2)},
        {"no index chunk", Mesh_Data(no_indices, 4, 2)},
        {"geometry before the info", Mesh_Data(Square_Layout(TV_CHUNK_D3DMESH_MASTER_VERTICES), 4, 2, nullptr, true)},
    };
    for (const auto& c : cases) {
        tvD3dMesh* mesh = Load(c.Bytes);
        EXPECT_EQ(mesh->Get_Triangle_Count(), 0) << c.What;
        EXPECT_EQ(mesh->Get_Vertex_Count(), 0) << c.What;
        EXPECT_FALSE(mesh->Has_Buffers()) << c.What;
        SweepResultStruct result;
        LineSegmentCollisionTestStruct test(&result, 0, Vector3(0.5f, 0.5f, 1), Vector3(0.5f, 0.5f, -1));
        EXPECT_FALSE(mesh->Cast_Ray(test)) << c.What;
        mesh->Render(false);
    }
    const std::string good = Mesh_Data(Square_Layout(TV_CHUNK_D3DMESH_MASTER_VERTICES), 4, 2);
    for (size_t length = 0; length < good.size(); length += 11) Load(good.substr(0, length));
}

TEST_F(tvD3dMeshTest, CombinedCopiesDrawADetailShare)
{
    tvD3dMesh* piece = Load(Mesh_Data(Square_Layout(TV_CHUNK_D3DMESH_MASTER_VERTICES), 4, 2));
    EXPECT_EQ(tvD3dMesh::Combine({}, {}, nullptr, true), nullptr);
    std::vector<tvD3dMesh*> meshes(10, piece);
    std::vector<Matrix3D>   xforms;
    for (int i = 0; i < 10; ++i) {
        Matrix3D m(true);
        m.Set_Translation(Vector3(static_cast<float>(10 * i), 0, 0));
        xforms.push_back(m);
    }
    SmartPtr<tvD3dMesh> combined(tvD3dMesh::Combine(meshes, xforms, nullptr, true));
    ASSERT_TRUE(combined);
    EXPECT_EQ(combined->Get_Vertex_Count(), 40);
    EXPECT_EQ(combined->Get_Piece_Count(), 10);
    EXPECT_EQ(combined->Get_Positions()[38], Vector3(91, 1, 0));
    EXPECT_EQ(combined->Get_Indices()[6], 4) << "indices move by the vertices before";

    const struct { float Detail; const char* Draw; } shares[] = {
        {1.0f, "DrawIndexedPrimitive 4 0 0 40 0 20"}, {0.5f, "DrawIndexedPrimitive 4 0 0 20 0 10"}, {0.05f, nullptr}};
    for (const auto& share : shares) {
        tvD3dMesh::Set_Environment_Detail(share.Detail);
        Device()->Clear_Calls();
        combined->Render(false);
        EXPECT_EQ(Device()->Count_Calls("DrawIndexedPrimitive"), share.Draw ? 1 : 0) << share.Detail;
        if (share.Draw) {
            EXPECT_EQ(Device()->Count_Calls(share.Draw), 1) << share.Detail;
        }
    }
    tvD3dMesh::Set_Environment_Detail(1.0f);

    std::vector<tvD3dMesh*> too_many(16385, piece);
    EXPECT_EQ(tvD3dMesh::Combine(too_many, std::vector<Matrix3D>(16385, Matrix3D(true)), nullptr, false), nullptr)
        << "more than 65,536 vertices would wrap the indices";
}

TEST_F(tvD3dMeshTest, GrassStandsOnTheTerrain)
{
    // One blade: anchor (0.5, 0) at the blade's foot, tip 2 above it.
    std::vector<tvD3dMasterVertex> blade = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0.5f, 0, 2)};
    for (tvD3dMasterVertex& v : blade) {
        v.BoneWeight[0] = 0.5f;
        v.BoneWeight[1] = 0.0f;
    }
    SubMeshLayout layout;
    layout.VertexFormat = "tvD3dVertGrass";
    layout.Vertices = blade;
    layout.Indices = {0, 1, 2};
    tvD3dMesh* grass = Load(Mesh_Data(layout, 3, 1));
    ASSERT_EQ(grass->Get_Vertex_Count(), 3);

    struct Slope : tvHeightSampler
    {
        float Get_Height(float x, float) override { return x * 0.5f; }
    } ground;
    Matrix3D turn(true);
    turn.Rotate_Z(1.5707964f);
    turn.Set_Translation(Vector3(10, 0, 3));
    SmartPtr<tvD3dMesh> combined(tvD3dMesh::Combine({grass}, {turn}, &ground, false));
    ASSERT_TRUE(combined);
    // The anchor goes to (10, 0.5); every vertex keeps its offset from it (no turn of
    // the blade) and rises by the ground height there (5) minus the object's own (3).
    const std::vector<Vector3>& p = combined->Get_Positions();
    for (int i = 0; i < 3; ++i) {
        const Vector3 expected = Vector3(10, 0.5f, 3) + (blade[static_cast<size_t>(i)].Position[0] == 0.5f
                                                             ? Vector3(0, 0, 2) : Vector3(i == 0 ? -0.5f : 0.5f, 0, 0))
                                 + Vector3(0, 0, 2);
        EXPECT_NEAR(p[static_cast<size_t>(i)].X, expected.X, 1e-5f) << i;
        EXPECT_NEAR(p[static_cast<size_t>(i)].Y, expected.Y, 1e-5f) << i;
        EXPECT_NEAR(p[static_cast<size_t>(i)].Z, expected.Z, 1e-5f) << i;
    }
}

TEST_F(tvD3dMeshTest, SynchronousRandomPointsDrawAlikeOnEveryMachine)
{
    tvD3dMesh* square = Load(Mesh_Data(Square_Layout(TV_CHUNK_D3DMESH_MASTER_VERTICES), 4, 2));
    tvD3dMesh* waiting = Load(Mesh_Data(Square_Layout(TV_CHUNK_D3DMESH_MASTER_VERTICES), 4, 2), nullptr, true);
    tvD3dMesh  empty;
    const uint32_t seed = SyncRandom.Get_Seed();
    for (tvD3dMesh* mesh : {square, waiting, &empty}) {
        SyncRandom.Set_Seed(12345);
        Vector3 point(7, 7, 7), normal(7, 7, 7);
        mesh->Get_Random_Surface_Point(&point, &normal, true);
        mesh->Get_Random_Vertex(&point, &normal, true);
        const uint32_t after = SyncRandom.Get_Seed();
        SyncRandom.Set_Seed(12345);
        for (int i = 0; i < 4; ++i) SyncRandom.Get();
        EXPECT_EQ(after, SyncRandom.Get_Seed()) << "four draws whatever the mesh holds";
        if (mesh == square) {
            EXPECT_EQ(point.Z, 0.0f);
            EXPECT_LE(point.X, 1.0f);
            EXPECT_EQ(normal, Vector3(0, 0, 1)) << "the chosen vertex's own normal";
        } else {
            EXPECT_EQ(point, Vector3(7, 7, 7)) << "nothing to choose from: unchanged";
        }
    }
    SyncRandom.Set_Seed(seed);
    for (int i = 0; i < 200; ++i) {
        Vector3 point, normal;
        square->Get_Random_Surface_Point(&point, &normal, false);
        EXPECT_TRUE(point.X >= 0 && point.X <= 1 && point.Y >= 0 && point.Y <= 1) << "inside the square";
        EXPECT_NEAR(normal.Length(), 1.0f, 1e-5f);
    }
    Run_Deferred_Calls();
}

TEST_F(tvD3dMeshTest, RayTestsThroughTheTreeEqualBruteForce)
{
    std::vector<tvD3dMasterVertex> vertices;
    std::vector<uint16_t>          indices;
    const int n = 12;
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) vertices.push_back(Vertex(static_cast<float>(x), static_cast<float>(y), static_cast<float>((x * y) % 3) * 0.3f));
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const uint16_t a = static_cast<uint16_t>(y * (n + 1) + x);
            indices.insert(indices.end(), {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + n + 2), a,
                                           static_cast<uint16_t>(a + n + 2), static_cast<uint16_t>(a + n + 1)});
        }
    }
    SmartPtr<tvD3dMesh> with_tree(new tvD3dMesh), without(new tvD3dMesh);
    ASSERT_TRUE(with_tree->Create(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                  static_cast<int>(indices.size()), nullptr, true));
    ASSERT_TRUE(without->Create(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                static_cast<int>(indices.size()), nullptr, false));
    ASSERT_NE(with_tree->Get_AAB_Tree(), nullptr);
    RandomClass random(99);
    for (int i = 0; i < 200; ++i) {
        const Vector3 a(random.Get(-1.0f, 13.0f), random.Get(-1.0f, 13.0f), 4.0f);
        const Vector3 b(random.Get(-1.0f, 13.0f), random.Get(-1.0f, 13.0f), -2.0f);
        SweepResultStruct r1, r2;
        LineSegmentCollisionTestStruct t1(&r1, 0, a, b), t2(&r2, 0, a, b);
        EXPECT_EQ(with_tree->Cast_Ray(t1), without->Cast_Ray(t2)) << i;
        EXPECT_EQ(r1.Fraction, r2.Fraction) << i;
    }
    const uint16_t bad[3] = {0, 1, 999};
    SmartPtr<tvD3dMesh> refused(new tvD3dMesh);
    EXPECT_FALSE(refused->Create(vertices.data(), 4, bad, 3, nullptr, false)) << "an index past the vertices";
}
