// The version record and its texts, and the search for the base edition's installation.
#include "ROZuv/Version.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Settings.h"
#include "platform/SettingsTree.h"
#include "support/RecordingLog.h"
#include "support/ScriptedMessageBox.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{

// FILETIME of a Unix time.
uint64_t File_Time(int64_t unix_seconds)
{
    return static_cast<uint64_t>(unix_seconds + 11644473600LL) * 10000000ULL;
}

VersionRecord Make_Record(unsigned major, unsigned minor, unsigned build, const char* builder, uint64_t time)
{
    VersionRecord record = {};
    std::snprintf(record.Marker, sizeof(record.Marker), "%s", VERSION_RECORD_MARKER);
    std::snprintf(record.BuilderName, sizeof(record.BuilderName), "%s", builder);
    record.Major = major;
    record.Minor = minor;
    record.BuildNumber = build;
    for (int i = 0; i < 8; ++i) record.BuildTime[i] = static_cast<uint8_t>(time >> (8 * i));
    return record;
}

class VersionTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset_Version_Texts_For_Test(); }
    void TearDown() override
    {
        Use_Built_In_Version_Record();
        Reset_Version_Texts_For_Test();
    }
};

} // namespace

TEST_F(VersionTest, RecordLayoutAndTheBuiltInRecord)
{
    EXPECT_EQ(offsetof(VersionRecord, BuilderName), 96u);
    EXPECT_EQ(offsetof(VersionRecord, Major), 160u);
    EXPECT_EQ(offsetof(VersionRecord, BuildNumber), 168u);
    EXPECT_EQ(offsetof(VersionRecord, BuildTime), 172u);

    Use_Built_In_Version_Record();
    const VersionRecord* built_in = Get_Version_Record();
    EXPECT_STREQ(built_in->Marker, "{0FC0F8BD-6DC5-48fa-B8FB-7B7B7B82AFB1} Insert version number here...");
    Set_Version_Record(nullptr);
    EXPECT_EQ(Get_Version_Record(), built_in);

    // The build tool finds the record in the program image by its marker.
    std::ifstream image("/proc/self/exe", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find(VERSION_RECORD_MARKER), std::string::npos);
}

TEST_F(VersionTest, VersionTexts)
{
    VersionRecord record = Make_Record(1, 5, 7, "builder", File_Time(0));
    Set_Version_Record(&record);
    EXPECT_STREQ(Get_Version_Text(), "1.05.007");
    EXPECT_STREQ(Get_Full_Version_Text(), "V1.5 Build #7 by builder on 1-1-1970 - 00:00:00");
    std::string text;
    EXPECT_EQ(Get_Version_Text_And_Build(text), 7u);
    EXPECT_EQ(text, "1.05.007");
    EXPECT_EQ(Get_Version_Major(), 1u);
    EXPECT_STREQ(Get_Builder_Name(), "builder");

    // The texts are built once and kept for the run.
    record.BuildNumber = 1234;
    EXPECT_STREQ(Get_Version_Text(), "1.05.007");
    Reset_Version_Texts_For_Test();
    EXPECT_STREQ(Get_Version_Text(), "1.05.1234");   // the field widens
}

TEST_F(VersionTest, BuildTimeText)
{
    VersionRecord record = Make_Record(1, 0, 0, "", File_Time(951827696));   // 2000-02-29 12:34:56 UTC
    Set_Version_Record(&record);
    struct Case { bool time_only; bool date_only; const char* text; };
    const Case cases[] = {
        { false, false, "2-29-2000 - 12:34:56" },
        { true, false, "12:34:56" },
        { false, true, "2-29-2000" },
        { true, true, "12:34:56" },   // time only wins
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(Get_Build_Time_Text(c.time_only, c.date_only), c.text);
    }
    VersionRecord old = Make_Record(1, 0, 0, "", 0);
    Set_Version_Record(&old);
    EXPECT_STREQ(Get_Build_Time_Text(false, false), "1-1-1601 - 00:00:00");

    // A time the conversion refuses leaves the previous text.
    VersionRecord broken = Make_Record(1, 0, 0, "", 0x8000000000000000ULL);
    Set_Version_Record(&broken);
    EXPECT_STREQ(Get_Build_Time_Text(true, false), "1-1-1601 - 00:00:00");
}

