// Game object: leaving play, forgetting departed objects, allegiance, and the other
// small operations the manager calls on its objects.
//
// The least forms until their topics are built: deletion marks the object and tells its
// listeners; forgetting drops the plain object pointers the object keeps; allegiance
// asks the owner; the model colour, initial ability states and shields wait for models,
// abilities and the shield behaviour.

#include "RTS/GameObject.h"

#include "RTS/DataPacks/TacticalCombatantDataPack.h"
#include "RTS/Player.h"
#include "ROZuv/Assert.h"

void GameObjectClass::Begin_Deletion()
{
    if (Is_Delete_Pending()) return;
    Set_Status_Bit(0, STATUS0_DELETE_PENDING, true);
    Send_Signal(QV_SIGNAL_OBJECT_DELETE_PENDING, nullptr);
}

void GameObjectClass::Forget_Object(GameObjectClass* departing)
{
    if (departing == nullptr || departing == this) return;
    if (ParentContainerObject == departing) ParentContainerObject = nullptr;
    if (AttachParentObject == departing) {
        AttachParentObject = nullptr;
        AttachParentRenderObject = nullptr;
    }
    if (PendingAttachParentObject == departing) PendingAttachParentObject = nullptr;
    if (DeathCloneObject == departing) DeathCloneObject = nullptr;
}

void GameObjectClass::Refresh_Model_Color(bool use_player_colors, const Vector3* color, bool repaint_always)
{
    (void)use_player_colors;
    (void)color;
    (void)repaint_always;
    // Headless objects have no model to colour.
}

bool GameObjectClass::Is_Enemy(int player_id, bool use_target_holder) const
{
    (void)use_target_holder;
    const PlayerClass* owner = Get_Owner_Player();
    return owner != nullptr && player_id >= 0 && owner->Is_Enemy(player_id);
}

bool GameObjectClass::Is_Enemy(const PlayerClass* player, bool use_target_holder) const
{
    return player != nullptr && Is_Enemy(player->Get_ID(), use_target_holder);
}

bool GameObjectClass::Is_Hero() const
{
    if (Type == nullptr) {
        Assert_Failed("Type == NULL", __FILE__, __LINE__);
        return false;
    }
    return Type->Is_Generic_Hero() || Type->Is_Named_Hero();
}

int GameObjectClass::Get_Space_Layer(bool ignore_stationary) const
{
    if (Type == nullptr) {
        Assert_Failed("!object_type", __FILE__, __LINE__);
        return 0;
    }
    if (ignore_stationary || Type->Stationary_Space_Layer == 0) return Type->Space_Layer;
    return Type->Stationary_Space_Layer;
}

void GameObjectClass::Apply_Initial_Unit_Abilities()
{
    // The initial ability states come with the unit-ability topic.
}

float GameObjectClass::Get_Shield() const
{
    return TacticalCombatantData != nullptr ? TacticalCombatantData->CurrentShield : 0.0f;
}

float GameObjectClass::Set_Shield(float shield)
{
    if (shield < 0.0f) {
        Assert_Failed("new_shields < 0.0f", __FILE__, __LINE__);
        return Get_Shield();
    }
    if (TacticalCombatantData == nullptr) return 0.0f;
    TacticalCombatantData->CurrentShield = shield;
    return shield;
}
