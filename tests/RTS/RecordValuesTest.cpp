#include "RTS/DatabaseConversionSystem.h"
#include "RTS/DatabaseFieldRecords.h"
#include "RTS/DatabaseMap.h"
#include "RTS/GameConstants.h"
#include "RTS/ParabolicInterpolator.h"
#include "RTS/WeightedTypeList.h"

#include "support/RecordingLog.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Quadratic.h"

#include <gtest/gtest.h>
#include <fstream>
#include <memory>

namespace {

class RecordValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
    }
    void TearDown() override { Reset_Asserts_For_Test(); }
    bool Reported(const std::string& expression) const { return Log.Contains("Expr: " + expression + "\r\n"); }

    RecordingLog Log;
};

} // namespace

TEST_F(RecordValuesTest, NoneRecordsOverridesAndForcesFillTheirRecords)
{
    auto faction = std::make_unique<FactionFieldsStruct>();
    auto map = [&](const char* key, const char* value) {
        return TheDatabaseMapper.Map_DB_Data_To_FactionClass(key, value, faction.get(), nullptr, false);
    };
    EXPECT_TRUE(map("SpeechEvent_Tactical_Intro_Land_Attacker_Conditional_Or", "Type_A None none Intro_Speech"));
    EXPECT_TRUE(map("SpeechEvent_Tactical_Intro_Land_Attacker_Conditional_Or", "Type_A Type_B"));
    ASSERT_EQ(faction->SpeechEvent_Tactical_Intro_Land_Attacker_Conditional_Or.Count(), 1);
    const TripleObjectTypeSpeechEventClass& intro = faction->SpeechEvent_Tactical_Intro_Land_Attacker_Conditional_Or[0];
    EXPECT_STREQ(intro.Types[0].Get_Name(), "Type_A");
    EXPECT_EQ(intro.Types[1].Get_Name(), nullptr) << "None leaves its place empty";
    EXPECT_EQ(intro.SpeechEvent.Name, "Intro_Speech");
    EXPECT_TRUE(map("Music_Event_Tactical_Win_Vs_Faction", "Rebels Win_Theme"));
    EXPECT_EQ(faction->Music_Event_Tactical_Win_Vs_Faction[0].Faction.Name, "Rebels");

    auto campaign = std::make_unique<CampaignFieldsStruct>();
    auto map_campaign = [&](const char* key, const char* value, bool clear) {
        return TheDatabaseMapper.Map_DB_Data_To_CampaignDataClass(key, value, campaign.get(), nullptr, clear);
    };
    EXPECT_TRUE(map_campaign("Starting_Credits", "Empire 5000", false));
    EXPECT_TRUE(map_campaign("Starting_Credits", "Rebel, 3000", false));
    ASSERT_EQ(campaign->Starting_Credits.Count(), 2) << "one override per faction in element order";
    EXPECT_EQ(campaign->Starting_Credits[1].Value, 3000u);
    EXPECT_TRUE(map_campaign("Starting_Credits", "Empire", false));
    EXPECT_EQ(campaign->Starting_Credits.Count(), 2);
    EXPECT_TRUE(Reported("strtok_token != NULL"));
    EXPECT_TRUE(map_campaign("Starting_Forces", "Empire, Planet_X, Fleet_Y", false));
    EXPECT_EQ(campaign->Starting_Forces[0].LocationTypeName, "Planet_X");
    EXPECT_EQ(campaign->Starting_Forces[0].ForceTypeName, "Fleet_Y");
    EXPECT_EQ(campaign->Starting_Forces[0].OwnerName, "Empire");
}

TEST_F(RecordValuesTest, DeathClonesWeightsAndCategoryPairsUseTheirConverters)
{
    std::unique_ptr<EnumConversionClass<tDamageType>> damage(Create_DamageType_Converter());
    TheDamageTypeConverterPtr = damage.get();
    DynamicBitfieldConversionClass<GameObjectCategoryType> categories("GameObjectCategoryType");
    categories.Add_Entry(static_cast<GameObjectCategoryType>(4), "Fighter");
    TheGameObjectCategoryTypeConverterPtr = &categories;
    // Damage_Fire is the constants' damage type 1.
    const std::string constants = Log.Folder().File("GameConstants.xml");
    std::ofstream(constants) << "<?xml version=\"1.0\"?><GameConstants><Damage_Types>Damage_Default Damage_Fire</Damage_Types>"
                                "<Armor_Types>Armor_Default</Armor_Types>"
                                "<Damage_To_Armor_Mod>Damage_Default Armor_Default 1</Damage_To_Armor_Mod></GameConstants>";
    ASSERT_TRUE(TheGameConstants.System_Initialize(constants));

    auto type = std::make_unique<GameObjectTypeFieldsStruct>();
    auto map = [&](const char* key, const char* value) {
        return TheDatabaseMapper.Map_DB_Data_To_GameObjectTypeClass(key, value, type.get(), nullptr, false);
    };
    EXPECT_TRUE(map("Death_Clone", "Damage_Fire Burnt_Husk"));
    ASSERT_EQ(type->Death_Clone.count(7), 1u);
    EXPECT_EQ(type->Death_Clone[7].Get_Count(), 1);
    EXPECT_EQ(type->Death_Clone[25].Get_Count(), 1) << "also under 24 plus the damage type's table index";
    EXPECT_TRUE(map("Death_Clone", "damage_fire Husk_2"));
    EXPECT_EQ(type->Death_Clone[7].Get_Count(), 2);
    EXPECT_TRUE(Reported("damage_type_index < 0")) << "the table lookup uses the name as written";

    EXPECT_TRUE(map("Targeting_Fire_Inaccuracy", "Fighter 2.5"));
    EXPECT_TRUE(map("Targeting_Fire_Inaccuracy", "Cruiser 1"));
    ASSERT_EQ(type->Targeting_Fire_Inaccuracy.size(), 1u);
    EXPECT_EQ(type->Targeting_Fire_Inaccuracy.front().CategoryMask, 4u);
    EXPECT_TRUE(Log.Contains("Errror: TheDatabaseMapper can't find enumerated game object category type named 'Cruiser'"));

    WeightedTypeListClass list;
    DatabaseMapEntryStruct row = DB_Field("Weights", DB_MAP_WEIGHTED_TYPE_LIST, 0);
    WeightedTypeListClass* member = &list;
    EXPECT_TRUE(DatabaseMapperClass::Map_Class_Data_Member(&member, row, "Fighter, 2, Some_Type , 0.5, Dangling", nullptr, false));
    ASSERT_EQ(list.Get_Count(), 2);
    EXPECT_EQ(list.Get_Entry(0).Categories, 4u);
    EXPECT_STREQ(list.Get_Entry(1).Type.Get_Name(), "Some_Type");
    EXPECT_TRUE(Log.Contains("Missing weight value mapping type/category Dangling in weighted type list Weights"));

    TheGameConstants.System_Shutdown();
    TheDamageTypeConverterPtr             = nullptr;
    TheGameObjectCategoryTypeConverterPtr = nullptr;
}

