// The mesh bounding-box tree: building, the file chunks and the segment test. Every
// walk uses an explicit stack: a tree may be as deep as it has nodes.

#include "tvGraphics/tvMeshAABTree.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ByteOrder.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVMath/Collision.h"
#include "ROZuv/QVMath/CollisionTest.h"
#include "ROZuv/QVMath/Triangle.h"
#include "ROZuv/Random.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr float BIG = 1e18f;
// Candidate split points per node: its box centre and up to 29 triangle centroids.
constexpr int MAX_CANDIDATES = 30;
// The build's own generator starts here every time, so one mesh gives one tree.
constexpr uint32_t BUILD_SEED = 0x5EED7EE5u;
constexpr float BYTE_TO_UNIT = 0.003921569f;   // 1/255

void Write_UInt16_LE(unsigned char* bytes, uint16_t value)
{
    bytes[0] = static_cast<unsigned char>(value & 0xFF);
    bytes[1] = static_cast<unsigned char>(value >> 8);
}

Vector3 Min3(const Vector3& a, const Vector3& b)
{
    return Vector3(a.X < b.X ? a.X : b.X, a.Y < b.Y ? a.Y : b.Y, a.Z < b.Z ? a.Z : b.Z);
}

Vector3 Max3(const Vector3& a, const Vector3& b)
{
    return Vector3(a.X > b.X ? a.X : b.X, a.Y > b.Y ? a.Y : b.Y, a.Z > b.Z ? a.Z : b.Z);
}

uint8_t Quantise(float value, float rmin, float rmax, bool round_up)
{
    const float range = rmax - rmin;
    if (!(range > 0.0f)) return round_up ? 255 : 0;   // a flat axis: any byte is the same coordinate
    const float scaled = 255.0f * (value - rmin) / range;
    const float rounded = round_up ? std::ceil(scaled) : std::floor(scaled);
    if (!(rounded > 0.0f)) return 0;
    if (rounded > 255.0f) return 255;
    return static_cast<uint8_t>(rounded);
}

} // namespace

struct tvMeshAABTree::BuildNode
{
    BuildNode*                 m_parent = nullptr;
    int                        m_compressIndex = INVALID_COMPRESS_INDEX;
    AABoxClass                 m_box;
    std::vector<int32_t>       m_triangles;
    std::unique_ptr<BuildNode> m_child0;
    std::unique_ptr<BuildNode> m_child1;
};

struct tvMeshAABTree::SplitChoice
{
    int                  Axis = 0;
    float                Position = 0.0f;
    float                Cost = BIG;
    Vector3              MinA{BIG, BIG, BIG}, MaxA{-BIG, -BIG, -BIG};
    Vector3              MinB{BIG, BIG, BIG}, MaxB{-BIG, -BIG, -BIG};
    std::vector<int32_t> SideA, SideB;

    void Reset()
    {
        SideA.clear();
        SideB.clear();
        MinA = MinB = Vector3(BIG, BIG, BIG);
        MaxA = MaxB = Vector3(-BIG, -BIG, -BIG);
        Cost = BIG;
    }
};

void tvMeshAABTree::Clear()
{
    m_nodes.clear();
    m_tris.clear();
}

void tvMeshAABTree::Decompress(const CompressedNode& node, const Vector3& rmin, const Vector3& rmax, Vector3& out_min,
                               Vector3& out_max)
{
    for (int i = 0; i < 3; ++i) {
        out_min[i] = rmin[i] + (rmax[i] - rmin[i]) * static_cast<float>(node.m_min[i]) * BYTE_TO_UNIT;
        out_max[i] = rmin[i] + (rmax[i] - rmin[i]) * static_cast<float>(node.m_max[i]) * BYTE_TO_UNIT;
    }
}

// ---------------------------------------------------------------------------------
// Building.

