// Game object: position extrapolation and the intercept points weapons lead with.
//
// The aim point decides where projectiles go, so it is lock-step state: the circle fit
// and the secant search use the math library's deterministic sine and cosine, square
// roots only otherwise, in a fixed order. Each solver also reports whether it found a
// solution, since the zero vector it answers without one is a valid point of the map.

#include "RTS/GameObject.h"

#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/QVMath.h"

#include <cmath>

namespace {

// True when the vector is long enough to serve as an axis; normalises it then.
bool Make_Axis(Vector3& axis)
{
    if (axis.Length2() == 0.0f) return false;
    axis.Normalize();
    return true;
}

// The time function of a target on a circle: the distance from the shooter (in the
// circle's frame) to the target after t seconds, less the projectile's flight by then.
struct CircleInterceptClass
{
    float   Radius;
    float   Speed;        // along the circle, units per second
    float   ShotSpeed;    // units per second
    Vector3 Shooter;      // in the circle's frame

    float Angle(float t) const { return Speed * t / Radius; }

    float Evaluate(float t) const
    {
        const float angle = Angle(t);
        const Vector3 point(Radius * Cos(angle), Radius * Sin(angle), 0.0f);
        return (point - Shooter).Length() - ShotSpeed * t;
    }

    // The secant method from 1000 and 0.1; false unless two estimates come within 0.001.
    bool Solve(float& root) const
    {
        float t0 = 1000.0f;
        float t1 = 0.1f;
        for (int iteration = 0; iteration < 15; ++iteration) {
            const float f0 = Evaluate(t0);
            const float f1 = Evaluate(t1);
            if (f1 == f0) return false;
            const float t2 = t1 - f1 * (t1 - t0) / (f1 - f0);
            if (QVMath::Fabs(t2 - t1) < 0.001f) {
                root = t2;
                return true;
            }
            t0 = t1;
            t1 = t2;
        }
        return false;
    }
};

} // namespace

const Vector3& GameObjectClass::Extrapolate_Position(float seconds) const
{
    static Vector3 extrapolated;
    const Vector3 step = Transform.Get_Translation() - Get_Previous_Transform().Get_Translation();
    extrapolated = Position + step * (Get_Logical_FPS_As_Float() * seconds);
    return extrapolated;
}

Vector3& GameObjectClass::Compute_Linear_Intercept(Vector3& out, const GameObjectClass* target, const Vector3& aim_point,
                                                   const Vector3& shooter_position, float projectile_speed, bool* found)
{
    out = Vector3(0.0f, 0.0f, 0.0f);
    if (found != nullptr) *found = false;
    if (target == nullptr) {
        QV_ASSERT(target != NULL);
        return out;
    }
    const float fps = Get_Logical_FPS_As_Float();
    const Vector3 offset = aim_point - target->Position;
    const Vector3 p = aim_point - shooter_position;
    const Vector3 v = (target->Transform.Get_Translation() - target->Get_Previous_Transform().Get_Translation()) * fps;
    const float s = projectile_speed * fps;

    const float a = Vector3::Dot_Product(v, v) - s * s;
    const float b = 2.0f * Vector3::Dot_Product(p, v);
    const float c = Vector3::Dot_Product(p, p);
    const float discriminant = b * b - 4.0f * a * c;
    if (!(discriminant >= 0.0f)) return out;

    float t = 0.0f;
    if (a != 0.0f) {
        const float root = std::sqrt(discriminant);
        const float t1 = (root - b) / (2.0f * a);
        const float t2 = (-b - root) / (2.0f * a);
        if (t1 <= 0.0f && t2 <= 0.0f) return out;
        if (t1 > 0.0f && t2 > 0.0f) {
            t = Min(t1, t2);
        } else {
            t = t1 > 0.0f ? t1 : t2;
        }
    } else {
        if (b == 0.0f) return out;
        t = -c / b;
        if (t < 0.0f) return out;
    }
    out = target->Extrapolate_Position(t) + offset;
    if (found != nullptr) *found = true;
    return out;
}

