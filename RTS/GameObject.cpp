// Game object: construction, initialisation from the type, re-initialisation after a
// type reload, and teardown; the signal payloads; the small inline-interface helpers
// that need complete pack classes.

#include "RTS/GameObject.h"

#include "RTS/Abilities/SpecialAbilityData.h"
#include "RTS/DataPacks/AbilityCountdownDataPack.h"
#include "RTS/DataPacks/AffectedByShieldDataPack.h"
#include "RTS/DataPacks/AIDataPack.h"
#include "RTS/DataPacks/AmbientSFXDataPack.h"
#include "RTS/DataPacks/BarrageAreaDataPack.h"
#include "RTS/DataPacks/BaseShieldDataPack.h"
#include "RTS/DataPacks/BoardableDataPack.h"
#include "RTS/DataPacks/BombDataPack.h"
#include "RTS/DataPacks/BuzzKlemitsDataPack.h"
#include "RTS/DataPacks/CapturePointDataPack.h"
#include "RTS/DataPacks/CashPointDataPack.h"
#include "RTS/DataPacks/DamageTrackingDataPack.h"
#include "RTS/DataPacks/DeathDataPack.h"
#include "RTS/DataPacks/DebrisDataPack.h"
#include "RTS/DataPacks/DemolitionDataPack.h"
#include "RTS/DataPacks/DeployTroopersDataPack.h"
#include "RTS/DataPacks/DynamicTransformDataPack.h"
#include "RTS/DataPacks/EarthquakeDataPack.h"
#include "RTS/DataPacks/FlagshipDataPack.h"
#include "RTS/DataPacks/FleetDataPack.h"
#include "RTS/DataPacks/GarrisonDataPack.h"
#include "RTS/DataPacks/GUIDataPack.h"
#include "RTS/DataPacks/HintDataPack.h"
#include "RTS/DataPacks/IdleDataPack.h"
#include "RTS/DataPacks/InfectionDataPack.h"
#include "RTS/DataPacks/InvulnerableDataPack.h"
#include "RTS/DataPacks/LandObstacleDataPack.h"
#include "RTS/DataPacks/LightEffectDataPack.h"
#include "RTS/DataPacks/LocomotorDataPack.h"
#include "RTS/DataPacks/LureDataPack.h"
#include "RTS/DataPacks/MarkerDataPack.h"
#include "RTS/DataPacks/PlanetaryDataPack.h"
#include "RTS/DataPacks/ProductionDataPack.h"
#include "RTS/DataPacks/ProjectileDataPack.h"
#include "RTS/DataPacks/ProximityMineDataPack.h"
#include "RTS/DataPacks/RadarMapDataPack.h"
#include "RTS/DataPacks/SelectionDataPack.h"
#include "RTS/DataPacks/SpawnIndigenousUnitsDataPack.h"
#include "RTS/DataPacks/SpawnSquadronDataPack.h"
#include "RTS/DataPacks/SpecialAbilityDataPack.h"
#include "RTS/DataPacks/SpecialWeaponDataPack.h"
#include "RTS/DataPacks/SquadLeaderDataPack.h"
#include "RTS/DataPacks/TacticalBuildObjectsDataPack.h"
#include "RTS/DataPacks/TacticalCombatantDataPack.h"
#include "RTS/DataPacks/TacticalSellDataPack.h"
#include "RTS/DataPacks/TacticalSuperWeaponDataPack.h"
#include "RTS/DataPacks/TacticalUnderConstructionDataPack.h"
#include "RTS/DataPacks/TeamDataPack.h"
#include "RTS/DataPacks/TelekinesisDataPack.h"
#include "RTS/DataPacks/TransportDataPack.h"
#include "RTS/DataPacks/VehicleThiefDataPack.h"
#include "RTS/DataPacks/ZurrelSystemsDataPack.h"
#include "RTS/Events/SetAbilityAutofireEvent.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "RTS/HardPoint.h"
#include "RTS/EventQueue.h"
#include "RTS/Player.h"
#include "RTS/PlayerList.h"
#include "QVLua/LuaScript.h"
#include "QVRender/Model.h"
#include "ROZuv/Assert.h"
#include "ROZuv/PlayerProfile.h"
#include "ROZuv/QVDebug/ProfileScope.h"

#include <climits>
#include <cstring>

// ---------------------------------------------------------------------------------
// Unit ability slots.

