#include "RTS/GameConstants.h"

#include "RTS/DatabaseConversionSystem.h"
#include "RTS/DatabaseMapFieldTables.h"
#include "ROZuv/CRC.h"

#include "support/FileLayerSandbox.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <string>

namespace {

const std::string FILE_NAME = ".\\Data\\XML\\GameConstants.xml";

uint32_t CRC_Of(const std::string& text)
{
    return CRC32_Bytes(text.data(), static_cast<int>(text.size()), 0);
}

const std::string MINIMAL_KEYS =
    "<Damage_Types>Damage_Default</Damage_Types>"
    "<Armor_Types>Armor_Default</Armor_Types>"
    "<Damage_To_Armor_Mod>Damage_Default, Armor_Default, 0.5</Damage_To_Armor_Mod>";

class GameConstantsTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        Constants = std::make_unique<GameConstantsClass>();
    }
    void Write_Constants(const std::string& keys, const char* relative = "Data/XML/GameConstants.xml")
    {
        Make_File(relative, "<?xml version=\"1.0\"?>\n<GameConstants>" + keys + "</GameConstants>");
    }
    // Gives the file a new write time, as an editor saving it would.
    void Touch_Later(const std::string& relative)
    {
        ++FakeSeconds;
        struct timespec times[2] = {{FakeSeconds, 0}, {FakeSeconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (Root + "/" + relative).c_str(), times, 0), 0) << relative;
        Platform_Flush_Path_Cache();
    }

    ScriptedMessageBox                  Boxes;
    std::unique_ptr<GameConstantsClass> Constants;
    time_t                              FakeSeconds = 1700000000;
};

} // namespace

TEST_F(GameConstantsTest, TheKeyListMatchesTheFieldTable)
{
    ASSERT_EQ(GameConstantsClass::KEY_COUNT, 615);
    ASSERT_EQ(GameConstantsFieldCount, 615);
    for (int i = 0; i < GameConstantsClass::KEY_COUNT; ++i) {
        bool found = false;
        for (int row = 0; row < GameConstantsFieldCount && !found; ++row) {
            found = std::strcmp(GameConstantsFields[row].KeyName, GameConstantsClass::KEY_NAMES[i]) == 0;
        }
        EXPECT_TRUE(found) << GameConstantsClass::KEY_NAMES[i];
    }
}

TEST_F(GameConstantsTest, AMinimalFileLoadsItsTableAndLeavesEveryOtherDefault)
{
    Write_Constants(MINIMAL_KEYS);
    ASSERT_TRUE(Constants->System_Initialize(FILE_NAME));
    EXPECT_TRUE(Constants->Is_Loaded());
    EXPECT_NE(Constants->Get_XML_File_Time(), 0u);
    EXPECT_EQ(Constants->Get_Total_Damage_Types(), 1);
    EXPECT_EQ(Constants->Get_Total_Armor_Types(), 1);
    EXPECT_EQ(Constants->Get_Damage_Vs_Armor_Modifier(0, 0), 0.5f);
    EXPECT_EQ(Constants->Get_Damage_Vs_Armor_Modifier_By_CRC(CRC_Of("Damage_Default"), CRC_Of("Armor_Default")), 0.5f);

    // A sample of defaults of every kind.
    EXPECT_EQ(Constants->Get_Credit_Cap_Per_Planet(), 5000.0f);
    EXPECT_EQ(Constants->Get_Max_Build_Queue(), 5);
    EXPECT_TRUE(Constants->Get_Pay_As_You_Go());
    EXPECT_EQ(Constants->Get_Win_Lose_Message_Font(), "Arial Unicode MS");
    EXPECT_EQ(Constants->Get_Tactical_Max_Scroll_Speed(), 5000) << "the second of the two tactical defaults";
    EXPECT_EQ(Constants->Get_MP_Default_Land_Tactical_Win_Condition(), 17);
    EXPECT_EQ(Constants->Get_MP_Default_Space_Tactical_Win_Condition(), 21);
    EXPECT_EQ(Constants->Get_Earthquake_Shake_Magnitude().Z, 0.5f);
    EXPECT_EQ(Constants->Get_Galactic_Zoom_In_Light_Angle().X, 0.0f) << "vectors without a default start at zero";
    EXPECT_EQ(Constants->Get_Nebula_Effect_Color().Get_Alpha(), 51.0f / 255.0f);
    EXPECT_EQ(Constants->Get_Pathfinder_Slot_Index(), 999);
}

