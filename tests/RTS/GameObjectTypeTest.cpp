// Object types: defaults, entry parsing, derivation across passes, the post-load pass,
// computed values, lookups, hot reload in place and model loading from two threads.

#include "RTS/AudioEvents/SFXEvent.h"
#include "RTS/DatabaseMap.h"
#include "RTS/Faction.h"
#include "RTS/GameObjectType.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/ReferenceClasses.h"

#include "support/FileLayerSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

class GameObjectTypeTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        GameObjectTypeManager::Remove_All_Object_Types();
        FactionList.Remove_All();
        for (FactionClass* faction : {&Brindar, &Neutral}) FactionList.Add_Faction(faction);
        Neutral.FactionFieldsStruct::Is_Neutral = true;
    }
    void TearDown() override
    {
        GameObjectTypeManager::Remove_All_Object_Types();
        FactionList.Remove_All();
        Clear_All_Reference_Fixup_Lists();
        QVRender::Install_Model_Loader(nullptr);
        FileLayerSandbox::TearDown();
    }

    // An object file under Data/XML, each write later than the one before.
    void Write_Object_File(const std::string& name, const std::string& entries)
    {
        const std::string relative = "Data/XML/" + name;
        Make_File(relative, "<?xml version=\"1.0\"?>\n<Objects>" + entries + "</Objects>");
        std::filesystem::last_write_time(Root + "/" + relative,
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++Stamp));
    }
    bool Load(const std::vector<std::string>& files)
    {
        std::string list = "<?xml version=\"1.0\"?>\n<Files>";
        for (const std::string& file : files) list += "<File>" + file + "</File>";
        Make_File("Data/XML/GameObjectFiles.xml", list + "</Files>");
        return GameObjectTypeManager::Read_Parse_Game_Object_Databases();
    }
    static GameObjectTypeClass* Type(const char* name) { return GameObjectTypeManager::Find_Object_Type(name); }

    // A type made from one entry given as text.
    std::unique_ptr<GameObjectTypeClass> Parse(const std::string& entry)
    {
        XMLDatabase xml;
        const std::string text = "<?xml version=\"1.0\"?>\n<Objects>" + entry + "</Objects>";
        EXPECT_TRUE(SUCCEEDED(xml.Parse_Memory("entry.xml", text.data(), static_cast<uint32_t>(text.size()), true)));
        return std::make_unique<GameObjectTypeClass>(&xml, 0);
    }

    FactionClass Brindar{"Brindar"};
    FactionClass Neutral{"Neutral"};
    int          Stamp = 0;
};

TEST_F(GameObjectTypeTest, AnEntryWithoutKeysHasTheDefaultsAndItsNameCRCAsID)
{
    auto type = Parse("<Unit Name=\"Plain_Unit\"/>");
    EXPECT_EQ(type->Get_Name(), "PLAIN_UNIT");
    const std::string upper = "PLAIN_UNIT";
    EXPECT_EQ(type->Get_ID(), CRC32_Bytes(upper.data(), static_cast<int>(upper.size()), 0));
    EXPECT_EQ(type->Get_ID(), type->Get_Name_CRC());
    EXPECT_FLOAT_EQ(type->Max_Speed, 0.25f);
    EXPECT_FLOAT_EQ(type->Tactical_Health, 100.0f);
    EXPECT_FLOAT_EQ(type->GUI_Distance, 44.72f);
    EXPECT_TRUE(type->Is_Editor_Placed);
    EXPECT_TRUE(type->Respects_Skirmish_Pre_Build_Bases_Option);
    EXPECT_FALSE(type->Is_Dummy);
    EXPECT_EQ(type->Ship_Class, -1);
    EXPECT_EQ(type->Build_Limit_Lifetime_Per_Player, -1);
    EXPECT_EQ(type->Specific_Death_Anim_Index, 65535);
    EXPECT_EQ(type->Terrain_Texture_Modifier_Material, 62);
    EXPECT_EQ(type->Armor_Type, "Armor_Default");
    EXPECT_EQ(type->Radar_Icon_Name, "i_radar_default_blip.tga");
    EXPECT_FLOAT_EQ(type->Projectile_Laser_Color.Get_Alpha(), 1.0f) << "opaque white";
    EXPECT_EQ(type->Get_Classification_Name(), "UNIT");
}

