// The settings store: its text format, its keys and values, and how it survives bad
// files and failed writes.
#include "platform/Settings.h"
#include "platform/SettingsTree.h"
#include "support/SettingsSandbox.h"

#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> out;
    for (int b : list) out.push_back(static_cast<uint8_t>(b));
    return out;
}

std::vector<uint8_t> Query(SettingsKeyClass* key, const char* name, SettingsValueType* type)
{
    uint32_t size = 0;
    if (key->Query_Value(name, type, nullptr, &size) != SETTINGS_OK) return {};
    std::vector<uint8_t> data(size);
    key->Query_Value(name, type, data.data(), &size);
    return data;
}

} // namespace

TEST(SettingsTreeTest, TextFormRoundTripsAwkwardNamesAndEveryType)
{
    struct Case { const char* key; const char* name; SettingsValueType type; std::vector<uint8_t> data; };
    const std::vector<Case> cases = {
        { "Software\\Quorvane\\Korvadyn VTR\\Profiles", "CurrentProfile", SETTINGS_TYPE_DWORD, Bytes({1, 2, 3, 0x80}) },
        { "Software\\Quorvane", "Text", SETTINGS_TYPE_SZ, Bytes({'a', '%', '"', ']', '[', '\n', 0xC3, 0xA9, 0}) },
        { "Software\\Quorvane", "Empty text", SETTINGS_TYPE_SZ, Bytes({0}) },
        { "Software\\Quorvane", "Zero inside", SETTINGS_TYPE_SZ, Bytes({'a', 0, 'b', 0}) },
        { "Software\\Quorvane", "No terminator", SETTINGS_TYPE_SZ, Bytes({'a', 'b'}) },
        { "Software\\Quorvane", "Binary", SETTINGS_TYPE_BINARY, Bytes({0x50, 0, 0xFF, 0}) },
        { "Software\\Quorvane", "Empty binary", SETTINGS_TYPE_BINARY, {} },
        { "Software\\Quorvane", "Short dword", SETTINGS_TYPE_DWORD, Bytes({7, 8}) },
        { "Software\\Quorvane", "Other type", static_cast<SettingsValueType>(11), Bytes({1, 2, 3, 4, 5, 6, 7, 8}) },
        { "Odd [key] \"%\"\\With\ttab", "", SETTINGS_TYPE_DWORD, Bytes({0, 0, 0, 0}) },
    };
    SettingsTreeClass tree;
    for (const Case& c : cases) {
        SettingsKeyStruct* key = tree.Create_Key(c.key);
        SettingsTreeClass::Set_Value(*key, c.name, c.type, c.data.data(), static_cast<uint32_t>(c.data.size()));
    }
    SettingsTreeClass back;
    int bad_line = 0;
    std::string reason;
    ASSERT_TRUE(back.From_Text(tree.To_Text(), &bad_line, &reason)) << reason << " at line " << bad_line;
    EXPECT_EQ(back.To_Text(), tree.To_Text());
    for (const Case& c : cases) {
        const SettingsKeyStruct* key = back.Find_Key(c.key);
        ASSERT_NE(key, nullptr) << c.key;
        const SettingsValueStruct* value = SettingsTreeClass::Find_Value(*key, c.name);
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_EQ(value->Type, c.type) << c.name;
        EXPECT_EQ(value->Data, c.data) << c.name;
    }
    // Parents of a created key exist as keys of their own.
    EXPECT_NE(back.Find_Key("Software"), nullptr);
    EXPECT_NE(back.Find_Key("Odd [key] \"%\""), nullptr);
}

TEST(SettingsTreeTest, ReadableLinesForTheCommonTypes)
{
    SettingsTreeClass tree;
    SettingsKeyStruct* key = tree.Create_Key("A\\B");
    uint8_t dword[4] = { 0x00, 0x00, 0x40, 0x3F };
    SettingsTreeClass::Set_Value(*key, "Volume", SETTINGS_TYPE_DWORD, dword, 4);
    SettingsTreeClass::Set_Value(*key, "Map", SETTINGS_TYPE_SZ, "Maps/x.ted", 11);
    EXPECT_EQ(tree.To_Text(),
              "; Quorvane settings 1\n[A]\n[A\\B]\n\"Volume\"=dword:3f400000\n\"Map\"=sz:Maps/x.ted\n");
}

