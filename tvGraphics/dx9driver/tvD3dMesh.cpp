// Meshes: reading mesh data chunks, device buffers, combining, drawing and the
// geometry queries.

#include "tvGraphics/dx9driver/tvD3dMesh.h"

#include "platform/GraphicsDevice.h"
#include "platform/ThreadId.h"
#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVMath/Collision.h"
#include "ROZuv/QVMath/CollisionTest.h"
#include "ROZuv/QVMath/Triangle.h"
#include "ROZuv/Random.h"
#include "tvGraphics/DeferredCalls.h"
#include "tvGraphics/FrameStatistics.h"
#include "tvGraphics/tvMeshAABTree.h"
#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dEffect.h"
#include "tvGraphics/dx9driver/tvD3dEffectInstance.h"
#include "tvGraphics/dx9driver/tvD3dVertexTypes.h"

#include <cstring>
#include <mutex>

namespace {

constexpr int MESH_INFO_BYTES = 128;
constexpr int MAX_FORMAT_NAME = 256;

std::mutex& Memory_Lock()
{
    static std::mutex lock;
    return lock;
}
float GeometryMemory = 0.0f;
float EnvironmentDetail = 1.0f;

bool On_Device_Thread() { return Platform_Get_Current_Thread_Id() == tvD3dDevManager::Get_D3D_Thread_ID(); }

// A buffer filled with the bytes; null without a device or when the device refuses.
GraphicsBufferClass* Make_Buffer(const void* bytes, uint32_t length, bool index_buffer, uint32_t fvf)
{
    if (tvD3dDevManager::Get_D3D_Device() == nullptr || length == 0) return nullptr;
    GraphicsBufferClass* buffer = nullptr;
    const HRESULT hr = index_buffer
                           ? tvD3dDevManager::Create_Index_Buffer(length, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &buffer)
                           : tvD3dDevManager::Create_Vertex_Buffer(length, 0, fvf, D3DPOOL_MANAGED, &buffer);
    if (!tvD3dDevManager::Check_Result(hr) || buffer == nullptr) return nullptr;
    void* data = nullptr;
    if (tvD3dDevManager::Check_Result(buffer->Lock(0, 0, &data, 0)) && data != nullptr) {
        std::memcpy(data, bytes, length);
        buffer->Unlock();
    }
    FrameStatisticsClass::Add(index_buffer ? FrameStatisticsClass::INDEX_LOCKS : FrameStatisticsClass::VERTEX_LOCKS, 1.0f);
    return buffer;
}

void Release(GraphicsBufferClass*& buffer)
{
    if (buffer != nullptr) buffer->Release();
    buffer = nullptr;
}

// A draw from the generator: the same count on every machine, whatever the mesh holds.
int Pick(int draw, int count) { return static_cast<int>((static_cast<int64_t>(draw) * count) / (RandomClass::RandomMax + 1)); }

} // namespace

struct tvD3dMesh::LoadData
{
    std::vector<uint16_t> m_indexData;
    std::vector<uint8_t>  m_vertexData;
};

tvD3dMesh::tvD3dMesh() : m_bounds(Vector3(-1, -1, -1), Vector3(1, 1, 1)) {}

tvD3dMesh::~tvD3dMesh() { Release_Buffers(); }

bool tvD3dMesh::Is_Skinned() const { return m_vertexType >= 0 && Is_Vertex_Type_Skinned(m_vertexType); }

int tvD3dMesh::Get_Bone_Map_Entry(int index) const
{
    return index >= 0 && index < static_cast<int>(m_boneMap.size()) ? m_boneMap[static_cast<size_t>(index)] : 0;
}

float tvD3dMesh::Geometry_Bytes() const
{
    return static_cast<float>(m_vertexSize) * static_cast<float>(m_vertexCount) + 6.0f * static_cast<float>(m_triangleCount);
}

void tvD3dMesh::Add_Geometry_Memory(float bytes)
{
    std::lock_guard<std::mutex> guard(Memory_Lock());
    GeometryMemory += bytes;
}

float tvD3dMesh::Get_Geometry_Memory()
{
    std::lock_guard<std::mutex> guard(Memory_Lock());
    return GeometryMemory;
}

void tvD3dMesh::Set_Environment_Detail(float detail) { EnvironmentDetail = detail; }
float tvD3dMesh::Get_Environment_Detail() { return EnvironmentDetail; }

