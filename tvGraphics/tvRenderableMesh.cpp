// Renderable meshes: the mesh chunk, queuing mesh render tasks, rays, the
// non-occluding switch and merging placed copies.

#include "tvGraphics/tvRenderableMesh.h"

#include "QVRender/tvExtraRenderPass.h"
#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVMath/Collision.h"
#include "ROZuv/QVMath/CollisionTest.h"
#include "tvGraphics/FrameStatistics.h"
#include "tvGraphics/tvRenderContext.h"
#include "tvGraphics/tvRenderTask.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dEffectInstance.h"
#include "tvGraphics/dx9driver/tvD3dMesh.h"

#include <cstdlib>
#include <cstring>

constinit const RuntimeTypeStruct tvRenderableMesh::RuntimeType = {"tvRenderableMesh", &tvRenderable::RuntimeType};

namespace {

constexpr int MESH_HEADER_BYTES = 128;

} // namespace

int tvRenderableMesh::Get_LOD_From_Name(const char* name)
{
    if (name == nullptr) return -1;
    const char* lod = std::strstr(name, "_LOD");
    if (lod == nullptr) return -1;
    const char c = lod[4];
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

tvRenderableMesh::tvRenderableMesh() : m_bounds(Vector3(-1, -1, -1), Vector3(1, 1, 1)) {}

tvRenderableMesh::tvRenderableMesh(const tvRenderableMesh& other)
    : tvRenderable(other), m_name(other.m_name), m_meshes(other.m_meshes), m_bounds(other.m_bounds),
      m_skinBone(other.m_skinBone), m_lod(other.m_lod)
{
}

tvRenderableMesh::~tvRenderableMesh() { Release_Sub_Meshes(); }

void tvRenderableMesh::Set_Name(const std::string& name)
{
    m_name = name;
    m_lod = Get_LOD_From_Name(m_name.c_str());
    Set_Alt_Index(Get_Alt_Index_From_Name(m_name.c_str()));
}

bool tvRenderableMesh::Load(ChunkReaderClass& cload, tvModelLoadContext* /*context*/)
{
    Release_Sub_Meshes();
    m_meshes.clear();
    if (cload.Open_Chunk()) {
        QV_ASSERT(cload.Cur_Chunk_ID() == TV_CHUNK_MESHNAME);
        std::string name(static_cast<size_t>(cload.Cur_Chunk_Length()), '\0');
        if (!name.empty()) cload.Read(name.data(), static_cast<int>(name.size()));
        name.resize(std::strlen(name.c_str()));
        Set_Name(name);
        cload.Close_Chunk();
    }
    int32_t count = 0;
    if (cload.Open_Chunk()) {
        QV_ASSERT(cload.Cur_Chunk_ID() == TV_CHUNK_MESHHEADER);
        unsigned char header[MESH_HEADER_BYTES] = {};
        if (cload.Read(header, MESH_HEADER_BYTES)) {
            float   corners[6];
            int32_t hidden = 0, collidable = 0;
            std::memcpy(&count, header, 4);
            std::memcpy(corners, header + 4, 24);
            std::memcpy(&hidden, header + 32, 4);
            std::memcpy(&collidable, header + 36, 4);
            m_bounds.Init_Min_Max(Vector3(corners[0], corners[1], corners[2]), Vector3(corners[3], corners[4], corners[5]));
            Set_Hidden(hidden == 1);
            Set_Collidable(collidable == 1);
        }
        cload.Close_Chunk();
    }
    // Each sub-mesh takes at least a chunk header in the file: no more are made room for.
    const int room = cload.Cur_Chunk_Length() / 8;
    if (count < 0) count = 0;
    m_meshes.resize(static_cast<size_t>(std::min(count, room)));
    size_t i = 0;
    while (i < m_meshes.size() && cload.Open_Chunk()) {
        if (cload.Cur_Chunk_ID() == TV_CHUNK_MESH_MATERIAL) {
            if (tvD3dEffectInstance* shader = tvGraphicsDriver::Create_Effect_Instance(cload)) m_meshes[i].m_shader = shader;
            cload.Close_Chunk();
            if (tvGraphicsDriver::Is_Low_Memory_Mode() && m_meshes[i].m_shader
                && m_meshes[i].m_shader->Get_Render_Phase() == PHASE_SHADOW && !Get_Flag(FLAG_COLLIDABLE)) {
                return false;
            }
            if (!cload.Open_Chunk()) break;
        }
        QV_ASSERT(cload.Cur_Chunk_ID() == TV_CHUNK_D3DMESH);
        if (cload.Cur_Chunk_ID() == TV_CHUNK_D3DMESH) {
            SmartPtr<tvD3dMesh> mesh(new tvD3dMesh);
            mesh->Load(cload, m_meshes[i].m_shader.Get());
            m_meshes[i].m_mesh = mesh;
            ++i;
        }
        cload.Close_Chunk();
    }
    QV_ASSERT(i==m_meshes.size());
    m_meshes.resize(i);
    for (SubMesh& sub : m_meshes) {
        if (!sub.m_shader) sub.m_shader = tvGraphicsDriver::Create_Gloss_Effect(sub.m_mesh->Is_Skinned());
        if (sub.m_shader) sub.m_shader->Set_Owner_Mesh(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(sub.m_mesh.Get())));
        if (sub.m_mesh->Is_Skinned()) Set_Flag(FLAG_IS_SKINNED, true);
    }
    m_skinBone = 0;
    if (Get_Flag(FLAG_IS_SKINNED) && !m_meshes.empty()) {
        const tvD3dMesh* first = m_meshes[0].m_mesh.Get();
        for (int b = 0; b < first->Get_Bone_Map_Count(); ++b) {
            if (first->Get_Bone_Map_Entry(b) != 0) {
                m_skinBone = first->Get_Bone_Map_Entry(b);
                break;
            }
        }
    }
    return true;
}

