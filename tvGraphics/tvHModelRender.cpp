// The per-frame side of hierarchical models: queuing render tasks around the
// sub-objects, screen size, level of detail and alternates, billboard sub-objects.

#include "tvGraphics/tvHModel.h"

#include "QVRender/tvExtraRenderPass.h"
#include "tvGraphics/tvCamera.h"
#include "tvGraphics/tvLightSource.h"
#include "tvGraphics/tvRenderContext.h"
#include "tvGraphics/tvRenderableMesh.h"
#include "tvGraphics/tvScene.h"
#include "tvGraphics/tvSkeleton.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dLightManager.h"

namespace {

// The single-precision value nearest 3.5 pi.
constexpr float SCREEN_SIZE_SCALE = 10.995574f;
// Detail changes smaller than this keep the last choice, so a model does not flicker
// between two levels while its size on screen wobbles.
constexpr float LOD_HYSTERESIS = 0.1f;

} // namespace

void tvHModel::Add_Extra_Render_Pass(tvExtraRenderPass* pass)
{
    if (pass == nullptr) return;
    for (const SmartPtr<tvExtraRenderPass>& held : m_extraPasses) {
        if (held.Get() == pass) return;
    }
    m_extraPasses.emplace_back(pass);
}

void tvHModel::Submit_Render_Tasks(tvRenderContext& context)
{
    // Lights whose life ran out during the think walk leave here, outside it.
    for (int i = Get_Sub_Object_Count() - 1; i >= 0; --i) {
        const tvLightSource* light = QV_Dynamic_Cast<tvLightSource>(Get_Sub_Object(i));
        if (light != nullptr && light->Is_Expired()) Remove_Sub_Object_By_Index(i, false);
    }
    if (m_preRender != nullptr) m_preRender(context, this);
    if (!Should_Render(context)) return;
    Update_Screen_Size(context);
    Update_Lod_And_Alternates(false);

    context.Push_Light_Scale(m_lightScale);
    if (context.Get_Light_Scale().W <= 0.0f) {
        context.Pop_Light_Scale();
        return;
    }
    AABoxClass world;
    Get_World_Bounds(&world);
    Validate_Transform();
    Update_Billboard_Sub_Objects(context);
    context.Push_Skeleton(m_skeleton.get());

    int extra = 0;
    if (context.Get_Render_Mode() == 1) {
        for (const SmartPtr<tvExtraRenderPass>& pass : m_extraPasses) {
            if (pass->Applies_To(context, this)) {
                context.Push_Extra_Pass(pass.Get());
                ++extra;
            }
        }
    }
    if (Get_Parent() != nullptr && Get_Parent()->Is_Scene_Flag()) {
        context.Set_Model_Column(Vector4(world.Center.X, world.Center.Y, world.Center.Z - world.Extent.Z,
                                         2.0f * world.Extent.Z));
    }
    const uint32_t mask = context.Get_Phase_Mask();
    if (!Casts_Shadow()) context.Set_Phase_Mask(mask & ~(1u << PHASE_SHADOW));

    bool lit = false;
    if (tvGraphicsDriver::Get_Model_Lights()) {
        const Vector3 position = m_transform.Get_Translation();
        SHLightingStruct* set = nullptr;
        for (SubObject& record : m_subObjects) {
            tvLightSource* light = QV_Dynamic_Cast<tvLightSource>(record.m_object.Get());
            if (light == nullptr || light->Is_Render_Suppressed()) continue;
            if (!lit) {
                set = context.Allocate_Light_Set();
                if (set == nullptr) break;
                context.Push_Lighting(set);
                lit = true;
            }
            light->Add_To_Light_Set(position, *set);
        }
    }
    for (SubObject& record : m_subObjects) record.m_object->Submit_Render_Tasks(context);

    context.Set_Phase_Mask(mask);
    context.Pop_Skeleton();
    context.Pop_Light_Scale();
    context.Pop_Extra_Passes(extra);
    if (lit) context.Pop_Lighting();
}

