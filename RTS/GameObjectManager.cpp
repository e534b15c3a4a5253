// The manager's set-up and teardown, object ids, the membership lists the objects
// join themselves, selection, owner changes and clearing.

#include "RTS/GameObjectManager.h"

#include "RTS/GameModeManager.h"
#include "RTS/DataPacks/SelectionDataPack.h"
#include "RTS/DataPacks/TacticalBuildObjectsDataPack.h"
#include "RTS/DataPacks/TeamDataPack.h"
#include "RTS/GameObject.h"
#include "RTS/Player.h"
#include "RTS/PlayerList.h"
#include "RTS/StoryMode/StoryMode.h"
#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/TreeCull.h"

constinit const RuntimeTypeStruct ObjectCreatedDataClass::RuntimeType = {"ObjectCreatedDataClass",
                                                                         &SignalDataClass::RuntimeType};

const RuntimeTypeStruct* ObjectCreatedDataClass::Get_Runtime_Type() const
{
    return &RuntimeType;
}

DynamicVectorClass<ObjectDetachmentCallbackType> ObjectDetachmentCallbackFunctions;
DeselectionCallbackType DeselectionCallback = nullptr;

namespace {

const float UNSET_POSITION = 1e18f;

// Unlinks every member of a list that holds no references.
void Empty_Hint_List(MultiLinkedListClass<GameObjectClass>& list)
{
    const void* node = nullptr;
    while (list.Remove_Head(node) != nullptr) {
    }
}

}   // namespace

GameObjectManagerClass::GameObjectManagerClass()
    : MaxPlayers(0),
      GameMode(nullptr),
      LocalStartMarker(nullptr),
      StatsPrintBuffer(nullptr),
      StatsValue(0),
      StatsCount(0),
      ConflictState(-1),
      PostBattleState(0),
      NextObjectID(FIRST_NON_SYNCHRONIZED_OBJECT_ID),
      AttackerLeadObjectID(-1),
      AttackerLeadPosition(UNSET_POSITION, UNSET_POSITION, UNSET_POSITION),
      InstantAutoResolve(false),
      OverrunAutoResolve(false),
      OverrunPlayerID(-1),
      UsePlayerColors(false),
      IsClearing(false),
      Synchronized(true)
{
}

GameObjectManagerClass::~GameObjectManagerClass()
{
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&ObjectList); !it.Is_Done(); it.Next()) {
        it.Current_Object()->Begin_Deletion();
    }
    // The lists release their objects while the manager is still whole (a dying object
    // may call back into it), and every object leaves the culling trees first: a tree
    // never outlives a link to a dead object, nor an object a link to a dead tree.
    Empty_Hint_List(HintObjectList);
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&ObjectList); !it.Is_Done(); it.Next()) {
        Remove_From_Culling(it.Current_Object());
    }
    DelayedCreations.Delete_All();
    ServiceList.Remove_All();
    CameraAlignedObjectList.Remove_All();
    HUDNameObjectList.Remove_All();
    for (ReferenceListClass<GameObjectClass>& list : CategoryLists) list.Remove_All();
    SuperWeaponObjects.Delete_All();
    PlanetObjectList.Remove_All();
    NamedHeroObjectList.Remove_All();
    for (int i = 0; i < MaxPlayers; ++i) {
        if (SelectedObjectLists != nullptr) SelectedObjectLists[i].Remove_All();
        if (OwnedObjectLists != nullptr) OwnedObjectLists[i].Remove_All();
        if (OwnedGarrisonLists != nullptr) OwnedGarrisonLists[i].Remove_All();
        if (PopCapObjectLists != nullptr) PopCapObjectLists[i].Remove_All();
        if (OriginalCompanies != nullptr) {
            for (int c = 0; c < OriginalCompanies[i].Count(); ++c) delete OriginalCompanies[i][c];
            OriginalCompanies[i].Delete_All();
        }
    }
    DeadObjectList.Delete_All();
    ObjectHashMap.clear();
    ObjectList.Remove_All();

    OwnedObjectLists.reset();
    OwnedCollidableObjectLists.reset();
    SelectedObjectLists.reset();
    OriginalCompanies.reset();
    OwnedGarrisonLists.reset();
    PopCapObjectLists.reset();
    AllCollidableObjectsList.reset();
    PickableObjectsList.reset();
    SpaceLayerObjectsList.reset();
    MaxPlayers = 0;
}