Vector3& GameObjectClass::Compute_Intercept(Vector3& out, const GameObjectClass* target, const Vector3& aim_point,
                                            const Vector3& shooter_position, float projectile_speed, bool* found)
{
    if (target == nullptr) return Compute_Linear_Intercept(out, target, aim_point, shooter_position, projectile_speed, found);

    const Vector3 p0 = target->Get_Transform_Before_Previous().Get_Translation();
    const Vector3 p1 = target->Get_Previous_Transform().Get_Translation();
    const Vector3 p2 = target->Transform.Get_Translation();

    // A still or straight-moving target is led along its line.
    const Vector3 d1 = p1 - p0;
    const Vector3 d2 = p2 - p0;
    const float length1 = d1.Length();
    const float length2 = d2.Length();
    if (length1 < 0.001f || length2 < 0.001f) {
        return Compute_Linear_Intercept(out, target, aim_point, shooter_position, projectile_speed, found);
    }
    const float cosine = Vector3::Dot_Product(d1, d2) / (length1 * length2);
    if (QVMath::Fabs(cosine - 1.0f) < 0.001f) {
        return Compute_Linear_Intercept(out, target, aim_point, shooter_position, projectile_speed, found);
    }

    // The circle through the three positions, fitted in their plane (origin p0).
    Vector3 plane_x = d1;
    Vector3 plane_z = Vector3::Cross_Product(d1, d2);
    if (!Make_Axis(plane_x) || !Make_Axis(plane_z)) {
        return Compute_Linear_Intercept(out, target, aim_point, shooter_position, projectile_speed, found);
    }
    Vector3 plane_y = Vector3::Cross_Product(plane_x, plane_z);
    if (!Make_Axis(plane_y)) {
        return Compute_Linear_Intercept(out, target, aim_point, shooter_position, projectile_speed, found);
    }
    const float x0 = 0.0f;
    const float y0 = 0.0f;
    const float x1 = Vector3::Dot_Product(d1, plane_x);
    const float y1 = Vector3::Dot_Product(d1, plane_y);
    const float x2 = Vector3::Dot_Product(d2, plane_x);
    const float y2 = Vector3::Dot_Product(d2, plane_y);
    const float q0 = x0 * x0 + y0 * y0;
    const float q1 = x1 * x1 + y1 * y1;
    const float q2 = x2 * x2 + y2 * y2;
    // Each determinant expanded along its first row.
    const float det = x0 * (y1 - y2) - y0 * (x1 - x2) + (x1 * y2 - x2 * y1);
    const float det_x = q0 * (y1 - y2) - y0 * (q1 - q2) + (q1 * y2 - q2 * y1);
    const float det_y = q0 * (x1 - x2) - x0 * (q1 - q2) + (q1 * x2 - q2 * x1);
    if (det == 0.0f) {
        return Compute_Linear_Intercept(out, target, aim_point, shooter_position, projectile_speed, found);
    }
    const float center_x = 0.5f * det_x / det;
    const float center_y = -0.5f * det_y / det;
    const Vector3 center = p0 + plane_x * center_x + plane_y * center_y;

    // The circle's own frame: X toward the current position, Y the way the target travels.
    const Vector3 to_now = p2 - center;
    const Vector3 to_first = p0 - center;
    Vector3 local_x = to_now;
    Vector3 local_z = Vector3::Cross_Product(to_now, to_first);
    Vector3 local_y = Vector3::Cross_Product(to_now, Vector3::Cross_Product(to_now, to_first));
    if (!Make_Axis(local_x) || !Make_Axis(local_z) || !Make_Axis(local_y)) {
        return Compute_Linear_Intercept(out, target, aim_point, shooter_position, projectile_speed, found);
    }

    const float radius = to_first.Length();
    if (radius > 1000.0f) {
        return Compute_Linear_Intercept(out, target, aim_point, shooter_position, projectile_speed, found);
    }

    const float fps = Get_Logical_FPS_As_Float();
    const Vector3 shooter = shooter_position - center;
    CircleInterceptClass circle;
    circle.Radius = radius;
    circle.Speed = (p2 - p1).Length() * fps;
    circle.ShotSpeed = projectile_speed * fps;
    circle.Shooter = Vector3(Vector3::Dot_Product(shooter, local_x), Vector3::Dot_Product(shooter, local_y),
                             Vector3::Dot_Product(shooter, local_z));
    float t = 0.0f;
    if (!circle.Solve(t)) {
        return Compute_Linear_Intercept(out, target, aim_point, shooter_position, projectile_speed, found);
    }
    const float angle = circle.Angle(t);
    const Vector3 world = center + local_x * (radius * Cos(angle)) + local_y * (radius * Sin(angle));
    out = world + (aim_point - target->Position);
    if (found != nullptr) *found = true;
    return out;
}
