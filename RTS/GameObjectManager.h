#pragma once
// The game-object manager: owner of the game objects of one game mode and of the
// indexes through which the rest of the game finds them.
//
// Every game mode builds two managers. The synchronised one holds the objects of the
// lock-step simulation: its objects are serviced every frame, summed into the frame
// checksum and numbered from the game-wide counter of the game-mode manager, so no two
// modes of one game ever share an id. The non-synchronised one holds what does not
// affect the simulation (effects, local markers) and numbers its objects from its own
// counter, far above every synchronised id.
//
// Invariants the manager keeps:
//   - the manager alone creates objects, and deletes them only by dropping the last
//     reference: every list entry (and every DeadObjectList entry) holds one;
//   - ObjectHashMap maps exactly the ids of ObjectList outside the middle of a creation
//     or a detachment (the map is only ever looked up, never walked, so its order never
//     reaches the simulation);
//   - every list keeps a defined order (creation order, newest first for ObjectList),
//     never pointer order, so walks that reach the checksum agree on every machine;
//   - objects reported destroyed stay in every list until the end of the manager's
//     per-frame service, where Delete_Dead_Objects detaches them;
//   - per-player arrays are indexed by player id, 0 .. MaxPlayers - 1; a bad id is
//     reported and answered with null, never used as an index.
// Main thread only; nothing is locked.

#include "RTS/Event.h"
#include "RTS/FrameCountdownTimer.h"
#include "RTS/TacticalPersistInfo.h"
#include "ROZuv/DynamicVector.h"
#include "ROZuv/DynamicVectorRef.h"
#include "ROZuv/MultiList.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/QVSignal/SignalGenerator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CampaignDataClass;
class FileClass;
class GameModeClass;
class GameObjectClass;
class GameObjectTypeClass;
class PlayerClass;
class RenderObjClass;
class TreeCullClass;

// First id of a non-synchronised manager: far above the synchronised range.
constexpr int32_t FIRST_NON_SYNCHRONIZED_OBJECT_ID = 0x4FFFFFF;

// Signals the manager sends about objects.
constexpr int QV_SIGNAL_OBJECT_CREATED       = 28;   // payload: the new object
constexpr int QV_SIGNAL_UNITS_CREATED        = 29;
constexpr int QV_SIGNAL_OBJECT_BEING_DETACHED = 40;  // sent by the object, no payload

// The seven category lists, by index into CategoryLists.
enum GameObjectCategoryListType
{
    ABILITY_OBJECT_LIST             = 0,
    HYPERSPACE_REVEAL_OBJECT_LIST   = 1,
    RADAR_VISIBLE_OBJECT_LIST       = 2,
    SELECTABLE_OBJECT_LIST          = 3,
    REINFORCEMENT_ZONE_OBJECT_LIST  = 4,
    TRANSPORT_LANDING_OBJECT_LIST   = 5,
    UPGRADE_OBJECT_LIST             = 6,
    CATEGORY_LIST_COUNT             = 7,
};

// One pending conflict at a planet (galactic mode).
struct ConflictInfoStruct
{
    ConflictInfoStruct() {}

    int32_t                 LocationID = INVALID_OBJECT_ID;   // the planet's object id
    int32_t                 InvadingPlayerID = -1;
    int32_t                 DefendingPlayerID = -1;
    DynamicVectorClass<int> InvasionList;                     // ids of the invading transports or fleets
    int32_t                 SuperWeaponID = INVALID_OBJECT_ID;
    std::string             Description;
    bool                    IsRaid = false;                   // a land invasion that is a raid
};

// Units created together. A company with no member left is dropped when its last
// member is detached, unless KeepWhenEmpty.
struct CompanyStruct
{
    static constexpr int MAX_MEMBERS = 10;

    CompanyStruct() { for (int32_t& id : MemberIDs) id = INVALID_OBJECT_ID; }

    int32_t MemberIDs[MAX_MEMBERS];   // INVALID_OBJECT_ID = empty slot
    int32_t Reserved0 = 0;            // kept for the saved layout
    bool    KeepWhenEmpty = false;
    int32_t Reserved1 = 0;            // kept for the saved layout
};

