// The console command file run after start-up: which lines reach the console, in what
// form and order, and a missing file.
#include "Game/CommandLine.h"
#include "Game/Console.h"
#include "Game/Korvadyn.h"

#include "support/MegaFileWriter.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingConsoleClass : public ConsoleClass
{
public:
    void Execute(const char* line) override { Lines.push_back(line); }
    std::vector<std::string> Lines;
};

class ConsoleCommandFileTest : public ::testing::Test
{
protected:
    void SetUp() override { TheConsole = &Console; }
    void TearDown() override
    {
        TheConsole = &DefaultConsole;
        Reset_Command_Line_For_Test();
    }

    LogScratchFolder      Scratch;
    RecordingConsoleClass Console;
};

TEST_F(ConsoleCommandFileTest, RunsEveryLineButEmptyAndDashLines)
{
    const std::string path = Scratch.File("Commands.txt");
    const std::string long_line(600, 'x');
    ASSERT_TRUE(Write_Test_File(path, "spawn a\n\n-not this\r\n\r\nplayers 2\r\n" + long_line + "\nlast"));
    ASSERT_TRUE(Run_Console_Command_File(path.c_str()));
    const std::vector<std::string> expected = {"spawn a\n", "players 2\r\n", std::string(511, 'x'),
                                               std::string(89, 'x') + "\n", "last"};
    EXPECT_EQ(Console.Lines, expected) << "lines as read, line ends kept, long lines in 511-character pieces";
}

TEST_F(ConsoleCommandFileTest, CommandLineNamesTheFileAndAMissingOneRunsNothing)
{
    EXPECT_FALSE(Run_Console_Command_File(Scratch.File("Missing.txt").c_str()));
    EXPECT_TRUE(Console.Lines.empty());

    ASSERT_TRUE(Write_Test_File(Scratch.File("Mine.txt"), "quit\n"));
    TheCommandLine.ConsoleCommandFile = Scratch.File("Mine.txt");
    EXPECT_TRUE(Run_Console_Command_File(nullptr));
    EXPECT_EQ(Console.Lines, std::vector<std::string>{"quit\n"});
}

} // namespace
