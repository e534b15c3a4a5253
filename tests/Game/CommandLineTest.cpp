// Command-line keywords: what each line sets, matching order, values, saved games
// named on the line, unsupported words, and the words after which parsing stops.
#include "Game/CommandLine.h"

#include "Game/Globals.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Edition.h"
#include "ROZuv/File.h"
#include "ROZuv/Language.h"
#include "ROZuv/Log.h"
#include "ROZuv/Random.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/RegistryProfile.h"
#include "ROZuv/SyncLog.h"
#include "RTS/GameObjectDebug.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

#include "support/MegaFileWriter.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class CommandLineTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset_All(); }
    void TearDown() override
    {
        Reset_All();
        Install_Edition(nullptr);
    }

    void Reset_All()
    {
        Reset_Command_Line_For_Test();
        DeepSyncEnabled = false;
        Reset_Shell_Globals_For_Test();
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;   // warnings go to "_warn_message_popup.txt" in the scratch folder
        FileClass::Clear_File_Paths_For_Test();
        RegistryProfileClass::Reset_For_Test();
        RefCountTrackingEnabled = false;
        Set_Sync_Logging_Enabled(false);
        Set_Sync_Log_Filter(15);
        Set_Random_Log_File_Name("_RandomHistory.txt");
        Set_Logging_Enabled(true);
    }

    // The warnings written so far, one per line.
    std::string Warnings() const
    {
        return Strip_Log_Prefixes(Read_Whole_File(Log.Folder().File("_warn_message_popup.txt")));
    }

    RecordingLog Log;
};

const CommandLineClass& Line() { return TheCommandLine; }

struct SettingCase
{
    const char*           CommandLine;
    std::function<bool()> Holds;
    const char*           What;
};

