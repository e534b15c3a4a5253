// Factions read from the faction files, their getters and display colours, and the blob
// materials they and the object types name.

#include "RTS/Faction.h"
#include "RTS/Allegiance.h"
#include "RTS/PlayerList.h"
#include "RTS/ShadowBlobManager.h"

#include "support/FileLayerSandbox.h"

#include <gtest/gtest.h>

namespace {

class FactionTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        FactionList.Remove_All();
        TheShadowBlobManager.System_Shutdown();
    }
    void TearDown() override
    {
        FactionList.Remove_All();
        TheShadowBlobManager.System_Shutdown();
        FileLayerSandbox::TearDown();
    }
};

TEST_F(FactionTest, FactionFilesGiveFactionsWithDefaultsLookupsAndEnemies)
{
    Make_File("Data/XML/FactionFiles.xml", "<?xml version=\"1.0\"?>\n<Files><File>Sides.xml</File></Files>");
    Make_File("Data/XML/Sides.xml",
              "<?xml version=\"1.0\"?>\n<Factions>"
              "<Faction Name=\"Brindar\"><Is_Playable>Yes</Is_Playable><Primary_Enemy>solvath</Primary_Enemy>"
              "  <Group><Space_Tactical_Unit_Cap>25</Space_Tactical_Unit_Cap></Group>"
              "  <Zurrel_Galactic_Production_Time_Multipliers>1.0 0.9 0.8</Zurrel_Galactic_Production_Time_Multipliers>"
              "  <Not_A_Key>1</Not_A_Key><Maintenance_Cost>TBD</Maintenance_Cost></Faction>"
              "<Faction Name=\"Solvath\"><Is_Playable>Yes</Is_Playable></Faction>"
              "<Faction Name=\"Neutral\"><Is_Neutral>Yes</Is_Neutral></Faction>"
              "</Factions>");
    ASSERT_TRUE(FactionList.Initialize());
    ASSERT_EQ(FactionList.Get_Num_Factions(), 3);
    FactionClass* brindar = FactionList.Find_Faction_By_Name("BRINDAR");
    FactionClass* solvath = FactionList.Find_Faction_By_Name("solvath");
    ASSERT_TRUE(brindar && solvath);
    EXPECT_EQ(brindar->Get_Name(), "BRINDAR");
    EXPECT_EQ(brindar->Get_Primary_Enemy(), solvath);
    EXPECT_EQ(solvath->Get_Primary_Enemy(), nullptr);
    EXPECT_EQ(FactionList.Get_Neutral_Faction(), FactionList.Find_Faction_By_Name("Neutral"));
    EXPECT_EQ(brindar->Space_Tactical_Unit_Cap, 25) << "nested keys are the faction's own";
    EXPECT_EQ(solvath->Space_Tactical_Unit_Cap, 40);
    EXPECT_FLOAT_EQ(solvath->Credits_Accumulation_Factor, 1.0f);
    EXPECT_FLOAT_EQ(solvath->Space_Retreat_Countdown_Seconds, 15.99f);
    EXPECT_EQ(solvath->Get_Vorune_Alignment(), -1);
    EXPECT_TRUE(Log.Contains("Warning: FactionClass::Parse_Database_Entry() - Unprocessed entry 'Not_A_Key' in object 'Brindar'."));
    EXPECT_TRUE(Log.Contains("Warning: FactionClass::Parse_Database_Entry() - Brindar key Maintenance_Cost value is TBD."));

    EXPECT_FLOAT_EQ(brindar->Get_Zurrel_Galactic_Production_Time_Multiplier(2), 0.8f);
    EXPECT_FLOAT_EQ(brindar->Get_Zurrel_Galactic_Production_Time_Multiplier(3), 1.0f);
    EXPECT_TRUE(Reported("zurrel_level < 0 || zurrel_level >= ZurrelGalacticProductionTimeMultipliers.Get_Count()"));
    EXPECT_EQ(brindar->Get_Advisor_Hint_Count(3), 0);
    EXPECT_EQ(brindar->Get_Advisor_Hint(0, 0), "");

    Make_File("Data/XML/FactionFiles.xml", "broken");
    FactionList.Remove_All();
    EXPECT_FALSE(FactionList.Initialize());
}

