#include "ROZuv/Assert.h"

#include "support/RecordingLog.h"
#include "support/ScriptedMessageBox.h"
#include "ROZuv/DynamicVector.h"
#include "ROZuv/Log.h"
#include "platform/KeyboardLayout.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const char* const BANNER = "*** ASSERTION FAILURE ***\r\n";

// Counts how often a piece occurs in a text.
int Occurrences(const std::string& text, const std::string& piece)
{
    int count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// One "SavedAsserts.txt" record as the file holds it.
std::string Record(int line, const std::string& path)
{
    return std::to_string(line) + ", " + path + "\r\n" + std::string(1, '\0');
}

std::string Count_Bytes(uint32_t count)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    return bytes;
}

bool ControlHeld = false;

// A keyboard on which only Ctrl can be held, as the test says.
class ControlKeyboard : public KeyboardStateProviderClass
{
public:
    bool Is_Key_Held(int virtual_key) override { return virtual_key == VKEY_CONTROL && ControlHeld; }
    bool Is_Caps_Lock_On() override { return false; }
};
ControlKeyboard TestKeyboard;

// Each test runs in a scratch folder that is both the current folder (where
// "SavedAsserts.txt" lives) and the program's folder (where the log goes).
class AssertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        Previous_Folder = Platform_Get_Current_Folder();
        Platform_Set_Current_Folder(Log.Folder().Path());
        Platform_Override_Program_Path(Program_Path());
        ControlHeld = false;
        Platform_Set_Keyboard_State_Provider(&TestKeyboard);
    }
    void TearDown() override
    {
        Platform_Set_Keyboard_State_Provider(nullptr);
        Reset_Asserts_For_Test();
        Platform_Set_Current_Folder(Previous_Folder);
    }
    std::string Program_Path() const { return Log.Folder().File("game"); }
    std::string Saved_File() const { return Read_Whole_File(Log.Folder().File("SavedAsserts.txt")); }
    void Write_Saved_File(const std::string& bytes) const
    {
        std::ofstream out(Log.Folder().File("SavedAsserts.txt"), std::ios::binary);
        out << bytes;
    }
    // The full text of a first failure, as logged and shown.
    std::string Full_Text(const char* expression, const char* file, int line) const
    {
        return "Assertion failed!\nProgram: " + Program_Path() + "\nFile: " + file + "\nLine: " +
               std::to_string(line) + "\nExpr: " + expression + "\n\nStack:\n";
    }
    std::string Logged() const { return Log.Text_Without_Prefixes(); }

    RecordingLog Log;
    std::string Previous_Folder;
};

TEST_F(AssertTest, IgnoreFurtherLogsTwiceBrieflyThenOnlyCounts)
{
    ScriptedMessageBox boxes({MSGBOX_RESULT_IGNORE, MSGBOX_RESULT_YES});
    Assert_Failed("x > 0", "src/Unit.cpp", 42);

    auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, Full_Text("x > 0", "src/Unit.cpp", 42));
    EXPECT_EQ(shown[0].Title, "Quorvane:");
    EXPECT_EQ(shown[0].Style, MSGBOX_ABORT_RETRY_IGNORE | MSGBOX_DEFAULT_BUTTON_3 | MSGBOX_ICON_ERROR |
                                  MSGBOX_TASK_MODAL | MSGBOX_FOREGROUND);
    EXPECT_EQ(shown[1].Text, "Ignore further occurrences of this assert?");
    EXPECT_EQ(shown[1].Style, MSGBOX_YES_NO | MSGBOX_ICON_ERROR | MSGBOX_TASK_MODAL | MSGBOX_FOREGROUND);

    std::string full = "*** ASSERTION FAILURE ***\r\nAssertion failed!\r\nProgram: " + Program_Path() +
                       "\r\nFile: src/Unit.cpp\r\nLine: 42\r\nExpr: x > 0\r\n\r\nStack:\r\n";
    EXPECT_EQ(Logged(), full);

    Log.Clear();
    for (int i = 0; i < 4; ++i) Assert_Failed("x > 0", "src/Unit.cpp", 42);
    EXPECT_EQ(boxes.Shown_Count(), 2) << "no box for an ignored place";
    std::string brief = "*** ASSERTION FAILURE ***\r\nAssertion failed!\r\nProgram: " + Program_Path() +
                        "\r\nFile: src/Unit.cpp\r\nLine: 42\r\nExpr: x > 0\r\n";
    EXPECT_EQ(Logged(), brief + brief) << "two brief entries, then silence";

    auto ignored = Get_Ignored_Asserts();
    ASSERT_EQ(ignored.Count(), 1);
    EXPECT_EQ(ignored[0].Count, 5);
    EXPECT_EQ(Saved_File(), "") << "neither PERSISTASSERTS nor Ctrl: nothing saved";
    EXPECT_EQ(AssertBoxCount.load(), 0);
}