// Payload of the object-created signal: the new object, valid during the send.
class ObjectCreatedDataClass : public SignalDataClass
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "ObjectCreatedDataClass", parent "SignalDataClass"
    const RuntimeTypeStruct* Get_Runtime_Type() const override;

    explicit ObjectCreatedDataClass(GameObjectClass* object) : Object(object) {}
    GameObjectClass* Object;
};

// Functions called for every object any manager detaches; other subsystems add
// theirs at start-up so they can drop what they hold of the object.
typedef void (*ObjectDetachmentCallbackType)(GameObjectClass* object);
extern DynamicVectorClass<ObjectDetachmentCallbackType> ObjectDetachmentCallbackFunctions;

// The game-play UI's hook, told when the local player's own object leaves the local
// selection; null until the UI registers it.
typedef void (*DeselectionCallbackType)(GameObjectClass* object);
extern DeselectionCallbackType DeselectionCallback;

class GameObjectManagerClass : public SignalGeneratorClass
{
public:
    // One creation queued for a later frame.
    struct CreationParamsStruct
    {
        int32_t                    Frame = 0;
        const GameObjectTypeClass* Type = nullptr;
        int32_t                    OwnerID = -1;
        Vector3                    Position = Vector3(true);
        Vector3                    Facing = Vector3(true);
        bool                       ApplyLayerZAdjust = false;
        bool                       IsDeathClone = false;
        bool                       DisableHideWhenFogged = false;
    };

    // --- Set-up and teardown ---------------------------------------------------------------------
    GameObjectManagerClass();
    // Starts every object's deletion; the lists then release them.
    ~GameObjectManagerClass() override;
    GameObjectManagerClass(const GameObjectManagerClass&) = delete;
    GameObjectManagerClass& operator=(const GameObjectManagerClass&) = delete;

    // Creates the per-player arrays and the culling trees; once, right after construction.
    void Initialize_Lists(int max_players, GameModeClass* mode, bool synchronized);
    // Rebuilds every culling tree for the mode's map.
    void Resize_Culling_Trees();
    // Detaches and releases every object and empties every list and queue.
    void Clear_All_Objects();

    // --- Ids and counts ----------------------------------------------------------------------------
    // The id for a new object: the game-wide counter when synchronised, else this
    // manager's own; never INVALID_OBJECT_ID, never reused.
    int32_t Next_Object_ID();
    int     Get_Object_Count() const { return ObjectList.Get_Count(); }
    bool    Is_Synchronized() const { return Synchronized; }
    bool    Is_Clearing() const { return IsClearing; }
    // Asserts "GameMode != NULL" when the manager has none.
    GameModeClass* Get_Game_Mode() const;

    // --- Creation and registration ---------------------------------------------------------------
    // Builds and registers one object; null (asserted) for a null type.
    GameObjectClass* Create_Object_Of_Type(const GameObjectTypeClass* type, int owner_id, const Vector3& position,
                                           const Vector3& facing, bool apply_layer_z_adjust = false,
                                           bool is_death_clone = false);
    // Queues a creation for a frame not before the current one; false for an earlier
    // frame or a null type.
    bool Create_Object_Of_Type_Delayed(int frame, const GameObjectTypeClass* type, int owner_id, const Vector3& position,
                                       const Vector3& facing, bool apply_layer_z_adjust, bool is_death_clone,
                                       bool disable_hide_when_fogged);
    // Takes an object that lives only in the main indexes out of them; returns the
    // objects left in ObjectList.
    int  Remove_Object_From_Lists(GameObjectClass* object);

    // --- Notices to the systems that track objects ---------------------------------------------------
    // Offers the objects of ObjectList (all for count < 0, else the first count + 1)
    // to the ability object's special abilities.
    void Introduce_Objects_To_Ability_Object(GameObjectClass* ability_object, int count);
    // Offers the object to the special abilities of every other ability object.
    void Introduce_Object_To_Ability_Objects(GameObjectClass* object);
    void Notify_AI_Of_New_Object(GameObjectClass* object);
    // Whether the loss of the object decides the tactical battle; false outside one.
    bool Check_Victory_After_Loss(GameObjectClass* object, PlayerClass* owner_player);

