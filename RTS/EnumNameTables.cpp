#include "RTS/EnumNameTables.h"

#include "RTS/EnumWordTable.h"

namespace {

const EnumWordStruct AbilityActivationTypeWords[] = {
    {1, "Global_Automatic"}, {2, "Combat_Automatic"}, {3, "Galactic_Automatic"},
    {4, "Space_Automatic"}, {5, "Ground_Automatic"}, {6, "Ground_Activated"}, {7, "Hero_Detected"},
    {8, "Combat_Imminent"}, {9, "Special_Attack"}, {10, "Take_Damage"}, {11, "User_Input"},
    {12, "Skirmish_Automatic"},
};

const EnumWordStruct AIGoalApplicationTypeWords[] = {
    {1, "Friendly"}, {2, "Enemy"}, {4, "Neutral"}, {8, "Contested"}, {16, "Global"},
    {32, "Friendly_Unit"}, {64, "Enemy_Unit"}, {128, "Friendly_Structure"},
    {256, "Enemy_Structure"}, {512, "Tactical_Location"}, {1024, "Friendly_Build_Pad"},
    {2048, "Enemy_Build_Pad"}, {4096, "Friendly_Cash_Point"}, {8192, "Enemy_Cash_Point"},
    {16384, "Friendly_Reinforcement_Point"}, {32768, "Enemy_Reinforcement_Point"},
};

const EnumWordStruct AIGoalReachabilityTypeWords[] = {
    {0, "Friendly_only"}, {1, "Friendly_Ignore_Threat"}, {2, "Enemy_destination"},
    {3, "Enemy_undefended"}, {4, "Single_Hop_Disconnected"}, {5, "Any"}, {6, "No_Threat"},
    {7, "Low_Threat"}, {8, "Medium_Threat"}, {9, "High_Threat"}, {10, "Any_Threat"},
};

const EnumWordStruct CellPassabilityTypeWords[] = {
    {-1, "Invalid"}, {0, "None"}, {1, "Clear"}, {2, "Steep"}, {4, "Obstacle"}, {8, "BrindarWall"},
    {16, "SolvathWall"}, {32, "Water"}, {64, "Shield"}, {128, "InfantryOnly"}, {256, "Impassable"},
};

const EnumWordStruct ContainerArrangementTypeWords[] = {
    {-1, "None"}, {0, "Rows"}, {1, "Dartboard"},
};

const EnumWordStruct DamageTypeWords[] = {
    {0, "Damage_Debug_Chear"}, {1, "Damage_Normal"}, {2, "Damage_Vorune_Whirlwind"},
    {3, "Damage_Vorune_Telekinesis"}, {4, "Damage_Vorune_Lightning"}, {5, "Damage_Vorune_Zurrel"},
    {6, "Damage_Hard_Point_Self_Destruct"}, {7, "Damage_Fire"}, {8, "Damage_Cable_Attack"},
    {9, "Damage_Explosion"}, {10, "Damage_Asteroid"}, {11, "Damage_Cable_Attack_Deployed"},
    {12, "Damage_Normal_Deployed"}, {13, "Damage_Vehicle_Thief"}, {14, "Damage_Crush"},
    {15, "Damage_Eat"}, {16, "Damage_Redirected"}, {18, "Damage_Hobrath"}, {20, "Damage_Infection"},
    {21, "Damage_Remote_Bomb"}, {22, "Damage_Drain_Life"},
};

const EnumWordStruct DifficultyLevelTypeWords[] = {
    {0, "Easy"}, {1, "Normal"}, {2, "Hard"},
};

const EnumWordStruct EdgeAnnotationTypeWords[] = {
    {0, "None"}, {1, "Dynamic Obstacle Front"}, {2, "Dynamic Obstacle Back"},
    {3, "Dynamic Obstacle Side"},
};

const EnumWordStruct FormationFormupWaitTypeWords[] = {
    {0, "WaitForAll"}, {1, "WaitForFront"}, {2, "WaitNone"},
};

const EnumWordStruct FormationGroupingTypeWords[] = {
    {0, "Solo"}, {1, "SameOrder"}, {2, "Standard"},
};

const EnumWordStruct InstantiatedGoalStateTypeWords[] = {
    {0, "Inactive"}, {1, "Active"}, {2, "Executing"}, {3, "Finished"},
};

const EnumWordStruct LightEffectTypeWords[] = {
    {0, "None"}, {1, "Color_Flash"}, {2, "Linear_Pulse"}, {3, "Smooth_Pulse"}, {4, "Two_Way_Pulse"},
    {5, "Continuous_Smooth_Pulse"},
};

const EnumWordStruct LocomotorStateTypeWords[] = {
    {0, "None"}, {1, "Fly Towards Target"}, {2, "Fly Turning Left"}, {3, "Fly Turning Right"},
    {4, "Fly Exit Hyperspace"}, {5, "Fly Start Hyperspace"}, {6, "Fly stopping"},
    {7, "Fly stopped"}, {8, "Move follow leader"}, {12, "Hover Moving"}, {13, "Hover Stopping"},
    {14, "Hover Stopped"}, {15, "Walk Start Turn"}, {16, "Walk Turning"}, {17, "Walk End Turn"},
    {18, "Walk Start Move"}, {19, "Walk Moving"}, {20, "Walk End Move"}, {21, "Pre Stopped"},
    {22, "Walk Stopped"}, {23, "Walk Stop For Turn"}, {24, "Deploying"}, {25, "Deployed"},
    {26, "Undeploying"}, {27, "Fighter_Moving"}, {28, "Fighter_Idle"}, {29, "Fighter_Idle_Combat"},
    {30, "Fighter_Directed_Combat"}, {31, "Fighter_Dead_Stop"}, {32, "Bike_Turning_In_Place"},
    {33, "Bike_Start_Move"}, {34, "Bike_Moving"}, {35, "Bike_End_Move"}, {36, "Bike_Pre_Stopped"},
    {37, "Bike_Stopped"}, {38, "Land_Fly_Circling"}, {39, "Land_Fly_No_Path"},
    {40, "Fly Hyperspace Away"}, {41, "Walk Recovery Turning"}, {42, "Walk Recovery Moving"},
};

const EnumWordStruct MapEnvironmentTypeWords[] = {
    {0, "Temperate"}, {1, "Arctic"}, {2, "Desert"}, {3, "Forest"}, {4, "Swamp"}, {5, "Volcanic"},
    {6, "Urban"}, {7, "Space"},
};

const EnumWordStruct ProductionQueueTypeWords[] = {
    {0, "Land"}, {1, "Space"}, {2, "Tactical_Units"}, {3, "Tactical_Upgrades"},
};

const EnumWordStruct SpaceCollisionTypeWords[] = {
    {0, "None"}, {1, "Moving"}, {2, "Static"}, {4, "Asteroid"}, {8, "Ion_Storm"}, {16, "Nebula"},
    {63, "All"},
};

const EnumWordStruct SpaceLayerTypeWords[] = {
    {0, "None"}, {1, "Capital"}, {2, "Frigate"}, {4, "Corvette"}, {8, "StaticObject"}, {16, "Land"},
    {32, "SuperCapital"},
};

const EnumWordStruct SubGameModeTypeWords[] = {
    {0, "Galactic"}, {1, "Land"}, {2, "Space"},
};

const EnumWordStruct UnitAbilityTypeWords[] = {
    {1, "DEFEND"}, {2, "DEPLOY"}, {3, "INTERDICT"}, {4, "HARASS"}, {5, "BARRAGE"}, {6, "HUNT"},
    {7, "SPREAD_OUT"}, {8, "AFTERBURNER"}, {9, "TURBO"}, {10, "LURE"}, {11, "ROCKET_ATTACK"},
    {12, "AVOID_DANGER"}, {13, "VORUNE_TELEKINESIS"}, {14, "VORUNE_WHIRLWIND"},
    {15, "VORUNE_LIGHTNING"}, {16, "FLAME_THROWER"}, {17, "JET_PACK"}, {18, "CAPTURE_VEHICLE"},
    {19, "TARGETED_INVULNERABILITY"}, {20, "TARGETED_HACK"}, {21, "TARGETED_REPAIR"},
    {22, "STICKY_BOMB"}, {23, "AREA_EFFECT_STUN"}, {24, "AREA_EFFECT_HEAL"},
    {25, "AREA_EFFECT_CONVERT"}, {26, "DISTRACT"}, {27, "CABLE_ATTACK"}, {28, "FOW_REVEAL_PING"},
    {29, "POWER_TO_WEAPONS"}, {30, "TRACTOR_BEAM"}, {31, "ENERGY_WEAPON"}, {32, "MISSILE_SHIELD"},
    {33, "INVULNERABILITY"}, {34, "LUCKY_SHOT"}, {35, "HARMONIC_BOMB"},
    {36, "UNTARGETED_STICKY_BOMB"}, {37, "CONCENTRATE_FIRE"}, {38, "DEPLOY_TROOPERS"},
    {39, "SELF_DESTRUCT"}, {40, "SPRINT"}, {41, "ION_CANNON_SHOT"}, {42, "WEAKEN_ENEMY"},
    {43, "SPOILER_LOCK"}, {44, "REPLENISH_WINGMEN"}, {45, "MAXIMUM_FIREPOWER"},
    {46, "EJECT_VEHICLE_THIEF"}, {47, "FIRE_LOBBING_SUPERWEAPON"}, {48, "STEALTH"}, {49, "STUN"},
    {50, "RADIOACTIVE_CONTAMINATE"}, {51, "BERSERKER"}, {52, "VORUNE_SIGHT"}, {53, "TESSIK_THROW"},
    {54, "VORUNE_CLOAK"}, {55, "SUPER_LASER"}, {56, "LASER_DEFENSE"}, {57, "VORUNE_CONFUSE"},
    {58, "LEECH_SHIELDS"}, {59, "TACTICAL_BRIBE"}, {60, "SWAP_WEAPONS"}, {61, "CLUSTER_BOMB"},
    {62, "FULL_SALVO"}, {63, "SENSOR_JAMMING"}, {64, "PLACE_REMOTE_BOMB"},
    {65, "DETONATE_REMOTE_BOMB"}, {66, "INFECTION"}, {67, "PROXIMITY_MINES"}, {68, "STIM_PACK"},
    {69, "DRAIN_LIFE"}, {70, "BLAST"}, {71, "BUZZ_KLEMITS"}, {72, "SHIELD_FLARE"}, {73, "SUMMON"},
    {74, "ZURREL_SYSTEMS"}, {75, "DEPLOY_SQUAD"},
};

const EnumWordStruct UnitCollisionClassTypeWords[] = {
    {-1, "None"}, {0, "Landing Transport"}, {1, "Build Pad"}, {2, "Low Obstacle"},
    {3, "Medium Obstacle"}, {4, "High Obstacle"}, {5, "Infantry"}, {6, "Bike"}, {7, "Vehicle"},
    {8, "Large Vehicle"}, {9, "Giant Vehicle"},
};

const EnumWordStruct UnitOccupationTypeWords[] = {
    {-1, "None"}, {0, "1x1"},
};

const EnumWordStruct VoruneAlignmentTypeWords[] = {
    {0, "Light"}, {1, "Neutral"}, {2, "Dark"},
};

const EnumWordStruct ZurrelTypeWords[] = {
    {-1, "Zurrel_None"}, {0, "Zurrel_Intimidation"}, {1, "Zurrel_Piracy"}, {2, "Zurrel_Kidnapping"},
    {3, "Zurrel_Racketeering"}, {4, "Zurrel_Zurrel_Militia"}, {5, "Zurrel_Bribery"},
    {6, "Zurrel_Black_Market"}, {7, "Zurrel_Bonded_Citizens"},
};

} // namespace

