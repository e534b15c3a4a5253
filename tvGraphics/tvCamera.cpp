#include "tvGraphics/tvCamera.h"

#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "tvGraphics/dx9driver/tvD3dRenderer.h"
#include "ROZuv/Assert.h"
#include "ROZuv/QVDebug/ProfileScope.h"

#include <algorithm>
#include <cmath>
#include <memory>

// --- tvVisibilitySet -------------------------------------------------------------------

void tvVisibilitySet::Init_From_Frustum(const FrustumClass& frustum)
{
    static const int faces[6][4] = { { 0, 1, 3, 2 }, { 3, 1, 5, 7 }, { 1, 0, 4, 5 },
                                     { 0, 2, 6, 4 }, { 3, 2, 6, 7 }, { 4, 5, 7, 6 } };
    if (Polygons.size() != 6) Polygons.resize(6);
    for (int f = 0; f < 6; ++f) {
        Polygons[static_cast<size_t>(f)].Verts.clear();
        for (int corner : faces[f]) Polygons[static_cast<size_t>(f)].Verts.push_back(frustum.Corners[corner]);
    }
}

void tvVisibilitySet::Init_Shadow_Layers(const AABoxClass& box, float h)
{
    Polygons.resize(4);
    const float heights[4] = { 0.0f, 150.0f, box.Get_Min_Z(), h };
    for (int i = 0; i < 4; ++i) {
        auto& points = Polygons[static_cast<size_t>(i)].Verts;
        points.clear();
        points.emplace_back(box.Get_Min_X(), box.Get_Min_Y(), heights[i]);
        points.emplace_back(box.Get_Max_X(), box.Get_Min_Y(), heights[i]);
        points.emplace_back(box.Get_Max_X(), box.Get_Max_Y(), heights[i]);
        points.emplace_back(box.Get_Min_X(), box.Get_Max_Y(), heights[i]);
    }
}

void tvVisibilitySet::Clip_To_Plane(ClipPolygonClass& polygon, const PlaneClass& plane)
{
    thread_local std::vector<Vector3> scratch;
    scratch.reserve(32);
    scratch = polygon.Verts;
    polygon.Verts.clear();
    const size_t count = scratch.size();
    const float n2 = plane.Normal.Length2();
    auto inside = [&](const Vector3& p) { return Vector3::Dot_Product(plane.Normal, p) - plane.D < 0.0f; };
    auto cut = [&](const Vector3& a, const Vector3& b) {
        const float denominator = Vector3::Dot_Product(plane.Normal, b - a);
        float t = 0.0f;
        if (std::fabs(denominator) >= 1e-4f) t = (plane.D * n2 - Vector3::Dot_Product(plane.Normal, a)) / denominator;
        return a * (1.0f - t) + b * t;
    };
    for (size_t i = 0; i < count; ++i) {
        const Vector3& a = scratch[i];
        const Vector3& b = scratch[(i + 1) % count];
        const bool in_a = inside(a), in_b = inside(b);
        if (!in_a && in_b) {
            polygon.Verts.push_back(cut(a, b));
            polygon.Verts.push_back(b);
        } else if (in_a && in_b) {
            polygon.Verts.push_back(b);
        } else if (in_a && !in_b) {
            polygon.Verts.push_back(cut(a, b));
        }
    }
}

void tvVisibilitySet::Clip(const FrustumClass& frustum)
{
    for (const PlaneClass& plane : frustum.Planes) {
        for (ClipPolygonClass& polygon : Polygons) Clip_To_Plane(polygon, plane);
    }
}

void tvVisibilitySet::Get_Bounds_In_Space(const Matrix3D& space, Vector3* out_min, Vector3* out_max) const
{
    Vector3 low(1e18f, 1e18f, 1e18f), high(-1e18f, -1e18f, -1e18f);
    for (const ClipPolygonClass& polygon : Polygons) {
        for (const Vector3& point : polygon.Verts) {
            const Vector3 p = space.Transform_Vector(point);
            low = Vector3(std::min(low.X, p.X), std::min(low.Y, p.Y), std::min(low.Z, p.Z));
            high = Vector3(std::max(high.X, p.X), std::max(high.Y, p.Y), std::max(high.Z, p.Z));
        }
    }
    if (out_min != nullptr) *out_min = low;
    if (out_max != nullptr) *out_max = high;
}

