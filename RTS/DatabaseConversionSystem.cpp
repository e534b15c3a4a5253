#include "RTS/DatabaseConversionSystem.h"

#include "PerceptionFunction/PerceptionFunctionManager.h"
#include "RTS/AI/AILog.h"
#include "RTS/DifficultyAdjustmentManager.h"
#include "RTS/TargetingPrioritySetManager.h"
#include "ROZuv/Edition.h"
#include "platform/MessageBox.h"

DynamicEnumConversionClass<AIGoalCategoryType>*           TheAIGoalCategoryTypeConverterPtr        = nullptr;
DynamicEnumConversionClass<PerceptionTokenType>*          ThePerceptionTokenTypeConverterPtr       = nullptr;
DynamicBitfieldConversionClass<GameObjectCategoryType>*   TheGameObjectCategoryTypeConverterPtr    = nullptr;
DynamicEnumConversionClass<MovementClassType>*            TheMovementClassTypeConverterPtr         = nullptr;
DynamicEnumConversionClass<ObjectWeatherCategoryType>*    TheObjectWeatherCategoryTypeConverterPtr = nullptr;
DynamicEnumConversionClass<SurfaceFXTriggerType>*         TheSurfaceFXTriggerTypeConverterPtr      = nullptr;
DynamicBitfieldConversionClass<GameObjectPropertiesType>* TheGameObjectPropertiesTypeConverterPtr  = nullptr;

EnumConversionClass<tSubGameModeType>*          TheSubGameModeTypeConverterPtr           = nullptr;
BitfieldConversionClass<AIGoalApplicationType>* TheAIGoalApplicationTypeConverterPtr     = nullptr;
EnumConversionClass<VoruneAlignmentType>*       TheVoruneAlignmentTypeConverterPtr       = nullptr;
EnumConversionClass<InstantiatedGoalStateType>* TheInstantiatedGoalStateTypeConverterPtr = nullptr;
BitfieldConversionClass<tVisibilityLevelType>*  TheVisibilityLevelTypeConverterPtr       = nullptr;
BitfieldConversionClass<CellPassabilityType>*   TheCellPassabilityTypeConverterPtr       = nullptr;
EnumConversionClass<UnitOccupationType>*        TheUnitOccupationTypeConverterPtr        = nullptr;
EnumConversionClass<AbilityActivationType>*     TheAbilityActivationTypeConverterPtr     = nullptr;
EnumConversionClass<AIGoalReachabilityType>*    TheAIGoalReachabilityTypeConverterPtr    = nullptr;
EnumConversionClass<ModelAnimType>*             TheModelAnimTypeConverterPtr             = nullptr;
EnumConversionClass<LocomotorStateType>*        TheLocomotorStateTypeConverterPtr        = nullptr;
EnumConversionClass<FormationFormupWaitType>*   TheFormationFormupWaitTypeConverterPtr   = nullptr;
EnumConversionClass<HardPointType>*             TheHardPointTypeConverterPtr             = nullptr;
EnumConversionClass<UnitAbilityType>*           TheUnitAbilityTypeConverterPtr           = nullptr;
BitfieldConversionClass<SpaceLayerType>*        TheSpaceLayerTypeConverterPtr            = nullptr;
EnumConversionClass<LightEffectType>*           TheLightEffectTypeConverterPtr           = nullptr;
EnumConversionClass<tDamageType>*               TheDamageTypeConverterPtr                = nullptr;
EnumConversionClass<UnitCollisionClassType>*    TheUnitCollisionClassTypeConverterPtr    = nullptr;
EnumConversionClass<MapEnvironmentType>*        TheMapEnvironmentTypeConverterPtr        = nullptr;
EnumConversionClass<FormationGroupingType>*     TheFormationGroupingTypeConverterPtr     = nullptr;
EnumConversionClass<MoveActionTypeEnum>*        TheMoveActionTypeConverterPtr            = nullptr;
EnumConversionClass<ActionRelevanceEnum>*       TheActionRelevanceTypeConverterPtr       = nullptr;
EnumConversionClass<ClashType>*                 TheClashTypeConverterPtr                 = nullptr;
EnumConversionClass<DifficultyLevelType>*       TheDifficultyLevelTypeConverterPtr       = nullptr;
EnumConversionClass<EdgeAnnotationType>*        TheEdgeAnnotationTypeConverterPtr        = nullptr;
EnumConversionClass<ProductionQueueType>*       TheProductionQueueTypeConverterPtr       = nullptr;
EnumConversionClass<ContainerArrangementType>*  TheContainerArrangementTypeConverterPtr  = nullptr;
BitfieldConversionClass<SpaceCollisionType>*    TheSpaceCollisionTypeConverterPtr        = nullptr;
EnumConversionClass<ModelClass::EmitterType>*   TheModelEmitterTypeConverterPtr          = nullptr;
EnumConversionClass<VictoryType>*               TheVictoryTypeConverterPtr               = nullptr;
EnumConversionClass<ZurrelTypeEnum>*            TheZurrelTypeConverterPtr                = nullptr;

