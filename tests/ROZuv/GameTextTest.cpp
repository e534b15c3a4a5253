// The text database: loading a language's runtime file, lookups by ID and CRC, the
// handling of missing IDs and "_Missing_Text.txt", and broken runtime files.
#include "ROZuv/GameText.h"

#include "ROZuv/CRC.h"
#include "platform/Process.h"
#include "support/MasterTextBuilder.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

uint32_t Crc(const std::string& id)
{
    return Calculate_CRC32(id.data(), static_cast<int>(id.size()), 0);
}

RuntimeTextEntry Entry(const std::string& id, const std::wstring& text)
{
    return {Crc(id), text, id};
}

std::vector<RuntimeTextEntry> Sorted(std::vector<RuntimeTextEntry> entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const RuntimeTextEntry& a, const RuntimeTextEntry& b) { return a.CRC < b.CRC; });
    return entries;
}

size_t Count(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// Each test runs in its own folder (the missing-text log is written to the current
// folder) with the English and German runtime files of "Text/Master.txt".
class GameTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartFolder = Platform_Get_Current_Folder();
        Log = std::make_unique<RecordingLog>();
        Platform_Set_Current_Folder(Log->Folder().Path());
        std::filesystem::create_directories(Log->Folder().File("Text"));
        Master = Log->Folder().File("Text/Master.txt");
        GameTextClass::Reset_Missing_Text_Log_For_Test();
        Write_Language("ENGLISH", Sorted({Entry("TEXT_A", L"Alpha"), Entry("TEXT_B", L"Bravo \u00e9\U0001F600"),
                                          Entry("TEXT_C", L"")}));
        Write_Language("GERMAN", Sorted({Entry("TEXT_A", L"Anton"), Entry("TEXT_B", L"Berta"),
                                         Entry("TEXT_C", L"Caesar")}));
    }
    void TearDown() override
    {
        Log.reset();
        Platform_Set_Current_Folder(StartFolder);
    }

    void Write_Language(const std::string& language, const std::vector<RuntimeTextEntry>& entries)
    {
        Write_Raw(language, Build_Runtime_Text_File(entries));
    }
    void Write_Raw(const std::string& language, const std::string& bytes)
    {
        ASSERT_TRUE(Write_Bytes_To_File(Log->Folder().File("Text/Master_" + language + ".DAT"), bytes));
    }
    std::string Missing_Log() const { return Read_Whole_File(Log->Folder().File("_Missing_Text.txt")); }
    // The log recorded since the last call.
    RecordingLog& Fresh_Log()
    {
        Log->Clear();
        return *Log;
    }

    std::unique_ptr<RecordingLog> Log;
    std::string                   StartFolder;
    std::string                   Master;
};

} // namespace

TEST_F(GameTextTest, LoadsLanguageAndLooksUpById)
{
    GameTextClass text;
    ASSERT_TRUE(text.System_Initialize(LANGUAGE_ENGLISH, Master.c_str()));
    EXPECT_EQ(Missing_Log(), std::string(1, '\0')) << "first initialisation leaves one zero byte";

    EXPECT_EQ(text.Get_Text("TEXT_A"), L"Alpha");
    EXPECT_EQ(text.Get_Text(std::string("TEXT_B"), false), L"Bravo \u00e9\U0001F600");
    EXPECT_EQ(text.Get_Text(Crc("TEXT_C")), L"");
    std::wstring out;
    EXPECT_TRUE(text.Find_Text("TEXT_A", out));
    EXPECT_EQ(out, L"Alpha");
    EXPECT_TRUE(text.Find_Text(std::wstring(L"TEXT_B"), out));
    EXPECT_EQ(out, L"Bravo \u00e9\U0001F600");
    EXPECT_TRUE(text.Find_Text(Crc("TEXT_C"), out));
    EXPECT_EQ(out, L"");

    ASSERT_EQ(text.Get_Total_Strings(), 3u);
    std::vector<RuntimeTextEntry> order = Sorted({Entry("TEXT_A", L""), Entry("TEXT_B", L""), Entry("TEXT_C", L"")});
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(text.Get_Indexed_Text_ID(i), order[i].ID) << "file order";
    }
    RecordingLog& log = Fresh_Log();
    EXPECT_EQ(text.Get_Indexed_Text(3), L"");
    EXPECT_TRUE(log.Contains("index < TotalStrings"));

    EXPECT_EQ(text.Get_Text(std::string("text_a"), false), GameTextClass::Missing_Text()) << "letter case matters";
    text.System_Shutdown();
}

