#include "tvGraphics/tvSimpleScene.h"

#include "tvGraphics/tvCamera.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "tvGraphics/dx9driver/tvD3dRenderer.h"
#include "ROZuv/Assert.h"
#include "ROZuv/QVDebug/ProfileScope.h"
#include "ROZuv/QVMath/Collision.h"
#include "ROZuv/QVMath/CollisionTest.h"
#include "ROZuv/QVMath/TreeCull.h"

#include <algorithm>
#include <cmath>
#include <vector>

constinit const RuntimeTypeStruct tvSimpleScene::RuntimeType = { "tvSimpleScene", &tvScene::RuntimeType };

namespace {

tvRenderable* Renderable_Of(CullObjectClass* object) { return static_cast<tvRenderable*>(object); }

// The renderables a query left in a tree's collection, in collection order.
void Gather(const TreeCullClass* tree, std::vector<tvRenderable*>& out)
{
    for (CullLinkClass* link = tree->Get_First_Collected(); link != nullptr; link = link->Get_Next_Collected()) {
        out.push_back(Renderable_Of(link->Get_Cull_Object()));
    }
}

}  // namespace

// --- Iterator ---------------------------------------------------------------------------

tvSimpleSceneIterator::tvSimpleSceneIterator(tvSimpleScene* scene) : m_scene(scene) {}

void tvSimpleSceneIterator::First() { m_index = 0; }
void tvSimpleSceneIterator::Next() { ++m_index; }
void tvSimpleSceneIterator::Prev() { --m_index; }
bool tvSimpleSceneIterator::Is_Done() { return m_index < 0 || m_index >= m_scene->Get_Member_Count(); }

tvRenderable* tvSimpleSceneIterator::Get_Current()
{
    return Is_Done() ? nullptr : m_scene->Get_Member(m_index);
}

void tvSimpleSceneIterator::Remove_Current()
{
    tvRenderable* current = Get_Current();
    if (current == nullptr) return;
    --m_index;
    m_scene->Remove_Renderable(current);
}

// --- Scene ----------------------------------------------------------------------------------

tvSimpleScene::tvSimpleScene() : m_lightContext(new tvLightContext()) {}

tvSimpleScene::~tvSimpleScene()
{
    while (tvRenderable* renderable = m_renderables.Peek_Head()) {
        renderable->Add_Ref(0);
        m_renderables.Remove(renderable);
        Remove_From_Cull_Systems(renderable);
        renderable->On_Removed_From_Scene(this);
        renderable->Set_Parent(nullptr);
        renderable->Release_Ref(0);
    }
    delete m_cullSys;
    delete m_farCullSys;
    m_cullSys = m_farCullSys = nullptr;
    m_lightContext = nullptr;
}

void tvSimpleScene::File_In_Cull_System(tvRenderable* renderable)
{
    if (m_cullSys == nullptr || m_farCullSys == nullptr) return;
    // The cull box is brought up to date (and made finite) before the tree sees it.
    renderable->Get_World_Bounds();
    if (renderable->Is_Far_Object()) m_farCullSys->Add_Object(renderable);
    else m_cullSys->Add_Object(renderable);
}

void tvSimpleScene::Remove_From_Cull_Systems(tvRenderable* renderable)
{
    if (m_cullSys != nullptr) m_cullSys->Remove_Object(renderable);
    if (m_farCullSys != nullptr) m_farCullSys->Remove_Object(renderable);
}

void tvSimpleScene::Add_Renderable(tvRenderable* renderable)
{
    if (renderable == nullptr) return;
    if (!m_renderables.Add_Head(renderable, true)) return;
    renderable->Set_Parent(this);
    renderable->On_Added_To_Scene(this);
    File_In_Cull_System(renderable);
}

void tvSimpleScene::Remove_Renderable(tvRenderable* renderable)
{
    if (renderable == nullptr || !m_renderables.Is_In_List(renderable)) return;
    Remove_From_Cull_Systems(renderable);
    renderable->On_Removed_From_Scene(this);
    renderable->Set_Parent(nullptr);
    // A member leaving the scene leaves its process lists too, so nothing keeps
    // pointing at it once the list's reference is gone.
    m_procLists[PROC_THINK].Remove(renderable);
    m_procLists[PROC_RELEASE].Remove(renderable);
    m_renderables.Remove(renderable);
}

