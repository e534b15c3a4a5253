#pragma once
// One object type: the definition of a kind of unit, hero, structure, planet,
// projectile, particle, marker, squadron or company, read from one XML entry of the
// object files. Game objects point at their type and ask it for everything that is not
// per-object state.
//
// Every XML key fills one member of GameObjectTypeFieldsStruct (the object-type field
// table); this class adds the identity, the values resolved after loading, the loaded
// models and the computed values. A type changes after loading only when its models are
// loaded on first use, when the post-load pass fills its caches, and when its file is
// reloaded during development.

#include "RTS/Behavior.h"
#include "RTS/DatabaseFieldRecords.h"
#include "RTS/EnumConversion.h"
#include "RTS/EnumWordTable.h"
#include "QVRender/Model.h"
#include "ROZuv/CRC.h"
#include "ROZuv/SmartPtr.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/XMLDatabase.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class FactionClass;
class HardPointDataClass;
class SFXEventClass;

// Sub game modes: 0 galactic, 1 land, 2 space; -1 none or "the current one".
constexpr int SUB_GAME_MODE_INVALID  = -1;
constexpr int SUB_GAME_MODE_FIRST    = 0;
constexpr int SUB_GAME_MODE_TOTAL    = 3;

constexpr uint32_t GAME_OBJECT_TYPE_INVALID_ID = 0x3FFFFF;
constexpr int      BEHAVIOR_TYPE_MAP_ENTRIES   = 5;
constexpr int      CARRIER_LIST_COUNT          = 7;   // tech levels 0..5 and one for any other level
constexpr int      GAME_OBJECT_TYPE_NAME_LIMIT = 128;

// Whether an object of a type may be sold: the type's "Is_Sellable" word.
enum SellableTypeEnum : int32_t
{
    SELLABLE_DEFAULT = 0,
    SELLABLE_ALWAYS  = 1,
    SELLABLE_NEVER   = 2,
};

inline constexpr EnumWordStruct SELLABLE_TYPE_WORDS[] = {
    {SELLABLE_DEFAULT, "Sellable_Default"}, {SELLABLE_ALWAYS, "Sellable_Always"}, {SELLABLE_NEVER, "Sellable_Never"},
};


// A lock that copies as a new lock: the type's members copy, its lock never does.
class TypeModelLockClass
{
public:
    TypeModelLockClass() = default;
    TypeModelLockClass(const TypeModelLockClass&) {}
    TypeModelLockClass& operator=(const TypeModelLockClass&) { return *this; }
    std::mutex& Get() const { return Mutex; }

private:
    mutable std::mutex Mutex;
};

class GameObjectTypeClass : public GameObjectTypeFieldsStruct
{
public:
    // A type with the defaults only, named name (upper-cased); for types made in code.
    explicit GameObjectTypeClass(const std::string& name, int index = 0);
    // Defaults, the index, the entry the cursor stands on, then the post-parse fix-up. A
    // null cursor is asserted and leaves the defaults (the fix-up still runs).
    GameObjectTypeClass(XMLDatabase* entry, int index);
    virtual ~GameObjectTypeClass();

    // The derivation copy: every member of the other type, each with its own assignment
    // (lists and strings deep, loaded models shared, type-name lists marked inherited).
    GameObjectTypeClass& operator=(const GameObjectTypeClass& other);
    GameObjectTypeClass(const GameObjectTypeClass&) = delete;

    // --- Parsing and derivation ------------------------------------------------------------
    void Parse_Database_Entry(XMLDatabase& entry, bool replace);
    void Post_Parse_Fixup();
    // The sum (wrapping) of the CRCs of the entry's name, keys and values.
    static int32_t Compute_Entry_Checksum(XMLDatabase& entry);
    // Makes derived a copy of base read over by its own entry; false for a null argument
    // or a base not yet initialised (derived is then left alone).
    static bool Derive_From_Base_Type(XMLDatabase* entry, GameObjectTypeClass* base, GameObjectTypeClass* derived);
    static uint32_t Get_Upper_Case_Name_CRC(const std::string& name);
    const std::string& Get_Classification_Name() const;
    // The type's script: only its name is kept (script objects belong to the script engine).
    void Create_Type_Script(bool reload);