bool tvMeshAABTree::Build(const std::vector<int32_t>& triangles, const std::vector<Vector3>& positions)
{
    Clear();
    const size_t triangle_count = triangles.size() / 3;
    if (positions.empty() || triangle_count == 0) return false;
    if (triangle_count > static_cast<size_t>(MAX_ENTRIES)) {
        Debug_Printf("tvMeshAABTree: %d triangles are more than a tree can number\r\n", static_cast<int>(triangle_count));
        return false;
    }
    for (size_t i = 0; i < triangle_count * 3; ++i) {
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= positions.size()) return false;
    }
    Vector3 lo(BIG, BIG, BIG), hi(-BIG, -BIG, -BIG);
    for (const Vector3& p : positions) {
        lo = Min3(lo, p);
        hi = Max3(hi, p);
    }
    BuildNode root;
    root.m_box.Init_Min_Max(lo, hi);
    root.m_triangles.resize(triangle_count);
    for (size_t t = 0; t < triangle_count; ++t) root.m_triangles[t] = static_cast<int32_t>(t);

    uint32_t seed = BUILD_SEED;
    int      node_count = 1;
    Split(root, triangles, positions, seed, node_count);
    if (node_count > MAX_ENTRIES) {
        Debug_Printf("tvMeshAABTree: %d nodes are more than a tree can hold; the mesh goes without one\r\n", node_count);
        return false;
    }

    const Vector3 extent = root.m_box.Extent * 1.01f;
    m_boxMin = root.m_box.Center - extent;
    m_boxMax = root.m_box.Center + extent;
    root.m_box.Extent = extent;

    int counter = 0;
    Number(root, counter);
    QV_ASSERT(counter == node_count);
    m_nodes.assign(static_cast<size_t>(node_count), CompressedNode());
    m_tris.reserve(triangle_count);
    Compress(root, m_boxMin, m_boxMax);
    return true;
}

// Splits the node and, in turn, its children; node_count grows by two per split.
void tvMeshAABTree::Split(BuildNode& start, const std::vector<int32_t>& triangles,
                          const std::vector<Vector3>& positions, uint32_t& seed, int& node_count)
{
    RandomClass            generator(seed);
    std::vector<BuildNode*> work{&start};
    SplitChoice            best, trial;
    while (!work.empty()) {
        BuildNode* node = work.back();
        work.pop_back();
        const std::vector<int32_t>& list = node->m_triangles;
        if (list.size() < 3) continue;
        auto centroid = [&](int32_t t) {
            const size_t at = static_cast<size_t>(t) * 3;
            return (positions[static_cast<size_t>(triangles[at])] + positions[static_cast<size_t>(triangles[at + 1])]
                    + positions[static_cast<size_t>(triangles[at + 2])]) * 0.33333334f;
        };
        best.Reset();
        const int candidates = list.size() < static_cast<size_t>(MAX_CANDIDATES) ? static_cast<int>(list.size()) : MAX_CANDIDATES;
        for (int c = 0; c < candidates; ++c) {
            const Vector3 point = c == 0 ? node->m_box.Center
                                         : centroid(list[static_cast<size_t>(generator.Next()) % list.size()]);
            for (int axis = 0; axis < 3; ++axis) {
                trial.Reset();
                trial.Axis = axis;
                trial.Position = point[axis];
                for (int32_t t : list) {
                    const bool side_a = trial.Position > centroid(t)[axis];
                    (side_a ? trial.SideA : trial.SideB).push_back(t);
                    Vector3& lo = side_a ? trial.MinA : trial.MinB;
                    Vector3& hi = side_a ? trial.MaxA : trial.MaxB;
                    for (int k = 0; k < 3; ++k) {
                        const Vector3& p = positions[static_cast<size_t>(triangles[static_cast<size_t>(t) * 3 + static_cast<size_t>(k)])];
                        lo = Min3(lo, p);
                        hi = Max3(hi, p);
                    }
                }
                if (!trial.SideA.empty() && !trial.SideB.empty()) {
                    const Vector3 ea = trial.MaxA - trial.MinA;
                    const Vector3 eb = trial.MaxB - trial.MinB;
                    trial.Cost = 1.0f + ea.X * ea.Y * ea.Z * static_cast<float>(trial.SideA.size())
                                 + eb.X * eb.Y * eb.Z * static_cast<float>(trial.SideB.size());
                }
                if (trial.Cost < best.Cost) std::swap(best, trial);
            }
        }
        if (!(best.Cost < BIG)) continue;
        node->m_child0 = std::make_unique<BuildNode>();
        node->m_child1 = std::make_unique<BuildNode>();
        node->m_child0->m_parent = node;
        node->m_child1->m_parent = node;
        node->m_child0->m_box.Init_Min_Max(best.MinA, best.MaxA);
        node->m_child1->m_box.Init_Min_Max(best.MinB, best.MaxB);
        node->m_child0->m_triangles = best.SideA;
        node->m_child1->m_triangles = best.SideB;
        node->m_triangles.clear();
        node_count += 2;
        work.push_back(node->m_child1.get());
        work.push_back(node->m_child0.get());
    }
    seed = generator.Get_Seed();
}

