#pragma once
// Writes model files for tests, through the engine's own chunk writer.
//
// The engine only reads model files; there is no art. A test describes the pieces
// (a skeleton, animations raw or quantised, meshes with their vertex chunks, lights,
// the model chunk with sub-objects and proxies, chunks nobody knows) and gets the
// file's bytes. Every field is written as given, so a test can lie in any of them.

#include "ROZuv/ChunkFile.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Vector3.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct tvD3dMasterVertex;

namespace ModelFileWriter {

struct BoneLayout
{
    std::string Name;
    int32_t     Parent = -1;
    int32_t     Visible = 1;
    int32_t     Billboard = 0;
    Matrix3D    Rest{true};
    uint32_t    Version = 0x206;   // bone data chunk: 0x204, 0x205 or 0x206
};

struct RawJointLayout
{
    std::string                     Name;
    std::vector<Vector3>            Translations;
    std::vector<Vector3>            Scales;
    std::vector<std::vector<float>> Rotations;   // x, y, z, w per key
    std::vector<bool>               Visibility;  // empty: no chunk
};

struct QuantJointLayout
{
    std::string           Name;
    int32_t               Flags = 0;
    Vector3               TransOffset{0, 0, 0};
    Vector3               TransMultiplier{1, 1, 1};
    int16_t               ConstantRotation[4] = {0, 0, 0, 32767};
    // Per frame (or one entry for a constant): 4 int16 rotation, 3 uint16 translation.
    std::vector<std::vector<int16_t>>  Rotations;
    std::vector<std::vector<uint16_t>> Translations;
    std::vector<bool>     Visibility;
};

struct SubMeshLayout
{
    std::string                    VertexFormat = "tvD3dVertNU2C";
    uint32_t                       VertexChunk = 0x10007;   // 0x10003 raw, 0x10005 compact, 0x10007 master
    std::vector<tvD3dMasterVertex> Vertices;
    std::string                    RawVertexBytes;          // 0x10003: the bytes as they are
    std::vector<uint16_t>          Indices;
    std::vector<int32_t>           BoneMap;
    bool                           WithTree = false;
    bool                           WithInfo = true;
    bool                           WithIndices = true;
};

struct ProxyLayout
{
    std::string Name;
    int32_t     Bone = 0;
    int32_t     Hidden = 0;
    int32_t     AltMarked = 0;
    bool        WithBone = true;
};

void Skeleton(ChunkWriterClass& w, const std::vector<BoneLayout>& bones);
void Raw_Anim(ChunkWriterClass& w, int32_t frames, float rate, const std::vector<RawJointLayout>& joints);
// Current layout: packed frames and addresses; older layout: values per joint.
void Quantized_Anim(ChunkWriterClass& w, int32_t frames, float rate, const std::vector<QuantJointLayout>& joints,
                    bool older_layout);
void Mesh(ChunkWriterClass& w, const std::string& name, const std::vector<SubMeshLayout>& sub_meshes,
          int32_t hidden = 0, int32_t collidable = 1);
void Light(ChunkWriterClass& w, const std::string& name, int32_t kind, const Vector3& colour, float intensity,
           float far_distance, float near_distance, float hotspot, float falloff);
void Model(ChunkWriterClass& w, const std::vector<std::pair<int32_t, int32_t>>& sub_objects,
           const std::vector<ProxyLayout>& proxies);
void Emitter(ChunkWriterClass& w, const std::string& name, int32_t id);
void Unknown(ChunkWriterClass& w, uint32_t id);

// The bytes of a file written by the function.
std::string Build(const std::function<void(ChunkWriterClass&)>& write);

// Fills a memory file with the bytes and opens it for reading.
inline void Open_Bytes(RAMFileClass& file, const std::string& bytes)
{
    file.Open(FILE_OPEN_GENERIC_WRITE);
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<int>(bytes.size()));
    file.Close();
    file.Open(FILE_OPEN_GENERIC_READ);
}

// A master vertex at a position with a normal (other fields as Init_Master_Vertex).
tvD3dMasterVertex Vertex(float x, float y, float z, float nx = 0, float ny = 0, float nz = 1);

} // namespace ModelFileWriter