TEST_F(AssertTest, IgnoreWithoutFurtherAsksAgainEveryTime)
{
    ScriptedMessageBox boxes({MSGBOX_RESULT_IGNORE, MSGBOX_RESULT_NO, MSGBOX_RESULT_IGNORE, MSGBOX_RESULT_NO});
    Assert_Failed("a", "f.cpp", 1);
    Assert_Failed("a", "f.cpp", 1);
    EXPECT_EQ(boxes.Shown_Count(), 4);
    EXPECT_EQ(Occurrences(Logged(), "Stack:"), 2);
    EXPECT_EQ(Get_Ignored_Asserts().Count(), 0);
}

TEST_F(AssertTest, IgnoreAssertsLogsFullOnceBrieflyTwiceThenNothing)
{
    IgnoreAsserts = true;
    ScriptedMessageBox boxes;
    for (int i = 0; i < 5; ++i) Assert_Failed("ptr != NULL", "a/B.cpp", 7);
    EXPECT_EQ(boxes.Shown_Count(), 0);
    std::string logged = Logged();
    EXPECT_EQ(Occurrences(logged, BANNER), 3);
    EXPECT_EQ(Occurrences(logged, "\r\nStack:\r\n"), 1);
    EXPECT_EQ(logged.find("\r\nStack:\r\n") + 10, logged.find(BANNER, 1)) << "the stack section stays empty";
}

TEST_F(AssertTest, ExpressionWithPercentIsLoggedUnchanged)
{
    IgnoreAsserts = true;
    Assert_Failed("value % 4 == 0 && \"%s%n\"", "m.cpp", 3);
    EXPECT_NE(Logged().find("Expr: value % 4 == 0 && \"%s%n\"\r\n"), std::string::npos) << Logged();
}

TEST_F(AssertTest, YesWhileCtrlHeldWritesTheSavedFileExactly)
{
    ScriptedMessageBox boxes({MSGBOX_RESULT_IGNORE, MSGBOX_RESULT_YES, MSGBOX_RESULT_IGNORE, MSGBOX_RESULT_YES});
    ControlHeld = true;
    Assert_Failed("a", "src/One.cpp", 10);
    EXPECT_EQ(Saved_File(), Count_Bytes(1) + Record(10, "src/One.cpp"));
    ControlHeld = false;
    PersistAsserts = true;
    Assert_Failed("b", "src/Two.cpp", 200);
    EXPECT_EQ(Saved_File(), Count_Bytes(2) + Record(10, "src/One.cpp") + Record(200, "src/Two.cpp"));

    // The next run reads them back: three brief entries each, then silence, no boxes.
    Reset_Asserts_For_Test();
    Log.Clear();
    ScriptedMessageBox next_run;
    for (int i = 0; i < 5; ++i) {
        Assert_Failed("a", "src/One.cpp", 10);
        Assert_Failed("b", "src/Two.cpp", 200);
    }
    EXPECT_EQ(next_run.Shown_Count(), 0);
    EXPECT_EQ(Occurrences(Logged(), BANNER), 6);
    EXPECT_EQ(Occurrences(Logged(), "Stack:"), 0);
    EXPECT_EQ(Get_Saved_Asserts().Count(), 2);
}