void tvSimpleScene::Enable_Culling(bool on)
{
    if (on && m_cullSys == nullptr) {
        QV_ASSERT(m_cullSys == NULL);
        m_cullSys = new TreeCullClass();
        QV_ASSERT(m_farCullSys == NULL);
        if (m_farCullSys == nullptr) m_farCullSys = new TreeCullClass();
        for (int i = 0; i < m_renderables.Get_Count(); ++i) File_In_Cull_System(m_renderables.Get_Object(i));
    } else if (!on && m_cullSys != nullptr) {
        QV_ASSERT(m_cullSys != NULL);
        QV_ASSERT(m_farCullSys != NULL);
        for (int i = 0; i < m_renderables.Get_Count(); ++i) Remove_From_Cull_Systems(m_renderables.Get_Object(i));
        delete m_cullSys;
        delete m_farCullSys;
        m_cullSys = m_farCullSys = nullptr;
    }
}

void tvSimpleScene::Repartition_Culling(const Vector3& min, const Vector3& max, const Vector3& cell_size,
                                        float size_threshold)
{
    if (m_cullSys != nullptr) m_cullSys->Re_Partition(min, max, cell_size, size_threshold);
    if (m_farCullSys != nullptr) m_farCullSys->Re_Partition(min, max, cell_size, size_threshold);
}

void tvSimpleScene::Compute_Scene_Bounds(AABoxClass& out)
{
    bool have = false;
    Vector3 low, high;
    auto merge = [&](const AABoxClass& box) {
        const Vector3 a(box.Get_Min_X(), box.Get_Min_Y(), box.Get_Min_Z());
        const Vector3 b(box.Get_Max_X(), box.Get_Max_Y(), box.Get_Max_Z());
        if (!have) {
            low = a;
            high = b;
            have = true;
            return;
        }
        low = Vector3(std::min(low.X, a.X), std::min(low.Y, a.Y), std::min(low.Z, a.Z));
        high = Vector3(std::max(high.X, b.X), std::max(high.Y, b.Y), std::max(high.Z, b.Z));
    };
    if (tvTerrain* terrain = Get_Terrain()) {
        AABoxClass box;
        terrain->Get_Bounding_Box(box);
        merge(box);
    }
    for (int i = 0; i < m_renderables.Get_Count(); ++i) merge(m_renderables.Get_Object(i)->Get_Cull_Box());
    if (!have) {
        out = AABoxClass(Vector3(-100, -100, -100), Vector3(100, 100, 100));
        return;
    }
    out = AABoxClass(low, high);
}

void tvSimpleScene::Submit_Render_Tasks(tvRenderContext& context)
{
    tvCamera* camera = context.Get_Camera();
    if (camera == nullptr) return;
    const int mode = context.Get_Render_Mode();
    if (m_cullSys != nullptr && m_farCullSys != nullptr) {
        std::vector<tvRenderable*>& visible = m_visible;
        visible.clear();
        m_cullSys->Frustum_Collect(camera->Get_Cull_Frustum());
        Gather(m_cullSys, visible);
        m_farCullSys->Frustum_Collect(camera->Get_Far_Frustum());
        Gather(m_farCullSys, visible);
        for (tvRenderable* renderable : visible) {
            if (renderable->Is_Rendered_In_Mode(mode)) renderable->Submit_Render_Tasks(context);
        }
        return;
    }
    const FrustumClass& frustum = camera->Get_Cull_Frustum();
    MultiLinkedListIterator it(&m_renderables);
    for (it.First(); !it.Is_Done(); it.Next()) {
        tvRenderable* renderable = ReferenceListClass<tvRenderable>::To_Object(it.Current_Member());
        if (!renderable->Is_Rendered_In_Mode(mode)) continue;
        int mask = 0;
        if (Frustum_Classify_Box(frustum, renderable->Get_Cull_Box(), mask) != CULL_OUTSIDE) {
            renderable->Submit_Render_Tasks(context);
        }
    }
}