void UnitAbilitySlotStruct::Set_Active(bool active)
{
    if (!(AbilityData.Get() != nullptr)) Assert_Failed("AbilityData", __FILE__, __LINE__);
    Active = active;
}

bool Is_Sync_Dump_Running()
{
    return FrameSynchronizer.WritingOutOfSyncReport;
}

// ---------------------------------------------------------------------------------
// Construction.

GameObjectClass::GameObjectClass(GameObjectManagerClass* manager, const GameObjectTypeClass* type, int owner,
                                 const Vector3& position, const Vector3& facing, bool apply_layer_z_adjust,
                                 bool death_clone)
{
    Set_Defaults();
    Type = type;
    Owner = owner;
    if (death_clone) {
        Status[0] = static_cast<uint8_t>(Status[0] | STATUS0_DEAD | STATUS0_DEATH_CLONE);
    }
    GameObjectManager = manager;
    if (manager == nullptr) {
        Assert_Failed("GameObjectManager", __FILE__, __LINE__);
        return;
    }
    ID = static_cast<uint32_t>(manager->Next_Object_ID());
    Position = position;
    if (apply_layer_z_adjust && type != nullptr && type->Get_Layer_Z_Adjust() != 0.0f) {
        Position.Z = Position.Z + type->Get_Layer_Z_Adjust();
    }
    CreationPosition = Position;
    Facing = facing;
    DisplayFacing = Facing;
    Transform.Make_Identity();
    Init(false, true, true);
    Refresh_Visibility(PlayerList.Get_Local_Player());
}

GameObjectClass::GameObjectClass(GameObjectManagerClass* manager)
{
    Set_Defaults();
    GameObjectManager = manager;
}

void GameObjectClass::Set_Defaults()
{
    ID = INVALID_OBJECT_ID;
    ParentModeID = INVALID_OBJECT_ID;
    Owner = PlayerClass::INVALID_PLAYER_ID;
    Health = 0.0f;
    Position = Vector3(true);
    Facing = Vector3(true);
    DisplayFacing = Vector3(true);
    CreationPosition = Vector3(true);
    Clear_Data_Pack_Pointers();
    Transform.Make_Identity();
    NumServicedBehaviors = 0;
    Type = nullptr;
    ParentContainerObject = nullptr;
    GameObjectManager = nullptr;
    DeathCloneObject = nullptr;
    CRC = 0;
    HardPoints = nullptr;
    AttachParentObject = nullptr;
    PendingAttachParentObject = nullptr;
    AttachBoneIndex = 0;
    AttachParentRenderObject = nullptr;
    DamageStateIndex = 0;
    LastDiminishingFirepowerHitFrame = 0;
    UnusedVector = Vector3(true);   // never left uninitialised: it is saved
    ImportanceBonus = 0.0f;
    WeaponSetIndex = 0;
    AttachedFriendlyDamageCount = 0;
    PricePaid = 0.0f;
    KillingPlayerID = -1;
    ControlGroup = -1;
    std::memset(BehaviorIndex, 0xFF, sizeof(BehaviorIndex));
    EnableAtLevel = 0;
    UnusedFlag = false;
    Serviced = false;
    IsLocallyVisible = true;
    std::memcpy(Status, GAME_OBJECT_STATUS_DEFAULTS, sizeof(Status));
    DeleteWhenDead = true;
    IsEscort = false;
    InLimbo = false;
    MovementLockCount = 0;
    MarkerSlot = -1;
    MarkerID = -1;
    IsEngagedInHeroClash = false;
    for (bool& flag : AudioLoopFlags) flag = false;
    AudioLoopSpecialAbilityActiveSFXEvent = nullptr;
    AIUsable = true;
    KeepAfterCinematic = false;
    InterdictionDisabled = false;
    SquadronSpawnerMark = false;
    FactionLightTint = false;
    CullBox = AABoxClass(Vector3(true), Vector3(true));
}