TheAIGoalProposalFunctionSetManagerClass* TheAIGoalProposalFunctionSetManagerPtr = nullptr;
DatabaseUIntConversionClass*              ThePerceptionFunctionConverterPtr      = nullptr;
TheAIGoalTypeManagerClass*                TheAIGoalTypeManagerPtr                = nullptr;
TheAITemplateManagerClass*                TheAITemplateManagerPtr                = nullptr;
PlanDefinitionManagerClass*               TheAIPlanDefinitionManagerPtr          = nullptr;
TheEvaluatorScriptManagerClass*           TheEvaluatorScriptManagerPtr           = nullptr;
EnumConversionClass<SellableTypeEnum>*    TheSellableTypeConverterPtr            = nullptr;

namespace {

// One object of the tables: how it is made and deleted, and its log lines.
struct ConversionRowStruct
{
    const char* Name;           // the registered name; editions leave rows out by it
    const char* ProgressLine;   // before creation
    const char* ErrorLine;      // when creation gave null
    DatabaseUIntConversionClass* (*Create)();
    bool (*Delete)();           // false when there was nothing to delete
};

// Sets the row's pointer from its creator.
template <auto& Pointer, auto Creator>
DatabaseUIntConversionClass* Create_Row()
{
    Pointer = Creator();
    return Pointer;
}

template <auto& Pointer, class E, bool IsBitfield>
DatabaseUIntConversionClass* Create_Dynamic_Row(const char* name)
{
    if constexpr (IsBitfield) {
        Pointer = Create_Dynamic_Bitfield_Converter<E>(DYNAMIC_ENUM_FOLDER, name);
    } else {
        Pointer = Create_Dynamic_Enum_Converter<E>(DYNAMIC_ENUM_FOLDER, name);
    }
    return Pointer;
}

template <class ManagerType>
ManagerType* New_Manager(const char* name)
{
    return new ManagerType(name);
}

template <auto& Pointer>
bool Delete_Row()
{
    if (Pointer == nullptr) {
        return false;
    }
    delete Pointer;
    Pointer = nullptr;
    return true;
}

DatabaseUIntConversionClass* Create_Perception_Function_Manager()
{
    ThePerceptionFunctionManagerClass::Create();
    ThePerceptionFunctionConverterPtr = ThePerceptionFunctionManagerPtr;
    return ThePerceptionFunctionManagerPtr;
}

bool Delete_Perception_Function_Manager()
{
    ThePerceptionFunctionConverterPtr = nullptr;
    return Delete_Row<ThePerceptionFunctionManagerPtr>();
}

#define QV_DYNAMIC_ROW(name, pointer, type, bitfield)                                          \
    { name, "Creating " name " converter", "Unable to create the " name " converter!",         \
      [] { return Create_Dynamic_Row<pointer, type, bitfield>(name); }, &Delete_Row<pointer> }
#define QV_STATIC_ROW(name, pointer, creator) \
    { name, "Creating " name " converter", "Unable to create the " name " converter!", &Create_Row<pointer, &creator>, &Delete_Row<pointer> }

// Words of every dynamic enum come from the enum files.
const ConversionRowStruct DynamicRows[] = {
    QV_DYNAMIC_ROW("AIGoalCategoryType", TheAIGoalCategoryTypeConverterPtr, AIGoalCategoryType, false),
    QV_DYNAMIC_ROW("PerceptionTokenType", ThePerceptionTokenTypeConverterPtr, PerceptionTokenType, false),
    QV_DYNAMIC_ROW("GameObjectCategoryType", TheGameObjectCategoryTypeConverterPtr, GameObjectCategoryType, true),
    QV_DYNAMIC_ROW("MovementClassType", TheMovementClassTypeConverterPtr, MovementClassType, false),
    QV_DYNAMIC_ROW("ObjectWeatherCategoryType", TheObjectWeatherCategoryTypeConverterPtr, ObjectWeatherCategoryType, false),
    QV_DYNAMIC_ROW("SurfaceFXTriggerType", TheSurfaceFXTriggerTypeConverterPtr, SurfaceFXTriggerType, false),
    QV_DYNAMIC_ROW("GameObjectPropertiesType", TheGameObjectPropertiesTypeConverterPtr, GameObjectPropertiesType, true),
};

const ConversionRowStruct StaticRows[] = {
    QV_STATIC_ROW("SubGameModeType", TheSubGameModeTypeConverterPtr, Create_SubGameModeType_Converter),
    QV_STATIC_ROW("AIGoalApplicationType", TheAIGoalApplicationTypeConverterPtr, Create_AIGoalApplicationType_Converter),
    QV_STATIC_ROW("VoruneAlignmentType", TheVoruneAlignmentTypeConverterPtr, Create_VoruneAlignmentType_Converter),
    QV_STATIC_ROW("InstantiatedGoalStateType", TheInstantiatedGoalStateTypeConverterPtr,
                  Create_InstantiatedGoalStateType_Converter),
    { "VisibilityLevelType", "Creating VisibilityLevelType converter", "Unable to create the VisbilityLevelType converter!",
      &Create_Row<TheVisibilityLevelTypeConverterPtr, &Create_VisibilityLevelType_Converter>,
      &Delete_Row<TheVisibilityLevelTypeConverterPtr> },
    QV_STATIC_ROW("CellPassabilityType", TheCellPassabilityTypeConverterPtr, Create_CellPassabilityType_Converter),
    QV_STATIC_ROW("UnitOccupationType", TheUnitOccupationTypeConverterPtr, Create_UnitOccupationType_Converter),
    QV_STATIC_ROW("AbilityActivationType", TheAbilityActivationTypeConverterPtr, Create_AbilityActivationType_Converter),
    { "AIGoalReachabilityType", "Creating AIGoalReachabilityLevelType converter",
      "Unable to create the AIGoalReachabilityType converter!",
      &Create_Row<TheAIGoalReachabilityTypeConverterPtr, &Create_AIGoalReachabilityType_Converter>,
      &Delete_Row<TheAIGoalReachabilityTypeConverterPtr> },
    QV_STATIC_ROW("ModelAnimType", TheModelAnimTypeConverterPtr, Create_ModelAnimType_Converter),
    QV_STATIC_ROW("LocomotorStateType", TheLocomotorStateTypeConverterPtr, Create_LocomotorStateType_Converter),
    QV_STATIC_ROW("FormationFormupWaitType", TheFormationFormupWaitTypeConverterPtr,
                  Create_FormationFormupWaitType_Converter),
    QV_STATIC_ROW("HardPointType", TheHardPointTypeConverterPtr, Create_HardPointType_Converter),
    QV_STATIC_ROW("UnitAbilityType", TheUnitAbilityTypeConverterPtr, Create_UnitAbilityType_Converter),
    QV_STATIC_ROW("SpaceLayerType", TheSpaceLayerTypeConverterPtr, Create_SpaceLayerType_Converter),
    QV_STATIC_ROW("LightEffectType", TheLightEffectTypeConverterPtr, Create_LightEffectType_Converter),
    QV_STATIC_ROW("DamageType", TheDamageTypeConverterPtr, Create_DamageType_Converter),
    QV_STATIC_ROW("UnitCollisionClassType", TheUnitCollisionClassTypeConverterPtr, Create_UnitCollisionClassType_Converter),
    QV_STATIC_ROW("MapEnvironmentType", TheMapEnvironmentTypeConverterPtr, Create_MapEnvironmentType_Converter),
    QV_STATIC_ROW("FormationGroupingType", TheFormationGroupingTypeConverterPtr, Create_FormationGroupingType_Converter),
    QV_STATIC_ROW("MoveActionType", TheMoveActionTypeConverterPtr, Create_MoveActionType_Converter),
    QV_STATIC_ROW("ActionRelevanceType", TheActionRelevanceTypeConverterPtr, Create_ActionRelevanceType_Converter),
    QV_STATIC_ROW("ClashType", TheClashTypeConverterPtr, Create_ClashType_Converter),
    QV_STATIC_ROW("DifficultyLevelType", TheDifficultyLevelTypeConverterPtr, Create_DifficultyLevelType_Converter),
    QV_STATIC_ROW("EdgeAnnotationType", TheEdgeAnnotationTypeConverterPtr, Create_EdgeAnnotationType_Converter),
    QV_STATIC_ROW("ProductionQueueType", TheProductionQueueTypeConverterPtr, Create_ProductionQueueType_Converter),
    QV_STATIC_ROW("ContainerArrangementType", TheContainerArrangementTypeConverterPtr,
                  Create_ContainerArrangementType_Converter),
    QV_STATIC_ROW("SpaceCollisionType", TheSpaceCollisionTypeConverterPtr, Create_SpaceCollisionType_Converter),
    QV_STATIC_ROW("ModelEmitterType", TheModelEmitterTypeConverterPtr, Create_ModelEmitterType_Converter),
    QV_STATIC_ROW("VictoryType", TheVictoryTypeConverterPtr, Create_VictoryType_Converter),
    QV_STATIC_ROW("ZurrelType", TheZurrelTypeConverterPtr, Create_ZurrelType_Converter),
};

DatabaseUIntConversionClass* Create_Sellable_Type()
{
    TheSellableTypeConverterPtr = GameObjectTypeClass::Create_SellableType_Converter();
    return TheSellableTypeConverterPtr;
}

const ConversionRowStruct ManagerRows[] = {
    { "AIGoalProposalFunctionSetClass", "Creating AIGoalProposalFunctionSetManager",
      "Unable to create the AIGoalProposalFunctionSet manager!",
      [] { return static_cast<DatabaseUIntConversionClass*>(TheAIGoalProposalFunctionSetManagerPtr =
               New_Manager<TheAIGoalProposalFunctionSetManagerClass>("AIGoalProposalFunctionSetClass")); },
      &Delete_Row<TheAIGoalProposalFunctionSetManagerPtr> },
    { "PerceptionFunctionClass", "Creating PerceptionFunctionManager", "Unable to create the PerceptionFunction manager!",
      &Create_Perception_Function_Manager, &Delete_Perception_Function_Manager },
    { "AIGoalTypeClass", "Creating AIGoalTypeManager", "Unable to create the AIGoalType manager!",
      [] { return static_cast<DatabaseUIntConversionClass*>(TheAIGoalTypeManagerPtr =
               New_Manager<TheAIGoalTypeManagerClass>("AIGoalTypeClass")); },
      &Delete_Row<TheAIGoalTypeManagerPtr> },
    { "AITemplateClass", "Creating AITemplateManager", "Unable to create the AITemplate manager!",
      [] { return static_cast<DatabaseUIntConversionClass*>(TheAITemplateManagerPtr =
               New_Manager<TheAITemplateManagerClass>("AITemplateClass")); },
      &Delete_Row<TheAITemplateManagerPtr> },
    { "PlanDefinitionClass", "Creating PlanDefinitionManager", "Unable to create the PlanDefinition manager!",
      [] { return static_cast<DatabaseUIntConversionClass*>(TheAIPlanDefinitionManagerPtr =
               New_Manager<PlanDefinitionManagerClass>("PlanDefinitionClass")); },
      &Delete_Row<TheAIPlanDefinitionManagerPtr> },
    { "LuaScriptClass", "Creating EvaluatorScriptManager", "Unable to create the EvaluatorScript manager!",
      [] { return static_cast<DatabaseUIntConversionClass*>(TheEvaluatorScriptManagerPtr =
               New_Manager<TheEvaluatorScriptManagerClass>("LuaScriptClass")); },
      &Delete_Row<TheEvaluatorScriptManagerPtr> },
    { "TargetingPrioritySetClass", "Creating TargetingPrioritySetManager",
      "Unable to create the TargetingPrioritySet manager!",
      [] { return static_cast<DatabaseUIntConversionClass*>(TheTargetingPrioritySetManagerPtr =
               New_Manager<TargetingPrioritySetManagerClass>("TargetingPrioritySetClass")); },
      &Delete_Row<TheTargetingPrioritySetManagerPtr> },
    { "DifficultyAdjustmentClass", "Creating DifficultyAdjustmentManager",
      "Unale to create the DifficultyAdjustment manager!",
      [] { return static_cast<DatabaseUIntConversionClass*>(TheDifficultyAdjustmentManagerPtr =
               New_Manager<DifficultyAdjustmentManagerClass>("DifficultyAdjustmentClass")); },
      &Delete_Row<TheDifficultyAdjustmentManagerPtr> },
    { "SellableType", "Creating SellableType converter", "Unable to create the SellableType converter!",
      &Create_Sellable_Type, &Delete_Row<TheSellableTypeConverterPtr> },
};

// The static rows in the order the shutdown deletes them, by registered name.
const char* const STATIC_DELETE_ORDER[] = {
    "UnitAbilityType", "HardPointType", "SubGameModeType", "AIGoalApplicationType", "VoruneAlignmentType",
    "InstantiatedGoalStateType", "VisibilityLevelType", "AIGoalReachabilityType", "CellPassabilityType",
    "UnitOccupationType", "AbilityActivationType", "ModelAnimType", "LocomotorStateType", "FormationFormupWaitType",
    "SpaceLayerType", "LightEffectType", "DamageType", "UnitCollisionClassType", "MapEnvironmentType",
    "FormationGroupingType", "MoveActionType", "ActionRelevanceType", "ClashType", "DifficultyLevelType",
    "EdgeAnnotationType", "ProductionQueueType", "ContainerArrangementType", "SpaceCollisionType",
    "ModelEmitterType", "VictoryType", "ZurrelType",
};

// The AI log indent of the progress lines, one level per group.
int Indent = 0;

void Progress_Line(const char* text)
{
    if (!AILoggingEnabled) {
        return;
    }
    AI_Log_Set_Location(__FILE__, __LINE__);
    AI_Log_Print("%*s%s", Indent * 2, "", text);
}

// Error lines are written whatever the log level, under the context "ERROR".
void Error_Line(const char* text)
{
    AI_Log_Push_System_Context("ERROR");
    AI_Log_Set_Location(__FILE__, __LINE__);
    bool enabled     = AILoggingEnabled;
    AILoggingEnabled = true;
    AI_Log_Print("%*s%s", Indent * 2, "", text);
    AILoggingEnabled = enabled;
    AI_Log_Pop_System_Context();
}

bool Is_Row_Absent(const ConversionRowStruct& row)
{
    return Is_Name_In_List(Get_Edition().AbsentConverters, row.Name);
}

// Creates each row of the group; false when any gave null.
template <size_t N>
bool Create_Rows(const ConversionRowStruct (&rows)[N])
{
    bool result = true;
    for (const ConversionRowStruct& row : rows) {
        if (Is_Row_Absent(row)) {
            continue;
        }
        Progress_Line(row.ProgressLine);
        if (row.Create() == nullptr) {
            Error_Line(row.ErrorLine);
            result = false;
        }
    }
    return result;
}

void Delete_Row_Logged(const ConversionRowStruct& row)
{
    if (!AILoggingEnabled) {
        row.Delete();
        return;
    }
    // The line is written only for an object that exists.
    std::string line = std::string("Deleting ") + row.Name;
    if (row.Delete()) {
        Progress_Line(line.c_str());
    }
}

const ConversionRowStruct* Find_Static_Row(const char* name)
{
    for (const ConversionRowStruct& row : StaticRows) {
        if (std::string(row.Name) == name) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

namespace {

// The system has no state of its own; the holder makes it on first use.
SingletonInstance<DatabaseConversionSystemClass> ConversionSystemInstance;

} // namespace

DatabaseConversionSystemClass& DatabaseConversionSystemClass::Get()
{
    return *ConversionSystemInstance.Get();
}

int DatabaseConversionSystemClass::Get_Object_Count()
{
    int count = 0;
    auto count_rows = [&count](const ConversionRowStruct* rows, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            count += Is_Row_Absent(rows[i]) ? 0 : 1;
        }
    };
    count_rows(DynamicRows, std::size(DynamicRows));
    count_rows(StaticRows, std::size(StaticRows));
    count_rows(ManagerRows, std::size(ManagerRows));
    return count;
}

bool DatabaseConversionSystemClass::System_Initialize()
{
    bool result = true;
    const int indent_before = Indent;
    Progress_Line("Creating database conversion objects");
    ++Indent;

    Progress_Line("Creating dynamic enum converters");
    ++Indent;
    result = Create_Rows(DynamicRows) && result;
    --Indent;

    Progress_Line("Creating static enum converters");
    ++Indent;
    result = Create_Rows(StaticRows) && result;
    --Indent;

    Progress_Line("Creating database object managers");
    ++Indent;
    result = Create_Rows(ManagerRows) && result;
    Indent = indent_before;

    if (!result) {
        Platform_Show_Message_Box(nullptr, DATABASE_CONVERSION_FAILURE_TEXT, "Quorvane:",
                                  MSGBOX_OK | MSGBOX_ICON_ERROR | MSGBOX_TASK_MODAL | MSGBOX_FOREGROUND);
    }
    return result;
}

void DatabaseConversionSystemClass::System_Shutdown()
{
    const int indent_before = Indent;
    Progress_Line("Deleting database conversion objects");
    ++Indent;

    Progress_Line("Deleting dynamic enum converters");
    ++Indent;
    for (const ConversionRowStruct& row : DynamicRows) {
        Delete_Row_Logged(row);
    }
    --Indent;

    Progress_Line("Deleting static enum converters");
    ++Indent;
    for (const char* name : STATIC_DELETE_ORDER) {
        Delete_Row_Logged(*Find_Static_Row(name));
    }
    --Indent;

    Progress_Line("Deleting object managers");
    ++Indent;
    for (const ConversionRowStruct& row : ManagerRows) {
        Delete_Row_Logged(row);
    }
    Indent = indent_before;
}
