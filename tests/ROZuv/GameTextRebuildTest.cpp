// Rebuilding the runtime text files from the UTF-16 master text: the files written,
// cell and row parsing, the reports, and when the rebuild runs.
#include "ROZuv/GameText.h"

#include "ROZuv/CRC.h"
#include "platform/Process.h"
#include "support/MasterTextBuilder.h"
#include "support/RecordingLog.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

uint32_t Crc(const std::string& id)
{
    return Calculate_CRC32(id.data(), static_cast<int>(id.size()), 0);
}

size_t Count(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// Eleven texts: "<word> <language index>" (empty where `empty_language` says).
std::vector<std::wstring> Texts(const std::wstring& word, int empty_language = -1)
{
    std::vector<std::wstring> texts;
    for (int language = 0; language < LANGUAGE_TOTAL; ++language) {
        texts.push_back(language == empty_language ? L"" : word + L" " + std::to_wstring(language));
    }
    return texts;
}

class GameTextRebuildTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartFolder = Platform_Get_Current_Folder();
        Log         = std::make_unique<RecordingLog>();
        Platform_Set_Current_Folder(Log->Folder().Path());
        Folder = Log->Folder().File("Text") + "/";
        std::filesystem::create_directories(Folder);
        Master = Folder + "Master.txt";
        GameTextClass::Reset_Missing_Text_Log_For_Test();
    }
    void TearDown() override
    {
        Log.reset();
        Platform_Set_Current_Folder(StartFolder);
    }

    void Write_Master(const MasterTextBuilder& builder) { ASSERT_TRUE(Write_Bytes_To_File(Master, builder.Bytes())); }
    std::string Runtime_File(const std::string& language) const
    {
        return Read_Whole_File(Folder + "Master_" + language + ".DAT");
    }
    // Rows of a master text in file order, parsed without writing anything.
    std::vector<GameTextClass::MasterTextRowStruct> Parse(const MasterTextBuilder& builder)
    {
        Write_Master(builder);
        DynamicVectorClass<GameTextClass::MasterTextRowStruct> rows;
        EXPECT_TRUE(GameTextClass::Parse_Master_Text_File(Master.c_str(), rows));
        std::vector<GameTextClass::MasterTextRowStruct> result;
        for (int i = 0; i < rows.Count(); ++i) result.push_back(rows[i]);
        return result;
    }

    std::unique_ptr<RecordingLog> Log;
    std::string                   StartFolder;
    std::string                   Folder;
    std::string                   Master;
};

} // namespace

TEST_F(GameTextRebuildTest, WritesEveryLanguageByteExactAndReadsBack)
{
    MasterTextBuilder builder;
    builder.Add_Row(L"TEXT_ONE", Texts(L"one")).Add_Row(L"TEXT_TWO", Texts(L"two", LANGUAGE_JAPANESE));
    builder.Add_Row(L"  TEXT_PAD  ", Texts(L"pad \U0001F600"));
    Write_Master(builder);
    ASSERT_TRUE(GameTextClass::Build_Runtime_Text_Data_Files(Master, Folder, true, true));

    std::vector<std::string> ids = {"TEXT_ONE", "TEXT_TWO", "TEXT_PAD"};
    std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) { return Crc(a) < Crc(b); });
    for (int language = 0; language < LANGUAGE_TOTAL; ++language) {
        std::vector<RuntimeTextEntry> expected;
        for (const std::string& id : ids) {
            std::wstring word = id == "TEXT_ONE" ? L"one" : id == "TEXT_TWO" ? L"two" : L"pad \U0001F600";
            std::wstring text = word + L" " + std::to_wstring(language);
            if (id == "TEXT_TWO" && language == LANGUAGE_JAPANESE) text = L"[TBL]";
            expected.push_back({Crc(id), text, id});
        }
        EXPECT_EQ(Runtime_File(LanguageNames[language]), Build_Runtime_Text_File(expected)) << LanguageNames[language];
        EXPECT_TRUE(Log->Contains("Unicode text data file " + Folder + "Master_" + LanguageNames[language] +
                                  ".DAT written."));
    }

    GameTextClass text;
    ASSERT_TRUE(text.System_Initialize(LANGUAGE_GERMAN, Master.c_str()));
    EXPECT_EQ(text.Get_Text("TEXT_PAD"), L"pad \U0001F600 1");
    text.System_Shutdown();
    ASSERT_TRUE(text.System_Initialize(LANGUAGE_JAPANESE, Master.c_str()));
    EXPECT_EQ(text.Get_Text("TEXT_TWO"), L"[TBL]");
    text.System_Shutdown();
}

