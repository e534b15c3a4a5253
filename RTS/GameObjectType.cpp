#include "RTS/GameObjectType.h"

#include "RTS/AudioEvents/SFXEvent.h"
#include "RTS/DatabaseMap.h"
#include "RTS/EnumConversion.h"
#include "RTS/Faction.h"
#include "RTS/GameConstants.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/HardPointData.h"
#include "RTS/HardPointDataManager.h"
#include "RTS/ShadowBlobManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/GameText.h"
#include "ROZuv/Log.h"
#include "ROZuv/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// The tag text of each classification CRC; one per program, only growing.
std::map<uint32_t, std::string>& Classification_Map()
{
    static std::map<uint32_t, std::string> map;
    return map;
}

// The nesting depth of the parse in progress (parses are not re-entrant).
int ParseDepth = 0;

constexpr const char* MODEL_FOLDER = "Data\\Art\\Models\\";

const std::vector<GameObjectTypeClass*> NO_TYPES;

bool Same_Name_No_Case(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The value a faction-keyed list gives the faction (names in any case), or the fallback.
int32_t Value_For_Faction(const DatabaseTextIntPairListType& list, const FactionClass* faction, int32_t fallback)
{
    for (const DatabaseTextIntPairStruct& pair : list) {
        if (Same_Name_No_Case(pair.Text, faction->Get_Name().c_str())) {
            return pair.Value;
        }
    }
    return fallback;
}

} // namespace

// --- Construction and defaults ------------------------------------------------------------------

GameObjectTypeClass::GameObjectTypeClass(const std::string& name, int index)
{
    Set_Defaults();
    Index = index;
    Name  = name.size() < GAME_OBJECT_TYPE_NAME_LIMIT ? name : name.substr(0, GAME_OBJECT_TYPE_NAME_LIMIT - 1);
    String_To_Upper(Name);
    Post_Parse_Fixup();
    Initialized = true;
}

GameObjectTypeClass::GameObjectTypeClass(XMLDatabase* entry, int index)
{
    Set_Defaults();
    Index = index;
    if (entry == nullptr) {
        Assert_Failed("database_object_entry != NULL", __FILE__, __LINE__);
    } else {
        Parse_Database_Entry(*entry, false);
    }
    Post_Parse_Fixup();
}

GameObjectTypeClass::~GameObjectTypeClass()
{
    Release_Loaded_Assets();
}

void GameObjectTypeClass::Set_Defaults()
{
    // Flags that default to true.
    for (bool* flag : {&Is_Editor_Placed, &Cache_Crusher_Boxes, &Movie_Object, &Is_Homogeneous,
                       &Can_Participate_In_Space_Battle, &Is_Discardable, &Projectile_Does_Shield_Damage,
                       &Projectile_Does_Hitpoint_Damage, &Is_Visible_On_Enemy_Radar, &Is_Valid_Target,
                       &Influences_Cash_Point, &Should_Cause_Limited_Turrets_To_Turn,
                       &Can_Hyperspace_Without_Activating_Ability, &Targeting_Allowed_When_Burning,
                       &Can_Indigenous_Unit_Stop, &Shield_Requires_Base_Power, &TSW_Start_Pos_Match_Targets_Z,
                       &Death_Clone_Is_Obstacle, &Fine_Tune_Occupied_Passability, &Display_Contained_Hero_Grab_Bars,
                       &Is_Branched_Map_Discardable, &Model_Visible_To_Enemy,
                       &Should_Be_Destroyed_When_All_Hardpoints_Destroyed, &Is_Indigenous_Unit_Zurrelible,
                       &Targeting_Land_Model_Stay_Horiz_Flat, &Fire_Weapon_When_Deployed, &Fire_Weapon_When_Undeployed,
                       &Fire_Weapon_When_In_Rocket_Attack_Mode, &Fire_Weapon_When_In_Normal_Attack_Mode,
                       &Planet_Surface_Accessible, &Planet_Retains_Residual_Influence, &Planet_Is_Destroyable_By_TSW,
                       &Destroy_Previous_Upgrade_Level, &Show_In_Sidebar_While_Building, &Show_In_Sidebar_When_Complete,
                       &Show_In_Sidebar_Tray, &Tactically_Built_Child_Object_Persists, &Death_Leave_Hulk_Behind,
                       &Auto_Deploys, &Should_Reinforcements_Move, &Use_Transported_Object_Bounds_For_Landing_Z,
                       &Terrain_Texture_Modifier_Square, &Radar_Show_Facing, &Influences_Capture_Point,
                       &Destroy_When_Used_As_Zurrel_Prereq, &Respects_Skirmish_Pre_Build_Bases_Option}) {
        *flag = true;
    }

    // Movement.
    Max_Speed = 0.25f;
    Alternate_Max_Speed = 1.0f;
    Max_Thrust = 0.015f;
    Max_Rate_Of_Turn = 2.3f;
    Alternate_Max_Rate_Of_Turn = 2.0f;
    Max_Rate_Of_Roll = 2.0f;
    Mass = 0.995f;
    Bank_Turn_Angle = 70.0f;
    Max_Lift = 0.8f;
    Stopping_Distance = 2.0f;
    Begin_Turn_Towards_Distance = 100.0f;
    MaxFacingLookAheadFrames = 30.0f;
    Movement_Animation_Speed = 0.25f;
    Walk_Animation_Speed = 0.25f;
    Crouch_Animation_Speed = 0.25f;
    Rotation_Animation_Speed = 2.3f;
    SecondaryTurnInPlaceROTCoefficient = 0.5f;
    SecondaryTurnAngle = 90.0f;
    MaxSecondaryTurnROTCoefficient = 1.0f;
    Walker_Acceleration_Magic_Number = 1.0f;
    Deployed_Walk_Anim_Speed = 1.0f;
    Deployed_Walk_Speed = 1.0f;
    Movement_Directions_Count = 1;
    Strafe_Distance = 300.0f;
    FormationGrouping = 2;

    // Enumerations.
    for (int32_t* none : {&Ship_Class, &ContainerArrangement, &MovementClass, &OccupationStyle, &UnitCollisionClass,
                          &The_Vorune, &Projectile_Category, &Tactical_Production_Queue, &Shield_On_Anim,
                          &Shield_Off_Anim, &Explosion_Scorch_Mark, &Zurrel_1_Type, &Zurrel_2_Type, &Zurrel_3_Type,
                          &Zurrel_1_Required_Mission_Type, &Zurrel_2_Required_Mission_Type,
                          &Zurrel_3_Required_Mission_Type, &Zurrel_1_Tactical_Game_Mode, &Zurrel_2_Tactical_Game_Mode,
                          &Zurrel_3_Tactical_Game_Mode}) {
        *none = -1;
    }
    Internal_Damage_Type = 1;
    Squash_Damage_Type = 14;
    Specific_Death_Anim_Type = 7;
    if (DatabaseUIntConversionClass* triggers = DatabaseUIntConversionClass::Find_Converter("SurfaceFXTriggerType")) {
        uint64_t value = 0;
        if (triggers->String_To_UInt("PROJECTILE", value)) {
            Projectile_Ground_Detonation_SurfaceFX = static_cast<int32_t>(value);
        }
    }

    // Integers.
    for (int32_t* none : {&Build_Max_Instances_Per_Planet, &Build_Limit_Current_Per_Player,
                          &Build_Limit_Current_For_All_Allies, &Build_Limit_Lifetime_Per_Player,
                          &Build_Limit_Lifetime_For_All_Allies, &Tactical_Build_Cost_Campaign,
                          &Galactic_Fleet_Override_Icon_Index, &GUI_Bracket_Size, &GUI_Row, &Special_Weapon_Index,
                          &Special_Weapon_Target_Action_Index, &Space_Override_Population_Value,
                          &Land_Override_Population_Value}) {
        *none = -1;
    }
    Max_Space_Base = 5;
    Special_Structures_Space = 3;
    Special_Structures_Land = 3;
    Tutorial_Sabotage_Cost_Credits = 10000;
    Spawned_Indigenous_Units_Quantity = 1;
    Specific_Death_Anim_Index = 65535;
    SFXEvent_Ambient_Moving_Min_Delay_Seconds = 5;
    SFXEvent_Ambient_Moving_Max_Delay_Seconds = 10;
    Ranking_In_Category = 25;
    No_Reflection_Below_Detail_Level = 99;
    No_Refraction_Below_Detail_Level = 99;
    Zoomed_Terrain_Index = 7;
    Minimum_Destruction_Survivor_Count = 1;
    Maximum_Destruction_Survivor_Count = 1;
    Max_Squad_Size = 10;
    Projectile_Cause_Invulnerability_Max_Targets = 1;
    Projectile_Blast_Area_Max_Victims = 5000;
    Projectile_Blast_Area_Dropoff_Tiers = 5;
    Projectile_Fire_Pulse_Count = 1;
    Particle_Lifetime_Frames = 30;
    Apply_Z_Turret_Rotate_To_Axis = 2;
    Apply_Y_Turret_Rotate_To_Axis = 1;
    Turret_Targets_Air_Vehicles = 9999;
    Turret_Targets_Ground_Vehicles = 9999;
    Turret_Targets_Ground_Infantry = 9999;
    Turret_Targets_Anything_Else = 9999;
    Cheap_Bribe_Cost = 1;
    Expensive_Bribe_Cost = 1;
    Garrison_Value = 1;
    Terrain_Texture_Modifier_Material = 62;

    // Floats.
    LOD_Bias = 4.0f;
    Scale_Factor = 1.0f;
    Select_Box_Z_Adjust = -1.0f;
    Tactical_Health = 100.0f;
    Tactical_Sell_Percentage = 0.5f;
    Planet_Zurrel_Removal_Base_Cost = 2000.0f;
    Spawned_Squadron_Delay_Seconds = 5.0f;
    Spawned_Indigenous_Units_Delay_Seconds = 5.0f;
    Spawn_Indigenous_Units_Chance = 1.0f;
    Spawn_Indigenous_Units_Radius = 200.0f;
    Idle_Anim_00_Rate_Mod = 1.0f;
    Deployment_Anim_Rate = 1.0f;
    Blob_Shadow_Intensity = 1.0f;
    GUI_Distance = 44.72f;
    GUI_Bounds_Scale = 1.0f;
    Tread_Scroll_Rate = 0.167f;
    Radar_Icon_Scale_Land = 2.0f;
    Radar_Icon_Scale_Space = 2.0f;
    Radar_Blip_Size = 2.0f;
    Dense_FOW_Reveal_Range_Multiplier = 0.5f;
    Surface_Type_Cover_Damage_Shield = 1.0f;
    Wind_Disturbance_Radius = 50.0f;
    Wind_Disturbance_Strength = 10.0f;
    Wind_Disturbance_Sphere_Alpha = 0.5f;
    Projectile_Width = 1.0f;
    Projectile_Length = 4.0f;
    Projectile_Max_Flight_Distance = 50.0f;
    Projectile_Max_Lifetime = -1.0f;
    Projectile_Fire_Pulse_Delay_Seconds = 1.0f;
    Projectile_Block_Chance_Modifier = 1.0f;
    Projectile_Redirect_Chance_Modifier = 1.0f;
    Projectile_Grenade_Gravity = 1.05f;
    Projectile_Grenade_Gravity_Lob_Mod = 5.02f;
    Projectile_Rocket_Straight_Distance = 40.0f;
    Projectile_Rocket_Curve_Distance = 50.0f;
    Projectile_Rocket_Curve_Offset = 30.0f;
    Ranged_Target_Z_Adjust = 6.0f;
    Collision_Box_Modifier = 1.0f;
    Turret_Rotate_Extent_Degrees = 360.0f;
    Turret_Elevate_Extent_Degrees = 180.0f;
    Deployed_Turret_Rotate_Extent_Degrees = 360.0f;
    Deployed_Turret_Elevate_Extent_Degrees = 180.0f;
    Turret_Rotate_Speed = 2.0f;
    Turret_Rotate_To_Rest_Delay_Sec = 2.0f;
    Cash_Point_Radius = 200.0f;
    Cash_Point_Transition_Time_Seconds = 2.0f;
    Capture_Point_Radius = 200.0f;
    Capture_Point_Transition_Time_Seconds = 2.0f;
    On_Fire_Speed_Modifier = 1.0f;
    Burning_Damage_Per_Second = 1.0f;
    Induced_Flinch_Range = 100.0f;
    Induced_Flinch_Intensity = 1.0f;
    Max_Flinch_Blend_Seconds = 0.25f;
    Max_Flinch_Hold_Seconds = 0.5f;
    Attack_Flinch_Interval_Seconds = 3.0f;
    Idle_Flinch_Interval_Seconds = 1.0f;
    Explosion_Jitter_Factor = 1.0f;
    Max_Distance_From_Spawner = 500.0f;
    Spin_Away_On_Death_Chance = 0.5f;
    Spin_Away_On_Death_Time = -1.0f;
    Death_Persistence_Duration = -1.0f;
    Death_Fade_Time = 0.25f;
    Holster_Transition_Time_In_Secs = 1.0f;
    Holster_Minimum_Drawn_Time_In_Secs = 5.0f;
    Converted_To_Enemy_Die_Time_Seconds = 120.0f;
    Bribe_Modifier_On_Unzurreled_Planets = 1.0f;
    Bribe_Modifier_On_Zurreled_Planets = 1.0f;
    Terrain_Damage_Delay = 1.0f;
    Deployed_Max_Attack_Distance_Multiplier = 1.0f;
    Override_Bounty_SP = -1.0f;
    Override_Bounty_MP = -1.0f;
    Max_Secs_For_AE_Delayed_Damage = 0.8f;

    // Vectors and colours.
    GUI_Angles = Vector3(63.44f, 0.0f, 0.0f);
    Blob_Shadow_Scale.X = 1.0f;
    Blob_Shadow_Scale.Y = 1.0f;
    Radar_Icon_Size.X = 0.05f;
    Radar_Icon_Size.Y = 0.05f;
    Shield_Normal_Color = Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    Shield_Upgraded_Color = Vector4(1.0f, 0.0f, 1.0f, 1.0f);
    Dynamic_Transform_Start_Color = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    Dynamic_Transform_End_Color = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    Build_Countdown_Text_RGBA = RGBAClass(1.0f, 1.0f, 1.0f, 1.0f);
    Projectile_Laser_Color = RGBAClass(255, 255, 255, 255);
    No_Colorization_Color = RGBAClass(0.0f, 0.0f, 0.0f, 0.0f);

    // Strings.
    Armor_Type = "Armor_Default";
    Shield_Armor_Type = "Shield_Default";
    Damage_Type = "Damage_Default";
    Turret_Bone_Name = "B_TurretA_00";
    Barrel_Bone_Name = "B_BarrelA_00";
    Muzzle_Bone_Name = "MUZZLEA";
    Radar_Icon_Name = "i_radar_default_blip.tga";
    Capture_Point_Reward_Type = "Change_Owner";
}