TEST_F(AssertTest, SavedFileIsReadAtTheFirstFailureOfARun)
{
    Write_Saved_File(Count_Bytes(2) + Record(5, "x/A.cpp") + Record(6, "x/B.cpp"));
    IgnoreAsserts = true;
    Assert_Failed("other", "x/C.cpp", 1);   // any failure loads the file
    auto ignored = Get_Ignored_Asserts();
    ASSERT_EQ(ignored.Count(), 3);
    EXPECT_EQ(ignored[0].FileName, "x/A.cpp");
    EXPECT_EQ(ignored[0].Line, 5);
    EXPECT_EQ(ignored[0].Count, 0);
    EXPECT_EQ(ignored[1].FileName, "x/B.cpp");
    EXPECT_EQ(ignored[2].FileName, "x/C.cpp");
    EXPECT_EQ(ignored[2].Count, 1);

    // Read once per run: a later change of the file is not seen.
    Write_Saved_File(Count_Bytes(0));
    Assert_Failed("other", "x/D.cpp", 1);
    EXPECT_EQ(Get_Ignored_Asserts().Count(), 4);
}

TEST_F(AssertTest, DamagedSavedFilesKeepWhatWasReadBefore)
{
    struct Case { std::string bytes; int expected_entries; const char* why; };
    const Case cases[] = {
        {Count_Bytes(5) + Record(1, "a.cpp") + Record(2, "b.cpp"), 2, "count larger than the records"},
        {Count_Bytes(3) + Record(1, "a.cpp") + std::string("junk\r\n") + '\0' + Record(3, "c.cpp"), 1,
         "a record that does not match stops the loading"},
        {Count_Bytes(1) + Record(1, "a.cpp") + Record(2, "b.cpp"), 1, "the count limits the records"},
        {Count_Bytes(2) + "7, no_terminator.cpp\r\n", 1, "a last record without its NUL"},
        {std::string("\x01\x00", 2), 0, "shorter than the count"},
        {Count_Bytes(2) + Record(4, "dup.cpp") + Record(4, "dup.cpp"), 2, "duplicates are kept"},
    };
    for (const Case& c : cases) {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
        Write_Saved_File(c.bytes);
        Load_Saved_Asserts();
        EXPECT_EQ(Get_Ignored_Asserts().Count(), c.expected_entries) << c.why;
        EXPECT_EQ(Get_Saved_Asserts().Count(), c.expected_entries) << c.why;
    }
}

TEST_F(AssertTest, EveryMatchingEntryIsCounted)
{
    Write_Saved_File(Count_Bytes(2) + Record(4, "dup.cpp") + Record(4, "dup.cpp"));
    IgnoreAsserts = true;
    Assert_Failed("d", "dup.cpp", 4);
    auto ignored = Get_Ignored_Asserts();
    ASSERT_EQ(ignored.Count(), 2);
    EXPECT_EQ(ignored[0].Count, 1);
    EXPECT_EQ(ignored[1].Count, 1);
    // Places compare by exact path and line.
    Assert_Failed("d", "DUP.cpp", 4);
    Assert_Failed("d", "dup.cpp", 5);
    EXPECT_EQ(Get_Ignored_Asserts().Count(), 4);
}

TEST_F(AssertTest, MissingSavedFileLeavesTheListsAlone)
{
    IgnoreAsserts = true;
    Assert_Failed("e", "e.cpp", 1);
    ASSERT_EQ(Get_Ignored_Asserts().Count(), 1);
    Load_Saved_Asserts();   // no file: nothing is touched
    EXPECT_EQ(Get_Ignored_Asserts().Count(), 1);
}