namespace
{

// A folder tree with the program's working folder two levels down, the base edition's
// install key in the read-only settings root, and the message boxes recorded.
class BaseEditionLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Root = Log.Folder().Path() + "/tree";
        std::filesystem::create_directories(Root + "/work/game");
        FALLBACK_PATH.clear();
        BaseEditionRevision = 0;
    }
    void TearDown() override
    {
        FALLBACK_PATH.clear();
        BaseEditionRevision = 0;
    }

    void Touch(const std::string& relative)
    {
        std::filesystem::path file = Root + "/" + relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }

    void Install_Key(int revision, const std::string& exe_path)
    {
        std::string text = std::string(SettingsTreeClass::HEADER) + "\n[Software\\Dravenholt\\Korvadyn Quellmere\\1.0]\n";
        char line[64];
        std::snprintf(line, sizeof(line), "\"Revision\"=dword:%08x\n", static_cast<unsigned>(revision));
        text += line;
        text += "\"ExePath\"=sz:" + exe_path + "\n";
        Sandbox.Write_Root_File(SETTINGS_ROOT_LOCAL_MACHINE, text);
    }

    // The lookup, run from the program's working folder (the log's first write moves the
    // current folder to the program's folder).
    bool Lookup(const char* path)
    {
        EXPECT_TRUE(Platform_Set_Current_Folder(Root + "/work/game"));
        return Find_Base_Edition_Install(path);
    }

    // The root as a path written with backslashes, as a command line would give it.
    std::string Windows_Style(const std::string& relative) const
    {
        std::string path = Root + "/" + relative;
        for (char& c : path) if (c == '/') c = '\\';
        return path;
    }

    RecordingLog         Log;
    SettingsSandboxClass Sandbox;
    ScriptedMessageBox   Boxes;
    std::string          Root;
};

const char* const NOT_FOUND =
    "Unable to locate the installation path of Korvadyn: Quellmere. Cannot launch the Morrowvane Expansion!";

} // namespace

TEST_F(BaseEditionLookupTest, CommandLinePathNeedsItsTrailingBackslash)
{
    Touch("cmd/Korvadyn.exe");
    Install_Key(5, "");   // a low revision does not matter for a given path
    EXPECT_TRUE(Lookup(Windows_Style("cmd\\").c_str()));
    EXPECT_EQ(FALLBACK_PATH, Windows_Style("cmd\\"));
    EXPECT_EQ(BaseEditionRevision, 5);
    EXPECT_TRUE(Log.Contains("Setting FALLBACK_PATH to " + Windows_Style("cmd\\")));
    EXPECT_EQ(Boxes.Shown_Count(), 0);

    // Without the backslash the lookup goes on with the relative layouts.
    FALLBACK_PATH.clear();
    Touch("work/GameData/halbrun.exe");
    EXPECT_TRUE(Lookup(Windows_Style("cmd").c_str()));
    EXPECT_EQ(FALLBACK_PATH, "..\\GameData\\");
}

TEST_F(BaseEditionLookupTest, RelativeLayoutsInOrder)
{
    Touch("work/GameData/halbrun.exe");
    Touch("QLM/Run/LaunchHALBRUN.bat");
    EXPECT_TRUE(Lookup(nullptr));
    EXPECT_EQ(FALLBACK_PATH, "..\\..\\QLM\\Run\\");

    std::filesystem::remove(Root + "/QLM/Run/LaunchHALBRUN.bat");
    EXPECT_TRUE(Lookup(nullptr));
    EXPECT_EQ(FALLBACK_PATH, "..\\GameData\\");
    EXPECT_EQ(Boxes.Shown_Count(), 0);
}

TEST_F(BaseEditionLookupTest, InstallKeyAndItsRevision)
{
    Touch("base/Quellmere.exe");
    const std::string exe = Windows_Style("base\\Quellmere.exe");
    struct Case { int revision; std::string exe_path; bool found; std::string fallback; const char* message; };
    const Case cases[] = {
        { 10105, exe, true, Windows_Style("base\\"), nullptr },
        { 10104, exe, false, "", "Morrowvane requires Quellmere v1.05 in order to run.\n" },
        { 20000, Windows_Style("base\\Missing.exe"), false, "", NOT_FOUND },
        { 20000, "", false, "", NOT_FOUND },
    };
    for (const Case& c : cases) {
        Install_Key(c.revision, c.exe_path);
        FALLBACK_PATH.clear();
        int shown_before = Boxes.Shown_Count();
        EXPECT_EQ(Lookup(nullptr), c.found) << c.revision << " " << c.exe_path;
        EXPECT_EQ(FALLBACK_PATH, c.fallback);
        EXPECT_EQ(BaseEditionRevision, c.revision);
        if (c.message == nullptr) {
            EXPECT_EQ(Boxes.Shown_Count(), shown_before);
            continue;
        }
        ASSERT_EQ(Boxes.Shown_Count(), shown_before + 1);
        const ScriptedMessageBox::ShownBox box = Boxes.Shown().back();
        EXPECT_EQ(box.Title, "Morrowvane");
        EXPECT_EQ(box.Text.rfind(c.message, 0), 0u) << box.Text;
        EXPECT_NE(box.Style & MSGBOX_ICON_ERROR, 0u);
    }
}

TEST_F(BaseEditionLookupTest, NothingFound)
{
    EXPECT_FALSE(Lookup(nullptr));
    EXPECT_TRUE(FALLBACK_PATH.empty());
    EXPECT_EQ(BaseEditionRevision, 0);
    ASSERT_EQ(Boxes.Shown_Count(), 1);
    EXPECT_EQ(Boxes.Shown()[0].Text, NOT_FOUND);
    EXPECT_EQ(Boxes.Shown()[0].Title, "Morrowvane");
}
