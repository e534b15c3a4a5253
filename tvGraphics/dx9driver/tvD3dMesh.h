#pragma once
// Meshes: one piece of indexed triangle geometry in one vertex format, in a managed
// vertex buffer and a 16-bit index buffer, with system-memory copies of positions,
// normals and indices for picking, particle emission and bounds.
//
// Meshes come from a model file's mesh data chunk (possibly read on the loading
// worker, in which case the device buffers are made later on the main thread through
// the deferred calls), from master vertices in memory, or from combining placed
// copies of meshes of one format into one (grass kept upright on the terrain).
//
// Mesh data chunks are outside input. The mesh info and the vertex format come before
// any vertex, index or tree chunk (later ones are skipped); a vertex or index chunk
// must hold exactly the records its counts promise; every index must name a vertex;
// at most 65,536 vertices. A mesh that misses or fails any of this is empty (no
// triangles, nothing drawn) with a log line, never a read or write outside its data.
//
// tvMesh is the counted base the scene graph holds; tvD3dMesh the only kind.

#include "ROZuv/MultiList.h"
#include "ROZuv/QVMath/AABox.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/RefCount.h"

#include <cstdint>
#include <memory>
#include <vector>

class ChunkReaderClass;
class GraphicsBufferClass;
class RandomClass;
class tvMeshAABTree;
class tvShaderInstance;
struct LineSegmentCollisionTestStruct;
struct tvD3dMasterVertex;

enum
{
    TV_CHUNK_D3DMESH = 0x10000,
    TV_CHUNK_D3DMESH_INFO = 0x10001,
    TV_CHUNK_D3DMESH_VERTEX_FORMAT = 0x10002,
    TV_CHUNK_D3DMESH_VERTICES = 0x10003,
    TV_CHUNK_D3DMESH_INDICES = 0x10004,
    TV_CHUNK_D3DMESH_COMPACT_VERTICES = 0x10005,
    TV_CHUNK_D3DMESH_BONE_MAP = 0x10006,
    TV_CHUNK_D3DMESH_MASTER_VERTICES = 0x10007,
};

class tvMesh : public RefCountClass, public MultiLinkedListMember
{
};

// The ground height under a point; the game implements it over its terrain.
class tvHeightSampler
{
public:
    virtual ~tvHeightSampler() = default;
    virtual float Get_Height(float x, float y) = 0;
};

class tvD3dMesh : public tvMesh
{
public:
    // 16-bit indices: a mesh, and a combined mesh in total, has at most this many vertices.
    static constexpr int MAX_VERTICES = 65536;

    tvD3dMesh();
    ~tvD3dMesh() override;
    tvD3dMesh(const tvD3dMesh&) = delete;
    tvD3dMesh& operator=(const tvD3dMesh&) = delete;

    // Reads one open mesh data chunk; may run on the loading worker. True.
    bool Load(ChunkReaderClass& cload, tvShaderInstance* shader);
    // From master vertices and indices in memory; false when the input does not fit.
    bool Create(const tvD3dMasterVertex* vertices, int vertex_count, const uint16_t* indices, int index_count,
                tvShaderInstance* shader, bool build_tree);
    // One mesh of all the copies, each under its transform; null for no copies, copies
    // of different formats or more than 65,536 vertices in total.
    static tvD3dMesh* Combine(const std::vector<tvD3dMesh*>& meshes, const std::vector<Matrix3D>& xforms,
                              tvHeightSampler* height_sampler, bool detail_scaled);

    void Begin_Render();
    void Render(bool cpu_skinned);

    // Uniform random triangle and point in it / random vertex. The synchronous
    // generator is lock-step state: a synchronous query draws the same number of
    // times on every machine whatever the mesh holds (1 + 2 draws, 1 draw), and a
    // mesh with nothing to choose from leaves the outputs unchanged.
    void Get_Random_Surface_Point(Vector3* point, Vector3* normal, bool synchronous);
    void Get_Random_Vertex(Vector3* point, Vector3* normal, bool synchronous);
    void Get_Vertex(int index, Vector3* point, Vector3* normal);
    bool Cast_Ray(LineSegmentCollisionTestStruct& test);

    int  Get_Vertex_Count() const { return m_vertexCount; }
    int  Get_Triangle_Count() const { return m_triangleCount; }
    int  Get_Vertex_Type() const { return m_vertexType; }
    int  Get_Vertex_Size() const { return m_vertexSize; }
    int  Get_Piece_Count() const { return m_pieceCount; }
    bool Is_Skinned() const;
    int  Get_Bone_Map_Count() const { return static_cast<int>(m_boneMap.size()); }
    int  Get_Bone_Map_Entry(int index) const;
    const AABoxClass& Get_Bounds() const { return m_bounds; }
    const std::vector<Vector3>&  Get_Positions() const { return m_positions; }
    const std::vector<Vector3>&  Get_Normals() const { return m_normals; }
    const std::vector<uint16_t>& Get_Indices() const { return m_indices; }
    const tvMeshAABTree* Get_AAB_Tree() const { return m_pAABTree.get(); }
    bool Has_Buffers() const { return m_pVB != nullptr && m_pIB != nullptr; }
    bool Is_Waiting_For_Main_Thread() const { return m_threadLoadData != nullptr; }
    // The vertex bytes as stored in the vertex buffer (its system-memory copy).
    const std::vector<uint8_t>& Get_Vertex_Bytes() const { return m_vertexBytes; }

    // Completes a loading-worker load on the main thread (the queued call).
    void Finish_Thread_Load();
    void Release_Buffers();
    void Build_AAB_Tree();

    // Bytes of mesh geometry loaded from model files, for the statistics display.
    static float Get_Geometry_Memory();
    // The share of a detail-scaled combined mesh that is drawn, 0..1 (1 at start).
    static void  Set_Environment_Detail(float detail);
    static float Get_Environment_Detail();

private:
    struct LoadData;

    void Reset_Empty(const char* why);
    void Make_Buffers();
    void Capture_Geometry();
    void Compute_Bounds();
    float Geometry_Bytes() const;
    static void Add_Geometry_Memory(float bytes);
    static void Deferred_Finish(void* object);
    static int  Format_Override(tvShaderInstance* shader);

    int32_t              m_vertexCount = 0;
    int32_t              m_triangleCount = 0;
    int32_t              m_vertexType = -1;
    uint32_t             m_vertexFVF = 0;
    int32_t              m_vertexSize = 0;
    int32_t              m_pieceCount = 1;
    bool                 m_detailScaled = false;
    std::vector<int32_t> m_pieceTriangleTotals;
    std::vector<int32_t> m_pieceVertexTotals;
    GraphicsBufferClass* m_pIB = nullptr;            // one reference
    GraphicsBufferClass* m_pVB = nullptr;            // one reference
    std::vector<int32_t> m_boneMap;
    std::unique_ptr<tvMeshAABTree> m_pAABTree;
    AABoxClass           m_bounds;
    std::vector<Vector3> m_positions;
    std::vector<Vector3> m_normals;
    std::vector<uint16_t> m_indices;
    std::vector<uint8_t> m_vertexBytes;              // what the vertex buffer holds
    LoadData*            m_threadLoadData = nullptr; // set between a worker load and its completion
    bool                 m_countedMemory = false;    // the load added to the geometry memory
};
