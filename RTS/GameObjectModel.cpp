// Game object: model, transform, placement and visibility.
//
// The least forms until the model and placement topics are built: objects run headless
// without a render model, the transform follows the position, and every object counts
// as visible to the local player.

#include "RTS/GameObject.h"

#include "QVRender/Model.h"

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
    Facing = facing;
    DisplayFacing = facing;
    Set_Status_Bit(1, STATUS1_TRANSFORM_DIRTY, true);
}

void GameObjectClass::Set_Position(const Vector3& position, bool update_transform)
{
    Position = position;
    Set_Status_Bit(1, STATUS1_TRANSFORM_DIRTY, true);
    if (update_transform) Update_Transform();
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