// Root first; the two children of a node take consecutive numbers, and a node's
// subtree is numbered before its sibling's.
void tvMeshAABTree::Number(BuildNode& root, int& counter)
{
    QV_ASSERT(counter == 0);
    root.m_compressIndex = counter++;
    std::vector<BuildNode*> work{&root};
    while (!work.empty()) {
        BuildNode* node = work.back();
        work.pop_back();
        if (node->m_child0 == nullptr) continue;
        QV_ASSERT(node->m_child1 != NULL);
        node->m_child0->m_compressIndex = counter;
        node->m_child1->m_compressIndex = counter + 1;
        counter += 2;
        work.push_back(node->m_child1.get());
        work.push_back(node->m_child0.get());
    }
}

void tvMeshAABTree::Compress(BuildNode& root, const Vector3& rmin, const Vector3& rmax)
{
    struct Item
    {
        BuildNode* Node;
        Vector3    Min, Max;
    };
    std::vector<Item> work{{&root, rmin, rmax}};
    while (!work.empty()) {
        const Item item = work.back();
        work.pop_back();
        BuildNode& node = *item.Node;
        QV_ASSERT(node.m_compressIndex != INVALID_COMPRESS_INDEX);
        CompressedNode& out = m_nodes[static_cast<size_t>(node.m_compressIndex)];
        const Vector3   lo = node.m_box.Center - node.m_box.Extent;
        const Vector3   hi = node.m_box.Center + node.m_box.Extent;
        for (int i = 0; i < 3; ++i) {
            out.m_min[i] = Quantise(lo[i], item.Min[i], item.Max[i], false);
            out.m_max[i] = Quantise(hi[i], item.Min[i], item.Max[i], true);
        }
        QV_ASSERT(out.m_max[0] >= out.m_min[0]);
        QV_ASSERT(out.m_max[1] >= out.m_min[1]);
        QV_ASSERT(out.m_max[2] >= out.m_min[2]);
        if (node.m_child0 == nullptr) {
            out.m_triCount = static_cast<uint16_t>(node.m_triangles.size());
            QV_ASSERT(out.m_triCount > 0);
            out.m_child0 = static_cast<uint16_t>(m_tris.size());
            for (int32_t t : node.m_triangles) m_tris.push_back(static_cast<uint16_t>(t));
            continue;
        }
        out.m_triCount = 0;
        out.m_child0 = static_cast<uint16_t>(node.m_child0->m_compressIndex);
        QV_ASSERT(out.m_child0 != 0);
        QV_ASSERT(node.m_child1->m_compressIndex == node.m_child0->m_compressIndex + 1);
        Vector3 box_min, box_max;
        Decompress(out, item.Min, item.Max, box_min, box_max);
        work.push_back({node.m_child1.get(), box_min, box_max});
        work.push_back({node.m_child0.get(), box_min, box_max});
    }
}

// ---------------------------------------------------------------------------------
// Validation and the segment test.