TEST(SettingsTreeTest, MalformedTextIsRejectedWithItsLine)
{
    const std::string head = std::string(SettingsTreeClass::HEADER) + "\n";
    struct Case { std::string text; int line; };
    const std::vector<Case> cases = {
        { "", 1 },
        { "garbage\n", 1 },
        { head + "\"v\"=dword:00000001\n", 2 },            // value before any key
        { head + "[K]\n\"v\"=dword:0001\n", 3 },            // short dword
        { head + "[K]\n\"v\"=dword:0000000g\n", 3 },
        { head + "[K]\n\"v\"=hex:1,2\n", 3 },
        { head + "[K]\n\"v\"=hex:01,\n", 3 },
        { head + "[K]\n\"v\"=blob:01\n", 3 },
        { head + "[K]\n\"v\"=sz:%4\n", 3 },                  // broken escape
        { head + "[K]\n\"v\"=sz:a%00b\n", 3 },               // zero inside a readable text
        { head + "[K]\n\"v\n", 3 },                          // truncated in the name
        { head + "[K]\n\"v\"dword:00000001\n", 3 },
        { head + "[K\n", 2 },
        { head + "[A\\\\B]\n", 2 },                          // empty path component
        { head + "[K]\n\"v\"=hex(x):01\n", 3 },
        { head + "[K]\nplain words\n", 3 },
        { std::string("\0\0\0\0", 4), 1 },
    };
    for (const Case& c : cases) {
        SettingsTreeClass tree;
        tree.Create_Key("Left over");
        int bad_line = 0;
        std::string reason;
        EXPECT_FALSE(tree.From_Text(c.text, &bad_line, &reason)) << c.text;
        EXPECT_EQ(bad_line, c.line) << c.text;
        EXPECT_FALSE(reason.empty()) << c.text;
        EXPECT_TRUE(tree.Is_Empty()) << c.text;
    }
    // Comments, blank lines and CR-LF line ends are fine.
    SettingsTreeClass tree;
    EXPECT_TRUE(tree.From_Text(head + "\r\n; note\r\n[K]\r\n\"v\"=dword:00000001\r\n", nullptr, nullptr));
    EXPECT_NE(tree.Find_Key("K"), nullptr);
}

// What a text editor and a careless hand leave in a file is read as meant.
TEST(SettingsTreeTest, HandEditsThatChangeNothingAreForgiven)
{
    const std::string text = "\xEF\xBB\xBF; Quorvane settings 1 \r\n"
                             "  [Software\\Quorvane]\t \r\n"
                             "\t\"Volume\"=dword:00000001  \n"
                             "  \"Name\"=sz:two words  \n"
                             "\"Bytes\"=hex:01,02 \n"
                             "\"volume\"=dword:00000002\n"
                             " ; comment with blanks before it\n";
    SettingsTreeClass tree;
    int bad_line = 0;
    std::string reason;
    ASSERT_TRUE(tree.From_Text(text, &bad_line, &reason)) << reason << " at line " << bad_line;
    const SettingsKeyStruct* key = tree.Find_Key("Software\\Quorvane");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->Values.size(), 3u) << "the repeated value replaces the first";
    EXPECT_EQ(SettingsTreeClass::Find_Value(*key, "Volume")->Data, Bytes({2, 0, 0, 0})) << "the last one wins";
    const std::vector<uint8_t>& name = SettingsTreeClass::Find_Value(*key, "Name")->Data;
    EXPECT_EQ(std::string(name.begin(), name.end()), std::string("two words  \0", 12))
        << "blanks at the end of a text are the text's";
    EXPECT_EQ(SettingsTreeClass::Find_Value(*key, "Bytes")->Data, Bytes({1, 2}));
}