    // --- Membership operations the objects call ----------------------------------------------------
    void Add_To_Service_List(GameObjectClass* object);
    void Remove_From_Service_List(GameObjectClass* object);
    void Add_To_Camera_Aligned_List(GameObjectClass* object);
    void Remove_From_Camera_Aligned_List(GameObjectClass* object);
    // False for null or an object already (resp. not) in the list.
    bool Add_To_HUD_Name_List(GameObjectClass* object);
    bool Remove_From_HUD_Name_List(GameObjectClass* object);
    // Appends an object with the hint behaviour to HintObjectList; anything else is ignored.
    void Add_Hint_Object(GameObjectClass* object);
    void Set_Use_Player_Colors(bool use);
    bool Get_Use_Player_Colors() const { return UsePlayerColors; }
    void Apply_Campaign(const CampaignDataClass* campaign);
    // Moves the object between owner lists; called before the object takes the new owner.
    void Change_Owner(GameObjectClass* object, int new_owner_id);

    // --- Selection -------------------------------------------------------------------------------
    // The object selected (a team or build pad's unit may stand in); null when nothing changed.
    GameObjectClass* Select_Object(GameObjectClass* object, int player_id);
    GameObjectClass* Select_Object_By_ID(int object_id, int player_id);
    void Unselect_Object(GameObjectClass* object, int player_id, bool notify_ui);
    void Clear_Selection(int player_id);

    // --- Destruction and deletion -------------------------------------------------------------------
    // Records a destruction once; true when the loss decided the tactical battle.
    bool Object_Destroyed(GameObjectClass* object);
    // Detaches every recorded object from the active mode's managers; the last
    // references go here.
    void Delete_Dead_Objects();
    // Removes the object from this manager (only from its objects' memories when the
    // object belongs to another); returns the objects left in ObjectList.
    int  Detach_Object(GameObjectClass* object, bool quiet);
    void Destroy_Object_By_ID(int object_id);
    void Mark_Parent_Mode_Object_For_Death(int parent_mode_id, const GameObjectTypeClass* type,
                                           GameObjectClass* destroyed);
    void Reinitialize_Objects_Of_Type(const GameObjectTypeClass* type);
    bool Is_Dead_Object_Recorded(const GameObjectClass* object) const;

    // --- Look-up ------------------------------------------------------------------------------------
    GameObjectClass* Get_Object_From_ID(int id) const
    {
        auto it = ObjectHashMap.find(id);
        return it != ObjectHashMap.end() ? it->second : nullptr;
    }
    // Counted from the head of ObjectList; null outside 0 .. count - 1.
    GameObjectClass* Get_Object_By_Index(int index);
    GameObjectClass* Get_Object_From_Render_Object(RenderObjClass* render_object) const;

    // --- Type queries (results in FoundObjects, list order) ---------------------------------------
    DynamicVectorClass<GameObjectClass*>* Find_Objects_Of_Type(const GameObjectTypeClass* type,
                                                               ReferenceListClass<GameObjectClass>* list = nullptr);
    DynamicVectorClass<GameObjectClass*>* Find_First_Object_Of_Type(const GameObjectTypeClass* type,
                                                                    ReferenceListClass<GameObjectClass>* list = nullptr);
    DynamicVectorClass<GameObjectClass*>* Find_Planets_Of_Type(const GameObjectTypeClass* type);
    DynamicVectorClass<GameObjectClass*>* Find_Named_Heroes_Of_Type(const GameObjectTypeClass* type);