bool tvMeshAABTree::Validate(int triangle_count) const
{
    const size_t count = m_nodes.size();
    if (count == 0 || count > static_cast<size_t>(MAX_ENTRIES) || m_tris.size() > static_cast<size_t>(MAX_ENTRIES)) {
        return false;
    }
    // Children lie after their parent and every node but the root has one parent, so
    // the nodes form a tree and every walk ends.
    std::vector<uint8_t> parents(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const CompressedNode& node = m_nodes[i];
        if (node.m_triCount == 0) {
            const size_t child = node.m_child0;
            if (child <= i || child + 1 >= count || parents[child] != 0 || parents[child + 1] != 0) return false;
            parents[child] = parents[child + 1] = 1;
        } else if (static_cast<size_t>(node.m_child0) + node.m_triCount > m_tris.size()) {
            return false;
        }
    }
    for (size_t i = 1; i < count; ++i) {
        if (parents[i] == 0) return false;
    }
    if (triangle_count >= 0) {
        for (uint16_t t : m_tris) {
            if (static_cast<int>(t) >= triangle_count) return false;
        }
    }
    return true;
}

bool tvMeshAABTree::Cast_Ray(const uint8_t* vertices, int stride, const uint16_t* indices, int index_count,
                             int vertex_count, LineSegmentCollisionTestStruct& test)
{
    if (m_nodes.empty() || vertices == nullptr || indices == nullptr || test.Result == nullptr) return false;
    m_queryVertices = vertices;
    m_queryStride = stride;
    m_queryIndices = indices;
    m_queryVertexCount = vertex_count;
    struct Item
    {
        int     Index;
        Vector3 Min, Max;
    };
    bool              hit = false;
    std::vector<Item> work{{0, m_boxMin, m_boxMax}};
    while (!work.empty()) {
        const Item item = work.back();
        work.pop_back();
        const CompressedNode& node = m_nodes[static_cast<size_t>(item.Index)];
        Vector3 box_min, box_max;
        Decompress(node, item.Min, item.Max, box_min, box_max);
        SweepResultStruct box_result;
        box_result.Set_Compute_Contact(false);
        if (!Collide_Segment_Box(test.LineSeg, AABoxClass(box_min, box_max), &box_result)) continue;
        if (node.m_triCount == 0) {
            work.push_back({node.m_child0 + 1, box_min, box_max});
            work.push_back({node.m_child0, box_min, box_max});
            continue;
        }
        for (int i = 0; i < node.m_triCount; ++i) {
            const int t = m_tris[static_cast<size_t>(node.m_child0) + static_cast<size_t>(i)];
            if (3 * t + 2 >= index_count) continue;
            Vector3 corners[3];
            bool    inside = true;
            for (int k = 0; k < 3; ++k) {
                const int v = m_queryIndices[3 * t + k];
                if (v >= m_queryVertexCount) { inside = false; break; }
                std::memcpy(&corners[k], m_queryVertices + static_cast<size_t>(v) * static_cast<size_t>(m_queryStride), sizeof(Vector3));
            }
            if (!inside) continue;
            const TriangleClass triangle(&corners[0], &corners[1], &corners[2]);
            if (Collide_Segment_Triangle(test.LineSeg, triangle, test.Result)) hit = true;
        }
    }
    m_queryVertices = nullptr;
    m_queryStride = 0;
    m_queryIndices = nullptr;
    m_queryVertexCount = 0;
    return hit;
}

// ---------------------------------------------------------------------------------
// File chunks.