EnumConversionClass<AbilityActivationType>* Create_AbilityActivationType_Converter()
{
    return Create_Converter<EnumConversionClass<AbilityActivationType>, AbilityActivationType>("AbilityActivationType", AbilityActivationTypeWords);
}

BitfieldConversionClass<AIGoalApplicationType>* Create_AIGoalApplicationType_Converter()
{
    return Create_Converter<BitfieldConversionClass<AIGoalApplicationType>, AIGoalApplicationType>("AIGoalApplicationType", AIGoalApplicationTypeWords);
}

EnumConversionClass<AIGoalReachabilityType>* Create_AIGoalReachabilityType_Converter()
{
    return Create_Converter<EnumConversionClass<AIGoalReachabilityType>, AIGoalReachabilityType>("AIGoalReachabilityType", AIGoalReachabilityTypeWords);
}

BitfieldConversionClass<CellPassabilityType>* Create_CellPassabilityType_Converter()
{
    return Create_Converter<BitfieldConversionClass<CellPassabilityType>, CellPassabilityType>("CellPassabilityType", CellPassabilityTypeWords);
}

EnumConversionClass<ContainerArrangementType>* Create_ContainerArrangementType_Converter()
{
    return Create_Converter<EnumConversionClass<ContainerArrangementType>, ContainerArrangementType>("ContainerArrangementType", ContainerArrangementTypeWords);
}

