#pragma once
// The renderable that draws model geometry: a named list of sub-meshes, each one
// mesh with the shader that draws it.
//
// Every mesh chunk of a model file becomes one renderable mesh, which the hierarchical
// model then owns as a sub-object, hangs on a bone and shows or hides by its level of
// detail ("_LOD" and a digit in its name) and alternate index ("_ALT" and a number).
// Per frame it queues one mesh render task per sub-mesh into the phase its shader
// names. Copies share meshes and shaders until a shader is made unique.
//
// Mesh chunks are outside input: the reader stops at the header's sub-mesh count (a
// chunk with more meshes keeps the first ones), and a negative count holds none.

#include "tvGraphics/tvRenderable.h"

#include "ROZuv/QVMath/AABox.h"
#include "ROZuv/SmartPtr.h"

#include <string>
#include <vector>

class ChunkReaderClass;
class tvD3dMesh;
class tvHeightSampler;
class tvModelLoadContext;
class tvShaderInstance;

enum
{
    TV_CHUNK_RENDERABLE_MESH = 0x400,
    TV_CHUNK_MESHNAME = 0x401,
    TV_CHUNK_MESHHEADER = 0x402,
    TV_CHUNK_MESH_MATERIAL = 0x10100,
};

class tvRenderableMesh : public tvRenderable
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "tvRenderableMesh", parent tvRenderable

    struct SubMesh
    {
        SmartPtr<tvD3dMesh>        m_mesh;
        SmartPtr<tvShaderInstance> m_shader;
    };

    tvRenderableMesh();
    tvRenderableMesh(const tvRenderableMesh& other);
    ~tvRenderableMesh() override;

    // Reads the body of a chunk 0x400. False only for a shadow-only sub-mesh in
    // low-memory mode.
    bool Load(ChunkReaderClass& cload, tvModelLoadContext* context);

    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }
    tvRenderable* Clone() const override { return new tvRenderableMesh(*this); }
    const char*   Get_Name() const override { return m_name.c_str(); }
    void          Submit_Render_Tasks(tvRenderContext& context) override;
    void          Get_Obj_Space_Bounds(AABoxClass& box) const override { box = m_bounds; }
    bool          Cast_Ray(LineSegmentCollisionTestStruct& test) override;
    void          Set_Non_Occluding(bool on) override;

    void       Add_Sub_Mesh(tvD3dMesh* mesh, tvShaderInstance* shader);
    void       Set_Sub_Mesh_Mesh(int index, tvD3dMesh* mesh);
    void       Recompute_Bounds();
    void       Release_Sub_Meshes();
    void       Make_Shader_Unique(int index);
    int        Get_Sub_Mesh_Count() const { return static_cast<int>(m_meshes.size()); }
    tvD3dMesh* Get_Mesh(int index) const;
    tvShaderInstance* Get_Shader(int index) const;
    int        Get_LOD() const { return m_lod; }
    int        Get_Skin_Bone() const { return m_skinBone; }
    void       Set_Name(const std::string& name);

    int  Get_Vertex_Count() const;
    void Get_Random_Surface_Point(Vector3* point, Vector3* normal, bool synchronous);
    void Get_Random_Vertex(Vector3* point, Vector3* normal, bool synchronous);
    void Get_Vertex(int index, Vector3* point);

    static tvRenderableMesh* Combine_Objects(const std::vector<tvRenderableMesh*>& objects,
                                             tvHeightSampler* height_sampler, bool detail_scaled);

    // The level of detail a name carries: the character after the first "_LOD" (a
    // non-digit gives 0), -1 without one.
    static int Get_LOD_From_Name(const char* name);

private:
    void To_World(Vector3* point, Vector3* normal);

    std::string          m_name;
    std::vector<SubMesh> m_meshes;
    AABoxClass           m_bounds;
    int                  m_skinBone = 0;
    int                  m_lod = -1;
};
