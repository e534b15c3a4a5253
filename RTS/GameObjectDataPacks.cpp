// Game object: the creating accessors of the data packs.
//
// A pack is made the first time anything asks for it through its creating accessor and
// lives as long as the object; after that the accessor answers the same pack. Nothing
// is registered, signalled or marked for saving here.

#include "RTS/GameObject.h"

#include "RTS/DataPacks/AIDataPack.h"
#include "RTS/DataPacks/AbilityCountdownDataPack.h"
#include "RTS/DataPacks/AffectedByShieldDataPack.h"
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
#include "RTS/DataPacks/GUIDataPack.h"
#include "RTS/DataPacks/GarrisonDataPack.h"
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

#include "RTS/GameConstants.h"
#include "RTS/GameModeManager.h"
#include "ROZuv/Assert.h"

namespace {

// The object's pack of that kind, made with its default constructor on first use.
template <class T>
T* Create_Pack(T*& pack)
{
    if (pack == nullptr) pack = new T();
    return pack;
}

} // namespace

// The locomotor pack starts from the game-mode manager's next object id and two game
// constants.
LocomotorDataPackClass* GameObjectClass::Create_Locomotor_Data()
{
    if (LocomotorData == nullptr) {
        LocomotorData = new LocomotorDataPackClass(static_cast<uint32_t>(GameModeManager.Peek_Next_Object_ID()),
                                                   TheGameConstants.Get_FramesPerCollisionCheck(),
                                                   TheGameConstants.Get_IdleMovementFrames());
    }
    return LocomotorData;
}

SelectionDataPackClass* GameObjectClass::Create_Selection_Data()
{
    return Create_Pack(SelectionData);
}

// The planetary pack starts from five values of the object's type.
PlanetaryDataPackClass* GameObjectClass::Create_Planetary_Data()
{
    if (PlanetaryData != nullptr) return PlanetaryData;
    if (Type == nullptr) {
        Assert_Failed("Type != NULL", __FILE__, __LINE__);
        return nullptr;
    }
    PlanetaryData = new PlanetaryDataPackClass(Type->Planet_Credit_Value, Type->Political_Control,
                                               Type->Special_Structures_Land, Type->Special_Structures_Space,
                                               Type->Max_Space_Base);
    return PlanetaryData;
}

FleetDataPackClass* GameObjectClass::Create_Fleet_Data()
{
    return Create_Pack(FleetData);
}

TransportDataPackClass* GameObjectClass::Create_Transport_Data()
{
    return Create_Pack(TransportData);
}

ProductionDataPackClass* GameObjectClass::Create_Production_Data()
{
    return Create_Pack(ProductionData);
}

IdleDataPackClass* GameObjectClass::Create_Idle_Data()
{
    return Create_Pack(IdleData);
}

SquadLeaderDataPackClass* GameObjectClass::Create_Squad_Leader_Data()
{
    return Create_Pack(SquadLeaderData);
}

ProjectileDataPackClass* GameObjectClass::Create_Projectile_Data()
{
    return Create_Pack(ProjectileData);
}

TacticalCombatantDataPackClass* GameObjectClass::Create_Tactical_Combatant_Data()
{
    return Create_Pack(TacticalCombatantData);
}

FlagshipDataPackClass* GameObjectClass::Create_Flagship_Data()
{
    return Create_Pack(FlagshipData);
}

SpecialAbilityDataPackClass* GameObjectClass::Create_Special_Ability_Data()
{
    return Create_Pack(SpecialAbilityData);
}

AIDataPackClass* GameObjectClass::Create_AI_Data()
{
    return Create_Pack(AIData);
}

TeamDataPackClass* GameObjectClass::Create_Team_Data()
{
    return Create_Pack(TeamData);
}

SpawnSquadronDataPackClass* GameObjectClass::Create_Spawn_Squadron_Data()
{
    return Create_Pack(SpawnSquadronData);
}

SpawnIndigenousUnitsDataPackClass* GameObjectClass::Create_Spawn_Indigenous_Units_Data()
{
    return Create_Pack(SpawnIndigenousUnitsData);
}

AmbientSFXDataPackClass* GameObjectClass::Create_Ambient_SFX_Data()
{
    return Create_Pack(AmbientSFXData);
}

DebrisDataPackClass* GameObjectClass::Create_Debris_Data()
{
    return Create_Pack(DebrisData);
}

TacticalUnderConstructionDataPackClass* GameObjectClass::Create_Tactical_Under_Construction_Data()
{
    return Create_Pack(TacticalUnderConstructionData);
}

TacticalSellDataPackClass* GameObjectClass::Create_Tactical_Sell_Data()
{
    return Create_Pack(TacticalSellData);
}