int tvD3dMesh::Format_Override(tvShaderInstance* shader)
{
    const tvD3dEffectInstance* instance = QV_Dynamic_Cast<tvD3dEffectInstance>(shader);
    if (instance == nullptr || instance->Get_Effect() == nullptr) return -1;
    const int type = instance->Get_Effect()->Get_Vertex_Type();
    return type >= 0 && type < Get_Vertex_Type_Count() ? type : -1;
}

// ---------------------------------------------------------------------------------
// Loading.

bool tvD3dMesh::Load(ChunkReaderClass& cload, tvShaderInstance* shader)
{
    Release_Buffers();
    const int override_type = Format_Override(shader);
    bool have_info = false, have_vertices = false, have_indices = false;
    std::vector<uint8_t>  vertex_bytes;
    std::vector<uint16_t> index_data;
    const char* file = cload.Get_File_Name() != nullptr ? cload.Get_File_Name() : "";
    while (cload.Open_Chunk()) {
        const uint32_t id = cload.Cur_Chunk_ID();
        const int      length = cload.Cur_Chunk_Length();
        const bool     ready = have_info && m_vertexType >= 0;
        if (id == TV_CHUNK_D3DMESH_INFO) {
            unsigned char info[MESH_INFO_BYTES] = {};
            if (cload.Read(info, length < MESH_INFO_BYTES ? length : MESH_INFO_BYTES) && length >= 8) {
                std::memcpy(&m_vertexCount, info, 4);
                std::memcpy(&m_triangleCount, info + 4, 4);
                have_info = m_vertexCount >= 0 && m_vertexCount <= MAX_VERTICES && m_triangleCount >= 0
                            && m_triangleCount <= 0x7FFFFFFF / 6;
            }
        } else if (id == TV_CHUNK_D3DMESH_VERTEX_FORMAT) {
            char name[MAX_FORMAT_NAME] = {};
            cload.Read(name, length < MAX_FORMAT_NAME - 1 ? length : MAX_FORMAT_NAME - 1);
            m_vertexType = Find_Vertex_Type(name);
            if (m_vertexType < 0) {
                Debug_Printf("Error, unrecognized vertex type: %s\r\n", name);
                m_vertexType = 1;
            }
            if (override_type != -1) m_vertexType = override_type;
            m_vertexFVF = Get_Vertex_Type_FVF(m_vertexType);
            m_vertexSize = Get_Vertex_Type_Size(m_vertexType);
        } else if ((id == TV_CHUNK_D3DMESH_VERTICES || id == TV_CHUNK_D3DMESH_COMPACT_VERTICES
                    || id == TV_CHUNK_D3DMESH_MASTER_VERTICES) && ready && !have_vertices) {
            const int record = id == TV_CHUNK_D3DMESH_VERTICES ? m_vertexSize
                             : id == TV_CHUNK_D3DMESH_COMPACT_VERTICES ? static_cast<int>(sizeof(tvD3dMasterVertexCompact))
                                                                       : static_cast<int>(sizeof(tvD3dMasterVertex));
            if (static_cast<int64_t>(record) * m_vertexCount == length) {
                vertex_bytes.assign(static_cast<size_t>(m_vertexCount) * static_cast<size_t>(m_vertexSize), 0);
                have_vertices = true;
                for (int v = 0; v < m_vertexCount && have_vertices; ++v) {
                    uint8_t* out = vertex_bytes.data() + static_cast<size_t>(v) * static_cast<size_t>(m_vertexSize);
                    if (id == TV_CHUNK_D3DMESH_VERTICES) {
                        have_vertices = cload.Read(out, m_vertexSize);
                    } else if (id == TV_CHUNK_D3DMESH_COMPACT_VERTICES) {
                        tvD3dMasterVertexCompact compact;
                        tvD3dMasterVertex        master;
                        have_vertices = cload.Read(&compact, sizeof(compact));
                        Master_Vertex_From_Compact(&master, compact);
                        Convert_From_Master(m_vertexType, out, master);
                    } else {
                        tvD3dMasterVertex master;
                        have_vertices = cload.Read(&master, sizeof(master));
                        Convert_From_Master(m_vertexType, out, master);
                    }
                }
            } else {
                Debug_Printf("Mesh in %s: a vertex chunk of %d bytes does not hold %d vertices\r\n", file, length, m_vertexCount);
            }
        } else if (id == TV_CHUNK_D3DMESH_INDICES && ready && !have_indices) {
            if (static_cast<int64_t>(m_triangleCount) * 6 == length) {
                index_data.assign(static_cast<size_t>(m_triangleCount) * 3, 0);
                have_indices = index_data.empty() || cload.Read(index_data.data(), length);
            } else {
                Debug_Printf("Mesh in %s: an index chunk of %d bytes does not hold %d triangles\r\n", file, length, m_triangleCount);
            }
        } else if (id == TV_CHUNK_D3DMESH_BONE_MAP) {
            m_boneMap.assign(static_cast<size_t>(length / 4), 0);
            if (!m_boneMap.empty() && !cload.Read(m_boneMap.data(), static_cast<int>(m_boneMap.size()) * 4)) m_boneMap.clear();
        } else if (id == TV_CHUNK_AABTREE && ready) {
            QV_ASSERT(m_pAABTree==NULL);
            if (m_pAABTree == nullptr) {
                m_pAABTree = std::make_unique<tvMeshAABTree>();
                if (!m_pAABTree->Read(cload) || !m_pAABTree->Validate(m_triangleCount)) m_pAABTree.reset();
            }
        } else if (!ready && (id == TV_CHUNK_D3DMESH_VERTICES || id == TV_CHUNK_D3DMESH_COMPACT_VERTICES
                              || id == TV_CHUNK_D3DMESH_MASTER_VERTICES || id == TV_CHUNK_D3DMESH_INDICES)) {
            Debug_Printf("Mesh in %s: geometry before the mesh info and vertex format is skipped\r\n", file);
        }
        cload.Close_Chunk();
    }
    for (uint16_t index : index_data) {
        if (index >= m_vertexCount) {
            have_indices = false;
            break;
        }
    }
    if (!have_info || m_vertexType < 0 || !have_vertices || !have_indices) {
        Reset_Empty(file);
        return true;
    }
    m_vertexBytes.swap(vertex_bytes);
    if (!On_Device_Thread()) {
        m_threadLoadData = new LoadData;
        m_threadLoadData->m_indexData.swap(index_data);
        m_threadLoadData->m_vertexData = m_vertexBytes;
        Add_Ref(0);   // the queue holds the mesh until its completion has run
        Queue_Deferred_Call(&tvD3dMesh::Deferred_Finish, this);
    } else {
        m_indices.swap(index_data);
        Make_Buffers();
        Capture_Geometry();
    }
    Add_Geometry_Memory(Geometry_Bytes());
    m_countedMemory = true;
    return true;
}

