#pragma once
// The game object: one unit, structure, planet, fleet, team, projectile, effect or
// marker of a game mode.
//
// What an object can do comes from the behaviours attached to it and from the data
// packs that hold the state of its optional features; everything that is not per-object
// state it asks its type. Every object belongs to exactly one game-object manager, which
// creates it, services it each frame and deletes it (by dropping the last reference) at
// the end of a service pass; the object keeps a plain pointer back to that manager.
//
// Ownership: the object owns its data packs, its hard-point list with every hard point
// in it and its script reference; it holds counted references on its model, name tag,
// each attached behaviour (the behaviour's one own reference) and each ability data
// record. Object pointers among its members (container, attach parent, death clone)
// are plain pointers that the code moving them keeps consistent.
//
// Lock-step: everything here runs on the main thread inside the simulation. Random
// draws come from the synchronised generator only; the behaviour service order is the
// list order (never addresses); the checksum reads values, never pointers, and nothing
// machine-local decides what it covers.
//
// The header is organised by topic; the functions of each topic live in the object's
// .cpp file of that topic (GameObject.cpp: construction and teardown; GameObjectBehaviors:
// behaviour list and per-frame service; GameObjectDataPacks: the creating accessors;
// GameObjectScript: script, base level and planet queries; GameObjectDebug: checksum
// and text dump). Later topics add their own files.

#include "RTS/Behavior.h"
#include "RTS/FrameCountdownTimer.h"
#include "RTS/GameObjectManager.h"
#include "RTS/GameObjectType.h"
#include "RTS/Root.h"
#include "QVRender/Model.h"
#include "QVRender/Scene2d.h"
#include "ROZuv/DynamicVector.h"
#include "ROZuv/LiteVector.h"
#include "ROZuv/MultiList.h"
#include "ROZuv/PooledObject.h"
#include "ROZuv/QVMath/CullSystem.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/QVSignal/SignalGenerator.h"
#include "ROZuv/SmartPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class AbilityCountdownDataPackClass;
class AffectedByShieldDataPackClass;
class AIDataPackClass;
class AmbientSFXDataPackClass;
class BarrageAreaDataPackClass;
class BaseShieldDataPackClass;
class BoardableDataPackClass;
class BombDataPackClass;
class BuzzKlemitsDataPackClass;
class CapturePointDataPackClass;
class CashPointDataPackClass;
class DamageTrackingDataPackClass;
class DeathDataPackClass;
class DebrisDataPackClass;
class DemolitionDataPackClass;
class DeployTroopersDataPackClass;

class DynamicTransformDataPackClass;
class EarthquakeDataPackClass;
class FactionClass;
class FlagshipDataPackClass;
class FleetDataPackClass;
class GameModeClass;
class GarrisonDataPackClass;
class GUIDataPackClass;
class HardPointClass;
class HintDataPackClass;
class IdleDataPackClass;
class InfectionDataPackClass;
class InvulnerableDataPackClass;
class LandObstacleDataPackClass;
class LightEffectDataPackClass;
class LocomotorDataPackClass;
class LuaScriptClass;
class LureDataPackClass;
class MarkerDataPackClass;
class ModelClass;
class OrientedBox2Class;
class PlanetaryDataPackClass;
class PlayerClass;
class ProductionDataPackClass;
class ProjectileDataPackClass;
class ProximityMineDataPackClass;
class RadarMapDataPackClass;
class RenderObjClass;
class SelectionDataPackClass;
class SFXEventClass;
class SpawnIndigenousUnitsDataPackClass;
class SpawnSquadronDataPackClass;
class SpecialAbilityDataClass;
class SpecialAbilityDataPackClass;
class SpecialWeaponDataPackClass;
class SquadLeaderDataPackClass;
class TacticalBuildObjectsDataPackClass;
class TacticalCombatantDataPackClass;
class TacticalSellDataPackClass;
class TacticalSuperWeaponDataPackClass;
class TacticalUnderConstructionDataPackClass;
class TeamDataPackClass;
class TelekinesisDataPackClass;
class TransportDataPackClass;
class VehicleThiefDataPackClass;
class ZurrelSystemsDataPackClass;

// Unit ability types: 1 .. ABILITY_COUNT - 1 are valid; 0 is none.
constexpr int ABILITY_NONE  = 0;
constexpr int ABILITY_COUNT = 77;

// Signal kinds a game object sends itself.
constexpr int QV_SIGNAL_ENGINES_ONLINE        = 23;   // disabled engines came back (no payload)
constexpr int QV_SIGNAL_OWNER_CHANGED         = 26;   // ObjectOwnerChangedDataClass
constexpr int QV_SIGNAL_ABILITY_NEBULA_OFF    = 43;   // AbilitySignalDataClass
constexpr int QV_SIGNAL_ABILITY_READY         = 44;   // AbilitySignalDataClass

// Station levels of a star base.
constexpr int BASE_NONE          = 0;
constexpr int BASE_LEVEL_1       = 1;
constexpr int BASE_LEVEL_MAXIMUM = 5;

// ---------------------------------------------------------------------------------
// Signal payloads sent by game objects. Made by the sender for one send only; a
// listener must not keep the pointer.

class AbilitySignalDataClass : public SignalDataClass
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "AbilitySignalDataClass", parent "SignalDataClass"
    const RuntimeTypeStruct* Get_Runtime_Type() const override;

    int AbilityType = 0;   // the unit ability type, 1..76; 0 = none
};

class ObjectOwnerChangedDataClass : public SignalDataClass
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "ObjectOwnerChangedDataClass", parent "SignalDataClass"
    const RuntimeTypeStruct* Get_Runtime_Type() const override;

    PlayerClass* OldOwner = nullptr;   // null when there was no such player
    PlayerClass* NewOwner = nullptr;   // null when there is no such player
};