void tvVisibilitySet::Get_Bounds(Vector3* out_min, Vector3* out_max) const
{
    Get_Bounds_In_Space(Matrix3D(true), out_min, out_max);
}

void tvVisibilitySet::Debug_Draw(int red, int green, int blue, int flag) const
{
    for (const ClipPolygonClass& polygon : Polygons) {
        const int n = static_cast<int>(polygon.Verts.size());
        if (n < 1) continue;
        tvPrimVertex* v = nullptr;
        if (!tvD3dRenderer::Lock_Dynamic_Prim(n * 2, &v) || v == nullptr) continue;
        for (int j = 0; j < n; ++j) {
            tvPrimVertex::Set(v++, polygon.Verts[static_cast<size_t>(j)], Vector2(0, 0), 255, red, green, blue);
            tvPrimVertex::Set(v++, polygon.Verts[static_cast<size_t>((j + 1) % n)], Vector2(0, 0), 255, red, green, blue);
        }
        tvD3dRenderer::Unlock_And_Render_Prim(TVPRIM_LINE_LIST, 0, flag, 0);
    }
}

// --- tvCamera ------------------------------------------------------------------------------

tvCamera::tvCamera() : m_transform(true), m_viewTransform(true)
{
    m_projection.Make_Identity();
    Update_Projection();
    Update_Frustum();
}

tvCamera tvCamera::Screen_Camera(float zfar)
{
    tvCamera camera;
    Matrix3D at(true);
    at.Translate(0, 0, 1);
    camera.Set_Transform(at);
    camera.Set_Clip_Planes(0.1f, zfar);
    camera.Set_Orthographic(-1, 1, -1, 1);
    return camera;
}

tvCamera& tvCamera::operator=(const tvCamera& other)
{
    m_transform = other.m_transform;
    m_znear = other.m_znear;
    m_zfar = other.m_zfar;
    m_depthOffset = other.m_depthOffset;
    m_cullDistance = other.m_cullDistance;
    m_shadowDistance = other.m_shadowDistance;
    m_projectionType = other.m_projectionType;
    m_fov = other.m_fov;
    m_aspect = other.m_aspect;
    m_left = other.m_left;
    m_right = other.m_right;
    m_bottom = other.m_bottom;
    m_top = other.m_top;
    m_clipPlaneEnabled = other.m_clipPlaneEnabled;
    m_clipPlane = other.m_clipPlane;
    m_viewportMin = other.m_viewportMin;
    m_viewportMax = other.m_viewportMax;
    m_viewTransform = other.m_viewTransform;
    m_projection = other.m_projection;
    m_cullFrustum = other.m_cullFrustum;
    m_farFrustum = other.m_farFrustum;
    return *this;
}

void tvCamera::Set_Clip_Planes(float znear, float zfar)
{
    QV_ASSERT(znear >= 0.0f);
    QV_ASSERT(zfar >= 0.0f);
    m_znear = znear;
    m_zfar = zfar;
    Update_Projection();
    Update_Frustum();
}

void tvCamera::Set_Perspective(float fov, float aspect)
{
    m_projectionType = PROJECTION_PERSPECTIVE;
    m_fov = fov;
    m_aspect = aspect;
    Update_Projection();
    Update_Frustum();
}

void tvCamera::Set_Orthographic(float left, float right, float bottom, float top)
{
    m_projectionType = PROJECTION_ORTHOGRAPHIC;
    m_left = left;
    m_right = right;
    m_bottom = bottom;
    m_top = top;
    Update_Projection();
    Update_Frustum();
}

void tvCamera::Set_Depth_Offset(float offset)
{
    m_depthOffset = offset;
    Update_Projection();
}

void tvCamera::Set_Cull_Distance(float distance)
{
    m_cullDistance = distance;
    Update_Frustum();
}

void tvCamera::Set_Transform(const Matrix3D& transform)
{
    m_transform = transform;
    m_transform.Invert(&m_viewTransform);
    Update_Frustum();
}

void tvCamera::Set_Clip_Plane(bool enabled, const PlaneClass& plane)
{
    m_clipPlaneEnabled = enabled;
    m_clipPlane = plane;
}