// A mesh whose data does not fit together draws and answers nothing.
void tvD3dMesh::Reset_Empty(const char* why)
{
    Debug_Printf("Mesh in %s: missing, misplaced or inconsistent vertex or index data; the mesh is left empty\r\n", why);
    m_vertexCount = 0;
    m_triangleCount = 0;
    m_vertexBytes.clear();
    m_indices.clear();
    m_positions.clear();
    m_normals.clear();
    m_pAABTree.reset();
    if (m_vertexType < 0) {
        m_vertexType = 1;
        m_vertexFVF = Get_Vertex_Type_FVF(m_vertexType);
        m_vertexSize = Get_Vertex_Type_Size(m_vertexType);
    }
}

void tvD3dMesh::Deferred_Finish(void* object)
{
    tvD3dMesh* mesh = static_cast<tvD3dMesh*>(object);
    mesh->Finish_Thread_Load();
    mesh->Release_Ref(0);
}

void tvD3dMesh::Finish_Thread_Load()
{
    if (m_threadLoadData != nullptr) {
        QV_ASSERT(On_Device_Thread());
        m_indices.swap(m_threadLoadData->m_indexData);
        delete m_threadLoadData;
        m_threadLoadData = nullptr;
        Make_Buffers();
    }
    Capture_Geometry();
}

void tvD3dMesh::Make_Buffers()
{
    Release(m_pIB);
    Release(m_pVB);
    m_pIB = Make_Buffer(m_indices.data(), static_cast<uint32_t>(m_indices.size() * 2), true, 0);
    m_pVB = Make_Buffer(m_vertexBytes.data(), static_cast<uint32_t>(m_vertexBytes.size()), false, m_vertexFVF);
}