TEST(SettingsStoreTest, KeysAndValuesPersistAndMatchWithoutLetterCase)
{
    SettingsSandboxClass sandbox;
    SettingsResultType result;
    EXPECT_EQ(SettingsKeyClass::Open(SETTINGS_ROOT_CURRENT_USER, "Software\\Game", false, &result), nullptr);
    EXPECT_EQ(result, SETTINGS_NOT_FOUND);

    SettingsKeyClass* key = SettingsKeyClass::Create(SETTINGS_ROOT_CURRENT_USER, "Software\\Game", &result);
    ASSERT_NE(key, nullptr);
    uint8_t data[4] = { 1, 2, 3, 4 };
    EXPECT_EQ(key->Set_Value("Count", SETTINGS_TYPE_DWORD, data, 4), SETTINGS_OK);
    EXPECT_EQ(SettingsKeyClass::Close(key), SETTINGS_OK);

    // Another process's view: nothing cached.
    Settings_Forget_Cached_Roots();
    key = SettingsKeyClass::Open(SETTINGS_ROOT_CURRENT_USER, "SOFTWARE\\game", true, &result);
    ASSERT_NE(key, nullptr);
    SettingsValueType type = SETTINGS_TYPE_NONE;
    EXPECT_EQ(Query(key, "count", &type), Bytes({1, 2, 3, 4}));
    EXPECT_EQ(type, SETTINGS_TYPE_DWORD);
    // A buffer too small copies nothing and tells the size.
    uint8_t small[2] = { 9, 9 };
    uint32_t size = 2;
    EXPECT_EQ(key->Query_Value("Count", nullptr, small, &size), SETTINGS_MORE_DATA);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(small[0], 9);
    // A read-only key refuses writes.
    EXPECT_EQ(key->Set_Value("Count", SETTINGS_TYPE_DWORD, data, 4), SETTINGS_ACCESS_DENIED);
    SettingsKeyClass::Close(key);

    // The spelling of the first creation is what the file keeps.
    std::string text = sandbox.Read_Root_File(SETTINGS_ROOT_CURRENT_USER);
    EXPECT_NE(text.find("[Software\\Game]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Count\"=dword:04030201"), std::string::npos) << text;
}

TEST(SettingsStoreTest, AnotherProcessesWriteIsSeenAtTheNextOpen)
{
    SettingsSandboxClass sandbox;
    SettingsKeyClass* key = SettingsKeyClass::Create(SETTINGS_ROOT_CURRENT_USER, "K", nullptr);
    uint8_t one[4] = { 1, 0, 0, 0 };
    key->Set_Value("V", SETTINGS_TYPE_DWORD, one, 4);
    SettingsKeyClass::Close(key);

    // Rewrite the file behind the store's back, with a different size so the change shows.
    std::filesystem::path file = Settings_File_Name(SETTINGS_ROOT_CURRENT_USER);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << SettingsTreeClass::HEADER << "\n[K]\n\"V\"=dword:00000002\n\"W\"=dword:00000003\n";
    }
    key = SettingsKeyClass::Open(SETTINGS_ROOT_CURRENT_USER, "K", true, nullptr);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(Query(key, "V", nullptr), Bytes({2, 0, 0, 0}));
    EXPECT_EQ(Query(key, "W", nullptr), Bytes({3, 0, 0, 0}));
    SettingsKeyClass::Close(key);
}

TEST(SettingsStoreTest, CorruptFileGivesDefaultsAndIsReplacedByTheNextWrite)
{
    SettingsSandboxClass sandbox;
    const std::vector<std::string> broken = {
        "",                                                           // emptied by a crash elsewhere
        std::string(SettingsTreeClass::HEADER) + "\n[K]\n\"V\"=dwo",    // torn in the middle
        "\x01\x02\x03 not text at all",
    };
    for (const std::string& text : broken) {
        sandbox.Write_Root_File(SETTINGS_ROOT_CURRENT_USER, text);
        SettingsResultType result;
        EXPECT_EQ(SettingsKeyClass::Open(SETTINGS_ROOT_CURRENT_USER, "K", true, &result), nullptr);
        EXPECT_EQ(result, SETTINGS_NOT_FOUND);

        SettingsKeyClass* key = SettingsKeyClass::Create(SETTINGS_ROOT_CURRENT_USER, "K", nullptr);
        ASSERT_NE(key, nullptr);
        uint8_t data[4] = { 5, 0, 0, 0 };
        key->Set_Value("V", SETTINGS_TYPE_DWORD, data, 4);
        EXPECT_EQ(SettingsKeyClass::Close(key), SETTINGS_OK);

        SettingsTreeClass tree;
        EXPECT_TRUE(tree.From_Text(sandbox.Read_Root_File(SETTINGS_ROOT_CURRENT_USER), nullptr, nullptr));
        ASSERT_NE(tree.Find_Key("K"), nullptr);
    }
}