void tvCamera::Get_Clip_Planes(float* znear, float* zfar) const
{
    if (znear != nullptr) *znear = m_znear;
    if (zfar != nullptr) *zfar = m_zfar;
}

void tvCamera::Get_Ortho_Volume(float* left, float* right, float* bottom, float* top) const
{
    if (left != nullptr) *left = m_left;
    if (right != nullptr) *right = m_right;
    if (bottom != nullptr) *bottom = m_bottom;
    if (top != nullptr) *top = m_top;
}

void tvCamera::Get_Viewport(Vector2* min, Vector2* max) const
{
    if (min != nullptr) *min = m_viewportMin;
    if (max != nullptr) *max = m_viewportMax;
}

void tvCamera::Update_Projection()
{
    const float offset = m_depthOffset * m_znear;
    const float n = m_znear - offset;
    const float f = m_zfar - offset;
    if (m_projectionType == PROJECTION_PERSPECTIVE) {
        // Our own matrix: the y scale is aspect / tan(fov / 2) with a horizontal fov.
        m_projection.Make_Perspective(m_fov, m_aspect, n, f);
    } else if (m_projectionType == PROJECTION_ORTHOGRAPHIC) {
        m_projection.Make_Orthographic(m_left, m_right, m_bottom, m_top, n, f);
    }
}

void tvCamera::Update_Frustum()
{
    const float d = m_cullDistance == -1.0f ? m_zfar : m_cullDistance;
    if (m_projectionType == PROJECTION_PERSPECTIVE) {
        const float t = std::tan(m_fov / 2.0f);
        const float u = t / m_aspect;
        m_cullFrustum.Init_Perspective(m_transform, Vector2(-t, -u), Vector2(t, u), m_znear, d);
        m_farFrustum.Init_Perspective(m_transform, Vector2(-t, -u), Vector2(t, u), m_znear, m_zfar);
    } else {
        m_cullFrustum.Init_Orthographic(m_transform, Vector2(m_left, m_bottom), Vector2(m_right, m_top), m_znear, d);
        m_farFrustum.Init_Orthographic(m_transform, Vector2(m_left, m_bottom), Vector2(m_right, m_top), m_znear, m_zfar);
    }
    if (m_clipPlaneEnabled) {
        m_cullFrustum.Replace_Near_Plane(m_clipPlane);
        m_farFrustum.Replace_Near_Plane(m_clipPlane);
    }
}

void tvCamera::Project_Point(const Vector3& point, Vector3* set_out) const
{
    QV_ASSERT(set_out != NULL);
    if (set_out == nullptr) return;
    const Vector3 v = m_viewTransform.Transform_Vector(point);
    float out[4];
    for (int r = 0; r < 4; ++r) {
        out[r] = m_projection[r].X * v.X + m_projection[r].Y * v.Y + m_projection[r].Z * v.Z + m_projection[r].W;
    }
    const float w = out[3] != 0.0f ? out[3] : 1.0f;
    *set_out = Vector3(out[0] / w, out[1] / w, out[2] / w);
}

void tvCamera::Unproject_Point(const Vector2& point, Vector3* out) const
{
    float a = -1, b = -1, c = 1, d = 1;
    if (m_projectionType == PROJECTION_PERSPECTIVE) {
        const float t = std::tan(m_fov / 2.0f);
        a = -t;
        b = -t / m_aspect;
        c = t;
        d = t / m_aspect;
    } else if (m_projectionType == PROJECTION_ORTHOGRAPHIC) {
        a = m_left;
        b = m_bottom;
        c = m_right;
        d = m_top;
    }
    const float qx = point.X * 0.5f + 0.5f;
    const float qy = point.Y * 0.5f + 0.5f;
    Vector3 view(a + (c - a) * qx, b + (d - b) * qy, -1.0f);
    if (m_projectionType == PROJECTION_PERSPECTIVE) view = view * m_znear;
    else view.Z = -m_znear;
    *out = m_transform.Transform_Vector(view);
}