TEST_F(AssertTest, BoxCountIsRaisedWhileTheBoxIsOpen)
{
    struct Watcher : MessageBoxProviderClass
    {
        int SeenCount = -1;
        int Show(void*, const char*, const char*, unsigned style) override
        {
            if ((style & MSGBOX_BUTTON_MASK) == MSGBOX_ABORT_RETRY_IGNORE) SeenCount = AssertBoxCount.load();
            return MSGBOX_RESULT_RETRY;   // no debugger attached: goes on
        }
    } watcher;
    Platform_Set_Message_Box_Provider(&watcher);
    Assert_Failed("r", "r.cpp", 9);
    Platform_Set_Message_Box_Provider(nullptr);
    EXPECT_EQ(watcher.SeenCount, 1);
    EXPECT_EQ(AssertBoxCount.load(), 0);
    EXPECT_EQ(Get_Ignored_Asserts().Count(), 0);
}

TEST_F(AssertTest, FailuresInsideTheHandlerAreDroppedButBoxLoopsMayReport)
{
    // The log hook runs inside the handler's logging: its failure must not recurse.
    IgnoreAsserts = true;
    Set_Log_Hook([](const char*, int) { Assert_Failed("inner", "hook.cpp", 1); });
    Assert_Failed("outer", "outer.cpp", 1);
    Set_Log_Hook(nullptr);
    auto ignored = Get_Ignored_Asserts();
    ASSERT_EQ(ignored.Count(), 1);
    EXPECT_EQ(ignored[0].FileName, "outer.cpp");

    // Code run while a box is open reports normally, with a box of its own.
    IgnoreAsserts = false;
    struct Nesting : MessageBoxProviderClass
    {
        int Boxes = 0;
        int DeepestCount = 0;
        int Show(void*, const char*, const char*, unsigned style) override
        {
            if ((style & MSGBOX_BUTTON_MASK) != MSGBOX_ABORT_RETRY_IGNORE) return MSGBOX_RESULT_NO;
            ++Boxes;
            if (AssertBoxCount.load() > DeepestCount) DeepestCount = AssertBoxCount.load();
            if (Boxes == 1) Assert_Failed("during box", "loop.cpp", 5);
            return MSGBOX_RESULT_IGNORE;
        }
    } nesting;
    Platform_Set_Message_Box_Provider(&nesting);
    Assert_Failed("first", "first.cpp", 4);
    Platform_Set_Message_Box_Provider(nullptr);
    EXPECT_EQ(nesting.Boxes, 2);
    EXPECT_EQ(nesting.DeepestCount, 2);
    EXPECT_EQ(AssertBoxCount.load(), 0);
}

TEST_F(AssertTest, AbortEndsTheProcess)
{
    EXPECT_EXIT(
        {
            ScriptedMessageBox boxes({MSGBOX_RESULT_ABORT});
            Assert_Failed("fatal", "z.cpp", 1);
        },
        ::testing::KilledBySignal(SIGABRT), "");
}

TEST_F(AssertTest, HeadlessBoxesIgnoreAndDoNotIgnoreFurther)
{
    Assert_Failed("h", "h.cpp", 1);
    Assert_Failed("h", "h.cpp", 1);
    EXPECT_EQ(Occurrences(Logged(), BANNER), 2) << "No to \"ignore further\": every failure is reported in full";
    EXPECT_EQ(Get_Ignored_Asserts().Count(), 0);
    EXPECT_EQ(Occurrences(Logged(), "answered Ignore"), 2);
    EXPECT_EQ(Occurrences(Logged(), "answered No"), 2);
}

TEST_F(AssertTest, EmptyCallStackSection)
{
    std::string text = "leftover";
    EXPECT_EQ(Build_Call_Stack_Text(text), 0);
    EXPECT_EQ(text, "Stack:\n");
    void* addresses[4];
    EXPECT_EQ(Capture_Call_Stack(addresses, 4, 0), 0);
}

TEST_F(AssertTest, MacroReportsTheConditionTextAndPlace)
{
    IgnoreAsserts = true;
    int count = 3;
    QV_ASSERT(count == 4);
    QV_ASSERT(count == 3);
    EXPECT_EQ(Occurrences(Logged(), BANNER), 1);
    EXPECT_NE(Logged().find("Expr: count == 4\r\n"), std::string::npos);
    EXPECT_NE(Logged().find("AssertTest.cpp\r\n"), std::string::npos);
}

} // namespace