TEST_F(GameObjectTypeTest, EntryKeysMapThroughTheTableIncludingWrappedKeysAndWordForms)
{
    auto type = Parse(
        "<Unit Name=\"Shaped\">"
        "  <Max_Speed>3.5</Max_Speed>"
        "  <Tactical_Health>TBD</Tactical_Health>"
        "  <Group><Inner><Damage>7</Damage></Inner><Is_Dummy>yes</Is_Dummy></Group>"
        "  <Is_Marker>2</Is_Marker>"
        "  <Name_Adjust>4</Name_Adjust>"
        "  <Ship_Class>Fighter</Ship_Class>"
        "  <Projectile_Category>laser</Projectile_Category>"
        "  <Required_Special_Structures>X | Y, Z</Required_Special_Structures>"
        "  <Build_Cost_Credits>0</Build_Cost_Credits>"
        "</Unit>");
    EXPECT_FLOAT_EQ(type->Max_Speed, 3.5f);
    EXPECT_FLOAT_EQ(type->Tactical_Health, 100.0f) << "TBD keeps the default";
    EXPECT_TRUE(Log.Contains("Warning: GameObjectTypeClass::Parse_Database_Entry() - SHAPED key Tactical_Health value is TBD."));
    EXPECT_FLOAT_EQ(type->Damage, 7.0f) << "keys inside wrapper elements count as the entry's own";
    EXPECT_TRUE(type->Is_Dummy);
    EXPECT_FALSE(type->Is_Marker);
    EXPECT_FLOAT_EQ(type->Name_Adjust.X, 4.0f);
    EXPECT_FLOAT_EQ(type->Name_Adjust.Y, 0.0f);
    EXPECT_EQ(type->Ship_Class, 0);
    EXPECT_EQ(type->Projectile_Category, 7);
    ASSERT_EQ(type->Required_Special_Structures.Get_Count(), 3);
    EXPECT_TRUE(type->Is_Required_Special_Structure_Alternative(0));
    EXPECT_FALSE(type->Is_Required_Special_Structure_Alternative(1));
}

TEST_F(GameObjectTypeTest, BehaviourListsBuildTheFiveMapsAndImplyTheCombatant)
{
    auto type = Parse("<Unit Name=\"Walker\"><Behavior>selectable, Production</Behavior>"
                      "<LandBehavior>WALK_LOCOMOTOR</LandBehavior><SpaceBehavior>NOT_A_BEHAVIOR</SpaceBehavior>"
                      "<Damage>5</Damage></Unit>");
    EXPECT_TRUE(type->Behaves_Like(BEHAVIOR_PRODUCTION, -1));
    EXPECT_TRUE(type->Behaves_Like(BEHAVIOR_SELECTABLE, 4));
    EXPECT_TRUE(type->Behaves_Like(BEHAVIOR_LOCO, 1));
    EXPECT_FALSE(type->Behaves_Like(BEHAVIOR_LOCO, -1));
    EXPECT_TRUE(type->Behaves_Like(BEHAVIOR_LOCO, 3)) << "map 3 is the union";
    EXPECT_TRUE(type->Has_Behavior_Name("STARSHIP_COMBATANT")) << "implied by damage";
    EXPECT_TRUE(type->Behaves_Like(19));
    EXPECT_FALSE(type->Behaves_Like(BEHAVIOR_COUNT));
    EXPECT_TRUE(Reported("behavior_type < BEHAVIOR_COUNT"));
}

