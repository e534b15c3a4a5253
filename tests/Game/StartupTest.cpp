// The ordered start-up of the managers: steps in table order with their log lines, what
// each failure policy does, the edition's missing steps, the orderly shutdown with
// nothing started, and the default texts of the mod screens.
#include "Game/Init.h"

#include "Game/CommandLine.h"
#include "Game/Globals.h"
#include "QVLua/LuaScript.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Edition.h"
#include "ROZuv/File.h"
#include "ROZuv/GameText.h"
#include "ROZuv/Language.h"
#include "ROZuv/Log.h"
#include "RTS/BlackMarketItemList.h"
#include "RTS/CampaignDataManager.h"
#include "RTS/DifficultyAdjustmentManager.h"
#include "RTS/DynamicTrackFXManager.h"
#include "RTS/GraphicDetailManager.h"
#include "RTS/HardPointDataManager.h"
#include "RTS/HeroClashType.h"
#include "RTS/LensFlareTypeManager.h"
#include "RTS/LightTypeManager.h"
#include "RTS/LightningTypeManager.h"
#include "RTS/MousePointerDataManager.h"
#include "RTS/SurfaceFXEventManager.h"
#include "RTS/TargetingPrioritySetManager.h"
#include "RTS/TerrainDecalFXManager.h"
#include "RTS/TheMovementClassManager.h"

#include "support/MasterTextBuilder.h"
#include "support/MegaFileWriter.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Ran;
std::vector<bool>        Results;   // what the fake steps answer, by position
int                      Shutdowns = 0;

bool Fake_Step(int index)
{
    Ran.push_back("step" + std::to_string(index));
    return Results[static_cast<size_t>(index)];
}

bool Step0() { return Fake_Step(0); }
bool Step1() { return Fake_Step(1); }
bool Step2() { return Fake_Step(2); }
bool Step3() { return Fake_Step(3); }

void Fake_Shutdown() { ++Shutdowns; }

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;   // boxes go to "_warn_message_popup.txt"
        Ran.clear();
        Shutdowns = 0;
        Reset_Shell_Globals_For_Test();
        Reset_Command_Line_For_Test();
    }
    void TearDown() override
    {
        Shutdown_Systems();
        Install_Edition(nullptr);
        Reset_Asserts_For_Test();
    }

    // A four-step table with one policy under test in step 1.
    bool Run_With(StartupFailureType policy, const char* failure_text, std::vector<bool> results)
    {
        Results = results;
        Table = {
            { "First", "Initialize_Systems: First()\n", "First.Log", STARTUP_STOP, "Error: first.", Step0 },
            { "Second", "Initialize_Systems: Second()\n", "Second.Log", policy, failure_text, Step1 },
            { "NotBuilt", "Initialize_Systems: NotBuilt()\n", "NotBuilt.Log", STARTUP_STOP, "Error: x.", nullptr },
            { "Quiet", nullptr, nullptr, STARTUP_CANNOT_FAIL, nullptr, Step2 },
            { "Last", "Inialize_Systems: Last\n", "Last.Log", STARTUP_STOP, "Error: last.", Step3 },
        };
        return Run_Startup_Steps(Table.data(), static_cast<int>(Table.size()), Fake_Shutdown);
    }

    std::string Mem_Log() const
    {
        return Strip_Log_Prefixes(Read_Whole_File(Log.Folder().File(MEM_LOG_FILE_NAME)));
    }
    std::string Boxes() const
    {
        return Strip_Log_Prefixes(Read_Whole_File(Log.Folder().File("_warn_message_popup.txt")));
    }
    bool Asserted(const std::string& expression) const { return Log.Contains("Expr: " + expression + "\r\n"); }

    RecordingLog                   Log;
    std::vector<StartupStepStruct> Table;
};

// Only the memory line's name: the figures vary.
std::vector<std::string> Mem_Log_Names(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        names.push_back(line.substr(0, line.find(',')));
        start = end + 2;
    }
    return names;
}