TEST_F(GameTextRebuildTest, CellsAndRows)
{
    MasterTextBuilder builder;
    builder.Add_Raw_Row(L"TEXT_QUOTES\t\t\t\t\t\t\t\t\t\t\t\t\t\"a\"\"b\"\tx");
    builder.Add_Raw_Row(L"TEXT_ID_ONLY");
    builder.Add_Raw_Row(L"   \t\t\t\t\t\t\t\t\t\t\t\t\tblank id");
    builder.Add_Raw_Row(L"\t\t\t\t\t\t\t\t\t\t\t\t\tno id");
    builder.Add_Raw_Row(L"TEXT_SHORT\tfile\ttype");
    builder.Add_Raw_Row(L"TEXT_LONG\t\t\t\t\t\t\t\t\t\t\t\t\te\tg\tf\ts\ti\tj\tk\tc\tr\tp\tt\textra\tmore");
    builder.Add_Row(L"TEXT_LAST", Texts(L"last"));
    std::vector<GameTextClass::MasterTextRowStruct> rows = Parse(builder);

    ASSERT_EQ(rows.size(), 4u) << "rows without an ID are dropped";
    EXPECT_EQ(rows[0].ID, "TEXT_QUOTES");
    EXPECT_EQ(rows[0].CRC, Crc("TEXT_QUOTES"));
    EXPECT_EQ(rows[0].Text[LANGUAGE_ENGLISH], L"ab") << "quotes vanish from a cell";
    EXPECT_EQ(rows[0].Text[LANGUAGE_GERMAN], L"x");
    EXPECT_EQ(rows[0].Text[LANGUAGE_THAI], L"[TBL]") << "cells the row does not reach";

    EXPECT_EQ(rows[1].ID, "TEXT_SHORT");
    for (int language = 0; language < LANGUAGE_TOTAL; ++language) EXPECT_EQ(rows[1].Text[language], L"[TBL]");
    EXPECT_EQ(Count(Log->Text(), "EOL Error at "), 11u) << "the cell that ended the row and every later fixed cell";

    EXPECT_EQ(rows[2].Text[LANGUAGE_ENGLISH], L"e");
    EXPECT_EQ(rows[2].Text[LANGUAGE_THAI], L"t") << "cells after the 24th are skipped";
    EXPECT_EQ(rows[3].ID, "TEXT_LAST");
    EXPECT_EQ(rows[3].Text[LANGUAGE_POLISH], L"last 9");
}

// A cell that ends in a line break is exported as text, line break, closing quote.
// Such a cell in the middle of a row continues the row; as the last cell it ends the
// row, and the following row is kept.
TEST_F(GameTextRebuildTest, ExportedLineBreaksKeepEveryRow)
{
    std::wstring fixed = L"\t\t\t\t\t\t\t\t\t\t\t\t";
    MasterTextBuilder builder;
    builder.Add_Raw_Row(L"TEXT_MID" + fixed + L"\t\"eng\n\"\tger\tfre\tspa\tita\tjap\tkor\tchi\trus\tpol\ttha");
    builder.Add_Raw_Row(L"TEXT_END" + fixed + L"\teng\tger\tfre\tspa\tita\tjap\tkor\tchi\trus\tpol\t\"tha\n\"");
    builder.Add_Row(L"TEXT_NEXT", Texts(L"next"));
    std::vector<GameTextClass::MasterTextRowStruct> rows = Parse(builder);

    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Text[LANGUAGE_ENGLISH], L"eng");
    EXPECT_EQ(rows[0].Text[LANGUAGE_GERMAN], L"ger");
    EXPECT_EQ(rows[0].Text[LANGUAGE_THAI], L"tha");
    EXPECT_EQ(rows[1].ID, "TEXT_END");
    EXPECT_EQ(rows[1].Text[LANGUAGE_THAI], L"tha");
    EXPECT_EQ(rows[2].ID, "TEXT_NEXT");
    EXPECT_EQ(rows[2].Text[LANGUAGE_ENGLISH], L"next 0");
    EXPECT_TRUE(Log->Contains("*** Warning: MS Excel Unicode TXT export error encountered! - TEXT ID 'TEXT_MID'"));
    EXPECT_TRUE(Log->Contains("*** Warning: MS Excel Unicode TXT export error encountered! - TEXT ID 'TEXT_END'"));
    EXPECT_TRUE(Log->Contains("*** ...GERMAN: ger"));
}