bool tvMeshAABTree::Read(ChunkReaderClass& cload)
{
    Clear();
    bool sound = true;
    while (cload.Open_Chunk()) {
        switch (cload.Cur_Chunk_ID()) {
        case TV_CHUNK_AABTREE_HEADER: {
            int32_t node_count = -1;
            int32_t index_count = -1;
            while (cload.Open_Micro_Chunk()) {
                switch (cload.Cur_Micro_Chunk_ID()) {
                case 0: cload.Read_Vector3(&m_boxMin); break;
                case 1: cload.Read_Vector3(&m_boxMax); break;
                case 2: cload.Read_Int32(&node_count); break;
                case 3: cload.Read_Int32(&index_count); break;
                default: break;
                }
                cload.Close_Micro_Chunk();
            }
            QV_ASSERT(node_count != -1);
            QV_ASSERT(index_count != -1);
            if (node_count < 0 || node_count > MAX_ENTRIES || index_count < 0 || index_count > MAX_ENTRIES) {
                sound = false;
                node_count = index_count = 0;
            }
            m_nodes.assign(static_cast<size_t>(node_count), CompressedNode());
            m_tris.assign(static_cast<size_t>(index_count), 0);
            break;
        }
        case TV_CHUNK_AABTREE_NODES: {
            QV_ASSERT(m_nodes.size() > 0);
            for (CompressedNode& node : m_nodes) {
                unsigned char bytes[NODE_BYTES];
                if (!cload.Read(bytes, NODE_BYTES)) { sound = false; break; }
                for (int i = 0; i < 3; ++i) {
                    node.m_min[i] = bytes[i];
                    node.m_max[i] = bytes[3 + i];
                }
                node.m_triCount = Read_UInt16_LE(bytes + 6);
                node.m_child0 = Read_UInt16_LE(bytes + 8);
            }
            break;
        }
        case TV_CHUNK_AABTREE_TRIS: {
            QV_ASSERT(m_tris.size() > 0);
            for (uint16_t& entry : m_tris) {
                unsigned char bytes[2];
                if (!cload.Read(bytes, 2)) { sound = false; break; }
                entry = Read_UInt16_LE(bytes);
            }
            break;
        }
        default: break;
        }
        cload.Close_Chunk();
    }
    if (!sound || !Validate(-1)) {
        Debug_Printf("tvMeshAABTree: a bounding-box tree that does not fit together is dropped (%s)\r\n",
                     cload.Get_File_Name() != nullptr ? cload.Get_File_Name() : "");
        Clear();
        return false;
    }
    return true;
}

bool tvMeshAABTree::Write(ChunkWriterClass& writer) const
{
    const int32_t node_count = static_cast<int32_t>(m_nodes.size());
    const int32_t index_count = static_cast<int32_t>(m_tris.size());
    bool ok = writer.Begin_Chunk(TV_CHUNK_AABTREE_HEADER);
    const struct { int Id; const void* Data; int Size; } fields[] = {
        {0, &m_boxMin, 12}, {1, &m_boxMax, 12}, {2, &node_count, 4}, {3, &index_count, 4}};
    for (const auto& field : fields) {
        ok = writer.Begin_Micro_Chunk(field.Id) && ok;
        ok = writer.Write(field.Data, field.Size) && ok;
        ok = writer.End_Micro_Chunk() && ok;
    }
    ok = writer.End_Chunk() && ok;
    std::vector<unsigned char> bytes(m_nodes.size() * NODE_BYTES);
    for (size_t n = 0; n < m_nodes.size(); ++n) {
        unsigned char* out = bytes.data() + n * NODE_BYTES;
        for (int i = 0; i < 3; ++i) {
            out[i] = m_nodes[n].m_min[i];
            out[3 + i] = m_nodes[n].m_max[i];
        }
        Write_UInt16_LE(out + 6, m_nodes[n].m_triCount);
        Write_UInt16_LE(out + 8, m_nodes[n].m_child0);
    }
    ok = writer.Begin_Chunk(TV_CHUNK_AABTREE_NODES) && ok;
    if (!bytes.empty()) ok = writer.Write(bytes.data(), static_cast<int>(bytes.size())) && ok;
    ok = writer.End_Chunk() && ok;
    bytes.assign(m_tris.size() * 2, 0);
    for (size_t i = 0; i < m_tris.size(); ++i) Write_UInt16_LE(bytes.data() + i * 2, m_tris[i]);
    ok = writer.Begin_Chunk(TV_CHUNK_AABTREE_TRIS) && ok;
    if (!bytes.empty()) ok = writer.Write(bytes.data(), static_cast<int>(bytes.size())) && ok;
    ok = writer.End_Chunk() && ok;
    return ok;
}