    // --- Lifecycle ---------------------------------------------------------------------------
    void Release_Loaded_Assets();
    void Release_Models();
    // The "SellableType" converter, made once by the database conversion system.
    static EnumConversionClass<SellableTypeEnum>* Create_SellableType_Converter();

    // --- Identity and plain accessors ------------------------------------------------------
    const std::string&  Get_Name() const { return Name; }
    uint32_t            Get_Name_CRC() const { return NameCRC; }
    uint32_t            Get_ID() const { return ID; }
    int                 Get_Index() const { return Index; }
    uint32_t            Get_Classification_CRC() const { return ClassificationCRC; }
    const std::wstring& Get_Display_Name() const { return DisplayName; }
    const std::wstring& Get_Countdown_Text() const { return CountdownText; }
    const std::string&  Get_File_Name() const { return FileName; }
    void                Set_File_Name(const std::string& name) { FileName = name; }
    int32_t             Get_Entry_Checksum() const { return EntryChecksum; }
    void                Set_Entry_Checksum(int32_t checksum) { EntryChecksum = checksum; }
    bool                Is_Initialized() const { return Initialized; }
    void                Set_Initialized(bool initialized) { Initialized = initialized; }
    bool                Is_Company_Member() const { return CompanyMember; }
    bool                Is_Squadron_Unit() const { return SquadronMember; }
    bool                Is_Marker_Placed() const { return MarkerPlaced; }
    // The CRC-32 of the upper-cased name, as the manager keys types.
    static uint32_t Compute_Name_CRC(const std::string& name) { return Get_Upper_Case_Name_CRC(name); }

    uint64_t Get_Category_Mask() const { return CategoryMask; }
    int32_t  Get_Tech_Level() const { return Tech_Level; }
    int32_t  Get_Base_Level() const { return Base_Level; }
    int32_t  Get_Movement_Class() const { return MovementClass; }
    int32_t  Get_Space_Layer() const { return Space_Layer; }
    float    Get_Layer_Z_Adjust() const { return Layer_Z_Adjust; }
    float    Get_Scale_Factor() const { return Scale_Factor; }
    float    Get_Disable_Vorune_Abilities_Range() const { return Disable_Vorune_Abilities_Range; }
    float    Get_Formation_Spacing() const { return FormationSpacing; }
    static uint32_t Get_Default_Damage_Type_CRC();
    bool Is_Named_Hero() const { return GameObjectTypeFieldsStruct::Is_Named_Hero; }
    bool Is_Generic_Hero() const { return GameObjectTypeFieldsStruct::Is_Generic_Hero; }
    bool Is_Decoration() const { return GameObjectTypeFieldsStruct::Is_Decoration; }
    bool Is_Community_Property() const { return GameObjectTypeFieldsStruct::Is_Community_Property; }
    bool Is_Asteroid_Field() const { return GameObjectTypeFieldsStruct::Is_Asteroid_Field; }
    bool Get_Create_Team() const { return Create_Team; }
    int  Get_Num_Ground_Company_Units() const { return Company_Units.Get_Count(); }
    int  Get_Num_Squadron_Units() const { return Squadron_Units.Get_Count(); }
    int  Get_Num_Projectile_Types() const { return Projectile_Types.Get_Count(); }
    GameObjectTypeClass* Get_Company_Unit(int index) const { return Company_Units.Get(index); }
    GameObjectTypeClass* Get_Squadron_Unit(int index) const { return Squadron_Units.Get(index); }
    GameObjectTypeClass* Get_Company_Transport_Unit() const
    {
        return Company_Transport_Unit.Get_Count() > 0 ? Company_Transport_Unit.Get(0) : nullptr;
    }
    bool Is_Built_On_Ground() const;
    FactionClass* Get_Political_Faction() const { return PoliticalFaction; }

    // --- Behaviours ----------------------------------------------------------------------------
    // The bit of the behaviour type in a map (-1 selects the general map, 4).
    bool Behaves_Like(int behavior_type, int map_index = -1) const;
    bool Has_Behavior_Name(const char* name) const;
    void Build_Behavior_Type_Maps();

    // --- Post-load pass --------------------------------------------------------------------
    void Post_Load_Pass();
    void Add_Carrier_Unit(GameObjectTypeClass* carrier, int tech_level);
    const std::vector<GameObjectTypeClass*>& Get_Carrier_Units(int tech_level) const;