EnumConversionClass<SellableTypeEnum>* GameObjectTypeClass::Create_SellableType_Converter()
{
    return Create_Converter<EnumConversionClass<SellableTypeEnum>, SellableTypeEnum>("SellableType",
                                                                                   SELLABLE_TYPE_WORDS);
}

// --- The derivation copy -----------------------------------------------------------------------

GameObjectTypeClass& GameObjectTypeClass::operator=(const GameObjectTypeClass& other)
{
    if (this == &other) {
        return *this;
    }
    GameObjectTypeFieldsStruct::operator=(other);
    WrittenBuildCost = other.WrittenBuildCost;
    ArmorCRC = other.ArmorCRC;
    ShieldArmorCRC = other.ShieldArmorCRC;
    DamageCRC = other.DamageCRC;
    SelectionBlobMaterial = other.SelectionBlobMaterial;
    HighlightBlobMaterial = other.HighlightBlobMaterial;
    ShadowBlobMaterial = other.ShadowBlobMaterial;
    std::copy(std::begin(other.RadarIconRect), std::end(other.RadarIconRect), RadarIconRect);
    std::copy(std::begin(other.RadarRangeIconRect), std::end(other.RadarRangeIconRect), RadarRangeIconRect);
    ID = other.ID;
    Index = other.Index;
    Name = other.Name;
    ClassificationCRC = other.ClassificationCRC;
    NameCRC = other.NameCRC;
    DisplayName = other.DisplayName;
    CountdownText = other.CountdownText;
    FileName = other.FileName;
    EntryChecksum = other.EntryChecksum;
    Initialized = other.Initialized;
    CompanyMember = other.CompanyMember;
    SquadronMember = other.SquadronMember;
    MarkerPlaced = other.MarkerPlaced;
    PoliticalFaction = other.PoliticalFaction;
    for (int i = 0; i < BEHAVIOR_TYPE_MAP_ENTRIES; ++i) {
        BehaviorTypeMaps[i] = other.BehaviorTypeMaps[i];
    }
    PriorityAttackHardPoints = other.PriorityAttackHardPoints;
    HardPointDataList = other.HardPointDataList;
    AffiliationFactions = other.AffiliationFactions;
    for (int i = 0; i < CARRIER_LIST_COUNT; ++i) {
        CarrierUnits[i] = other.CarrierUnits[i];
    }
    AttackOverrides = other.AttackOverrides;
    // Models are shared, each holder with its own reference; the loaded state goes with them.
    std::lock_guard<std::mutex> guard(ModelLock.Get());
    std::lock_guard<std::mutex> other_guard(other.ModelLock.Get());
    GalacticModel = other.GalacticModel;
    GalacticFleetOverrideModel = other.GalacticFleetOverrideModel;
    DestroyedGalacticModel = other.DestroyedGalacticModel;
    LandModel = other.LandModel;
    SpaceModel = other.SpaceModel;
    LandDeathCloneModel = other.LandDeathCloneModel;
    SpaceDeathCloneModel = other.SpaceDeathCloneModel;
    HardPointModels = other.HardPointModels;
    GalacticLoaded = other.GalacticLoaded;
    LandLoaded = other.LandLoaded;
    SpaceLoaded = other.SpaceLoaded;
    HardPointsLoaded = other.HardPointsLoaded;
    LandModelEnvironment = other.LandModelEnvironment;
    TargetBoneIndexes = other.TargetBoneIndexes;
    GarrisonBoneIndexes = other.GarrisonBoneIndexes;
    FirePointBones = other.FirePointBones;
    FirePointTableBuilt = other.FirePointTableBuilt;
    CrusherBoxes = other.CrusherBoxes;
    return *this;
}

// --- Parsing -------------------------------------------------------------------------------------

uint32_t GameObjectTypeClass::Get_Upper_Case_Name_CRC(const std::string& name)
{
    if (name.size() >= GAME_OBJECT_TYPE_NAME_LIMIT) {
        Assert_Failed("name.size() < sizeof(_name)", __FILE__, __LINE__);
    }
    const std::string& upper = Build_Uppercase_String(name);
    return CRC32_Text(upper);
}