TEST_F(GameObjectTypeTest, VariantsCompleteInLaterPassesAndKeepTheirOwnIdentity)
{
    Write_Object_File("Units.xml",
                      "<Unit Name=\"Heavy\"><Variant_Of_Existing_Type>Medium</Variant_Of_Existing_Type>"
                      "  <Tactical_Health>300</Tactical_Health></Unit>"
                      "<Unit Name=\"Medium\"><Variant_Of_Existing_Type>Light</Variant_Of_Existing_Type>"
                      "  <Company_Units>Trooper</Company_Units></Unit>"
                      "<Unit Name=\"Cycle_A\"><Variant_Of_Existing_Type>Cycle_B</Variant_Of_Existing_Type></Unit>"
                      "<Unit Name=\"Cycle_B\"><Variant_Of_Existing_Type>Cycle_A</Variant_Of_Existing_Type></Unit>"
                      "<Unit Name=\"Orphan\"><Variant_Of_Existing_Type>Nowhere</Variant_Of_Existing_Type></Unit>");
    Write_Object_File("Base.xml",
                      "<Unit Name=\"Light\"><Max_Speed>4</Max_Speed><Company_Units>Trooper, Trooper</Company_Units>"
                      "  <Behavior>SELECTABLE</Behavior><Tactical_Health>50</Tactical_Health></Unit>"
                      "<Unit Name=\"Trooper\"/>");
    ASSERT_TRUE(Load({"Units.xml", "Base.xml"}));

    GameObjectTypeClass* heavy = Type("heavy");
    GameObjectTypeClass* medium = Type("Medium");
    GameObjectTypeClass* light = Type("LIGHT");
    ASSERT_TRUE(heavy && medium && light);
    EXPECT_TRUE(heavy->Is_Initialized()) << "a chain two deep completes in later passes";
    EXPECT_TRUE(medium->Is_Initialized());
    EXPECT_TRUE(Log.Contains("***** Parsing game object types - pass 2 *****"));
    EXPECT_EQ(heavy->Get_Name(), "HEAVY");
    EXPECT_EQ(heavy->Get_Index(), 0);
    EXPECT_EQ(heavy->Get_ID(), GameObjectTypeClass::Get_Upper_Case_Name_CRC("Heavy"));
    EXPECT_FLOAT_EQ(heavy->Tactical_Health, 300.0f);
    EXPECT_FLOAT_EQ(heavy->Max_Speed, 4.0f) << "everything else from the base chain";
    EXPECT_TRUE(heavy->Behaves_Like(BEHAVIOR_SELECTABLE));
    EXPECT_EQ(light->Get_Num_Ground_Company_Units(), 2);
    EXPECT_EQ(medium->Get_Num_Ground_Company_Units(), 1) << "a list the variant names replaces the base's";
    EXPECT_EQ(heavy->Get_Num_Ground_Company_Units(), 1);

    // The variant owns its lists: changing it leaves the base alone.
    const int base_behaviours = light->Behavior.Count();
    medium->Behavior.Add("PRODUCTION");
    medium->Land_Damage_Thresholds.Add(0.5f);
    EXPECT_EQ(light->Behavior.Count(), base_behaviours);
    EXPECT_EQ(light->Land_Damage_Thresholds.Count(), 0);

    for (const char* name : {"Cycle_A", "Cycle_B", "Orphan"}) {
        ASSERT_NE(Type(name), nullptr) << name;
        EXPECT_FALSE(Type(name)->Is_Initialized()) << name << " stays unfinished";
    }
    EXPECT_TRUE(Log.Contains("***** Parsing game object types - pass 9 *****"));
    EXPECT_FALSE(Log.Contains("pass 10 "));
}

