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

#include "support/MasterTextBuilder.h"
#include "support/MegaFileWriter.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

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

TEST_F(StartupTest, MissingDataStopsAtTheTextDatabaseAndShutsDown)
{
    // An installation with its enum files and constants but no text database anywhere.
    const std::string xml = Log.Folder().Path() + "/Data/XML/";
    std::filesystem::create_directories(xml + "Enum");
    for (const char* name : {"AIGoalCategoryType", "PerceptionTokenType", "GameObjectCategoryType", "MovementClassType",
                             "ObjectWeatherCategoryType", "SurfaceFXTriggerType", "GameObjectPropertiesType"}) {
        std::ofstream(xml + "Enum/" + name + ".XML") << "<?xml version=\"1.0\"?><Enum><Word>1</Word></Enum>";
    }
    std::ofstream(xml + "GameConstants.xml") << "<?xml version=\"1.0\"?><GameConstants><Damage_Types>Damage_Default"
                                                "</Damage_Types><Armor_Types>Armor_Default</Armor_Types>"
                                                "<Damage_To_Armor_Mod>Damage_Default Armor_Default 1</Damage_To_Armor_Mod>"
                                                "</GameConstants>";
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