TEST_F(GameTextRebuildTest, UnlocalizedEntriesAreReported)
{
    MasterTextBuilder builder;
    builder.Add_Row(L"TEXT_FRENCH", Texts(L"f", LANGUAGE_FRENCH));
    builder.Add_Row(L"TEXT_JAPANESE", Texts(L"j", LANGUAGE_JAPANESE));
    builder.Add_Row(L"HEADER", Texts(L"h", LANGUAGE_ENGLISH));
    std::vector<GameTextClass::MasterTextRowStruct> rows = Parse(builder);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Text[LANGUAGE_FRENCH], L"[TBL]");
    EXPECT_EQ(rows[1].Text[LANGUAGE_JAPANESE], L"[TBL]");

    std::string log = Strip_Log_Prefixes(Log->Text());
    log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());
    EXPECT_EQ(Count(log, "ERROR: Unlocalized text entry found!"), 1u) << log;
    EXPECT_NE(log.find("   Master File: " + Master + "\n   Text ID: TEXT_FRENCH\n   Language: FRENCH\n"
                       "   English Version: 'f 0'\n"),
              std::string::npos)
        << log;
}

TEST_F(GameTextRebuildTest, DuplicatesAreReportedAndKept)
{
    MasterTextBuilder builder;
    builder.Add_Row(L"TEXT_DUP", Texts(L"first")).Add_Row(L"TEXT_OTHER", Texts(L"o"));
    builder.Add_Row(L"TEXT_DUP", Texts(L"second")).Add_Row(L"TEXT_DUP", Texts(L"third"));
    builder.Add_Row(L"text_end_of_data", Texts(L"e")).Add_Row(L"text_end_of_data", Texts(L"e"));
    builder.Add_Row(L"Text_Other", Texts(L"case differs"));
    Write_Master(builder);

    ScriptedMessageBox boxes;
    ASSERT_TRUE(GameTextClass::Build_Runtime_Text_Data_Files(Master, Folder, true, true));
    EXPECT_EQ(Count(Log->Text(), "Duplicate text id 'TEXT_DUP' found."), 2u);
    EXPECT_EQ(Count(Log->Text(), "Duplicate text id 'text_end_of_data' found."), 1u);
    EXPECT_EQ(Count(Log->Text(), "Duplicate text id"), 3u) << "IDs differing in case are not duplicates";
    ASSERT_EQ(boxes.Shown_Count(), 2);
    EXPECT_EQ(boxes.Shown()[0].Title, "Duplicate text ID found");
    EXPECT_EQ(boxes.Shown()[0].Text, "Duplicate text id 'TEXT_DUP' found.\n");

    GameTextClass text;
    ASSERT_TRUE(text.System_Initialize(LANGUAGE_ENGLISH, Master.c_str()));
    ASSERT_EQ(text.Get_Total_Strings(), 7u) << "all rows are written";
    unsigned first_dup = 0;
    while (text.Get_Indexed_Text_ID(first_dup) != "TEXT_DUP") ++first_dup;
    EXPECT_EQ(text.Get_Indexed_Text(first_dup), L"first 0") << "equal CRCs keep the master's order";
    EXPECT_EQ(text.Get_Indexed_Text(first_dup + 1), L"second 0");
    EXPECT_EQ(text.Get_Indexed_Text(first_dup + 2), L"third 0");
    text.System_Shutdown();
}