bool tvSimpleScene::Cast_Members(LineSegmentCollisionTestStruct& test, bool skip_non_occluding)
{
    std::vector<tvRenderable*> candidates;
    if (m_cullSys != nullptr && m_farCullSys != nullptr) {
        m_cullSys->Ray_Collect(test.LineSeg);
        Gather(m_cullSys, candidates);
        m_farCullSys->Ray_Collect(test.LineSeg);
        Gather(m_farCullSys, candidates);
    } else {
        for (int i = 0; i < m_renderables.Get_Count(); ++i) candidates.push_back(m_renderables.Get_Object(i));
    }
    bool hit = false;
    for (tvRenderable* renderable : candidates) {
        if (skip_non_occluding && renderable->Is_Non_Occluding()) continue;
        hit = renderable->Cast_Ray(test) || hit;   // every member is tested
    }
    return hit;
}

bool tvSimpleScene::Cast_Ray(LineSegmentCollisionTestStruct& test) { return Cast_Members(test, false); }
bool tvSimpleScene::Cast_Occluder_Ray(LineSegmentCollisionTestStruct& test) { return Cast_Members(test, true); }

void tvSimpleScene::Clip_To_Terrain(AABoxClass& visible) const
{
    tvTerrain* terrain = Get_Terrain();
    if (terrain == nullptr) return;
    AABoxClass t;
    terrain->Get_Bounding_Box(t);
    if (!(visible.Get_Min_Z() < t.Get_Min_Z())) return;
    const Vector3 low(std::max(visible.Get_Min_X(), t.Get_Min_X()), std::max(visible.Get_Min_Y(), t.Get_Min_Y()),
                      t.Get_Min_Z());
    const Vector3 high(std::min(visible.Get_Max_X(), t.Get_Max_X()), std::min(visible.Get_Max_Y(), t.Get_Max_Y()),
                       std::min(visible.Get_Max_Z(), 1.5f * t.Get_Max_Z()));
    visible = AABoxClass(low, high);
}

void tvSimpleScene::Scene_Render(int render_mode)
{
    if (tvGraphicsDriver::Get_Frame_Log_Level() >= 1) {
        tvGraphicsDriver::Frame_Log_Print("tvSimpleScene::Scene_Render\n---------------------------\n");
    }
    QV_ASSERT(m_camera != NULL);
    // Nothing to draw from: no context, no tasks, no release pass either.
    if (m_camera == nullptr) return;
    tvRenderContext context(m_camera, this);
    context.Set_Render_Mode(render_mode);
    tvScene::Scene_Render(render_mode);
    tvGraphicsDriver::Set_Time(Get_Scene_Time());
    tvGraphicsDriver::Set_Light_Context(m_lightContext->Get_Values());
    context.Push_Lighting(m_lightContext->Get_Fill_Set());

    tvCamera shadow_camera;
    const Vector3 light_direction = m_lightContext->Get_Direction(0);
    bool shadow_ok = false;
    if (context.Is_Water_Pass()) {
        tvFrameEffectOptions options;
        options.Heat = false;
        options.Bloom = false;
        context.Set_Frame_Effect_Options(options);
        context.Set_Phase_Mask(299);
    } else {
        context.Set_Frame_Effect_Options(Get_Frame_Effect_Options());
        context.Set_Phase_Mask(3007);
    }
    {
        ProfileScopeClass scope("Scene->Terrain_Render");
        if (tvTerrain* terrain = Get_Terrain()) terrain->Render(context);
    }
    AABoxClass visible_set_bounds(Vector3(0, 0, 0), Vector3(0, 0, 0));
    if (m_renderObjects) {
        {
            ProfileScopeClass scope("Submit_Render_Tasks");
            Submit_Render_Tasks(context);
        }
        {
            ProfileScopeClass scope("Compute_Bounds");
            context.Compute_Bounds(visible_set_bounds);
            Clip_To_Terrain(visible_set_bounds);
        }
        QV_ASSERT(visible_set_bounds.Is_Valid());
        if (m_shadowsEnabled && !context.Is_Water_Pass()) {
            ProfileScopeClass scope("Init_For_Orthographic_Shadow_Rendering");
            shadow_ok = shadow_camera.Init_For_Orthographic_Shadow_Rendering(light_direction, visible_set_bounds,
                                                                            *m_camera, false);
        }
        if (m_shadowsEnabled && shadow_ok && !context.Is_Water_Pass()) {
            ProfileScopeClass scope("submit shadows");
            context.Set_Camera(&shadow_camera);
            context.Set_Phase_Mask(1u << PHASE_SHADOW);
            Submit_Render_Tasks(context);
        }
    }
    m_lastShadowOk = shadow_ok;
    m_lastShadowCamera = std::make_unique<tvCamera>(shadow_camera);

    tvCamera top_camera;
    if (m_debugTopView) {
        top_camera = *m_camera;
        Matrix3D m(true);
        m.Set_Translation(m_camera->Get_Position());
        Vector3 z;
        m_camera->Get_Transform().Get_Axes(nullptr, nullptr, &z);
        m.Rotate_Z(std::atan2(z.Y, z.X) + 1.5707964f);
        m.Translate(0, 500, 1500);
        top_camera.Set_Clip_Planes(10.0f, 10000.0f);
        top_camera.Set_Transform(m);
        context.Set_Camera(&top_camera);
        tvGraphicsDriver::Set_Fog_Enable(false);
    } else {
        ProfileScopeClass scope("context.Set_Camera");
        context.Set_Camera(m_camera);
    }
    {
        ProfileScopeClass scope("Execute_Render_Tasks");
        tvGraphicsDriver::Render(context);
    }
    if (m_debugTopView) Draw_Debug_Top_View(top_camera, light_direction, visible_set_bounds);
    context.Pop_Lighting();
    {
        ProfileScopeClass scope("Process_Release_List");
        Process_Release_List();
    }
}