// The system-memory copies come from the bytes the buffers were filled with.
void tvD3dMesh::Capture_Geometry()
{
    m_positions.assign(static_cast<size_t>(m_vertexCount), Vector3(0, 0, 0));
    m_normals.assign(static_cast<size_t>(m_vertexCount), Vector3(0, 0, 0));
    if (m_vertexBytes.size() >= static_cast<size_t>(m_vertexCount) * static_cast<size_t>(m_vertexSize)) {
        for (int v = 0; v < m_vertexCount; ++v) {
            const uint8_t* vertex = m_vertexBytes.data() + static_cast<size_t>(v) * static_cast<size_t>(m_vertexSize);
            Get_Vertex_Position(m_vertexType, vertex, m_positions[static_cast<size_t>(v)]);
            Get_Vertex_Normal(m_vertexType, vertex, m_normals[static_cast<size_t>(v)]);
        }
    }
    Compute_Bounds();
}

void tvD3dMesh::Compute_Bounds()
{
    Vector3 lo(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
    Vector3 hi(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
    for (const Vector3& p : m_positions) {
        for (int i = 0; i < 3; ++i) {
            if (p[i] < lo[i]) lo[i] = p[i];
            if (p[i] > hi[i]) hi[i] = p[i];
        }
    }
    if (m_positions.empty()) lo = hi = Vector3(0, 0, 0);
    m_bounds.Init_Min_Max(lo, hi);
}

bool tvD3dMesh::Create(const tvD3dMasterVertex* vertices, int vertex_count, const uint16_t* indices, int index_count,
                       tvShaderInstance* shader, bool build_tree)
{
    Release_Buffers();
    m_vertexType = Format_Override(shader);
    if (m_vertexType == -1) m_vertexType = Find_Vertex_Type("tvD3dVertNU2C");
    m_vertexFVF = Get_Vertex_Type_FVF(m_vertexType);
    m_vertexSize = Get_Vertex_Type_Size(m_vertexType);
    if (vertices == nullptr || indices == nullptr || vertex_count <= 0 || vertex_count > MAX_VERTICES || index_count < 0) {
        return false;
    }
    for (int i = 0; i < index_count; ++i) {
        if (indices[i] >= vertex_count) return false;
    }
    m_vertexCount = vertex_count;
    m_triangleCount = index_count / 3;
    m_vertexBytes.assign(static_cast<size_t>(vertex_count) * static_cast<size_t>(m_vertexSize), 0);
    for (int v = 0; v < vertex_count; ++v) {
        Convert_From_Master(m_vertexType, m_vertexBytes.data() + static_cast<size_t>(v) * static_cast<size_t>(m_vertexSize),
                            vertices[v]);
    }
    m_indices.assign(indices, indices + m_triangleCount * 3);
    Make_Buffers();
    Capture_Geometry();
    if (build_tree) Build_AAB_Tree();
    return true;
}

void tvD3dMesh::Release_Buffers()
{
    Release(m_pIB);
    Release(m_pVB);
    m_pAABTree.reset();
    delete m_threadLoadData;
    m_threadLoadData = nullptr;
    if (m_countedMemory) Add_Geometry_Memory(-Geometry_Bytes());
    m_countedMemory = false;
}

void tvD3dMesh::Build_AAB_Tree()
{
    QV_ASSERT(m_threadLoadData == NULL);
    if (m_threadLoadData != nullptr) return;
    m_pAABTree = std::make_unique<tvMeshAABTree>();
    const std::vector<int32_t> triangles(m_indices.begin(), m_indices.end());
    if (!m_pAABTree->Build(triangles, m_positions)) m_pAABTree.reset();
}

// ---------------------------------------------------------------------------------
// Combining.

tvD3dMesh* tvD3dMesh::Combine(const std::vector<tvD3dMesh*>& meshes, const std::vector<Matrix3D>& xforms,
                              tvHeightSampler* height_sampler, bool detail_scaled)
{
    QV_ASSERT(meshes.size() == xforms.size());
    if (xforms.empty() || meshes.size() != xforms.size() || meshes[0] == nullptr) return nullptr;
    int64_t vertex_total = 0, triangle_total = 0;
    for (const tvD3dMesh* mesh : meshes) {
        if (mesh == nullptr || mesh->m_threadLoadData != nullptr) return nullptr;
        QV_ASSERT(meshes[0]->m_vertexType == mesh->m_vertexType);
        if (mesh->m_vertexType != meshes[0]->m_vertexType) return nullptr;
        vertex_total += mesh->m_vertexCount;
        triangle_total += mesh->m_triangleCount;
    }
    if (vertex_total > MAX_VERTICES) {
        Debug_Printf("tvD3dMesh::Combine: %d vertices are more than 16-bit indices reach; nothing combined\r\n",
                     static_cast<int>(vertex_total));
        return nullptr;
    }
    tvD3dMesh* combined = new tvD3dMesh;
    combined->m_vertexType = meshes[0]->m_vertexType;
    combined->m_vertexFVF = meshes[0]->m_vertexFVF;
    combined->m_vertexSize = meshes[0]->m_vertexSize;
    combined->m_detailScaled = detail_scaled;
    combined->m_vertexCount = static_cast<int32_t>(vertex_total);
    combined->m_triangleCount = static_cast<int32_t>(triangle_total);
    combined->m_vertexBytes.reserve(static_cast<size_t>(vertex_total) * static_cast<size_t>(combined->m_vertexSize));
    combined->m_indices.reserve(static_cast<size_t>(triangle_total) * 3);
    const int grass = Find_Vertex_Type("tvD3dVertGrass");
    const size_t size = static_cast<size_t>(combined->m_vertexSize);
    uint16_t base = 0;
    for (size_t i = 0; i < meshes.size(); ++i) {
        const tvD3dMesh& mesh = *meshes[i];
        const Matrix3D&  xform = xforms[i];
        for (uint16_t index : mesh.m_indices) combined->m_indices.push_back(static_cast<uint16_t>(index + base));
        const size_t start = combined->m_vertexBytes.size();
        combined->m_vertexBytes.insert(combined->m_vertexBytes.end(), mesh.m_vertexBytes.begin(), mesh.m_vertexBytes.end());
        for (int v = 0; v < mesh.m_vertexCount; ++v) {
            uint8_t* out = combined->m_vertexBytes.data() + start + static_cast<size_t>(v) * size;
            Vector3 position;
            std::memcpy(&position, out, 12);
            if (mesh.m_vertexType == grass) {
                tvD3dVertGrass blade;
                std::memcpy(&blade, out, sizeof(blade));
                const Vector3 translation = xform.Get_Translation();
                const Vector3 anchor(blade.Anchor[0], blade.Anchor[1], translation.Z);
                const Vector3 world = xform.Transform_Vector(anchor);
                position = world + (position - anchor);
                if (height_sampler != nullptr) position.Z += height_sampler->Get_Height(world.X, world.Y) - translation.Z;
                blade.Anchor[0] = world.X;
                blade.Anchor[1] = world.Y;
                std::memcpy(blade.Position, &position, 12);
                std::memcpy(out, &blade, sizeof(blade));
            } else {
                position = xform.Transform_Vector(position);
                std::memcpy(out, &position, 12);
            }
        }
        base = static_cast<uint16_t>(base + mesh.m_vertexCount);
    }
    combined->Make_Buffers();
    combined->Capture_Geometry();
    combined->m_pieceCount = static_cast<int32_t>(xforms.size());
    return combined;
}

// ---------------------------------------------------------------------------------
// Drawing.

void tvD3dMesh::Begin_Render()
{
    // The bone table goes to the transform manager once it keeps one for skinned draws.
}

void tvD3dMesh::Render(bool /*cpu_skinned*/)
{
    QV_ASSERT(m_threadLoadData == NULL);
    if (m_threadLoadData != nullptr || m_pVB == nullptr || m_pIB == nullptr || m_triangleCount == 0) return;
    FrameStatisticsClass::Add(FrameStatisticsClass::DYNAMIC_VERTICES, static_cast<float>(m_vertexCount));
    FrameStatisticsClass::Add(FrameStatisticsClass::DYNAMIC_DRAWS, 1.0f);
    int vertices = m_vertexCount;
    int triangles = m_triangleCount;
    if (m_pieceCount >= 2) {
        int pieces = m_pieceCount;
        if (m_detailScaled) pieces = static_cast<int>(EnvironmentDetail * static_cast<float>(m_pieceCount));
        if (pieces <= 0) return;
        if (!m_pieceVertexTotals.empty()) {
            vertices = m_pieceVertexTotals.back();
            triangles = m_pieceTriangleTotals.back();
        } else {
            vertices = pieces * (m_vertexCount / m_pieceCount);
            triangles = pieces * (m_triangleCount / m_pieceCount);
        }
    }
    tvD3dDevManager::Set_Indices(m_pIB);
    tvD3dDevManager::Set_Stream_Source(0, m_pVB, 0, static_cast<uint32_t>(m_vertexSize));
    tvD3dDevManager::Set_Vertex_Declaration(Get_Vertex_Declaration(m_vertexType));
    tvD3dDevManager::Draw_Indexed_Primitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<uint32_t>(vertices), 0,
                                            static_cast<uint32_t>(triangles));
}

// ---------------------------------------------------------------------------------
// Queries.

void tvD3dMesh::Get_Random_Surface_Point(Vector3* point, Vector3* normal, bool synchronous)
{
    RandomClass& generator = synchronous ? SyncRandom : UnsyncRandom;
    const int    draw = generator.Get();
    float        r1 = generator.Get(0.0f, 1.0f);
    float        r2 = generator.Get(0.0f, 1.0f);
    QV_ASSERT(m_threadLoadData == NULL);
    if (m_threadLoadData != nullptr || m_triangleCount <= 0 || point == nullptr
        || m_indices.size() < static_cast<size_t>(m_triangleCount) * 3) {
        return;
    }
    const size_t   t = static_cast<size_t>(Pick(draw, m_triangleCount)) * 3;
    const Vector3& p0 = m_positions[m_indices[t]];
    const Vector3& p1 = m_positions[m_indices[t + 1]];
    const Vector3& p2 = m_positions[m_indices[t + 2]];
    if (r1 + r2 > 1.0f) {
        r1 = 1.0f - r1;
        r2 = 1.0f - r2;
    }
    *point = p0 + (p1 - p0) * r1 + (p2 - p0) * r2;
    if (normal != nullptr) {
        *normal = Vector3::Cross_Product(p1 - p0, p2 - p0);
        normal->Normalize_Get_Length();
    }
}

void tvD3dMesh::Get_Random_Vertex(Vector3* point, Vector3* normal, bool synchronous)
{
    RandomClass& generator = synchronous ? SyncRandom : UnsyncRandom;
    const int    draw = generator.Get();
    QV_ASSERT(m_threadLoadData == NULL);
    if (m_threadLoadData != nullptr || m_vertexCount <= 0 || point == nullptr
        || m_positions.size() < static_cast<size_t>(m_vertexCount)) {
        return;
    }
    const size_t v = static_cast<size_t>(Pick(draw, m_vertexCount));
    *point = m_positions[v];
    if (normal != nullptr) *normal = m_normals[v];
}

void tvD3dMesh::Get_Vertex(int index, Vector3* point, Vector3* normal)
{
    QV_ASSERT(index>=0 && index<m_vertexCount);
    if (index < 0 || index >= static_cast<int>(m_positions.size()) || m_threadLoadData != nullptr) return;
    if (point != nullptr) *point = m_positions[static_cast<size_t>(index)];
    if (normal != nullptr) *normal = m_normals[static_cast<size_t>(index)];
}

bool tvD3dMesh::Cast_Ray(LineSegmentCollisionTestStruct& test)
{
    QV_ASSERT(m_threadLoadData == NULL);
    if (m_threadLoadData != nullptr || test.Result == nullptr) return false;
    if (m_pAABTree != nullptr) {
        return m_pAABTree->Cast_Ray(reinterpret_cast<const uint8_t*>(m_positions.data()), 12, m_indices.data(),
                                    static_cast<int>(m_indices.size()), static_cast<int>(m_positions.size()), test);
    }
    bool hit = false;
    for (size_t t = 0; t + 2 < m_indices.size(); t += 3) {
        const TriangleClass triangle(&m_positions[m_indices[t]], &m_positions[m_indices[t + 1]], &m_positions[m_indices[t + 2]]);
        if (Collide_Segment_Triangle(test.LineSeg, triangle, test.Result)) hit = true;
    }
    return hit;
}
