#pragma once
// One unit of drawing work: queued by a renderable into a phase list of the render
// context during Submit_Render_Tasks, executed by the renderer later in the same
// scene render (in list order, grouped by effect, or depth-sorted) and then deleted.
//
// A task copies the context's light scale and light set (and a mesh task its
// skeleton) when it is constructed, so it draws with what was current when its
// renderable queued it, whatever was popped since. Tasks that generate geometry on
// the fly declare how many primitive vertices, lit vertices and indices they will
// write; the renderer reserves that room for every task of the frame before the
// first phase is drawn and hands each its ranges through Fill_Dynamic_Geometry.
//
// The pointers a task holds (renderable, bounds, light set) carry no reference and
// are valid only during the scene render that queued it.

#include "ROZuv/MultiList.h"
#include "ROZuv/PooledObject.h"
#include "ROZuv/QVMath/AABox.h"
#include "ROZuv/QVMath/SHLighting.h"
#include "ROZuv/QVMath/Vector4.h"
#include "ROZuv/RuntimeType.h"

class Matrix3D;
class tvD3dMesh;
class tvRenderable;
class tvRenderContext;
class tvShaderInstance;
class tvSkeleton;

class tvRenderTask : public MultiLinkedListMember
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "tvRenderTask", no parent

    tvRenderTask(tvRenderContext& context, tvRenderable* renderable, tvShaderInstance* shader, const AABoxClass* bounds);
    ~tvRenderTask() override = default;

    virtual const RuntimeTypeStruct* Get_Runtime_Type() const { return &RuntimeType; }
    virtual void Execute(tvRenderContext& context) = 0;
    // Takes the task's ranges from the batchers whose handles are given (-1: not begun).
    virtual void Fill_Dynamic_Geometry(tvRenderContext& context, int prim_batch, int lit_batch, int index_batch)
    {
        (void)context; (void)prim_batch; (void)lit_batch; (void)index_batch;
    }

    tvRenderable*      Get_Renderable() const { return m_renderable; }
    tvShaderInstance*  Get_Shader() const { return m_shader; }
    const AABoxClass*  Get_Bounds() const { return m_bounds; }
    // The centre of the bounds; the origin for a task queued without bounds.
    Vector3            Get_Position() const;
    float              Get_Sort_Depth() const { return m_sortDepth; }
    void               Set_Sort_Depth(float depth) { m_sortDepth = depth; }
    const Vector4&     Get_Light_Scale() const { return m_lightScale; }
    const Vector4&     Get_Model_Column() const { return m_modelColumn; }
    void               Set_Model_Column(const Vector4& column) { m_modelColumn = column; }
    SHLightingStruct*  Get_Light_Set() const { return m_lightSet; }
    int                Get_Lit_Vertex_Count() const { return m_litVertexCount; }
    int                Get_Prim_Vertex_Count() const { return m_primVertexCount; }
    int                Get_Index_Count() const { return m_indexCount; }

protected:
    tvRenderable*     m_renderable;        // no reference
    tvShaderInstance* m_shader;            // may be null
    const AABoxClass* m_bounds;            // what Compute_Bounds collects; may be null
    float             m_sortDepth = 0.0f;  // written by the depth sort
    Vector4           m_lightScale;
    Vector4           m_modelColumn{ 0, 0, 0, 0 };
    SHLightingStruct* m_lightSet;          // the light set current at queuing time
    int               m_litVertexCount = 0;
    int               m_primVertexCount = 0;
    int               m_indexCount = 0;
};

// Draws by calling back into its renderable's Render. Made in large numbers every
// frame, so taken from a pool.
class tvSimpleRenderTask : public tvRenderTask, public PooledObjectClass<tvSimpleRenderTask, 1024>
{
public:
    using PooledObjectClass<tvSimpleRenderTask, 1024>::operator new;
    using PooledObjectClass<tvSimpleRenderTask, 1024>::operator delete;

    tvSimpleRenderTask(tvRenderContext& context, tvRenderable* renderable, tvShaderInstance* shader, const AABoxClass* bounds)
        : tvRenderTask(context, renderable, shader, bounds) {}
    void Execute(tvRenderContext& context) override;
};

// Draws one sub-mesh of a mesh renderable with its shader: the renderable's world
// transform (the identity when the shader skins on the CPU, whose vertices come out in
// world space), the task's light set, the skeleton current when it was queued.
class tvMeshRenderTask : public tvRenderTask, public PooledObjectClass<tvMeshRenderTask, 1024>
{
public:
    using PooledObjectClass<tvMeshRenderTask, 1024>::operator new;
    using PooledObjectClass<tvMeshRenderTask, 1024>::operator delete;

    tvMeshRenderTask(tvRenderContext& context, tvRenderable* renderable, tvD3dMesh* mesh, tvShaderInstance* shader,
                     const AABoxClass* bounds);
    void Execute(tvRenderContext& context) override;

    const Matrix3D* Get_Transform() const { return m_transform; }
    tvD3dMesh*      Get_Mesh() const { return m_mesh; }
    tvSkeleton*     Get_Skeleton() const { return m_skeleton; }

private:
    const Matrix3D* m_transform;   // the renderable's world transform
    tvD3dMesh*      m_mesh;
    tvSkeleton*     m_skeleton;    // null outside a model
};
