// Creation of objects from their types and their registration in every index their
// type and behaviours call for; creations queued for later frames.

#include "RTS/GameObjectManager.h"

#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "RTS/AI/AILog.h"
#include "RTS/DataPacks/SpecialAbilityDataPack.h"
#include "RTS/GameObject.h"
#include "RTS/HardPoint.h"
#include "RTS/Player.h"
#include "RTS/PlayerList.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVMath/TreeCull.h"

#include <cstdio>

namespace {

// Space layers that keep an object out of the space-layer tree.
constexpr int SPACE_LAYER_NONE = 0;
constexpr int SPACE_LAYER_LAND = 16;

// Whether the object belongs in the collidable trees: the type decides, for the
// living and for objects created dead (death clones) separately.
bool Is_Collidable_At_Creation(const GameObjectTypeClass* type, bool created_dead)
{
    return created_dead ? type->Collidable_By_Projectile_Dead : type->Collidable_By_Projectile_Living;
}

bool Is_In_Space_Layer(const GameObjectClass* object, const GameObjectTypeClass* type)
{
    if (type->Is_Asteroid_Field() || type->Is_Ion_Storm || type->Is_Nebula) return false;
    const int layer = object->Get_Space_Layer(false);
    return layer != SPACE_LAYER_NONE && layer != SPACE_LAYER_LAND;
}

bool Is_Pickable(GameObjectClass* object, const GameObjectTypeClass* type)
{
    for (int i = 0; i < object->Get_Behavior_Count(); ++i) {
        BehaviorClass* behavior = object->Get_Behavior_At(i);
        if (behavior != nullptr && behavior->Is_Mouse_Pickable()) return true;
    }
    if (type->Is_Impassable_Asteroid) return true;
    return type->Collidable_By_Projectile_Living && type->Is_Valid_Target;
}

}   // namespace

GameObjectClass* GameObjectManagerClass::Create_Object_Of_Type(const GameObjectTypeClass* type, int owner_id,
                                                               const Vector3& position, const Vector3& facing,
                                                               bool apply_layer_z_adjust, bool is_death_clone)
{
    QV_ASSERT(type != nullptr && "type == NULL");
    if (type == nullptr) return nullptr;

    GameObjectClass* object =
        new GameObjectClass(this, type, owner_id, position, facing, apply_layer_z_adjust, is_death_clone);
    Register_New_Object(object);
    Enter_Membership_Lists(object, object->Is_Dead());
    Announce_New_Object(object);

    if (Synchronized && AILogStyle == 2) {
        AI_Log_Print("GameObjectManagerClass::Create_Object_Of_Type -- Type: %s, ID: %d, PosX:%.2f, PosY:%.2f, "
                      "PosZ:%.2f, FaceX:%.2f, FaceY:%.2f, FaceZ:%.2f",
                      type->Get_Name().c_str(), object->Get_ID(), position.X, position.Y, position.Z, facing.X,
                      facing.Y, facing.Z);
    }
    return object;
}

// Steps that put the object in the id index and the object list, checking the two agree.
void GameObjectManagerClass::Register_New_Object(GameObjectClass* object)
{
    const char* name = object->Get_Type()->Get_Name().c_str();
    const int32_t id = static_cast<int32_t>(object->Get_ID());
    const int old_count = ObjectList.Get_Count();
    ObjectList.Add_Head(object);
    if (ObjectList.Get_Count() != old_count + 1) {
        Debug_Printf("ERROR: GameObjectManagerClass: Object %s was not successfully added to ObjectList (size %d)!\n",
                     name, ObjectList.Get_Count());
    }

    const size_t old_size = ObjectHashMap.size();
    QV_ASSERT(ObjectHashMap.find(id) == ObjectHashMap.end());
    ObjectHashMap.emplace(id, object);
    if (ObjectHashMap.size() != old_size + 1) {
        Debug_Printf("ERROR: GameObjectManagerClass: Object %s was not successfully added to ObjectHashMap (size %d)!\n",
                     name, static_cast<int>(ObjectHashMap.size()));
    }
    if (ObjectHashMap.size() != static_cast<size_t>(ObjectList.Get_Count())) {
        char text[512];
        std::snprintf(text, sizeof(text),
                      "ERROR: GameObjectManagerClass: Object %s add caused ObjectList (%d) and ObjectHashMap (%d) to desynch!\n",
                      name, ObjectList.Get_Count(), static_cast<int>(ObjectHashMap.size()));
        Report_Desync(text);
    }
    if (object->Get_Type()->Behaves_Like(BEHAVIOR_HINT)) HintObjectList.Add_Tail(object, true);
    QV_ASSERT(ObjectHashMap.size() == (unsigned int) ObjectList.Get_Count());
}

