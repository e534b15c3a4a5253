// Start-up asset processing: when it runs, the steps in order with the languages they
// cover, the text copied only after both text steps, real copies of a fixture tree,
// and the program run as a batch tool that processes and exits.

#include "Game/ArtProcessDialogThread.h"

#include "ArtProcess/ArtProcess.h"
#include "Game/CommandLine.h"
#include "ROZuv/Language.h"
#include "ROZuv/Log.h"
#include "platform/FileSystem.h"

#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

void Write_File(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string Read_File(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RecordingArtProcess : public ArtProcessClass
{
public:
    void Copy_Art(const std::string& s, const std::string& d, bool) override { Note("Copy_Art", s, d); }
    void Copy_Models(const std::string& s, const std::string& d) override { Note("Copy_Models", s, d); }
    void Copy_Movies(const std::string& s, const std::string& d) override { Note("Copy_Movies", s, d); }
    void Copy_Maps(const std::string& s, const std::string& d) override { Note("Copy_Maps", s, d); }
    void Copy_Shaders(const std::string& s, const std::string& d) override { Note("Copy_Shaders", s, d); }
    void Copy_Cinematics(const std::string& s, const std::string& d) override { Note("Copy_Cinematics", s, d); }
    void Process_Music(const std::string& s, const std::string& d) override { Note("Process_Music", s, d); }
    void Process_SFX(const std::string& s, const std::string&, const std::string& archive) override
    {
        Note("Process_SFX", s, archive);
    }
    void Process_Speech(const std::string& s, const std::string& d) override { Note("Process_Speech", s, d); }
    bool Process_Text(const std::string& s, const std::string& d, const std::string&, bool) override
    {
        Note("Process_Text", s, d);
        return Credits_Ok;
    }
    bool Batch_Process_Text(const std::string& s, const std::string& d) override
    {
        Note("Batch_Process_Text", s, d);
        return Text_Ok;
    }
    void Copy_Text(const std::string& s, const std::string& d) override { Note("Copy_Text", s, d); }

    void Note(const char* step, const std::string& a, const std::string& b) { Steps.push_back(std::string(step) + " " + a + " " + b); }
    std::vector<std::string> Steps;
    bool Credits_Ok = true;
    bool Text_Ok = true;
};

// An installation folder with source folders beside it; the current folder while it lives.
class AssetProcessingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first writes of the log and of the processing log settle the current folder.
        Debug_Printf("asset processing test\n");
        Debug_Print_To_File(ART_PROCESS_LOG_FILE_NAME, "asset processing test\n");
        Root = fs::path(Log.Folder().Path()) / "tree";
        Install = Root / "Game";
        fs::create_directories(Install);
        Start_Folder = fs::current_path();
        fs::current_path(Install);
        Platform_Flush_Path_Cache();
        Reset_Command_Line_For_Test();
        Saved_Language = GameLanguage;
    }
    void TearDown() override
    {
        fs::current_path(Start_Folder);
        Reset_Command_Line_For_Test();
        GameLanguage = Saved_Language;
        TheArtProcess = &DefaultArtProcess;
    }

    RecordingLog Log;
    fs::path     Root;
    fs::path     Install;
    fs::path     Start_Folder;
    int          Saved_Language = 0;
};

TEST_F(AssetProcessingTest, RunsOnlyWithASourceFolderBesideTheInstallation)
{
    EXPECT_FALSE(Should_Process_Assets()) << "no source folders";
    const char* sources[] = { "Art", "Text", "Audio" };
    for (const char* source : sources) {
        fs::create_directories(Root / source);
        Platform_Flush_Path_Cache();
        EXPECT_TRUE(Should_Process_Assets()) << source;
        TheCommandLine.NoArtProcess = true;
        EXPECT_FALSE(Should_Process_Assets()) << source;
        TheCommandLine.NoArtProcess = false;
        fs::remove_all(Root / source);
        Platform_Flush_Path_Cache();
    }
    EXPECT_EQ(fs::current_path(), Install) << "the current folder is never left";
}