// ---------------------------------------------------------------------------------
// One delayed hit: counted down by the object's service and applied when it reaches 0.
struct PendingDamageStruct
{
    int32_t     DamageType = 0;
    float       Damage = 0.0f;
    int32_t     SourceOwnerID = -1;   // the attacker's owner; -1 when none
    int32_t     FramesLeft = 1;       // at least 1 when queued
    int32_t     DamageTypeCRC = 0;    // the projectile's damage-type name CRC; 0 when none
    std::string HardPointName;        // empty: the hull
};

// The object's state of one unit ability type.
struct UnitAbilitySlotStruct
{
    UnitAbilitySlotStruct() = default;
    ~UnitAbilitySlotStruct() { Active = false; }
    UnitAbilitySlotStruct(const UnitAbilitySlotStruct&) = delete;
    UnitAbilitySlotStruct& operator=(const UnitAbilitySlotStruct&) = delete;

    bool Is_Available() const { return AbilityData.Get() != nullptr; }
    bool Is_Active() const    { return AbilityData.Get() != nullptr && Active; }
    SpecialAbilityDataClass* Get_Ability_Data() const { return AbilityData.Get(); }
    void Set_Ability_Data(SpecialAbilityDataClass* data) { AbilityData = data; }
    // Reports a slot without ability data, and stores the flag either way.
    void Set_Active(bool active);
    bool Is_Autofire() const { return Autofire; }
    void Set_Autofire(bool autofire) { Autofire = autofire; }

    SmartPtr<SpecialAbilityDataClass> AbilityData;   // null when the type does not grant the ability
    bool Active = false;
    bool Autofire = false;
};

// The five status bytes. Bits not named here keep their default.
enum GameObjectStatusBits : uint8_t
{
    // byte 0
    STATUS0_TOOLTIP_REFRESH              = 0x01,
    STATUS0_DELETE_PENDING               = 0x02,
    STATUS0_MARKED_FOR_DEATH             = 0x04,
    STATUS0_CINEMATIC_ANIMATION_PLAYING  = 0x08,
    STATUS0_STUNNED                      = 0x10,
    STATUS0_IGNORES_DAMAGE               = 0x20,
    STATUS0_DEAD                         = 0x40,
    STATUS0_DEATH_CLONE                  = 0x80,
    // byte 1
    STATUS1_TRANSFORM_DIRTY              = 0x01,
    STATUS1_BURNING                      = 0x02,
    STATUS1_COMBINED                     = 0x08,
    STATUS1_PREVENT_OPPORTUNITY_FIRE     = 0x10,
    STATUS1_HELD_BY_GRAVITY_FIELD        = 0x40,
    STATUS1_CANNOT_BE_KILLED             = 0x80,
    // byte 2
    STATUS2_SPAWNED_OBJECT               = 0x02,
    STATUS2_CONVERTED_TO_ENEMY           = 0x04,
    STATUS2_NOT_CONVERSION_TARGET        = 0x08,
};

constexpr int GAME_OBJECT_STATUS_BYTES = 5;
// Every object starts from this template.
constexpr uint8_t GAME_OBJECT_STATUS_DEFAULTS[GAME_OBJECT_STATUS_BYTES] = {0x01, 0x00, 0x60, 0x00, 0x03};

// Set while the frame synchroniser writes its dump after a loss of synchronisation:
// objects then build no model, skip their script on load and keep their light-effect
// pack at teardown.
bool Is_Sync_Dump_Running();

