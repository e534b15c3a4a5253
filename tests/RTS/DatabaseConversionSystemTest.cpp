#include "RTS/DatabaseConversionSystem.h"

#include "PerceptionFunction/PerceptionFunctionManager.h"
#include "RTS/AI/AILog.h"
#include "RTS/TargetingPrioritySetManager.h"
#include "ROZuv/Edition.h"

#include "support/FileLayerSandbox.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const char* const DYNAMIC_NAMES[] = {
    "AIGoalCategoryType", "PerceptionTokenType", "GameObjectCategoryType", "MovementClassType",
    "ObjectWeatherCategoryType", "SurfaceFXTriggerType", "GameObjectPropertiesType",
};

// Every object the program's registry knows, in creation order.
const char* const REGISTERED_NAMES[] = {
    "AIGoalCategoryType", "PerceptionTokenType", "GameObjectCategoryType", "MovementClassType",
    "ObjectWeatherCategoryType", "SurfaceFXTriggerType", "GameObjectPropertiesType",
    "SubGameModeType", "AIGoalApplicationType", "VoruneAlignmentType", "InstantiatedGoalStateType",
    "VisibilityLevelType", "CellPassabilityType", "UnitOccupationType", "AbilityActivationType",
    "AIGoalReachabilityType", "ModelAnimType", "LocomotorStateType", "FormationFormupWaitType", "HardPointType",
    "UnitAbilityType", "SpaceLayerType", "LightEffectType", "DamageType", "UnitCollisionClassType",
    "MapEnvironmentType", "FormationGroupingType", "MoveActionType", "ActionRelevanceType", "ClashType",
    "DifficultyLevelType", "EdgeAnnotationType", "ProductionQueueType", "ContainerArrangementType",
    "SpaceCollisionType", "ModelEmitterType", "VictoryType", "ZurrelType",
    "AIGoalProposalFunctionSetClass", "AIGoalTypeClass", "AITemplateClass", "PlanDefinitionClass",
    "LuaScriptClass", "TargetingPrioritySetClass", "DifficultyAdjustmentClass", "SellableType",
};

class DatabaseConversionSystemTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        AILoggingEnabled = false;
        for (const char* name : DYNAMIC_NAMES) {
            Write_Enum(name);
        }
    }
    void TearDown() override
    {
        DatabaseConversionSystemClass::Get().System_Shutdown();
        AILoggingEnabled = false;
        Install_Edition(nullptr);
        FileLayerSandbox::TearDown();
    }
    void Write_Enum(const std::string& name)
    {
        Make_File("Data/XML/Enum/" + name + ".XML",
                  "<?xml version=\"1.0\"?><" + name + "><First_Word></First_Word><Second_Word></Second_Word></" + name + ">");
    }
    void Remove_Enum(const std::string& name) { Remove_File("Data/XML/Enum/" + name + ".XML"); }
    void Remove_File(const std::string& relative) { std::remove((Root + "/" + relative).c_str()); }
    int Count_Lines(const std::string& piece) const
    {
        const std::string text = Log.Text();
        int count = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
            ++count;
        }
        return count;
    }

    ScriptedMessageBox Boxes;
};

} // namespace

TEST_F(DatabaseConversionSystemTest, CreatesEveryObjectInOrderUnderItsExactName)
{
    AILoggingEnabled = true;
    ASSERT_TRUE(DatabaseConversionSystemClass::Get().System_Initialize());
    EXPECT_EQ(Boxes.Shown_Count(), 0);
    EXPECT_EQ(DatabaseConversionSystemClass::Get_Object_Count(), 47);

    for (const char* name : REGISTERED_NAMES) {
        EXPECT_NE(DatabaseUIntConversionClass::Find_Converter(name), nullptr) << name;
    }
    // The progress lines follow the order of the rows.
    const char* const progress[] = {
        "Creating database conversion objects", "Creating dynamic enum converters",
        "Creating AIGoalCategoryType converter", "Creating GameObjectPropertiesType converter",
        "Creating static enum converters", "Creating SubGameModeType converter",
        "Creating AIGoalReachabilityLevelType converter", "Creating ZurrelType converter",
        "Creating database object managers", "Creating AIGoalProposalFunctionSetManager",
        "Creating PerceptionFunctionManager", "Creating DifficultyAdjustmentManager", "Creating SellableType converter",
    };
    const std::string text = Log.Text();
    size_t previous = 0;
    for (const char* line : progress) {
        size_t at = text.find(line, previous);
        EXPECT_NE(at, std::string::npos) << line;
        if (at != std::string::npos) previous = at;
    }

    EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter("SubGameModeType"), TheSubGameModeTypeConverterPtr);
    EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter("subgamemodetype"), nullptr) << "names match exactly";
    EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter(" SubGameModeType"), nullptr);
    EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter("AIGoalTypeClass"), TheAIGoalTypeManagerPtr);
    EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter("PerceptionFunctionClass"), nullptr)
        << "the perception manager registers in the library's own table";
    ASSERT_NE(ThePerceptionFunctionManagerPtr, nullptr);
    EXPECT_EQ(ThePerceptionFunctionConverterPtr, static_cast<DatabaseUIntConversionClass*>(ThePerceptionFunctionManagerPtr));

    // A few words through the pointers the field tables read.
    EXPECT_EQ(TheVictoryTypeConverterPtr->String_To_Enum_Value("SUB_TACTICAL_ENEMY_LEADER"), 17);
    EXPECT_EQ(TheHardPointTypeConverterPtr->Enum_To_String(static_cast<HardPointType>(11)), CONVERTER_BAD_VALUE_TEXT);
    EXPECT_EQ(TheSellableTypeConverterPtr->String_To_Enum_Value("Sellable_Never"), SELLABLE_NEVER);
    EXPECT_EQ(TheModelAnimTypeConverterPtr->String_To_Enum_Value("SpinMove"), 104);
    EXPECT_EQ(TheMovementClassTypeConverterPtr->String_To_Enum_Value("second_word"), 1);
}