EnumConversionClass<tDamageType>* Create_DamageType_Converter()
{
    return Create_Converter<EnumConversionClass<tDamageType>, tDamageType>("DamageType", DamageTypeWords);
}

EnumConversionClass<DifficultyLevelType>* Create_DifficultyLevelType_Converter()
{
    return Create_Converter<EnumConversionClass<DifficultyLevelType>, DifficultyLevelType>("DifficultyLevelType", DifficultyLevelTypeWords);
}

EnumConversionClass<EdgeAnnotationType>* Create_EdgeAnnotationType_Converter()
{
    return Create_Converter<EnumConversionClass<EdgeAnnotationType>, EdgeAnnotationType>("EdgeAnnotationType", EdgeAnnotationTypeWords);
}

EnumConversionClass<FormationFormupWaitType>* Create_FormationFormupWaitType_Converter()
{
    return Create_Converter<EnumConversionClass<FormationFormupWaitType>, FormationFormupWaitType>("FormationFormupWaitType", FormationFormupWaitTypeWords);
}

EnumConversionClass<FormationGroupingType>* Create_FormationGroupingType_Converter()
{
    return Create_Converter<EnumConversionClass<FormationGroupingType>, FormationGroupingType>("FormationGroupingType", FormationGroupingTypeWords);
}