TEST_F(StartupTest, StepsRunInTableOrderAndLogEach)
{
    ASSERT_TRUE(Run_With(STARTUP_STOP, "Error: second.", {true, true, true, true}));
    EXPECT_EQ(Ran, (std::vector<std::string>{"step0", "step1", "step2", "step3"}));
    const std::string text = Log.Plain_Text();
    const size_t first = text.find("Initialize_Systems: First()\n");
    const size_t second = text.find("Initialize_Systems: Second()\n");
    const size_t last = text.find("Inialize_Systems: Last\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, last);
    EXPECT_EQ(text.find("NotBuilt"), std::string::npos) << "a row without its manager is skipped silently";
    EXPECT_EQ(Mem_Log_Names(Mem_Log()), (std::vector<std::string>{"First.Log", "Second.Log", "Last.Log"}));
    EXPECT_EQ(Shutdowns, 0);
    EXPECT_EQ(Boxes(), "");
}

TEST_F(StartupTest, FailurePolicies)
{
    struct Case
    {
        StartupFailureType Policy;
        const char*        FailureText;
        bool               Succeeds;      // the start-up as a whole
        const char*        Box;           // expected box text, "" for none
        const char*        Assertion;     // expected assertion, null for none
        const char*        What;
    };
    const Case cases[] = {
        {STARTUP_STOP, "Error: Unable to initialize Second.", false, "Error: Unable to initialize Second.\r\n", "false",
         "fatal: box, assertion, shutdown"},
        {STARTUP_STOP_NO_BOX, "success == true", false, "", "success == true", "fatal without a box"},
        {STARTUP_STOP_NO_ASSERT, "Error: Unable to initialize via Init_3D_Game().", false,
         "Error: Unable to initialize via Init_3D_Game().\r\n", nullptr, "fatal without an assertion"},
        {STARTUP_WARN, "Error: Unable to successfully initialize the TheAudio system.", true,
         "Error: Unable to successfully initialize the TheAudio system.\r\n", nullptr, "warning only"},
        {STARTUP_WARN_ASSERT, "Error: Unable to initialize DebugWindowManager.", true,
         "Error: Unable to initialize DebugWindowManager.\r\n", "false", "warning with an assertion"},
        {STARTUP_CANNOT_FAIL, nullptr, true, "", nullptr, "result not looked at"},
    };
    for (const Case& c : cases) {
        SetUp();
        Log.Clear();
        // The box file stays open across cases: only what this case added counts.
        const size_t boxes_before = Boxes().size();
        EXPECT_EQ(Run_With(c.Policy, c.FailureText, {true, false, true, true}), c.Succeeds) << c.What;
        EXPECT_EQ(Boxes().substr(boxes_before), c.Box) << c.What;
        if (c.Assertion != nullptr) {
            EXPECT_TRUE(Asserted(c.Assertion)) << c.What;
        } else {
            EXPECT_FALSE(Log.Contains("Expr: ")) << c.What;
        }
        EXPECT_EQ(Shutdowns, c.Succeeds ? 0 : 1) << c.What;
        const std::vector<std::string> all = {"step0", "step1", "step2", "step3"};
        const std::vector<std::string> stopped = {"step0", "step1"};
        EXPECT_EQ(Ran, c.Succeeds ? all : stopped) << "a fatal step ends the start-up: " << c.What;
    }
}

TEST_F(StartupTest, EditionLeavesOutItsMissingSteps)
{
    static const char* const absent[] = {"Quiet", "Second", nullptr};
    static const EditionStruct edition = [] {
        EditionStruct e = ExpansionEdition;
        e.AbsentStartupSteps = absent;
        return e;
    }();
    Install_Edition(&edition);
    ASSERT_TRUE(Run_With(STARTUP_STOP, "Error: second.", {true, false, false, true}));
    EXPECT_EQ(Ran, (std::vector<std::string>{"step0", "step3"}));
    EXPECT_FALSE(Log.Contains("Second()"));
}

// A small installation: the enum files, the constants and a minimal file for every
// manager the start-up loads, each with one record (two difficulty levels).
void Write_Installation_Data(const std::string& folder)
{
    const std::string xml = folder + "/Data/XML/";
    std::filesystem::create_directories(xml + "Enum");
    for (const char* name : {"AIGoalCategoryType", "PerceptionTokenType", "GameObjectCategoryType", "MovementClassType",
                             "ObjectWeatherCategoryType", "SurfaceFXTriggerType", "GameObjectPropertiesType"}) {
        std::ofstream(xml + "Enum/" + name + ".XML") << "<?xml version=\"1.0\"?><Enum><Word>1</Word></Enum>";
    }
    std::ofstream(xml + "Enum/MovementClassType.XML") << "<?xml version=\"1.0\"?><Enum><Walker>0</Walker></Enum>";
    std::ofstream(xml + "Enum/SurfaceFXTriggerType.XML") << "<?xml version=\"1.0\"?><Enum><Footstep>0</Footstep></Enum>";
    std::ofstream(xml + "GameConstants.xml") << "<?xml version=\"1.0\"?><GameConstants><Damage_Types>Damage_Default"
                                                "</Damage_Types><Armor_Types>Armor_Default, Shield_Default</Armor_Types>"
                                                "<Damage_To_Armor_Mod>Damage_Default Armor_Default 1</Damage_To_Armor_Mod>"
                                                "</GameConstants>";
    const std::pair<const char*, const char*> files[] = {
        {"ShadowBlobMaterials.xml", "<M><Material name=\"Shadow\"><Render_Mode>MODULATE</Render_Mode></Material></M>"},
        {"FactionFiles.xml", "<L><File>Factions.xml</File></L>"},
        {"Factions.xml", "<F><Faction Name=\"Brindar\"><Is_Playable>Yes</Is_Playable></Faction></F>"},
        {"GameObjectFiles.xml", "<L><File>Units.xml</File></L>"},
        {"Units.xml", "<U><UniqueUnit Name=\"Trooper\"><Affiliation>Brindar</Affiliation></UniqueUnit></U>"},
        {"MousePointerFiles.xml", "<L><File>Pointers.xml</File></L>"},
        {"Pointers.xml", "<P><Pointer Name=\"Normal\"><Base_Texture>n.tga</Base_Texture></Pointer></P>"},
        {"GraphicDetails.xml", "<G><S><Setting name=\"Low\"><TextureMipLevel>2</TextureMipLevel></Setting></S><P/></G>"},
        {"TerrainDecalFX.xml", "<D><Decal Name=\"Scorch\"><Intensity>0.5</Intensity></Decal></D>"},
        {"DynamicTrackFX.xml", "<T><Track name=\"Tread\"><Width>3</Width></Track></T>"},
        {"SurfaceFX.xml", "<S><Event name=\"Footstep\"/></S>"},
        {"TargetingPrioritySetFiles.xml", "<L><File>Sets.xml</File></L>"},
        {"Sets.xml", "<S><Set Name=\"Anti\"><Hard_Point_Priorities>Engine</Hard_Point_Priorities></Set></S>"},
        {"HardPointDataFiles.xml", "<L><File>HardPoints.xml</File></L>"},
        {"HardPoints.xml", "<H><HardPoint Name=\"Engine\"><Health>10</Health></HardPoint></H>"},
        {"HeroClash.xml", "<H><Duel Name=\"Blades\"><Clash_Type>Melee_Duel</Clash_Type></Duel></H>"},
        {"CampaignFiles.xml", "<L><File>Campaigns.xml</File></L>"},
        {"Campaigns.xml", "<C><Campaign Name=\"Skirmish\"><Campaign_Set>S</Campaign_Set></Campaign></C>"},
        {"LightningEffectTypes.xml", "<T><Bolt name=\"Arc\"><Number_Bolts>2</Number_Bolts></Bolt></T>"},
        {"MovementClassTypeDefs.XML", "<M><Walker>Clear</Walker></M>"},
        {"DifficultyAdjustments.xml", "<A><Difficulty Name=\"Easy\"><Credit_Multiplier>2</Credit_Multiplier></Difficulty>"
                                      "<Difficulty Name=\"Hard\"><Health_Multiplier>2</Health_Multiplier></Difficulty></A>"},
        {"LightSources.xml", "<L><LightSource Name=\"Flash\"><Radius>10</Radius></LightSource></L>"},
        {"LensFlares.xml", "<L><LensFlare Name=\"Sun\"><Flare><Radius>5</Radius></Flare></LensFlare></L>"},
        {"BlackMarketItems.xml", "<B><Item Name=\"Scope\"><Tech_Level>2</Tech_Level></Item></B>"},
    };
    for (const auto& [name, body] : files) std::ofstream(xml + name) << "<?xml version=\"1.0\"?>" << body;
}

TEST_F(StartupTest, MissingDataStopsAtTheTextDatabaseAndShutsDown)
{
    // An installation with its enum files, constants and record data but no text
    // database anywhere.
    Write_Installation_Data(Log.Folder().Path());
    FileClass::Clear_File_Paths_For_Test();
    GameLanguage = LANGUAGE_ENGLISH;
    EXPECT_FALSE(Initialize_Systems());
    EXPECT_TRUE(Log.Contains("Initialize_Systems: TheGameText.System_Initialize()"));
    EXPECT_EQ(Boxes(), "Error: Unable to initialize TheGameText.\r\n");
    EXPECT_TRUE(Asserted("false"));
    EXPECT_FALSE(Log.Contains("TheCreditsText")) << "no step after the fatal one";
    EXPECT_TRUE(Log.Contains("Initialize_Systems: KeyboardClass::Init()")) << "the steps before it ran";
    EXPECT_NE(LuaScriptClass::Get_Search_Path_Text().find("Data/Scripts/Story/"), std::string::npos);
    LuaScriptClass::Clear_Search_Paths_For_Test();
    EXPECT_FALSE(IsGameInitialized) << "the orderly shutdown took the graphics down again";
}

// The record managers' log names in start-up order.
const std::vector<std::string> RECORD_MANAGER_LOG_NAMES = {
    "TheGraphicDetailManager.System_Initialize", "TheTerrainDecalFXManager.System_Initialize",
    "TheDynamicTrackFXManager.System_Initialize", "TheSurfaceFXEventManager.System_Initialize",
    "TheTargetingPrioritySetManagerPtr->System_Initialize", "HardPointDataManager.System_Initialize",
    "HeroClashTypeClass::System_Initialize", "CampaignDataManager.System_Initialize",
    "TheLightningTypeManager.System_Initialize", "TheMovementClassManagerClass::Get().System_Initialize",
    "TheDifficultyAdjustmentManagerPtr->System_Initialize", "LightTypeManager::System_Initialize",
    "LensFlareTypeManager::System_Initialize", "BlackMarketItemList.Initialize",
};

void Write_Text_Databases(const std::string& folder)
{
    const uint32_t crc = Calculate_CRC32("TEXT_MODS_OPTIONS", 17, 0);
    ASSERT_TRUE(Write_Test_File(folder + "/Data/Text/MasterTextFile_ENGLISH.DAT",
                                Build_Runtime_Text_File({{crc, L"Mods", "TEXT_MODS_OPTIONS"}})));
    ASSERT_TRUE(Write_Test_File(folder + "/Data/Text/CreditsText_ENGLISH.DAT",
                                Build_Runtime_Text_File({{crc, L"Mods", "TEXT_MODS_OPTIONS"}})));
}

TEST_F(StartupTest, RecordManagersLoadTheirDataInTableOrder)
{
    Write_Installation_Data(Log.Folder().Path());
    Write_Text_Databases(Log.Folder().Path());
    FileClass::Clear_File_Paths_For_Test();
    GameLanguage = LANGUAGE_ENGLISH;
    ASSERT_TRUE(Initialize_Systems()) << Boxes();
    EXPECT_EQ(Boxes().find("Error: Unable"), std::string::npos) << Boxes();

    std::vector<std::string> logged;
    for (const std::string& name : Mem_Log_Names(Mem_Log())) {
        if (std::find(RECORD_MANAGER_LOG_NAMES.begin(), RECORD_MANAGER_LOG_NAMES.end(), name) !=
            RECORD_MANAGER_LOG_NAMES.end()) {
            logged.push_back(name);
        }
    }
    EXPECT_EQ(logged, RECORD_MANAGER_LOG_NAMES);
    const std::string text = Log.Plain_Text();
    EXPECT_LT(text.find("Initialize_Systems: TheMousePointerDataManager.System_Initialize()"),
              text.find("Initialize_Systems: FontManager") == std::string::npos
                  ? text.find("Initialize_Systems: Init_3D_Game()")
                  : text.find("Initialize_Systems: FontManager"))
        << "the pointer data loads before the graphics";

    // Each manager holds the record of its file.
    EXPECT_EQ(TheMousePointerDataManager.Get_Total_Entries(), 1);
    EXPECT_TRUE(TheGraphicDetailManager.Is_Loaded());
    EXPECT_NE(TheTerrainDecalFXManager.Find_Event("scorch"), nullptr);
    EXPECT_EQ(TheDynamicTrackFXManager.Get_Count(), 1);
    EXPECT_NE(TheSurfaceFXEventManager.Get_Event(0), nullptr);
    ASSERT_NE(TheTargetingPrioritySetManagerPtr, nullptr);
    EXPECT_NE(TheTargetingPrioritySetManagerPtr->Get_Managed_Object("Anti"), nullptr);
    EXPECT_EQ(HardPointDataManager.Get_Count(), 1);
    EXPECT_EQ(HeroClashTypes.size(), 1u);
    EXPECT_NE(CampaignDataManager.Find_Campaign_By_Name("skirmish"), nullptr);
    EXPECT_EQ(TheLightningTypeManager.Get_Count(), 1);
    EXPECT_NE(TheMovementClassManagerClass::Get()->Get_Passability(0), 0);
    ASSERT_NE(TheDifficultyAdjustmentManagerPtr, nullptr);
    EXPECT_NE(TheDifficultyAdjustmentManagerPtr->Get_Managed_Object("Easy"), nullptr);
    EXPECT_NE(LightTypeManager::Find_Light_Type("Flash"), nullptr);
    EXPECT_NE(LensFlareTypeManager::Find_Lens_Flare("Sun"), nullptr);
    EXPECT_EQ(BlackMarketItemList.Get_Item_Count(), 1);
}

TEST_F(StartupTest, BrokenRecordDataStopsTheStartUpByItsRowsPolicy)
{
    struct Case
    {
        const char* File;
        const char* Box;         // null for none
        const char* Assertion;
        const char* NotReached;  // a later step's progress line
    };
    const Case cases[] = {
        {"HeroClash.xml", "Error: Unable to initialize HeroClashTypeClass.\r\n", "false",
         "CampaignDataManager.System_Initialize()"},
        {"LightningEffectTypes.xml", nullptr, "success", "TheMovementClassManagerClass::System_Initialize()"},
        {"DifficultyAdjustments.xml", nullptr, "!success", "Inialize_Systems: LightTypeManager"},
    };
    for (const Case& c : cases) {
        SetUp();
        Log.Clear();
        const size_t boxes_before = Boxes().size();
        Write_Installation_Data(Log.Folder().Path());
        Write_Text_Databases(Log.Folder().Path());
        std::ofstream(Log.Folder().Path() + "/Data/XML/" + c.File) << "<?xml version=\"1.0\"?><Broken>";
        FileClass::Clear_File_Paths_For_Test();
        GameLanguage = LANGUAGE_ENGLISH;
        EXPECT_FALSE(Initialize_Systems()) << c.File;
        // Object types live for the process, so a second start-up may box about them:
        // only the start-up's own error box counts.
        const std::string boxes = Boxes().substr(boxes_before);
        if (c.Box != nullptr) {
            EXPECT_NE(boxes.find(c.Box), std::string::npos) << c.File;
        } else {
            EXPECT_EQ(boxes.find("Error: Unable"), std::string::npos) << c.File;
        }
        EXPECT_TRUE(Asserted(c.Assertion)) << c.File;
        EXPECT_FALSE(Log.Contains(c.NotReached)) << c.File;
        EXPECT_EQ(HardPointDataManager.Get_Count(), 0) << "the orderly shutdown released what loaded: " << c.File;
        Shutdown_Systems();
    }
}

// Black-market items are optional: a broken file neither stops the start-up nor shows a box.
TEST_F(StartupTest, BrokenBlackMarketDataLeavesTheStartUpGoing)
{
    Write_Installation_Data(Log.Folder().Path());
    Write_Text_Databases(Log.Folder().Path());
    std::ofstream(Log.Folder().Path() + "/Data/XML/BlackMarketItems.xml") << "<?xml version=\"1.0\"?><Broken>";
    FileClass::Clear_File_Paths_For_Test();
    GameLanguage = LANGUAGE_ENGLISH;
    EXPECT_TRUE(Initialize_Systems());
    EXPECT_EQ(Boxes().find("Error: Unable"), std::string::npos) << Boxes();
    EXPECT_EQ(BlackMarketItemList.Get_Item_Count(), 0);
}

TEST_F(StartupTest, ShutdownAcceptsManagersThatNeverStarted)
{
    ASSERT_FALSE(IsGameInitialized);
    Shutdown_Systems();
    Shutdown_Systems();
    Shutdown_3D_Game();
    EXPECT_FALSE(IsGameInitialized);
    EXPECT_FALSE(Log.Contains("Expr: "));
}

TEST_F(StartupTest, GraphicsStartOnce)
{
    ASSERT_TRUE(Init_3D_Game(true, 800, 600, 60, -1));
    EXPECT_TRUE(IsGameInitialized);
    Init_3D_Game(true, 800, 600, 60, -1);
    EXPECT_TRUE(Asserted("!IsGameInitialized"));
    Shutdown_3D_Game();
    EXPECT_FALSE(IsGameInitialized);
}

TEST_F(StartupTest, DefaultModTextsFillOnlyWhatIsMissing)
{
    const std::string folder = Log.Folder().Path();
    ASSERT_TRUE(Write_Test_File(folder + "/Data/Text/MasterTextFile_ENGLISH.DAT",
                                Build_Runtime_Text_File({{Calculate_CRC32("TEXT_MODS_OPTIONS", 17, 0), L"Modifications",
                                                          "TEXT_MODS_OPTIONS"}})));
    ASSERT_TRUE(TheGameText.System_Initialize(LANGUAGE_ENGLISH, (folder + "/Data/Text/MasterTextFile.txt").c_str()));
    Add_Default_Mod_Texts();
    EXPECT_EQ(TheGameText.Get_Text("TEXT_MODS_OPTIONS"), L"Modifications") << "an existing text stays";
    EXPECT_EQ(TheGameText.Get_Text("TEXT_SELECT_MOD_TITLE"), L"Select Mod");
    TheGameText.System_Shutdown();
}

} // namespace