void GameObjectClass::Clear_Data_Pack_Pointers()
{
    LocomotorData = nullptr;
    SelectionData = nullptr;
    PlanetaryData = nullptr;
    FleetData = nullptr;
    TransportData = nullptr;
    ProductionData = nullptr;
    IdleData = nullptr;
    SquadLeaderData = nullptr;
    ProjectileData = nullptr;
    TacticalCombatantData = nullptr;
    FlagshipData = nullptr;
    SpecialAbilityData = nullptr;
    AIData = nullptr;
    TeamData = nullptr;
    SpawnSquadronData = nullptr;
    SpawnIndigenousUnitsData = nullptr;
    AmbientSFXData = nullptr;
    DebrisData = nullptr;
    TacticalUnderConstructionData = nullptr;
    TacticalSellData = nullptr;
    TacticalSuperWeaponData = nullptr;
    TacticalBuildObjectsData = nullptr;
    SpecialWeaponData = nullptr;
    TelekinesisData = nullptr;
    EarthquakeData = nullptr;
    AffectedByShieldData = nullptr;
    BarrageAreaData = nullptr;
    VehicleThiefData = nullptr;
    DemolitionData = nullptr;
    BombData = nullptr;
    CashPointData = nullptr;
    DamageTrackingData = nullptr;
    LightEffectData = nullptr;
    GUIData = nullptr;
    MarkerData = nullptr;
    HintData = nullptr;
    BaseShieldData = nullptr;
    DeathData = nullptr;
    LureData = nullptr;
    CapturePointData = nullptr;
    AbilityCountdownData = nullptr;
    DeployTroopersData = nullptr;
    InvulnerableData = nullptr;
    RadarMapData = nullptr;
    LandObstacleData = nullptr;
    GarrisonData = nullptr;
    InfectionData = nullptr;
    ProximityMineData = nullptr;
    BuzzKlemitsData = nullptr;
    ZurrelSystemsData = nullptr;
    BoardableData = nullptr;
    DynamicTransformData = nullptr;
}

// ---------------------------------------------------------------------------------
// Initialisation from the type.

void GameObjectClass::Init(bool is_loading, bool apply_behaviors_when_loading, bool reset_data_packs)
{
    ProfileScopeClass scope("GameObjectClass::Init");

    Serviced = false;
    NumServicedBehaviors = 0;
    Model = nullptr;
    HUDNameDrawText = nullptr;
    ParentContainerObject = nullptr;
    HardPoints = nullptr;   // callers reach Init without hard points
    if (reset_data_packs) {
        Clear_Data_Pack_Pointers();   // callers reach this without packs
    }
    IsLocallyVisible = true;
    QV_ASSERT(GameObjectManager != NULL);
    QV_ASSERT(Type != NULL);
    std::memset(BehaviorIndex, 0xFF, sizeof(BehaviorIndex));

    Health = Type != nullptr ? Type->Get_Tactical_Health() : 0.0f;
    DamageStateIndex = 0;
    LastDiminishingFirepowerHitFrame = 0;
    IsEscort = false;
    InLimbo = false;
    MovementLockCount = 0;
    for (bool& flag : AudioLoopFlags) flag = false;
    AudioLoopSpecialAbilityActiveSFXEvent = nullptr;

    if (Type != nullptr) {
        Take_Unit_Abilities();
        if (!Is_Sync_Dump_Running()) {
            Refresh_Model();
        }
        if (Model.Get() != nullptr) {
            Set_Facing(Facing);
            if (!is_loading) {
                Set_Position(Position, true);
            }
        }
        if (Is_Transform_Dirty()) {
            Update_Transform();
        }
        if (!is_loading || apply_behaviors_when_loading) {
            Apply_Type_Behaviors(is_loading);
            // A script still running through a re-initialisation is kept, not made twice.
            if (!Type->Lua_Script.empty() && LuaScript.Get() == nullptr) {
                Create_Script(Type->Lua_Script.c_str(), false);
            }
            Queue_Default_Autofire();
        }
        if (!Is_Death_Clone()) {
            Create_Hard_Points();
        }
        Set_Up_Special_Abilities(is_loading, apply_behaviors_when_loading);
        if (Type->Camera_Aligned && GameObjectManager != nullptr) {
            GameObjectManager->Add_To_Camera_Aligned_List(this);
        }
    }

    if (RadarMapData == nullptr) {
        Create_Radar_Map_Data();
    }
}

// Each ability data record of the type goes into the slot of its ability type; records
// of a type outside 1..76 are reported and skipped, so no slot is indexed out of range.
void GameObjectClass::Take_Unit_Abilities()
{
    for (const SmartPtr<SpecialAbilityDataClass>& data : Type->Unit_Abilities_Data) {
        if (data.Get() == nullptr) continue;
        const int ability_type = data->Get_Ability_Type();
        if (ability_type <= ABILITY_NONE || ability_type >= ABILITY_COUNT) {
            Assert_Failed("ability_type <= ABILITY_NONE || ability_type >= ABILITY_COUNT", __FILE__, __LINE__);
            continue;
        }
        UnitAbility[ability_type].Set_Ability_Data(data.Get());
    }
}

