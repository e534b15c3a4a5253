#include "ROZuv/Log.h"

#include "support/RecordingLog.h"
#include "support/ScriptedMessageBox.h"
#include "ROZuv/Assert.h"
#include "ROZuv/SyncLog.h"
#include "platform/NamedMutex.h"
#include "platform/ThreadId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void Write_File(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        Set_Sync_Logging_Enabled(false);
    }
    void TearDown() override
    {
        Reset_Asserts_For_Test();
        Set_Sync_Logging_Enabled(false);
        for (const std::string& name : ExtraMutexNames) {
            NamedMutexClass::Remove(name.c_str());
        }
    }
    // A log name of this test's own: its mutex name is removed afterwards.
    std::string Own_Log(const std::string& file)
    {
        std::string path = Log.Folder().File(file);
        ExtraMutexNames.push_back(path);
        return path;
    }
    std::string Main_Log_Contents() const { return Read_Whole_File(Log.Log_Path()); }

    RecordingLog Log;
    std::vector<std::string> ExtraMutexNames;
};

TEST_F(LogTest, EachWriteCarriesOnePrefixAndCrLfLineEnds)
{
    Debug_Printf("Hello %d\n", 5);
    Debug_Printf("Error: ");
    Debug_Print("%s", "disk full");
    Debug_Printf("\n");
    Debug_Printf("already\r\n");

    std::string contents = Main_Log_Contents();
    EXPECT_EQ(Strip_Log_Prefixes(contents), "Hello 5\r\nError: disk full\r\nalready\r\r\n");
    char thread[16];
    std::snprintf(thread, sizeof(thread), "[0x%08x] ", Platform_Get_Current_Thread_Id());
    ASSERT_EQ(contents.compare(0, 13, thread), 0) << contents;
    // "MM-DD-YYYY HH:MM:SS,mmm|    " after the thread id.
    const std::string shape = "dd-dd-dddd dd:dd:dd,ddd|    ";
    for (size_t i = 0; i < shape.size(); ++i) {
        char c = contents[13 + i];
        EXPECT_TRUE(shape[i] == 'd' ? (c >= '0' && c <= '9') : c == shape[i]) << "at " << i << ": " << contents;
    }
    // Three calls on one line: three prefixes before its line end.
    size_t line_start = contents.find("Error: ") - 41;
    size_t line_end = contents.find("\r\n", line_start);
    std::string line = contents.substr(line_start, line_end - line_start);
    EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 3) << line;
    EXPECT_EQ(Log.Text(), contents) << "the hook sees exactly what the file receives";
}

TEST_F(LogTest, FirstWriterTruncatesLaterWritesAppend)
{
    std::string path = Own_Log("named.txt");
    Write_File(path, "from an earlier run\r\n");
    Set_Log_File_Name(path.c_str());
    EXPECT_STREQ(Get_Log_File_Name(), path.c_str());
    Debug_Printf("one\n");
    EXPECT_EQ(Strip_Log_Prefixes(Read_Whole_File(path)), "one\r\n");

    // Naming the same file again repeats the first-write check, but this process now
    // holds its mutex, so the file is kept.
    Set_Log_File_Name(path.c_str());
    Debug_Printf("two\n");
    EXPECT_EQ(Strip_Log_Prefixes(Read_Whole_File(path)), "one\r\ntwo\r\n");
    EXPECT_EQ(Strip_Log_Prefixes(Main_Log_Contents()), "") << "the earlier log is left alone";
}

TEST_F(LogTest, BufferedTextReachesTheFileWhenBufferingIsSwitchedOff)
{
    Set_Log_Buffered(true);
    Debug_Printf("held back\n");
    EXPECT_EQ(Main_Log_Contents(), "");
    Set_Log_Buffered(false);
    EXPECT_EQ(Strip_Log_Prefixes(Main_Log_Contents()), "held back\r\n");
}

TEST_F(LogTest, SuppressedLoggingWritesNothingAndTheNextWriteStillTruncates)
{
    std::string path = Own_Log("suppressed.txt");
    Write_File(path, "old\r\n");
    Set_Log_File_Name(path.c_str());
    Set_Logging_Enabled(false);
    EXPECT_FALSE(Is_Logging_Enabled());
    Debug_Printf("dropped\n");
    Debug_Print_To_File("side.txt", "dropped\n");
    EXPECT_EQ(Read_Whole_File(path), "old\r\n");
    EXPECT_EQ(Log.Text(), "");
    Set_Logging_Enabled(true);
    Debug_Printf("kept\n");
    EXPECT_EQ(Strip_Log_Prefixes(Read_Whole_File(path)), "kept\r\n");
}