TEST_F(AssetProcessingTest, StepsInOrderWithTheLanguagesAskedFor)
{
    RecordingArtProcess art;
    TheArtProcess = &art;
    GameLanguage = LANGUAGE_GERMAN;
    TheCommandLine.ProcessEnglishAssetsAndExit = true;
    Process_Start_Up_Assets();
    const std::vector<std::string> expected = {
        "Copy_Art ..\\Art\\Textures Data\\Art\\Textures",
        "Copy_Models ..\\Art\\Models Data\\Art\\Models",
        "Copy_Movies ..\\Art\\Movies Data\\Art\\Movies",
        "Copy_Maps ..\\Art\\Maps Data\\Art\\Maps",
        "Copy_Shaders ..\\Art\\Shaders Data\\Art\\Shaders",
        "Copy_Cinematics ..\\Art\\Cinematics Data\\Art\\Cinematics",
        "Process_Music ..\\Audio\\Music Data\\Audio\\Music",
        "Process_SFX ..\\Audio\\SFX\\3D SFX3D_Non_Localized.MEG",
        "Process_SFX ..\\Audio\\SFX\\2D SFX2D_Non_Localized.MEG",
        "Process_SFX ..\\Audio\\SFX\\2D\\English SFX2D_English.MEG",
        "Process_Speech ..\\Audio\\Speech\\English Data\\Audio\\Speech\\English",
        "Process_SFX ..\\Audio\\SFX\\2D\\German SFX2D_German.MEG",
        "Process_Speech ..\\Audio\\Speech\\German Data\\Audio\\Speech\\German",
        "Process_Text ..\\Text\\Credits.xls ..\\Text\\CreditsText.txt",
        "Batch_Process_Text ..\\Text\\ ..\\Text\\MasterTextFile.txt",
        "Copy_Text ..\\Text\\ Data\\Text\\",
    };
    EXPECT_EQ(art.Steps, expected);

    // Every language with PROCESS_ASSETS_AND_EXIT; no text copy unless both text steps worked.
    struct Case
    {
        bool Credits_Ok;
        bool Text_Ok;
        bool Copies;
    } cases[] = { { true, true, true }, { false, true, false }, { true, false, false } };
    for (const Case& c : cases) {
        art.Steps.clear();
        art.Credits_Ok = c.Credits_Ok;
        art.Text_Ok = c.Text_Ok;
        Reset_Command_Line_For_Test();
        TheCommandLine.ProcessAssetsAndExit = true;
        Process_Start_Up_Assets();
        int speech = 0;
        for (const std::string& step : art.Steps) speech += step.rfind("Process_Speech", 0) == 0;
        EXPECT_EQ(speech, 7);
        EXPECT_EQ(art.Steps.back().rfind("Copy_Text", 0) == 0, c.Copies);
    }
}

TEST_F(AssetProcessingTest, CopiesTheChangedFilesOfAFixtureTree)
{
    Write_File(Root / "Art" / "Textures" / "Unit.tga", "texture");
    Write_File(Root / "Art" / "Maps" / "Land" / "Hill.ted", "map");
    Write_File(Root / "Audio" / "Music" / "Theme.mp3", "music");
    Platform_Flush_Path_Cache();
    Process_Start_Up_Assets();
    EXPECT_EQ(Read_File(Install / "Data" / "Art" / "Textures" / "Unit.tga"), "texture");
    EXPECT_EQ(Read_File(Install / "Data" / "Art" / "Maps" / "Land" / "Hill.ted"), "map");
    EXPECT_EQ(Read_File(Install / "Data" / "Audio" / "Music" / "Theme.mp3"), "music");
    EXPECT_FALSE(fs::exists(Install / "Data" / "Text")) << "no text without its two steps";

    // Nothing changed: nothing copied; a changed source replaces its copy.
    EXPECT_EQ(ArtProcessClass::Copy_Changed_Files("..\\Art\\Textures", "Data\\Art\\Textures"), 0);
    Write_File(Root / "Art" / "Textures" / "Unit.tga", "texture, version 2");
    EXPECT_EQ(ArtProcessClass::Copy_Changed_Files("..\\Art\\Textures", "Data\\Art\\Textures"), 1);
    EXPECT_EQ(Read_File(Install / "Data" / "Art" / "Textures" / "Unit.tga"), "texture, version 2");

    // A source folder that cannot be read copies nothing and stops nothing.
    EXPECT_EQ(ArtProcessClass::Copy_Changed_Files("..\\Art\\Missing", "Data\\Art\\Missing"), 0);
    fs::create_directories(Root / "Art" / "Locked");
    Write_File(Root / "Art" / "Locked" / "Inner" / "x.dds", "x");
    fs::permissions(Root / "Art" / "Locked" / "Inner", fs::perms::none);
    ArtProcessClass::Copy_Changed_Files("..\\Art\\Locked", "Data\\Art\\Locked");
    fs::permissions(Root / "Art" / "Locked" / "Inner", fs::perms::owner_all);
}

TEST_F(AssetProcessingTest, TheProgramProcessesAndExits)
{
    // The program, with augurlib, in the fixture's installation folder.
    fs::copy_file(QV_GALDRUN_PATH, Install / "galdrun");
    fs::copy_file(QV_AUGURLIB_PATH, Install / fs::path(QV_AUGURLIB_PATH).filename());
    fs::copy(QV_SAMPLE_DATA_PATH, Install / "Data", fs::copy_options::recursive);
    Write_File(Root / "Art" / "Textures" / "Unit.tga", "texture");
    Write_File(Root / "Art" / "Shaders" / "Water.fx", "shader");
    const std::string command = "cd '" + Install.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_CONFIG_HOME='" + Root.string() +
                                "/config' XDG_DATA_HOME='" + Root.string() + "/data' ./galdrun PROCESS_ASSETS_AND_EXIT </dev/null >/dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read_File(Install / "Data" / "Art" / "Textures" / "Unit.tga"), "texture");
    EXPECT_EQ(Read_File(Install / "Data" / "Art" / "Shaders" / "Water.fx"), "shader");
    std::string log = Read_File(Install / "_LogFile.txt");
    EXPECT_NE(log.find("Asset processing: step 1 of"), std::string::npos) << "progress as log lines off a terminal";
    EXPECT_EQ(log.find("Entering main loop."), std::string::npos) << "it ends after the processing";
}

} // namespace