TEST_F(CommandLineTest, KeywordsSetTheirSettings)
{
    const SettingCase cases[] = {
        {"", [] { return Line().Monitor == -1 && Line().FPSCap == 200 && Line().SaveFolder == "Save" &&
                         Line().ConfigFile == ".\\Data\\XML\\GameConstants.xml" &&
                         Line().ConsoleCommandFile == ".\\ConsoleCommands.txt" && Line().AILogFile == "AILog.txt" &&
                         Line().Language == -1 && Line().ReplaySaving && !Windowed && !Line().WindowModeGiven; },
         "defaults"},
        {"windowed", [] { return Windowed && Line().WindowModeGiven; }, "lower case flag"},
        {"WINDOWEDXYZ", [] { return Windowed; }, "a token that continues a flag still matches it"},
        {"FULLSCREEN WINDOWED", [] { return Windowed; }, "the later window mode wins"},
        {"WINDOWED FULLSCREEN", [] { return !Windowed && Line().WindowModeGiven; }, "the later window mode wins"},
        {"LOCALPORT=70000", [] { return Line().LocalPort == 70000 - 65536; }, "ports keep their low 16 bits"},
        {"MONITOR=2", [] { return Line().Monitor == 2; }, "monitor"},
        {"-mce", [] { return Line().MediaCenterLaunch; }, "media center"},
        {"CONNECTIP=10.1.2.3 CONNECTPORT=99", [] { return Line().ConnectIP == 0x0A010203u && Line().ConnectPort == 99; },
         "connect address in host order"},
        {"CONSOLECOMMANDFILE=Cmds.txt", [] { return Line().ConsoleCommandFile == "Cmds.txt"; }, "console file"},
        {"AILOGFILE=ai.txt AILOGSTYLE=heavy", [] { return Line().AILogFile == "ai.txt" && Line().AILogStyle == 2; },
         "AI log style without regard to case"},
        {"AILOGSTYLE=Normal", [] { return Line().AILogStyle == 1; }, "normal AI log"},
        {"AILOGSTYLE=Loud", [] { return Line().AILogStyle == 0; }, "other words turn AI logging off"},
        {"SCREENWIDTH=1024 SCREENHEIGHT=768", [] { return Line().ScreenWidth == 1024 && Line().ScreenHeight == 768; },
         "screen size"},
        {"BCAST2=1 BCAST3=2 BCAST4=3", [] {
             return Line().BroadcastPorts[0] == 1 && Line().BroadcastPorts[1] == 2 && Line().BroadcastPorts[2] == 3; },
         "broadcast ports"},
        {"PROFILE=3", [] { return RegistryProfileClass::Get_Profile_Number() == 3; }, "profile override"},
        {"PROFILE=abc", [] { return RegistryProfileClass::Get_Profile_Number() == 0; }, "letters read as 0"},
        {"NOMENU NOINTRO ATTRACT NOHARDWAREMOUSE LOWRAM NOARTPROCESS SAFEMODE DEEPSYNC NOFOW LEFTLEFT NOAUDIO",
         [] { return Line().NoMenu && Line().NoIntro && Line().Attract && Line().NoHardwareMouse && Line().LowRam &&
                     Line().NoArtProcess && Line().SafeMode && Line().DeepSync && DeepSyncEnabled && Line().NoFogOfWar &&
                     Line().LeftLeft && Line().NoAudio; },
         "flags"},
        {"DEBUG_UNITS SAVELOADDEBUG MULTI PREVALIDATE_AUDIO_MEGS NOTIMEOUT",
         [] { return Line().DebugUnits && Line().SaveLoadDebug && Line().Multi && Line().PrevalidateAudioMegs &&
                     Line().NoTimeout; },
         "accepted flags"},
        {"CONFIG=Data\\XML\\Other.xml SAVEFOLDER=Mine",
         [] { return Line().ConfigFile == "Data\\XML\\Other.xml" && Line().SaveFolder == "Mine"; }, "values keep case"},
        {"QUICKLOAD=Maps\\a.ted", [] { return Line().QuickLoadMap == "Maps\\a.ted" && Line().Has_Quick_Load(); },
         "map quick load"},
        {"MAP=b.ted", [] { return Line().QuickLoadMap == "b.ted"; }, "MAP= is QUICKLOAD="},
        {"QUICKLOADRECORDING=r.rec", [] { return Line().QuickLoadRecording == "r.rec"; }, "recording quick load"},
        {"RECORDING=r2.rec", [] { return Line().QuickLoadRecording == "r2.rec"; }, "RECORDING= before RECORDING"},
        {"RECORDING", [] { return Line().QuickLoadRecording.empty() && Line().ReplaySaving; }, "RECORDING alone"},
        {"FPSCAP=60", [] { return Line().FPSCap == 60; }, "frame cap"},
        {"FPSCAP=abc", [] { return Line().FPSCap == 15; }, "letters cap at 15"},
        {"FPSCAP=-5", [] { return Line().FPSCap == 15; }, "below 15 counts as 15"},
        {"LANGUAGE=german", [] { return Line().Language == LANGUAGE_GERMAN; }, "language by name"},
        {"LANGUAGE=Klingon", [] { return Line().Language == -1; }, "unknown language ignored"},
        {"LANGUAGE=japanese", [] { return Line().Language == LANGUAGE_JAPANESE; },
         "Asian names are read here and refused when applied"},
        {"MPRECORDFILE=Game.rec MPPLAYBACKFILE=Old.rec",
         [] { return Line().RecordingActive && Line().RecordingFileName == "Game.rec" &&
                     Line().PlaybackFileName == "Old.rec"; },
         "multiplayer record and playback"},
        {"RANDOMSEED=1234", [] { return Line().RandomSeedGiven && Line().RandomSeed == 1234; }, "random seed"},
        {"STEAMMOD=12345678901234", [] { return Line().SteamModId == 12345678901234ull; }, "workshop id"},
        {"STEAMMOD=12ab", [] { return Line().SteamModId == 0; }, "a workshop id must be a number"},
        {"ORIGINAL_ASSET_PATH=D:\\Base\\", [] { return Line().OriginalAssetPath == "D:\\Base\\"; },
         "base edition candidate"},
        {"LOGFILE=Other.txt", [] { return std::string(Get_Log_File_Name()) == "Other.txt"; }, "log file"},
        {"RANDOMLOGFILE=rh.txt",
         [] { return std::string(Get_Random_Log_File_Name()) == "rh.txt" && Is_Sync_Logging_Enabled(); },
         "random history on"},
        {"SYNCLOGFILTER=3", [] { return Get_Sync_Log_Filter() == 3 && Is_Sync_Logging_Enabled(); }, "sync filter"},
        {"SUPRESSLOG", [] { return Line().SuppressLog && !Is_Logging_Enabled(); }, "log off until the main loop"},
        {"IGNOREASSERTS PERSISTASSERTS REFCOUNTTRACKING",
         [] { return IgnoreAsserts && PersistAsserts && RefCountTrackingEnabled; }, "core switches"},
    };
    for (const SettingCase& c : cases) {
        Reset_All();
        EXPECT_TRUE(Parse_Command_Line(c.CommandLine)) << c.CommandLine;
        EXPECT_TRUE(c.Holds()) << c.What << ": " << c.CommandLine;
        Set_Log_File_Name(Log.Log_Path().c_str());
    }
}

