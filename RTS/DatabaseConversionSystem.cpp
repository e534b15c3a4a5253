#include "RTS/DatabaseConversionSystem.h"

EnumConversionClass<AbilityActivationType>*         TheAbilityActivationTypeConverterPtr     = nullptr;
BitfieldConversionClass<AIGoalApplicationType>*     TheAIGoalApplicationTypeConverterPtr     = nullptr;
EnumConversionClass<AIGoalReachabilityType>*        TheAIGoalReachabilityTypeConverterPtr    = nullptr;
BitfieldConversionClass<CellPassabilityType>*       TheCellPassabilityTypeConverterPtr       = nullptr;
EnumConversionClass<ContainerArrangementType>*      TheContainerArrangementTypeConverterPtr  = nullptr;
EnumConversionClass<tDamageType>*                   TheDamageTypeConverterPtr                = nullptr;
EnumConversionClass<DifficultyLevelType>*           TheDifficultyLevelTypeConverterPtr       = nullptr;
EnumConversionClass<EdgeAnnotationType>*            TheEdgeAnnotationTypeConverterPtr        = nullptr;
EnumConversionClass<FormationFormupWaitType>*       TheFormationFormupWaitTypeConverterPtr   = nullptr;
EnumConversionClass<FormationGroupingType>*         TheFormationGroupingTypeConverterPtr     = nullptr;
EnumConversionClass<InstantiatedGoalStateType>*     TheInstantiatedGoalStateTypeConverterPtr = nullptr;
EnumConversionClass<LightEffectType>*               TheLightEffectTypeConverterPtr           = nullptr;
EnumConversionClass<LocomotorStateType>*            TheLocomotorStateTypeConverterPtr        = nullptr;
EnumConversionClass<MapEnvironmentType>*            TheMapEnvironmentTypeConverterPtr        = nullptr;
EnumConversionClass<ProductionQueueType>*           TheProductionQueueTypeConverterPtr       = nullptr;
BitfieldConversionClass<SpaceCollisionType>*        TheSpaceCollisionTypeConverterPtr        = nullptr;
BitfieldConversionClass<SpaceLayerType>*            TheSpaceLayerTypeConverterPtr            = nullptr;
EnumConversionClass<tSubGameModeType>*              TheSubGameModeTypeConverterPtr           = nullptr;
EnumConversionClass<UnitAbilityType>*               TheUnitAbilityTypeConverterPtr           = nullptr;
EnumConversionClass<UnitCollisionClassType>*        TheUnitCollisionClassTypeConverterPtr    = nullptr;
EnumConversionClass<UnitOccupationType>*            TheUnitOccupationTypeConverterPtr        = nullptr;
EnumConversionClass<VoruneAlignmentType>*           TheVoruneAlignmentTypeConverterPtr       = nullptr;
EnumConversionClass<ZurrelTypeEnum>*                TheZurrelTypeConverterPtr                = nullptr;

DynamicBitfieldConversionClass<GameObjectCategoryType>*   TheGameObjectCategoryTypeConverterPtr   = nullptr;
DynamicBitfieldConversionClass<GameObjectPropertiesType>* TheGameObjectPropertiesTypeConverterPtr = nullptr;
