#pragma once
// A compact axis-aligned bounding-box tree over the triangles of one mesh, for
// segment tests (picking, weapon and collision rays) without testing every triangle.
//
// Each node's box is quantised to a byte per axis and side inside its parent's box,
// so a node takes 10 bytes, in memory as in the file; the tree keeps one
// full-precision box for the root. The tree stores no geometry: a test is given the
// positions, their stride and the 16-bit index list the tree was built from.
//
// Trees read from model files are outside input: a tree whose children, leaf ranges
// or triangle numbers do not fit its own arrays and the geometry of the test is
// refused (emptied, so every test answers false), and no test walks deeper than the
// node count, so a corrupt tree can neither read outside its arrays nor loop.
// Building draws its candidate splits from a generator of its own, seeded alike for
// every build, so one mesh always gives the same tree.

#include "ROZuv/QVMath/AABox.h"
#include "ROZuv/QVMath/Vector3.h"

#include <cstdint>
#include <vector>

class ChunkReaderClass;
class ChunkWriterClass;
struct LineSegmentCollisionTestStruct;

enum
{
    TV_CHUNK_AABTREE = 0x1200,
    TV_CHUNK_AABTREE_HEADER = 0x1201,
    TV_CHUNK_AABTREE_NODES = 0x1202,
    TV_CHUNK_AABTREE_TRIS = 0x1203,
};

class tvMeshAABTree
{
public:
    // 16-bit node fields: at most this many nodes, entries and triangles.
    static constexpr int MAX_ENTRIES = 65536;
    static constexpr int INVALID_COMPRESS_INDEX = -1;

    struct CompressedNode
    {
        uint8_t  m_min[3] = {0, 0, 0};
        uint8_t  m_max[3] = {255, 255, 255};
        uint16_t m_triCount = 0;   // triangles of a leaf; 0 for an inner node
        uint16_t m_child0 = 0;     // inner: first child's index; leaf: first entry in m_tris
    };
    static constexpr int NODE_BYTES = 10;

    tvMeshAABTree() = default;

    // Reads the body of a chunk 0x1200. True when the tree it holds is sound; a tree
    // that is not is emptied (and logged) and false returned.
    bool Read(ChunkReaderClass& cload);
    // Writes chunks 0x1201-0x1203; the caller opens and closes 0x1200.
    bool Write(ChunkWriterClass& writer) const;
    void Clear();
    // Builds over triangles (index triples into positions). False, leaving the tree
    // empty, when there is nothing to build on or the tree would pass the 16-bit limits.
    bool Build(const std::vector<int32_t>& triangles, const std::vector<Vector3>& positions);
    // Tests the segment against the triangles: vertex k is the Vector3 at
    // vertices + k * stride; indices is the triangle list of vertex_count vertices the
    // tree was built from. The test's result record keeps the nearest hit.
    bool Cast_Ray(const uint8_t* vertices, int stride, const uint16_t* indices, int index_count, int vertex_count,
                  LineSegmentCollisionTestStruct& test);

    // Whether every node, leaf range and triangle number fits the given geometry.
    bool Validate(int triangle_count) const;

    int  Get_Node_Count() const { return static_cast<int>(m_nodes.size()); }
    int  Get_Tri_Entry_Count() const { return static_cast<int>(m_tris.size()); }
    const CompressedNode& Get_Node(int index) const { return m_nodes[static_cast<size_t>(index)]; }
    const Vector3& Get_Box_Min() const { return m_boxMin; }
    const Vector3& Get_Box_Max() const { return m_boxMax; }
    // A node's box within its parent's (decompressed) box.
    static void Decompress(const CompressedNode& node, const Vector3& rmin, const Vector3& rmax, Vector3& out_min,
                           Vector3& out_max);

private:
    struct BuildNode;
    struct SplitChoice;

    void Split(BuildNode& node, const std::vector<int32_t>& triangles, const std::vector<Vector3>& positions,
               uint32_t& seed, int& node_count);
    void Number(BuildNode& node, int& counter);
    void Compress(BuildNode& node, const Vector3& rmin, const Vector3& rmax);
    bool Test_Node(int index, const Vector3& rmin, const Vector3& rmax, LineSegmentCollisionTestStruct& test,
                   int depth);

    Vector3                     m_boxMin{0.0f, 0.0f, 0.0f};
    Vector3                     m_boxMax{1.0f, 1.0f, 1.0f};
    std::vector<CompressedNode> m_nodes;   // node 0 is the root
    std::vector<uint16_t>       m_tris;    // triangle numbers, grouped per leaf
    // The geometry of the test under way; null and 0 outside a test.
    const uint8_t*  m_queryVertices = nullptr;
    int             m_queryStride = 0;
    const uint16_t* m_queryIndices = nullptr;
    int             m_queryVertexCount = 0;
};