TEST_F(CommandLineTest, FoldersJoinTheFileSearch)
{
    ASSERT_TRUE(Parse_Command_Line("modpath=Mods\\Mine\\ FALLBACKPATH=Base\\ MODPATH= MODPATH=Mods\\Two\\"));
    const DynamicVectorClass<std::string>& mods = FileClass::Get_Mod_Package_File_Paths();
    ASSERT_EQ(mods.Count(), 2);
    EXPECT_EQ(mods[0], "Mods\\Mine\\") << "the value keeps its letter case";
    EXPECT_EQ(mods[1], "Mods\\Two\\");
    const std::vector<std::string> shaders = {"Mods\\Mine\\DATA\\ART\\SHADERS\\", "Mods\\Mine\\DATA\\ART\\SHADERS\\TERRAIN\\",
                                              "Mods\\Two\\DATA\\ART\\SHADERS\\", "Mods\\Two\\DATA\\ART\\SHADERS\\TERRAIN\\"};
    EXPECT_EQ(Line().ModShaderFolders, shaders) << "an empty MODPATH= adds nothing";

    // The fallback root joins the search of loose files.
    ASSERT_TRUE(Write_Test_File(Log.Folder().File("Base/Data/B.TXT"), "base"));
    ASSERT_TRUE(Platform_Set_Current_Folder(Log.Folder().Path()));
    Platform_Flush_Path_Cache();
    FileClass file;
    EXPECT_TRUE(file.Open("Data\\B.TXT", FILE_OPEN_GENERIC_READ));
}

TEST_F(CommandLineTest, UnsupportedWordsAreWarnedAboutAndSkipped)
{
    // A quoted value with a blank becomes two tokens: the first keeps the part before
    // the blank, the second is unsupported.
    ASSERT_TRUE(Parse_Command_Line("bogus \"CONFIG=My Config.xml\" NOMENU"));
    EXPECT_EQ(Line().ConfigFile, "My");
    EXPECT_TRUE(Line().NoMenu) << "parsing goes on after an unsupported word";
    EXPECT_EQ(Warnings(), "Warning: Unsupported command line argument: BOGUS\r\n\r\n"
                          "Warning: Unsupported command line argument: CONFIG.XML\r\n\r\n");
    EXPECT_TRUE(Log.Contains("Warning: Unsupported command line argument: BOGUS\r\n"));
}

