// Destruction, detachment and deferred deletion.
//
// An object that dies in play is only recorded (Object_Destroyed); it stays in every
// list, still found by id, until the end of the manager's per-frame service, where
// Delete_Dead_Objects detaches it from both managers of the active mode and drops the
// dead list's reference. Detach_Object is the one routine that removes an object from
// every index and from every system that may still point at it.

#include "RTS/GameObjectManager.h"

#include "RTS/Abilities/SpecialAbilityData.h"
#include "RTS/DataPacks/FleetDataPack.h"
#include "RTS/DataPacks/TransportDataPack.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameObject.h"
#include "RTS/Player.h"
#include "RTS/PlayerList.h"
#include "RTS/StoryMode/StoryMode.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVDebug/ProfileScope.h"
#include "ROZuv/QVMath/TreeCull.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int ABILITY_PLACE_REMOTE_BOMB = 64;

// The unit ability type of the type's first ability slot; 0 when it has none.
int First_Unit_Ability(const GameObjectTypeClass* type)
{
    if (type->Unit_Abilities_Data.empty() || type->Unit_Abilities_Data[0].Get() == nullptr) return 0;
    return type->Unit_Abilities_Data[0]->Get_Ability_Type();
}

bool Is_Living_Copy(const GameObjectClass* object)
{
    return !object->Is_Dead() && !object->Is_Death_Clone() && !object->Is_Delete_Pending();
}

}   // namespace

bool GameObjectManagerClass::Is_Dead_Object_Recorded(const GameObjectClass* object) const
{
    return DeadObjectList.Contains(const_cast<GameObjectClass*>(object));
}

bool GameObjectManagerClass::Object_Destroyed(GameObjectClass* object)
{
    QV_ASSERT(object != NULL);
    if (object == nullptr || Is_Dead_Object_Recorded(object)) return false;

    const int parent_mode_id = static_cast<int>(object->Get_Parent_Mode_ID());
    if (parent_mode_id != INVALID_OBJECT_ID) {
        const GameObjectTypeClass* type_to_mark = object->Get_Type();
        bool mark_parent = true;
        if (object->Get_Type()->Is_Marker_Placed()) {
            GameObjectClass* parent_object = GameModeManager.Find_Object_In_Parent_Mode(GameMode, parent_mode_id);
            if (parent_object != nullptr) {
                type_to_mark = parent_object->Get_Type();
                QV_ASSERT(parent_object->Get_Type()->Place_Other_Type_At_Every_Specific_Marker_Position.Get() ==
                          object->Get_Type());
            } else {
                Assert_Failed("parent_object != NULL", __FILE__, __LINE__);
                type_to_mark = nullptr;
            }
            mark_parent = Is_Last_Living_Copy(object);
        }
        if (mark_parent) {
            QV_ASSERT(type_to_mark != NULL && "parent_mode_type != NULL");
            if (type_to_mark != nullptr) Mark_Parent_Mode_Object_For_Death(parent_mode_id, type_to_mark, object);
        }
    }

    DeadObjectList.Add(object);
    object->Begin_Deletion();

    GameModeClass* active_mode = GameModeManager.Get_Active_Mode();
    if ((object->Behaves_Like(BEHAVIOR_SELECTABLE) || object->Is_Hero()) && active_mode != nullptr &&
        active_mode->Get_Story_Mode() != nullptr) {
        active_mode->Get_Story_Mode()->Unit_Destroyed(object);
    }
    QV_ASSERT(active_mode != NULL);
    if (active_mode == nullptr || !active_mode->Is_Tactical()) return false;
    const GameObjectTypeClass* type = object->Get_Type();
    const int sub_type = active_mode->Get_Sub_Type();
    const bool relevant = type->Victory_Relevant || (sub_type == SUB_GAME_MODE_LAND && type->Land_Victory_Relevant) ||
                          (sub_type == SUB_GAME_MODE_SPACE && type->Space_Victory_Relevant);
    return relevant && Check_Victory_After_Loss(object, nullptr);
}

// Whether no other living allied copy of the object's type stands for the same
// parent-mode object: the parent dies only with its last copy.
bool GameObjectManagerClass::Is_Last_Living_Copy(GameObjectClass* object) const
{
    PlayerClass* owner = Find_Player(object->Get_Owner());
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&ObjectList); !it.Is_Done(); it.Next()) {
        GameObjectClass* current_object = it.Current_Object();
        if (current_object == object || current_object->Get_Type() != object->Get_Type()) continue;
        if (owner == nullptr || current_object->Get_Owner() < 0 || !owner->Is_Ally(current_object->Get_Owner())) continue;
        QV_ASSERT(current_object->Get_Parent_Mode_ID() == object->Get_Parent_Mode_ID());
        if (Is_Living_Copy(current_object)) return false;
    }
    return true;
}