TEST_F(GameObjectTypeTest, LookupsIgnoreCaseAndDuplicatesKeepTheFirst)
{
    Write_Object_File("Units.xml", "<Unit Name=\"Scout\"><Max_Speed>2</Max_Speed></Unit>"
                                   "<Unit Name=\"SCOUT\"><Max_Speed>9</Max_Speed></Unit>");
    ASSERT_TRUE(Load({"Units.xml"}));
    EXPECT_EQ(GameObjectTypeManager::Get_Total_Object_Types(), 2) << "both are listed";
    EXPECT_FLOAT_EQ(Type("sCoUt")->Max_Speed, 2.0f);
    EXPECT_EQ(Type("scout"), GameObjectTypeManager::Find_Object_Type_By_CRC(GameObjectTypeClass::Get_Upper_Case_Name_CRC("Scout")));
    EXPECT_EQ(GameObjectTypeManager::Get_Object_Type_By_Index(1)->Max_Speed, 9.0f);
    EXPECT_TRUE(Reported("ObjectTypeList[id]->Get_ID() != game_object_type->Get_ID()"));
    EXPECT_EQ(Type(""), nullptr);
    EXPECT_EQ(GameObjectTypeManager::Find_Object_Type(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(Type("Nobody"), nullptr);
    EXPECT_EQ(GameObjectTypeManager::Get_Object_Type_By_Index(2), nullptr);
}

TEST_F(GameObjectTypeTest, PostLoadPassAggregatesCompaniesAndSquadronsOncePerVariant)
{
    Write_Object_File("Units.xml",
                      "<Unit Name=\"Trooper\"><Build_Cost_Credits>50</Build_Cost_Credits>"
                      "  <Required_Ground_Base_Level>1</Required_Ground_Base_Level><AI_Combat_Power>2</AI_Combat_Power></Unit>"
                      "<Unit Name=\"Tank\"><Build_Cost_Credits>200</Build_Cost_Credits>"
                      "  <Required_Ground_Base_Level>1</Required_Ground_Base_Level></Unit>"
                      "<Company Name=\"Squad\"><Company_Units>Trooper, Trooper</Company_Units>"
                      "  <Build_Cost_Credits>-1</Build_Cost_Credits><Required_Ground_Base_Level>1</Required_Ground_Base_Level></Company>"
                      "<Company Name=\"Armour\"><Variant_Of_Existing_Type>Squad</Variant_Of_Existing_Type>"
                      "  <Company_Units>Tank</Company_Units></Company>"
                      "<Unit Name=\"Fast\"><Max_Speed>5</Max_Speed><Min_Speed>1</Min_Speed><Max_Rate_Of_Turn>4</Max_Rate_Of_Turn>"
                      "  <Hyperspace_Speed>2</Hyperspace_Speed></Unit>"
                      "<Unit Name=\"Slow\"><Max_Speed>3</Max_Speed><Min_Speed>2</Min_Speed><Max_Rate_Of_Turn>6</Max_Rate_Of_Turn>"
                      "  <Hyperspace_Speed>1</Hyperspace_Speed></Unit>"
                      "<Squadron Name=\"Wing\"><Squadron_Units>Fast, Slow</Squadron_Units><Max_Speed>9</Max_Speed></Squadron>");
    ASSERT_TRUE(Load({"Units.xml"}));
    Type("Trooper")->CategoryMask = 0x4;
    Type("Tank")->CategoryMask = 0x10;
    Type("Squad")->CategoryMask = 0x100;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < GameObjectTypeManager::Get_Total_Object_Types(); ++i) {
            GameObjectTypeManager::Get_Object_Type_By_Index(i)->Post_Load_Pass();
        }
    }
    EXPECT_EQ(Type("Squad")->Get_Build_Cost_Credits(), 100);
    EXPECT_EQ(Type("Armour")->Get_Build_Cost_Credits(), 200) << "the variant's own members";
    EXPECT_EQ(Type("Squad")->CategoryMask, 0x4u) << "exactly the members' union";
    EXPECT_EQ(Type("Armour")->CategoryMask, 0x10u);
    EXPECT_FLOAT_EQ(Type("Squad")->AI_Combat_Power, 4.0f);
    EXPECT_TRUE(Type("Trooper")->Is_Company_Member());

    GameObjectTypeClass* wing = Type("Wing");
    EXPECT_FLOAT_EQ(wing->Max_Speed, 3.0f) << "the slowest member, however often the pass runs";
    EXPECT_FLOAT_EQ(wing->Get_Min_Speed(), 2.0f);
    EXPECT_FLOAT_EQ(wing->Get_Max_Rate_Of_Turn(), 4.0f);
    EXPECT_FLOAT_EQ(wing->Hyperspace_Speed, 1.0f);
    EXPECT_TRUE(Type("Slow")->Is_Squadron_Unit());

    ASSERT_EQ(Type("Trooper")->Get_Affiliations().size(), 1u);
    EXPECT_EQ(Type("Trooper")->Get_Affiliations()[0], &Neutral) << "no Affiliation: the neutral faction";
    EXPECT_EQ(Type("Trooper")->Affiliation.size(), 1u) << "its name is added once, not per pass";
}

