#pragma once
// The abstract scene: a renderable holding the renderables of one view of the
// world, rendered once per frame.
//
// It owns what every scene shares: the camera pointer (no reference), the
// environment values the driver and effects read (shadow colour, fog, wind, scene
// time), wind disturbances left by moving objects, an optional terrain (counted),
// the frame-effect options, and two process lists: renderables that think every
// frame and renderables to remove at the end of the next render (neither holds a
// reference; the member list of the concrete scene does). Membership, culling and
// the render itself belong to the concrete scene.
//
// Main (render) thread only.

#include "tvGraphics/tvRenderContext.h"
#include "tvGraphics/tvRenderable.h"
#include "tvGraphics/tvTerrain.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/SmartPtr.h"

#include <vector>

class tvCamera;
struct SweepResultStruct;

// A disturbance of the wind left by a moving object; particle systems read them.
struct tvWindDisturbance
{
    Vector3 Position;
    Vector3 Direction;
    float   Radius = 0.0f;
    float   Strength = 0.0f;
    float   SphereAlpha = 0.0f;   // clamped to [-1, 1]
};

// Walks a scene's members; the concrete scene says how.
class tvSceneIterator
{
public:
    virtual ~tvSceneIterator() = default;
    virtual void          First() = 0;
    virtual void          Next() = 0;
    virtual void          Prev() = 0;
    virtual bool          Is_Done() = 0;
    virtual tvRenderable* Get_Current() = 0;
    virtual void          Remove_Current() = 0;
};

class tvScene : public tvRenderable
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "tvScene", parent tvRenderable

    enum { PROC_RELEASE = 0, PROC_THINK = 1, PROC_COUNT = 2 };
    // The scene time wraps after eight hours.
    static constexpr float SCENE_TIME_WRAP = 28800.0f;
    // Wind disturbances kept at most; older ones are dropped first (a long battle
    // would otherwise grow the array without end).
    static constexpr int MAX_WIND_DISTURBANCES = 1024;

    tvScene();
    ~tvScene() override;

    // --- Renderable -------------------------------------------------------------------
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }
    tvRenderable* Clone() const override;                     // scenes cannot be copied
    const char*   Get_Name() const override { return "tvScene"; }
    void          Render_Think(float seconds) override;
    void          Get_Obj_Space_Bounds(AABoxClass& box) const override;
    void          Set_Transform(const Matrix3D& transform) override;   // always the identity
    bool          Cast_Ray(LineSegmentCollisionTestStruct& test) override { (void)test; return false; }

    // --- Scene ------------------------------------------------------------------------
    virtual void      Set_Camera(tvCamera* camera) { m_camera = camera; }
    virtual tvCamera* Get_Camera() { return m_camera; }
    // Hands fog and shadow colour to the driver.
    virtual void      Scene_Render(int render_mode);
    virtual void      Add_Renderable(tvRenderable* renderable) = 0;
    virtual void      Remove_Renderable(tvRenderable* renderable) = 0;
    virtual tvSceneIterator* Create_Iterator() = 0;
    virtual void      Release_Iterator(tvSceneIterator* iterator) = 0;
    virtual bool      Cast_Terrain_Ray(const Vector3& start, const Vector3& end, SweepResultStruct* result);
    virtual bool      Cast_Occluder_Ray(LineSegmentCollisionTestStruct& test) { (void)test; return false; }
    // Adds at the head of a process list; false when already there or the type is bad.
    virtual bool      Register(tvRenderable* renderable, int proc_type);
    virtual bool      Unregister(tvRenderable* renderable, int proc_type);

    // --- Environment --------------------------------------------------------------------
    tvTerrain*     Get_Terrain() const { return m_terrain.Get(); }
    void           Set_Terrain(tvTerrain* terrain) { m_terrain = terrain; }
    void           Set_Fog_Enabled(bool on) { m_fogEnabled = on; }
    bool           Is_Fog_Enabled() const { return m_fogEnabled; }
    void           Set_Fog_Color(const Vector3& colour) { m_fogColor = colour; }
    void           Set_Fog_Range(float start, float end) { m_fogStart = start; m_fogEnd = end; }
    void           Set_Shadow_Color(const Vector3& colour) { m_shadowColor = colour; }
    const Vector3& Get_Shadow_Color() const { return m_shadowColor; }
    const Vector3& Get_Wind() const { return m_wind; }
    void           Set_Wind(const Vector3& wind) { m_wind = wind; }
    void           Set_Wind_Period(float seconds) { m_windPeriod = seconds; }
    void           Set_Wind_Wavelength(float length) { m_windWavelength = length; }
    const Vector3& Get_Billboard_Axis() const { return m_billboardAxis; }
    void           Set_Billboard_Axis(const Vector3& axis) { m_billboardAxis = axis; }
    const tvFrameEffectOptions& Get_Frame_Effect_Options() const { return m_frameEffectOptions; }
    void           Set_Frame_Effect_Options(const tvFrameEffectOptions& options) { m_frameEffectOptions = options; }
    float          Get_Scene_Time() const { return m_sceneTime; }

    // The wind at a point: the gust pattern of the wind vector at the scene time.
    void Compute_Wind(const Vector3& position, Vector3* out) const;
    void Add_Wind_Disturbance(const Vector3& position, const Vector3& direction, float strength, float radius,
                              float sphere_alpha);
    // Appends every record closer to the centre than radius + its own radius.
    void Collect_Wind_Disturbances(const Vector3& center, float radius, std::vector<const tvWindDisturbance*>& out) const;
    int  Get_Wind_Disturbance_Count() const { return static_cast<int>(m_windDisturbances.size()); }

    // Removes every renderable that asked to be released.
    void Process_Release_List();
    void Dump_Think_List();
    bool Is_Registered(const tvRenderable* renderable, int proc_type) const;

protected:
    MultiLinkedListClass<tvRenderable> m_procLists[PROC_COUNT];
    tvCamera* m_camera = nullptr;   // no reference

private:
    float                m_sceneTime = 0.0f;
    Vector3              m_wind{ 0, 0, 0 };
    float                m_windPeriod = 3.0f;
    float                m_windWavelength = 1000.0f;
    std::vector<tvWindDisturbance> m_windDisturbances;
    Vector3              m_billboardAxis{ 1, 0, 0 };
    Vector3              m_shadowColor{ 0.5f, 0.5f, 0.5f };
    float                m_fogStart = 1000.0f;
    float                m_fogEnd = 10000.0f;
    Vector3              m_fogColor{ 1, 1, 1 };
    bool                 m_fogEnabled = false;
    SmartPtr<tvTerrain>  m_terrain;
    tvFrameEffectOptions m_frameEffectOptions;
};
