// Mesh chunks for test model files (apart from the other pieces, so that suites
// without the graphics driver never link against it).

#include "ModelFileWriter.h"

#include "tvGraphics/tvMeshAABTree.h"
#include "tvGraphics/dx9driver/tvD3dVertexTypes.h"

#include <cstring>

namespace ModelFileWriter {

tvD3dMasterVertex Vertex(float x, float y, float z, float nx, float ny, float nz)
{
    tvD3dMasterVertex v;
    Init_Master_Vertex(&v);
    v.Position[0] = x;
    v.Position[1] = y;
    v.Position[2] = z;
    v.Normal[0] = nx;
    v.Normal[1] = ny;
    v.Normal[2] = nz;
    return v;
}

void Mesh(ChunkWriterClass& w, const std::string& name, const std::vector<SubMeshLayout>& sub_meshes, int32_t hidden,
          int32_t collidable)
{
    w.Begin_Chunk(0x400);
    w.Begin_Chunk(0x401);
    w.Write(name.c_str(), static_cast<int>(name.size()) + 1);
    w.End_Chunk();
    w.Begin_Chunk(0x402);
    unsigned char header[128] = {};
    const int32_t count = static_cast<int32_t>(sub_meshes.size());
    std::memcpy(header, &count, 4);
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const SubMeshLayout& sub : sub_meshes) {
        for (const tvD3dMasterVertex& v : sub.Vertices) {
            for (int i = 0; i < 3; ++i) {
                lo[i] = v.Position[i] < lo[i] ? v.Position[i] : lo[i];
                hi[i] = v.Position[i] > hi[i] ? v.Position[i] : hi[i];
            }
        }
    }
    std::memcpy(header + 4, lo, 12);
    std::memcpy(header + 16, hi, 12);
    std::memcpy(header + 32, &hidden, 4);
    std::memcpy(header + 36, &collidable, 4);
    w.Write(header, 128);
    w.End_Chunk();
    for (const SubMeshLayout& sub : sub_meshes) {
        w.Begin_Chunk(0x10000);
        if (sub.WithInfo) {
            w.Begin_Chunk(0x10001);
            unsigned char info[128] = {};
            const int32_t counts[2] = {static_cast<int32_t>(sub.Vertices.size()), static_cast<int32_t>(sub.Indices.size() / 3)};
            std::memcpy(info, counts, 8);
            w.Write(info, 128);
            w.End_Chunk();
            w.Begin_Chunk(0x10002);
            w.Write(sub.VertexFormat.c_str(), static_cast<int>(sub.VertexFormat.size()) + 1);
            w.End_Chunk();
        }
        w.Begin_Chunk(sub.VertexChunk);
        if (sub.VertexChunk == 0x10003) {
            w.Write(sub.RawVertexBytes.data(), static_cast<int>(sub.RawVertexBytes.size()));
        } else {
            for (const tvD3dMasterVertex& v : sub.Vertices) {
                if (sub.VertexChunk == 0x10007) {
                    w.Write(&v, sizeof(v));
                } else {
                    tvD3dMasterVertexCompact c;
                    std::memcpy(&c, &v, 80);
                    std::memcpy(c.Unused, v.Color, 16);
                    std::memcpy(c.BoneIndex, v.BoneIndex, 32);
                    w.Write(&c, sizeof(c));
                }
            }
        }
        w.End_Chunk();
        if (sub.WithIndices) {
            w.Begin_Chunk(0x10004);
            w.Write(sub.Indices.data(), static_cast<int>(sub.Indices.size() * 2));
            w.End_Chunk();
        }
        if (!sub.BoneMap.empty()) {
            w.Begin_Chunk(0x10006);
            w.Write(sub.BoneMap.data(), static_cast<int>(sub.BoneMap.size() * 4));
            w.End_Chunk();
        }
        if (sub.WithTree) {
            std::vector<Vector3> positions;
            for (const tvD3dMasterVertex& v : sub.Vertices) positions.emplace_back(v.Position[0], v.Position[1], v.Position[2]);
            tvMeshAABTree tree;
            if (tree.Build(std::vector<int32_t>(sub.Indices.begin(), sub.Indices.end()), positions)) {
                w.Begin_Chunk(0x1200);
                tree.Write(w);
                w.End_Chunk();
            }
        }
        w.End_Chunk();
    }
    w.End_Chunk();
}

} // namespace ModelFileWriter