TEST_F(GameTextTest, MissingIdIsStoredAndReportedOnce)
{
    GameTextClass text;
    ASSERT_TRUE(text.System_Initialize(LANGUAGE_ENGLISH, Master.c_str()));
    RecordingLog& log = Fresh_Log();

    EXPECT_EQ(text.Get_Text("TEXT_NONE"), L"TEXT_NONE");
    char line[128];
    std::snprintf(line, sizeof(line), "'TEXT_NONE' - CRC %d\r\n", static_cast<int32_t>(Crc("TEXT_NONE")));
    EXPECT_EQ(Missing_Log(), line);
    EXPECT_EQ(text.Get_Text("TEXT_NONE"), L"TEXT_NONE");
    std::wstring out;
    EXPECT_TRUE(text.Find_Text("TEXT_NONE", out));
    EXPECT_EQ(out, L"TEXT_NONE");
    EXPECT_EQ(Count(log.Text(), "Warning: Text ID 'TEXT_NONE' not found in GameText"), 1u) << log.Text();

    // The wide forms store the given wide ID.
    EXPECT_TRUE(text.Find_Text(std::wstring(L"TEXT_\u00c4"), out));
    EXPECT_EQ(out, L"TEXT_\u00c4");
    EXPECT_EQ(text.Get_Text(std::wstring(L"TEXT_\u00c4")), L"TEXT_\u00c4");
    EXPECT_EQ(Count(Missing_Log(), "\r\n"), 2u) << "one line per missing ID";

    // The std::string forms store only when asked, and report either way.
    EXPECT_EQ(text.Get_Text(std::string("TEXT_NOSTORE"), false), GameTextClass::Missing_Text());
    EXPECT_EQ(text.Get_Text(std::string("TEXT_NOSTORE"), false), GameTextClass::Missing_Text());
    EXPECT_FALSE(text.Find_Text(std::string("TEXT_NOSTORE"), out, false));
    EXPECT_EQ(out, GameTextClass::Missing_Text());
    EXPECT_EQ(text.Get_Text(std::string("TEXT_STORE"), true), L"TEXT_STORE");
    EXPECT_TRUE(text.Find_Text(std::string("TEXT_STORE2"), out, true));
    EXPECT_EQ(out, L"TEXT_STORE2");
    EXPECT_EQ(Count(log.Text(), "'TEXT_NOSTORE' not found"), 1u);
    EXPECT_NE(Missing_Log().find("'TEXT_NOSTORE' - CRC"), std::string::npos);

    // A null ID is reported and answers nothing.
    EXPECT_EQ(text.Get_Text(static_cast<const char*>(nullptr)), GameTextClass::Missing_Text());
    out = L"kept";
    EXPECT_FALSE(text.Find_Text(static_cast<const char*>(nullptr), out));
    EXPECT_EQ(out, L"kept");
    EXPECT_TRUE(log.Contains("text_identifier == NULL"));
}

TEST_F(GameTextTest, UnknownCrcIsMissingEveryTimeAndPrintedSigned)
{
    GameTextClass text;
    ASSERT_TRUE(text.System_Initialize(LANGUAGE_ENGLISH, Master.c_str()));
    RecordingLog& log = Fresh_Log();
    const uint32_t crc = 0x80000001u;
    EXPECT_EQ(text.Get_Text(crc), GameTextClass::Missing_Text());
    EXPECT_EQ(text.Get_Text(crc), GameTextClass::Missing_Text());
    std::wstring out;
    EXPECT_FALSE(text.Find_Text(crc, out));
    EXPECT_EQ(out, GameTextClass::Missing_Text());
    EXPECT_EQ(Missing_Log(), "'Unknown due to pre-determined CRC' - CRC -2147483647\r\n");
    EXPECT_EQ(Count(log.Text(), "(CRC = -2147483647)"), 1u) << log.Text();
}

TEST_F(GameTextTest, LookupsBeforeInitialisationAndAfterShutdown)
{
    GameTextClass text;
    for (int round = 0; round < 2; ++round) {
        RecordingLog& log = Fresh_Log();
        std::wstring out = L"old";
        EXPECT_EQ(text.Get_Text("TEXT_A"), GameTextClass::Missing_Text());
        EXPECT_EQ(text.Get_Text(Crc("TEXT_A")), GameTextClass::Missing_Text());
        EXPECT_FALSE(text.Find_Text("TEXT_A", out));
        EXPECT_EQ(out, L"");
        out = L"old";
        EXPECT_FALSE(text.Find_Text(Crc("TEXT_A"), out));
        EXPECT_EQ(out, L"");
        EXPECT_TRUE(log.Contains("Initialized == true"));
        EXPECT_FALSE(log.Contains("Warning: Text ID")) << "nothing is reported while unloaded";

        ASSERT_TRUE(text.System_Initialize(LANGUAGE_ENGLISH, Master.c_str()));
        EXPECT_EQ(text.Get_Text("TEXT_A"), L"Alpha");
        text.System_Shutdown();
        EXPECT_EQ(text.Get_Total_Strings(), 0u);
    }
}

