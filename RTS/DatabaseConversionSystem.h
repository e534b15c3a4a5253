#pragma once
// The database conversion system: every converter of the game data, made before any
// XML definition file is read.
//
// System_Initialize is the first start-up step. In a fixed order it creates the
// dynamic converters (words read from ".\Data\XML\Enum\"), the static converters of
// the fixed word tables, the still empty managers of the AI's named records, the
// perception-function library's manager and the SellableType converter. Each object
// lives in a global pointer of its own, which field tables and game code read, and is
// registered under its name, so code that knows only the name (the perception
// equations) can find it through DatabaseUIntConversionClass::Find_Converter. The
// perception-function manager registers in the library's own table instead.
//
// A row that cannot be created writes its error line to the AI log, leaves its pointer
// null and makes the step fail; every later row is still created, and one message box
// closes the step. System_Shutdown deletes whatever exists (through the virtual
// destructors, which also unregister the names) and nulls the pointers; it runs only
// from the orderly shutdown after a failed start-up.
//
// The system owns every object it creates; everyone else borrows them through the
// pointers. Main thread only; nothing is locked.

#include "RTS/AI/AIRecordManagers.h"
#include "RTS/AI/Perception/PerceptionTokenType.h"
#include "RTS/Actions/ActionTypes.h"
#include "RTS/DynamicEnumConversion.h"
#include "RTS/EnumNameTables.h"
#include "RTS/GameObjectType.h"
#include "RTS/HardPointType.h"
#include "RTS/HeroClashType.h"
#include "RTS/VictoryType.h"
#include "RTS/VisibilityLevelType.h"
#include "QVRender/Model.h"
#include "QVRender/ModelAnim.h"
#include "ROZuv/Singleton.h"

#include <cstdint>

// The dynamic enums: their values come from the enum files.
enum AIGoalCategoryType : int32_t {};
enum GameObjectCategoryType : int32_t {};
enum MovementClassType : int32_t {};
enum ObjectWeatherCategoryType : int32_t {};
enum SurfaceFXTriggerType : int32_t {};
enum GameObjectPropertiesType : int32_t {};

// The mask of no category.
inline constexpr uint64_t GAME_OBJECT_CATEGORY_NONE = 0;

// The text of the box that closes a step in which any row failed.
inline constexpr const char* DATABASE_CONVERSION_FAILURE_TEXT =
    "There was a fatal error creating some of the AI data structures.  Please check AILog.txt and _Logfile.txt "
    "for more details.";

class DatabaseConversionSystemClass
{
public:
    static DatabaseConversionSystemClass& Get();

    // Creates every object of the tables; true when each one was created.
    bool System_Initialize();
    // Deletes every object that exists and nulls its pointer; a second call deletes nothing.
    void System_Shutdown();

    // How many objects System_Initialize creates in this edition.
    static int Get_Object_Count();
};

// --- Dynamic converters ---------------------------------------------------------------------
extern DynamicEnumConversionClass<AIGoalCategoryType>*           TheAIGoalCategoryTypeConverterPtr;
extern DynamicEnumConversionClass<PerceptionTokenType>*          ThePerceptionTokenTypeConverterPtr;
extern DynamicBitfieldConversionClass<GameObjectCategoryType>*   TheGameObjectCategoryTypeConverterPtr;
extern DynamicEnumConversionClass<MovementClassType>*            TheMovementClassTypeConverterPtr;
extern DynamicEnumConversionClass<ObjectWeatherCategoryType>*    TheObjectWeatherCategoryTypeConverterPtr;
extern DynamicEnumConversionClass<SurfaceFXTriggerType>*         TheSurfaceFXTriggerTypeConverterPtr;
extern DynamicBitfieldConversionClass<GameObjectPropertiesType>* TheGameObjectPropertiesTypeConverterPtr;

