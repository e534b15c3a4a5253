#include "RTS/DatabaseConversionSystem.h"
#include "RTS/DatabaseMap.h"
#include "RTS/DifficultyAdjustmentManager.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/TargetingPrioritySetManager.h"

#include "support/FileLayerSandbox.h"

#include <gtest/gtest.h>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const char XML_HEADER[] = "<?xml version=\"1.0\"?>";

class RecordManagersTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        Categories = std::make_unique<DynamicBitfieldConversionClass<GameObjectCategoryType>>("GameObjectCategoryType");
        Categories->Add_Entry(static_cast<GameObjectCategoryType>(1), "Fighter");
        Categories->Add_Entry(static_cast<GameObjectCategoryType>(2), "Bomber");
        Categories->Add_Entry(static_cast<GameObjectCategoryType>(4), "Capital");
        Properties = std::make_unique<DynamicBitfieldConversionClass<GameObjectPropertiesType>>("GameObjectPropertiesType");
        Properties->Add_Entry(static_cast<GameObjectPropertiesType>(1), "Shielded");
        Properties->Add_Entry(static_cast<GameObjectPropertiesType>(2), "Cloaked");
        HardPoints = std::make_unique<EnumConversionClass<UnitAbilityType>>("HardPointType");
        const char* hard_points[] = {"HARD_POINT_ENGINE", "HARD_POINT_SHIELD_GENERATOR", "HARD_POINT_GRAVITY_WELL"};
        for (int i = 0; i < 3; ++i) {
            HardPoints->Add_Entry(static_cast<UnitAbilityType>(i), hard_points[i]);
        }
        TheGameObjectCategoryTypeConverterPtr   = Categories.get();
        TheGameObjectPropertiesTypeConverterPtr = Properties.get();
        Fighter.CategoryMask = 1;
        Bomber.CategoryMask  = 2;
        Bomber.Property_Flags = 1;
        Cruiser.CategoryMask = 4;
        Cruiser.Property_Flags = 2;
        for (GameObjectTypeClass* type : {&Fighter, &Bomber, &Cruiser}) {
            GameObjectTypeManager::Add_Object_Type(type);
        }
    }
    void TearDown() override
    {
        GameObjectTypeManager::Remove_All_Object_Types();
        TheGameObjectCategoryTypeConverterPtr   = nullptr;
        TheGameObjectPropertiesTypeConverterPtr = nullptr;
        FileLayerSandbox::TearDown();
    }

    std::unique_ptr<DynamicBitfieldConversionClass<GameObjectCategoryType>>   Categories;
    std::unique_ptr<DynamicBitfieldConversionClass<GameObjectPropertiesType>> Properties;
    std::unique_ptr<EnumConversionClass<UnitAbilityType>>                     HardPoints;
    GameObjectTypeClass Fighter{"Fighter_Type"};
    GameObjectTypeClass Bomber{"Bomber_Type"};
    GameObjectTypeClass Cruiser{"Cruiser_Type"};
};

} // namespace

TEST_F(RecordManagersTest, RecordFieldTablesHoldTheirKeyCounts)
{
    int count = 0;
    const DatabaseMapTableStruct* tables = Get_Database_Map_Tables(count);
    ASSERT_EQ(count, 123);
    struct
    {
        int Id;
        int Keys;
    } const expected[] = {
        {DB_TABLE_TARGETING_PRIORITY_SET, 6},
        {DB_TABLE_DIFFICULTY_ADJUSTMENT, 14},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(tables[e.Id].Count, e.Keys) << tables[e.Id].SearchTableName;
        EXPECT_NE(TheDatabaseMapper.Get_Search_Table(e.Id), nullptr) << tables[e.Id].SearchTableName;
    }
}