// The type's general list, then the list of the manager's sub mode.
void GameObjectClass::Apply_Type_Behaviors(bool is_loading)
{
    Apply_Behaviors(&Type->Behavior, is_loading);

    const DatabaseStringDynamicVectorType* mode_list = nullptr;
    GameModeClass* mode = Get_Game_Mode();
    const int sub_type = mode != nullptr ? mode->Get_Sub_Type() : -1;
    switch (sub_type) {
    case SUB_GAME_MODE_GALACTIC: mode_list = &Type->GalacticBehavior; break;
    case SUB_GAME_MODE_LAND:     mode_list = &Type->LandBehavior; break;
    case SUB_GAME_MODE_SPACE:    mode_list = &Type->SpaceBehavior; break;
    default:                     QV_ASSERT(false); break;
    }
    if (mode_list == nullptr) return;
    if (mode_list->Count() > CHAR_MAX) {
        if (!(mode_list->Count() <= CHAR_MAX)) Assert_Failed("behavior_list->Get_Count() <= CHAR_MAX", __FILE__, __LINE__);
    }
    Behaviors.Reserve(mode_list->Count());
    Apply_Behaviors(mode_list, is_loading);
}

// The local player's own objects switch on autofire for every ability that supports it
// when the profile asks for it. The switch travels as a command event, so every machine
// applies it at the same frame.
void GameObjectClass::Queue_Default_Autofire()
{
    if (Owner < 0 || Owner != PlayerList.Get_Local_Player_ID()) return;
    if (!ThePlayerProfile.AbilitiesDefaultToAutofire) return;
    for (const SmartPtr<SpecialAbilityDataClass>& data : Type->Unit_Abilities_Data) {
        if (data.Get() == nullptr || !data->Supports_Autofire) continue;
        const int ability_type = data->Get_Ability_Type();
        if (ability_type <= ABILITY_NONE || ability_type >= ABILITY_COUNT) {
            Assert_Failed("ability_type <= ABILITY_NONE || ability_type >= ABILITY_COUNT", __FILE__, __LINE__);
            continue;
        }
        OutgoingEventQueue.Add(new SetAbilityAutofireEventClass({ID}, ability_type, true));
    }
}

void GameObjectClass::Set_Up_Special_Abilities(bool is_loading, bool apply_behaviors_when_loading)
{
    if (Type->Abilities.empty()) return;
    Create_Special_Ability_Data();
    if (SpecialAbilityData == nullptr) {
        Assert_Failed("SpecialAbilityData != NULL", __FILE__, __LINE__);
        return;
    }
    SpecialAbilityManagerClass& abilities = SpecialAbilityData->Get_Manager();
    abilities.Init(this, Type, is_loading, apply_behaviors_when_loading, Get_Game_Mode());
    if (abilities.Has_Abilities() && !Serviced && GameObjectManager != nullptr) {
        GameObjectManager->Add_To_Service_List(this);
        Serviced = true;
    }
}

// ---------------------------------------------------------------------------------
// Re-initialisation after the type was reloaded. Health keeps its fraction of the
// (possibly new) maximum; locks, limbo, the container, the data packs and a running
// script stay: only what the type defines is rebuilt.

void GameObjectClass::Reinitialize()
{
    Detach_From_Attach_Parent();
    Model = nullptr;
    if (GameObjectManager != nullptr) {
        GameObjectManager->Remove_From_Camera_Aligned_List(this);
    }
    HUDNameDrawText = nullptr;
    Remove_All_Behaviors();
    Delete_Hard_Points();
    // Abilities may still hold the object in the service list; Init puts it back once
    // for whatever holds it after the rebuild, so it never stands there twice.
    if (Serviced && GameObjectManager != nullptr) {
        GameObjectManager->Remove_From_Service_List(this);
    }
    Serviced = false;

    // The type was reloaded already, so the fraction is taken against its new maximum:
    // the object keeps its health, never more than the new maximum.
    float health_fraction = Get_Health_Fraction();
    if (health_fraction > 1.0f) health_fraction = 1.0f;
    const bool    in_limbo = InLimbo;
    const int32_t movement_locks = MovementLockCount;
    GameObjectClass* container = ParentContainerObject;

    Init(false, false, false);   // keeps the data packs and a running script

    Set_Health_Fraction(health_fraction);
    InLimbo = in_limbo;
    MovementLockCount = movement_locks;
    ParentContainerObject = container;
    // A running script is serviced with the object.
    if (LuaScript.Get() != nullptr && !Serviced && GameObjectManager != nullptr) {
        GameObjectManager->Add_To_Service_List(this);
        Serviced = true;
    }

    if (SpecialAbilityData != nullptr) {
        SpecialAbilityData->Get_Manager().Re_Read_Abilities(Type);
    }
}