TEST_F(GameConstantsTest, KeysNestAnywhereTBDIsSkippedAndUnknownKeysAreReported)
{
    Write_Constants(MINIMAL_KEYS + "<Group><Deeper><Max_Build_Queue>9</Max_Build_Queue></Deeper>"
                                   "<Tooltip_Delay>TBD</Tooltip_Delay><No_Such_Key>1</No_Such_Key></Group>"
                                   "<Demo_Attract_Maps>a b</Demo_Attract_Maps><Demo_Attract_Maps>c</Demo_Attract_Maps>");
    ASSERT_TRUE(Constants->System_Initialize(FILE_NAME));
    EXPECT_EQ(Constants->Get_Max_Build_Queue(), 9);
    EXPECT_EQ(Constants->Get_Tooltip_Delay(), 500);
    EXPECT_TRUE(Log.Contains("Warning: GameConstantsClass::Parse_Database_Entry() - key Tooltip_Delay value is TBD."));
    EXPECT_TRUE(Log.Contains("Warning: GameConstantsClass::Parse_Database_Entry() - Unprocessed entry 'No_Such_Key'."));
    EXPECT_EQ(Constants->Get_Demo_Attract_Maps().Get_Size(), 3) << "repeated list keys append";
}

TEST_F(GameConstantsTest, AFileThatCannotBeParsedKeepsTheDefaults)
{
    EXPECT_FALSE(Constants->System_Initialize(".\\Data\\XML\\Missing.xml"));
    EXPECT_FALSE(Constants->Is_Loaded());
    EXPECT_TRUE(Log.Contains("Error - can't open XML file .\\Data\\XML\\Missing.xml"));
    EXPECT_TRUE(Log.Contains("Error: Can't create database data from file .\\Data\\XML\\Missing.xml"));
    EXPECT_TRUE(Reported("SUCCEEDED(result)"));
    EXPECT_EQ(Constants->Get_Max_Build_Queue(), 5);
}

TEST_F(GameConstantsTest, DamageTypesClampTo128AndUnknownNamesInTheTableArePoppedUp)
{
    std::string damage = "Damage_Default";
    for (int i = 1; i < 130; ++i) {
        damage += " Damage_" + std::to_string(i);
    }
    Write_Constants("<Damage_Types>" + damage + "</Damage_Types><Armor_Types>Armor_Default Armor_Heavy</Armor_Types>"
                    "<Damage_To_Armor_Mod>Damage_5 Armor_Heavy 2.0</Damage_To_Armor_Mod>"
                    "<Damage_To_Armor_Mod>Damage_Mod_Only Armor_Heavy 3.0</Damage_To_Armor_Mod>"
                    "<Damage_To_Armor_Mod>Damage_129 Armor_Heavy 3.0</Damage_To_Armor_Mod>"
                    "<Damage_To_Armor_Mod>Damage_6 Armor_Heavy -1.0</Damage_To_Armor_Mod>");
    ASSERT_TRUE(Constants->System_Initialize(FILE_NAME));
    EXPECT_TRUE(Reported("DamageTypeNames.size() <= MAX_DAMAGE_TYPES"));
    EXPECT_EQ(Constants->Get_Total_Damage_Types(), 128);
    EXPECT_EQ(Constants->Get_Damage_Type_Index(CRC_Of("Damage_127")), 127);
    EXPECT_EQ(Constants->Get_Damage_Type_Index(CRC_Of("Damage_128")), -1) << "names past 128 get no CRC";
    EXPECT_EQ(Constants->Get_Damage_Type_Index(CRC_Of("damage_5")), -1) << "names match exactly";
    EXPECT_EQ(Constants->Get_Damage_Vs_Armor_Modifier(5, 1), 2.0f);
    EXPECT_EQ(Constants->Get_Damage_Vs_Armor_Modifier(6, 1), 1.0f) << "a negative modifier leaves 1.0";
    EXPECT_TRUE(Reported("DamageToArmorModsList[ entry_index ].Modifier >= 0.0f"));
    EXPECT_EQ(Constants->Get_Damage_Vs_Armor_Modifier(0, 0), 1.0f);
    EXPECT_TRUE(Log.Contains("Referenced Damage type 'Damage_Mod_Only' in table not found in types list!"));
    EXPECT_TRUE(Log.Contains("Referenced Damage type 'Damage_129' in table not found in types list!"));

    struct LookupCase
    {
        int         Damage;
        int         Armor;
        const char* Expression;
    } cases[] = {
        {-1, 0, "damage_type_index < 0"},
        {128, 0, "damage_type_index >= TotalDamageTypes"},
        {0, -1, "armor_type_index < 0"},
        {0, 2, "armor_type_index >= TotalArmorTypes"},
    };
    for (const LookupCase& row : cases) {
        Forget_Reports();
        EXPECT_EQ(Constants->Get_Damage_Vs_Armor_Modifier(row.Damage, row.Armor), 1.0f) << row.Expression;
        EXPECT_TRUE(Reported(row.Expression)) << row.Expression;
    }
    Forget_Reports();
    // A damage type a mod's object names but the constants lack answers 1.0 after the report.
    EXPECT_EQ(Constants->Get_Damage_Vs_Armor_Modifier_By_CRC(CRC_Of("Damage_From_A_Mod"), CRC_Of("Armor_Heavy")), 1.0f);
    EXPECT_TRUE(Reported("damage_type_index < 0"));
}