TEST_F(GameObjectTypeTest, ComputedValuesOnThePartsExamples)
{
    auto grenade = Parse("<Projectile Name=\"Grenade\"><Behavior>PROJECTILE</Behavior>"
                         "<Projectile_Category>GRENADE</Projectile_Category><Max_Speed>10</Max_Speed></Projectile>");
    EXPECT_NEAR(grenade->Get_Targeting_Max_Attack_Distance(), 100.0f / (1.05f * 5.02f), 1e-3f);
    EXPECT_NEAR(grenade->Get_Targeting_Max_Attack_Distance(), 18.97f, 1e-2f);

    EXPECT_EQ(GameObjectTypeClass::Get_Death_Clone_Key(1, 3), 27);
    EXPECT_EQ(GameObjectTypeClass::Get_Death_Clone_Key(1, -1), 1);
    EXPECT_EQ(GameObjectTypeClass::Get_Death_Clone_Key(5, 3), 5);

    auto planet = Parse("<Planet Name=\"World\"><Planet_Max_Political_Control_For_Faction>Brindar, 3"
                        "</Planet_Max_Political_Control_For_Faction></Planet>");
    EXPECT_EQ(planet->Get_Max_Political_Control_For_Faction(&Brindar), 3);
    EXPECT_EQ(planet->Get_Max_Political_Control_For_Faction(&Neutral), 5);

    auto cost = Parse("<Company Name=\"Costly\"><Tactical_Build_Cost_Campaign>-1</Tactical_Build_Cost_Campaign>"
                      "<Tactical_Build_Cost_Multiplayer>500</Tactical_Build_Cost_Multiplayer>"
                      "<Space_Override_Population_Value>0</Space_Override_Population_Value>"
                      "<Population_Value>3</Population_Value></Company>");
    EXPECT_EQ(cost->Get_Tactical_Build_Cost(false), 500);
    EXPECT_EQ(cost->Get_Population_Value(2), 0);
    EXPECT_EQ(cost->Get_Population_Value(1), 3);
    EXPECT_EQ(cost->Get_Zurrel_Credit_Cost(4), 0.0f) << "no slot: the no-match value";

    // A team moves at its slowest member unless that is faster than the team itself; a
    // team without members moves at its own speed.
    GameObjectTypeClass team("Team"), fast("Fast_Member"), slow("Slow_Member");
    fast.Max_Speed = 5.0f;
    slow.Max_Speed = 3.0f;
    team.Max_Speed = 4.0f;
    EXPECT_FLOAT_EQ(team.Get_Team_Base_Max_Speed({&fast, &slow}), 3.0f);
    team.Max_Speed = 2.0f;
    EXPECT_FLOAT_EQ(team.Get_Team_Base_Max_Speed({&fast, &slow}), 2.0f);
    EXPECT_FLOAT_EQ(team.Get_Team_Base_Max_Speed({}), 2.0f);
}

TEST_F(GameObjectTypeTest, SpecialStructureGroupsNeedOneOfTheirAlternatives)
{
    Write_Object_File("Units.xml", "<S Name=\"X\"/><S Name=\"Y\"/><S Name=\"Z\"/>"
                                   "<P Name=\"World\"><Required_Special_Structures>X | Y Z</Required_Special_Structures></P>");
    ASSERT_TRUE(Load({"Units.xml"}));
    const GameObjectTypeClass* world = Type("World");
    auto planet_with = [](std::vector<const GameObjectTypeClass*> present) {
        return [present](const GameObjectTypeClass* type) {
            return std::find(present.begin(), present.end(), type) != present.end();
        };
    };
    int failed = -1;
    EXPECT_TRUE(world->Meets_Special_Structure_Requirements(planet_with({Type("Y"), Type("Z")}), failed));
    EXPECT_FALSE(world->Meets_Special_Structure_Requirements(planet_with({Type("Z")}), failed));
    EXPECT_EQ(failed, 0) << "the first name of the failed group";
}

