#pragma once
// The enums of the game data that have fixed word tables, and the creators of their
// converters.
//
// The database conversion system calls every creator once, in its first start-up
// step, keeps each converter in a global pointer of its own and deletes it at its
// shutdown; the field tables and game code convert through those pointers. A creator
// registers the converter under the name below and adds every word of its table; the
// tables never clash, so the results of Add_Entry are not looked at. Words keep the
// spelling the data uses (some hold spaces, some mix case); matching ignores case and
// surrounding blanks. Gaps in the values are part of the tables.
//
// The enums are declared here with their 32-bit signed representation only; the code
// that owns each enum adds the names of the values it works with.

#include "RTS/EnumConversion.h"

#include <cstdint>

enum AbilityActivationType : int32_t {};
enum AIGoalApplicationType : int32_t {};
enum AIGoalReachabilityType : int32_t {};
enum CellPassabilityType : int32_t {};
enum ContainerArrangementType : int32_t {};
enum tDamageType : int32_t {};
enum DifficultyLevelType : int32_t {};
enum EdgeAnnotationType : int32_t {};
enum FormationFormupWaitType : int32_t {};
enum FormationGroupingType : int32_t {};
enum InstantiatedGoalStateType : int32_t {};
enum LightEffectType : int32_t {};
enum LocomotorStateType : int32_t {};
enum MapEnvironmentType : int32_t {};
enum ProductionQueueType : int32_t {};
enum SpaceCollisionType : int32_t {};
enum SpaceLayerType : int32_t {};
enum tSubGameModeType : int32_t {};
enum UnitAbilityType : int32_t {};
enum UnitCollisionClassType : int32_t {};
enum UnitOccupationType : int32_t {};
enum VoruneAlignmentType : int32_t {};
enum ZurrelTypeEnum : int32_t {};

// Registered names: each creator is named after the name it registers.
EnumConversionClass<AbilityActivationType>* Create_AbilityActivationType_Converter();
BitfieldConversionClass<AIGoalApplicationType>* Create_AIGoalApplicationType_Converter();
EnumConversionClass<AIGoalReachabilityType>* Create_AIGoalReachabilityType_Converter();
BitfieldConversionClass<CellPassabilityType>* Create_CellPassabilityType_Converter();
EnumConversionClass<ContainerArrangementType>* Create_ContainerArrangementType_Converter();
EnumConversionClass<tDamageType>* Create_DamageType_Converter();
EnumConversionClass<DifficultyLevelType>* Create_DifficultyLevelType_Converter();
EnumConversionClass<EdgeAnnotationType>* Create_EdgeAnnotationType_Converter();
EnumConversionClass<FormationFormupWaitType>* Create_FormationFormupWaitType_Converter();
EnumConversionClass<FormationGroupingType>* Create_FormationGroupingType_Converter();
EnumConversionClass<InstantiatedGoalStateType>* Create_InstantiatedGoalStateType_Converter();
EnumConversionClass<LightEffectType>* Create_LightEffectType_Converter();
EnumConversionClass<LocomotorStateType>* Create_LocomotorStateType_Converter();
EnumConversionClass<MapEnvironmentType>* Create_MapEnvironmentType_Converter();
EnumConversionClass<ProductionQueueType>* Create_ProductionQueueType_Converter();
BitfieldConversionClass<SpaceCollisionType>* Create_SpaceCollisionType_Converter();
BitfieldConversionClass<SpaceLayerType>* Create_SpaceLayerType_Converter();
EnumConversionClass<tSubGameModeType>* Create_SubGameModeType_Converter();
EnumConversionClass<UnitAbilityType>* Create_UnitAbilityType_Converter();
EnumConversionClass<UnitCollisionClassType>* Create_UnitCollisionClassType_Converter();
EnumConversionClass<UnitOccupationType>* Create_UnitOccupationType_Converter();
EnumConversionClass<VoruneAlignmentType>* Create_VoruneAlignmentType_Converter();
EnumConversionClass<ZurrelTypeEnum>* Create_ZurrelType_Converter();