TEST(SettingsStoreTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    SettingsSandboxClass sandbox;
    SettingsKeyClass* key = SettingsKeyClass::Create(SETTINGS_ROOT_CURRENT_USER, "K", nullptr);
    uint8_t data[4] = { 1, 0, 0, 0 };
    key->Set_Value("V", SETTINGS_TYPE_DWORD, data, 4);
    ASSERT_EQ(SettingsKeyClass::Close(key), SETTINGS_OK);
    std::string before = sandbox.Read_Root_File(SETTINGS_ROOT_CURRENT_USER);

    // Make the rename fail: the temporary file can be written but not put in place of a
    // file that is now a non-empty folder.
    key = SettingsKeyClass::Open(SETTINGS_ROOT_CURRENT_USER, "K", false, nullptr);
    ASSERT_NE(key, nullptr);
    std::filesystem::path file = Settings_File_Name(SETTINGS_ROOT_CURRENT_USER);
    std::filesystem::path moved = file.string() + ".saved";
    std::filesystem::rename(file, moved);
    std::filesystem::create_directories(file / "blocker");

    data[0] = 2;
    key->Set_Value("V", SETTINGS_TYPE_DWORD, data, 4);
    EXPECT_EQ(SettingsKeyClass::Close(key), SETTINGS_WRITE_FAILED);

    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
    std::filesystem::remove_all(file);
    std::filesystem::rename(moved, file);
    EXPECT_EQ(sandbox.Read_Root_File(SETTINGS_ROOT_CURRENT_USER), before);
}

TEST(SettingsStoreTest, LocalMachineRootIsReadOnly)
{
    SettingsSandboxClass sandbox;
    sandbox.Write_Root_File(SETTINGS_ROOT_LOCAL_MACHINE,
                            std::string(SettingsTreeClass::HEADER) + "\n[Vendor\\Game]\n\"Revision\"=dword:00002775\n");
    SettingsResultType result;
    EXPECT_EQ(SettingsKeyClass::Create(SETTINGS_ROOT_LOCAL_MACHINE, "Vendor\\Other", &result), nullptr);
    EXPECT_EQ(result, SETTINGS_ACCESS_DENIED);

    SettingsKeyClass* key = SettingsKeyClass::Open(SETTINGS_ROOT_LOCAL_MACHINE, "Vendor\\Game", false, &result);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->Is_Read_Only());
    EXPECT_EQ(Query(key, "Revision", nullptr), Bytes({0x75, 0x27, 0, 0}));
    uint8_t data[4] = {};
    EXPECT_EQ(key->Set_Value("Revision", SETTINGS_TYPE_DWORD, data, 4), SETTINGS_ACCESS_DENIED);
    SettingsKeyClass::Close(key);
}