TEST_F(FactionTest, RelativeColoursShowOwnAndEnemySidesButKeepNeutralColours)
{
    FactionClass own("Own"), enemy("Enemy"), neutral("Gray"), bystander("Bystander");
    own.FactionFieldsStruct::Is_Playable = true;
    enemy.FactionFieldsStruct::Is_Playable = true;
    neutral.FactionFieldsStruct::Is_Neutral = true;
    for (FactionClass* faction : {&own, &enemy, &neutral, &bystander}) faction->Color = RGBAClass(0.1f, 0.2f, 0.3f, 1.0f);
    EXPECT_FLOAT_EQ(own.Get_Display_Color(true, &own).Get_Green(), own.PlayerColor.Get_Green());
    EXPECT_FLOAT_EQ(enemy.Get_Display_Color(true, &own).Get_Red(), enemy.EnemyColor.Get_Red());
    EXPECT_FLOAT_EQ(neutral.Get_Display_Color(true, &own).Get_Red(), 0.1f);
    EXPECT_FLOAT_EQ(bystander.Get_Display_Color(true, &own).Get_Red(), 0.1f) << "not playable: its own colour";
    EXPECT_FLOAT_EQ(enemy.Get_Display_Color(false, &own).Get_Red(), 0.1f);
}

TEST_F(FactionTest, BlobMaterialsTakeHandlesByPositionAndNamesIgnoreCase)
{
    Make_File("Data/XML/ShadowBlobMaterials.xml",
              "<?xml version=\"1.0\"?>\n<Materials>"
              "<Material name=\"Ring\"><Render_Mode>additive</Render_Mode><Texture_Name>ring.tga</Texture_Name></Material>"
              "<Material name=\"Shade\"><Render_Mode>SPARKLY</Render_Mode><Unknown>x</Unknown></Material>"
              "<Material name=\"RING\"><Render_Mode>ALPHA</Render_Mode></Material>"
              "</Materials>");
    ASSERT_TRUE(TheShadowBlobManager.System_Initialize());
    EXPECT_EQ(TheShadowBlobManager.Get_Material_Count(), 3);
    EXPECT_EQ(TheShadowBlobManager.Get_Material_Handle("ring"), 2) << "the first of a name wins";
    EXPECT_EQ(TheShadowBlobManager.Get_Material_Handle("Shade"), 3);
    EXPECT_EQ(TheShadowBlobManager.Get_Material(2)->MtlHandle, 4) << "a repeated name still takes its handle";
    EXPECT_EQ(TheShadowBlobManager.Get_Material_Handle("Nothing"), 0);
    EXPECT_EQ(TheShadowBlobManager.Get_Material_Handle(""), 0);
    EXPECT_EQ(TheShadowBlobManager.Get_Material(0)->RenderMode, 1);
    EXPECT_EQ(TheShadowBlobManager.Get_Material(0)->TextureName, "RING.TGA");
    EXPECT_EQ(TheShadowBlobManager.Get_Material(1)->RenderMode, 0) << "an unknown word is opaque";
    EXPECT_TRUE(Log.Contains("Unprocessed entry 'UNKNOWN' in ShadowBlobManagerClass object."));

    FactionClass faction("Side");
    faction.Space_Mode_Garrison_Selection_Blob_Material_Name = "Shade";
    faction.Space_Mode_Selection_Blob_Material_Name = "Ring";
    EXPECT_EQ(faction.Get_Space_Selection_Blob_Material(true), 3) << "the garrison material, not the plain one";
    EXPECT_EQ(faction.Get_Space_Selection_Blob_Material(false), 2);
    EXPECT_FALSE(TheShadowBlobManager.System_Initialize(".\\Data\\XML\\Missing.xml"));
}