    // --- Movement and combat values (without an object: the type's own data only) ----
    float Get_Max_Speed() const { return Get_Base_Max_Speed(); }
    float Get_Base_Max_Speed() const { return Max_Speed; }
    // The lowest base speed of a team's members when not above Max_Speed, else Max_Speed;
    // a team without members moves at Max_Speed.
    float Get_Team_Base_Max_Speed(const std::vector<const GameObjectTypeClass*>& members) const;
    float Get_Alternate_Max_Speed() const { return Alternate_Max_Speed; }
    float Get_Max_Rate_Of_Turn() const { return Max_Rate_Of_Turn * Turning_Scale(); }
    float Get_Alternate_Max_Rate_Of_Turn() const { return Alternate_Max_Rate_Of_Turn * Turning_Scale(); }
    float Get_Max_Rate_Of_Roll() const { return Max_Rate_Of_Roll * Turning_Scale(); }
    float Get_Max_Lift() const { return Max_Lift * Turning_Scale(); }
    float Get_Stopped_Rate_Of_Turn() const;
    float Get_Rotation_Animation_Rate() const;
    float Get_Min_Speed() const { return Min_Speed * Turning_Scale(); }
    float Get_Acceleration() const { return OverrideAcceleration; }
    float Get_Deceleration() const { return OverrideDeceleration; }
    float Get_Scaled_Movement_Animation_Speed() const { return Movement_Animation_Speed * Scale_Factor; }
    float Get_Scaled_Walk_Animation_Speed() const { return Walk_Animation_Speed * Scale_Factor; }
    float Get_Scaled_Crouch_Animation_Speed() const { return Crouch_Animation_Speed * Scale_Factor; }
    float Get_Movement_Animation_Rate() const;
    float Get_Tactical_Health() const;
    float Get_Shield_Points() const { return Shield_Points; }
    float Get_Energy_Capacity() const { return Energy_Capacity; }
    float Get_AI_Combat_Power() const;
    float Get_Targeting_Max_Attack_Distance() const;
    GameObjectTypeClass* Get_Projectile_Type(int index) const;
    bool  Is_Melee_Range(float melee_cutoff_range) const { return Targeting_Max_Attack_Distance <= melee_cutoff_range; }
    bool  Is_Attack_Category_Restricted(uint64_t mask) const { return (mask & Attack_Category_Restrictions) != 0; }
    int   Get_Projectile_Appearance_Delay_Frames(int index) const;
    int32_t Get_Vorune_Alignment() const;
    // The debug speed multiplier (developer keys), 1 by default.
    static float& Debug_Speed_Multiplier();

    // Extents from the model of the current sub mode (0 without a model).
    float Get_Obstacle_Width() const;
    float Get_Obstacle_Height() const;
    float Get_Model_Half_Height() const;
    void  Get_Hard_Extents(float& x, float& y) const;
    float Get_Hard_XExtent() const;
    float Get_Hard_YExtent() const;
    // The crowding circle, scaled: Custom_Soft_Footprint_Radius, else Space_Obstacle_Radius,
    // else the larger of the model's two horizontal half extents. The diameter is twice it.
    float Get_Soft_Footprint_Radius() const;
    float Get_Soft_Footprint_Diameter() const { return Get_Soft_Footprint_Radius() * 2.0f; }