TEST_F(GameConstantsTest, TheFirstTypesMustBeTheDefaults)
{
    Write_Constants("<Damage_Types>Damage_Laser</Damage_Types><Armor_Types>Armor_Heavy</Armor_Types>"
                    "<Damage_To_Armor_Mod>Damage_Laser Armor_Heavy 2</Damage_To_Armor_Mod>");
    ASSERT_TRUE(Constants->System_Initialize(FILE_NAME));
    EXPECT_TRUE(Reported("DamageTypeNames[ 0 ] == \"Damage_Default\""));
    EXPECT_TRUE(Reported("ArmorTypeNames[ 0 ] == \"Armor_Default\""));
    EXPECT_EQ(Constants->Get_Damage_Vs_Armor_Modifier(0, 0), 2.0f);
}

TEST_F(GameConstantsTest, CommandRankingsAndBountiesUseTheCategoryConverter)
{
    Make_File("Data/XML/Enum/GameObjectCategoryType.XML",
              "<?xml version=\"1.0\"?><GameObjectCategoryType><Fighter>1</Fighter><Bomber>2</Bomber>"
              "<Capital>4</Capital><Hero>8</Hero></GameObjectCategoryType>");
    std::unique_ptr<DynamicBitfieldConversionClass<GameObjectCategoryType>> categories(
        Create_Dynamic_Bitfield_Converter<GameObjectCategoryType>(DYNAMIC_ENUM_FOLDER, "GameObjectCategoryType"));
    ASSERT_NE(categories, nullptr);
    TheGameObjectCategoryTypeConverterPtr = categories.get();

    Write_Constants(MINIMAL_KEYS + "<Unit_Command_Rankings_By_Category>Fighter, Bomber, Capital, Nothing"
                                   "</Unit_Command_Rankings_By_Category>"
                                   "<Default_Bounty_By_Category_MP>Capital, 50, Fighter, 5</Default_Bounty_By_Category_MP>");
    ASSERT_TRUE(Constants->System_Initialize(FILE_NAME));
    Constants->Resolve_References();
    TheGameObjectCategoryTypeConverterPtr = nullptr;

    EXPECT_TRUE(Log.Contains("GameConstants.XML Error: Named category type 'Nothing' not found."));
    ASSERT_EQ(Constants->Get_Category_Ranking_Masks().size(), 3u);
    struct RankingCase
    {
        uint64_t Mask;
        int      First;
        int      Last;
    } cases[] = {{0, -1, -1}, {1, 0, 0}, {4, 2, 2}, {3, 0, 1}, {8, -1, -1}};
    for (const RankingCase& row : cases) {
        EXPECT_EQ(Constants->Get_First_Command_Ranking_Index(row.Mask), row.First) << row.Mask;
        EXPECT_EQ(Constants->Get_Last_Command_Ranking_Index(row.Mask), row.Last) << row.Mask;
    }
    EXPECT_EQ(Constants->Get_Default_Bounty_MP(4), 50.0f);
    EXPECT_EQ(Constants->Get_Default_Bounty_MP(2), 0.0f) << "a mask without an entry";
    EXPECT_EQ(Constants->Get_Default_Bounty_SP(4), 0.0f);
}