void GameObjectManagerClass::Mark_Parent_Mode_Object_For_Death(int parent_mode_id, const GameObjectTypeClass* type,
                                                               GameObjectClass* destroyed)
{
    if (IsClearing || destroyed == nullptr) return;
    GameObjectClass* parent_object = GameModeManager.Find_Object_In_Parent_Mode(GameMode, parent_mode_id);
    if (parent_object == nullptr) {
        Assert_Failed("parent_object == NULL", __FILE__, __LINE__);
        return;
    }
    const int killer = destroyed->Get_Killing_Player_ID();
    if (parent_object->Get_Type() == type) {
        parent_object->Set_Marked_For_Death(true);
        if (parent_object->Get_Killing_Player_ID() == -1) parent_object->Set_Killing_Player_ID(killer);
        return;
    }

    // A container standing for the destroyed object among others.
    std::vector<GameObjectClass*> contents;
    if (parent_object->Behaves_Like(BEHAVIOR_FLEET)) {
        QV_ASSERT(parent_object->Get_Fleet_Data() != NULL && "parent_object->FleetData != NULL");
        if (parent_object->Get_Fleet_Data() != nullptr) contents = parent_object->Get_Fleet_Data()->Members;
    } else if (parent_object->Behaves_Like(BEHAVIOR_TRANSPORT)) {
        QV_ASSERT(parent_object->Get_Transport_Data() != NULL && "parent_object->TransportData != NULL");
        if (parent_object->Get_Transport_Data() != nullptr) contents = parent_object->Get_Transport_Data()->Members;
    }

    // Tally of killers over the marked contents; a later pair takes the lead only by
    // exceeding the leader, so the earliest wins a tie.
    struct TallyStruct { int KillerID; int Count; };
    DynamicVectorClass<TallyStruct> tally;
    int leader = -1;
    if (killer != -1) {
        tally.Add(TallyStruct{killer, 1});
        leader = 0;
    }
    bool marked_one = false;
    for (GameObjectClass* content : contents) {
        if (content == nullptr) continue;
        if (content->Is_Marked_For_Death()) {
            const int content_killer = content->Get_Killing_Player_ID();
            if (content_killer == -1) continue;
            int index = 0;
            while (index < tally.Count() && tally[index].KillerID != content_killer) ++index;
            if (index == tally.Count()) tally.Add(TallyStruct{content_killer, 0});
            ++tally[index].Count;
            if (leader == -1 || tally[index].Count > tally[leader].Count) leader = index;
        } else if (!marked_one && content->Get_Type() == type) {
            content->Set_Marked_For_Death(true);
            content->Set_Killing_Player_ID(killer);
            marked_one = true;
        }
    }
    if (leader != -1) {
        parent_object->Set_Killing_Player_ID(tally[leader].KillerID);
        GameObjectClass* destroyed_parent = destroyed->Get_Parent_Container_Object();
        if (destroyed_parent != nullptr) destroyed_parent->Set_Killing_Player_ID(tally[leader].KillerID);
    }
}

int GameObjectManagerClass::Detach_Object(GameObjectClass* object, bool quiet)
{
    QV_ASSERT(object != NULL);
    if (object == nullptr) return ObjectList.Get_Count();
    // The object may lose its last reference in the middle of this; it dies at the end.
    object->Add_Ref(0);
    Forget_In_Own_Objects(object);
    if (object->Get_Manager() != this) {
        object->Release_Ref(0);
        return ObjectList.Get_Count();
    }

    const bool last_garrison_gone = Leave_Every_List(object);
    PlayerClass* owner = Find_Player(object->Get_Owner());
    if (last_garrison_gone && owner != nullptr) owner->Garrisons_Lost();
    Tell_Systems_To_Forget(object);
    Clear_Company_Slots(object);
    for (int i = 0; i < ObjectDetachmentCallbackFunctions.Count(); ++i) {
        QV_ASSERT(ObjectDetachmentCallbackFunctions[i] != NULL && "ObjectDetachmentCallbackFunctions[ index ] != NULL");
        if (ObjectDetachmentCallbackFunctions[i] != nullptr) ObjectDetachmentCallbackFunctions[i](object);
    }
    Count_Remote_Bombs(object, -1);

    // References beyond the manager's own (and the dead list's) are leaks worth a report.
    const int held = object->Get_Reference_Count() - 1;   // less the one taken above
    const int expected = Is_Dead_Object_Recorded(object) ? 2 : 1;
    if (held > expected) object->Dump_References();
    Erase_From_Indexes(object, quiet);
    const int count = ObjectList.Get_Count();
    object->Release_Ref(0);
    return count;
}

