// Game object: positions, turning and small placement queries.
//
// Turning is lock-step state: the angle differences go through the math library's
// wrapping and the direction to a point through its deterministic arc tangent, and the
// floats are combined in the same order on every machine.

#include "RTS/GameObject.h"

#include "RTS/PlayerList.h"
#include "QVRender/Model.h"
#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/EulerAngles.h"

void GameObjectClass::Set_Position_With_Layer_Z_Adjust(const Vector3& position)
{
    Vector3 adjusted = position;
    if (Type != nullptr && Type->Get_Layer_Z_Adjust() != 0.0f) adjusted.Z += Type->Get_Layer_Z_Adjust();
    Set_Position(adjusted, false);
}

namespace {

// One axis of a turn: the wrapped difference, clamped to the largest step either way.
float Turn_Step(float difference, float max_turn)
{
    const float a = Wrap_Angle_180(difference);
    if (a == 0.0f || a != a) return 0.0f;   // on target; NaN cannot turn
    return a > 0.0f ? Min(a, max_turn) : Max(a, -max_turn);
}

} // namespace

void GameObjectClass::Turn_Toward_Facing(const Vector3& target, float max_turn, bool turn_heading, bool turn_pitch)
{
    if (max_turn <= 0.0f) {
        QV_ASSERT(Type != NULL);
        max_turn = Type != nullptr ? Type->Get_Max_Rate_Of_Turn() : 0.0f;
    }
    EulerAnglesClass step(0.0f, 0.0f, 0.0f);
    const Vector3 difference = target - Facing;
    if (turn_pitch) step.Y = Turn_Step(difference.Y, max_turn);
    if (turn_heading) step.Z = Turn_Step(difference.Z, max_turn);
    Set_Facing(Add_Angles(EulerAnglesClass(Facing), step));
}

void GameObjectClass::Turn_Toward_Position(const Vector3& point, float max_turn, bool turn_heading, bool turn_pitch)
{
    EulerAnglesClass target;
    Calculate_Angles_To_Point(target, Position, point);
    Turn_Toward_Facing(target, max_turn, turn_heading, turn_pitch);
}

const AABoxClass& GameObjectClass::Get_Bounding_Box() const
{
    static AABoxClass box;
    if (Model.Get() != nullptr) {
        // The model's box in its own space, carried into the world by the transform:
        // each world extent is the sum of the local extents along the rotated axes.
        AABoxClass local;
        Model->Get_HModel()->Get_Obj_Space_Bounds(local);
        const Vector3 center = Transform.Transform_Vector(local.Center);
        const Vector3 e = local.Get_Extent();
        Vector3 extent;
        for (int row = 0; row < 3; ++row) {
            const Vector4& r = Transform[row];
            extent[row] = QVMath::Fabs(r.X) * e.X + QVMath::Fabs(r.Y) * e.Y + QVMath::Fabs(r.Z) * e.Z;
        }
        box.Center = center;
        box.Extent = extent;
        return box;
    }
    box = AABoxClass(Position, Position + Vector3(0.1f, 0.1f, 0.1f));
    return box;
}

void GameObjectClass::Get_Ranged_Target_Position(Vector3& out) const
{
    const float z_adjust = Type != nullptr ? Type->Ranged_Target_Z_Adjust : 0.0f;
    out = Vector3(Position.X, Position.Y, Position.Z + z_adjust);
}

bool GameObjectClass::Is_Owned_By_Local_Player() const
{
    return Owner == PlayerList.Get_Local_Player_ID();
}