TEST_F(GameTextTest, AddedTextWinsAndSurvivesLanguageChange)
{
    GameTextClass text;
    ASSERT_TRUE(text.System_Initialize(LANGUAGE_ENGLISH, Master.c_str()));
    text.Set_Text(Crc("TEXT_A"), L"Mods");
    EXPECT_EQ(text.Get_Text("TEXT_A"), L"Mods");
    EXPECT_EQ(text.Get_Text("TEXT_MISSING_ONE"), L"TEXT_MISSING_ONE");

    text.System_Shutdown();
    ASSERT_TRUE(text.System_Initialize(LANGUAGE_GERMAN, Master.c_str()));
    EXPECT_EQ(text.Get_Text("TEXT_A"), L"Mods");
    EXPECT_EQ(text.Get_Text("TEXT_B"), L"Berta");
    EXPECT_EQ(text.Get_Text("TEXT_MISSING_ONE"), L"TEXT_MISSING_ONE") << "stored IDs stay";
    text.Set_Text(Crc("TEXT_A"), L"Mods 2");
    EXPECT_EQ(text.Get_Text("TEXT_A"), L"Mods 2");
}

TEST_F(GameTextTest, LaterInitialisationLeavesMissingLogAlone)
{
    GameTextClass first;
    ASSERT_TRUE(first.System_Initialize(LANGUAGE_ENGLISH, Master.c_str()));
    first.Get_Text("TEXT_GONE");
    GameTextClass second;
    ASSERT_TRUE(second.System_Initialize(LANGUAGE_GERMAN, Master.c_str()));
    EXPECT_NE(Missing_Log().find("'TEXT_GONE'"), std::string::npos);
    first.System_Shutdown();
    second.System_Shutdown();
    EXPECT_EQ(Missing_Log(), std::string(1, '\0')) << "the last writer's list was empty";
}

// Runtime files that do not load, or load with the size assertion.
TEST_F(GameTextTest, BrokenRuntimeFiles)
{
    std::string good = Build_Runtime_Text_File(Sorted({Entry("TEXT_A", L"Alpha"), Entry("TEXT_B", L"Bravo")}));
    std::string lying_count = good;
    lying_count[3] = '\x10';   // 0x10000002 records
    std::string long_text = Build_Runtime_Text_File({Entry("TEXT_L", std::wstring(4096, L'x'))});

    struct Case {
        const char* what;
        std::string bytes;
        bool        loads;
        const char* assertion;
        const wchar_t* text_a;
    };
    const Case cases[] = {
        {"no entries", std::string(4, '\0'), false, "TotalStrings > 0", nullptr},
        {"shorter than a count", std::string(2, '\0'), false, "TotalStrings > 0", nullptr},
        {"count past the end", lying_count, false, "bytes_read == input_file.Get_Size()", nullptr},
        {"one byte extra", good + "x", true, "bytes_read == input_file.Get_Size()", L"Alpha"},
        {"last ID cut short", good.substr(0, good.size() - 1), true, "bytes_read == input_file.Get_Size()", L"Alpha"},
        {"texts cut short", good.substr(0, 4 + 24 + 3), true, "bytes_read == input_file.Get_Size()", nullptr},
        {"text over the limit", long_text, true, "TextWideCharSize < 4096", nullptr},
    };
    for (const Case& c : cases) {
        Write_Raw("FRENCH", c.bytes);
        GameTextClass text;
        RecordingLog& log = Fresh_Log();
        EXPECT_EQ(text.System_Initialize(LANGUAGE_FRENCH, Master.c_str()), c.loads) << c.what;
        EXPECT_TRUE(log.Contains(c.assertion)) << c.what << "\n" << log.Text();
        if (!c.loads) {
            EXPECT_TRUE(log.Contains("success == true")) << c.what;
            EXPECT_EQ(text.Get_Total_Strings(), 0u) << c.what;
        }
        if (c.text_a) {
            EXPECT_EQ(text.Get_Text(std::string("TEXT_A"), false), c.text_a) << c.what;
        }
        text.System_Shutdown();
    }

    GameTextClass text;
    RecordingLog& log = Fresh_Log();
    EXPECT_FALSE(text.System_Initialize(LANGUAGE_POLISH, Master.c_str())) << "no file for the language";
    EXPECT_TRUE(log.Contains("success == true"));
}