TEST_F(GameTextRebuildTest, UnsortedBuildKeepsMasterOrder)
{
    MasterTextBuilder builder;
    const std::vector<std::wstring> ids = {L"CREDIT_3", L"CREDIT_1", L"CREDIT_2", L"CREDIT_1"};
    for (const std::wstring& id : ids) builder.Add_Row(id, Texts(id));
    Write_Master(builder);
    ScriptedMessageBox boxes;
    ASSERT_TRUE(GameTextClass::Build_Runtime_Text_Data_Files(Master, Folder, false, false));
    EXPECT_EQ(boxes.Shown_Count(), 0);

    GameTextClass text;
    ASSERT_TRUE(text.System_Initialize(LANGUAGE_ENGLISH, Master.c_str()));
    ASSERT_EQ(text.Get_Total_Strings(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(text.Get_Indexed_Text(i), ids[i] + L" 0");
    }
    text.System_Shutdown();
}

TEST_F(GameTextRebuildTest, UpdateRebuildsOnlyWhenOutdated)
{
    namespace fs = std::filesystem;
    MasterTextBuilder builder;
    builder.Add_Row(L"TEXT_ONE", Texts(L"one"));
    Write_Master(builder);
    EXPECT_FALSE(GameTextClass::Update_Runtime_Text_Data_Files(Folder + "Absent.txt", Folder, true, true));
    EXPECT_FALSE(fs::exists(Folder + "Absent_ENGLISH.DAT"));

    ASSERT_TRUE(GameTextClass::Update_Runtime_Text_Data_Files(Master, Folder, true, true));
    ASSERT_TRUE(fs::exists(Folder + "Master_THAI.DAT"));

    auto master_time = fs::last_write_time(Master);
    fs::last_write_time(Folder + "Master_ENGLISH.DAT", master_time + std::chrono::seconds(10));
    fs::remove(Folder + "Master_THAI.DAT");
    Log->Clear();
    ASSERT_TRUE(GameTextClass::Update_Runtime_Text_Data_Files(Master, Folder, true, true));
    EXPECT_FALSE(fs::exists(Folder + "Master_THAI.DAT")) << "a newer English file counts as current";
    EXPECT_FALSE(Log->Contains("Rebuilding them"));

    fs::last_write_time(Master, master_time + std::chrono::seconds(20));
    ASSERT_TRUE(GameTextClass::Update_Runtime_Text_Data_Files(Master, Folder, true, true));
    EXPECT_TRUE(fs::exists(Folder + "Master_THAI.DAT")) << "a touched master rebuilds all files";
    EXPECT_TRUE(Log->Contains("Localized text data files don't exist, or are outdated: Rebuilding them..."));

    fs::last_write_time(Folder + "Master_ENGLISH.DAT", master_time + std::chrono::seconds(20));
    fs::remove(Folder + "Master_THAI.DAT");
    ASSERT_TRUE(GameTextClass::Update_Runtime_Text_Data_Files(Master, Folder, true, true));
    EXPECT_TRUE(fs::exists(Folder + "Master_THAI.DAT")) << "equal times are not newer";
}

TEST_F(GameTextRebuildTest, BrokenMasterTexts)
{
    // A wrong heading and a missing byte-order mark are reported; the parse goes on.
    MasterTextBuilder builder;
    builder.Set_Heading_Row(L"TEXT ID\tFILE\tTYPE");
    builder.Add_Row(L"TEXT_ONE", Texts(L"one"));
    std::vector<GameTextClass::MasterTextRowStruct> rows = Parse(builder);
    EXPECT_TRUE(Log->Contains("cell_string == L\"FILE NAME\""));
    EXPECT_TRUE(Log->Contains("cell_string == LanguageIDWStrings[ language ]"));

    std::string no_mark = MasterTextBuilder().Add_Row(L"TEXT_ONE", Texts(L"one")).Bytes().substr(2);
    ASSERT_TRUE(Write_Bytes_To_File(Master, no_mark + "x"));
    Log->Clear();
    DynamicVectorClass<GameTextClass::MasterTextRowStruct> parsed;
    EXPECT_TRUE(GameTextClass::Parse_Master_Text_File(Master.c_str(), parsed));
    EXPECT_TRUE(Log->Contains("file_buffer[ source_file_widechar_index ] == 65279"));

    // A master without entry rows still writes files, which the database refuses.
    Write_Master(MasterTextBuilder());
    Log->Clear();
    EXPECT_TRUE(GameTextClass::Build_Runtime_Text_Data_Files(Master, Folder, true, true));
    EXPECT_TRUE(Log->Contains("total_text_lines > 0"));
    EXPECT_EQ(Runtime_File("ENGLISH"), std::string(4, '\0'));
    GameTextClass text;
    EXPECT_FALSE(text.System_Initialize(LANGUAGE_ENGLISH, Master.c_str()));

    // Data that ends inside a row, without a row end.
    Write_Master(MasterTextBuilder().Add_Raw_Text(L"TEXT_CUT\t\t\"partial"));
    EXPECT_TRUE(GameTextClass::Build_Runtime_Text_Data_Files(Master, Folder, true, true));

    EXPECT_FALSE(GameTextClass::Build_Runtime_Text_Data_Files(Folder + "Absent.txt", Folder, true, true));
    EXPECT_FALSE(std::filesystem::exists(Folder + "Absent_ENGLISH.DAT"));
}