    // --- Range and nearest queries --------------------------------------------------------------------
    // -1 for "no filter", radius 0 for "any distance", 0x7FFFFFFF for "no count limit".
    DynamicVectorClass<GameObjectClass*>* Find_Objects_In_Range(int behavior_type, int owned_by_player_id,
                                                                int not_owned_by_player_id, const Vector3& center,
                                                                float radius, int max_count, int enemy_of_player_id);
    DynamicVectorClass<GameObjectClass*>* Find_Collidable_Objects_In_Radius(int behavior_type, int owned_by_player_id,
                                                                            const Vector3& center, float radius,
                                                                            int max_count, bool sort_by_distance);
    // A new vector the caller owns.
    DynamicVectorClass<GameObjectClass*>* Find_Objects_In_Range_As_Vector(int behavior_type, int owned_by_player_id,
                                                                          int not_owned_by_player_id,
                                                                          const Vector3& center, float radius,
                                                                          unsigned max_count);
    typedef bool (*ObjectPredicateType)(GameObjectClass* object);
    // Nearest candidate; of equally near candidates the first in list order wins.
    GameObjectClass* Find_Nearest_Matching_Object(const Vector3& point, const GameObjectTypeClass* type,
                                                  int behavior_type, int excluded_behavior_type,
                                                  int owned_by_player_id, int not_owned_by_player_id,
                                                  ObjectPredicateType predicate, GameObjectClass* excluded_object);
    GameObjectClass* Find_Nearest_Object(const Vector3& point, int behavior_type, GameObjectClass* excluded_object);
    GameObjectClass* Find_Closest_Selected_Object(PlayerClass* player, GameObjectClass* query_object);

    // --- Category queries (results in FoundObjectsInRange) ---------------------------------------------
    DynamicVectorClass<GameObjectClass*>* Get_Ability_Objects_Except(GameObjectClass* excluded);
    DynamicVectorClass<GameObjectClass*>* Get_Hyperspace_Reveal_Objects_Of_Player(int player_id);

    // --- Lists ------------------------------------------------------------------------------------------
    // Per-player accessors report a bad id or a missing array and answer null.
    ReferenceListClass<GameObjectClass>*  Get_Owned_Object_List(int player_id);
    TreeCullClass*                        Get_Owned_Collidable_Object_List(int player_id);
    TreeCullClass*                        Get_All_Collidable_Objects_List();
    ReferenceListClass<GameObjectClass>*  Get_Selected_Object_List(int player_id);
    DynamicVectorClass<CompanyStruct*>*   Get_Original_Companies(int player_id);
    ReferenceListClass<GameObjectClass>*  Get_Owned_Garrison_List(int player_id);
    // Null for an index outside the player list's current count.
    ReferenceListClass<GameObjectClass>*  Get_Pop_Cap_Object_List(int index);
    void Get_Company_Members(const CompanyStruct& company, DynamicVectorClass<GameObjectClass*>* members);

    ReferenceListClass<GameObjectClass>&       Get_Object_List() { return ObjectList; }
    ReferenceListClass<GameObjectClass>&       Get_Service_List() { return ServiceList; }
    ReferenceListClass<GameObjectClass>&       Get_Camera_Aligned_List() { return CameraAlignedObjectList; }
    ReferenceListClass<GameObjectClass>&       Get_HUD_Name_List() { return HUDNameObjectList; }
    ReferenceListClass<GameObjectClass>&       Get_Category_List(int index) { return CategoryLists[index]; }
    ReferenceListClass<GameObjectClass>&       Get_Planet_Object_List() { return PlanetObjectList; }
    ReferenceListClass<GameObjectClass>&       Get_Named_Hero_Object_List() { return NamedHeroObjectList; }
    MultiLinkedListClass<GameObjectClass>&     Get_Hint_Object_List() { return HintObjectList; }
    DynamicVectorClass<GameObjectClass*>&      Get_Super_Weapon_Objects() { return SuperWeaponObjects; }
    TreeCullClass*                             Get_Pickable_Objects_List() const { return PickableObjectsList.get(); }
    TreeCullClass*                             Get_Space_Layer_Objects_List() const { return SpaceLayerObjectsList.get(); }
    const DynamicVectorClass<CreationParamsStruct>& Get_Delayed_Creations() const { return DelayedCreations; }
    int  Get_Dead_Object_Count() const { return DeadObjectList.Count(); }
    int  Get_Max_Players() const { return MaxPlayers; }