// --- Static converters ----------------------------------------------------------------------
extern EnumConversionClass<tSubGameModeType>*               TheSubGameModeTypeConverterPtr;
extern BitfieldConversionClass<AIGoalApplicationType>*      TheAIGoalApplicationTypeConverterPtr;
extern EnumConversionClass<VoruneAlignmentType>*            TheVoruneAlignmentTypeConverterPtr;
extern EnumConversionClass<InstantiatedGoalStateType>*      TheInstantiatedGoalStateTypeConverterPtr;
extern BitfieldConversionClass<tVisibilityLevelType>*       TheVisibilityLevelTypeConverterPtr;
extern BitfieldConversionClass<CellPassabilityType>*        TheCellPassabilityTypeConverterPtr;
extern EnumConversionClass<UnitOccupationType>*             TheUnitOccupationTypeConverterPtr;
extern EnumConversionClass<AbilityActivationType>*          TheAbilityActivationTypeConverterPtr;
extern EnumConversionClass<AIGoalReachabilityType>*         TheAIGoalReachabilityTypeConverterPtr;
extern EnumConversionClass<ModelAnimType>*                  TheModelAnimTypeConverterPtr;
extern EnumConversionClass<LocomotorStateType>*             TheLocomotorStateTypeConverterPtr;
extern EnumConversionClass<FormationFormupWaitType>*        TheFormationFormupWaitTypeConverterPtr;
extern EnumConversionClass<HardPointType>*                  TheHardPointTypeConverterPtr;
extern EnumConversionClass<UnitAbilityType>*                TheUnitAbilityTypeConverterPtr;
extern BitfieldConversionClass<SpaceLayerType>*             TheSpaceLayerTypeConverterPtr;
extern EnumConversionClass<LightEffectType>*                TheLightEffectTypeConverterPtr;
extern EnumConversionClass<tDamageType>*                    TheDamageTypeConverterPtr;
extern EnumConversionClass<UnitCollisionClassType>*         TheUnitCollisionClassTypeConverterPtr;
extern EnumConversionClass<MapEnvironmentType>*             TheMapEnvironmentTypeConverterPtr;
extern EnumConversionClass<FormationGroupingType>*          TheFormationGroupingTypeConverterPtr;
extern EnumConversionClass<MoveActionTypeEnum>*             TheMoveActionTypeConverterPtr;
extern EnumConversionClass<ActionRelevanceEnum>*            TheActionRelevanceTypeConverterPtr;
extern EnumConversionClass<ClashType>*                      TheClashTypeConverterPtr;
extern EnumConversionClass<DifficultyLevelType>*            TheDifficultyLevelTypeConverterPtr;
extern EnumConversionClass<EdgeAnnotationType>*             TheEdgeAnnotationTypeConverterPtr;
extern EnumConversionClass<ProductionQueueType>*            TheProductionQueueTypeConverterPtr;
extern EnumConversionClass<ContainerArrangementType>*       TheContainerArrangementTypeConverterPtr;
extern BitfieldConversionClass<SpaceCollisionType>*         TheSpaceCollisionTypeConverterPtr;
extern EnumConversionClass<ModelClass::EmitterType>*        TheModelEmitterTypeConverterPtr;
extern EnumConversionClass<VictoryType>*                    TheVictoryTypeConverterPtr;
extern EnumConversionClass<ZurrelTypeEnum>*                 TheZurrelTypeConverterPtr;

// --- Managers and the last converter --------------------------------------------------------
extern TheAIGoalProposalFunctionSetManagerClass* TheAIGoalProposalFunctionSetManagerPtr;
// The program's copy of the perception-function library's manager pointer.
extern DatabaseUIntConversionClass*              ThePerceptionFunctionConverterPtr;
extern TheAIGoalTypeManagerClass*                TheAIGoalTypeManagerPtr;
extern TheAITemplateManagerClass*                TheAITemplateManagerPtr;
extern PlanDefinitionManagerClass*               TheAIPlanDefinitionManagerPtr;
extern TheEvaluatorScriptManagerClass*           TheEvaluatorScriptManagerPtr;
extern EnumConversionClass<SellableTypeEnum>*    TheSellableTypeConverterPtr;
// TheTargetingPrioritySetManagerPtr and TheDifficultyAdjustmentManagerPtr live with their managers.