void tvSimpleScene::Draw_Debug_Top_View(const tvCamera& top_camera, const Vector3& light_direction,
                                        const AABoxClass& visible_bounds)
{
    tvGraphicsDriver::Set_World_Transform(Matrix3D(true));
    tvGraphicsDriver::Set_Camera(&top_camera);
    tvCamera shadow_camera;
    shadow_camera.Init_For_Orthographic_Shadow_Rendering(light_direction, visible_bounds, *m_camera, true);
    if (m_cullSys == nullptr) return;
    std::vector<TreeCullNodeClass*> inside, partial;
    m_cullSys->Frustum_Collect_Nodes(m_camera->Get_Cull_Frustum(), inside, partial);
    auto draw_box = [](const AABoxClass& box, int red, int green, int blue) {
        static const int edges[12][2] = { { 0, 1 }, { 1, 3 }, { 3, 2 }, { 2, 0 }, { 4, 5 }, { 5, 7 },
                                          { 7, 6 }, { 6, 4 }, { 0, 4 }, { 1, 5 }, { 2, 6 }, { 3, 7 } };
        Vector3 corners[8];
        for (int i = 0; i < 8; ++i) {
            corners[i] = Vector3(i & 1 ? box.Get_Max_X() : box.Get_Min_X(), i & 2 ? box.Get_Max_Y() : box.Get_Min_Y(),
                                 i & 4 ? box.Get_Max_Z() : box.Get_Min_Z());
        }
        tvPrimVertex* v = nullptr;
        tvD3dRenderer::Lock_Dynamic_Prim(24, &v);
        if (v == nullptr) return;
        for (const auto& edge : edges) {
            tvPrimVertex::Set(v++, corners[edge[0]], Vector2(0, 0), 255, red, green, blue);
            tvPrimVertex::Set(v++, corners[edge[1]], Vector2(0, 0), 255, red, green, blue);
        }
        tvD3dRenderer::Unlock_And_Render_Prim(TVPRIM_LINE_LIST, 0, 0, 0);
    };
    for (TreeCullNodeClass* node : inside) draw_box(node->Box, 0, 255, 255);
    for (TreeCullNodeClass* node : partial) {
        if (node->Child[0] == nullptr && node->Child[1] == nullptr) draw_box(node->Box, 255, 0, 255);
    }
}