void GameObjectManagerClass::Initialize_Lists(int max_players, GameModeClass* mode, bool synchronized)
{
    QV_ASSERT(max_players > 1);
    QV_ASSERT(SelectedObjectLists == nullptr);
    QV_ASSERT(OwnedObjectLists == nullptr);
    QV_ASSERT(OwnedCollidableObjectLists == nullptr);
    QV_ASSERT(OriginalCompanies == nullptr);
    QV_ASSERT(OwnedGarrisonLists == nullptr);
    QV_ASSERT(mode != nullptr);
    // A second set-up would orphan the objects filed in the first arrays.
    if (OwnedObjectLists != nullptr || max_players < 1) return;

    GameMode = mode;
    MaxPlayers = max_players;
    Synchronized = synchronized;

    const size_t count = static_cast<size_t>(max_players);
    SelectedObjectLists = std::make_unique<ReferenceListClass<GameObjectClass>[]>(count);
    OwnedObjectLists = std::make_unique<ReferenceListClass<GameObjectClass>[]>(count);
    OriginalCompanies = std::make_unique<DynamicVectorClass<CompanyStruct*>[]>(count);
    OwnedCollidableObjectLists = std::make_unique<TreeCullClass[]>(count);
    AllCollidableObjectsList = std::make_unique<TreeCullClass>();
    PickableObjectsList = std::make_unique<TreeCullClass>();
    OwnedGarrisonLists = std::make_unique<ReferenceListClass<GameObjectClass>[]>(count);
    PopCapObjectLists = std::make_unique<ReferenceListClass<GameObjectClass>[]>(count);
    if (mode != nullptr && mode->Get_Sub_Type() == SUB_GAME_MODE_SPACE) {
        SpaceLayerObjectsList = std::make_unique<TreeCullClass>();
    }
    Resize_Culling_Trees();
}

void GameObjectManagerClass::Resize_Culling_Trees()
{
    Vector3 min(true);
    Vector3 max(true);
    const bool has_map = GameMode != nullptr && GameMode->Get_Map_Bounds(min, max);
    const Vector3 cell(true);
    const float default_radius = 500.0f;
    const float radius = has_map ? GameMode->Get_Culling_Object_Radius() : default_radius;
    const float space_radius = has_map ? GameMode->Get_Space_Layer_Culling_Object_Radius() : default_radius;

    if (OwnedCollidableObjectLists != nullptr) {
        for (int i = 0; i < MaxPlayers; ++i) OwnedCollidableObjectLists[i].Re_Partition(min, max, cell, radius);
    }
    if (AllCollidableObjectsList != nullptr) AllCollidableObjectsList->Re_Partition(min, max, cell, radius);
    if (PickableObjectsList != nullptr) PickableObjectsList->Re_Partition(min, max, cell, radius);
    if (SpaceLayerObjectsList != nullptr) SpaceLayerObjectsList->Re_Partition(min, max, cell, space_radius);
}

int32_t GameObjectManagerClass::Next_Object_ID()
{
    if (Synchronized) return GameModeManager.Next_Object_ID();
    if (NextObjectID == INVALID_OBJECT_ID) ++NextObjectID;
    return NextObjectID++;
}

GameModeClass* GameObjectManagerClass::Get_Game_Mode() const
{
    QV_ASSERT(GameMode != nullptr);
    return GameMode;
}

// --- Lists the objects join themselves ---------------------------------------------------------

void GameObjectManagerClass::Add_To_Service_List(GameObjectClass* object)
{
    QV_ASSERT(object != nullptr);
    if (object != nullptr) ServiceList.Add_Tail(object, true);
}

void GameObjectManagerClass::Remove_From_Service_List(GameObjectClass* object)
{
    QV_ASSERT(object != nullptr);
    if (object != nullptr && ServiceList.Remove(object)) ++ServiceRemovals;
}

void GameObjectManagerClass::Add_To_Camera_Aligned_List(GameObjectClass* object)
{
    QV_ASSERT(object != nullptr);
    if (object != nullptr) CameraAlignedObjectList.Add_Tail(object, true);
}

void GameObjectManagerClass::Remove_From_Camera_Aligned_List(GameObjectClass* object)
{
    QV_ASSERT(object != nullptr);
    if (object != nullptr) CameraAlignedObjectList.Remove(object);
}

bool GameObjectManagerClass::Add_To_HUD_Name_List(GameObjectClass* object)
{
    QV_ASSERT(object != nullptr);
    if (object == nullptr || HUDNameObjectList.Is_In_List(object)) return false;
    return HUDNameObjectList.Add_Head(object);
}

