// The two programs run as a player starts them: from an installation folder with the
// sample data, headless. They start, log the start-up and end with exit code 0; a
// missing data folder or base edition ends them in order too.
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

class ProgramRunTest : public ::testing::Test
{
protected:
    // The program and augurlib copied into the scratch folder, with the sample data
    // and a stand-in for the base edition when asked for.
    void Install(const char* program, bool with_data, bool with_base_edition)
    {
        const fs::path folder = Scratch.Path();
        fs::copy_file(program, folder / fs::path(program).filename());
        fs::copy_file(QV_AUGURLIB_PATH, folder / fs::path(QV_AUGURLIB_PATH).filename());
        if (with_data) fs::copy(QV_SAMPLE_DATA_PATH, folder / "Data", fs::copy_options::recursive);
        if (with_base_edition) {
            fs::create_directories(folder / "Base");
            std::FILE* marker = std::fopen((folder / "Base" / "Korvadyn.exe").c_str(), "w");
            ASSERT_NE(marker, nullptr);
            std::fclose(marker);
        }
        Program = fs::path(program).filename().string();
    }

    // Runs the installed program from its folder, as a shortcut starts it (the base
    // edition's folder is found relative to it); the exit code, or -1 when it did not
    // exit normally.
    int Run(const std::string& arguments)
    {
        // Headless even on a desktop: with a display the game's window would wait for a person.
        const std::string command = "cd '" + Scratch.Path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_CONFIG_HOME='" + Scratch.Path() + "/config' XDG_DATA_HOME='" +
                                    Scratch.Path() + "/data' '" + Scratch.Path() + "/" + Program + "' " + arguments +
                                    " >/dev/null 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Log_Text() const { return Strip_Log_Prefixes(Read_Whole_File(Scratch.File("_LogFile.txt"))); }

    LogScratchFolder Scratch;
    std::string      Program;
};

TEST_F(ProgramRunTest, ExpansionStartsLogsAndEndsCleanly)
{
    Install(QV_GALDRUN_PATH, true, true);
    ASSERT_EQ(Run("'ORIGINAL_ASSET_PATH=Base\\' NOMENU"), 0);
    const std::string log = Log_Text();
    const char* in_order[] = {
        "Setting FALLBACK_PATH to Base\\\r\n",
        "     Korvadyn: Quellmere: Morrowvane - Internal / DebugHybrid build\r\n",
        "Get_Static_Game_CRC -- Scanning for XML files\r\n",
        "Initialize_Systems: Init_3D_Game()\r\n",
        "Initialize_Systems: TheGameText.System_Initialize()\r\n",
        "Initialize_Systems: TheCreditsText.System_Initialize()\r\n",
        "Initialize_Systems: MapManager.Scan_For_Maps()\r\n",
        "   Parsing found map '.\\Data\\Art\\Maps\\Sample_Land.ted' \r\n",
        "Entering main loop.\r\n",
    };
    size_t position = 0;
    for (const char* line : in_order) {
        size_t found = log.find(line, position);
        EXPECT_NE(found, std::string::npos) << line;
        if (found != std::string::npos) position = found;
    }
    EXPECT_EQ(log.find("Error:  Unable"), std::string::npos);
    EXPECT_NE(Read_Whole_File(Scratch.File("_MemLog.txt")).find("TheGameText.System_Initialize,"), std::string::npos);
}

TEST_F(ProgramRunTest, BaseEditionNeedsNoFallbackRoot)
{
    Install(QV_HALBRUN_PATH, true, false);
    ASSERT_EQ(Run("NOMENU"), 0);
    const std::string log = Log_Text();
    EXPECT_NE(log.find("     Korvadyn RTS\r\n"), std::string::npos);
    EXPECT_NE(log.find("Entering main loop.\r\n"), std::string::npos);
    EXPECT_EQ(log.find("FALLBACK_PATH"), std::string::npos);
}

TEST_F(ProgramRunTest, OrderlyEndsWithoutDataOrBaseEdition)
{
    Install(QV_GALDRUN_PATH, false, true);
    ASSERT_EQ(Run("'ORIGINAL_ASSET_PATH=Base\\' IGNOREASSERTS"), 0) << "a failed start-up still ends with 0";
    std::string log = Log_Text();
    // The first step already reads data: the enum files of the conversion system.
    EXPECT_NE(log.find("Unable to create the AIGoalCategoryType converter!"), std::string::npos);
    EXPECT_EQ(log.find("Entering main loop."), std::string::npos);
    EXPECT_NE(Read_Whole_File(Scratch.File("_warn_message_popup.txt"))
                  .find("Error: Unable to initialize DatabaseConversionSystem."),
              std::string::npos);

    fs::remove_all(fs::path(Scratch.Path()) / "Base");
    fs::remove(Scratch.File("_LogFile.txt"));
    ASSERT_EQ(Run(""), 0) << "no base edition: the program ends before opening any archive";
    log = Log_Text();
    EXPECT_EQ(log.find("MegaFiles.xml"), std::string::npos);
    EXPECT_EQ(log.find("Entering main loop."), std::string::npos);
}

} // namespace