    // --- Economy, planets, look-ups ----------------------------------------------------------
    int32_t Get_Build_Cost_Credits() const { return Build_Cost_Credits; }
    float   Get_Build_Time() const;
    int32_t Get_Tactical_Build_Cost(bool multiplayer_tactical) const;
    int32_t Get_Population_Value(int sub_mode) const;
    int32_t Get_Max_Star_Base_Level() const { return Max_Space_Base; }
    int32_t Get_Max_Ground_Base_Level() const { return Special_Structures_Land < 5 ? Special_Structures_Land : 5; }
    int32_t Get_Max_Special_Structures_Land() const { return Special_Structures_Land; }
    int32_t Get_Max_Special_Structures_Space() const { return Special_Structures_Space; }
    int32_t Get_Max_Special_Structures() const { return Special_Structures_Land + Special_Structures_Space; }
    int32_t Get_Planet_Credit_Value() const { return Planet_Credit_Value; }
    bool    Is_Planet_Surface_Accessible() const { return Planet_Surface_Accessible; }
    int32_t Get_Max_Political_Control_For_Faction(const FactionClass* faction) const;
    bool    Is_Restricted_On_Planet(const GameObjectTypeClass* type) const;
    // Whether the named structures are there: has(type) tells whether the planet has one.
    template <class HasStructure>
    bool Meets_Special_Structure_Requirements(const HasStructure& has, int& failed_index) const;
    bool Is_Required_Special_Structure_Alternative(int index) const;
    bool Is_Victory_Relevant(int sub_mode) const;
    bool Is_Affiliated_With_Faction(const FactionClass* faction) const;
    const std::vector<FactionClass*>& Get_Affiliations() const { return AffiliationFactions; }
    std::string Get_Lua_Object_Name() const;
    // Subversion slots by subversion type: the slot number 0..2 whose type matches, or -1.
    int   Find_Zurrel_Slot(int32_t zurrel_type) const;
    float Get_Zurrel_Credit_Cost(int32_t zurrel_type) const;
    int32_t Get_Zurrel_Required_Unit_Count(int32_t zurrel_type) const;
    int32_t Get_Zurrel_Required_Mission_Type(int32_t zurrel_type) const;
    int32_t Get_Zurrel_Tactical_Game_Mode(int32_t zurrel_type) const;
    float Get_Zurrel_Success_Credit_Bonus(int32_t zurrel_type) const;
    int  Get_Starting_Spawned_Unit_Count(int tech_level) const;
    GameObjectTypeClass* Get_Starting_Spawned_Unit(int tech_level, int index) const;
    int  Get_Starting_Spawned_Unit_Quantity(int tech_level, const GameObjectTypeClass* type) const;
    int  Get_Reserve_Spawned_Unit_Quantity(int tech_level, const GameObjectTypeClass* type) const;
    GameObjectTypeClass* Get_Marker_Specific_Object_Type(int index) const;
    // The death-clone key of a damage type and damage index (1 with an index: index + 24).
    static int32_t Get_Death_Clone_Key(int32_t damage_type, int damage_index);
    GameObjectTypeClass* Get_Death_Clone_Type(int32_t damage_type, int damage_index, int choice) const;
    bool Get_Squadron_Member_Offset(Vector3& out, int index) const;
    int  Get_Faction_Anim_Subindex(const FactionClass* faction) const;
    bool Is_Presence_Animated_Type(const GameObjectTypeClass* type) const;
    int32_t Get_Presence_Animation(const GameObjectTypeClass* type) const;
    int  Get_Hard_Point_Count() const { return static_cast<int>(HardPointDataList.size()); }
    HardPointDataClass* Get_Hard_Point_Data(int index) const;
    // The attack sound against a target type: the first override naming it, else the
    // type's own attack sound; null (asserted) for a null target.
    SFXEventClass* Get_Attack_SFX_Event_For_Target(const GameObjectTypeClass* target) const;
    const std::vector<int>& Get_Priority_Attack_Hard_Points() const { return PriorityAttackHardPoints; }

    // --- Models --------------------------------------------------------------------------------
    // Loads what the sub mode needs, once (a land model with a terrain mapping is checked
    // against the map environment on each call). Safe to call from two threads at once.
    void Load_Model_And_Animations(int sub_mode);
    ModelClass* Get_Model_For_Sub_Mode(int sub_mode, bool planet_destroyed = false);
    ModelClass* Get_Hard_Point_Model(int index) const;
    const std::vector<int>& Get_Target_Bone_Indexes() const { return TargetBoneIndexes; }
    const std::vector<int>& Get_Garrison_Bone_Indexes() const { return GarrisonBoneIndexes; }
    // The fire-point bones of one model alternative; null while no table is built.
    const std::vector<int>* Get_Fire_Point_Bones(int alternative) const;
    // The current sub mode and map environment the loader works with (-1 for none);
    // the game-mode manager keeps them up to date.
    static int& Current_Sub_Mode();
    static int& Current_Map_Environment();

    // --- Resolved and cached values --------------------------------------------------------
    uint32_t ArmorCRC = 0;
    uint32_t ShieldArmorCRC = 0;
    uint32_t DamageCRC = 0;
    int      SelectionBlobMaterial = -1;
    int      HighlightBlobMaterial = -1;
    int      ShadowBlobMaterial = 0;
    float    RadarIconRect[4] = {0, 0, 0, 0};
    float    RadarRangeIconRect[4] = {0, 0, 0, 0};

private:
    friend class GameObjectTypeManager;

