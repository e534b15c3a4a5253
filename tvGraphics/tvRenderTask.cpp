#include "tvGraphics/tvRenderTask.h"

#include "tvGraphics/tvRenderContext.h"
#include "tvGraphics/tvRenderable.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"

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
