#pragma once
// The concrete scene the game renders: a counted member list, an optional near and
// far tree culling system, a light context, and the full Scene_Render.
//
// Scene_Render culls (near tree with the camera's cull frustum, far tree with its far
// frustum), lets the visible members queue render tasks into a render context, fits
// an orthographic shadow camera around what was queued and queues the shadow casters
// a second time through it, has the renderer execute the tasks and finally removes
// the members that asked to be released. Members are filed in a cull tree only with
// finite world bounds (a renderable guarantees that); a scene without a camera
// reports it and renders nothing.
//
// Main (render) thread only.

#include "tvGraphics/tvCamera.h"
#include "tvGraphics/tvLightContext.h"
#include "tvGraphics/tvScene.h"
#include "ROZuv/SmartPtr.h"

#include <memory>
#include <vector>

class TreeCullClass;
class tvSimpleScene;

class tvSimpleSceneIterator : public tvSceneIterator
{
public:
    explicit tvSimpleSceneIterator(tvSimpleScene* scene);
    void          First() override;
    void          Next() override;
    void          Prev() override;
    bool          Is_Done() override;
    tvRenderable* Get_Current() override;
    // Steps back first, so the following Next reaches the member after this one.
    void          Remove_Current() override;

private:
    tvSimpleScene* m_scene;
    int            m_index = 0;   // position in the member list
};

class tvSimpleScene : public tvScene
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "tvSimpleScene", parent tvScene

    tvSimpleScene();
    ~tvSimpleScene() override;

    // --- Renderable and scene -------------------------------------------------------
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }
    void Submit_Render_Tasks(tvRenderContext& context) override;
    bool Cast_Ray(LineSegmentCollisionTestStruct& test) override;
    void Scene_Render(int render_mode) override;
    void Add_Renderable(tvRenderable* renderable) override;
    void Remove_Renderable(tvRenderable* renderable) override;
    tvSceneIterator* Create_Iterator() override { return new tvSimpleSceneIterator(this); }
    void Release_Iterator(tvSceneIterator* iterator) override { delete iterator; }
    bool Cast_Occluder_Ray(LineSegmentCollisionTestStruct& test) override;

    // --- Simple scene ------------------------------------------------------------------
    tvLightContext* Get_Light_Context() const { return m_lightContext.Get(); }
    void Enable_Culling(bool on);
    bool Is_Culling_Enabled() const { return m_cullSys != nullptr; }
    void Repartition_Culling(const Vector3& min, const Vector3& max, const Vector3& cell_size, float size_threshold);
    void Compute_Scene_Bounds(AABoxClass& out);
    void Set_Debug_Top_View(bool on) { m_debugTopView = on; }
    void Set_Shadows_Enabled(bool on) { m_shadowsEnabled = on; }
    void Set_Render_Objects(bool on) { m_renderObjects = on; }
    bool Is_Member(const tvRenderable* renderable) const { return m_renderables.Is_In_List(renderable); }
    int  Get_Member_Count() const { return m_renderables.Get_Count(); }
    tvRenderable* Get_Member(int index) { return m_renderables.Get_Object(index); }
    TreeCullClass* Get_Cull_System() const { return m_cullSys; }
    TreeCullClass* Get_Far_Cull_System() const { return m_farCullSys; }
    // The shadow camera of the last render (tests and the debug view).
    const tvCamera* Get_Last_Shadow_Camera() const { return m_lastShadowCamera.get(); }
    bool Was_Last_Shadow_Fit_Used() const { return m_lastShadowOk; }

private:
    void File_In_Cull_System(tvRenderable* renderable);
    void Remove_From_Cull_Systems(tvRenderable* renderable);
    bool Cast_Members(LineSegmentCollisionTestStruct& test, bool skip_non_occluding);
    void Clip_To_Terrain(AABoxClass& visible) const;
    void Draw_Debug_Top_View(const tvCamera& top_camera, const Vector3& light_direction,
                             const AABoxClass& visible_bounds);

    ReferenceListClass<tvRenderable> m_renderables;
    bool                     m_debugTopView = false;
    bool                     m_shadowsEnabled = true;
    bool                     m_renderObjects = true;
    TreeCullClass*           m_cullSys = nullptr;
    TreeCullClass*           m_farCullSys = nullptr;
    SmartPtr<tvLightContext> m_lightContext;
    bool                     m_lastShadowOk = false;
    std::vector<tvRenderable*> m_visible;   // scratch of the culled submit, kept between frames
    std::unique_ptr<tvCamera> m_lastShadowCamera;   // a copy, flag included
};