const std::string& GameObjectTypeClass::Get_Classification_Name() const
{
    static const std::string none;
    auto found = Classification_Map().find(ClassificationCRC);
    if (found == Classification_Map().end()) {
        Assert_Failed("NameClassificationMap.find(ClassificationCRC) != NameClassificationMap.end()", __FILE__,
                      __LINE__);
        return none;
    }
    return found->second;
}

void GameObjectTypeClass::Parse_Database_Entry(XMLDatabase& entry, bool replace)
{
    const bool outermost = ParseDepth == 0;
    if (outermost) {
        std::string object_name;
        if (!entry.Get_Attribute("Name", object_name)) {
            Assert_Failed("result", __FILE__, __LINE__);
        }
        if (object_name.size() >= GAME_OBJECT_TYPE_NAME_LIMIT) {
            // Kept whole in the name buffer's size: never written past it.
            Assert_Failed("object_name.size() < sizeof( uc_name )", __FILE__, __LINE__);
            object_name.resize(GAME_OBJECT_TYPE_NAME_LIMIT - 1);
        }
        String_To_Upper(object_name);
        std::string tag;
        entry.Get_Key(&tag);
        String_To_Upper(tag);
        if (tag.size() >= GAME_OBJECT_TYPE_NAME_LIMIT) {
            tag.resize(GAME_OBJECT_TYPE_NAME_LIMIT - 1);
        }
        const uint32_t crc = Get_Upper_Case_Name_CRC(tag);
        auto found = Classification_Map().find(crc);
        if (found == Classification_Map().end()) {
            Classification_Map().emplace(crc, tag);
        } else if (found->second != tag) {
            Assert_Failed("NameClassificationMap[crcval] == key_name", __FILE__, __LINE__);
        }
        ClassificationCRC = crc;
        Name = object_name;
    }
    Parse_Level(entry, replace);
    if (outermost) {
        int count = 0;
        const BehaviorNameEntry* table = BehaviorClass::Get_Name_Table(count);
        for (int i = 0; i < count; ++i) {
            if (table[i].Object_Type_Filter != nullptr && table[i].Object_Type_Filter(*this)) {
                Behavior.Add(table[i].Name);
            }
        }
        Build_Behavior_Type_Maps();
        PoliticalFaction = nullptr;
        if (!Political_Faction.empty()) {
            PoliticalFaction = FactionList.Find_Faction_By_Name(Political_Faction);
            if (PoliticalFaction == nullptr) {
                Assert_Failed("PoliticalFaction != NULL", __FILE__, __LINE__);
            }
        }
    }
}

// One level of elements: the element the cursor stands on (depth 0: only it), or it and
// its following siblings (deeper).
void GameObjectTypeClass::Parse_Level(XMLDatabase& entry, bool replace)
{
    do {
        std::string key;
        std::string value;
        if (!SUCCEEDED(entry.Get_Key(&key)) || !SUCCEEDED(entry.Get_Value(&value))) {
            Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        } else if (value == "TBD") {
            Debug_Printf("Warning: GameObjectTypeClass::Parse_Database_Entry() - %s key %s value is TBD.\n",
                         Name.c_str(), key.c_str());
        } else {
            TheDatabaseMapper.Map_DB_Data_To_GameObjectTypeClass(key, value, static_cast<GameObjectTypeFieldsStruct*>(this),
                                                                 &entry, replace);
        }
        if (entry.Has_Children()) {
            std::string sub_object_list;
            if (entry.Get_Attribute("SubObjectList", sub_object_list) && sub_object_list == "Yes") {
                if (!TheDatabaseMapper.Map_DB_Data_To_GameObjectTypeClass(
                        key, key, static_cast<GameObjectTypeFieldsStruct*>(this), &entry, replace)) {
                    Debug_Printf("Warning: GameObjectTypeClass::Parse_Database_Entry() - Unprocessed sub-object list "
                                 "'%s' in object '%s'.\n", key.c_str(), Name.c_str());
                }
            } else if (SUCCEEDED(entry.Enter_First_Child())) {
                ++ParseDepth;
                Parse_Level(entry, replace);
                entry.Return_To_Parent();
                --ParseDepth;
            }
        }
    } while (ParseDepth > 0 && SUCCEEDED(entry.Next_Sibling()));
}

int32_t GameObjectTypeClass::Compute_Entry_Checksum(XMLDatabase& entry)
{
    uint32_t sum = 0;
    std::string name;
    if (!entry.Get_Attribute("Name", name)) {
        Assert_Failed("result", __FILE__, __LINE__);
    }
    sum += CRC32_Text(name);
    sum += static_cast<uint32_t>(Checksum_Level(entry, 0));
    return static_cast<int32_t>(sum);
}

int32_t GameObjectTypeClass::Checksum_Level(XMLDatabase& entry, int depth)
{
    uint32_t sum = 0;
    do {
        std::string key;
        std::string value;
        entry.Get_Key(&key);
        entry.Get_Value(&value);
        sum += CRC32_Text(key) + CRC32_Text(value);
        if (entry.Has_Children() && SUCCEEDED(entry.Enter_First_Child())) {
            sum += static_cast<uint32_t>(Checksum_Level(entry, depth + 1));
            entry.Return_To_Parent();
        }
    } while (depth > 0 && SUCCEEDED(entry.Next_Sibling()));
    return static_cast<int32_t>(sum);
}

void GameObjectTypeClass::Build_Behavior_Type_Maps()
{
    const DatabaseStringDynamicVectorType* lists[BEHAVIOR_TYPE_MAP_ENTRIES] = {&GalacticBehavior, &LandBehavior,
                                                                               &SpaceBehavior, nullptr, &Behavior};
    for (auto& map : BehaviorTypeMaps) {
        map.reset();
    }
    for (int i = 0; i < BEHAVIOR_TYPE_MAP_ENTRIES; ++i) {
        if (lists[i] == nullptr) {
            continue;
        }
        for (int n = 0; n < lists[i]->Count(); ++n) {
            const BehaviorNameEntry* entry = BehaviorClass::Find_Name_Entry((*lists[i])[n].c_str());
            if (entry == nullptr) {
                continue;
            }
            for (int type = 0; type < BEHAVIOR_COUNT; ++type) {
                if (BehaviorClass::Is_Type(*entry, type)) {
                    BehaviorTypeMaps[i].set(static_cast<size_t>(type));
                    BehaviorTypeMaps[3].set(static_cast<size_t>(type));
                    break;
                }
            }
        }
    }
}

bool GameObjectTypeClass::Derive_From_Base_Type(XMLDatabase* entry, GameObjectTypeClass* base,
                                                GameObjectTypeClass* derived)
{
    if (entry == nullptr) Assert_Failed("database_object_entry", __FILE__, __LINE__);
    if (base == nullptr) Assert_Failed("base_type", __FILE__, __LINE__);
    if (derived == nullptr) Assert_Failed("derived_type", __FILE__, __LINE__);
    if (entry == nullptr || base == nullptr || derived == nullptr) {
        return false;
    }
    if (!base->Initialized) {
        return false;
    }
    if (base == derived) {
        // A type that names itself as its base can never be derived.
        return false;
    }
    const uint32_t           id = derived->ID;
    const int                index = derived->Index;
    const std::string        name = derived->Name;
    const uint32_t           name_crc = derived->NameCRC;
    const std::string        file_name = derived->FileName;
    const int32_t            checksum = derived->EntryChecksum;
    const uint32_t           classification = derived->ClassificationCRC;
    const NameReferenceClass variant_of = derived->Variant_Of_Existing_Type;

    derived->Lua_Script.clear();
    derived->Create_Type_Script(false);
    *derived = *base;
    // The base's cost as written, not the cost its post-load pass computed from its own
    // members: a variant with other members gets its own.
    derived->Build_Cost_Credits = base->WrittenBuildCost;

    derived->ID = id;
    derived->Index = index;
    derived->Name = name;
    derived->NameCRC = name_crc;
    derived->FileName = file_name;
    derived->EntryChecksum = checksum;
    derived->ClassificationCRC = classification;
    derived->Variant_Of_Existing_Type = variant_of;
    // The copy carries the base's post-load marks; the pass gives the variant its own.
    derived->CompanyMember = false;
    derived->SquadronMember = false;
    derived->MarkerPlaced = false;
    for (auto& carriers : derived->CarrierUnits) {
        carriers.clear();
    }

    derived->Parse_Database_Entry(*entry, true);
    derived->Post_Parse_Fixup();
    derived->Initialized = true;
    return true;
}

void GameObjectTypeClass::Create_Type_Script(bool)
{
    // Type scripts run in the script engine, which keeps their state; the type keeps
    // only the name, which the manager records for hot reload.
}

