#pragma once
// The state one scene render hands down the scene graph.
//
// A scene builds one context per Scene_Render, lets every visible renderable queue
// render tasks into its twelve phase lists, and has the renderer execute and delete
// them. Nested renderables (a model and its sub-objects) pass state to the tasks
// through four stacks: skeleton, light scale, extra render passes and dynamic light
// set. A task copies the tops when it is constructed, so the order of pushes and pops
// around Submit_Render_Tasks decides what each task draws with.
//
// Every stack has a fixed size. A push that would reach the limit is reported and
// refused, and the matching pop is then refused as well, so a caller that pairs its
// pushes and pops never unbalances a stack however deep its models nest. The context
// owns queued tasks: whatever is still queued when it dies is deleted with it.
//
// Main (render) thread only.

#include "tvGraphics/tvRenderTask.h"
#include "ROZuv/MultiList.h"
#include "ROZuv/QVMath/AABox.h"
#include "ROZuv/QVMath/SHLighting.h"
#include "ROZuv/QVMath/Vector4.h"

#include <cstdint>
#include <memory>

class tvCamera;
class tvScene;
class tvSkeleton;
class tvExtraRenderPass;

// Render phases, in drawing order; a phase's bit in a mask is 1 << phase.
enum
{
    PHASE_TERRAIN = 0, PHASE_TERRAINMESH, PHASE_FISSURE, PHASE_OPAQUE, PHASE_OCCLUDED, PHASE_OPAQUE_NON_OCCLUDING,
    PHASE_SHADOW, PHASE_WATER, PHASE_TRANSPARENT, PHASE_LASERS, PHASE_BLOOM, PHASE_HEAT, PHASE_COUNT
};

// The frame effects one render asks for (the renderer also needs the driver's switch).
struct tvFrameEffectOptions
{
    bool  Heat = false;
    bool  Bloom = false;
    float BloomCutoff = 0.9f;
    float BloomStrength = 1.0f;
    float BloomSize = 0.25f;
};

class tvRenderContext
{
public:
    enum
    {
        MAX_SKELETON_RECURSION = 16,
        MAX_LIGHT_SCALE_RECURSION = 17,
        MAX_EXTRA_RENDER_PASSES = 16,
        MAX_LIGHTING_RECURSION = 16,
        MAX_DYNAMIC_LIGHT_SETS = 4096,
    };
    // Every phase but PHASE_BLOOM.
    static constexpr uint32_t DEFAULT_PHASE_MASK = 3071;

    tvRenderContext(tvCamera* camera, tvScene* scene);
    // Deletes the tasks still queued.
    ~tvRenderContext();
    tvRenderContext(const tvRenderContext&) = delete;
    tvRenderContext& operator=(const tvRenderContext&) = delete;

    // --- Camera, scene, mode, masks ---------------------------------------------------
    tvCamera* Get_Camera() const { return m_camera; }
    void      Set_Camera(tvCamera* camera) { m_camera = camera; }   // no reference
    tvScene*  Get_Scene() const { return m_scene; }
    int       Get_Render_Mode() const { return m_renderMode; }
    void      Set_Render_Mode(int mode) { m_renderMode = mode; }
    bool      Is_Water_Pass() const { return (m_renderMode & 6) != 0; }
    const tvFrameEffectOptions& Get_Frame_Effect_Options() const { return m_frameEffectOptions; }
    void      Set_Frame_Effect_Options(const tvFrameEffectOptions& options) { m_frameEffectOptions = options; }
    uint32_t  Get_Phase_Mask() const { return m_phaseMask; }
    // Drops PHASE_HEAT unless both the driver's heat switch and these options want it.
    void      Set_Phase_Mask(uint32_t mask);
    bool      Is_Phase_Enabled(int phase) const { return phase >= 0 && phase < PHASE_COUNT && ((m_phaseMask >> phase) & 1u); }
    int       Get_Current_Phase() const { return m_currentPhase; }
    void      Set_Current_Phase(int phase) { m_currentPhase = phase; }
    const Vector4& Get_Model_Column() const { return m_modelColumn; }
    void      Set_Model_Column(const Vector4& column) { m_modelColumn = column; }

    // --- Task lists ---------------------------------------------------------------------
    // Asserts the range; an out-of-range phase gets the PHASE_OPAQUE list.
    MultiLinkedListClass<tvRenderTask>& Get_Phase_List(int phase);
    // Appends at the tail; the context owns the task from here on. A task already in
    // that list is refused; a bad phase is reported and the task deleted.
    void Add_Render_Task(tvRenderTask* task, int phase);
    int  Get_Render_Task_Count() const;
    void Delete_All_Render_Tasks();
    // The box around the bounds of every queued task.
    void Compute_Bounds(AABoxClass& out) const;

    // --- Stacks ---------------------------------------------------------------------------
    void           Push_Skeleton(tvSkeleton* skeleton);
    tvSkeleton*    Get_Skeleton() const;
    void           Pop_Skeleton();
    void           Push_Light_Scale(const Vector4& scale);   // top x scale, per component
    const Vector4& Get_Light_Scale() const;
    void           Pop_Light_Scale();
    void           Push_Extra_Pass(tvExtraRenderPass* pass);
    int            Get_Extra_Pass_Count() const { return m_extraPassCount; }
    tvExtraRenderPass* Get_Extra_Pass(int index) const;
    void           Pop_Extra_Passes(int count);
    void           Push_Lighting(SHLightingStruct* set);
    SHLightingStruct* Get_Lighting() const;
    // The top without the emptiness report (null when nothing is pushed): what a task
    // copies when it is queued.
    SHLightingStruct* Peek_Lighting() const { return m_dynamicLightingHead > 0 ? m_lighting[m_dynamicLightingHead - 1] : nullptr; }
    void           Pop_Lighting();
    // A copy of the current light set, living until the context dies; null (reported)
    // past MAX_DYNAMIC_LIGHT_SETS.
    SHLightingStruct* Allocate_Light_Set();
    int            Get_Light_Set_Count() const { return m_lightSetCount; }

private:
    tvCamera*            m_camera;
    tvScene*             m_scene;
    uint32_t             m_phaseMask = DEFAULT_PHASE_MASK;
    int                  m_currentPhase = 0;
    int                  m_renderMode = 1;   // 1 normal, 2 water reflection, 4 water refraction
    tvFrameEffectOptions m_frameEffectOptions;

    tvSkeleton*        m_skeletons[MAX_SKELETON_RECURSION] = {};
    int                m_skeletonHead = 0;
    int                m_skeletonRefused = 0;     // refused pushes whose pops are still to come
    Vector4            m_lightScales[MAX_LIGHT_SCALE_RECURSION];
    int                m_lightScaleHead = 1;
    int                m_lightScaleRefused = 0;
    tvExtraRenderPass* m_extraPasses[MAX_EXTRA_RENDER_PASSES] = {};
    int                m_extraPassCount = 0;
    int                m_extraPassRefused = 0;
    SHLightingStruct*  m_lighting[MAX_LIGHTING_RECURSION] = {};
    int                m_dynamicLightingHead = 0;
    int                m_lightingRefused = 0;
    // Light-set storage is large (4096 sets), so it is taken on first use only.
    std::unique_ptr<SHLightingStruct[]> m_lightSets;
    int                m_lightSetCount = 0;
    Vector4            m_modelColumn{ 0, 0, 0, 0 };

    MultiLinkedListClass<tvRenderTask> m_taskLists[PHASE_COUNT];
};