bool GameObjectManagerClass::Remove_From_HUD_Name_List(GameObjectClass* object)
{
    QV_ASSERT(object != nullptr);
    if (object == nullptr) return false;
    return HUDNameObjectList.Remove(object);
}

void GameObjectManagerClass::Add_Hint_Object(GameObjectClass* object)
{
    if (object != nullptr && object->Behaves_Like(BEHAVIOR_HINT)) HintObjectList.Add_Tail(object, true);
}

void GameObjectManagerClass::Set_Use_Player_Colors(bool use)
{
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&ObjectList); !it.Is_Done(); it.Next()) {
        it.Current_Object()->Refresh_Model_Color(use, nullptr, true);
    }
    UsePlayerColors = use;
}

void GameObjectManagerClass::Apply_Campaign(const CampaignDataClass* campaign)
{
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&ObjectList); !it.Is_Done(); it.Next()) {
        it.Current_Object()->Apply_Campaign(campaign);
    }
}

// --- Per-player arrays -------------------------------------------------------------------------------

bool GameObjectManagerClass::Is_Valid_Player_Index(int player_id) const
{
    QV_ASSERT(player_id >= 0);
    QV_ASSERT(player_id < PlayerList.Get_Max_Players());
    return player_id >= 0 && player_id < MaxPlayers;
}

ReferenceListClass<GameObjectClass>* GameObjectManagerClass::Get_Owned_Object_List(int player_id)
{
    QV_ASSERT(OwnedObjectLists != nullptr);
    if (OwnedObjectLists == nullptr || !Is_Valid_Player_Index(player_id)) return nullptr;
    return &OwnedObjectLists[player_id];
}

TreeCullClass* GameObjectManagerClass::Get_Owned_Collidable_Object_List(int player_id)
{
    QV_ASSERT(OwnedCollidableObjectLists != nullptr);
    if (OwnedCollidableObjectLists == nullptr || !Is_Valid_Player_Index(player_id)) return nullptr;
    return &OwnedCollidableObjectLists[player_id];
}

TreeCullClass* GameObjectManagerClass::Get_All_Collidable_Objects_List()
{
    QV_ASSERT(AllCollidableObjectsList != nullptr);
    return AllCollidableObjectsList.get();
}

ReferenceListClass<GameObjectClass>* GameObjectManagerClass::Get_Selected_Object_List(int player_id)
{
    QV_ASSERT(SelectedObjectLists != nullptr);
    if (SelectedObjectLists == nullptr || !Is_Valid_Player_Index(player_id)) return nullptr;
    return &SelectedObjectLists[player_id];
}

DynamicVectorClass<CompanyStruct*>* GameObjectManagerClass::Get_Original_Companies(int player_id)
{
    QV_ASSERT(OriginalCompanies != nullptr);
    if (OriginalCompanies == nullptr || !Is_Valid_Player_Index(player_id)) return nullptr;
    return &OriginalCompanies[player_id];
}

ReferenceListClass<GameObjectClass>* GameObjectManagerClass::Get_Owned_Garrison_List(int player_id)
{
    QV_ASSERT(OwnedGarrisonLists != nullptr);
    if (OwnedGarrisonLists == nullptr || !Is_Valid_Player_Index(player_id)) return nullptr;
    return &OwnedGarrisonLists[player_id];
}

ReferenceListClass<GameObjectClass>* GameObjectManagerClass::Get_Pop_Cap_Object_List(int index)
{
    if (index < 0 || index >= PlayerList.Get_Num_Players() || index >= MaxPlayers || PopCapObjectLists == nullptr) {
        return nullptr;
    }
    return &PopCapObjectLists[index];
}

// --- Selection -----------------------------------------------------------------------------------------

GameObjectClass* GameObjectManagerClass::Select_Object(GameObjectClass* object, int player_id)
{
    QV_ASSERT(object != nullptr);
    if (object == nullptr) return nullptr;
    ReferenceListClass<GameObjectClass>* list = Get_Selected_Object_List(player_id);
    if (list == nullptr || list->Is_In_List(object)) return nullptr;

    GameObjectClass* parent = object->Get_Parent_Container_Object();
    if (parent != nullptr && parent->Behaves_Like(BEHAVIOR_TEAM)) object = parent;

    GameObjectClass* built = Get_Build_Pad_Unit(object);
    if (built != nullptr) {
        object = built;
        if (list->Is_In_List(object)) return nullptr;
    }

    // The select behaviour hears of the selection once it is built.
    if (Is_Object_Selectable(object)) list->Add_Tail(object, true);
    if (object->Behaves_Like(BEHAVIOR_TEAM)) {
        DynamicVectorClass<GameObjectClass*> members;
        Append_Team_Members(object, members);
        for (int i = 0; i < members.Count(); ++i) {
            GameObjectClass* team_member = members[i];
            QV_ASSERT(team_member != NULL);
            if (team_member == nullptr || list->Is_In_List(team_member) || !Is_Object_Selectable(team_member)) continue;
            list->Add_Tail(team_member, true);
        }
    }
    return object;
}