void GameObjectClass::Set_Game_Object_Manager(GameObjectManagerClass* new_manager)
{
    QV_ASSERT(new_manager != NULL);
    GameObjectManager = new_manager;
}

void GameObjectClass::On_Player_Relationships_Changed()
{
    if (SpecialAbilityData != nullptr) {
        SpecialAbilityData->Get_Manager().On_Player_Relationships_Changed();
    }
    if (Behaves_Like(BEHAVIOR_CAPTURE_POINT)) {
        RootClass* capture_point = Get_Behavior(BEHAVIOR_CAPTURE_POINT);
        if (!(capture_point != nullptr)) Assert_Failed("capture_point", __FILE__, __LINE__);
        // The capture-point behaviour refreshes its capture state once it is built.
    }
}

// ---------------------------------------------------------------------------------
// Teardown.

GameObjectClass::~GameObjectClass()
{
    // The AI's free stores, the base-shield list and the missile-shield list of the
    // projectiles forget the object here once those subsystems exist.
    Remove_All_Behaviors();
    if (GameModeManager.Get_Active_Mode() != nullptr) {
        Detach_From_Attach_Parent();
    }
    Model = nullptr;
    HUDNameDrawText = nullptr;
    ParentContainerObject = nullptr;
    if (LightEffectData != nullptr) {
        LightEffectData->LightObject = nullptr;
    }
    Delete_Hard_Points();
    if (LuaScript.Get() != nullptr) {
        LuaScript->Release_State();
        LuaScript = nullptr;
    }
    Free_Data_Packs();
}

void GameObjectClass::Delete_Hard_Points()
{
    if (HardPoints == nullptr) return;
    while (HardPoints->Count() > 0) {
        HardPointClass* hard_point = (*HardPoints)[0];
        if (!(hard_point != NULL)) Assert_Failed("HardPoints->Get_At( 0 ) != NULL", __FILE__, __LINE__);
        delete hard_point;
        HardPoints->Delete(0);
    }
    delete HardPoints;
    HardPoints = nullptr;
}

template <class T>
static void Free_Pack(T*& pack)
{
    delete pack;
    pack = nullptr;
}

void GameObjectClass::Free_Data_Packs()
{
    Free_Pack(LocomotorData);
    Free_Pack(SelectionData);
    Free_Pack(PlanetaryData);
    Free_Pack(FleetData);
    Free_Pack(TransportData);
    Free_Pack(ProductionData);
    Free_Pack(IdleData);
    Free_Pack(SquadLeaderData);
    Free_Pack(ProjectileData);
    Free_Pack(TacticalCombatantData);
    Free_Pack(FlagshipData);
    Free_Pack(SpecialAbilityData);
    Free_Pack(AIData);
    Free_Pack(TeamData);
    Free_Pack(SpawnSquadronData);
    Free_Pack(SpawnIndigenousUnitsData);
    Free_Pack(AmbientSFXData);
    Free_Pack(DebrisData);
    Free_Pack(TacticalUnderConstructionData);
    Free_Pack(TacticalSellData);
    Free_Pack(TacticalSuperWeaponData);
    Free_Pack(TacticalBuildObjectsData);
    Free_Pack(SpecialWeaponData);
    Free_Pack(TelekinesisData);
    Free_Pack(EarthquakeData);
    Free_Pack(AffectedByShieldData);
    Free_Pack(BarrageAreaData);
    Free_Pack(VehicleThiefData);
    Free_Pack(DemolitionData);
    Free_Pack(BombData);
    Free_Pack(CashPointData);
    Free_Pack(DamageTrackingData);
    // The synchronisation dump still reads the light effect while it runs.
    if (!Is_Sync_Dump_Running()) Free_Pack(LightEffectData);
    Free_Pack(GUIData);
    Free_Pack(MarkerData);
    Free_Pack(HintData);
    Free_Pack(BaseShieldData);
    Free_Pack(DeathData);
    Free_Pack(LureData);
    Free_Pack(CapturePointData);
    Free_Pack(AbilityCountdownData);
    Free_Pack(DeployTroopersData);
    Free_Pack(InvulnerableData);
    Free_Pack(RadarMapData);
    Free_Pack(LandObstacleData);
    Free_Pack(GarrisonData);
    Free_Pack(InfectionData);
    Free_Pack(ProximityMineData);
    Free_Pack(BuzzKlemitsData);
    Free_Pack(ZurrelSystemsData);
    Free_Pack(BoardableData);
    Free_Pack(DynamicTransformData);
}

