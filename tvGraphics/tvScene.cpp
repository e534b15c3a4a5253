#include "tvGraphics/tvScene.h"

#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"

#include <algorithm>
#include <cmath>

constinit const RuntimeTypeStruct tvScene::RuntimeType = { "tvScene", &tvRenderable::RuntimeType };

tvScene::tvScene()
{
    Set_Flag(FLAG_IS_SCENE, true);
}

tvScene::~tvScene() = default;

tvRenderable* tvScene::Clone() const
{
    QV_ASSERT(0);
    return nullptr;
}

void tvScene::Get_Obj_Space_Bounds(AABoxClass& box) const
{
    box = AABoxClass(Vector3(-1e18f, -1e18f, -1e18f), Vector3(1e18f, 1e18f, 1e18f));
}

void tvScene::Set_Transform(const Matrix3D& transform)
{
    (void)transform;
    m_transform.Make_Identity();
}

void tvScene::Render_Think(float seconds)
{
    const float step = std::min(seconds, 1.0f);
    m_sceneTime += step;
    if (m_sceneTime > SCENE_TIME_WRAP) m_sceneTime -= SCENE_TIME_WRAP;
    if (m_terrain) m_terrain->Update(step);
    MultiLinkedListIterator it(&m_procLists[PROC_THINK]);
    for (it.First(); !it.Is_Done(); it.Next()) {
        MultiLinkedListClass<tvRenderable>::To_Object(it.Current_Member())->Render_Think(step);
    }
}

void tvScene::Scene_Render(int render_mode)
{
    (void)render_mode;
    tvGraphicsDriver::Set_Fog_Enable(m_fogEnabled);
    tvGraphicsDriver::Set_Fog_Color(m_fogColor);
    tvGraphicsDriver::Set_Fog_Range(m_fogStart, m_fogEnd);
    tvGraphicsDriver::Set_Shadow_Color(m_shadowColor);
}

bool tvScene::Cast_Terrain_Ray(const Vector3& start, const Vector3& end, SweepResultStruct* result)
{
    if (!m_terrain) return false;
    return m_terrain->Cast_Ray(start, end, result);
}

bool tvScene::Register(tvRenderable* renderable, int proc_type)
{
    QV_ASSERT(proc_type >= 0);
    QV_ASSERT(proc_type < PROC_COUNT);
    if (renderable == nullptr || proc_type < 0 || proc_type >= PROC_COUNT) return false;
    return m_procLists[proc_type].Add_Head(renderable, true);
}

bool tvScene::Unregister(tvRenderable* renderable, int proc_type)
{
    QV_ASSERT(proc_type >= 0);
    QV_ASSERT(proc_type < PROC_COUNT);
    if (renderable == nullptr || proc_type < 0 || proc_type >= PROC_COUNT) return false;
    return m_procLists[proc_type].Remove(renderable) != nullptr;
}

bool tvScene::Is_Registered(const tvRenderable* renderable, int proc_type) const
{
    if (proc_type < 0 || proc_type >= PROC_COUNT) return false;
    return m_procLists[proc_type].Is_In_List(renderable);
}

void tvScene::Compute_Wind(const Vector3& position, Vector3* out) const
{
    const float two_pi = 6.2831853f;
    const float phase = two_pi * std::sin(two_pi * position.X / m_windWavelength) *
                        std::sin(two_pi * position.Y / m_windWavelength);
    const float gust = std::sin(two_pi * m_sceneTime / m_windPeriod + phase) + 1.0f;
    *out = (m_wind * 0.5f) * gust;
}

void tvScene::Add_Wind_Disturbance(const Vector3& position, const Vector3& direction, float strength, float radius,
                                   float sphere_alpha)
{
    if (static_cast<int>(m_windDisturbances.size()) >= MAX_WIND_DISTURBANCES) {
        m_windDisturbances.erase(m_windDisturbances.begin());
    }
    tvWindDisturbance record;
    record.Position = position;
    record.Direction = direction;
    record.Radius = radius;
    record.Strength = strength;
    record.SphereAlpha = std::clamp(sphere_alpha, -1.0f, 1.0f);
    m_windDisturbances.push_back(record);
}

void tvScene::Collect_Wind_Disturbances(const Vector3& center, float radius,
                                        std::vector<const tvWindDisturbance*>& out) const
{
    for (const tvWindDisturbance& record : m_windDisturbances) {
        if ((record.Position - center).Length() < radius + record.Radius) out.push_back(&record);
    }
}

void tvScene::Process_Release_List()
{
    const void* node = nullptr;
    while (tvRenderable* renderable = m_procLists[PROC_RELEASE].Remove_Head(node)) {
        renderable->Add_Ref(0);
        Remove_Renderable(renderable);
        renderable->Release_Ref(0);
    }
}

void tvScene::Dump_Think_List()
{
    Debug_Printf("\r\n===========================\r\nDumping think list\r\n===========================\r\n\r\n");
    // No particle groups exist yet, so every member prints its name.
    MultiLinkedListIterator it(&m_procLists[PROC_THINK]);
    for (it.First(); !it.Is_Done(); it.Next()) {
        Debug_Printf("%s\r\n", MultiLinkedListClass<tvRenderable>::To_Object(it.Current_Member())->Get_Name());
    }
    Debug_Printf("Total simulated particles: %d\r\n", 0);
    Debug_Printf("Total particle systems: %d\r\n\r\n", 0);
}