TEST_F(CommandLineTest, AssetProcessingEndsTheParse)
{
    const char* lines[] = {"NOMENU PROCESS_ASSETS_AND_EXIT WINDOWED junk",
                           "NOMENU process_english_assets_and_exit WINDOWED junk"};
    for (const char* line : lines) {
        Reset_All();
        EXPECT_FALSE(Parse_Command_Line(line)) << line;
        EXPECT_TRUE(Line().NoMenu) << line;
        EXPECT_FALSE(Windowed) << "tokens after it are not applied: " << line;
        EXPECT_EQ(Warnings(), "") << "nor warned about: " << line;
        EXPECT_TRUE(Line().ProcessAssetsAndExit || Line().ProcessEnglishAssetsAndExit) << line;
        Set_Log_File_Name(Log.Log_Path().c_str());
    }
}

TEST_F(CommandLineTest, SavedGameOnTheLine)
{
    struct Case
    {
        const char* CommandLine;
        const char* Save;
        bool        NoMenu;
        const char* What;
    };
    const Case cases[] = {
        {"\"C:\\My Games\\Save\\WINDOWED NOMENU game.QuorvaneVtr64Save\"",
         "C:\\My Games\\Save\\WINDOWED NOMENU game.QuorvaneVtr64Save", false,
         "the pieces of a quoted path are not keywords"},
        {"NOMENU \"/home/me/saves/a b.QuorvaneVtr64Save\"", "/home/me/saves/a b.QuorvaneVtr64Save", true,
         "keywords before the path still count"},
        {"saves/one.quorvanevtr64save", "saves/one.QuorvaneVtr64Save", false, "extension in any letter case"},
        {"NOMENU x/two.QuorvaneVtr64Save junk", "x/two.QuorvaneVtr64Save", true,
         "an unquoted path starts after the last blank"},
    };
    for (const Case& c : cases) {
        Reset_All();
        EXPECT_TRUE(Parse_Command_Line(c.CommandLine)) << c.What;
        EXPECT_EQ(Line().SaveGameToLoad, c.Save) << c.What;
        EXPECT_EQ(Line().NoMenu, c.NoMenu) << c.What;
        EXPECT_FALSE(Windowed) << c.What;
        EXPECT_EQ(Warnings(), "") << "no warnings while a saved game is on the line: " << c.What;
        Set_Log_File_Name(Log.Log_Path().c_str());
    }
}

TEST_F(CommandLineTest, EditionDecidesSaveExtensionAndBaseEditionPath)
{
    static const EditionStruct other = [] {
        EditionStruct edition = ExpansionEdition;
        edition.SaveGameExtension = "OtherSave";
        edition.UsesBaseEditionFallback = false;
        return edition;
    }();
    Install_Edition(&other);
    ASSERT_TRUE(Parse_Command_Line("ORIGINAL_ASSET_PATH=D:\\Base\\ my.othersave"));
    EXPECT_EQ(Line().OriginalAssetPath, "") << "not a keyword without the base-edition fallback";
    EXPECT_EQ(Line().SaveGameToLoad, "my.OtherSave");

    Reset_All();
    ASSERT_TRUE(Parse_Command_Line("ORIGINAL_ASSET_PATH=D:\\Base\\"));
    EXPECT_EQ(Warnings(), "Warning: Unsupported command line argument: ORIGINAL_ASSET_PATH=D:\\BASE\\\r\n\r\n");
}

TEST_F(CommandLineTest, DecimalValues)
{
    struct Case { const char* Text; int Value; };
    const Case cases[] = {
        {"42", 42}, {"  -7", -7}, {"+8x", 8}, {"abc", 0}, {"", 0}, {"12 34", 12},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Read_Decimal(c.Text), c.Value) << "'" << c.Text << "'";
}

TEST_F(CommandLineTest, ArgumentsBecomeOneLine)
{
    const char* arguments[] = {"NOMENU", "/home/me/My Saves/a.QuorvaneVtr64Save", "MAP=x"};
    EXPECT_EQ(Build_Command_Line(3, arguments), "NOMENU \"/home/me/My Saves/a.QuorvaneVtr64Save\" MAP=x");
    EXPECT_EQ(Build_Command_Line(0, nullptr), "");
}

} // namespace