TEST_F(GameObjectTypeTest, HotReloadRebuildsChangedTypesInPlaceAndRederivesTheirVariants)
{
    Write_Object_File("Units.xml",
                      "<Unit Name=\"Base\"><Max_Speed>2</Max_Speed><Tactical_Health>10</Tactical_Health></Unit>"
                      "<Unit Name=\"Variant\"><Variant_Of_Existing_Type>Base</Variant_Of_Existing_Type>"
                      "  <Tactical_Health>20</Tactical_Health></Unit>");
    Write_Object_File("Other.xml", "<Unit Name=\"Other\"><Max_Speed>1</Max_Speed></Unit>");
    ASSERT_TRUE(Load({"Units.xml", "Other.xml"}));
    GameObjectTypeClass* base = Type("Base");
    GameObjectTypeClass* variant = Type("Variant");
    GameObjectTypeClass* other = Type("Other");

    std::vector<std::string> changed;
    EXPECT_FALSE(GameObjectTypeManager::Get_Changed_Database_Files(changed));

    // Touched but unchanged: nothing is rebuilt.
    Write_Object_File("Other.xml", "<Unit Name=\"Other\"><Max_Speed>1</Max_Speed></Unit>");
    ASSERT_TRUE(GameObjectTypeManager::Get_Changed_Database_Files(changed));
    EXPECT_EQ(changed, std::vector<std::string>{"Other.xml"});
    GameObjectTypeManager::Reload_Changed_Databases();
    EXPECT_TRUE(GameObjectTypeManager::Get_Last_Reloaded_Types().empty());

    Write_Object_File("Units.xml",
                      "<Unit Name=\"Base\"><Max_Speed>6</Max_Speed><Tactical_Health>10</Tactical_Health></Unit>"
                      "<Unit Name=\"Variant\"><Variant_Of_Existing_Type>Base</Variant_Of_Existing_Type>"
                      "  <Tactical_Health>20</Tactical_Health></Unit>");
    GameObjectTypeManager::Reload_Changed_Databases();
    EXPECT_EQ(Type("Base"), base) << "rebuilt in place";
    EXPECT_EQ(Type("Variant"), variant);
    EXPECT_EQ(Type("Other"), other);
    EXPECT_FLOAT_EQ(base->Max_Speed, 6.0f);
    EXPECT_FLOAT_EQ(variant->Max_Speed, 6.0f) << "derived again from the changed base";
    EXPECT_FLOAT_EQ(variant->Tactical_Health, 20.0f);
    EXPECT_TRUE(variant->Is_Initialized());
    EXPECT_EQ(variant->Get_File_Name(), "Units.xml");
    EXPECT_EQ(base->Get_Index(), 0);
    EXPECT_EQ(GameObjectTypeManager::Get_Last_Reloaded_Types().size(), 2u);
    changed.clear();
    EXPECT_FALSE(GameObjectTypeManager::Get_Changed_Database_Files(changed));

    // A second change reaches the variant again (it kept its file name).
    Write_Object_File("Units.xml",
                      "<Unit Name=\"Base\"><Max_Speed>7</Max_Speed><Tactical_Health>10</Tactical_Health></Unit>"
                      "<Unit Name=\"Variant\"><Variant_Of_Existing_Type>Base</Variant_Of_Existing_Type>"
                      "  <Tactical_Health>20</Tactical_Health></Unit>");
    GameObjectTypeManager::Reload_Changed_Databases();
    EXPECT_FLOAT_EQ(variant->Max_Speed, 7.0f);
}

TEST_F(GameObjectTypeTest, ReloadNeverRebuildsTheFirstOfTwoDuplicatesFromTheSecond)
{
    Write_Object_File("Units.xml", "<Unit Name=\"Twin\"><Max_Speed>2</Max_Speed></Unit>"
                                   "<Unit Name=\"twin\"><Max_Speed>9</Max_Speed></Unit>");
    ASSERT_TRUE(Load({"Units.xml"}));
    Write_Object_File("Units.xml", "<Unit Name=\"Twin\"><Max_Speed>3</Max_Speed></Unit>"
                                   "<Unit Name=\"twin\"><Max_Speed>9</Max_Speed></Unit>");
    GameObjectTypeManager::Reload_Changed_Databases();
    EXPECT_FLOAT_EQ(Type("TWIN")->Max_Speed, 3.0f);
}