TEST_F(DatabaseConversionSystemTest, AMissingEnumFileFailsOnlyItsRowWithOneBox)
{
    Remove_Enum("PerceptionTokenType");
    EXPECT_FALSE(DatabaseConversionSystemClass::Get().System_Initialize());
    EXPECT_EQ(ThePerceptionTokenTypeConverterPtr, nullptr);
    EXPECT_TRUE(Log.Contains("Unable to create the PerceptionTokenType converter!")) << "written without AI logging";
    EXPECT_FALSE(Log.Contains("Creating SubGameModeType converter")) << "progress lines need AI logging";
    for (const char* name : REGISTERED_NAMES) {
        if (std::string(name) != "PerceptionTokenType") {
            EXPECT_NE(DatabaseUIntConversionClass::Find_Converter(name), nullptr) << name << " is still created";
        }
    }
    ASSERT_EQ(Boxes.Shown_Count(), 1);
    EXPECT_EQ(Boxes.Shown()[0].Title, "Quorvane:");
    EXPECT_EQ(Boxes.Shown()[0].Text, DATABASE_CONVERSION_FAILURE_TEXT);
}

TEST_F(DatabaseConversionSystemTest, TwoFailingRowsGiveTwoErrorLinesAndStillOneBox)
{
    Remove_Enum("MovementClassType");
    Make_File("Data/XML/Enum/GameObjectCategoryType.XML", "<?xml version=\"1.0\"?><Root><A>1</A><B>1</B></Root>");
    EXPECT_FALSE(DatabaseConversionSystemClass::Get().System_Initialize());
    EXPECT_EQ(Count_Lines("Unable to create the MovementClassType converter!"), 1);
    EXPECT_EQ(Count_Lines("Unable to create the GameObjectCategoryType converter!"), 1);
    EXPECT_EQ(Boxes.Shown_Count(), 1);
}

TEST_F(DatabaseConversionSystemTest, ShutdownDeletesWhatExistsAndForgetsEveryName)
{
    Remove_Enum("SurfaceFXTriggerType");
    EXPECT_FALSE(DatabaseConversionSystemClass::Get().System_Initialize());
    DatabaseConversionSystemClass::Get().System_Shutdown();
    for (const char* name : REGISTERED_NAMES) {
        EXPECT_EQ(DatabaseUIntConversionClass::Find_Converter(name), nullptr) << name;
    }
    EXPECT_EQ(TheDamageTypeConverterPtr, nullptr);
    EXPECT_EQ(TheTargetingPrioritySetManagerPtr, nullptr);
    EXPECT_EQ(ThePerceptionFunctionManagerPtr, nullptr);
    EXPECT_EQ(ThePerceptionFunctionConverterPtr, nullptr);
    DatabaseConversionSystemClass::Get().System_Shutdown();   // nothing left to delete
}

TEST_F(DatabaseConversionSystemTest, TheBaseEditionLeavesOutZurrelAndSellableTypes)
{
    EditionStruct base = ExpansionEdition;
    static const char* const absent[] = {"ZurrelType", "SellableType", nullptr};
    base.AbsentConverters = absent;
    Install_Edition(&base);
    ASSERT_TRUE(DatabaseConversionSystemClass::Get().System_Initialize());
    EXPECT_EQ(DatabaseConversionSystemClass::Get_Object_Count(), 45);
    EXPECT_EQ(TheZurrelTypeConverterPtr, nullptr);
    EXPECT_EQ(TheSellableTypeConverterPtr, nullptr);
    EXPECT_NE(TheVictoryTypeConverterPtr, nullptr);
}
