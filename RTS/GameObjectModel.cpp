// Game object: model, transform, placement and visibility.
//
// The least forms until the model and placement topics are built: objects run headless
// without a render model, the transform follows the position, and every object counts
// as visible to the local player.

#include "RTS/GameObject.h"

#include "QVRender/Model.h"
#include "ROZuv/Assert.h"

namespace {

// Positions and facings are lock-step state: a non-finite one would spread through
// every later step, so it is reported and the object keeps its old one.
bool Is_Finite(const Vector3& v)
{
    return QVMath::Is_Valid_Float(v.X) && QVMath::Is_Valid_Float(v.Y) && QVMath::Is_Valid_Float(v.Z);
}

} // namespace

void GameObjectClass::Refresh_Model()
{
    // No render models are built for objects yet; the object keeps none.
}

void GameObjectClass::Refresh_Visibility(PlayerClass* player)
{
    (void)player;
    IsLocallyVisible = true;
}

void GameObjectClass::Set_Facing(const Vector3& facing)
{
    if (Is_Facing_Locked()) return;   // a stunned object keeps both facings
    if (!Is_Finite(facing)) {
        QV_ASSERT(Is_Finite(facing));
        return;
    }
    if (facing != Facing) {
        Facing = facing;
        Set_Status_Bit(1, STATUS1_TRANSFORM_DIRTY, true);
    }
    // Always: a display-only turn ends when the logical facing is set again.
    Set_Display_Facing(facing);
}

void GameObjectClass::Set_Display_Facing(const Vector3& facing)
{
    if (!Is_Finite(facing)) {
        QV_ASSERT(Is_Finite(facing));
        return;
    }
    if (facing != DisplayFacing) {
        DisplayFacing = facing;
        Set_Status_Bit(1, STATUS1_TRANSFORM_DIRTY, true);
    }
}

void GameObjectClass::Set_Position(const Vector3& position, bool update_transform)
{
    if (!Is_Finite(position)) {
        QV_ASSERT(Is_Finite(position));
        return;
    }
    if (!update_transform && position == Position) return;
    Position = position;
    if (update_transform) {
        Update_Transform();
    } else {
        Set_Status_Bit(1, STATUS1_TRANSFORM_DIRTY, true);
    }
}

void GameObjectClass::Update_Transform()
{
    Transform.Set_Translation(Position);
    Set_Status_Bit(1, STATUS1_TRANSFORM_DIRTY, false);
}

void GameObjectClass::Detach_From_Attach_Parent()
{
    if (AttachParentObject != nullptr && Type != nullptr && Type->Friendly_Damage_Amount > 0.0f) {
        AttachParentObject->Adjust_Attached_Object_Count(false);
    }
    AttachParentObject = nullptr;
    AttachParentRenderObject = nullptr;
}
