// What the manager tells the systems that keep track of objects when one is created:
// special abilities, the AI, the victory rules, the render side. Each step does what
// its system offers so far; the systems complete them as they are built.

#include "RTS/GameObjectManager.h"

#include "RTS/DataPacks/SpecialAbilityDataPack.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameObject.h"
#include "RTS/Player.h"
#include "ROZuv/Assert.h"

void GameObjectManagerClass::Introduce_Objects_To_Ability_Object(GameObjectClass* ability_object, int count)
{
    if (ability_object == nullptr) {
        Assert_Failed("ability_object == NULL", __FILE__, __LINE__);
        return;
    }
    SpecialAbilityDataPackClass* data = ability_object->Get_Special_Ability_Data();
    if (data == nullptr) {
        Assert_Failed("data == NULL", __FILE__, __LINE__);
        return;
    }
    const bool include_self = ability_object->Get_Type()->Apply_Special_Ability_To_Self_On_Creation;
    int index = 0;
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&ObjectList); !it.Is_Done(); it.Next(), ++index) {
        if (count >= 0 && index > count) break;
        GameObjectClass* object = it.Current_Object();
        if (object->Get_Type() == nullptr || object->Get_Type()->Get_Category_Mask() == 0) continue;
        if (object == ability_object && !include_self) continue;
        data->Get_Manager().On_New_Object_Created(object);
    }
}

void GameObjectManagerClass::Introduce_Object_To_Ability_Objects(GameObjectClass* object)
{
    if (object == nullptr || object->Get_Type()->Get_Category_Mask() == 0) return;
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&CategoryLists[ABILITY_OBJECT_LIST]); !it.Is_Done(); it.Next()) {
        GameObjectClass* ability_object = it.Current_Object();
        QV_ASSERT(ability_object != nullptr && "obj == NULL");
        if (ability_object == nullptr || ability_object == object) continue;
        SpecialAbilityDataPackClass* data = ability_object->Get_Special_Ability_Data();
        QV_ASSERT(data != nullptr && "data == NULL");
        if (data != nullptr) data->Get_Manager().On_New_Object_Created(object);
    }
}

// No player carries an AI player yet: nothing to tell.
void GameObjectManagerClass::Notify_AI_Of_New_Object(GameObjectClass* object)
{
    (void)object;
}

// The victory conditions are not built: no loss decides a battle yet.
bool GameObjectManagerClass::Check_Victory_After_Loss(GameObjectClass* object, PlayerClass* owner_player)
{
    (void)object;
    (void)owner_player;
    GameModeClass* active_mode = GameModeManager.Get_Active_Mode();
    QV_ASSERT(active_mode != NULL);
    return false;
}

// Models are not animated headless; the pose waits for the animation system.
void GameObjectManagerClass::Pose_Model_At_Current_Time(GameObjectClass* object)
{
    (void)object;
}

// The projectile system's missile-shield list is not built yet.
void GameObjectManagerClass::Join_Missile_Shield_Systems(GameObjectClass* object)
{
    (void)object;
}

// Lights belong to the render side, which runs without a scene headless.
void GameObjectManagerClass::Create_Explosion_Light(GameObjectClass* object)
{
    (void)object;
}

// Surface effects are not built yet.
void GameObjectManagerClass::Trigger_Creation_Scorch_Mark(GameObjectClass* object)
{
    (void)object;
}

// The hide-when-fogged behaviour is not built yet.
void GameObjectManagerClass::Reset_Hide_When_Fogged_Fade(GameObjectClass* object)
{
    (void)object;
}
