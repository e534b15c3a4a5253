#include "tvGraphics/tvRenderContext.h"

#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "ROZuv/Assert.h"

#include <algorithm>
#include <cmath>

tvRenderContext::tvRenderContext(tvCamera* camera, tvScene* scene) : m_camera(camera), m_scene(scene)
{
    m_lightScales[0] = Vector4(1, 1, 1, 1);
    for (int i = 1; i < MAX_LIGHT_SCALE_RECURSION; ++i) m_lightScales[i] = Vector4(0, 0, 0, 0);
    // Outside any model the top skeleton is null.
    Push_Skeleton(nullptr);
}

tvRenderContext::~tvRenderContext()
{
    Pop_Skeleton();
    Delete_All_Render_Tasks();
}

void tvRenderContext::Set_Phase_Mask(uint32_t mask)
{
    m_phaseMask = mask;
    if (!(tvGraphicsDriver::Get_Heat_Distortion() && m_frameEffectOptions.Heat)) m_phaseMask &= ~(1u << PHASE_HEAT);
}

MultiLinkedListClass<tvRenderTask>& tvRenderContext::Get_Phase_List(int phase)
{
    QV_ASSERT(phase >= 0);
    QV_ASSERT(phase < PHASE_COUNT);
    if (phase < 0 || phase >= PHASE_COUNT) return m_taskLists[PHASE_OPAQUE];
    return m_taskLists[phase];
}

void tvRenderContext::Add_Render_Task(tvRenderTask* task, int phase)
{
    if (task == nullptr) return;
    QV_ASSERT(phase >= 0);
    QV_ASSERT(phase < PHASE_COUNT);
    if (phase < 0 || phase >= PHASE_COUNT) {
        // Nobody else would ever delete it.
        if (task->Get_List_Node() == nullptr) delete task;
        return;
    }
    m_taskLists[phase].Add_Tail(task, true);
}

int tvRenderContext::Get_Render_Task_Count() const
{
    int count = 0;
    for (const auto& list : m_taskLists) count += list.Get_Count();
    return count;
}

void tvRenderContext::Delete_All_Render_Tasks()
{
    for (auto& list : m_taskLists) {
        const void* node = nullptr;
        while (tvRenderTask* task = list.Remove_Head(node)) delete task;
    }
}

void tvRenderContext::Compute_Bounds(AABoxClass& out) const
{
    Vector3 low(1e18f, 1e18f, 1e18f);
    Vector3 high(-1e18f, -1e18f, -1e18f);
    for (const auto& list : m_taskLists) {
        MultiLinkedListIterator it(&list);
        for (it.First(); !it.Is_Done(); it.Next()) {
            const tvRenderTask* task = MultiLinkedListClass<tvRenderTask>::To_Object(it.Current_Member());
            const AABoxClass* box = task->Get_Bounds();
            if (box == nullptr) continue;
            low.X = std::min(low.X, box->Get_Min_X());
            low.Y = std::min(low.Y, box->Get_Min_Y());
            low.Z = std::min(low.Z, box->Get_Min_Z());
            high.X = std::max(high.X, box->Get_Max_X());
            high.Y = std::max(high.Y, box->Get_Max_Y());
            high.Z = std::max(high.Z, box->Get_Max_Z());
        }
    }
    out.Center = (low + high) * 0.5f;
    out.Extent = Vector3(std::fabs(high.X - low.X), std::fabs(high.Y - low.Y), std::fabs(high.Z - low.Z)) * 0.5f;
}

// --- Stacks ------------------------------------------------------------------------

void tvRenderContext::Push_Skeleton(tvSkeleton* skeleton)
{
    QV_ASSERT(m_skeletonHead < MAX_SKELETON_RECURSION-1);
    if (m_skeletonHead >= MAX_SKELETON_RECURSION - 1) { ++m_skeletonRefused; return; }
    m_skeletons[m_skeletonHead++] = skeleton;
}