TEST_F(LogTest, SideLogsStartEmptyAndDropPrefixesUnderSyncLogging)
{
    std::string side = Log.Folder().File("StoryLog.txt");
    Write_File(side, "from an earlier run\r\n");
    Debug_Print_To_File("StoryLog.txt", "first %d\n", 1);
    Set_Sync_Logging_Enabled(true);
    Debug_Print_To_File("StoryLog.txt", "synced\n");
    Debug_Printf("main\n");
    Debug_Print_To_File_Large("StoryLog.txt", "large\n");

    std::string contents = Read_Whole_File(side);
    EXPECT_EQ(Strip_Log_Prefixes(contents), "first 1\r\nsynced\r\nlarge\r\n");
    EXPECT_NE(contents.find("|    first 1\r\nsynced\r\n["), std::string::npos)
        << "only the synced line lacks its prefix: " << contents;
    EXPECT_EQ(contents.find("from an earlier run"), std::string::npos);
    std::string main_log = Main_Log_Contents();
    EXPECT_EQ(Strip_Log_Prefixes(main_log), "main\r\n");
    EXPECT_NE(main_log, "main\r\n") << "the main log keeps its prefix";
}

TEST_F(LogTest, SideLogWrittenFirstLeavesTheMainLogToStartNormally)
{
    Reset_Log_For_Test();
    std::string path = Own_Log("late_main.txt");
    Write_File(path, "stale\r\n");
    Set_Current_Log_Name(path.c_str());   // the main log's first write is still pending
    Debug_Print_To_File("_MemLog.txt", "memory\n");
    Set_Log_Buffered(false);
    Debug_Printf("main\n");
    EXPECT_EQ(Strip_Log_Prefixes(Read_Whole_File(path)), "main\r\n");
    EXPECT_EQ(Strip_Log_Prefixes(Read_Whole_File(Log.Folder().File("_MemLog.txt"))), "memory\r\n");
}

TEST_F(LogTest, LongOutputIsCutAtItsBuffer)
{
    std::string argument(3000, 'x');
    struct Case { std::string format; size_t expected_length; };
    const Case cases[] = {
        {"%s", 1023},                               // the usual 1,024-byte buffer
        {std::string(297, '-') + "%s", 896},       // 299-character format: three times its length
    };
    for (const Case& c : cases) {
        Log.Clear();
        Debug_Printf(c.format.c_str(), argument.c_str());
        EXPECT_EQ(Log.Text_Without_Prefixes().size(), c.expected_length) << c.format.size();
        Log.Clear();
        Debug_Print(c.format.c_str(), argument.c_str());
        EXPECT_EQ(Log.Text_Without_Prefixes().size(), c.expected_length) << "Debug_Print " << c.format.size();
        const std::string side = "cut" + std::to_string(c.format.size()) + ".txt";
        Debug_Print_To_File(side.c_str(), c.format.c_str(), argument.c_str());
        EXPECT_EQ(Strip_Log_Prefixes(Read_Whole_File(Log.Folder().File(side))).size(), c.expected_length)
            << "side log " << c.format.size();
    }
    Log.Clear();
    Debug_Print_To_File_Large("large.txt", "%s", std::string(20000, 'y').c_str());
    EXPECT_EQ(Log.Text_Without_Prefixes().size(), 16383u);
}

TEST_F(LogTest, WideTextIsWrittenAsUtf8)
{
    Debug_Print_Wide(L"%ls: %d\n", L"Gr\u00f6\u00dfe \u03a9", 3);
    EXPECT_EQ(Strip_Log_Prefixes(Main_Log_Contents()), "Gr\xc3\xb6\xc3\x9f" "e \xce\xa9: 3\r\n");

    Log.Clear();
    std::wstring long_text(3000, L'w');
    Debug_Print_Wide(L"%ls", long_text.c_str());
    EXPECT_EQ(Log.Text_Without_Prefixes(), std::string(1023, 'w'))
        << "cut at the wide buffer, then at the narrow one it is passed through";
}

TEST_F(LogTest, WarningsGoToABoxOrToTheirFile)
{
    {
        ScriptedMessageBox boxes({MSGBOX_RESULT_OK, MSGBOX_RESULT_YES});
        Warning_Message_Popup("Texture missing");
        EXPECT_EQ(Message_Popup("Quit?", MSGBOX_YES_NO | MSGBOX_ICON_QUESTION), MSGBOX_RESULT_YES);
        auto shown = boxes.Shown();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].Text, "Texture missing");
        EXPECT_EQ(shown[0].Title, "Quorvane Message");
        EXPECT_EQ(shown[0].Style & MSGBOX_ICON_ERROR, MSGBOX_ICON_ERROR);
        EXPECT_EQ(shown[1].Style, MSGBOX_YES_NO | MSGBOX_ICON_QUESTION);
    }
    IgnoreAsserts = true;
    ScriptedMessageBox boxes;
    Warning_Message_Popup("100% broken %s");
    EXPECT_EQ(Message_Popup("second", MSGBOX_OK), 0);
    EXPECT_EQ(boxes.Shown_Count(), 0);
    EXPECT_EQ(Strip_Log_Prefixes(Read_Whole_File(Log.Folder().File("_warn_message_popup.txt"))),
              "100% broken %s\r\nsecond\r\n");
}