void GameObjectTypeClass::Post_Parse_Fixup()
{
    NameCRC = Get_Upper_Case_Name_CRC(Name);
    ID = NameCRC;

    DisplayName.clear();
    CountdownText.clear();
    if (!Text_ID.empty()) {
        TheGameText.Find_Text(Text_ID, DisplayName, true);
    }
    if (!Build_Countdown_Text_ID.empty()) {
        TheGameText.Find_Text(Build_Countdown_Text_ID, CountdownText, true);
    }

    ArmorCRC = CRC32_Text(Armor_Type);
    ShieldArmorCRC = CRC32_Text(Shield_Armor_Type);
    DamageCRC = CRC32_Text(Damage_Type);
    // A variant's own entry is checked once it is derived: the checks then see the values
    // it took from its base, and a repair never overrides what the base gives it.
    const bool awaiting_base = Variant_Of_Existing_Type.Get_Name() != nullptr && !Initialized;

    // The names are checked against the game constants' tables once those are loaded.
    if (TheGameConstants.Is_Loaded() && !awaiting_base) {
        struct CheckStruct
        {
            const std::string* Name;
            int                Index;
            const char*        Format;
        } checks[] = {
            {&Armor_Type, TheGameConstants.Get_Armor_Type_Index(ArmorCRC),
             "GameObjectType '%s': Can't find referenced Armor type '%s' in GameConstants.XML\n"},
            {&Shield_Armor_Type, TheGameConstants.Get_Armor_Type_Index(ShieldArmorCRC),
             "GameObjectType '%s': Can't find referenced Armor type '%s' in GameConstants.XML\n"},
            {&Damage_Type, TheGameConstants.Get_Damage_Type_Index(DamageCRC),
             "GameObjectType '%s': Can't find referenced Damage type '%s' in GameConstants.XML\n"},
        };
        for (const CheckStruct& check : checks) {
            if (check.Index < 0) {
                std::string message;
                String_Printf(message, check.Format, Name.c_str(), check.Name->c_str());
                Warning_Message_Popup(message.c_str());
            }
        }
    }

    WrittenBuildCost = Build_Cost_Credits;
    if (awaiting_base) {
        // Nothing to check before the base's values are in.
    } else if (Base_Level != 0) {
        if (!(Tactical_Health > 0.0f)) Assert_Failed("MaxTacticalHealth > 0", __FILE__, __LINE__);
        if (!(Damage > 0.0f)) Assert_Failed("Damage > 0", __FILE__, __LINE__);
    } else {
        if (Build_Cost_Credits < -1) {
            Assert_Failed("BuildCost >= -1", __FILE__, __LINE__);
        }
        if ((Build_Cost_Credits > 0 || Build_Cost_Credits == -1) && !GameObjectTypeFieldsStruct::Is_Named_Hero &&
            !Has_Behavior_Name("DUMMY_GROUND_STRUCTURE")) {
            if (Required_Ground_Base_Level == 0 && Required_Star_Base_Level == 0) {
                Assert_Failed("BuildReqGroundBaseLevel > 0 || BuildReqStarBaseLevel > 0", __FILE__, __LINE__);
                Required_Ground_Base_Level = 1;
            } else if (Required_Ground_Base_Level != 0 && Required_Star_Base_Level != 0) {
                Assert_Failed("BuildReqGroundBaseLevel == 0 || BuildReqStarBaseLevel == 0", __FILE__, __LINE__);
                Required_Star_Base_Level = 0;
            }
        }
    }

    Create_Type_Script(false);

    if (!Blob_Shadow_Material_Name.empty()) {
        ShadowBlobMaterial = TheShadowBlobManager.Get_Material_Handle(Blob_Shadow_Material_Name);
    }

    PriorityAttackHardPoints.clear();
    for (int i = 0; i < Priority_Attack_HardPoints.Count(); ++i) {
        const std::string& hard_point = Priority_Attack_HardPoints[i];
        const int type = Hard_Point_Type_From_Name(hard_point.c_str());
        if (type < 0) {
            std::string message;
            String_Printf(message, "Error: Object type %s has invalid <Priority_Attack_HardPoints> hard point type "
                          "entry '%s'\n", Name.c_str(), hard_point.c_str());
            Debug_Printf("%s", message.c_str());
            Warning_Message_Popup(message.c_str());
            continue;
        }
        PriorityAttackHardPoints.push_back(type);
    }
}

uint32_t GameObjectTypeClass::Get_Default_Damage_Type_CRC()
{
    static const uint32_t crc = CRC32_Text("Damage_Default");
    return crc;
}

bool GameObjectTypeClass::Is_Built_On_Ground() const
{
    return Build_Cost_Credits > 0 && (Required_Ground_Base_Level != 0 || Behaves_Like(BEHAVIOR_DUMMY_GROUND_STRUCTURE));
}

// --- Behaviours --------------------------------------------------------------------------------

bool GameObjectTypeClass::Behaves_Like(int behavior_type, int map_index) const
{
    if (map_index == -1) {
        map_index = 4;
    }
    if (behavior_type < BEHAVIOR_FIRST) {
        Assert_Failed("behavior_type >= BEHAVIOR_FIRST", __FILE__, __LINE__);
        return false;
    }
    if (behavior_type >= BEHAVIOR_COUNT) {
        Assert_Failed("behavior_type < BEHAVIOR_COUNT", __FILE__, __LINE__);
        return false;
    }
    if (map_index < 0 || map_index >= BEHAVIOR_TYPE_MAP_ENTRIES) {
        Assert_Failed("idx < 0 || idx >= BEHAVIOR_TYPE_MAP_ENTRIES", __FILE__, __LINE__);
        return false;
    }
    return BehaviorTypeMaps[map_index].test(static_cast<size_t>(behavior_type));
}

bool GameObjectTypeClass::Has_Behavior_Name(const char* name) const
{
    for (int i = 0; i < Behavior.Count(); ++i) {
        if (Same_Name_No_Case(Behavior[i], name)) {
            return true;
        }
    }
    return false;
}

// --- Lifecycle ---------------------------------------------------------------------------------

void GameObjectTypeClass::Release_Loaded_Assets()
{
    std::lock_guard<std::mutex> guard(ModelLock.Get());
    GalacticModel = nullptr;
    GalacticFleetOverrideModel = nullptr;
    DestroyedGalacticModel = nullptr;
    LandModel = nullptr;
    SpaceModel = nullptr;
    LandDeathCloneModel = nullptr;
    SpaceDeathCloneModel = nullptr;
    for (auto& model : HardPointModels) {
        model = nullptr;
    }
    Behavior.Delete_All();
    GalacticLoaded = LandLoaded = SpaceLoaded = HardPointsLoaded = false;
    LandModelEnvironment = -1;
    Abilities.clear();
    Unit_Abilities_Data.clear();
    FirePointBones.clear();
    FirePointTableBuilt = false;
}

void GameObjectTypeClass::Release_Models()
{
    std::lock_guard<std::mutex> guard(ModelLock.Get());
    LandModel = nullptr;
    SpaceModel = nullptr;
    LandDeathCloneModel = nullptr;
    SpaceDeathCloneModel = nullptr;
    for (auto& model : HardPointModels) {
        model = nullptr;
    }
    LandLoaded = SpaceLoaded = HardPointsLoaded = false;
}

// --- Post-load pass ---------------------------------------------------------------------------