class GameObjectClass : public RootClass,
                        public MultiLinkedListMember,
                        public PooledObjectClass<GameObjectClass, 64, EmptyLockerClass>,
                        public CullObjectClass,
                        public SignalGeneratorClass
{
public:
    // ---- Construction and teardown (GameObject.cpp) ----
    // The creating constructor; the manager's creation is its only caller. A null
    // manager is reported and leaves the object unusable (no id, no Init).
    GameObjectClass(GameObjectManagerClass* manager, const GameObjectTypeClass* type, int owner,
                    const Vector3& position, const Vector3& facing, bool apply_layer_z_adjust, bool death_clone);
    // The load constructor: defaults, owner -1, no type; the object's Load finishes it.
    explicit GameObjectClass(GameObjectManagerClass* manager);
    ~GameObjectClass() override;
    GameObjectClass(const GameObjectClass&) = delete;
    GameObjectClass& operator=(const GameObjectClass&) = delete;

    // (Re)builds the object from its type: health, abilities, model, behaviours, script,
    // hard points, special abilities, radar pack.
    void Init(bool is_loading, bool apply_behaviors_when_loading, bool reset_data_packs);
    // Rebuilds an object whose type was reloaded: behaviours, hard points and model;
    // health fraction, locks, limbo, container, data packs and a running script stay.
    void Reinitialize();
    // Reports a null manager and stores it all the same.
    void Set_Game_Object_Manager(GameObjectManagerClass* new_manager);
    void On_Player_Relationships_Changed();

    // ---- Reference counting and the root interface ----
    uint32_t   Add_Ref(uint64_t owner) override { return RootClass::Add_Ref(owner); }
    uint32_t   Release_Ref(uint64_t owner) override { return RootClass::Release_Ref(owner); }
    // Type 0 answers the object itself; a type outside 0..105 is reported and answers null.
    RootClass* Get_Behavior(int type) override;
    // The cull systems ask for the object's box (answered by Get_Bounding_Box).
    const AABoxClass& Get_Cull_Box() const override;

    // ---- Identity, ownership and relations ----
    uint32_t     Get_ID() const { return ID; }
    uint32_t     Get_Parent_Mode_ID() const { return ParentModeID; }
    void         Set_Parent_Mode_ID(uint32_t id) { ParentModeID = id; }
    int          Get_Owner() const { return Owner; }
    int          Get_Owner_Player_ID() const { return Owner; }
    PlayerClass* Get_Owner_Player() const;
    FactionClass* Get_Owner_Faction() const;
    const GameObjectTypeClass* Get_Type() const { return Type; }
    ModelClass*  Get_Model() const { return Model.Get(); }
    GameObjectManagerClass* Get_Manager() const { return GameObjectManager; }
    // The manager's game mode; null without a manager.
    GameModeClass* Get_Game_Mode() const;
    GameObjectClass* Get_Parent_Container_Object() const { return ParentContainerObject; }
    void         Set_Parent_Container_Object(GameObjectClass* container) { ParentContainerObject = container; }
    GameObjectClass* Get_Death_Clone_Object() const { return DeathCloneObject; }
    void         Set_Death_Clone_Object(GameObjectClass* clone) { DeathCloneObject = clone; }
    GameObjectClass* Get_Attach_Parent_Object() const { return AttachParentObject; }
    int32_t      Get_Attach_Bone_Index() const { return AttachBoneIndex; }
    // True when the object has a behaviour registered for the type; a type outside
    // 0..105 is reported ("type < 0", "type >= BEHAVIOR_COUNT") and answers false.
    bool         Behaves_Like(int type) const;
    int          Get_Total_Hard_Points() const { return HardPoints != nullptr ? HardPoints->Get_Count() : 0; }
    HardPointClass* Get_Hard_Point(int index) const;

    // ---- Placement ----
    const Vector3&  Get_Position() const { return Position; }
    const Vector3&  Get_Facing() const { return Facing; }
    const Vector3&  Get_Facing_Vector() const { return Facing; }
    const Vector3&  Get_Display_Facing() const { return DisplayFacing; }
    const Vector3&  Get_Creation_Position() const { return CreationPosition; }
    const Matrix3D& Get_Transform() const { return Transform; }
    // The locomotor pack's last two transforms; the object's own without a locomotor pack.
    const Matrix3D& Get_Previous_Transform() const;
    const Matrix3D& Get_Transform_Before_Previous() const;
    // Setters keep Facing and DisplayFacing consistent and mark the transform; a
    // non-finite position or facing is reported and changes nothing (GameObjectModel.cpp).
    void  Set_Display_Facing(const Vector3& facing);
    // Positions, turning and small placement queries (GameObjectPlacement.cpp).
    // Adds the type's Layer_Z_Adjust (when not 0) to the height; the transform is marked.
    void  Set_Position_With_Layer_Z_Adjust(const Vector3& position);
    // Turns the heading and/or pitch toward the target by at most max_turn degrees (the
    // type's rate of turn when max_turn <= 0), the short way round; roll never changes.
    void  Turn_Toward_Facing(const Vector3& target, float max_turn, bool turn_heading, bool turn_pitch);
    void  Turn_Toward_Position(const Vector3& point, float max_turn, bool turn_heading, bool turn_pitch);
    // A box shared by all objects: read it before the next call. The model's box, or a
    // 0.1 box from the position without a model.
    const AABoxClass& Get_Bounding_Box() const;
    // The point ranged weapons aim at: the position raised by Ranged_Target_Z_Adjust.
    void  Get_Ranged_Target_Position(Vector3& out) const;
    bool  Is_Owned_By_Local_Player() const;

    // ---- Distances, footprint, hard extents and the oriented box (GameObjectExtents.cpp) ----
    // Without a type the footprint and extent queries report "!object_type" and answer 0.
    float Get_Distance(const Vector3& point) const;
    float Get_Distance_Squared(const Vector3& point) const;
    float Get_Soft_Footprint_Diameter() const;
    // The diameter in units of 20 world units.
    float Get_Soft_Footprint_Diameter_Units() const;
    float Get_Soft_Footprint_Radius() const;
    float Get_Hard_X_Extent() const;
    float Get_Hard_Y_Extent() const;
    // Either pointer may be null.
    void  Get_Hard_Extents(float* x, float* y) const;
    // Fills both (either may be null) and returns the length of (x, y).
    float Get_Hard_Extents_Length(float* x, float* y) const;
    // The hard extents about the position moved by the type's extent offsets, turned to
    // the heading; fills box and returns it.
    OrientedBox2Class& Get_Oriented_Box(OrientedBox2Class& box) const;
    bool  Can_Deploy() const;
    // The type's Auto_Deploys, and its Deploys too when require_deploys is set.
    bool  Auto_Deploy_Enabled(bool require_deploys) const;

    // ---- Extrapolation and intercept points (GameObjectIntercept.cpp) ----
    // Position after seconds at the last frame's step; a shared vector every call overwrites.
    const Vector3& Extrapolate_Position(float seconds) const;
    // The point to aim at so that a shot of projectile_speed (units per frame) from the
    // shooter meets the target's aim point: along a straight line, or on the circle the
    // target turns on (straight-line rule when that circle is unusable). Without a
    // solution out is the zero vector and found (when given) false.
    static Vector3& Compute_Linear_Intercept(Vector3& out, const GameObjectClass* target, const Vector3& aim_point,
                                             const Vector3& shooter_position, float projectile_speed,
                                             bool* found = nullptr);
    static Vector3& Compute_Intercept(Vector3& out, const GameObjectClass* target, const Vector3& aim_point,
                                      const Vector3& shooter_position, float projectile_speed, bool* found = nullptr);

    // ---- State ----
    float   Get_Health() const { return Health; }
    void    Set_Health(float health) { Health = health; }
    bool    Is_In_Limbo() const { return InLimbo; }
    bool    Is_Locally_Visible() const { return IsLocallyVisible; }
    bool    Is_Engaged_In_Hero_Clash() const { return IsEngagedInHeroClash; }
    bool    Is_Delete_Pending() const { return Status_Bit(0, STATUS0_DELETE_PENDING); }
    bool    Is_Dead() const { return Status_Bit(0, STATUS0_DEAD); }
    bool    Is_Death_Clone() const { return Status_Bit(0, STATUS0_DEATH_CLONE); }
    bool    Is_Marked_For_Death() const { return Status_Bit(0, STATUS0_MARKED_FOR_DEATH); }
    bool    Is_Cinematic_Animation_Playing() const { return Status_Bit(0, STATUS0_CINEMATIC_ANIMATION_PLAYING); }
    // Marks a must-finish animation of that many simulation frames from the mode's current
    // frame; the object's service clears the mark when they have passed.
    void    Start_Cinematic_Animation(int32_t frames);
    bool    Is_Ignoring_Damage() const { return Status_Bit(0, STATUS0_IGNORES_DAMAGE); }
    bool    Is_Facing_Locked() const { return Status_Bit(0, STATUS0_STUNNED); }
    bool    Is_Transform_Dirty() const { return Status_Bit(1, STATUS1_TRANSFORM_DIRTY); }
    bool    Is_Burning() const { return Status_Bit(1, STATUS1_BURNING); }
    void    Set_Burning(bool burning) { Set_Status_Bit(1, STATUS1_BURNING, burning); }
    bool    Is_Combined() const { return Status_Bit(1, STATUS1_COMBINED); }
    bool    Is_Opportunity_Fire_Prevented() const { return Status_Bit(1, STATUS1_PREVENT_OPPORTUNITY_FIRE); }
    void    Set_Prevent_Opportunity_Fire(bool prevent) { Set_Status_Bit(1, STATUS1_PREVENT_OPPORTUNITY_FIRE, prevent); }
    bool    Is_Held_By_Gravity_Field() const { return Status_Bit(1, STATUS1_HELD_BY_GRAVITY_FIELD); }
    bool    Can_Not_Be_Killed() const { return Status_Bit(1, STATUS1_CANNOT_BE_KILLED); }
    bool    Is_Spawned_Object() const { return Status_Bit(2, STATUS2_SPAWNED_OBJECT); }
    bool    Is_Converted_To_Enemy() const { return Status_Bit(2, STATUS2_CONVERTED_TO_ENEMY); }
    bool    Is_Not_Conversion_Target() const { return Status_Bit(2, STATUS2_NOT_CONVERSION_TARGET); }
    bool    Needs_Tooltip_Refresh() const { return Status_Bit(0, STATUS0_TOOLTIP_REFRESH); }
    void    Mark_Display_Info_Changed() { Set_Status_Bit(0, STATUS0_TOOLTIP_REFRESH, true); }
    uint8_t Get_Status_Byte(int index) const { return (index >= 0 && index < GAME_OBJECT_STATUS_BYTES) ? Status[index] : 0; }
    // Reads and writes of one status bit (byte 0..4, mask); other Parts name their bits.
    bool    Status_Bit(int byte, uint8_t mask) const { return (Get_Status_Byte(byte) & mask) != 0; }
    void    Set_Status_Bit(int byte, uint8_t mask, bool on)
    {
        if (byte < 0 || byte >= GAME_OBJECT_STATUS_BYTES) return;
        Status[byte] = on ? static_cast<uint8_t>(Status[byte] | mask) : static_cast<uint8_t>(Status[byte] & ~mask);
    }
    // Plus or minus one attached object whose type has a positive Friendly_Damage_Amount.
    void    Adjust_Attached_Object_Count(bool up) { AttachedFriendlyDamageCount += up ? 1 : -1; }
    int32_t Get_Attached_Friendly_Damage_Count() const { return AttachedFriendlyDamageCount; }
    bool    Is_Serviced() const { return Serviced; }
    bool    Get_Delete_When_Dead() const { return DeleteWhenDead; }
    void    Set_Delete_When_Dead(bool on) { DeleteWhenDead = on; }
    bool    Is_Escort() const { return IsEscort; }
    int32_t Get_Movement_Lock_Count() const { return MovementLockCount; }
    int32_t Get_Damage_State_Index() const { return DamageStateIndex; }
    int8_t  Get_Killing_Player_ID() const { return KillingPlayerID; }
    int8_t  Get_Control_Group() const { return ControlGroup; }
    int8_t  Get_Enable_At_Level() const { return EnableAtLevel; }
    bool    Is_AI_Usable() const { return AIUsable; }
    bool    Get_Keep_After_Cinematic() const { return KeepAfterCinematic; }
    bool    Is_Interdiction_Disabled() const { return InterdictionDisabled; }
    bool    Get_Squadron_Spawner_Mark() const { return SquadronSpawnerMark; }
    bool    Get_Faction_Light_Tint() const { return FactionLightTint; }
    int8_t  Get_Marker_Slot() const { return MarkerSlot; }
    int32_t Get_Marker_ID() const { return MarkerID; }
    float   Get_Importance_Bonus() const { return ImportanceBonus; }
    void    Set_Importance_Bonus(float bonus) { ImportanceBonus = bonus; }
    int32_t Get_Weapon_Set_Index() const { return WeaponSetIndex; }
    float   Get_Price_Paid() const { return PricePaid; }
    void    Set_Price_Paid(float price) { PricePaid = price; }
    uint32_t Get_CRC() const { return CRC; }
    bool    Is_Stealth_Object() const;

    // ---- Unit abilities ----
    // The slot of an ability type; a type outside 0..76 is reported and answers slot 0.
    UnitAbilitySlotStruct&       Get_Unit_Ability_Slot(int ability_type);
    const UnitAbilitySlotStruct& Get_Unit_Ability_Slot(int ability_type) const;

    // ---- Behaviours and per-frame service (GameObjectBehaviors.cpp) ----
    // False only for a null behaviour; a full list (127) refuses the behaviour (logged).
    bool Attach_Behavior(BehaviorClass* behavior, bool loading);
    // False only for a null behaviour; drops the object's reference, which deletes it.
    bool Detach_Behavior(BehaviorClass* behavior);
    void Remove_All_Behaviors();
    int  Get_Behavior_Count() const { return Behaviors.Get_Count(); }
    BehaviorClass* Get_Behavior_At(int index) const { return Behaviors[index]; }
    int32_t Get_Num_Serviced_Behaviors() const { return NumServicedBehaviors; }
    uint8_t Get_Behavior_Index(int type) const { return (type >= 0 && type < BEHAVIOR_COUNT) ? BehaviorIndex[type] : 0xFF; }
    // Enables or disables the service of the behaviour of that type; nothing without one.
    void Enable_Behavior(int type, bool enable);
    // Creates and attaches each named behaviour; unknown names are reported and skipped.
    void Apply_Behaviors(const DatabaseStringDynamicVectorType* names, bool loading);
    void Apply_Campaign(const CampaignDataClass* campaign);
    // One simulation frame of the object; hold limits it to the model and conversion decay.
    void Service(int32_t frame, bool hold);

    // ---- Delayed damage ----
    const std::vector<PendingDamageStruct>& Get_Pending_Damage() const { return PendingDamage; }
    // Queues a hit for frames frames on (at least 1).
    void Add_Pending_Damage(const PendingDamageStruct& entry);

    // ---- Data packs: getters (never create) ----
    LocomotorDataPackClass*         Get_Locomotor_Data() const { return LocomotorData; }
    SelectionDataPackClass*         Get_Selection_Data() const { return SelectionData; }
    PlanetaryDataPackClass*         Get_Planetary_Data() const { return PlanetaryData; }
    FleetDataPackClass*             Get_Fleet_Data() const { return FleetData; }
    TransportDataPackClass*         Get_Transport_Data() const { return TransportData; }
    ProductionDataPackClass*        Get_Production_Data() const { return ProductionData; }
    IdleDataPackClass*              Get_Idle_Data() const { return IdleData; }
    SquadLeaderDataPackClass*       Get_Squad_Leader_Data() const { return SquadLeaderData; }
    ProjectileDataPackClass*        Get_Projectile_Data() const { return ProjectileData; }
    TacticalCombatantDataPackClass* Get_Tactical_Combatant_Data() const { return TacticalCombatantData; }
    FlagshipDataPackClass*          Get_Flagship_Data() const { return FlagshipData; }
    SpecialAbilityDataPackClass*    Get_Special_Ability_Data() const { return SpecialAbilityData; }
    AIDataPackClass*                Get_AI_Data() const { return AIData; }
    TeamDataPackClass*              Get_Team_Data() const { return TeamData; }
    SpawnSquadronDataPackClass*     Get_Spawn_Squadron_Data() const { return SpawnSquadronData; }
    SpawnIndigenousUnitsDataPackClass* Get_Spawn_Indigenous_Units_Data() const { return SpawnIndigenousUnitsData; }
    AmbientSFXDataPackClass*        Get_Ambient_SFX_Data() const { return AmbientSFXData; }
    DebrisDataPackClass*            Get_Debris_Data() const { return DebrisData; }
    TacticalUnderConstructionDataPackClass* Get_Tactical_Under_Construction_Data() const { return TacticalUnderConstructionData; }
    TacticalSellDataPackClass*      Get_Tactical_Sell_Data() const { return TacticalSellData; }
    TacticalSuperWeaponDataPackClass* Get_Tactical_Super_Weapon_Data() const { return TacticalSuperWeaponData; }
    TacticalBuildObjectsDataPackClass* Get_Tactical_Build_Objects_Data() const { return TacticalBuildObjectsData; }
    SpecialWeaponDataPackClass*     Get_Special_Weapon_Data() const { return SpecialWeaponData; }
    TelekinesisDataPackClass*       Get_Telekinesis_Data() const { return TelekinesisData; }
    EarthquakeDataPackClass*        Get_Earthquake_Data() const { return EarthquakeData; }
    AffectedByShieldDataPackClass*  Get_Affected_By_Shield_Data() const { return AffectedByShieldData; }
    BarrageAreaDataPackClass*       Get_Barrage_Area_Data() const { return BarrageAreaData; }
    VehicleThiefDataPackClass*      Get_Vehicle_Thief_Data() const { return VehicleThiefData; }
    DemolitionDataPackClass*        Get_Demolition_Data() const { return DemolitionData; }
    BombDataPackClass*              Get_Bomb_Data() const { return BombData; }
    CashPointDataPackClass*         Get_Cash_Point_Data() const { return CashPointData; }
    DamageTrackingDataPackClass*    Get_Damage_Tracking_Data() const { return DamageTrackingData; }
    LightEffectDataPackClass*       Get_Light_Effect_Data() const { return LightEffectData; }
    GUIDataPackClass*               Get_GUI_Data() const { return GUIData; }
    MarkerDataPackClass*            Get_Marker_Data() const { return MarkerData; }
    HintDataPackClass*              Get_Hint_Data() const { return HintData; }
    BaseShieldDataPackClass*        Get_Base_Shield_Data() const { return BaseShieldData; }
    DeathDataPackClass*             Get_Death_Data() const { return DeathData; }
    LureDataPackClass*              Get_Lure_Data() const { return LureData; }
    CapturePointDataPackClass*      Get_Capture_Point_Data() const { return CapturePointData; }
    AbilityCountdownDataPackClass*  Get_Ability_Countdown_Data() const { return AbilityCountdownData; }
    DeployTroopersDataPackClass*    Get_Deploy_Troopers_Data() const { return DeployTroopersData; }
    InvulnerableDataPackClass*      Get_Invulnerable_Data() const { return InvulnerableData; }
    RadarMapDataPackClass*          Get_Radar_Map_Data() const { return RadarMapData; }
    LandObstacleDataPackClass*      Get_Land_Obstacle_Data() const { return LandObstacleData; }
    GarrisonDataPackClass*          Get_Garrison_Data() const { return GarrisonData; }
    InfectionDataPackClass*         Get_Infection_Data() const { return InfectionData; }
    ProximityMineDataPackClass*     Get_Proximity_Mine_Data() const { return ProximityMineData; }
    BuzzKlemitsDataPackClass*       Get_Buzz_Klemits_Data() const { return BuzzKlemitsData; }
    ZurrelSystemsDataPackClass*     Get_Zurrel_Systems_Data() const { return ZurrelSystemsData; }
    BoardableDataPackClass*         Get_Boardable_Data() const { return BoardableData; }
    DynamicTransformDataPackClass*  Get_Dynamic_Transform_Data() const { return DynamicTransformData; }

    // ---- Data packs: creating accessors (GameObjectDataPacks.cpp) ----
    // Each makes its pack on the first call (once per object) and answers it.
    LocomotorDataPackClass*         Create_Locomotor_Data();
    SelectionDataPackClass*         Create_Selection_Data();
    // From five values of the object's type; without a type: reported, null.
    PlanetaryDataPackClass*         Create_Planetary_Data();
    FleetDataPackClass*             Create_Fleet_Data();
    TransportDataPackClass*         Create_Transport_Data();
    ProductionDataPackClass*        Create_Production_Data();
    IdleDataPackClass*              Create_Idle_Data();
    SquadLeaderDataPackClass*       Create_Squad_Leader_Data();
    ProjectileDataPackClass*        Create_Projectile_Data();
    TacticalCombatantDataPackClass* Create_Tactical_Combatant_Data();
    FlagshipDataPackClass*          Create_Flagship_Data();
    SpecialAbilityDataPackClass*    Create_Special_Ability_Data();
    AIDataPackClass*                Create_AI_Data();
    TeamDataPackClass*              Create_Team_Data();
    SpawnSquadronDataPackClass*     Create_Spawn_Squadron_Data();
    SpawnIndigenousUnitsDataPackClass* Create_Spawn_Indigenous_Units_Data();
    AmbientSFXDataPackClass*        Create_Ambient_SFX_Data();
    DebrisDataPackClass*            Create_Debris_Data();
    TacticalUnderConstructionDataPackClass* Create_Tactical_Under_Construction_Data();
    TacticalSellDataPackClass*      Create_Tactical_Sell_Data();
    TacticalSuperWeaponDataPackClass* Create_Tactical_Super_Weapon_Data();
    TacticalBuildObjectsDataPackClass* Create_Tactical_Build_Objects_Data();
    SpecialWeaponDataPackClass*     Create_Special_Weapon_Data();
    TelekinesisDataPackClass*       Create_Telekinesis_Data();
    EarthquakeDataPackClass*        Create_Earthquake_Data();
    AffectedByShieldDataPackClass*  Create_Affected_By_Shield_Data();
    BarrageAreaDataPackClass*       Create_Barrage_Area_Data();
    VehicleThiefDataPackClass*      Create_Vehicle_Thief_Data();
    DemolitionDataPackClass*        Create_Demolition_Data();
    BombDataPackClass*              Create_Bomb_Data();
    CashPointDataPackClass*         Create_Cash_Point_Data();
    DamageTrackingDataPackClass*    Create_Damage_Tracking_Data();
    LightEffectDataPackClass*       Create_Light_Effect_Data();
    GUIDataPackClass*               Create_GUI_Data();
    MarkerDataPackClass*            Create_Marker_Data();
    HintDataPackClass*              Create_Hint_Data();
    BaseShieldDataPackClass*        Create_Base_Shield_Data();
    DeathDataPackClass*             Create_Death_Data();
    LureDataPackClass*              Create_Lure_Data();
    CapturePointDataPackClass*      Create_Capture_Point_Data();
    AbilityCountdownDataPackClass*  Create_Ability_Countdown_Data();
    DeployTroopersDataPackClass*    Create_Deploy_Troopers_Data();
    InvulnerableDataPackClass*      Create_Invulnerable_Data();
    RadarMapDataPackClass*          Create_Radar_Map_Data();
    LandObstacleDataPackClass*      Create_Land_Obstacle_Data();
    GarrisonDataPackClass*          Create_Garrison_Data();
    InfectionDataPackClass*         Create_Infection_Data();
    ProximityMineDataPackClass*     Create_Proximity_Mine_Data();
    BuzzKlemitsDataPackClass*       Create_Buzz_Klemits_Data();
    ZurrelSystemsDataPackClass*     Create_Zurrel_Systems_Data();
    BoardableDataPackClass*         Create_Boardable_Data();
    DynamicTransformDataPackClass*  Create_Dynamic_Transform_Data();

    // ---- GUI highlight (GUIData); without the pack: reported, 0 / nothing ----
    float Get_GUI_Highlight_Level() const;
    void  Set_GUI_Highlight_Level(float level);
    float Get_GUI_Highlight_Duration() const;
    void  Set_GUI_Highlight_Duration(float seconds);
    float Get_GUI_Highlight_Start_Time() const;
    void  Set_GUI_Highlight_Start_Time(float seconds);
    // 0 without a pack, not reported.
    int   Get_GUI_Highlight_Mode() const;
    float Get_GUI_Cycle_Phase() const;
    void  Set_GUI_Cycle_Phase(float phase);
    // Without a pack: reported, black.
    Vector3 Get_GUI_Cycle_Color() const;
    void  Set_GUI_Cycle_Color(const Vector3& color);
    int   Get_GUI_Repeat_Count() const;
    void  Set_GUI_Repeat_Count(int count);

    // ---- Light effect (LightEffectData); without the pack: reported, 0 / black ----
    // 0 without a pack, not reported.
    int     Get_Light_Effect_Kind() const;
    Vector3 Get_Light_Effect_Color() const;
    Vector3 Get_Light_Effect_Second_Color() const;
    float   Get_Light_Effect_Duration() const;
    float   Get_Light_Effect_Start_Time() const;
    int     Get_Light_Effect_Pulse_Count() const;

    // ---- Script, base level and planet queries (GameObjectScript.cpp) ----
    // Runs once per object life; false when a fresh script cannot be made.
    bool  Create_Script(const char* script_name, bool from_save);
    LuaScriptClass* Get_Script() const { return LuaScript.Get(); }
    // The type a star base stands for with its destroyed hard points; level receives it.
    const GameObjectTypeClass* Get_Effective_Base_Type(int* base_level) const;
    int   Get_Zurrel_Type() const;
    bool  Is_Zurreled() const;
    float Get_Planet_Modifier_Sum() const;

    // ---- Checksum and debug text (GameObjectDebug.cpp) ----
    // The checksum of the object's simulation state; stored in CRC and returned.
    uint32_t Compute_CRC();

    // ---- Operations of later topics, in their least form until those are built ----
    // Rebuilds the render model for the current sub mode (headless: none).
    void Refresh_Model();
    void Refresh_Visibility(PlayerClass* player);
    void Set_Facing(const Vector3& facing);
    void Set_Position(const Vector3& position, bool update_transform);
    void Update_Transform();
    void Create_Hard_Points();
    void Detach_From_Attach_Parent();
    // Hull damage (after shields and hard points); clamps at 0 and at 1 for an object that
    // cannot be killed.
    void Apply_Hull_Damage(float damage, int damage_type, GameObjectClass* source, GameObjectClass* attacker,
                           int damage_type_index, int credited_player_id);
    // One hit; delayed hits come back here when they are due.
    void Take_Damage(int damage_type, float damage, GameObjectClass* source, const char* hard_point_name,
                     int source_owner_id, int damage_type_crc);
    float Get_Max_Health() const;
    float Get_Health_Fraction() const;
    void  Set_Health_Fraction(float fraction);
    // Hard points of the object that can be destroyed, and how many of those are.
    int   Get_Total_Destroyable_Hard_Points() const;
    int   Get_Total_Destroyed_Hard_Points() const;
    // Current over maximum health of the destroyable hard points; 0 when none are left.
    float Get_Hard_Point_Health_Percent() const;
    // The object behaving like a planet among this object and its containers, or null.
    GameObjectClass* Get_Containing_Planet() const;
    // The manager starts the deletion: DeletePending is set and signal 16 goes out once.
    void  Begin_Deletion();
    // The manager detaches departing: every link this object keeps to it is dropped.
    void  Forget_Object(GameObjectClass* departing);
    void  Set_Marked_For_Death(bool marked) { Set_Status_Bit(0, STATUS0_MARKED_FOR_DEATH, marked); }
    void  Set_Killing_Player_ID(int8_t player_id) { KillingPlayerID = player_id; }
    void  Set_Squadron_Spawner_Mark(bool mark) { SquadronSpawnerMark = mark; }
    void  Set_Converted_To_Enemy(bool converted) { Set_Status_Bit(2, STATUS2_CONVERTED_TO_ENEMY, converted); }
    void  Set_Dead(bool dead) { Set_Status_Bit(0, STATUS0_DEAD, dead); }
    void  Refresh_Model_Color(bool use_player_colors, const Vector3* color, bool repaint_always);
    // Whether the owner counts the player as an enemy; false without an owner.
    bool  Is_Enemy(int player_id, bool use_target_holder) const;
    bool  Is_Enemy(const PlayerClass* player, bool use_target_holder) const;
    // The type is a generic or a named hero; without a type: reported, false.
    bool  Is_Hero() const;
    // The type's space layer, or its stationary one for an object at rest.
    int   Get_Space_Layer(bool ignore_stationary) const;
    void  Apply_Initial_Unit_Abilities();
    float Get_Shield() const;
    // A negative value is reported and changes nothing; returns the shield after the set.
    float Set_Shield(float shield);

private:
    // Construction steps.
    void Set_Defaults();
    void Take_Unit_Abilities();
    void Apply_Type_Behaviors(bool is_loading);
    void Queue_Default_Autofire();
    void Set_Up_Special_Abilities(bool is_loading, bool apply_behaviors_when_loading);
    void Delete_Hard_Points();
    void Free_Data_Packs();
    void Clear_Data_Pack_Pointers();
    // Service steps.
    void Service_Simulation(int32_t frame);
    void Service_Pending_Damage();
    void Service_Behaviors(int32_t frame);
    void Service_Model(int32_t frame);
    void Service_Abilities_Script_Hard_Points(int32_t frame);
    void Service_Script();
    void Service_Conversion_Decay();
    void Register_Behavior_Type(BehaviorClass* behavior, bool at_front);

    // ---- Members, in declaration order ----
    uint32_t ID;                               // the manager's id; key of its id map
    uint32_t ParentModeID;                     // the object this one stands for in the parent mode
    int32_t  Owner;                            // owning player id; -1 = none
    float    Health;                           // hull health
    std::vector<PendingDamageStruct> PendingDamage;   // delayed hits, in queueing order
    Vector3  Position;
    Vector3  Facing;                           // three angles in degrees; Z is the heading
    Vector3  DisplayFacing;                    // the facing the model is drawn with
    Vector3  CreationPosition;                 // where the object was created (after the height adjustment)

    // The data packs (owned; null until created).
    LocomotorDataPackClass*         LocomotorData;
    SelectionDataPackClass*         SelectionData;
    PlanetaryDataPackClass*         PlanetaryData;
    FleetDataPackClass*             FleetData;
    TransportDataPackClass*         TransportData;
    ProductionDataPackClass*        ProductionData;
    IdleDataPackClass*              IdleData;
    SquadLeaderDataPackClass*       SquadLeaderData;
    ProjectileDataPackClass*        ProjectileData;
    TacticalCombatantDataPackClass* TacticalCombatantData;
    FlagshipDataPackClass*          FlagshipData;
    SpecialAbilityDataPackClass*    SpecialAbilityData;
    AIDataPackClass*                AIData;
    TeamDataPackClass*              TeamData;
    SpawnSquadronDataPackClass*     SpawnSquadronData;
    SpawnIndigenousUnitsDataPackClass* SpawnIndigenousUnitsData;
    AmbientSFXDataPackClass*        AmbientSFXData;
    DebrisDataPackClass*            DebrisData;
    TacticalUnderConstructionDataPackClass* TacticalUnderConstructionData;
    TacticalSellDataPackClass*      TacticalSellData;
    TacticalSuperWeaponDataPackClass* TacticalSuperWeaponData;
    TacticalBuildObjectsDataPackClass* TacticalBuildObjectsData;
    SpecialWeaponDataPackClass*     SpecialWeaponData;
    TelekinesisDataPackClass*       TelekinesisData;
    EarthquakeDataPackClass*        EarthquakeData;
    AffectedByShieldDataPackClass*  AffectedByShieldData;
    BarrageAreaDataPackClass*       BarrageAreaData;
    VehicleThiefDataPackClass*      VehicleThiefData;
    DemolitionDataPackClass*        DemolitionData;
    BombDataPackClass*              BombData;
    CashPointDataPackClass*         CashPointData;
    DamageTrackingDataPackClass*    DamageTrackingData;
    LightEffectDataPackClass*       LightEffectData;
    GUIDataPackClass*               GUIData;
    MarkerDataPackClass*            MarkerData;
    HintDataPackClass*              HintData;
    BaseShieldDataPackClass*        BaseShieldData;
    DeathDataPackClass*             DeathData;
    LureDataPackClass*              LureData;
    CapturePointDataPackClass*      CapturePointData;
    AbilityCountdownDataPackClass*  AbilityCountdownData;
    DeployTroopersDataPackClass*    DeployTroopersData;
    InvulnerableDataPackClass*      InvulnerableData;
    RadarMapDataPackClass*          RadarMapData;
    LandObstacleDataPackClass*      LandObstacleData;
    GarrisonDataPackClass*          GarrisonData;
    InfectionDataPackClass*         InfectionData;
    ProximityMineDataPackClass*     ProximityMineData;
    BuzzKlemitsDataPackClass*       BuzzKlemitsData;
    ZurrelSystemsDataPackClass*     ZurrelSystemsData;
    BoardableDataPackClass*         BoardableData;
    DynamicTransformDataPackClass*  DynamicTransformData;

    Matrix3D Transform;                        // world transform from Position and DisplayFacing
    LiteVector<BehaviorClass*> Behaviors;      // serviced behaviours first; at most 127
    int32_t  NumServicedBehaviors;             // length of the serviced prefix of Behaviors
    const GameObjectTypeClass* Type;           // null only in a load-constructed object before its load
    SmartPtr<ModelClass> Model;                // render model; null headless
    SmartPtr<DrawTextClass> HUDNameDrawText;   // name tag in the manager's HUD scene
    GameObjectClass* ParentContainerObject;    // fleet, transport, team or garrison holding it
    GameObjectManagerClass* GameObjectManager; // owning manager; never null for a working object
    GameObjectClass* DeathCloneObject;         // the clone playing this object's death
    uint32_t CRC;                              // cached synchronisation checksum
    DynamicVectorClass<HardPointClass*>* HardPoints;   // owned, with every hard point in it
    SmartPtr<LuaScriptClass> LuaScript;        // the object's own script
    GameObjectClass* AttachParentObject;       // object to whose bone this one is attached
    GameObjectClass* PendingAttachParentObject;// attach parent read by a load, applied after it
    int32_t  AttachBoneIndex;                  // bone of AttachParentObject
    RenderObjClass* AttachParentRenderObject;  // the parent's render object when scenes differ
    int32_t  DamageStateIndex;
    int32_t  LastDiminishingFirepowerHitFrame;
    Vector3  UnusedVector;                     // kept for the saved layout
    FrameCountdownTimerClass CinematicAnimationTimer;   // frames a must-finish animation holds the object
    float    ImportanceBonus;                  // added to the type's importance; decays each frame
    int32_t  WeaponSetIndex;                   // 0 or 1
    int32_t  AttachedFriendlyDamageCount;
    float    PricePaid;
    int8_t   KillingPlayerID;                  // credited with the destruction; -1 = none
    int8_t   ControlGroup;                     // local control group; -1 = none
    uint8_t  BehaviorIndex[BEHAVIOR_COUNT];    // behaviour type -> index in Behaviors; 0xFF = none
    int8_t   EnableAtLevel;                    // base level from which a map object is present
    bool     UnusedFlag;                       // kept for the saved layout
    bool     Serviced;                         // in the manager's service list
    bool     IsLocallyVisible;
    uint8_t  Status[GAME_OBJECT_STATUS_BYTES];
    bool     DeleteWhenDead;
    bool     IsEscort;
    bool     InLimbo;
    int32_t  MovementLockCount;
    int8_t   MarkerSlot;
    int32_t  MarkerID;
    bool     IsEngagedInHeroClash;
    bool     AudioLoopFlags[5];                // moving, idle, turret, ability active, suspended
    SFXEventClass* AudioLoopSpecialAbilityActiveSFXEvent;   // not owned
    bool     AIUsable;
    bool     KeepAfterCinematic;
    bool     InterdictionDisabled;
    bool     SquadronSpawnerMark;
    bool     FactionLightTint;
    UnitAbilitySlotStruct UnitAbility[ABILITY_COUNT];

    mutable AABoxClass CullBox;                // the box handed to the cull systems
};