TEST_F(LogTest, SystemErrorText)
{
    EXPECT_STREQ(Format_System_Error(ENOENT), "No such file or directory");
    errno = EACCES;
    EXPECT_STREQ(Format_System_Error(0), "Permission denied");
}

// ----- Several processes on one log -----------------------------------------------
// The helper below runs in a child process (this test program started again): it
// logs one line to the file named in its environment and ends.

const char* const CHILD_FILE = "QV_LOG_TEST_CHILD_FILE";
const char* const CHILD_TEXT = "QV_LOG_TEST_CHILD_TEXT";
const char* const CHILD_BUFFERED = "QV_LOG_TEST_CHILD_BUFFERED";

TEST(LogChildProcess, WritesOneLine)
{
    const char* file = std::getenv(CHILD_FILE);
    const char* text = std::getenv(CHILD_TEXT);
    if (file == nullptr || text == nullptr) {
        GTEST_SKIP() << "helper for the multi-process tests";
    }
    Set_Log_File_Name(file);
    if (std::getenv(CHILD_BUFFERED) == nullptr) {
        Set_Log_Buffered(false);
    }
    Debug_Printf("%s\n", text);
}

// Runs the helper as a second process and waits for it.
void Run_Child_Writer(const std::string& file, const std::string& text, bool buffered = false)
{
    std::string filter = "--gtest_filter=LogChildProcess.WritesOneLine";
    std::string file_env = std::string(CHILD_FILE) + "=" + file;
    std::string text_env = std::string(CHILD_TEXT) + "=" + text;
    std::vector<std::string> env_storage;
    for (char** e = environ; *e != nullptr; ++e) {
        env_storage.push_back(*e);
    }
    env_storage.push_back(file_env);
    env_storage.push_back(text_env);
    if (buffered) {
        env_storage.push_back(std::string(CHILD_BUFFERED) + "=1");
    }
    std::vector<char*> env;
    for (std::string& e : env_storage) env.push_back(e.data());
    env.push_back(nullptr);
    char program[] = "/proc/self/exe";
    char* argv[] = {program, filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(LogTest, SecondProcessAppendsOrDropsButNeverTruncates)
{
    std::string path = Own_Log("shared.txt");
    Write_File(path, "earlier run\r\n");
    Set_Log_File_Name(path.c_str());
    Debug_Printf("first process\n");      // creates the mutex, truncates, holds the file

    Run_Child_Writer(path, "second process while held");
    EXPECT_EQ(Strip_Log_Prefixes(Read_Whole_File(path)), "first process\r\n")
        << "the file is held open here: the child drops its line";

    Set_Log_Buffered(true);
    Set_Log_Buffered(false);              // closes our file; our mutex stays
    Run_Child_Writer(path, "second process after release");
    EXPECT_EQ(Strip_Log_Prefixes(Read_Whole_File(path)), "first process\r\nsecond process after release\r\n");
}

TEST_F(LogTest, WriterJoiningAnotherFoldersLogCreatesItsOwnFile)
{
    // Another installation's writer holds the name; this folder has no file of it yet.
    std::string path = Own_Log("other_installation.txt");
    NamedMutexClass other;
    ASSERT_TRUE(other.Create(path.c_str()));
    Set_Log_File_Name(path.c_str());
    Debug_Printf("joined\n");
    EXPECT_EQ(Strip_Log_Prefixes(Read_Whole_File(path)), "joined\r\n");
}

TEST_F(LogTest, FirstWriterInAnyProcessTruncates)
{
    std::string path = Own_Log("child_first.txt");
    Write_File(path, "earlier run\r\n");
    Run_Child_Writer(path, "child");      // nobody holds the mutex: the child truncates
    EXPECT_EQ(Strip_Log_Prefixes(Read_Whole_File(path)), "child\r\n");

    // The child has ended, so its mutex is gone: our first write starts afresh.
    Set_Log_File_Name(path.c_str());
    Debug_Printf("parent\n");
    EXPECT_EQ(Strip_Log_Prefixes(Read_Whole_File(path)), "parent\r\n");
}

TEST_F(LogTest, BufferedTextIsWrittenOutAtANormalExit)
{
    std::string path = Own_Log("exit.txt");
    Run_Child_Writer(path, "kept in the buffer until exit", true);
    EXPECT_EQ(Strip_Log_Prefixes(Read_Whole_File(path)), "kept in the buffer until exit\r\n");
}

} // namespace