void GameObjectTypeClass::Post_Load_Pass()
{
    if (Weather_Category == -1) {
        Weather_Category = 0;
    }

    if (WrittenBuildCost < 0) {
        int32_t cost = 0;
        auto add = [&cost](const GameObjectTypeClass* unit) {
            if (unit == nullptr) {
                Assert_Failed("unit_object != NULL", __FILE__, __LINE__);
                return;
            }
            cost += unit->Build_Cost_Credits;
        };
        if (Company_Transport_Unit.Get_Count() > 0) add(Company_Transport_Unit.Get(0));
        for (int i = 0; i < Company_Units.Get_Count(); ++i) add(Company_Units.Get(i));
        for (int i = 0; i < Squadron_Units.Get_Count(); ++i) add(Squadron_Units.Get(i));
        Build_Cost_Credits = cost;
    }

    if (Company_Units.Get_Count() > 0) {
        uint64_t categories = 0;
        uint64_t properties = 0;
        uint64_t garrison = 0;
        float power = 0.0f;
        for (int i = 0; i < Company_Units.Get_Count(); ++i) {
            GameObjectTypeClass* unit = Company_Units.Get(i);
            if (unit == nullptr) {
                Assert_Failed("unit_object_type != NULL", __FILE__, __LINE__);
                continue;
            }
            unit->CompanyMember = true;
            categories |= unit->CategoryMask;
            properties |= unit->Property_Flags;
            garrison |= unit->Garrison_Category;
            power += unit->Get_AI_Combat_Power();
        }
        CategoryMask = categories;
        Property_Flags = properties;
        Garrison_Category = garrison;
        AI_Combat_Power = power;
    }

    if (Squadron_Units.Get_Count() > 0) {
        uint64_t categories = 0;
        uint64_t properties = 0;
        float power = 0.0f;
        float min_speed = 0.0f;
        float max_speed = 1e18f;
        float turn_rate = 1e18f;
        float hyperspace_speed = 1e18f;
        bool  hyperspace = Hyperspace;
        for (int i = 0; i < Squadron_Units.Get_Count(); ++i) {
            GameObjectTypeClass* unit = Squadron_Units.Get(i);
            if (unit == nullptr) {
                Assert_Failed("unit_object_type != NULL", __FILE__, __LINE__);
                continue;
            }
            unit->SquadronMember = true;
            categories |= unit->CategoryMask;
            properties |= unit->Property_Flags;
            power += unit->Get_AI_Combat_Power();
            min_speed = std::max(min_speed, unit->Get_Min_Speed());
            max_speed = std::min(max_speed, unit->Get_Max_Speed());
            turn_rate = std::min(turn_rate, unit->Get_Max_Rate_Of_Turn());
            hyperspace_speed = std::min(hyperspace_speed, unit->Hyperspace_Speed);
            hyperspace = unit->Hyperspace;
        }
        CategoryMask = categories;
        Property_Flags = properties;
        AI_Combat_Power = power;
        Hyperspace = hyperspace;
        if (max_speed < 1e18f) {
            Hyperspace_Speed = hyperspace_speed;
            Max_Speed = max_speed;
            // The members' turn rates are already scaled; stored unscaled, so that
            // running the pass again (after a reload) gives the same values.
            const float scale = Turning_Scale();
            Max_Rate_Of_Turn = scale != 0.0f ? turn_rate / scale : turn_rate;
            Min_Speed = scale != 0.0f ? min_speed / scale : min_speed;
        }
    }

    AffiliationFactions.clear();
    if (!Affiliation.empty()) {
        for (const std::string& name : Affiliation) {
            FactionClass* faction = FactionList.Find_Faction_By_Name(name);
            if (faction == nullptr) {
                Assert_Failed("faction != NULL", __FILE__, __LINE__);
                std::string message;
                String_Printf(message, "Error: Can't find referenced faction %s for object type %s", name.c_str(),
                              Name.c_str());
                Warning_Message_Popup(message.c_str());
                continue;
            }
            AffiliationFactions.push_back(faction);
        }
    } else {
        FactionClass* neutral = FactionList.Get_Neutral_Faction();
        if (neutral == nullptr) {
            Assert_Failed("neutral_faction != NULL", __FILE__, __LINE__);
        } else {
            Affiliation.push_back(neutral->Get_Name());
            AffiliationFactions.push_back(neutral);
        }
    }

    HardPointDataList.clear();
    HardPointModels.clear();
    for (int i = 0; i < HardPoints.Count(); ++i) {
        HardPointDataClass* hard_point = HardPointDataManager.Find_Hard_Point_Data(HardPoints[i]);
        if (hard_point == nullptr) {
            std::string message;
            String_Printf(message, "Error: Can't find referenced hard point data %s for object type %s",
                          HardPoints[i].c_str(), Name.c_str());
            Debug_Printf("%s\n", message.c_str());
            Warning_Message_Popup(message.c_str());
            Assert_Failed("hard_point != NULL", __FILE__, __LINE__);
            continue;
        }
        HardPointDataList.push_back(hard_point);
        HardPointModels.emplace_back();
        if (!Has_Behavior_Name("WEAPON") && hard_point->Fire_Min_Range_Distance > Targeting_Min_Attack_Distance) {
            Targeting_Min_Attack_Distance = hard_point->Fire_Min_Range_Distance;
        }
    }
    HardPointsLoaded = false;

    if (!Cinematic_Object_Only) {
        const DatabaseNameIntPairListType* lists[] = {&Starting_Spawned_Units_Tech_0, &Starting_Spawned_Units_Tech_1,
                                                      &Starting_Spawned_Units_Tech_2, &Starting_Spawned_Units_Tech_3,
                                                      &Starting_Spawned_Units_Tech_4, &Starting_Spawned_Units_Tech_5};
        for (int level = 0; level < 6; ++level) {
            for (const DatabaseNameIntPairStruct& entry : *lists[level]) {
                GameObjectTypeClass* spawned = entry.Type.Get();
                if (spawned == nullptr) {
                    Assert_Failed("!garrison_type", __FILE__, __LINE__);
                    continue;
                }
                spawned->Add_Carrier_Unit(this, level);
            }
        }
    }

    AttackOverrides.clear();
    for (DatabaseNamePairStruct& entry : SFXEvent_Attack_Override) {
        entry.FirstObject = nullptr;
        entry.SecondObject = nullptr;
        const GameObjectTypeClass* target = GameObjectTypeManager::Find_Object_Type(entry.First.c_str());
        if (target == nullptr) {
            std::string message;
            String_Printf(message, "ERROR: Object type '%s' entry: Can't find referenced object type '%s' in "
                          "<SFXEvent_Attack_Override> entry.\n", Name.c_str(), entry.First.c_str());
            Warning_Message_Popup(message.c_str());
            continue;
        }
        SFXEventClass* sound = TheSFXEventManager.Find_Event(entry.Second.c_str());
        if (sound == nullptr) {
            std::string message;
            String_Printf(message, "ERROR: Object type '%s' entry: Can't find referenced SFXEvent type '%s' in "
                          "<SFXEvent_Attack_Override> entry.\n", Name.c_str(), entry.Second.c_str());
            Warning_Message_Popup(message.c_str());
            continue;
        }
        entry.FirstObject = target;
        AttackOverrides.emplace_back(target, sound);
    }

    if (!Selection_Blob_Material_Name.empty()) {
        SelectionBlobMaterial = TheShadowBlobManager.Get_Material_Handle(Selection_Blob_Material_Name);
    }
    if (!Highlight_Blob_Material_Name.empty()) {
        HighlightBlobMaterial = TheShadowBlobManager.Get_Material_Handle(Highlight_Blob_Material_Name);
    }

    if (Behaves_Like(BEHAVIOR_TACTICAL_SUPER_WEAPON, 2) && Space_Override_Population_Value != 0) {
        Assert_Failed("Behaves_Like(BEHAVIOR_TACTICAL_SUPER_WEAPON, SUB_GAME_MODE_SPACE) && "
                      "SpaceOverridePopulationValue != 0", __FILE__, __LINE__);
        Space_Override_Population_Value = 0;
    }
    if (Behaves_Like(BEHAVIOR_TACTICAL_SUPER_WEAPON, 1) && Land_Override_Population_Value != 0) {
        Assert_Failed("Behaves_Like(BEHAVIOR_TACTICAL_SUPER_WEAPON, SUB_GAME_MODE_LAND) && "
                      "LandOverridePopulationValue != 0", __FILE__, __LINE__);
        Land_Override_Population_Value = 0;
    }

    if (GameObjectTypeClass* marked = Place_Other_Type_At_Every_Specific_Marker_Position.Get()) {
        marked->MarkerPlaced = true;
    }
}

void GameObjectTypeClass::Add_Carrier_Unit(GameObjectTypeClass* carrier, int tech_level)
{
    const int list = tech_level >= 0 && tech_level < CARRIER_LIST_COUNT - 1 ? tech_level : CARRIER_LIST_COUNT - 1;
    std::vector<GameObjectTypeClass*>& carriers = CarrierUnits[list];
    if (std::find(carriers.begin(), carriers.end(), carrier) == carriers.end()) {
        carriers.push_back(carrier);
    }
}

const std::vector<GameObjectTypeClass*>& GameObjectTypeClass::Get_Carrier_Units(int tech_level) const
{
    if (tech_level >= CARRIER_LIST_COUNT - 1) {
        Assert_Failed("tech_level >= ARRAY_SIZE(CarrierUnitsByTechLevel)", __FILE__, __LINE__);
        return CarrierUnits[CARRIER_LIST_COUNT - 1];
    }
    for (int level = tech_level; level >= 0; --level) {
        if (!CarrierUnits[level].empty()) {
            return CarrierUnits[level];
        }
    }
    return CarrierUnits[CARRIER_LIST_COUNT - 1];
}

// --- Movement and combat values ---------------------------------------------------------------

float& GameObjectTypeClass::Debug_Speed_Multiplier()
{
    static float multiplier = 1.0f;
    return multiplier;
}

int& GameObjectTypeClass::Current_Sub_Mode()
{
    static int mode = SUB_GAME_MODE_INVALID;
    return mode;
}

int& GameObjectTypeClass::Current_Map_Environment()
{
    static int environment = -1;
    return environment;
}

float GameObjectTypeClass::Turning_Scale() const
{
    if (Behaves_Like(BEHAVIOR_PROJECTILE)) {
        return 1.0f;
    }
    // The game constants' per-mode speed factors apply once a game mode runs; without one
    // the factor is 1.
    return 1.0f * Debug_Speed_Multiplier();
}

float GameObjectTypeClass::Get_Team_Base_Max_Speed(const std::vector<const GameObjectTypeClass*>& members) const
{
    float lowest = -1.0f;
    for (const GameObjectTypeClass* member : members) {
        if (member == nullptr) {
            Assert_Failed("!object_type", __FILE__, __LINE__);
            continue;
        }
        const float speed = member->Get_Base_Max_Speed();
        if (lowest < 0.0f || speed < lowest) {
            lowest = speed;
        }
    }
    // A team without members has no speed of its own to offer: it moves at the type's.
    if (lowest < 0.0f) {
        return Max_Speed;
    }
    return lowest <= Max_Speed ? lowest : Max_Speed;
}

float GameObjectTypeClass::Get_Stopped_Rate_Of_Turn() const
{
    return Stopped_Rate_Of_Turn > 0.0f ? Stopped_Rate_Of_Turn : Get_Max_Rate_Of_Turn();
}

float GameObjectTypeClass::Get_Rotation_Animation_Rate() const
{
    const float stopped = Get_Stopped_Rate_Of_Turn();
    return stopped > 0.0f && Rotation_Animation_Speed > 0.0f ? stopped / Rotation_Animation_Speed : 1.0f;
}

float GameObjectTypeClass::Get_Movement_Animation_Rate() const
{
    const float speed = Get_Scaled_Movement_Animation_Speed();
    return speed != 0.0f ? Get_Max_Speed() / speed : 1.0f;
}

float GameObjectTypeClass::Get_Tactical_Health() const
{
    return Tactical_Health;
}

float GameObjectTypeClass::Get_AI_Combat_Power() const
{
    if (Current_Sub_Mode() == 0) {
        return AI_Combat_Power;
    }
    auto scaled = [this](const MultiNameReferenceClass& members) {
        const GameObjectTypeClass* first = members.Get(0);
        if (first == nullptr || !first->Create_Team) {
            return AI_Combat_Power;
        }
        float fraction = static_cast<float>(Max_Squad_Size) / static_cast<float>(members.Get_Count());
        fraction = std::clamp(fraction, 0.0f, 1.0f);
        return AI_Combat_Power * fraction;
    };
    if (Company_Units.Get_Count() > 0) {
        return scaled(Company_Units);
    }
    if (Squadron_Units.Get_Count() > 0) {
        return scaled(Squadron_Units);
    }
    return AI_Combat_Power;
}