// Every object of this manager drops its links to the departing one; the object's
// listeners hear that it is being detached.
void GameObjectManagerClass::Forget_In_Own_Objects(GameObjectClass* object)
{
    ProfileScopeClass scope("Detach from behaviors");
    if (object->Get_Manager() == this) object->Send_Signal(QV_SIGNAL_OBJECT_BEING_DETACHED, nullptr);
    if (object->Behaves_Like(BEHAVIOR_PROJECTILE)) return;
    // A snapshot: forgetting may destroy attached objects, which leave ObjectList.
    DynamicVectorClass<GameObjectClass*> others;
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&ObjectList); !it.Is_Done(); it.Next()) {
        GameObjectClass* list_object = it.Current_Object();
        QV_ASSERT(list_object != NULL);
        if (list_object != nullptr && list_object != object) {
            list_object->Add_Ref(0);
            others.Add(list_object);
        }
    }
    for (int i = 0; i < others.Count(); ++i) {
        others[i]->Forget_Object(object);
        others[i]->Release_Ref(0);
    }
}

bool GameObjectManagerClass::Leave_Every_List(GameObjectClass* object)
{
    if (ServiceList.Remove(object)) ++ServiceRemovals;
    CameraAlignedObjectList.Remove(object);
    HUDNameObjectList.Remove(object);
    for (ReferenceListClass<GameObjectClass>& list : CategoryLists) list.Remove(object);
    SuperWeaponObjects.Delete(object);
    PlanetObjectList.Remove(object);
    NamedHeroObjectList.Remove(object);

    const int owner = object->Get_Owner();
    ReferenceListClass<GameObjectClass>* owned_list = Owner_List_Or_Null(owner);
    QV_ASSERT(owned_list != NULL);
    if (owned_list != nullptr) owned_list->Remove(object);
    QV_ASSERT(Owner_Tree_Or_Null(owner) != NULL && "collidable_list != NULL");
    Remove_From_Culling(object);
    ReferenceListClass<GameObjectClass>* selected_list =
        SelectedObjectLists != nullptr && owner >= 0 && owner < MaxPlayers ? &SelectedObjectLists[owner] : nullptr;
    QV_ASSERT(selected_list != NULL);
    if (selected_list != nullptr) selected_list->Remove(object);

    bool last_garrison_gone = false;
    QV_ASSERT(OwnedGarrisonLists != nullptr && "OwnedGarrisonLists");
    if (OwnedGarrisonLists != nullptr && owner >= 0 && owner < MaxPlayers) {
        last_garrison_gone = OwnedGarrisonLists[owner].Remove(object) && OwnedGarrisonLists[owner].Is_Empty();
    }
    ReferenceListClass<GameObjectClass>* pop_cap_list = Owner_Pop_Cap_Or_Null(owner);
    QV_ASSERT(pop_cap_list != nullptr && "pop_cap_list");
    if (pop_cap_list != nullptr) pop_cap_list->Remove(object);
    return last_garrison_gone;
}

void GameObjectManagerClass::Remove_From_Culling(GameObjectClass* object)
{
    TreeCullClass* collidable_list = Owner_Tree_Or_Null(object->Get_Owner());
    if (collidable_list != nullptr) collidable_list->Remove_Object(object);
    if (AllCollidableObjectsList != nullptr) AllCollidableObjectsList->Remove_Object(object);
    if (SpaceLayerObjectsList != nullptr) SpaceLayerObjectsList->Remove_Object(object);
    if (PickableObjectsList != nullptr) PickableObjectsList->Remove_Object(object);
}

void GameObjectManagerClass::Tell_Systems_To_Forget(GameObjectClass* object)
{
    QV_ASSERT(Get_Game_Mode() != NULL);
    if (GameMode != nullptr) GameMode->Forget_Object(object);
}

// The owner's companies, last to first: the object's slots empty; a company left with
// no member and not kept is discarded.
void GameObjectManagerClass::Clear_Company_Slots(GameObjectClass* object)
{
    const int owner = object->Get_Owner();
    DynamicVectorClass<CompanyStruct*>* companies =
        OriginalCompanies != nullptr && owner >= 0 && owner < MaxPlayers ? &OriginalCompanies[owner] : nullptr;
    QV_ASSERT(companies != nullptr && "companies");
    if (companies == nullptr) return;
    for (int c = companies->Count() - 1; c >= 0; --c) {
        CompanyStruct* company = (*companies)[c];
        if (company == nullptr) continue;
        bool any_member = false;
        for (int32_t& id : company->MemberIDs) {
            if (id == static_cast<int32_t>(object->Get_ID())) id = INVALID_OBJECT_ID;
            if (id != INVALID_OBJECT_ID) any_member = true;
        }
        if (!any_member && !company->KeepWhenEmpty) {
            delete company;
            companies->Delete(c);
        }
    }
}