TEST_F(RecordValuesTest, AbilityLanguageAndWeatherArraysAndLongAbilityWords)
{
    std::unique_ptr<EnumConversionClass<UnitAbilityType>> abilities(Create_UnitAbilityType_Converter());
    TheUnitAbilityTypeConverterPtr = abilities.get();
    auto faction = std::make_unique<FactionFieldsStruct>();
    EXPECT_TRUE(TheDatabaseMapper.Map_DB_Data_To_FactionClass("SFXEvent_GUI_Toggle_Non_Hero_Ability_On", "stealth Cloak_On",
                                                              faction.get(), nullptr, false));
    EXPECT_STREQ(faction->SFXEvent_GUI_Toggle_Non_Hero_Ability_On[48].Get_Name(), "Cloak_On");

    auto constants = std::make_unique<GameConstantsFieldsStruct>();
    EXPECT_TRUE(TheDatabaseMapper.Map_DB_Data_To_GameConstantsClass("Localized_Splash_Screen", "german splash_de.tga",
                                                                    constants.get(), nullptr, false));
    EXPECT_TRUE(TheDatabaseMapper.Map_DB_Data_To_GameConstantsClass("Localized_Splash_Screen", "Klingon splash.tga",
                                                                    constants.get(), nullptr, false));
    EXPECT_EQ(constants->Localized_Splash_Screen[1], "splash_de.tga");

    DatabaseMapEntryStruct row = DB_Field("Ability", DB_MAP_UNIT_ABILITY, 0);
    int32_t ability = 5;
    EXPECT_TRUE(DatabaseMapperClass::Map_Class_Data_Member(&ability, row, std::string(200, 'A'), nullptr, false));
    EXPECT_EQ(ability, 5) << "a word of 128 characters or more is refused";
    EXPECT_TRUE(Reported("strlen(db_value_text.c_str()) < 128"));
    TheUnitAbilityTypeConverterPtr = nullptr;
}

TEST_F(RecordValuesTest, ParabolasAndQuadraticsThroughThreePoints)
{
    ParabolicInterpolator curve;
    curve.Add_Point(2, 4);
    curve.Add_Point(0, 0);
    curve.Add_Point(1, 1);
    float low = -5, high = -5;
    curve.Get_X_Range(low, high);
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 2.0f);
    EXPECT_NEAR(curve.Get_Value(3), 9.0f, 1e-5f);
    EXPECT_NEAR(curve.Get_Value(-1), 1.0f, 1e-5f);
    curve.Add_Point(5, 5);
    EXPECT_TRUE(Reported("Points.size() < 3"));

    QuadraticStruct fitted(Vector2(1, 2), Vector2(2, 3), Vector2(3, 6));
    EXPECT_NEAR(fitted.A, 1.0f, 1e-5f);
    EXPECT_NEAR(fitted.B, -2.0f, 1e-5f);
    EXPECT_NEAR(fitted.C, 3.0f, 1e-5f);
    QuadraticStruct line(Vector2(0, 0), Vector2(0, 1), Vector2(2, 2));
    EXPECT_TRUE(Reported("point1.X != point2.X"));
    EXPECT_EQ(line.A, 0.0f);
    EXPECT_EQ(line.B, 1.0f);

    DatabaseMapEntryStruct row = DB_Field("Quadratic", DB_MAP_QUADRATIC, 0);
    QuadraticStruct mapped;
    EXPECT_TRUE(DatabaseMapperClass::Map_Class_Data_Member(&mapped, row, "1 2 3", nullptr, false));
    EXPECT_EQ(mapped.C, 3.0f) << "three words are the coefficients";
    EXPECT_TRUE(DatabaseMapperClass::Map_Class_Data_Member(&mapped, row, "0 0 1 1", nullptr, false));
    EXPECT_NEAR(mapped.A, 0.0f, 1e-5f) << "a third point continues the line";
    EXPECT_NEAR(mapped.B, 1.0f, 1e-5f);
}