GameObjectTypeClass* GameObjectTypeClass::Get_Projectile_Type(int index) const
{
    if (index < 0) {
        Assert_Failed("index < 0", __FILE__, __LINE__);
        return nullptr;
    }
    if (index >= Projectile_Types.Get_Count()) {
        Assert_Failed("index >= ProjTypes.Get_Count()", __FILE__, __LINE__);
        return nullptr;
    }
    return Projectile_Types.Get(index);
}

float GameObjectTypeClass::Get_Targeting_Max_Attack_Distance() const
{
    const GameObjectTypeClass* grenade = nullptr;
    if (Projectile_Types.Get_Count() > 0) {
        const GameObjectTypeClass* projectile = Projectile_Types.Get(0);
        if (projectile != nullptr && projectile->Projectile_Category == 3) {
            grenade = projectile;
        }
    } else if (Behaves_Like(BEHAVIOR_PROJECTILE) && Projectile_Category == 3) {
        grenade = this;
    }
    if (grenade != nullptr) {
        const float speed = grenade->Get_Max_Speed();
        return speed * speed / (grenade->Projectile_Grenade_Gravity * grenade->Projectile_Grenade_Gravity_Lob_Mod);
    }
    return Targeting_Max_Attack_Distance;
}

int GameObjectTypeClass::Get_Projectile_Appearance_Delay_Frames(int index) const
{
    return index >= 0 && index < Projectile_Appearance_Delay_Frames.Count() ? Projectile_Appearance_Delay_Frames[index]
                                                                            : 0;
}

int32_t GameObjectTypeClass::Get_Vorune_Alignment() const
{
    if (Vorune_Strength < 0.0f || Vorune_Strength > 1.0f) {
        Assert_Failed("VoruneStrength >= 0.0f && VoruneStrength <= 1.0f", __FILE__, __LINE__);
    }
    return The_Vorune;
}

const ModelClass* GameObjectTypeClass::Current_Model() const
{
    std::lock_guard<std::mutex> guard(ModelLock.Get());
    switch (Current_Sub_Mode()) {
        case 0: return GalacticModel.Get();
        case 1: return LandModel.Get();
        case 2: return SpaceModel.Get();
        default: return nullptr;
    }
}

// Without a model loader that reads geometry, models have no bounding box yet: the
// model-based extents are 0, the custom extents apply as written.
float GameObjectTypeClass::Get_Obstacle_Width() const { return Obstacle_Width; }
float GameObjectTypeClass::Get_Obstacle_Height() const { return Obstacle_Height; }
float GameObjectTypeClass::Get_Model_Half_Height() const { return 0.0f; }

void GameObjectTypeClass::Get_Hard_Extents(float& x, float& y) const
{
    if (Custom_Hard_XExtent > 0.0f && Custom_Hard_YExtent > 0.0f) {
        x = Custom_Hard_XExtent * Scale_Factor;
        y = Custom_Hard_YExtent * Scale_Factor;
        return;
    }
    if (Current_Model() == nullptr) {
        x = y = 0.0f;
        return;
    }
    x = Custom_Hard_XExtent > 0.0f ? Custom_Hard_XExtent * Scale_Factor : 0.0f;
    y = Custom_Hard_YExtent > 0.0f ? Custom_Hard_YExtent * Scale_Factor : 0.0f;
}

float GameObjectTypeClass::Get_Hard_XExtent() const
{
    return Custom_Hard_XExtent > 0.0f ? Custom_Hard_XExtent * Scale_Factor : 0.0f;
}

float GameObjectTypeClass::Get_Hard_YExtent() const
{
    return Custom_Hard_YExtent > 0.0f ? Custom_Hard_YExtent * Scale_Factor : 0.0f;
}

float GameObjectTypeClass::Get_Soft_Footprint_Radius() const
{
    if (Custom_Soft_Footprint_Radius > 0.0f) return Custom_Soft_Footprint_Radius * Scale_Factor;
    if (Space_Obstacle_Radius > 0.0f) return Space_Obstacle_Radius * Scale_Factor;
    // The model's horizontal half extents (0 until models carry a bounding box).
    return 0.0f;
}

// --- Economy, planets, look-ups ----------------------------------------------------------------

float GameObjectTypeClass::Get_Build_Time() const
{
    // Production_Speed_Factor of the game constants scales this once they carry it (1 by default).
    return static_cast<float>(Build_Time_Seconds) * 1.0f;
}

int32_t GameObjectTypeClass::Get_Tactical_Build_Cost(bool multiplayer_tactical) const
{
    if (!multiplayer_tactical && Tactical_Build_Cost_Campaign > 0) {
        return Tactical_Build_Cost_Campaign;
    }
    return Tactical_Build_Cost_Multiplayer;
}

int32_t GameObjectTypeClass::Get_Population_Value(int sub_mode) const
{
    if (sub_mode == 2 && Space_Override_Population_Value >= 0) {
        return Space_Override_Population_Value;
    }
    if (sub_mode == 1 && Land_Override_Population_Value >= 0) {
        return Land_Override_Population_Value;
    }
    return Population_Value;
}

int32_t GameObjectTypeClass::Get_Max_Political_Control_For_Faction(const FactionClass* faction) const
{
    if (faction == nullptr) {
        Assert_Failed("faction == NULL", __FILE__, __LINE__);
        return 0;
    }
    return Value_For_Faction(Planet_Max_Political_Control_For_Faction, faction, 5);
}

bool GameObjectTypeClass::Is_Restricted_On_Planet(const GameObjectTypeClass* type) const
{
    if (type == nullptr) {
        return false;
    }
    return (type->CategoryMask & Planet_Restricted_Unit_Categories) != 0 || Planet_Restricted_Unit_Types.Contains(type);
}

bool GameObjectTypeClass::Is_Required_Special_Structure_Alternative(int index) const
{
    return std::find(Required_Special_Structures_OR_Indices.begin(), Required_Special_Structures_OR_Indices.end(),
                     index) != Required_Special_Structures_OR_Indices.end();
}

bool GameObjectTypeClass::Is_Victory_Relevant(int sub_mode) const
{
    if (Victory_Relevant) {
        return true;
    }
    if (sub_mode == -1) {
        sub_mode = Current_Sub_Mode();
    }
    if (sub_mode == 1) return Land_Victory_Relevant;
    if (sub_mode == 2) return Space_Victory_Relevant;
    return false;
}

bool GameObjectTypeClass::Is_Affiliated_With_Faction(const FactionClass* faction) const
{
    if (faction == nullptr) {
        Assert_Failed("faction != NULL", __FILE__, __LINE__);
        return false;
    }
    return std::find(AffiliationFactions.begin(), AffiliationFactions.end(), faction) != AffiliationFactions.end();
}

std::string GameObjectTypeClass::Get_Lua_Object_Name() const
{
    std::string name = "GameObjectType_";
    for (char c : Name) {
        if (c != ' ') name += c;
    }
    return name;
}

int GameObjectTypeClass::Find_Zurrel_Slot(int32_t zurrel_type) const
{
    if (zurrel_type == -1) {
        Assert_Failed("zurrel_type == ZURREL_NONE", __FILE__, __LINE__);
        return -1;
    }
    const int32_t slots[] = {Zurrel_1_Type, Zurrel_2_Type, Zurrel_3_Type};
    for (int i = 0; i < 3; ++i) {
        if (slots[i] == zurrel_type) return i;
    }
    return -1;
}

float GameObjectTypeClass::Get_Zurrel_Credit_Cost(int32_t zurrel_type) const
{
    const float values[] = {Zurrel_1_Credit_Cost, Zurrel_2_Credit_Cost, Zurrel_3_Credit_Cost};
    const int slot = Find_Zurrel_Slot(zurrel_type);
    return slot >= 0 ? values[slot] : 0.0f;
}

int32_t GameObjectTypeClass::Get_Zurrel_Required_Unit_Count(int32_t zurrel_type) const
{
    const int32_t values[] = {Zurrel_1_Required_Unit_Count, Zurrel_2_Required_Unit_Count, Zurrel_3_Required_Unit_Count};
    const int slot = Find_Zurrel_Slot(zurrel_type);
    return slot >= 0 ? values[slot] : 0;
}

int32_t GameObjectTypeClass::Get_Zurrel_Required_Mission_Type(int32_t zurrel_type) const
{
    const int32_t values[] = {Zurrel_1_Required_Mission_Type, Zurrel_2_Required_Mission_Type,
                              Zurrel_3_Required_Mission_Type};
    const int slot = Find_Zurrel_Slot(zurrel_type);
    return slot >= 0 ? values[slot] : -1;
}

int32_t GameObjectTypeClass::Get_Zurrel_Tactical_Game_Mode(int32_t zurrel_type) const
{
    const int32_t values[] = {Zurrel_1_Tactical_Game_Mode, Zurrel_2_Tactical_Game_Mode, Zurrel_3_Tactical_Game_Mode};
    const int slot = Find_Zurrel_Slot(zurrel_type);
    return slot >= 0 ? values[slot] : -1;
}

float GameObjectTypeClass::Get_Zurrel_Success_Credit_Bonus(int32_t zurrel_type) const
{
    const float values[] = {Zurrel_1_Success_Credit_Bonus, Zurrel_2_Success_Credit_Bonus, Zurrel_3_Success_Credit_Bonus};
    const int slot = Find_Zurrel_Slot(zurrel_type);
    return slot >= 0 ? values[slot] : 0.0f;
}