void tvRenderableMesh::Submit_Render_Tasks(tvRenderContext& context)
{
    if (!Should_Render(context)) return;
    for (SubMesh& sub : m_meshes) {
        if (!sub.m_mesh || !sub.m_shader) continue;
        int phase = sub.m_shader->Get_Render_Phase();
        if (tvGraphicsDriver::Get_Heat_Debug() && phase == PHASE_HEAT) phase = PHASE_TRANSPARENT;
        if (!context.Is_Phase_Enabled(phase)) continue;
        // The task keeps a pointer to the bounds: the renderable's own world box.
        Get_World_Bounds();
        tvMeshRenderTask* task = new tvMeshRenderTask(context, this, sub.m_mesh.Get(), sub.m_shader.Get(), &m_worldBounds);
        task->Set_Model_Column(context.Get_Model_Column());
        context.Add_Render_Task(task, phase);
        for (int j = 0; j < context.Get_Extra_Pass_Count(); ++j) {
            tvExtraRenderPass* pass = context.Get_Extra_Pass(j);
            tvShaderInstance*  pass_shader = pass != nullptr ? pass->Get_Shader() : nullptr;
            if (pass_shader == nullptr || ((pass->Get_Phase_Mask() >> phase) & 1u) == 0) continue;
            if (sub.m_shader->Get_Vertex_Proc() == 0 || pass_shader->Get_Vertex_Proc() != sub.m_shader->Get_Vertex_Proc()) continue;
            tvMeshRenderTask* extra = new tvMeshRenderTask(context, this, sub.m_mesh.Get(), pass_shader, &m_worldBounds);
            extra->Set_Model_Column(context.Get_Model_Column());
            context.Add_Render_Task(extra, pass_shader->Get_Render_Phase());
        }
    }
}

