#pragma once
// The render camera: a camera-to-world transform (looking along local -Z, +Y up),
// clip distances, a perspective or orthographic projection and two view frustums
// that scenes cull with, one ending at the cull distance and one at the far plane.
//
// It also fits an orthographic shadow camera around what a view camera sees: the
// visible region (a few horizontal layers over the visible box, clipped by the view
// frustum) is wrapped by a light-aligned box that becomes the shadow camera's volume.
// A plain value; main (render) thread only.

#include "tvGraphics/ClipPolygon.h"
#include "ROZuv/QVMath/AABox.h"
#include "ROZuv/QVMath/Frustum.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Matrix4.h"
#include "ROZuv/QVMath/Plane.h"
#include "ROZuv/QVMath/Vector2.h"

#include <vector>

// Convex polygons clipped against a frustum: the region the shadow camera must see.
class tvVisibilitySet
{
public:
    void Init_From_Frustum(const FrustumClass& frustum);
    // Four rectangles over the box's x and y ranges at heights 0, 150, the box's
    // bottom and h.
    void Init_Shadow_Layers(const AABoxClass& box, float h);
    void Clip(const FrustumClass& frustum);
    // Per-axis extremes over every point; (1e18, ...) and (-1e18, ...) when empty.
    void Get_Bounds(Vector3* out_min, Vector3* out_max) const;
    void Get_Bounds_In_Space(const Matrix3D& space, Vector3* out_min, Vector3* out_max) const;
    // Outlines as opaque line lists; flag is the draw's depth flag.
    void Debug_Draw(int red, int green, int blue, int flag) const;

    // Keeps the side where n . p - k < 0; a point on the plane counts as outside.
    static void Clip_To_Plane(ClipPolygonClass& polygon, const PlaneClass& plane);

    std::vector<ClipPolygonClass> Polygons;
};

class tvCamera
{
public:
    enum { PROJECTION_PERSPECTIVE = 0, PROJECTION_ORTHOGRAPHIC = 1 };

    tvCamera();
    tvCamera(const tvCamera& other) = default;
    // Copies every value but the shadow-camera flag.
    tvCamera& operator=(const tvCamera& other);

    // A camera for screen-space passes: at (0, 0, 1) looking down -Z, orthographic
    // over -1..1, clip planes 0.1 and zfar, so z = 0 covers the whole target.
    static tvCamera Screen_Camera(float zfar);

    // --- Setters (each brings the dependent matrices and frustums up to date) -------
    void Set_Clip_Planes(float znear, float zfar);
    void Set_Perspective(float fov, float aspect);
    void Set_Orthographic(float left, float right, float bottom, float top);
    void Set_Depth_Offset(float offset);
    void Set_Cull_Distance(float distance);
    void Set_Transform(const Matrix3D& transform);
    void Set_Shadow_Distance(float distance) { m_shadowDistance = distance; }
    void Set_Clip_Plane(bool enabled, const PlaneClass& plane);
    void Set_Viewport(const Vector2& min, const Vector2& max) { m_viewportMin = min; m_viewportMax = max; }

    // --- Getters ------------------------------------------------------------------------
    void  Get_Clip_Planes(float* znear, float* zfar) const;
    float Get_Depth_Offset() const { return m_depthOffset; }
    float Get_Cull_Distance() const { return m_cullDistance; }
    float Get_Shadow_Distance() const { return m_shadowDistance; }
    int   Get_Projection_Type() const { return m_projectionType; }
    float Get_Fov() const { return m_fov; }
    float Get_Aspect() const { return m_aspect; }
    void  Get_Ortho_Volume(float* left, float* right, float* bottom, float* top) const;
    bool  Is_Clip_Plane_Enabled() const { return m_clipPlaneEnabled; }
    const PlaneClass&   Get_Clip_Plane() const { return m_clipPlane; }
    const Matrix3D&     Get_Transform() const { return m_transform; }
    Vector3             Get_Position() const { return m_transform.Get_Translation(); }
    const Matrix3D&     Get_View_Transform() const { return m_viewTransform; }
    const Matrix4&      Get_Projection() const { return m_projection; }
    const FrustumClass& Get_Cull_Frustum() const { return m_cullFrustum; }
    const FrustumClass& Get_Far_Frustum() const { return m_farFrustum; }
    bool  Is_Shadow_Camera() const { return m_isShadowCamera; }
    void  Get_Viewport(Vector2* min, Vector2* max) const;

    // --- Points and rays -----------------------------------------------------------------
    // Normalised device coordinates of a world point.
    void Project_Point(const Vector3& point, Vector3* set_out) const;
    // The world point on the near plane under a normalised device point.
    void Unproject_Point(const Vector2& point, Vector3* out) const;
    // The ray under a pixel of the driver's screen.
    bool Compute_Screen_Ray(float x, float y, Vector3* origin, Vector3* direction) const;
    // Fits this camera as an orthographic shadow camera along the light around what
    // the view camera sees of the bounds; false (far 2) when the region is too shallow
    // or the light has no direction.
    bool Init_For_Orthographic_Shadow_Rendering(const Vector3& light_direction, const AABoxClass& bounds,
                                                const tvCamera& view, bool debug);

private:
    void Update_Projection();
    void Update_Frustum();

    Matrix3D     m_transform;
    float        m_znear = 1.0f;
    float        m_zfar = 1000.0f;
    float        m_depthOffset = 0.0f;
    float        m_cullDistance = -1.0f;     // -1: zfar
    float        m_shadowDistance = -1.0f;
    int          m_projectionType = PROJECTION_PERSPECTIVE;
    float        m_fov = 0.7853982f;         // horizontal
    float        m_aspect = 1.3333334f;
    float        m_left = -1.0f, m_right = 1.0f, m_bottom = -1.0f, m_top = 1.0f;
    bool         m_clipPlaneEnabled = false;
    PlaneClass   m_clipPlane;
    Vector2      m_viewportMin{ 0, 0 }, m_viewportMax{ 1, 1 };
    Matrix3D     m_viewTransform;
    Matrix4      m_projection;
    FrustumClass m_cullFrustum;
    FrustumClass m_farFrustum;
    bool         m_isShadowCamera = false;
};