EnumConversionClass<InstantiatedGoalStateType>* Create_InstantiatedGoalStateType_Converter()
{
    return Create_Converter<EnumConversionClass<InstantiatedGoalStateType>, InstantiatedGoalStateType>("InstantiatedGoalStateType", InstantiatedGoalStateTypeWords);
}

EnumConversionClass<LightEffectType>* Create_LightEffectType_Converter()
{
    return Create_Converter<EnumConversionClass<LightEffectType>, LightEffectType>("LightEffectType", LightEffectTypeWords);
}

EnumConversionClass<LocomotorStateType>* Create_LocomotorStateType_Converter()
{
    return Create_Converter<EnumConversionClass<LocomotorStateType>, LocomotorStateType>("LocomotorStateType", LocomotorStateTypeWords);
}

EnumConversionClass<MapEnvironmentType>* Create_MapEnvironmentType_Converter()
{
    return Create_Converter<EnumConversionClass<MapEnvironmentType>, MapEnvironmentType>("MapEnvironmentType", MapEnvironmentTypeWords);
}

EnumConversionClass<ProductionQueueType>* Create_ProductionQueueType_Converter()
{
    return Create_Converter<EnumConversionClass<ProductionQueueType>, ProductionQueueType>("ProductionQueueType", ProductionQueueTypeWords);
}

BitfieldConversionClass<SpaceCollisionType>* Create_SpaceCollisionType_Converter()
{
    return Create_Converter<BitfieldConversionClass<SpaceCollisionType>, SpaceCollisionType>("SpaceCollisionType", SpaceCollisionTypeWords);
}

BitfieldConversionClass<SpaceLayerType>* Create_SpaceLayerType_Converter()
{
    return Create_Converter<BitfieldConversionClass<SpaceLayerType>, SpaceLayerType>("SpaceLayerType", SpaceLayerTypeWords);
}

EnumConversionClass<tSubGameModeType>* Create_SubGameModeType_Converter()
{
    return Create_Converter<EnumConversionClass<tSubGameModeType>, tSubGameModeType>("SubGameModeType", SubGameModeTypeWords);
}

EnumConversionClass<UnitAbilityType>* Create_UnitAbilityType_Converter()
{
    return Create_Converter<EnumConversionClass<UnitAbilityType>, UnitAbilityType>("UnitAbilityType", UnitAbilityTypeWords);
}

EnumConversionClass<UnitCollisionClassType>* Create_UnitCollisionClassType_Converter()
{
    return Create_Converter<EnumConversionClass<UnitCollisionClassType>, UnitCollisionClassType>("UnitCollisionClassType", UnitCollisionClassTypeWords);
}

EnumConversionClass<UnitOccupationType>* Create_UnitOccupationType_Converter()
{
    return Create_Converter<EnumConversionClass<UnitOccupationType>, UnitOccupationType>("UnitOccupationType", UnitOccupationTypeWords);
}

EnumConversionClass<VoruneAlignmentType>* Create_VoruneAlignmentType_Converter()
{
    return Create_Converter<EnumConversionClass<VoruneAlignmentType>, VoruneAlignmentType>("VoruneAlignmentType", VoruneAlignmentTypeWords);
}

EnumConversionClass<ZurrelTypeEnum>* Create_ZurrelType_Converter()
{
    return Create_Converter<EnumConversionClass<ZurrelTypeEnum>, ZurrelTypeEnum>("ZurrelType", ZurrelTypeWords);
}