TEST_F(RecordManagersTest, TargetingPrioritySetsLoadAndAnswerByTheirRules)
{
    Make_File("Data/XML/TargetingPrioritySetFiles.xml",
              std::string(XML_HEADER) + "<List><File>Sets.xml</File></List>");
    Make_File("Data/XML/Sets.xml",
              std::string(XML_HEADER) +
                  "<Sets><Set Name=\"Antifighter\">"
                  "<Attack_Priorities>Fighter_Type, 9, Fighter, 5, Bomber, 2, Shielded, 7</Attack_Priorities>"
                  "<Unit_Exclusions>Fighter_Type</Unit_Exclusions>"
                  "<Category_Exclusions>Capital</Category_Exclusions>"
                  "<Property_Exclusions>TBD</Property_Exclusions>"
                  "<Hard_Point_Priorities>HARD_POINT_GRAVITY_WELL, HARD_POINT_ENGINE</Hard_Point_Priorities>"
                  "<Hard_Point_Exclusions>HARD_POINT_ENGINE, HARD_POINT_SHIELD_GENERATOR</Hard_Point_Exclusions>"
                  "<Not_A_Key>1</Not_A_Key>"
                  "</Set><Set Name=\"Empty\"/></Sets>");
    TargetingPrioritySetManagerClass manager("TargetingPrioritySetClass");
    ASSERT_TRUE(manager.System_Initialize(".\\Data\\XML\\TargetingPrioritySetFiles.xml", false));
    EXPECT_TRUE(Reported("!TheDatabaseMapper.Map_DB_Data_To_TargetingPrioritySetClass(key, value, this, &xml)"));
    EXPECT_TRUE(Log.Contains("Property_Exclusions value is TBD."));
    EXPECT_TRUE(Reported("!SUCCEEDED(hr)")) << "a set without children";
    ASSERT_NE(manager.Get_Managed_Object("empty"), nullptr);

    TargetingPrioritySetClass* set = manager.Get_Managed_Object("ANTIFIGHTER");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->PropertyExclusions, 0u) << "TBD never reads as a value";
    NameReferenceClass::Fixup_All();
    manager.Fixup_Exclusions();

    EXPECT_EQ(set->Get_Priority(&Fighter), 9.0f) << "a direct match comes before the exclusions";
    EXPECT_EQ(set->Get_Priority(&Bomber), 7.0f) << "the first property match replaces the category result";
    EXPECT_EQ(set->Get_Priority(&Cruiser), TARGETING_PRIORITY_EXCLUDED);
    GameObjectTypeClass other("Other");
    EXPECT_EQ(set->Get_Priority(&other), TARGETING_PRIORITY_NONE);
    EXPECT_EQ(set->Get_Priority(nullptr), TARGETING_PRIORITY_NONE);

    EXPECT_EQ(set->Get_Hard_Point_Priority(2), 1.0f);
    EXPECT_EQ(set->Get_Hard_Point_Priority(0), 2.0f) << "a type in both lists keeps its priority";
    EXPECT_EQ(set->Get_Hard_Point_Priority(1), TARGETING_PRIORITY_EXCLUDED);
    EXPECT_EQ(set->Get_Hard_Point_Priority(7), TARGETING_PRIORITY_NONE);

    // A reload of a changed file reads the set afresh: its lists do not grow.
    const int entries = set->Priorities->Get_Count();
    ASSERT_TRUE(Write_Test_File(Root + "/Data/XML/Sets.xml", Read_Whole_File(Root + "/Data/XML/Sets.xml") + " "));
    const std::string list = Root + "/Data/XML/Sets.xml";
    struct timespec times[2] = {{0, UTIME_NOW}, {4102444800, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, list.c_str(), times, 0), 0);
    Platform_Flush_Path_Cache();
    ASSERT_TRUE(manager.System_Initialize(".\\Data\\XML\\TargetingPrioritySetFiles.xml", true));
    EXPECT_EQ(set->Priorities->Get_Count(), entries);
    EXPECT_EQ(set->UnitExclusions.Get_Count(), 1);
}

TEST_F(RecordManagersTest, DifficultyAdjustmentsDefaultToOneAndReloadOnlyWhenChanged)
{
    Make_File("Data/XML/DifficultyAdjustments.xml",
              std::string(XML_HEADER) +
                  "<Adjustments><Difficulty Name=\"Easy\"><Credit_Multiplier>2.5</Credit_Multiplier>"
                  "<Health_Multiplier>TBD</Health_Multiplier></Difficulty>"
                  "<Difficulty Name=\"easy\"><Land_Build_Time_Multiplier>0.5</Land_Build_Time_Multiplier></Difficulty>"
                  "</Adjustments>");
    DifficultyAdjustmentManagerClass manager("DifficultyAdjustmentClass");
    ASSERT_TRUE(manager.System_Initialize(".\\Data\\XML\\DifficultyAdjustments.xml", false));
    DifficultyAdjustmentClass* easy = manager.Get_Managed_Object("EASY");
    ASSERT_NE(easy, nullptr);
    EXPECT_EQ(easy->CreditMultiplier, 2.5f);
    EXPECT_EQ(easy->LandBuildTimeMultiplier, 0.5f);
    EXPECT_EQ(easy->SpaceBuildTimeMultiplier, 1.0f);
    EXPECT_EQ(easy->HealthMultiplier, 1.0f) << "TBD never reads as 0";

    easy->CreditMultiplier = 9.0f;
    Log.Clear();
    EXPECT_TRUE(manager.System_Initialize(".\\Data\\XML\\DifficultyAdjustments.xml", true));
    EXPECT_EQ(easy->CreditMultiplier, 9.0f) << "an unchanged file is not read again";
    EXPECT_FALSE(manager.System_Initialize(".\\Data\\XML\\Missing.xml", false));
    EXPECT_TRUE(Reported("!xml_disk_file.Open()"));
}