// ---------------------------------------------------------------------------------
// Identity and relations.

RootClass* GameObjectClass::Get_Behavior(int type)
{
    if (type == BEHAVIOR_FIRST) return this;
    if (type < BEHAVIOR_FIRST || type >= BEHAVIOR_COUNT) {
        Assert_Failed("type >= BEHAVIOR_FIRST && type < BEHAVIOR_COUNT", __FILE__, __LINE__);
        return nullptr;
    }
    const uint8_t index = BehaviorIndex[type];
    if (index == 0xFF || index >= Behaviors.Get_Count()) return nullptr;
    return Behaviors[index];
}

bool GameObjectClass::Behaves_Like(int type) const
{
    if (type < 0) {
        Assert_Failed("type < 0", __FILE__, __LINE__);
        return false;
    }
    if (type >= BEHAVIOR_COUNT) {
        Assert_Failed("type >= BEHAVIOR_COUNT", __FILE__, __LINE__);
        return false;
    }
    return BehaviorIndex[type] != 0xFF;
}

const AABoxClass& GameObjectClass::Get_Cull_Box() const
{
    CullBox = Get_Bounding_Box();
    return CullBox;
}

PlayerClass* GameObjectClass::Get_Owner_Player() const
{
    return Owner >= 0 ? PlayerList.Get_Player_By_ID(Owner) : nullptr;
}

FactionClass* GameObjectClass::Get_Owner_Faction() const
{
    PlayerClass* player = Get_Owner_Player();
    return player != nullptr ? player->Get_Faction() : nullptr;
}

GameModeClass* GameObjectClass::Get_Game_Mode() const
{
    return GameObjectManager != nullptr ? GameObjectManager->Get_Game_Mode() : nullptr;
}

HardPointClass* GameObjectClass::Get_Hard_Point(int index) const
{
    if (HardPoints == nullptr || index < 0 || index >= HardPoints->Count()) return nullptr;
    return (*HardPoints)[index];
}

const Matrix3D& GameObjectClass::Get_Previous_Transform() const
{
    return LocomotorData != nullptr ? LocomotorData->MatrixPrev : Transform;
}

const Matrix3D& GameObjectClass::Get_Transform_Before_Previous() const
{
    return LocomotorData != nullptr ? LocomotorData->MatrixBeforePrev : Transform;
}

bool GameObjectClass::Is_Stealth_Object() const
{
    return false;   // answered by the stealth rules once they are built
}

UnitAbilitySlotStruct& GameObjectClass::Get_Unit_Ability_Slot(int ability_type)
{
    if (ability_type < 0 || ability_type >= ABILITY_COUNT) {
        Assert_Failed("ability_type >= 0 && ability_type < ABILITY_COUNT", __FILE__, __LINE__);
        return UnitAbility[ABILITY_NONE];
    }
    return UnitAbility[ability_type];
}

const UnitAbilitySlotStruct& GameObjectClass::Get_Unit_Ability_Slot(int ability_type) const
{
    return const_cast<GameObjectClass*>(this)->Get_Unit_Ability_Slot(ability_type);
}

// ---------------------------------------------------------------------------------
// GUI highlight and light effect.

float GameObjectClass::Get_GUI_Highlight_Level() const
{
    if (GUIData == nullptr) { Assert_Failed("GUIData == NULL", __FILE__, __LINE__); return 0.0f; }
    return GUIData->HighlightLevel;
}

void GameObjectClass::Set_GUI_Highlight_Level(float level)
{
    if (GUIData == nullptr) { Assert_Failed("GUIData == NULL", __FILE__, __LINE__); return; }
    GUIData->HighlightLevel = level;
}