GameObjectClass* GameObjectManagerClass::Select_Object_By_ID(int object_id, int player_id)
{
    GameObjectClass* object = Get_Object_From_ID(object_id);
    if (object == nullptr) return nullptr;
    Select_Object(object, player_id);
    GameModeClass* active = GameModeManager.Get_Active_Mode();
    if (active != nullptr && active->Get_Story_Mode() != nullptr) {
        active->Get_Story_Mode()->Object_Selected(object, player_id);
    }
    return object;
}

void GameObjectManagerClass::Unselect_Object(GameObjectClass* object, int player_id, bool notify_ui)
{
    QV_ASSERT(object != nullptr);
    if (object == nullptr) return;
    // Keeps the object alive through the notices even when the selection held the last reference.
    object->Add_Ref(0);
    ReferenceListClass<GameObjectClass>* list = Get_Selected_Object_List(player_id);
    if (list != nullptr) list->Remove(object);
    const int local_id = PlayerList.Get_Local_Player_ID();
    if (notify_ui && local_id != -1 && player_id == local_id && object->Get_Owner() == local_id &&
        DeselectionCallback != nullptr) {
        DeselectionCallback(object);
    }
    object->Release_Ref(0);
}

void GameObjectManagerClass::Clear_Selection(int player_id)
{
    ReferenceListClass<GameObjectClass>* list = Get_Selected_Object_List(player_id);
    if (list == nullptr) return;
    list->Remove_All();
}

PlayerClass* GameObjectManagerClass::Find_Player(int player_id)
{
    if (player_id < 0) return nullptr;
    for (int i = 0; i < PlayerList.Get_Num_Players(); ++i) {
        PlayerClass* player = PlayerList.Get_Player_By_Index(i);
        if (player != nullptr && player->Get_ID() == player_id) return player;
    }
    return nullptr;
}

bool GameObjectManagerClass::Is_Object_Selectable(const GameObjectClass* object)
{
    return object->Get_Selection_Data() != nullptr && object->Get_Selection_Data()->Selectable;
}

GameObjectClass* GameObjectManagerClass::Get_Build_Pad_Unit(const GameObjectClass* object)
{
    const TacticalBuildObjectsDataPackClass* pad = object->Get_Tactical_Build_Objects_Data();
    if (pad == nullptr) return nullptr;
    return pad->UnitConstructed != nullptr ? pad->UnitConstructed : pad->UnitUnderConstruction;
}

void GameObjectManagerClass::Append_Team_Members(const GameObjectClass* object,
                                                 DynamicVectorClass<GameObjectClass*>& members)
{
    const TeamDataPackClass* team = object->Get_Team_Data();
    if (team == nullptr) return;
    for (GameObjectClass* member : team->Members) members.Add(member);
}

// --- Owner change --------------------------------------------------------------------------------------

void GameObjectManagerClass::Change_Owner(GameObjectClass* object, int new_owner_id)
{
    if (object == nullptr) return;
    const int old_owner = object->Get_Owner();
    ReferenceListClass<GameObjectClass>* old_list = Owner_List_Or_Null(old_owner);
    TreeCullClass* old_tree = Owner_Tree_Or_Null(old_owner);
    ReferenceListClass<GameObjectClass>* new_list = Owner_List_Or_Null(new_owner_id);
    TreeCullClass* new_tree = Owner_Tree_Or_Null(new_owner_id);
    QV_ASSERT(NULL != old_list && "GameObjectManagerClass::Change_Owner - NULL Owned List");
    QV_ASSERT(NULL != old_tree && "GameObjectManagerClass::Change_Owner - NULL Owned List");
    QV_ASSERT(NULL != new_list && "GameObjectManagerClass::Change_Owner - NULL Owned List");
    QV_ASSERT(NULL != new_tree && "GameObjectManagerClass::Change_Owner - NULL Owned List");
    // Without both owners' entries the object stays where it is rather than ending in
    // no owner list at all.
    if (old_list == nullptr || old_tree == nullptr || new_list == nullptr || new_tree == nullptr) return;

    // Holds the object between leaving the old list and joining the new one.
    object->Add_Ref(0);
    // Only an object that creation filed as collidable moves into the new owner's tree.
    const bool collidable = object->Find_Cull_Link(old_tree) != nullptr;
    old_tree->Remove_Object(object);
    old_list->Remove(object);
    new_list->Add_Head(object);
    if (collidable) new_tree->Add_Object(object);

    // The population entry moves along with the object.
    ReferenceListClass<GameObjectClass>* old_pop = Owner_Pop_Cap_Or_Null(old_owner);
    if (old_pop != nullptr && old_pop->Remove(object)) {
        ReferenceListClass<GameObjectClass>* new_pop = Owner_Pop_Cap_Or_Null(new_owner_id);
        if (new_pop != nullptr) new_pop->Add_Tail(object, true);
    }
    object->Release_Ref(0);
}