    // --- Conflicts ------------------------------------------------------------------------------------
    // The first pending record; null (asserted) when there is none.
    ConflictInfoStruct* Get_Current_Space_Conflict();
    ConflictInfoStruct* Get_Current_Land_Invasion();
    DynamicVectorClass<ConflictInfoStruct>& Get_Space_Conflicts() { return SpaceConflicts; }
    DynamicVectorClass<ConflictInfoStruct>& Get_Land_Invasions() { return LandInvasions; }
    TacticalPersistInfoClass& Get_Tactical_Persist_Info() { return TacticalPersistInfo; }

    // --- Per-frame service ------------------------------------------------------------------------------
    void Service(int frame);
    void Render_Service();
    void Refresh_Visibility();
    void Refresh_Visibility_All_Players();
    // Wrapping sum of the checksums of every object not pending deletion.
    uint32_t Calculate_CRC();
    // The deep-sync snapshot of this frame into file; returns the file's size.
    int      Write_Sync_Snapshot(FileClass* file);
    int64_t  Estimate_Save_Size() const { return static_cast<int64_t>(ObjectList.Get_Count()) * 4128 + 4; }

    // Objects of more than one manager's lists: checks "ObjectHashMap.size() ==
    // (unsigned int) ObjectList.Get_Count()" and reports a mismatch.
    bool Check_Object_Map() const;

private:
    // Creation steps.
    void Register_New_Object(GameObjectClass* object);
    void Enter_Membership_Lists(GameObjectClass* object, bool created_dead);
    void Announce_New_Object(GameObjectClass* object);
    void Run_Delayed_Creations();
    void Pose_Model_At_Current_Time(GameObjectClass* object);
    void Join_Missile_Shield_Systems(GameObjectClass* object);
    void Create_Explosion_Light(GameObjectClass* object);
    void Trigger_Creation_Scorch_Mark(GameObjectClass* object);
    // The owner's counts of remote bombs and bombers, by delta (+1 created, -1 detached).
    void Count_Remote_Bombs(GameObjectClass* object, int delta);
    void Reset_Hide_When_Fogged_Fade(GameObjectClass* object);
    // Detachment steps.
    void Forget_In_Own_Objects(GameObjectClass* object);
    // Every list and tree of the manager except ObjectList and the id index; true when
    // the object's leaving emptied its owner's garrison list.
    bool Leave_Every_List(GameObjectClass* object);
    void Remove_From_Culling(GameObjectClass* object);
    void Tell_Systems_To_Forget(GameObjectClass* object);
    void Clear_Company_Slots(GameObjectClass* object);
    void Erase_From_Indexes(GameObjectClass* object, bool quiet);
    bool Is_Last_Living_Copy(GameObjectClass* object) const;
    // Per-player access with the id checks.
    bool Is_Valid_Player_Index(int player_id) const;
    // The same entries without reports, for ids that may be foreign (-1).
    ReferenceListClass<GameObjectClass>* Owner_List_Or_Null(int player_id);
    TreeCullClass* Owner_Tree_Or_Null(int player_id);
    ReferenceListClass<GameObjectClass>* Owner_Pop_Cap_Or_Null(int player_id);
    ReferenceListClass<GameObjectClass>* Get_Search_List(int behavior_type, int owned_by_player_id,
                                                         int not_owned_by_player_id);
    void Report_Desync(const char* text);
    // What selection reads of an object: its selectable flag, the unit its build pad
    // stands for, its team's members (appended in team order).
    static bool Is_Object_Selectable(const GameObjectClass* object);
    static GameObjectClass* Get_Build_Pad_Unit(const GameObjectClass* object);
    // The player holding the id; null (unreported) for an owner no player holds, as
    // objects of no owner (-1) have.
    static PlayerClass* Find_Player(int player_id);
    static void Append_Team_Members(const GameObjectClass* object, DynamicVectorClass<GameObjectClass*>& members);
    // The hold of the frame: galactic pause or a conflict the local player is in.
    bool Is_Conflict_Hold() const;