TEST_F(FactionTest, TwoFactionFilesLoadInOrderAndABrokenSecondFileFailsCleanly)
{
    Make_File("Data/XML/FactionFiles.xml", "<?xml version=\"1.0\"?>\n<Files><File>First.xml</File><File>Second.xml</File>"
                                           "<File>Missing.xml</File></Files>");
    Make_File("Data/XML/First.xml", "<?xml version=\"1.0\"?>\n<Factions>"
                                    "<Faction Name=\"pirates\"><Primary_Enemy>Brindar</Primary_Enemy></Faction>"
                                    "<Faction Name=\"Brindar\"><Is_Playable>Yes</Is_Playable>"
                                    "  <Primary_Enemy>Nobody</Primary_Enemy></Faction></Factions>");
    Make_File("Data/XML/Second.xml", "<?xml version=\"1.0\"?>\n<Factions>"
                                     "<Faction Name=\"Solvath\"><Is_Playable>Yes</Is_Playable></Faction>"
                                     "<Faction Name=\"Neutral\"><Is_Neutral>Yes</Is_Neutral></Faction></Factions>");
    ASSERT_TRUE(FactionList.Initialize());
    EXPECT_TRUE(Log.Contains("Error: Unable to open listed XML file '.\\Data\\XML\\Missing.xml'"));
    ASSERT_EQ(FactionList.Get_Num_Factions(), 4);
    const char* order[] = {"PIRATES", "BRINDAR", "SOLVATH", "NEUTRAL"};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(FactionList.Get_Faction_By_Index(index)->Get_Name(), order[index]) << index;
        EXPECT_EQ(FactionList.Get_Faction_Index(FactionList.Get_Faction_By_Index(index)), index);
    }
    EXPECT_EQ(FactionList.Get_Faction_By_Index(4), nullptr);
    EXPECT_EQ(FactionList.Get_Faction_By_Index(-1), nullptr);
    FactionClass* pirates = FactionList.Find_Faction_By_Name("PiRaTeS");
    FactionClass* brindar = FactionList.Find_Faction_By_Name("brindar");
    ASSERT_TRUE(pirates && brindar);
    EXPECT_EQ(pirates->Get_Primary_Enemy(), brindar);
    EXPECT_EQ(brindar->Get_Primary_Enemy(), nullptr);
    EXPECT_TRUE(Reported("faction->PrimaryEnemy != NULL"));
    EXPECT_EQ(FactionList.Get_Num_Playable_Factions(), 2);
    EXPECT_EQ(FactionList.Get_Playable_Faction_By_Index(0), brindar) << "a non-playable faction comes first";
    EXPECT_EQ(FactionList.Get_Playable_Faction_By_Index(1)->Get_Name(), "SOLVATH");
    EXPECT_EQ(FactionList.Get_Playable_Faction_By_Index(2), nullptr);
    FactionClass stranger("Stranger");
    EXPECT_EQ(FactionList.Get_Faction_Index(&stranger), -1);
    ASSERT_NE(TheFactionTypeConverter, nullptr);
    EXPECT_EQ(TheFactionTypeConverter->Get_Managed_Object("solvath"), FactionList.Get_Faction_By_Index(2));
    EXPECT_EQ(TheFactionTypeConverter->UInt_To_String(12345), "-BAD VALUE-");

    // Allegiances: the holder's faction, else the neutral one.
    PlayerList.Reset(true);
    PlayerList.Add_Player(L"Holder", true, 4, 0, "Solvath", nullptr);
    AllegianceClass allegiance;
    EXPECT_EQ(FactionList.Get_Allegiance_Faction(allegiance)->Get_Name(), "NEUTRAL");
    allegiance.Set_Current_Player_ID(4);
    EXPECT_EQ(FactionList.Get_Allegiance_Faction(allegiance)->Get_Name(), "SOLVATH");
    allegiance.Set_Current_Player_ID(9);
    EXPECT_EQ(FactionList.Get_Allegiance_Faction(allegiance)->Get_Name(), "NEUTRAL");
    PlayerList.Reset(true);

    // A second file that cannot be parsed: no list, no converter, and nothing leaks or
    // doubles when the list is read again.
    Make_File("Data/XML/Second.xml", "<Factions><Faction Name=\"Solvath\">");
    FactionList.Shutdown();
    EXPECT_FALSE(FactionList.Initialize());
    EXPECT_FALSE(FactionList.Is_Initialized());
    EXPECT_EQ(TheFactionTypeConverter, nullptr);
    EXPECT_EQ(FactionList.Get_Num_Factions(), 2) << "the first file's factions stay until shutdown";
    EXPECT_TRUE(Log.Contains("Error: Can't create data entries from database file .\\Data\\XML\\Second.xml"));
    EXPECT_FALSE(FactionList.Initialize());
    EXPECT_EQ(FactionList.Get_Num_Factions(), 2);
    FactionList.Shutdown();
    EXPECT_EQ(FactionList.Get_Num_Factions(), 0);
}

} // namespace