ReferenceListClass<GameObjectClass>* GameObjectManagerClass::Owner_List_Or_Null(int player_id)
{
    if (OwnedObjectLists == nullptr || player_id < 0 || player_id >= MaxPlayers) return nullptr;
    return &OwnedObjectLists[player_id];
}

TreeCullClass* GameObjectManagerClass::Owner_Tree_Or_Null(int player_id)
{
    if (OwnedCollidableObjectLists == nullptr || player_id < 0 || player_id >= MaxPlayers) return nullptr;
    return &OwnedCollidableObjectLists[player_id];
}

ReferenceListClass<GameObjectClass>* GameObjectManagerClass::Owner_Pop_Cap_Or_Null(int player_id)
{
    if (PopCapObjectLists == nullptr || player_id < 0 || player_id >= MaxPlayers) return nullptr;
    return &PopCapObjectLists[player_id];
}

// --- Clearing ------------------------------------------------------------------------------------------

void GameObjectManagerClass::Clear_All_Objects()
{
    IsClearing = true;
    GameObjectManagerClass* other = nullptr;
    if (GameMode != nullptr) {
        other = GameMode->Get_Object_Manager() == this ? GameMode->Get_Non_Synchronized_Object_Manager()
                                                       : GameMode->Get_Object_Manager();
        if (other == this) other = nullptr;
    }
    while (!ObjectList.Is_Empty()) {
        GameObjectClass* object = ObjectList.Peek_Head();
        object->Add_Ref(0);
        object->Begin_Deletion();
        if (other != nullptr) other->Detach_Object(object, false);
        Detach_Object(object, false);
        // A detachment that failed to unlink the object must not loop forever.
        if (ObjectList.Peek_Head() == object) ObjectList.Remove(object);
        object->Release_Ref(0);
    }

    Empty_Hint_List(HintObjectList);
    ObjectList.Remove_All();
    ObjectHashMap.clear();
    DeadObjectList.Delete_All();
    ServiceList.Remove_All();
    ++ServiceRemovals;
    CameraAlignedObjectList.Remove_All();
    HUDNameObjectList.Remove_All();
    LandInvasions.Delete_All();
    SpaceConflicts.Delete_All();
    for (ReferenceListClass<GameObjectClass>& list : CategoryLists) list.Remove_All();
    SuperWeaponObjects.Delete_All();
    DelayedCreations.Delete_All();
    PlanetObjectList.Remove_All();
    NamedHeroObjectList.Remove_All();
    for (int i = 0; i < MaxPlayers; ++i) {
        if (OwnedObjectLists != nullptr) OwnedObjectLists[i].Remove_All();
        if (OwnedCollidableObjectLists != nullptr) OwnedCollidableObjectLists[i].Remove_All();
        if (OriginalCompanies != nullptr) {
            for (int c = 0; c < OriginalCompanies[i].Count(); ++c) delete OriginalCompanies[i][c];
            OriginalCompanies[i].Delete_All();
        }
        if (SelectedObjectLists != nullptr) SelectedObjectLists[i].Remove_All();
        if (PopCapObjectLists != nullptr) PopCapObjectLists[i].Remove_All();
        if (OwnedGarrisonLists != nullptr) OwnedGarrisonLists[i].Remove_All();
    }
    if (AllCollidableObjectsList != nullptr) AllCollidableObjectsList->Remove_All();
    if (SpaceLayerObjectsList != nullptr) SpaceLayerObjectsList->Remove_All();
    if (PickableObjectsList != nullptr) PickableObjectsList->Remove_All();
    Resize_Culling_Trees();
    IsClearing = false;
}