const DatabaseNameIntPairListType* GameObjectTypeClass::Spawned_List(const DatabaseNameIntPairListType* const* lists,
                                                                     int tech_level)
{
    for (int level = std::min(tech_level, 5); level >= 0; --level) {
        if (!lists[level]->empty()) {
            return lists[level];
        }
    }
    return nullptr;
}

int GameObjectTypeClass::Get_Starting_Spawned_Unit_Count(int tech_level) const
{
    const DatabaseNameIntPairListType* lists[] = {&Starting_Spawned_Units_Tech_0, &Starting_Spawned_Units_Tech_1,
                                                  &Starting_Spawned_Units_Tech_2, &Starting_Spawned_Units_Tech_3,
                                                  &Starting_Spawned_Units_Tech_4, &Starting_Spawned_Units_Tech_5};
    const DatabaseNameIntPairListType* list = Spawned_List(lists, tech_level);
    return list != nullptr ? static_cast<int>(list->size()) : 0;
}

GameObjectTypeClass* GameObjectTypeClass::Get_Starting_Spawned_Unit(int tech_level, int index) const
{
    const DatabaseNameIntPairListType* lists[] = {&Starting_Spawned_Units_Tech_0, &Starting_Spawned_Units_Tech_1,
                                                  &Starting_Spawned_Units_Tech_2, &Starting_Spawned_Units_Tech_3,
                                                  &Starting_Spawned_Units_Tech_4, &Starting_Spawned_Units_Tech_5};
    for (int level = std::min(tech_level, 5); level >= 0; --level) {
        if (!lists[level]->empty()) {
            if (index < 0 || index >= static_cast<int>(lists[level]->size())) {
                Assert_Failed(index < 0 ? "index < 0"
                                        : "index >= static_cast<int>(StartingSpawnedUnits[tech_level].size())",
                              __FILE__, __LINE__);
                return nullptr;
            }
            return (*lists[level])[static_cast<size_t>(index)].Type.Get();
        }
    }
    return nullptr;
}

// The quantity a spawn list gives a type; 0 when the list is missing or does not name it.
static int Spawned_Quantity(const DatabaseNameIntPairListType* list, const GameObjectTypeClass* type)
{
    if (list == nullptr) return 0;
    for (const DatabaseNameIntPairStruct& entry : *list) {
        if (entry.Type.Get() == type) return entry.Value;
    }
    return 0;
}

int GameObjectTypeClass::Get_Starting_Spawned_Unit_Quantity(int tech_level, const GameObjectTypeClass* type) const
{
    const DatabaseNameIntPairListType* lists[] = {&Starting_Spawned_Units_Tech_0, &Starting_Spawned_Units_Tech_1,
                                                  &Starting_Spawned_Units_Tech_2, &Starting_Spawned_Units_Tech_3,
                                                  &Starting_Spawned_Units_Tech_4, &Starting_Spawned_Units_Tech_5};
    return Spawned_Quantity(Spawned_List(lists, tech_level), type);
}

int GameObjectTypeClass::Get_Reserve_Spawned_Unit_Quantity(int tech_level, const GameObjectTypeClass* type) const
{
    const DatabaseNameIntPairListType* lists[] = {&Reserve_Spawned_Units_Tech_0, &Reserve_Spawned_Units_Tech_1,
                                                  &Reserve_Spawned_Units_Tech_2, &Reserve_Spawned_Units_Tech_3,
                                                  &Reserve_Spawned_Units_Tech_4, &Reserve_Spawned_Units_Tech_5};
    return Spawned_Quantity(Spawned_List(lists, tech_level), type);
}

GameObjectTypeClass* GameObjectTypeClass::Get_Marker_Specific_Object_Type(int index) const
{
    if (index < 0 || index >= Marker_For_Specific_Object_Type.Get_Count()) {
        Assert_Failed(index < 0 ? "index >= 0" : "index < MarkerSpecificObjectTypes.Get_Count()", __FILE__, __LINE__);
        return nullptr;
    }
    return Marker_For_Specific_Object_Type.Get(index);
}

int32_t GameObjectTypeClass::Get_Death_Clone_Key(int32_t damage_type, int damage_index)
{
    return damage_type == 1 && damage_index != -1 ? damage_index + 24 : damage_type;
}

GameObjectTypeClass* GameObjectTypeClass::Get_Death_Clone_Type(int32_t damage_type, int damage_index, int choice) const
{
    auto found = Death_Clone.find(Get_Death_Clone_Key(damage_type, damage_index));
    if (found == Death_Clone.end()) {
        return nullptr;
    }
    const MultiNameReferenceClass& clones = found->second;
    const int count = clones.Get_Count();
    if (count == 0 || choice >= count) {
        return nullptr;
    }
    if (choice < 0) {
        choice = count == 1 ? 0 : SyncRandom.Get(0, count - 1);
    }
    return clones.Get(choice);
}

bool GameObjectTypeClass::Get_Squadron_Member_Offset(Vector3& out, int index) const
{
    if (index < 0) {
        Assert_Failed("member_index < 0", __FILE__, __LINE__);
    }
    if (index >= 0 && index < Squadron_Offsets.Count()) {
        out = Squadron_Offsets[index];
        return true;
    }
    out = Vector3(0.0f, 0.0f, 0.0f);
    return false;
}

int GameObjectTypeClass::Get_Faction_Anim_Subindex(const FactionClass* faction) const
{
    if (faction == nullptr) {
        Assert_Failed("!faction", __FILE__, __LINE__);
        return 0xFFFF;
    }
    return Value_For_Faction(Faction_Anim_Subindex, faction, 0xFFFF);
}

bool GameObjectTypeClass::Is_Presence_Animated_Type(const GameObjectTypeClass* type) const
{
    return Get_Presence_Animation(type) != -1;
}

int32_t GameObjectTypeClass::Get_Presence_Animation(const GameObjectTypeClass* type) const
{
    for (const auto& group : Presence_Induced_Animations) {
        if (group.Names.Contains(type)) {
            return group.Value;
        }
    }
    return -1;
}

SFXEventClass* GameObjectTypeClass::Get_Attack_SFX_Event_For_Target(const GameObjectTypeClass* target) const
{
    if (target == nullptr) {
        Assert_Failed("target_object_type == NULL", __FILE__, __LINE__);
        return nullptr;
    }
    for (const auto& entry : AttackOverrides) {
        if (entry.first == target) {
            return entry.second;
        }
    }
    return SFXEvent_Attack.Get();
}

HardPointDataClass* GameObjectTypeClass::Get_Hard_Point_Data(int index) const
{
    return index >= 0 && index < Get_Hard_Point_Count() ? HardPointDataList[static_cast<size_t>(index)] : nullptr;
}

// --- Models ------------------------------------------------------------------------------------------

ModelClass* GameObjectTypeClass::Load_Model_File(const std::string& name, const std::string& animation_override,
                                                 const char* warning)
{
    const std::string path = std::string(MODEL_FOLDER) + name;
    ModelClass* model =
        QVRender::Load_Model(path.c_str(), animation_override.empty() ? nullptr : animation_override.c_str());
    if (model == nullptr && warning != nullptr) {
        std::string message;
        String_Printf(message, warning, path.c_str());
        Debug_Printf("%s", message.c_str());
        Warning_Message_Popup(message.c_str());
    }
    return model;
}

void GameObjectTypeClass::Load_Galactic_Models()
{
    struct SlotStruct
    {
        const std::string*    Name;
        SmartPtr<ModelClass>* Slot;
        const char*           Warning;
    } slots[] = {
        {&Galactic_Model_Name, &GalacticModel, "WARNING: Unable to Load_Model_And_Animations %s for GalacticModel\n"},
        {&Galactic_Fleet_Override_Model_Name, &GalacticFleetOverrideModel,
         "WARNING: Unable to Load_Model_And_Animations %s for GalacticFleetOverrideModel\n"},
        {&Destroyed_Galactic_Model_Name, &DestroyedGalacticModel,
         "WARNING: Unable to Load_Model_And_Animations %s for DestroyedGalacticModel\n"},
    };
    for (SlotStruct& slot : slots) {
        if (slot.Name->empty()) {
            *slot.Slot = nullptr;
            continue;
        }
        ModelClass* model = Load_Model_File(*slot.Name, std::string(), slot.Warning);
        *slot.Slot = model;
    }
    GalacticLoaded = true;
}

ModelClass* GameObjectTypeClass::Load_Land_Model()
{
    ModelClass* parent = nullptr;
    if (Projectile_Custom_Render == 1 || Projectile_Custom_Render == 2) {
        // A beam or kite projectile draws itself: one empty model carries its renderable.
        LandModel = new ModelClass;
        parent = LandModel.Get();
    } else if (Land_Model_Name.empty()) {
        LandModel = nullptr;
        LandDeathCloneModel = nullptr;
    } else {
        const int environment = Current_Map_Environment();
        if (LandModel && !Land_Terrain_Model_Mapping.empty() && environment == LandModelEnvironment) {
            return nullptr;
        }
        std::string file = Land_Model_Name;
        for (const DatabaseValueTextPairStruct& pair : Land_Terrain_Model_Mapping) {
            if (pair.Value == environment) {
                file = pair.Text;
                break;
            }
        }
        LandModelEnvironment = environment;
        ModelClass* model = Load_Model_File(file, Land_Model_Anim_Override_Name,
                                            "WARNING: Unable to Load_Model_And_Animations %s for Tactical LandModel\n");
        LandModel = model;
        parent = model;
        const GameObjectTypeClass* clone = Get_Death_Clone_Type(1, -1, 0);
        if (clone != nullptr && !clone->Land_Model_Name.empty()) {
            ModelClass* clone_model =
                Load_Model_File(clone->Land_Model_Name, std::string(),
                                "WARNING: Unable to Load_Model_And_Animations %s for LandDeathCloneModel\n");
            LandDeathCloneModel = clone_model;
        }
    }
    if (Land_Terrain_Model_Mapping.empty()) {
        LandLoaded = true;
    }
    return parent;
}