// The id index and ObjectList, checking that they stay in step.
void GameObjectManagerClass::Erase_From_Indexes(GameObjectClass* object, bool quiet)
{
    const char* name = object->Get_Type() != nullptr ? object->Get_Type()->Get_Name().c_str() : "";
    const bool report = !quiet && !FrameSynchronizer.WritingOutOfSyncReport;
    const size_t old_size = ObjectHashMap.size();
    auto it = ObjectHashMap.find(object->Get_ID());
    if (it != ObjectHashMap.end()) {
        QV_ASSERT(it->second == object && "it2->second == object");
        ObjectHashMap.erase(it);
    }
    if (ObjectHashMap.size() + 1 != old_size && report) {
        Debug_Printf("ERROR: GameObjectManagerClass: Object %s was not successfully removed from ObjectHashMap (size %d)!\n",
                     name, static_cast<int>(ObjectHashMap.size()));
    }
    const int old_count = ObjectList.Get_Count();
    std::string kept_name = name;   // the object may die when it leaves ObjectList
    object->Add_Ref(0);
    ObjectList.Remove(object);
    object->Release_Ref(0);
    if (ObjectList.Get_Count() + 1 != old_count && report) {
        Debug_Printf("ERROR: GameObjectManagerClass: Object %s was not successfully removed from ObjectList (size %d)!\n",
                     kept_name.c_str(), ObjectList.Get_Count());
    }
    if (!FrameSynchronizer.WritingOutOfSyncReport && ObjectHashMap.size() != static_cast<size_t>(ObjectList.Get_Count())) {
        char text[512];
        std::snprintf(text, sizeof(text),
                      "ERROR: GameObjectManagerClass: Object %s remove caused ObjectList (%d) and ObjectHashMap (%d) to desynch!\n",
                      kept_name.c_str(), ObjectList.Get_Count(), static_cast<int>(ObjectHashMap.size()));
        Report_Desync(text);
    }
    QV_ASSERT(ObjectHashMap.size() == (unsigned int) ObjectList.Get_Count());
}

void GameObjectManagerClass::Report_Desync(const char* text)
{
    Debug_Printf("%s", text);
    if (!FrameSynchronizer.OutOfSyncDetected) Warning_Message_Popup(text);
    Assert_Failed("0", __FILE__, __LINE__);
}

void GameObjectManagerClass::Delete_Dead_Objects()
{
    ProfileScopeClass scope("Object deletion");
    // The managers of this manager's own mode: a battle's dead never reach into the
    // galactic mode's indexes while another mode is active.
    GameModeClass* mode = GameMode;
    GameObjectManagerClass* synchronized = mode != nullptr ? mode->Get_Object_Manager() : nullptr;
    GameObjectManagerClass* non_synchronized = mode != nullptr ? mode->Get_Non_Synchronized_Object_Manager() : nullptr;
    // Without a mode that knows its managers, this manager still detaches its own dead.
    if (synchronized == nullptr && non_synchronized == nullptr) synchronized = this;

    // Detaching may report further deaths (attached objects die with their parent):
    // the list is worked off until no entry is left.
    while (DeadObjectList.Count() > 0) {
        GameObjectClass* object = DeadObjectList[0];
        if (object != nullptr && object->Get_Delete_When_Dead()) {
            if (synchronized != nullptr) {
                ProfileScopeClass detach_scope("Detach from synchronized objects");
                synchronized->Detach_Object(object, false);
            }
            if (non_synchronized != nullptr) {
                ProfileScopeClass detach_scope("Detach from non-synchronized objects");
                non_synchronized->Detach_Object(object, false);
            }
        }
        DeadObjectList.Delete(0);
    }
}

void GameObjectManagerClass::Destroy_Object_By_ID(int object_id)
{
    GameObjectClass* object = Get_Object_From_ID(object_id);
    if (object == nullptr) return;
    object->Begin_Deletion();
    object->Add_Ref(0);
    Detach_Object(object, false);
    object->Release_Ref(0);
}

void GameObjectManagerClass::Reinitialize_Objects_Of_Type(const GameObjectTypeClass* type)
{
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&ObjectList); !it.Is_Done(); it.Next()) {
        if (it.Current_Object()->Get_Type() == type) it.Current_Object()->Reinitialize();
    }
}

// The owner's counts of placed remote bombs and of remote bombers.
void GameObjectManagerClass::Count_Remote_Bombs(GameObjectClass* object, int delta)
{
    PlayerClass* owner = Find_Player(object->Get_Owner());
    if (owner == nullptr) return;
    const GameObjectTypeClass* type = object->Get_Type();
    if (type->Friendly_Damage_Amount > 0.0f) owner->Add_Remote_Bombs(delta);
    if (First_Unit_Ability(type) == ABILITY_PLACE_REMOTE_BOMB) owner->Add_Remote_Bombers(delta);
}