void tvHModel::Update_Billboard_Sub_Objects(tvRenderContext& context)
{
    tvCamera* camera = context.Get_Camera();
    if (camera == nullptr) return;
    tvBillboardViewStruct view;
    view.Camera = camera->Get_Transform();
    view.Is_Shadow_Camera = camera->Is_Shadow_Camera();
    if (tvScene* scene = Get_Scene()) {
        view.Scene_Axis = scene->Get_Billboard_Axis();
        view.Scene_Wind = scene->Get_Wind();
    }
    tvD3dLightManager::Get_Dir_Light_Vector(0, &view.Sun_Direction);
    if (m_skeleton->Update_Billboard_Bones(view) <= 0) return;
    for (SubObject& record : m_subObjects) {
        if (m_skeleton->Get_Billboard_Mode(record.m_boneIndex) != BILLBOARD_NONE) {
            record.m_object->Set_Transform(m_skeleton->Get_Render_Transform(record.m_boneIndex));
        }
    }
}

void tvHModel::Update_Screen_Size(tvRenderContext& context)
{
    if (!Is_Dynamic_Lod_Enabled()) {
        m_screenSize = 1.0f;
        return;
    }
    const tvCamera* camera = context.Get_Camera();
    if (camera == nullptr) return;
    AABoxClass world;
    Get_World_Bounds(&world);
    const Vector3 c = world.Center;
    const Vector3 m = world.Center + world.Extent;
    Vector3 p[4];
    camera->Project_Point(c, &p[0]);
    camera->Project_Point(Vector3(m.X, c.Y, c.Z), &p[1]);
    camera->Project_Point(Vector3(c.X, m.Y, c.Z), &p[2]);
    camera->Project_Point(Vector3(c.X, c.Y, m.Z), &p[3]);
    float s = 0.0f;
    for (int i = 1; i < 4; ++i) {
        const float dx = p[0].X - p[i].X;
        const float dy = p[0].Y - p[i].Y;
        s = std::max(s, dx * dx + dy * dy);
    }
    m_screenSize = std::clamp(s * SCREEN_SIZE_SCALE, 0.0f, 1.0f);
}

void tvHModel::Update_Lod_And_Alternates(bool hide_marked)
{
    const float global = Get_Global_Lod();
    const float d = (m_dynamicLod && Is_Dynamic_Lod_Enabled()) ? std::min(m_screenSize * m_lodScale, 0.5f + global / 2.0f)
                                                               : global;
    const int alternate = Get_Alt_Index();
    if (std::fabs(m_lastDetail - d) < LOD_HYSTERESIS && m_lastAlternate == alternate) return;

    int highest = 0;
    for (const SubObject& record : m_subObjects) {
        if (const tvRenderableMesh* mesh = QV_Dynamic_Cast<tvRenderableMesh>(record.m_object.Get())) {
            highest = std::max(highest, mesh->Get_LOD());
        }
    }
    const int chosen = std::clamp(static_cast<int>(d * static_cast<float>(highest + 1)), 0, highest);
    for (SubObject& record : m_subObjects) {
        tvRenderable* object = record.m_object.Get();
        if (const tvRenderableMesh* mesh = QV_Dynamic_Cast<tvRenderableMesh>(object)) {
            object->Set_Lod_Hidden(mesh->Get_LOD() != -1 && mesh->Get_LOD() != chosen);
        }
        bool hide = object->Get_Alt_Index() != -1 && object->Get_Alt_Index() != alternate;
        if (!hide && object->Get_Flag(FLAG_ALT_MARKED) && m_lastAlternate > alternate && object->Get_Flag(FLAG_ALT_HIDDEN)) {
            hide = true;
        }
        if (hide_marked && object->Get_Flag(FLAG_ALT_MARKED)) hide = true;
        object->Set_Alt_Hidden(hide);
    }
    m_lastDetail = d;
    m_lastAlternate = alternate;
}