ModelClass* GameObjectTypeClass::Load_Space_Model()
{
    ModelClass* parent = nullptr;
    if (Projectile_Custom_Render == 1 || Projectile_Custom_Render == 2) {
        SpaceModel = new ModelClass;
        parent = SpaceModel.Get();
    } else if (Space_Model_Name.empty()) {
        SpaceModel = nullptr;
        SpaceDeathCloneModel = nullptr;
    } else {
        ModelClass* model = Load_Model_File(Space_Model_Name, Space_Model_Anim_Override_Name,
                                            "WARNING: Unable to Load_Model_And_Animations %s for Tactical SpaceModel\n");
        SpaceModel = model;
        parent = model;
        const GameObjectTypeClass* clone = Get_Death_Clone_Type(1, -1, 0);
        if (clone != nullptr && !clone->Space_Model_Name.empty()) {
            ModelClass* clone_model =
                Load_Model_File(clone->Space_Model_Name, std::string(),
                                "WARNING: Unable to Load_Model_And_Animations %s for SpaceDeathCloneModel\n");
            SpaceDeathCloneModel = clone_model;
        }
    }
    SpaceLoaded = true;
    return parent;
}

void GameObjectTypeClass::Load_Parent_Model_Extras(ModelClass* parent, int sub_mode)
{
    tvHModel* skeleton = parent->Get_HModel();
    if (!HardPointsLoaded) {
        if (HardPointDataList.size() != HardPointModels.size()) {
            Assert_Failed("HardPoints.Get_Size() == HardPointModels.Get_Size()", __FILE__, __LINE__);
            HardPointModels.resize(HardPointDataList.size());
        }
        for (size_t j = 0; j < HardPointDataList.size(); ++j) {
            HardPointDataClass* hard_point = HardPointDataList[j];
            if (hard_point == nullptr) {
                Assert_Failed("hard_point_data != NULL", __FILE__, __LINE__);
                continue;
            }
            if (!hard_point->Model_To_Attach.empty()) {
                const std::string path = std::string(MODEL_FOLDER) + hard_point->Model_To_Attach;
                ModelClass* model = QVRender::Load_Model(path.c_str(), nullptr);
                HardPointModels[j] = model;
                if (model == nullptr) {
                    std::string message;
                    String_Printf(message, "Error: Unable to Load_Model_And_Animations %s for hard point %s of %s\n",
                                  path.c_str(), hard_point->Get_Name().c_str(), Name.c_str());
                    Debug_Printf("%s", message.c_str());
                    Warning_Message_Popup(message.c_str());
                } else {
                    if (skeleton->Find_Bone(hard_point->Attachment_Bone.c_str()) == -1) {
                        std::string message;
                        String_Printf(message, "Error: Can't find hard point attachment bone named %s for hard point %s\n",
                                      hard_point->Attachment_Bone.c_str(), hard_point->Get_Name().c_str());
                        Debug_Printf("%s", message.c_str());
                        Warning_Message_Popup(message.c_str());
                    }
                }
            }
            if (!hard_point->Damage_Decal.empty() && skeleton->Find_Sub_Object(hard_point->Damage_Decal.c_str()) == -1) {
                std::string message;
                String_Printf(message, "Error: Can't find damage decal subobject named %s for hard point %s\n",
                              hard_point->Damage_Decal.c_str(), hard_point->Get_Name().c_str());
                Debug_Printf("%s", message.c_str());
                Warning_Message_Popup(message.c_str());
            }
        }
        HardPointsLoaded = true;
    }

    TargetBoneIndexes.clear();
    for (int i = 0; i < Target_Bones.Count(); ++i) {
        const int bone = skeleton->Find_Bone(Target_Bones[i].c_str());
        if (bone == -1) {
            std::string message;
            String_Printf(message, "Error: %s has an XML target bone named '%s', which is not found in the model.\n",
                          Name.c_str(), Target_Bones[i].c_str());
            Debug_Printf("%s", message.c_str());
            Warning_Message_Popup(message.c_str());
            continue;
        }
        TargetBoneIndexes.push_back(bone);
    }
    GarrisonBoneIndexes.clear();
    for (int i = 0; i < Garrison_Bone_Names.Count(); ++i) {
        const int bone = skeleton->Find_Bone(Garrison_Bone_Names[i].c_str());
        if (bone != -1) {
            GarrisonBoneIndexes.push_back(bone);
        }
    }
    const int highest = skeleton->Get_Max_Alternate_Index();
    if (Num_Garrison_Guns > 0 && highest > 0) {
        // A new table replaces the one of an earlier load.
        FirePointBones.assign(static_cast<size_t>(highest), std::vector<int>());
        for (int m = 0; m < highest; ++m) {
            for (int n = 0; n < Num_Garrison_Guns; ++n) {
                std::string bone;
                String_Printf(bone, n <= 9 ? "FP_0%d_ALT%d" : "FP_%d_ALT%d", n, m);
                FirePointBones[static_cast<size_t>(m)].push_back(skeleton->Find_Bone(bone.c_str()));
            }
        }
        FirePointTableBuilt = true;
    }
    std::vector<int> parts;
    for (const char* word : {"STEALTH", "buildup", "charged"}) {
        skeleton->Find_Sub_Objects(word, parts);
        for (int part : parts) skeleton->Get_Sub_Object(part)->Set_Hidden(true);
    }
    if (sub_mode == 1 && Cache_Crusher_Boxes && Behaves_Like(BEHAVIOR_SQUASH, 1)) {
        // Crusher sub-objects carry no geometry until the model layer reads model files.
        CrusherBoxes.clear();
    }
}

void GameObjectTypeClass::Load_Model_And_Animations(int sub_mode)
{
    if (sub_mode < SUB_GAME_MODE_INVALID) {
        Assert_Failed("game_mode >= SUB_GAME_MODE_FIRST", __FILE__, __LINE__);
        return;
    }
    if (sub_mode >= SUB_GAME_MODE_TOTAL) {
        Assert_Failed("game_mode < SUB_GAME_MODE_TOTAL", __FILE__, __LINE__);
        return;
    }
    if (sub_mode == SUB_GAME_MODE_INVALID) {
        sub_mode = Current_Sub_Mode();
        if (sub_mode == SUB_GAME_MODE_INVALID) {
            return;
        }
    }
    std::vector<GameObjectTypeClass*> replacements;
    {
        // The loading thread and the main thread may ask at once: one loads, the other
        // waits and finds the models there.
        std::lock_guard<std::mutex> guard(ModelLock.Get());
        ModelClass* parent = nullptr;
        if (sub_mode == 0) {
            if (!GalacticLoaded) {
                Load_Galactic_Models();
            }
        } else if (sub_mode == 1) {
            if (!LandLoaded) {
                parent = Load_Land_Model();
            }
        } else if (!SpaceLoaded) {
            parent = Load_Space_Model();
        }
        if (parent != nullptr) {
            Load_Parent_Model_Extras(parent, sub_mode);
            for (int i = 0; i < Death_By_TSW_Replacements.Get_Count(); ++i) {
                GameObjectTypeClass* other = Death_By_TSW_Replacements.Get(i);
                if (other != nullptr && other != this) {
                    replacements.push_back(other);
                }
            }
        }
    }
    for (GameObjectTypeClass* other : replacements) {
        Debug_Printf("%s: Loading additional assets for TSW replacement object type %s\n", Name.c_str(),
                     other->Name.c_str());
        other->Load_Model_And_Animations(sub_mode);
    }
}

ModelClass* GameObjectTypeClass::Get_Model_For_Sub_Mode(int sub_mode, bool planet_destroyed)
{
    if (sub_mode == SUB_GAME_MODE_INVALID) {
        sub_mode = Current_Sub_Mode();
        if (sub_mode == SUB_GAME_MODE_INVALID) {
            Assert_Failed("game_mode == SUB_GAME_MODE_INVALID", __FILE__, __LINE__);
            return nullptr;
        }
    }
    Load_Model_And_Animations(sub_mode);
    std::lock_guard<std::mutex> guard(ModelLock.Get());
    switch (sub_mode) {
        case 0: return planet_destroyed ? DestroyedGalacticModel.Get() : GalacticModel.Get();
        case 1: return LandModel.Get();
        case 2: return SpaceModel.Get();
        default:
            Assert_Failed("false", __FILE__, __LINE__);
            return nullptr;
    }
}

ModelClass* GameObjectTypeClass::Get_Hard_Point_Model(int index) const
{
    std::lock_guard<std::mutex> guard(ModelLock.Get());
    return index >= 0 && index < static_cast<int>(HardPointModels.size()) ? HardPointModels[static_cast<size_t>(index)].Get()
                                                                          : nullptr;
}

const std::vector<int>* GameObjectTypeClass::Get_Fire_Point_Bones(int alternative) const
{
    if (!FirePointTableBuilt || alternative < 0 || alternative >= static_cast<int>(FirePointBones.size())) {
        return nullptr;
    }
    return &FirePointBones[static_cast<size_t>(alternative)];
}