TEST_F(GameObjectTypeTest, ArchivedFilesAreNeverReportedChanged)
{
    MegaFileWriterClass writer;
    writer.Add("DATA\\XML\\ARCHIVED.XML", "<?xml version=\"1.0\"?>\n<Objects><Unit Name=\"Packed\"/></Objects>");
    ASSERT_TRUE(writer.Write(Root + "/a.meg"));
    Manager->Add_Megafile("a.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
    ASSERT_TRUE(Load({"Archived.xml"}));
    ASSERT_NE(Type("Packed"), nullptr) << Log.Text();
    std::vector<std::string> changed;
    EXPECT_FALSE(GameObjectTypeManager::Get_Changed_Database_Files(changed));
    GameObjectTypeManager::Reload_Changed_Databases();
    EXPECT_TRUE(GameObjectTypeManager::Get_Last_Reloaded_Types().empty());
}

TEST_F(GameObjectTypeTest, ModelsLoadOncePerModeEvenWhenTwoThreadsAsk)
{
    std::atomic<int> loads{0};
    QVRender::Install_Model_Loader([&loads](const char* path, const char*) {
        ++loads;
        std::this_thread::yield();
        auto* model = new ModelClass;
        model->File_Name = path;
        return model;
    });
    auto type = Parse("<Unit Name=\"Modelled\"><Space_Model_Name>ship.alo</Space_Model_Name></Unit>");
    ModelClass* seen[2] = {nullptr, nullptr};
    std::thread first([&] { seen[0] = type->Get_Model_For_Sub_Mode(2); });
    std::thread second([&] { seen[1] = type->Get_Model_For_Sub_Mode(2); });
    first.join();
    second.join();
    EXPECT_EQ(loads.load(), 1);
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->File_Name, "Data\\Art\\Models\\ship.alo");

    // No land model: null, and the next request does not try again.
    EXPECT_EQ(type->Get_Model_For_Sub_Mode(1), nullptr);
    EXPECT_EQ(type->Get_Model_For_Sub_Mode(1), nullptr);
    EXPECT_EQ(loads.load(), 1);

    type->Release_Models();
    EXPECT_NE(type->Get_Model_For_Sub_Mode(2), nullptr);
    EXPECT_EQ(loads.load(), 2) << "released models load again";
}

TEST_F(GameObjectTypeTest, BadInputIsReportedAndLoadingGoesOn)
{
    Write_Object_File("Units.xml", "<Unit Name=\"Fine\"/><Unit><Max_Speed>3</Max_Speed></Unit>"
                                   "<Unit Name=\"Odd\"><Unknown_Key>1</Unknown_Key><Is_Sellable>Never_Heard</Is_Sellable>"
                                   "<Priority_Attack_HardPoints>HARD_POINT_NONSENSE</Priority_Attack_HardPoints></Unit>");
    Make_File("Data/XML/Broken.xml", "<?xml version=\"1.0\"?>\n<Objects><Unit Name=\"Lost\">");
    ASSERT_TRUE(Load({"Units.xml", "Broken.xml", "Missing.xml"}));
    EXPECT_NE(Type("Fine"), nullptr);
    EXPECT_NE(Type("Odd"), nullptr);
    EXPECT_EQ(Type("Lost"), nullptr);
    EXPECT_TRUE(Log.Contains("Error: Read_Parse_Game_Object_Databases failed to find specified file - .\\Data\\XML\\Missing.xml"));
    EXPECT_TRUE(Log.Contains("Error: Can't create objects from game object database file .\\Data\\XML\\Broken.xml"));
    EXPECT_TRUE(Log.Contains("invalid <Priority_Attack_HardPoints> hard point type entry 'HARD_POINT_NONSENSE'"));
    EXPECT_TRUE(Type("Odd")->Get_Priority_Attack_Hard_Points().empty());

    Make_File("Data/XML/GameObjectFiles.xml", "not xml");
    GameObjectTypeManager::Remove_All_Object_Types();
    EXPECT_FALSE(GameObjectTypeManager::Read_Parse_Game_Object_Databases());
}