float GameObjectClass::Get_GUI_Highlight_Duration() const
{
    if (GUIData == nullptr) { Assert_Failed("GUIData == NULL", __FILE__, __LINE__); return 0.0f; }
    return GUIData->HighlightDuration;
}

void GameObjectClass::Set_GUI_Highlight_Duration(float seconds)
{
    if (GUIData == nullptr) { Assert_Failed("GUIData == NULL", __FILE__, __LINE__); return; }
    GUIData->HighlightDuration = seconds;
}

float GameObjectClass::Get_GUI_Highlight_Start_Time() const
{
    if (GUIData == nullptr) { Assert_Failed("GUIData == NULL", __FILE__, __LINE__); return 0.0f; }
    return GUIData->HighlightStartTime;
}

void GameObjectClass::Set_GUI_Highlight_Start_Time(float seconds)
{
    if (GUIData == nullptr) { Assert_Failed("GUIData == NULL", __FILE__, __LINE__); return; }
    GUIData->HighlightStartTime = seconds;
}

int GameObjectClass::Get_GUI_Highlight_Mode() const
{
    return GUIData != nullptr ? GUIData->HighlightMode : 0;
}

float GameObjectClass::Get_GUI_Cycle_Phase() const
{
    if (GUIData == nullptr) { Assert_Failed("GUIData == NULL", __FILE__, __LINE__); return 0.0f; }
    return GUIData->CyclePhase;
}

void GameObjectClass::Set_GUI_Cycle_Phase(float phase)
{
    if (GUIData == nullptr) { Assert_Failed("GUIData == NULL", __FILE__, __LINE__); return; }
    GUIData->CyclePhase = phase;
}

Vector3 GameObjectClass::Get_GUI_Cycle_Color() const
{
    if (GUIData == nullptr) { Assert_Failed("GUIData != NULL", __FILE__, __LINE__); return Vector3(true); }
    return Vector3(GUIData->CycleColor[0], GUIData->CycleColor[1], GUIData->CycleColor[2]);
}

void GameObjectClass::Set_GUI_Cycle_Color(const Vector3& color)
{
    if (GUIData == nullptr) { Assert_Failed("GUIData == NULL", __FILE__, __LINE__); return; }
    GUIData->CycleColor[0] = color.X;
    GUIData->CycleColor[1] = color.Y;
    GUIData->CycleColor[2] = color.Z;
}

int GameObjectClass::Get_GUI_Repeat_Count() const
{
    if (GUIData == nullptr) { Assert_Failed("GUIData == NULL", __FILE__, __LINE__); return 0; }
    return GUIData->RepeatCount;
}

void GameObjectClass::Set_GUI_Repeat_Count(int count)
{
    if (GUIData == nullptr) { Assert_Failed("GUIData == NULL", __FILE__, __LINE__); return; }
    GUIData->RepeatCount = count;
}

int GameObjectClass::Get_Light_Effect_Kind() const
{
    return LightEffectData != nullptr ? LightEffectData->EffectKind : 0;
}

Vector3 GameObjectClass::Get_Light_Effect_Color() const
{
    if (LightEffectData == nullptr) { Assert_Failed("LightEffectData != NULL", __FILE__, __LINE__); return Vector3(true); }
    return Vector3(LightEffectData->Color[0], LightEffectData->Color[1], LightEffectData->Color[2]);
}

Vector3 GameObjectClass::Get_Light_Effect_Second_Color() const
{
    if (LightEffectData == nullptr) { Assert_Failed("LightEffectData != NULL", __FILE__, __LINE__); return Vector3(true); }
    return Vector3(LightEffectData->SecondColor[0], LightEffectData->SecondColor[1], LightEffectData->SecondColor[2]);
}

float GameObjectClass::Get_Light_Effect_Duration() const
{
    if (LightEffectData == nullptr) { Assert_Failed("LightEffectData != NULL", __FILE__, __LINE__); return 0.0f; }
    return LightEffectData->Duration;
}

float GameObjectClass::Get_Light_Effect_Start_Time() const
{
    if (LightEffectData == nullptr) { Assert_Failed("LightEffectData != NULL", __FILE__, __LINE__); return 0.0f; }
    return LightEffectData->StartTime;
}

int GameObjectClass::Get_Light_Effect_Pulse_Count() const
{
    if (LightEffectData == nullptr) { Assert_Failed("LightEffectData != NULL", __FILE__, __LINE__); return 0; }
    return LightEffectData->PulseCount;
}