TacticalSuperWeaponDataPackClass* GameObjectClass::Create_Tactical_Super_Weapon_Data()
{
    return Create_Pack(TacticalSuperWeaponData);
}

TacticalBuildObjectsDataPackClass* GameObjectClass::Create_Tactical_Build_Objects_Data()
{
    return Create_Pack(TacticalBuildObjectsData);
}

SpecialWeaponDataPackClass* GameObjectClass::Create_Special_Weapon_Data()
{
    return Create_Pack(SpecialWeaponData);
}

TelekinesisDataPackClass* GameObjectClass::Create_Telekinesis_Data()
{
    return Create_Pack(TelekinesisData);
}

EarthquakeDataPackClass* GameObjectClass::Create_Earthquake_Data()
{
    return Create_Pack(EarthquakeData);
}

AffectedByShieldDataPackClass* GameObjectClass::Create_Affected_By_Shield_Data()
{
    return Create_Pack(AffectedByShieldData);
}

BarrageAreaDataPackClass* GameObjectClass::Create_Barrage_Area_Data()
{
    return Create_Pack(BarrageAreaData);
}

VehicleThiefDataPackClass* GameObjectClass::Create_Vehicle_Thief_Data()
{
    return Create_Pack(VehicleThiefData);
}

DemolitionDataPackClass* GameObjectClass::Create_Demolition_Data()
{
    return Create_Pack(DemolitionData);
}

BombDataPackClass* GameObjectClass::Create_Bomb_Data()
{
    return Create_Pack(BombData);
}

CashPointDataPackClass* GameObjectClass::Create_Cash_Point_Data()
{
    return Create_Pack(CashPointData);
}

DamageTrackingDataPackClass* GameObjectClass::Create_Damage_Tracking_Data()
{
    return Create_Pack(DamageTrackingData);
}

LightEffectDataPackClass* GameObjectClass::Create_Light_Effect_Data()
{
    return Create_Pack(LightEffectData);
}

GUIDataPackClass* GameObjectClass::Create_GUI_Data()
{
    return Create_Pack(GUIData);
}

MarkerDataPackClass* GameObjectClass::Create_Marker_Data()
{
    return Create_Pack(MarkerData);
}

HintDataPackClass* GameObjectClass::Create_Hint_Data()
{
    return Create_Pack(HintData);
}

BaseShieldDataPackClass* GameObjectClass::Create_Base_Shield_Data()
{
    return Create_Pack(BaseShieldData);
}

DeathDataPackClass* GameObjectClass::Create_Death_Data()
{
    return Create_Pack(DeathData);
}

LureDataPackClass* GameObjectClass::Create_Lure_Data()
{
    return Create_Pack(LureData);
}

CapturePointDataPackClass* GameObjectClass::Create_Capture_Point_Data()
{
    return Create_Pack(CapturePointData);
}

AbilityCountdownDataPackClass* GameObjectClass::Create_Ability_Countdown_Data()
{
    return Create_Pack(AbilityCountdownData);
}

DeployTroopersDataPackClass* GameObjectClass::Create_Deploy_Troopers_Data()
{
    return Create_Pack(DeployTroopersData);
}

InvulnerableDataPackClass* GameObjectClass::Create_Invulnerable_Data()
{
    return Create_Pack(InvulnerableData);
}

RadarMapDataPackClass* GameObjectClass::Create_Radar_Map_Data()
{
    return Create_Pack(RadarMapData);
}

LandObstacleDataPackClass* GameObjectClass::Create_Land_Obstacle_Data()
{
    return Create_Pack(LandObstacleData);
}

GarrisonDataPackClass* GameObjectClass::Create_Garrison_Data()
{
    return Create_Pack(GarrisonData);
}

InfectionDataPackClass* GameObjectClass::Create_Infection_Data()
{
    return Create_Pack(InfectionData);
}

ProximityMineDataPackClass* GameObjectClass::Create_Proximity_Mine_Data()
{
    return Create_Pack(ProximityMineData);
}

BuzzKlemitsDataPackClass* GameObjectClass::Create_Buzz_Klemits_Data()
{
    return Create_Pack(BuzzKlemitsData);
}

ZurrelSystemsDataPackClass* GameObjectClass::Create_Zurrel_Systems_Data()
{
    return Create_Pack(ZurrelSystemsData);
}

BoardableDataPackClass* GameObjectClass::Create_Boardable_Data()
{
    return Create_Pack(BoardableData);
}

DynamicTransformDataPackClass* GameObjectClass::Create_Dynamic_Transform_Data()
{
    return Create_Pack(DynamicTransformData);
}
