#include "tvGraphics/tvRenderTask.h"

#include "tvGraphics/tvRenderContext.h"
#include "tvGraphics/tvRenderable.h"
#include "tvGraphics/tvShaderInstance.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dMesh.h"
#include "ROZuv/QVMath/Matrix3D.h"

constinit const RuntimeTypeStruct tvRenderTask::RuntimeType = { "tvRenderTask", nullptr };

tvRenderTask::tvRenderTask(tvRenderContext& context, tvRenderable* renderable, tvShaderInstance* shader,
                           const AABoxClass* bounds)
    : m_renderable(renderable), m_shader(shader), m_bounds(bounds), m_lightScale(context.Get_Light_Scale()),
      m_lightSet(context.Peek_Lighting())
{
}

Vector3 tvRenderTask::Get_Position() const
{
    return m_bounds != nullptr ? m_bounds->Center : Vector3(0, 0, 0);
}

void tvSimpleRenderTask::Execute(tvRenderContext& context)
{
    if (tvGraphicsDriver::Get_Frame_Log_Level() > 0) {
        tvGraphicsDriver::Frame_Log_Print("SimpleRenderTask: %s Renderable=0x%p\n",
                                          m_renderable != nullptr ? m_renderable->Get_Name() : "none",
                                          static_cast<void*>(m_renderable));
    }
    if (m_renderable != nullptr) m_renderable->Render(context);
}

tvMeshRenderTask::tvMeshRenderTask(tvRenderContext& context, tvRenderable* renderable, tvD3dMesh* mesh,
                                   tvShaderInstance* shader, const AABoxClass* bounds)
    : tvRenderTask(context, renderable, shader, bounds),
      m_transform(renderable != nullptr ? &renderable->Get_Transform() : nullptr),
      m_mesh(mesh),
      m_skeleton(context.Get_Skeleton())
{
}

void tvMeshRenderTask::Execute(tvRenderContext& context)
{
    if (tvGraphicsDriver::Get_Frame_Log_Level() > 0) {
        const tvRenderable* parent = m_renderable != nullptr ? m_renderable->Get_Parent() : nullptr;
        tvGraphicsDriver::Frame_Log_Print("MeshRenderTask: hmodel=%s mesh=%s (0x%p)\n",
                                          parent != nullptr ? parent->Get_Name() : "none",
                                          m_renderable != nullptr ? m_renderable->Get_Name() : "none",
                                          static_cast<void*>(m_mesh));
    }
    if (m_mesh == nullptr) return;
    const bool cpu_skinned = m_shader != nullptr && m_shader->Is_CPU_Skinned();
    tvGraphicsDriver::Set_World_Transform(cpu_skinned || m_transform == nullptr ? Matrix3D(true) : *m_transform);
    if (m_lightSet != nullptr) tvGraphicsDriver::Set_Fill_Set(*m_lightSet);
    // The skeleton goes to the transform manager once it takes bone tables.
    m_mesh->Begin_Render();
    const int passes = m_shader != nullptr ? m_shader->Begin(&context, this) : 0;
    for (int pass = 0; pass < passes; ++pass) {
        m_shader->Begin_Pass(pass);
        m_mesh->Render(cpu_skinned);
        m_shader->End_Pass();
    }
    if (m_shader != nullptr) m_shader->End();
}