bool tvRenderableMesh::Cast_Ray(LineSegmentCollisionTestStruct& test)
{
    if (Is_Bone_Hidden()) return false;
    if (!Get_Flag(FLAG_COLLIDABLE) && test.CollisionType == 0) return false;
    if (test.CheckMask != 0 && (test.CheckMask & Get_Collision_Mask()) == 0) return false;
    AABoxClass world;
    Get_World_Bounds(&world);
    SweepResultStruct box_result;
    if (!Collide_Segment_Box(test.LineSeg, world, &box_result)) return false;
    const Matrix3D& transform = Get_Transform();
    Matrix3D        inverse;
    transform.Invert(&inverse);
    LineSegmentCollisionTestStruct local(test.Result, test.CollisionType, inverse.Transform_Vector(test.LineSeg.P0),
                                         inverse.Transform_Vector(test.LineSeg.P1));
    bool hit = false;
    for (SubMesh& sub : m_meshes) {
        if (!sub.m_mesh || !sub.m_mesh->Cast_Ray(local)) continue;
        hit = true;
        if (test.Result->ComputeContact) test.Result->ContactPoint = transform.Transform_Vector(test.Result->ContactPoint);
        test.Result->Normal = transform.Rotate_Vector(test.Result->Normal);
    }
    if (hit) test.CollidedObject = this;
    return hit;
}

void tvRenderableMesh::Set_Non_Occluding(bool on)
{
    tvRenderable::Set_Non_Occluding(on);
    // Renderables that share a shader must not move with this one: a shared shader is
    // made this renderable's own before its phase changes.
    for (size_t i = 0; i < m_meshes.size(); ++i) {
        tvShaderInstance* shader = m_meshes[i].m_shader.Get();
        if (shader == nullptr) continue;
        const int phase = shader->Get_Render_Phase();
        const int wanted = on ? (phase == PHASE_OPAQUE ? PHASE_OPAQUE_NON_OCCLUDING : phase)
                              : (phase == PHASE_OPAQUE_NON_OCCLUDING ? PHASE_OPAQUE : phase);
        if (wanted == phase) continue;
        if (shader->Get_Reference_Count() > 1) Make_Shader_Unique(static_cast<int>(i));
        if (m_meshes[i].m_shader) m_meshes[i].m_shader->Set_Render_Phase(wanted);
    }
}

void tvRenderableMesh::Add_Sub_Mesh(tvD3dMesh* mesh, tvShaderInstance* shader)
{
    SubMesh sub;
    sub.m_mesh = mesh;
    sub.m_shader = shader;
    m_meshes.push_back(sub);
    Recompute_Bounds();
}

void tvRenderableMesh::Set_Sub_Mesh_Mesh(int index, tvD3dMesh* mesh)
{
    if (index < 0 || index >= Get_Sub_Mesh_Count()) return;
    m_meshes[static_cast<size_t>(index)].m_mesh = mesh;
    Recompute_Bounds();
}

void tvRenderableMesh::Recompute_Bounds()
{
    Vector3 lo(3.4028235e38f, 3.4028235e38f, 3.4028235e38f), hi(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
    bool any = false;
    for (const SubMesh& sub : m_meshes) {
        if (!sub.m_mesh) continue;
        const AABoxClass& box = sub.m_mesh->Get_Bounds();
        const Vector3 a = box.Center - box.Extent, b = box.Center + box.Extent;
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], a[k]);
            hi[k] = std::max(hi[k], b[k]);
        }
        any = true;
    }
    if (any) m_bounds.Init_Min_Max(lo, hi);
    Set_Flag(FLAG_BOUNDS_DIRTY, true);
}

void tvRenderableMesh::Release_Sub_Meshes()
{
    for (SubMesh& sub : m_meshes) {
        sub.m_mesh = nullptr;
        sub.m_shader = nullptr;
    }
}

void tvRenderableMesh::Make_Shader_Unique(int index)
{
    if (index < 0 || index >= Get_Sub_Mesh_Count() || !m_meshes[static_cast<size_t>(index)].m_shader) return;
    tvShaderInstance* copy = m_meshes[static_cast<size_t>(index)].m_shader->Clone();
    if (copy != nullptr) m_meshes[static_cast<size_t>(index)].m_shader = copy;
}