    int32_t        MaxPlayers;            // entries of every per-player array; 0 outside Initialize_Lists .. teardown
    GameModeClass* GameMode;              // the mode that owns the manager
    FrameCountdownTimerClass LandConflictTimer;
    FrameCountdownTimerClass SpaceConflictTimer;
    ReferenceListClass<GameObjectClass> ObjectList;   // every object, newest at the head
    std::unordered_map<int32_t, GameObjectClass*> ObjectHashMap;   // id -> object; looked up, never walked
    GameObjectClass* LocalStartMarker;    // where the local player's forces were placed
    std::unique_ptr<ReferenceListClass<GameObjectClass>[]> OwnedObjectLists;   // by owner id
    std::unique_ptr<TreeCullClass[]>      OwnedCollidableObjectLists;          // collidable objects by owner id
    std::unique_ptr<TreeCullClass>        AllCollidableObjectsList;
    std::unique_ptr<TreeCullClass>        PickableObjectsList;                 // what the cursor can pick
    ReferenceListClass<GameObjectClass>   ServiceList;                         // serviced every frame
    ReferenceListClass<GameObjectClass>   CameraAlignedObjectList;             // transform refreshed every frame
    ReferenceListClass<GameObjectClass>   HUDNameObjectList;                   // draw a name tag
    std::unique_ptr<ReferenceListClass<GameObjectClass>[]> SelectedObjectLists;   // each player's selection
    ReferenceListClass<GameObjectClass>   CategoryLists[CATEGORY_LIST_COUNT];
    DynamicVectorClass<GameObjectClass*>  SuperWeaponObjects;
    DynamicVectorRefClass<GameObjectClass*> DeadObjectList;                    // destroyed, awaiting deletion
    DynamicVectorClass<GameObjectClass*>  FoundObjects;                        // result of the type queries
    MultiLinkedListClass<GameObjectClass> HintObjectList;                      // no references held
    DynamicVectorClass<GameObjectClass*>  FoundObjectsInRange;                 // result of range and list queries
    DynamicVectorClass<ConflictInfoStruct> SpaceConflicts;
    DynamicVectorClass<ConflictInfoStruct> LandInvasions;
    TacticalPersistInfoClass              TacticalPersistInfo;                 // the conflict being fought
    std::unique_ptr<DynamicVectorClass<CompanyStruct*>[]> OriginalCompanies;   // companies by owner id
    std::unique_ptr<ReferenceListClass<GameObjectClass>[]> PopCapObjectLists;  // counted against the population cap
    std::unique_ptr<ReferenceListClass<GameObjectClass>[]> OwnedGarrisonLists;
    std::unique_ptr<TreeCullClass>        SpaceLayerObjectsList;               // space modes only
    ReferenceListClass<GameObjectClass>   PlanetObjectList;
    ReferenceListClass<GameObjectClass>   NamedHeroObjectList;
    DynamicVectorClass<CreationParamsStruct> DelayedCreations;                 // in queuing order
    char*   StatsPrintBuffer;             // the statistics reader's buffer
    int32_t StatsValue;
    int32_t StatsCount;
    int32_t ConflictState;                // conflict-resolution sequence; -1 idle
    int32_t PostBattleState;              // work that follows a tactical battle
    int32_t NextObjectID;                 // id counter of a non-synchronised manager
    int32_t AttackerLeadObjectID;         // leads the attacker's entry; -1 none
    Vector3 AttackerLeadPosition;         // 1e18 in every axis = unset
    bool    InstantAutoResolve;
    bool    OverrunAutoResolve;
    int32_t OverrunPlayerID;
    bool    UsePlayerColors;              // handed to every object's colour refresh
    bool    IsClearing;                   // true inside Clear_All_Objects
    bool    Synchronized;                 // which of the mode's two managers this is

    std::vector<GameObjectClass*> ServiceSnapshot;   // the service list as a frame's pass began; reused
    uint32_t ServiceRemovals = 0;         // objects that left the service list; tells the pass to re-check
};