// The lists and trees of the membership table, in its order.
void GameObjectManagerClass::Enter_Membership_Lists(GameObjectClass* object, bool created_dead)
{
    const GameObjectTypeClass* type = object->Get_Type();
    const int owner = object->Get_Owner();

    ReferenceListClass<GameObjectClass>* owned_list = Get_Owned_Object_List(owner);
    QV_ASSERT(owned_list != NULL);
    if (owned_list != nullptr) owned_list->Add_Head(object);

    if (Is_Collidable_At_Creation(type, created_dead)) {
        TreeCullClass* collidable_list = Get_Owned_Collidable_Object_List(owner);
        QV_ASSERT(collidable_list != NULL);
        if (collidable_list != nullptr) collidable_list->Add_Object(object);
        if (AllCollidableObjectsList != nullptr) AllCollidableObjectsList->Add_Object(object);
    }
    if (SpaceLayerObjectsList != nullptr && Is_In_Space_Layer(object, type)) SpaceLayerObjectsList->Add_Object(object);
    if (PickableObjectsList != nullptr && Is_Pickable(object, type)) PickableObjectsList->Add_Object(object);

    if (!type->Abilities.empty()) {
        CategoryLists[ABILITY_OBJECT_LIST].Add_Head(object);
        Introduce_Objects_To_Ability_Object(object, -1);
    }
    if (type->Hyperspace_Fleet_Reveal_Range > 0.0f) CategoryLists[HYPERSPACE_REVEAL_OBJECT_LIST].Add_Head(object);
    if (type->Is_Visible_On_Radar) CategoryLists[RADAR_VISIBLE_OBJECT_LIST].Add_Head(object);
    if (object->Behaves_Like(BEHAVIOR_SELECTABLE)) CategoryLists[SELECTABLE_OBJECT_LIST].Add_Head(object);
    if (object->Behaves_Like(BEHAVIOR_TACTICAL_SUPER_WEAPON)) SuperWeaponObjects.Add(object);
    if (type->Reinforcement_Enabling_Radius > 0.0f || type->Reinforcement_Prevention_Radius > 0.0f ||
        type->Base_Shield_Radius > 0.0f) {
        CategoryLists[REINFORCEMENT_ZONE_OBJECT_LIST].Add_Head(object);
    }
    if (object->Behaves_Like(BEHAVIOR_TRANSPORT_LANDING)) CategoryLists[TRANSPORT_LANDING_OBJECT_LIST].Add_Head(object);
    if (object->Behaves_Like(BEHAVIOR_DUMMY_UPGRADE)) CategoryLists[UPGRADE_OBJECT_LIST].Add_Head(object);
    if (object->Behaves_Like(BEHAVIOR_PLANET)) PlanetObjectList.Add_Head(object);
    if (type->Is_Named_Hero()) NamedHeroObjectList.Add_Head(object);
}

// The rest of creation: the object's own set-up that needs its lists, and the notices
// to the systems that track objects.
void GameObjectManagerClass::Announce_New_Object(GameObjectClass* object)
{
    const GameObjectTypeClass* type = object->Get_Type();

    if (object->Behaves_Like(BEHAVIOR_SPAWN_SQUADRON)) object->Set_Squadron_Spawner_Mark(true);
    Pose_Model_At_Current_Time(object);
    Introduce_Object_To_Ability_Objects(object);
    if (!object->Is_Dead() && !object->Behaves_Like(BEHAVIOR_TEAM)) {
        Notify_AI_Of_New_Object(object);
        object->Apply_Initial_Unit_Abilities();
    }
    Join_Missile_Shield_Systems(object);
    object->Refresh_Model_Color(UsePlayerColors, nullptr, true);
    Create_Explosion_Light(object);
    Trigger_Creation_Scorch_Mark(object);

    if (!type->Is_Decoration() && !object->Behaves_Like(BEHAVIOR_PROJECTILE) &&
        !object->Behaves_Like(BEHAVIOR_PARTICLE)) {
        ObjectCreatedDataClass payload(object);
        Send_Signal(QV_SIGNAL_OBJECT_CREATED, &payload);
    }

    if (GameMode != nullptr && GameMode->Is_Tactical() && type->Additional_Population_Capacity > 0) {
        PlayerClass* owner = Find_Player(object->Get_Owner());
        for (int i = 0; owner != nullptr && i < PlayerList.Get_Num_Players(); ++i) {
            PlayerClass* player = PlayerList.Get_Player_By_Index(i);
            if (player != nullptr && owner->Is_Ally(player->Get_ID())) player->Recalculate_Population_Capacity();
        }
    }
    Count_Remote_Bombs(object, 1);

    object->Set_Health_Fraction(1.0f);
    object->Set_Shield(type->Get_Shield_Points());
    for (int i = 0; i < object->Get_Total_Hard_Points(); ++i) {
        HardPointClass* hard_point = object->Get_Hard_Point(i);
        QV_ASSERT(hard_point != nullptr && "!hard_point");
        if (hard_point != nullptr) hard_point->Set_Health(hard_point->Get_Max_Health());
    }
}