tvSkeleton* tvRenderContext::Get_Skeleton() const
{
    QV_ASSERT(m_skeletonHead > 0);
    return m_skeletonHead > 0 ? m_skeletons[m_skeletonHead - 1] : nullptr;
}

void tvRenderContext::Pop_Skeleton()
{
    if (m_skeletonRefused > 0) { --m_skeletonRefused; return; }
    if (m_skeletonHead > 0) --m_skeletonHead;
}

void tvRenderContext::Push_Light_Scale(const Vector4& scale)
{
    QV_ASSERT(m_lightScaleHead < MAX_LIGHT_SCALE_RECURSION-1);
    if (m_lightScaleHead >= MAX_LIGHT_SCALE_RECURSION - 1) { ++m_lightScaleRefused; return; }
    const Vector4& top = m_lightScales[m_lightScaleHead - 1];
    m_lightScales[m_lightScaleHead++] = Vector4(top.X * scale.X, top.Y * scale.Y, top.Z * scale.Z, top.W * scale.W);
}

const Vector4& tvRenderContext::Get_Light_Scale() const
{
    QV_ASSERT(m_lightScaleHead > 0);
    return m_lightScales[m_lightScaleHead > 0 ? m_lightScaleHead - 1 : 0];
}

void tvRenderContext::Pop_Light_Scale()
{
    if (m_lightScaleRefused > 0) { --m_lightScaleRefused; return; }
    // Entry 0 is the context's own (1, 1, 1, 1).
    if (m_lightScaleHead > 1) --m_lightScaleHead;
}

void tvRenderContext::Push_Extra_Pass(tvExtraRenderPass* pass)
{
    QV_ASSERT(m_extraPassCount < MAX_EXTRA_RENDER_PASSES-1);
    if (m_extraPassCount >= MAX_EXTRA_RENDER_PASSES - 1) { ++m_extraPassRefused; return; }
    m_extraPasses[m_extraPassCount++] = pass;
}

tvExtraRenderPass* tvRenderContext::Get_Extra_Pass(int index) const
{
    if (index < 0 || index >= m_extraPassCount) return nullptr;
    return m_extraPasses[index];
}

void tvRenderContext::Pop_Extra_Passes(int count)
{
    if (count <= 0) return;
    const int refused = std::min(count, m_extraPassRefused);
    m_extraPassRefused -= refused;
    m_extraPassCount = std::max(0, m_extraPassCount - (count - refused));
}

void tvRenderContext::Push_Lighting(SHLightingStruct* set)
{
    QV_ASSERT(m_dynamicLightingHead < MAX_LIGHTING_RECURSION-1);
    if (m_dynamicLightingHead >= MAX_LIGHTING_RECURSION - 1) { ++m_lightingRefused; return; }
    m_lighting[m_dynamicLightingHead++] = set;
}

SHLightingStruct* tvRenderContext::Get_Lighting() const
{
    QV_ASSERT(m_dynamicLightingHead > 0);
    return Peek_Lighting();
}

void tvRenderContext::Pop_Lighting()
{
    if (m_lightingRefused > 0) { --m_lightingRefused; return; }
    QV_ASSERT(m_dynamicLightingHead > 0);
    if (m_dynamicLightingHead <= 0) return;
    m_lighting[--m_dynamicLightingHead] = nullptr;
}

SHLightingStruct* tvRenderContext::Allocate_Light_Set()
{
    QV_ASSERT(m_lightSetCount < MAX_DYNAMIC_LIGHT_SETS);
    if (m_lightSetCount >= MAX_DYNAMIC_LIGHT_SETS) return nullptr;
    if (!m_lightSets) m_lightSets.reset(new SHLightingStruct[MAX_DYNAMIC_LIGHT_SETS]);
    SHLightingStruct* set = &m_lightSets[m_lightSetCount++];
    const SHLightingStruct* top = Get_Lighting();
    if (top != nullptr) *set = *top;
    else SH_Zero(*set);
    return set;
}