bool tvCamera::Compute_Screen_Ray(float x, float y, Vector3* origin, Vector3* direction) const
{
    int w = 0, h = 0;
    tvGraphicsDriver::Get_Screen_Size(&w, &h);
    const float hw = w > 0 ? w / 2.0f : 1.0f;
    const float hh = h > 0 ? h / 2.0f : 1.0f;
    Vector3 p;
    Unproject_Point(Vector2((x - hw) / hw, -(y - hh) / hh), &p);
    if (m_projectionType == PROJECTION_PERSPECTIVE) {
        const Vector3 start = Get_Position();
        Vector3 dir = p - start;
        dir.Normalize();
        if (origin != nullptr) *origin = start;
        if (direction != nullptr) *direction = dir;
    } else {
        Vector3 z;
        m_transform.Get_Axes(nullptr, nullptr, &z);
        if (origin != nullptr) *origin = p;
        if (direction != nullptr) *direction = -z;
    }
    return true;
}

bool tvCamera::Init_For_Orthographic_Shadow_Rendering(const Vector3& light_direction, const AABoxClass& bounds,
                                                      const tvCamera& view, bool debug)
{
    m_isShadowCamera = true;
    static std::unique_ptr<tvVisibilitySet> shared;
    if (!shared) shared = std::make_unique<tvVisibilitySet>();
    tvVisibilitySet& set = *shared;

    AABoxClass box = bounds;
    if (box.Extent.Length() > 20000.0f) box.Extent = Vector3(20000.0f, 20000.0f, 20000.0f);
    const Vector3 near_centre = view.Get_Transform().Transform_Vector(Vector3(0, 0, -view.m_znear));
    set.Init_Shadow_Layers(box, near_centre.Z);
    {
        ProfileScopeClass scope("vis_set.Clip");
        tvCamera clipper(view);
        if (clipper.Get_Shadow_Distance() != -1.0f) clipper.Set_Cull_Distance(clipper.Get_Shadow_Distance());
        set.Clip(clipper.Get_Cull_Frustum());
    }
    Vector3 low, high;
    set.Get_Bounds(&low, &high);
    AABoxClass region(low, high);

    Matrix3D m(true);
    m.Set_Translation(region.Center);
    Vector3 z = light_direction;
    // A light pointing nowhere has no shadow direction: no shadow pass.
    const bool has_direction = z.Length2() > 0.0f && std::isfinite(z.Length2());
    if (!has_direction) z = Vector3(0, 0, 1);
    z.Normalize();
    Vector3 up(0, 0, 1);
    if (std::fabs(Vector3::Dot_Product(z, up)) > 0.95f) up = Vector3(1, 0, 0);
    Vector3 x = Vector3::Cross_Product(up, z);
    Vector3 y = Vector3::Cross_Product(z, x);
    x.Normalize();
    y.Normalize();
    for (int r = 0; r < 3; ++r) {
        const float xs[3] = { x.X, x.Y, x.Z }, ys[3] = { y.X, y.Y, y.Z }, zs[3] = { z.X, z.Y, z.Z };
        m[r].X = xs[r];
        m[r].Y = ys[r];
        m[r].Z = zs[r];
    }
    const float extrusion = tvD3dLightManager::Get_Shadow_Extrusion_Distance();
    Set_Transform(m);
    Vector3 mn, mx;
    set.Get_Bounds_In_Space(m_viewTransform, &mn, &mx);
    m.Translate(0, 0, mx.Z + extrusion + 1.0f);
    Set_Transform(m);
    set.Get_Bounds_In_Space(m_viewTransform, &mn, &mx);
    bool result = true;
    float far_distance = -mn.Z;
    const bool region_finite = std::isfinite(mn.X) && std::isfinite(mx.X) && std::isfinite(mn.Y) && std::isfinite(mx.Y) &&
                               mn.X < mx.X && mn.Y < mx.Y;
    if (region_finite) Set_Orthographic(mn.X, mx.X, mn.Y, mx.Y);
    if (!(far_distance >= 1.0f) || !region_finite || !has_direction) {
        far_distance = 2.0f;
        result = false;
    }
    Set_Clip_Planes(1.0f, far_distance);
    if (debug) {
        tvVisibilitySet frustum_set;
        frustum_set.Init_From_Frustum(view.Get_Cull_Frustum());
        frustum_set.Debug_Draw(0, 255, 0, 0);
        frustum_set.Init_From_Frustum(m_cullFrustum);
        frustum_set.Debug_Draw(0, 0, 255, 0);
        set.Debug_Draw(255, 0, 0, 1);
    }
    return result;
}