tvD3dMesh* tvRenderableMesh::Get_Mesh(int index) const
{
    return index >= 0 && index < Get_Sub_Mesh_Count() ? m_meshes[static_cast<size_t>(index)].m_mesh.Get() : nullptr;
}

tvShaderInstance* tvRenderableMesh::Get_Shader(int index) const
{
    return index >= 0 && index < Get_Sub_Mesh_Count() ? m_meshes[static_cast<size_t>(index)].m_shader.Get() : nullptr;
}

int tvRenderableMesh::Get_Vertex_Count() const
{
    QV_ASSERT(m_meshes.size() >= 1);
    return !m_meshes.empty() && m_meshes[0].m_mesh ? m_meshes[0].m_mesh->Get_Vertex_Count() : 0;
}

void tvRenderableMesh::To_World(Vector3* point, Vector3* normal)
{
    const Matrix3D& transform = Get_Transform();
    if (point != nullptr) *point = transform.Transform_Vector(*point);
    if (normal != nullptr) *normal = transform.Rotate_Vector(*normal);
}

void tvRenderableMesh::Get_Random_Surface_Point(Vector3* point, Vector3* normal, bool synchronous)
{
    QV_ASSERT(m_meshes.size() >= 1);
    if (m_meshes.empty() || !m_meshes[0].m_mesh || point == nullptr) return;
    Vector3 p = *point, n = normal != nullptr ? *normal : Vector3(0, 0, 0);
    m_meshes[0].m_mesh->Get_Random_Surface_Point(&p, normal != nullptr ? &n : nullptr, synchronous);
    To_World(&p, normal != nullptr ? &n : nullptr);
    *point = p;
    if (normal != nullptr) *normal = n;
}

void tvRenderableMesh::Get_Random_Vertex(Vector3* point, Vector3* normal, bool synchronous)
{
    QV_ASSERT(m_meshes.size() >= 1);
    if (m_meshes.empty() || !m_meshes[0].m_mesh || point == nullptr) return;
    Vector3 p = *point, n = normal != nullptr ? *normal : Vector3(0, 0, 0);
    m_meshes[0].m_mesh->Get_Random_Vertex(&p, normal != nullptr ? &n : nullptr, synchronous);
    To_World(&p, normal != nullptr ? &n : nullptr);
    *point = p;
    if (normal != nullptr) *normal = n;
}

void tvRenderableMesh::Get_Vertex(int index, Vector3* point)
{
    QV_ASSERT(m_meshes.size() >= 1);
    if (m_meshes.empty() || !m_meshes[0].m_mesh || point == nullptr) return;
    m_meshes[0].m_mesh->Get_Vertex(index, point, nullptr);
    To_World(point, nullptr);
}

tvRenderableMesh* tvRenderableMesh::Combine_Objects(const std::vector<tvRenderableMesh*>& objects,
                                                    tvHeightSampler* height_sampler, bool detail_scaled)
{
    std::vector<tvD3dMesh*> meshes;
    std::vector<Matrix3D>   xforms;
    for (tvRenderableMesh* object : objects) {
        if (object == nullptr || object->Get_Sub_Mesh_Count() != 1 || !object->m_meshes[0].m_mesh) continue;
        xforms.push_back(object->Get_Transform());
        meshes.push_back(object->m_meshes[0].m_mesh.Get());
    }
    SmartPtr<tvD3dMesh> combined(tvD3dMesh::Combine(meshes, xforms, height_sampler, detail_scaled));
    if (!combined || objects.empty() || objects[0] == nullptr) return nullptr;
    tvRenderableMesh* copy = new tvRenderableMesh(*objects[0]);
    copy->Set_Transform(Matrix3D(true));
    copy->Set_Sub_Mesh_Mesh(0, combined.Get());
    return copy;
}