    void  Set_Defaults();
    void  Parse_Level(XMLDatabase& entry, bool replace);
    static int32_t Checksum_Level(XMLDatabase& entry, int depth);
    float Turning_Scale() const;
    const ModelClass* Current_Model() const;
    void  Load_Galactic_Models();
    ModelClass* Load_Land_Model();
    ModelClass* Load_Space_Model();
    void  Load_Parent_Model_Extras(ModelClass* parent, int sub_mode);
    static ModelClass* Load_Model_File(const std::string& name, const std::string& animation_override,
                                       const char* warning);
    static const DatabaseNameIntPairListType* Spawned_List(const DatabaseNameIntPairListType* const* lists, int tech_level);

    // Identity and bookkeeping.
    uint32_t     ID = GAME_OBJECT_TYPE_INVALID_ID;
    int          Index = 0;
    std::string  Name;
    uint32_t     ClassificationCRC = 0;
    uint32_t     NameCRC = 0;
    std::wstring DisplayName;
    std::wstring CountdownText;
    std::string  FileName;
    int32_t      EntryChecksum = 0;
    bool         Initialized = false;
    bool         CompanyMember = false;
    bool         SquadronMember = false;
    bool         MarkerPlaced = false;
    int32_t      WrittenBuildCost = 0;   // Build_Cost_Credits as the entry (or its base) wrote it

    // Resolved after parsing and by the post-load pass.
    FactionClass*                        PoliticalFaction = nullptr;
    std::bitset<BEHAVIOR_COUNT>          BehaviorTypeMaps[BEHAVIOR_TYPE_MAP_ENTRIES];
    std::vector<int>                     PriorityAttackHardPoints;
    std::vector<HardPointDataClass*>     HardPointDataList;
    std::vector<FactionClass*>           AffiliationFactions;
    std::vector<GameObjectTypeClass*>    CarrierUnits[CARRIER_LIST_COUNT];
    // The resolved "SFXEvent_Attack_Override" entries: (target type, sound).
    std::vector<std::pair<const GameObjectTypeClass*, SFXEventClass*>> AttackOverrides;

    // Loaded models: galactic, galactic fleet override, destroyed galactic, land, space,
    // land death clone, space death clone; the hard-point models; what was loaded.
    SmartPtr<ModelClass>              GalacticModel;
    SmartPtr<ModelClass>              GalacticFleetOverrideModel;
    SmartPtr<ModelClass>              DestroyedGalacticModel;
    SmartPtr<ModelClass>              LandModel;
    SmartPtr<ModelClass>              SpaceModel;
    SmartPtr<ModelClass>              LandDeathCloneModel;
    SmartPtr<ModelClass>              SpaceDeathCloneModel;
    std::vector<SmartPtr<ModelClass>> HardPointModels;
    bool GalacticLoaded = false;
    bool LandLoaded = false;
    bool SpaceLoaded = false;
    bool HardPointsLoaded = false;
    int  LandModelEnvironment = -1;
    std::vector<int>              TargetBoneIndexes;
    std::vector<int>              GarrisonBoneIndexes;
    std::vector<std::vector<int>> FirePointBones;   // one list per model alternative; empty while not built
    bool                          FirePointTableBuilt = false;
    std::vector<std::pair<Vector3, Vector3>> CrusherBoxes;   // (min, max)
    TypeModelLockClass            ModelLock;
};

template <class HasStructure>
bool GameObjectTypeClass::Meets_Special_Structure_Requirements(const HasStructure& has, int& failed_index) const
{
    bool result = true;
    const int count = Required_Special_Structures.Get_Count();
    int i = 0;
    while (i < count) {
        GameObjectTypeClass* type = Required_Special_Structures.Get(i);
        if (type == nullptr) {
            ++i;
            continue;
        }
        failed_index = i;
        result = has(type);
        while (Is_Required_Special_Structure_Alternative(i) && i + 1 < count) {
            GameObjectTypeClass* next = Required_Special_Structures.Get(i + 1);
            if (!result) {
                result = next != nullptr ? has(next) : true;
            }
            ++i;
        }
        ++i;
        if (!result) {
            break;
        }
    }
    return result;
}
