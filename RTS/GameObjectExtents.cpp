// Game object: distances, footprint, hard extents, deployment flags and the oriented box.
//
// Footprints and boxes feed collision, formations and targeting, so they are lock-step
// state: the box axes come from the math library's deterministic sine and cosine.

#include "RTS/GameObject.h"

#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/OrientedBox2.h"
#include "ROZuv/QVMath/QVMath.h"

namespace {

constexpr float RADIANS_PER_DEGREE = 6.2831855f / 360.0f;

} // namespace

float GameObjectClass::Get_Distance(const Vector3& point) const
{
    return (point - Position).Length();
}

float GameObjectClass::Get_Distance_Squared(const Vector3& point) const
{
    return (point - Position).Length2();
}

float GameObjectClass::Get_Soft_Footprint_Diameter() const
{
    if (Type == nullptr) {
        Assert_Failed("!object_type", __FILE__, __LINE__);
        return 0.0f;
    }
    return Type->Get_Soft_Footprint_Diameter();
}

float GameObjectClass::Get_Soft_Footprint_Diameter_Units() const
{
    return Get_Soft_Footprint_Diameter() / 20.0f;
}

float GameObjectClass::Get_Soft_Footprint_Radius() const
{
    if (Type == nullptr) {
        Assert_Failed("!object_type", __FILE__, __LINE__);
        return 0.0f;
    }
    return Type->Get_Soft_Footprint_Radius();
}

void GameObjectClass::Get_Hard_Extents(float* x, float* y) const
{
    float hard_x = 0.0f;
    float hard_y = 0.0f;
    if (Type == nullptr) {
        Assert_Failed("!object_type", __FILE__, __LINE__);
    } else {
        Type->Get_Hard_Extents(hard_x, hard_y);
    }
    if (x != nullptr) *x = hard_x;
    if (y != nullptr) *y = hard_y;
}

float GameObjectClass::Get_Hard_X_Extent() const
{
    float x = 0.0f;
    Get_Hard_Extents(&x, nullptr);
    return x;
}

float GameObjectClass::Get_Hard_Y_Extent() const
{
    float y = 0.0f;
    Get_Hard_Extents(nullptr, &y);
    return y;
}

float GameObjectClass::Get_Hard_Extents_Length(float* x, float* y) const
{
    float hard_x = 0.0f;
    float hard_y = 0.0f;
    Get_Hard_Extents(&hard_x, &hard_y);
    if (x != nullptr) *x = hard_x;
    if (y != nullptr) *y = hard_y;
    return std::sqrt(hard_x * hard_x + hard_y * hard_y);
}

OrientedBox2Class& GameObjectClass::Get_Oriented_Box(OrientedBox2Class& box) const
{
    QV_ASSERT(Type != NULL);
    float x = 0.0f;
    float y = 0.0f;
    Get_Hard_Extents(&x, &y);
    const float heading = Facing.Z * RADIANS_PER_DEGREE;
    const Vector2 d(Cos(heading), Sin(heading));
    const Vector2 p(-d.Y, d.X);
    const float x_offset = Type != nullptr ? Type->Custom_Hard_XExtent_Offset : 0.0f;
    const float y_offset = Type != nullptr ? Type->Custom_Hard_YExtent_Offset : 0.0f;
    const Vector2 center(Position.X + d.X * x_offset + p.X * y_offset, Position.Y + d.Y * x_offset + p.Y * y_offset);
    box = OrientedBox2Class(center, Vector2(x, y), d, p);
    return box;
}

bool GameObjectClass::Can_Deploy() const
{
    return Type != nullptr && Type->Deploys;
}

bool GameObjectClass::Auto_Deploy_Enabled(bool require_deploys) const
{
    if (Type == nullptr) return false;
    return Type->Auto_Deploys && (!require_deploys || Type->Deploys);
}
