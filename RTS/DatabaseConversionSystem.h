#pragma once
// The converters of the game data, each kept in a global pointer of its own.
//
// The database conversion system creates every converter in the first start-up step
// and stores it here; field-table rows name these variables, and the value mapper
// reads a variable at the time of each mapping, so a row may exist before its
// converter does (the mapper then reports the missing converter). Main thread only.

#include "RTS/DynamicEnumConversion.h"
#include "RTS/EnumNameTables.h"

#include <cstdint>

class DatabaseUIntConversionClass;

// Bit sets whose words come from the enum files.
enum GameObjectCategoryType : int32_t {};
enum GameObjectPropertiesType : int32_t {};

// The static converters of the word tables.
extern EnumConversionClass<AbilityActivationType>*         TheAbilityActivationTypeConverterPtr;
extern BitfieldConversionClass<AIGoalApplicationType>*     TheAIGoalApplicationTypeConverterPtr;
extern EnumConversionClass<AIGoalReachabilityType>*        TheAIGoalReachabilityTypeConverterPtr;
extern BitfieldConversionClass<CellPassabilityType>*       TheCellPassabilityTypeConverterPtr;
extern EnumConversionClass<ContainerArrangementType>*      TheContainerArrangementTypeConverterPtr;
extern EnumConversionClass<tDamageType>*                   TheDamageTypeConverterPtr;
extern EnumConversionClass<DifficultyLevelType>*           TheDifficultyLevelTypeConverterPtr;
extern EnumConversionClass<EdgeAnnotationType>*            TheEdgeAnnotationTypeConverterPtr;
extern EnumConversionClass<FormationFormupWaitType>*       TheFormationFormupWaitTypeConverterPtr;
extern EnumConversionClass<FormationGroupingType>*         TheFormationGroupingTypeConverterPtr;
extern EnumConversionClass<InstantiatedGoalStateType>*     TheInstantiatedGoalStateTypeConverterPtr;
extern EnumConversionClass<LightEffectType>*               TheLightEffectTypeConverterPtr;
extern EnumConversionClass<LocomotorStateType>*            TheLocomotorStateTypeConverterPtr;
extern EnumConversionClass<MapEnvironmentType>*            TheMapEnvironmentTypeConverterPtr;
extern EnumConversionClass<ProductionQueueType>*           TheProductionQueueTypeConverterPtr;
extern BitfieldConversionClass<SpaceCollisionType>*        TheSpaceCollisionTypeConverterPtr;
extern BitfieldConversionClass<SpaceLayerType>*            TheSpaceLayerTypeConverterPtr;
extern EnumConversionClass<tSubGameModeType>*              TheSubGameModeTypeConverterPtr;
extern EnumConversionClass<UnitAbilityType>*               TheUnitAbilityTypeConverterPtr;
extern EnumConversionClass<UnitCollisionClassType>*        TheUnitCollisionClassTypeConverterPtr;
extern EnumConversionClass<UnitOccupationType>*            TheUnitOccupationTypeConverterPtr;
extern EnumConversionClass<VoruneAlignmentType>*           TheVoruneAlignmentTypeConverterPtr;
extern EnumConversionClass<ZurrelTypeEnum>*                TheZurrelTypeConverterPtr;

// The dynamic bit sets the mapper reads directly.
extern DynamicBitfieldConversionClass<GameObjectCategoryType>*   TheGameObjectCategoryTypeConverterPtr;
extern DynamicBitfieldConversionClass<GameObjectPropertiesType>* TheGameObjectPropertiesTypeConverterPtr;