TEST_F(GameObjectTypeTest, CarrierListsHoldEachSpawnerOnce)
{
    Write_Object_File("Units.xml", "<Unit Name=\"Trooper\"/>"
                                   "<Structure Name=\"Barracks\"><Starting_Spawned_Units_Tech_1>Trooper, 2</Starting_Spawned_Units_Tech_1>"
                                   "<Starting_Spawned_Units_Tech_1>Trooper, 1</Starting_Spawned_Units_Tech_1></Structure>");
    ASSERT_TRUE(Load({"Units.xml"}));
    const GameObjectTypeClass* trooper = Type("Trooper");
    const GameObjectTypeClass* barracks = Type("Barracks");
    ASSERT_EQ(trooper->Get_Carrier_Units(1).size(), 1u);
    EXPECT_EQ(trooper->Get_Carrier_Units(3)[0], barracks) << "the highest non-empty level at or below";
    EXPECT_TRUE(trooper->Get_Carrier_Units(0).empty());
    EXPECT_EQ(barracks->Get_Starting_Spawned_Unit_Count(4), 2);
    EXPECT_EQ(barracks->Get_Starting_Spawned_Unit(4, 0), trooper);
    EXPECT_EQ(barracks->Get_Starting_Spawned_Unit(4, 5), nullptr);
    EXPECT_EQ(barracks->Get_Starting_Spawned_Unit_Quantity(1, trooper), 2);
}

} // namespace

namespace {

TEST_F(GameObjectTypeTest, AttackOverridesAndFactionSoundsFindTheirTypesAndEvents)
{
    SFXEventClass shout("Shout"), cheer("Cheer"), spotted("Spotted_Generic");
    for (SFXEventClass* event : {&shout, &cheer, &spotted}) TheSFXEventManager.Get_Table().Add(event);
    Write_Object_File("Units.xml", "<Unit Name=\"Target\"/><Unit Name=\"Other\"/>"
                                   "<Unit Name=\"Gunner\"><SFXEvent_Attack_Override>Target Shout</SFXEvent_Attack_Override>"
                                   "<SFXEvent_Attack_Override>Other Missing_Sound</SFXEvent_Attack_Override>"
                                   "<SFXEvent_Attack>Cheer</SFXEvent_Attack></Unit>");
    ASSERT_TRUE(Load({"Units.xml"}));
    const GameObjectTypeClass* gunner = Type("Gunner");
    EXPECT_EQ(gunner->Get_Attack_SFX_Event_For_Target(Type("Target")), &shout);
    EXPECT_EQ(gunner->Get_Attack_SFX_Event_For_Target(Type("Other")), &cheer) << "an unresolved override is left out";
    EXPECT_EQ(gunner->Get_Attack_SFX_Event_For_Target(nullptr), nullptr);
    EXPECT_TRUE(Log.Contains("Can't find referenced SFXEvent type 'Missing_Sound' in <SFXEvent_Attack_Override> entry."));

    FactionClass side("Side");
    auto map = [&side](const char* key, const char* value) {
        return TheDatabaseMapper.Map_DB_Data_To_FactionClass(key, value, static_cast<FactionFieldsStruct*>(&side), nullptr,
                                                             false);
    };
    EXPECT_TRUE(map("SFXEvent_Unit_Type_Spotted", "Target Shout"));
    EXPECT_TRUE(map("SFXEvent_Tactical_Gain_Enemy_Control", "Other Cheer"));
    EXPECT_TRUE(map("Automatic_Planetary_Zurrel_Upgrade_Type", "Target Other"));
    Fixup_All_References();
    EXPECT_EQ(side.Get_Unit_Type_Spotted_SFX(Type("Target")), &shout);
    EXPECT_EQ(side.Get_Tactical_Gain_Enemy_Control_SFX(Type("Other")), &cheer);
    EXPECT_EQ(side.Get_Tactical_Gain_Enemy_Control_SFX(Type("Target")), nullptr);
    EXPECT_EQ(side.Get_Automatic_Planetary_Zurrel_Upgrade_Type(1), Type("Other"));
    EXPECT_EQ(side.Get_Automatic_Planetary_Zurrel_Upgrade_Type(2), nullptr) << "past the list";
    EXPECT_EQ(side.Get_Automatic_Planetary_Zurrel_Upgrade_Type(8), nullptr);
    EXPECT_TRUE(Reported("zurrel_type <= ZURREL_NONE || zurrel_type >= ZURREL_COUNT"));
    EXPECT_EQ(side.Get_Player_Taunt_SFX(0), nullptr);
    EXPECT_TRUE(Reported("SFXEventPlayerTaunts.Get_Size() == 0"));
    EXPECT_EQ(side.Get_Music_Event_Tactical_Win(&Brindar), nullptr) << "no pair and no plain event";
    TheSFXEventManager.Get_Table().Remove_All();
}

} // namespace