bool GameObjectManagerClass::Create_Object_Of_Type_Delayed(int frame, const GameObjectTypeClass* type, int owner_id,
                                                           const Vector3& position, const Vector3& facing,
                                                           bool apply_layer_z_adjust, bool is_death_clone,
                                                           bool disable_hide_when_fogged)
{
    if (frame < static_cast<int>(FrameSynchronizer.Get_Current_Frame())) {
        Assert_Failed("frame_number < FrameSynchronizer.Get_Current_Frame()", __FILE__, __LINE__);
        return false;
    }
    QV_ASSERT(type != nullptr && "type == NULL");
    if (type == nullptr) return false;

    CreationParamsStruct params;
    params.Frame = frame;
    params.Type = type;
    params.OwnerID = owner_id;
    params.Position = position;
    params.Facing = facing;
    params.ApplyLayerZAdjust = apply_layer_z_adjust;
    params.IsDeathClone = is_death_clone;
    params.DisableHideWhenFogged = disable_hide_when_fogged;
    DelayedCreations.Add(params);
    return true;
}

// Due entries, from the last queued to the first; an entry is removed once due, also
// when its creation failed.
void GameObjectManagerClass::Run_Delayed_Creations()
{
    const int now = FrameSynchronizer.Get_Current_Frame();
    for (int i = DelayedCreations.Count() - 1; i >= 0; --i) {
        if (i >= DelayedCreations.Count()) continue;   // a creation may have changed the queue
        const CreationParamsStruct params = DelayedCreations[i];
        if (params.Frame > now) continue;
        DelayedCreations.Delete(i);
        GameObjectClass* new_object = Create_Object_Of_Type(params.Type, params.OwnerID, params.Position,
                                                            params.Facing, params.ApplyLayerZAdjust,
                                                            params.IsDeathClone);
        QV_ASSERT(new_object != NULL);
        if (new_object != nullptr && params.DisableHideWhenFogged) Reset_Hide_When_Fogged_Fade(new_object);
    }
}

int GameObjectManagerClass::Remove_Object_From_Lists(GameObjectClass* object)
{
    if (object == nullptr) return ObjectList.Get_Count();
    // Models join no scene yet (the scene graph is not built), so there is none to leave.

    const int owner = object->Get_Owner();
    ReferenceListClass<GameObjectClass>* owned_list = Get_Owned_Object_List(owner);
    QV_ASSERT(owned_list != NULL);
    TreeCullClass* collidable_list = Get_Owned_Collidable_Object_List(owner);
    QV_ASSERT(collidable_list != NULL);
    if (collidable_list != nullptr) collidable_list->Remove_Object(object);
    if (AllCollidableObjectsList != nullptr) AllCollidableObjectsList->Remove_Object(object);
    // A tree never keeps a link to an object that may die here.
    if (SpaceLayerObjectsList != nullptr) SpaceLayerObjectsList->Remove_Object(object);
    if (PickableObjectsList != nullptr) PickableObjectsList->Remove_Object(object);
    // The object may die with its last list; hold it until the indexes agree again.
    object->Add_Ref(0);
    if (owned_list != nullptr) owned_list->Remove(object);
    Erase_From_Indexes(object, false);
    object->Release_Ref(0);
    return ObjectList.Get_Count();
}