TEST_F(GameConstantsTest, IndexedAccessorsCheckTheirBounds)
{
    Write_Constants(MINIMAL_KEYS + "<Localized_Splash_Screen>English splash_en.tga</Localized_Splash_Screen>"
                                   "<Localized_UK_English_Splash_Screen>splash_uk.tga</Localized_UK_English_Splash_Screen>"
                                   "<Zurrel_Choice_Name>First Second</Zurrel_Choice_Name>"
                                   "<Particle_Scale_Per_Zurrel_Level>1.0 2.5</Particle_Scale_Per_Zurrel_Level>"
                                   "<HardPoint_Target_Reticle_Enemy_Texture>HARD_POINT_ENGINE e.tga</HardPoint_Target_Reticle_Enemy_Texture>");
    ASSERT_TRUE(Constants->System_Initialize(FILE_NAME));
    EXPECT_EQ(Constants->Get_Localized_Splash_Screen_Name(0, 0), "splash_en.tga");
    EXPECT_EQ(Constants->Get_Localized_Splash_Screen_Name(5, 1), "splash_uk.tga") << "variant 1 whatever the language";
    EXPECT_EQ(Constants->Get_Localized_Splash_Screen_Name(11, 0), "");
    EXPECT_TRUE(Reported("language >= LANGUAGE_TOTAL"));
    EXPECT_EQ(Constants->Get_Localized_Menu_Overlay_Name(0), "");
    EXPECT_TRUE(Reported("LocalizedMenuOverlayNames[ language ].size() == 0"));

    EXPECT_STREQ(Constants->Get_Zurrel_Choice_Name(1), "Second");
    EXPECT_EQ(Constants->Get_Zurrel_Choice_Name(2), nullptr);
    EXPECT_EQ(Constants->Get_Zurrel_Choice_Name(-1), nullptr);
    EXPECT_EQ(Constants->Get_Particle_Scale_For_Zurrel(-1), 1.0f);
    EXPECT_EQ(Constants->Get_Particle_Scale_For_Zurrel(7), 2.5f);
    EXPECT_EQ(Constants->Get_Particle_Scale_For_Zurrel(8), 1.0f);
    EXPECT_EQ(Constants->Get_Particle_Energy_For_Zurrel(3), 1.0f) << "an empty list answers 1.0, no read past its end";
    EXPECT_EQ(Constants->Get_Zurrel_Choice_Income_Percentage(0), 0.0f);

    EXPECT_EQ(Constants->Get_Hard_Point_Enemy_Target_Reticle_Texture_Count(0), 1);
    EXPECT_EQ(Constants->Get_Hard_Point_Enemy_Target_Reticle_Texture_Name(0, 0), "e.tga");
    EXPECT_EQ(Constants->Get_Hard_Point_Enemy_Target_Reticle_Texture_Name(0, 1), "");
    EXPECT_TRUE(Reported("index >= HardPointEnemyTargetReticleTextureNames[ hard_point_type ].Get_Size()"));
    EXPECT_EQ(Constants->Get_Hard_Point_Enemy_Target_Reticle_Texture_Count(13), 0);
    EXPECT_TRUE(Reported("hard_point_type < HARD_POINT_FIRST || hard_point_type >= HARD_POINT_TOTAL"));
    EXPECT_EQ(Constants->Get_Hard_Point_Friendly_Target_Reticle_Disabled_Texture_Name(0), "");
    EXPECT_TRUE(Reported("HardPointFriendlyTargetReticleDisabledTextureName[ hard_point_type ].Get_Size() != 1"));
}

TEST_F(GameConstantsTest, HotReloadRunsOnlyWhenTheFileTimeChangedAndMatchesAFreshLoad)
{
    const std::string relative = "Data/XML/GameConstants.xml";
    Write_Constants(MINIMAL_KEYS + "<Demo_Attract_Maps>One Two</Demo_Attract_Maps><Max_Build_Queue>7</Max_Build_Queue>"
                                   "<Zurrel_Hyperspace_Bonus>4</Zurrel_Hyperspace_Bonus>");
    Touch_Later(relative);
    ASSERT_TRUE(Constants->System_Initialize(FILE_NAME));

    Constants->Hot_Reload();
    EXPECT_TRUE(Log.Contains("Skipping hot reloading TheGameConstants - " + FILE_NAME + " (no changes in XML file)"));
    EXPECT_EQ(Constants->Get_Demo_Attract_Maps().Get_Size(), 2);

    // The edited file drops two keys; the reload leaves what a fresh load would.
    Write_Constants(MINIMAL_KEYS + "<Demo_Attract_Maps>Three</Demo_Attract_Maps>");
    Touch_Later(relative);
    Constants->Hot_Reload();
    EXPECT_TRUE(Log.Contains("Hot reloading TheGameConstants - " + FILE_NAME));
    GameConstantsClass fresh;
    ASSERT_TRUE(fresh.System_Initialize(FILE_NAME));
    EXPECT_EQ(Constants->Get_Demo_Attract_Maps().Get_Size(), 1) << "lists are emptied before they refill";
    EXPECT_EQ(Constants->Get_Max_Build_Queue(), 5) << "back to its default";
    EXPECT_EQ(Constants->Get_Zurrel_Hyperspace_Bonus(), fresh.Get_Zurrel_Hyperspace_Bonus())
        << "a key without a default does not keep the old load's value";
    EXPECT_EQ(Constants->Get_Total_Damage_Types(), 1);
    EXPECT_EQ(Constants->Get_Damage_Vs_Armor_Modifier(0, 0), 0.5f);

    // A file that no longer parses keeps the running constants.
    Make_File(relative, "<?xml version=\"1.0\"?><Broken>");
    Touch_Later(relative);
    Constants->Hot_Reload();
    EXPECT_TRUE(Constants->Is_Loaded());
    EXPECT_EQ(Constants->Get_Demo_Attract_Maps().Get_Size(), 1);
}