namespace
{

void Write_Dword(const char* key_path, const std::string& name, uint32_t value)
{
    SettingsKeyClass* key = SettingsKeyClass::Create(SETTINGS_ROOT_CURRENT_USER, key_path, nullptr);
    if (key == nullptr) return;
    uint8_t data[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                       static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    key->Set_Value(name.c_str(), SETTINGS_TYPE_DWORD, data, 4);
    SettingsKeyClass::Close(key);
}

// The tree of the current user's file as it is on disk now.
SettingsTreeClass Tree_On_Disk(const SettingsSandboxClass& sandbox)
{
    SettingsTreeClass tree;
    EXPECT_TRUE(tree.From_Text(sandbox.Read_Root_File(SETTINGS_ROOT_CURRENT_USER), nullptr, nullptr));
    return tree;
}

std::vector<uint8_t> Value_On_Disk(const SettingsTreeClass& tree, const char* key_path, const std::string& name)
{
    const SettingsKeyStruct* key = tree.Find_Key(key_path);
    const SettingsValueStruct* value = key ? SettingsTreeClass::Find_Value(*key, name.c_str()) : nullptr;
    return value ? value->Data : std::vector<uint8_t>{};
}

std::vector<std::string> Folder_Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Both programs write the same file. Each of two processes writes its own values many
// times, one flush per change: at the end every value either of them wrote is on disk,
// each with its last value.
TEST(SettingsStoreTest, TwoWritingProcessesKeepEachOthersValues)
{
    SettingsSandboxClass sandbox;
    constexpr int WRITES = 60;
    const char* const writers[2] = {"A", "B"};
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            for (int i = 0; i < WRITES; ++i) {
                Write_Dword("Shared\\Values", writers[w], static_cast<uint32_t>(i));
                Write_Dword("Shared\\Values", std::string(writers[w]) + std::to_string(i), static_cast<uint32_t>(i));
            }
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const SettingsTreeClass tree = Tree_On_Disk(sandbox);
    for (const char* writer : writers) {
        EXPECT_EQ(Value_On_Disk(tree, "Shared\\Values", writer), Bytes({WRITES - 1, 0, 0, 0})) << writer;
        for (int i = 0; i < WRITES; ++i) {
            const std::string name = std::string(writer) + std::to_string(i);
            EXPECT_EQ(Value_On_Disk(tree, "Shared\\Values", name), Bytes({i, 0, 0, 0})) << name;
        }
    }
    // A process that read the file before the others wrote still keeps their values.
    SettingsKeyClass* key = SettingsKeyClass::Open(SETTINGS_ROOT_CURRENT_USER, "Shared\\Values", false, nullptr);
    ASSERT_NE(key, nullptr);
    Write_Dword("Shared\\Values", "Outside", 7);   // as another process would, behind the key's back
    uint8_t mine[4] = {9, 0, 0, 0};
    key->Set_Value("Mine", SETTINGS_TYPE_DWORD, mine, 4);
    EXPECT_EQ(SettingsKeyClass::Close(key), SETTINGS_OK);
    EXPECT_EQ(Value_On_Disk(Tree_On_Disk(sandbox), "Shared\\Values", "A"), Bytes({WRITES - 1, 0, 0, 0}));
    EXPECT_EQ(Value_On_Disk(Tree_On_Disk(sandbox), "Shared\\Values", "Mine"), Bytes({9, 0, 0, 0}));
}

// A file saved by an editor with a byte-order mark and stray blanks loads; a file that
// is still refused is kept aside before a new one is written, and the log says where.
TEST(SettingsStoreTest, HandEditedFilesLoadAndRefusedOnesAreKeptAside)
{
    RecordingLog log;
    SettingsSandboxClass sandbox;
    sandbox.Write_Root_File(SETTINGS_ROOT_CURRENT_USER, "\xEF\xBB\xBF; Quorvane settings 1\r\n"
                                                        " [Software\\Quorvane] \r\n"
                                                        "\"Volume\"=dword:00000003 \r\n");
    SettingsKeyClass* key = SettingsKeyClass::Open(SETTINGS_ROOT_CURRENT_USER, "Software\\Quorvane", true, nullptr);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(Query(key, "Volume", nullptr), Bytes({3, 0, 0, 0}));
    SettingsKeyClass::Close(key);

    const std::string refused = std::string(SettingsTreeClass::HEADER) + "\n[Keep]\n\"Me\"=dword:00000001\nwhat?\n";
    sandbox.Write_Root_File(SETTINGS_ROOT_CURRENT_USER, refused);
    EXPECT_EQ(SettingsKeyClass::Open(SETTINGS_ROOT_CURRENT_USER, "Keep", true, nullptr), nullptr);
    Write_Dword("Fresh", "V", 1);
    const std::string aside = Settings_File_Name(SETTINGS_ROOT_CURRENT_USER) + ".set-aside.1";
    EXPECT_EQ(Read_Whole_File(aside), refused);
    EXPECT_TRUE(log.Contains("was set aside as \"" + aside + "\"")) << log.Text();
    EXPECT_EQ(Value_On_Disk(Tree_On_Disk(sandbox), "Fresh", "V"), Bytes({1, 0, 0, 0}));

    // A second refusal does not overwrite the first one's copy.
    sandbox.Write_Root_File(SETTINGS_ROOT_CURRENT_USER, refused + "again\n");
    Write_Dword("Fresh", "V", 2);
    EXPECT_EQ(Read_Whole_File(aside), refused);
    EXPECT_EQ(Read_Whole_File(Settings_File_Name(SETTINGS_ROOT_CURRENT_USER) + ".set-aside.2"), refused + "again\n");
}

// The temporary file is always made new: a link planted at its name is neither written
// through nor removed, while a temporary file that a killed writer left is cleaned up.
TEST(SettingsStoreTest, TemporaryFilesAreMadeNewAndLeftoversRemoved)
{
    SettingsSandboxClass sandbox;
    Write_Dword("K", "V", 1);
    const std::string file = Settings_File_Name(SETTINGS_ROOT_CURRENT_USER);
    const std::string victim = sandbox.Get_Folder() + "/victim";
    {
        std::ofstream out(victim);
        out << "precious";
    }
    const std::string planted = file + ".tmp." + std::to_string(static_cast<long>(::getpid()));
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    const std::string leftover = file + ".tmp.999999";
    {
        std::ofstream out(leftover);
        out << "half a settings fi";
    }

    Write_Dword("K", "V", 2);
    EXPECT_EQ(Value_On_Disk(Tree_On_Disk(sandbox), "K", "V"), Bytes({2, 0, 0, 0}));
    EXPECT_EQ(Read_Whole_File(victim), "precious");
    char target[4096] = {};
    ASSERT_GT(::readlink(planted.c_str(), target, sizeof(target) - 1), 0) << "the link is still there";
    EXPECT_EQ(std::string(target), victim);
    struct stat info;
    EXPECT_NE(::lstat(leftover.c_str(), &info), 0) << "the killed writer's file is gone";
    EXPECT_EQ(Folder_Entries(Settings_Folder()),
              (std::vector<std::string>{"CurrentUser.txt", "CurrentUser.txt.lock", std::filesystem::path(planted).filename().string()}));
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A settings folder that another account could change is never used: nothing is read
// from it or written to it, and the game runs on with settings in memory only.
TEST(SettingsStoreTest, FolderOthersCanChangeIsRefused)
{
    struct CaseStruct
    {
        const char* Name;
        mode_t      Mode;
        uid_t       Owner;   // 0: the user's own
    };
    std::vector<CaseStruct> cases = {
        {"world-writable", 0777, 0},
        {"group-writable", 0770, 0},
    };
    if (::getuid() == 0) cases.push_back({"owned by another user", 0700, 4242});
    for (const CaseStruct& test : cases) {
        SCOPED_TRACE(test.Name);
        RecordingLog log;
        SettingsSandboxClass sandbox;
        sandbox.Write_Root_File(SETTINGS_ROOT_CURRENT_USER,
                                std::string(SettingsTreeClass::HEADER) + "\n[K]\n\"Planted\"=dword:00000001\n");
        const std::string before = sandbox.Read_Root_File(SETTINGS_ROOT_CURRENT_USER);
        ASSERT_EQ(::chmod(Settings_Folder().c_str(), test.Mode), 0);
        if (test.Owner != 0) {
            ASSERT_EQ(::chown(Settings_Folder().c_str(), test.Owner, static_cast<gid_t>(-1)), 0);
        }

        EXPECT_EQ(SettingsKeyClass::Open(SETTINGS_ROOT_CURRENT_USER, "K", true, nullptr), nullptr)
            << "nothing is read from it";
        Write_Dword("K", "V", 5);
        SettingsKeyClass* key = SettingsKeyClass::Open(SETTINGS_ROOT_CURRENT_USER, "K", true, nullptr);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(Query(key, "V", nullptr), Bytes({5, 0, 0, 0})) << "kept in memory";
        SettingsKeyClass::Close(key);
        EXPECT_EQ(sandbox.Read_Root_File(SETTINGS_ROOT_CURRENT_USER), before) << "nothing is written to it";
        EXPECT_TRUE(log.Contains("Settings: the folder \"" + Settings_Folder() + "\"")) << log.Text();
        ::chmod(Settings_Folder().c_str(), 0700);
    }
}

namespace
{

// Sets or removes an environment variable for one scope; the test only computes paths
// from it, nothing is written there.
class ScopedVariableClass
{
public:
    ScopedVariableClass(const char* name, const char* value) : Name(name)
    {
        const char* old = std::getenv(name);
        HadOld = old != nullptr;
        if (HadOld) Old = old;
        if (value != nullptr) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedVariableClass()
    {
        if (HadOld) ::setenv(Name.c_str(), Old.c_str(), 1);
        else ::unsetenv(Name.c_str());
    }

private:
    std::string Name;
    std::string Old;
    bool        HadOld = false;
};

} // namespace

// The folder follows XDG_CONFIG_HOME when it is absolute, else HOME, else the user's
// home folder from the password database.
TEST(SettingsStoreTest, FolderComesFromTheEnvironmentThenThePasswordDatabase)
{
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    ASSERT_EQ(::getpwuid_r(::getuid(), &entry, buffer, sizeof(buffer), &found), 0);
    ASSERT_NE(found, nullptr);
    const std::string database_home = found->pw_dir;

    struct CaseStruct
    {
        const char* Config;
        const char* Home;
        std::string Expected;
    };
    const CaseStruct cases[] = {
        { "/cfg/place/", "/home/someone", "/cfg/place/Quorvane" },
        { "relative", "/home/someone", "/home/someone/.config/Quorvane" },
        { nullptr, nullptr, database_home + "/.config/Quorvane" },
        { nullptr, "not/absolute", database_home + "/.config/Quorvane" },
    };
    for (const CaseStruct& test : cases) {
        ScopedVariableClass config("XDG_CONFIG_HOME", test.Config);
        ScopedVariableClass home("HOME", test.Home);
        EXPECT_EQ(Settings_Folder(), test.Expected) << (test.Config ? test.Config : "-") << " "
                                                    << (test.Home ? test.Home : "-");
    }
}
