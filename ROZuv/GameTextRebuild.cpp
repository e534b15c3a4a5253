// Rebuild of the runtime text files from the master text.
//
// The master text is a spreadsheet exported as UTF-16LE tab-separated text: a byte-
// order mark, a heading row of 24 cells (13 fixed headings, then the eleven language
// names) and one row per text ID. Every row becomes one record in each language's
// runtime file. Missing translations, duplicate IDs and the damage a spreadsheet's
// export does to cells ending in a line break are reported, never fatal.
#include "ROZuv/GameText.h"

#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/File.h"
#include "ROZuv/GameTextFileName.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/TextConvert.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>


namespace {

constexpr char16_t BYTE_ORDER_MARK = 0xFEFF;
constexpr char16_t TAB             = 9;
constexpr char16_t LINE_FEED       = 10;
constexpr char16_t CARRIAGE_RETURN = 13;
constexpr char16_t DOUBLE_QUOTE    = 34;

// The fixed headings of the first 13 columns, in order.
const wchar_t* const FixedHeadings[] = {
    L"TEXT ID", L"FILE NAME", L"TYPE", L"LEVEL", L"SCENE NAME", L"SCENE ID", L"CHARACTER",
    L"CONV", L"LINE", L"DESIGNATION", L"SFX", L"GENDER", L"COMMENTS",
};
constexpr int FIXED_COLUMNS = 13;

const wchar_t NOT_LOCALIZED[] = L"[TBL]";

// Languages whose missing translations are reported; the Asian ones are localised
// separately and not expected in every row.
const bool ReportUnlocalized[LANGUAGE_TOTAL] = {
    true, true, true, true, true, false, false, false, true, true, false,
};

bool Is_Row_End(char16_t unit) { return unit == CARRIAGE_RETURN || unit == LINE_FEED; }

// The unit at a position; positions at or past the end read as 0, which is never a
// quote, TAB, CR or LF.
char16_t Unit_At(const char16_t* buffer, int total_widechars, int position)
{
    return (position >= 0 && position < total_widechars) ? buffer[position] : 0;
}

bool Equal_No_Case(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) && Find_Substring(a, b, true, false) == 0;
}

void Append_UInt32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Opens through the file layer and answers the last-write time (0 inside an
// archive); false when it does not open.
bool Get_File_Time_Of(const std::string& file_name, uint64_t& time)
{
    FileClass file;
    if (!file.Open(file_name, FILE_OPEN_GENERIC_READ)) return false;
    time = file.Get_File_Time();
    file.Close();
    return true;
}

// One language's runtime file: count, index, texts, IDs.
std::vector<uint8_t> Build_Runtime_File(const std::vector<GameTextClass::MasterTextRowStruct>& rows, int language)
{
    std::vector<uint8_t> bytes;
    std::vector<std::vector<uint8_t>> texts(rows.size());
    Append_UInt32(bytes, static_cast<uint32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        texts[i] = Wide_To_UTF16LE(rows[i].Text[language]);
        Append_UInt32(bytes, rows[i].CRC);
        Append_UInt32(bytes, static_cast<uint32_t>(texts[i].size() / 2));
        Append_UInt32(bytes, static_cast<uint32_t>(rows[i].ID.size()));
    }
    for (const std::vector<uint8_t>& text : texts) bytes.insert(bytes.end(), text.begin(), text.end());
    for (const GameTextClass::MasterTextRowStruct& row : rows) bytes.insert(bytes.end(), row.ID.begin(), row.ID.end());
    return bytes;
}

} // namespace

/*
** Rebuilds when the English runtime file is missing or not newer than the master.
*/
bool GameTextClass::Update_Runtime_Text_Data_Files(const std::string& master_file_name,
                                                   const std::string& output_folder, bool sort_by_crc,
                                                   bool check_duplicates)
{
    uint64_t master_time = 0;
    if (!Get_File_Time_Of(master_file_name, master_time)) return false;

    std::string english = Runtime_Text_File_Name(output_folder, Base_Of_File(master_file_name), LANGUAGE_ENGLISH);
    uint64_t english_time = 0;
    bool current = Get_File_Time_Of(english, english_time) &&
                   static_cast<int64_t>(english_time - master_time) > 0;
    if (current) return true;

    Debug_Printf("Localized text data files don't exist, or are outdated: Rebuilding them...\n");
    bool build_success = Build_Runtime_Text_Data_Files(master_file_name, output_folder, sort_by_crc, check_duplicates);
    if (!build_success) QV_ASSERT(build_success == true);
    return build_success;
}

/*
** Parses the master text and writes every language's runtime file. Duplicates are
** reported and kept; with sorting, records are ordered by CRC (equal CRCs keep the
** master's order).
*/
bool GameTextClass::Build_Runtime_Text_Data_Files(const std::string& master_file_name,
                                                  const std::string& output_folder, bool sort_by_crc,
                                                  bool check_duplicates)
{
    DynamicVectorClass<MasterTextRowStruct> rows;
    if (!Parse_Master_Text_File(master_file_name.c_str(), rows)) {
        rows.Clear();
        return false;
    }

    int total_text_lines = rows.Count();
    if (total_text_lines <= 0) QV_ASSERT(total_text_lines > 0);

    std::vector<MasterTextRowStruct> crc_sort_data;
    crc_sort_data.reserve(static_cast<size_t>(total_text_lines));
    for (int i = 0; i < total_text_lines; ++i) crc_sort_data.push_back(rows[i]);
    rows.Clear();

    if (sort_by_crc) {
        std::stable_sort(crc_sort_data.begin(), crc_sort_data.end(),
                         [](const MasterTextRowStruct& a, const MasterTextRowStruct& b) { return a.CRC < b.CRC; });
    }

    if (check_duplicates) {
        for (size_t i = 1; i < crc_sort_data.size(); ++i) {
            if (crc_sort_data[i - 1].CRC != crc_sort_data[i].CRC) continue;
            std::string message = "Duplicate text id '" + crc_sort_data[i - 1].ID + "' found.\n";
            Debug_Printf("%s", message.c_str());
            if (!Equal_No_Case(crc_sort_data[i - 1].ID, "TEXT_END_OF_DATA")) {
                Platform_Show_Message_Box(nullptr, message.c_str(), "Duplicate text ID found",
                                          static_cast<unsigned>(MSGBOX_OK) | MSGBOX_ICON_ERROR);
            }
        }
    }

    std::string base_name = Base_Of_File(master_file_name);
    for (int language = LANGUAGE_FIRST; language < LANGUAGE_TOTAL; ++language) {
        std::string file_name = Runtime_Text_File_Name(output_folder, base_name, language);
        FileClass output;
        bool success = output.Open(file_name, FILE_OPEN_GENERIC_WRITE);
        if (!success) {
            QV_ASSERT(success == true);
            return false;
        }
        std::vector<uint8_t> bytes = Build_Runtime_File(crc_sort_data, language);
        output.Write(bytes.data(), static_cast<int>(bytes.size()));
        output.Close();
        Debug_Printf("GameTextClass::Build_Runtime_Text_Data_Files - Unicode text data file %s written.\n",
                     file_name.c_str());
    }
    return true;
}

/*
** Reads the whole master text, checks the heading row and collects every row with
** a non-empty ID, in file order.
*/
bool GameTextClass::Parse_Master_Text_File(const char* unicode_text_file_name,
                                           DynamicVectorClass<MasterTextRowStruct>& rows)
{
    if (unicode_text_file_name == nullptr) {
        QV_ASSERT(unicode_text_file_name != NULL);
        return false;
    }
    FileClass input;
    if (!input.Open(unicode_text_file_name, FILE_OPEN_GENERIC_READ)) return false;
    int size = input.Get_Size();
    if (size < 0) return false;

    // A trailing odd byte is ignored; the extra unit keeps reads one past the end safe.
    int total_widechars = size / 2;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[static_cast<size_t>(size) + 1]);
    bool read_ok = size == 0 || input.Read(bytes.get(), size) == size;
    input.Close();
    if (!read_ok) return false;
    std::unique_ptr<char16_t[]> file_buffer(new char16_t[static_cast<size_t>(total_widechars) + 1]);
    for (int i = 0; i < total_widechars; ++i) {
        file_buffer[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    file_buffer[total_widechars] = 0;
    bytes.reset();

    const char16_t* buffer = file_buffer.get();
    int source_file_widechar_index = 0;
    if (Unit_At(buffer, total_widechars, source_file_widechar_index) != BYTE_ORDER_MARK) {
        Assert_Failed("file_buffer[ source_file_widechar_index ] == 65279", __FILE__, __LINE__);
    }
    int position = 1;

    std::wstring cell_string;
    bool end_of_row = false, quoted_break = false;
    for (int column = 0; column < FIXED_COLUMNS; ++column) {
        Read_Master_Text_Cell(buffer, total_widechars, position, cell_string, end_of_row, quoted_break, -1);
        if (cell_string != FixedHeadings[column]) {
            std::string expression = "cell_string == L\"" + Wide_To_UTF8_String(FixedHeadings[column]) + "\"";
            Assert_Failed(expression.c_str(), __FILE__, __LINE__);
        }
    }
    for (int language = LANGUAGE_FIRST; language < LANGUAGE_TOTAL; ++language) {
        Read_Master_Text_Cell(buffer, total_widechars, position, cell_string, end_of_row, quoted_break, language);
        if (cell_string != LanguageIDWStrings[language]) {
            Assert_Failed("cell_string == LanguageIDWStrings[ language ]", __FILE__, __LINE__);
        }
    }
    Skip_To_Next_Line(buffer, total_widechars, position);

    rows.Delete_All();
    while (position < total_widechars) {
        MasterTextRowStruct row;
        Read_Master_Text_Row(buffer, total_widechars, position, row, unicode_text_file_name);
        Skip_To_Next_Line(buffer, total_widechars, position);
        if (!row.ID.empty()) rows.Add(row);
    }
    return true;
}

/*
** One row: the ID cell, twelve unused cells, then one cell per language. Cells the
** row does not reach stay "[TBL]".
*/
void GameTextClass::Read_Master_Text_Row(const char16_t* buffer, int total_widechars, int& position,
                                         MasterTextRowStruct& row, const char* master_file_name)
{
    std::wstring cell;
    bool end_of_row = false, quoted_break = false;

    Read_Master_Text_Cell(buffer, total_widechars, position, cell, end_of_row, quoted_break, -1);
    if (end_of_row) return;
    row.ID = Build_Trimmed_String(Wide_To_UTF8_String(cell.c_str()));
    if (cell.empty()) return;
    row.CRC = row.ID.empty() ? 0 : Calculate_CRC32(row.ID.data(), static_cast<int>(row.ID.size()), 0);

    for (int column = 1; column < FIXED_COLUMNS; ++column) {
        Read_Master_Text_Cell(buffer, total_widechars, position, cell, end_of_row, quoted_break, -1);
        if (end_of_row) {
            Debug_Printf("EOL Error at %p\n", static_cast<const void*>(buffer + position));
            Assert_Failed("false", __FILE__, __LINE__);
        }
    }

    for (int language = LANGUAGE_FIRST; language < LANGUAGE_TOTAL; ++language) row.Text[language] = NOT_LOCALIZED;
    bool any_quoted_break = false;
    for (int language = LANGUAGE_FIRST; language < LANGUAGE_TOTAL; ++language) {
        Read_Master_Text_Cell(buffer, total_widechars, position, cell, end_of_row, quoted_break, language);
        any_quoted_break = any_quoted_break || quoted_break;
        row.Text[language] = cell.empty() ? std::wstring(NOT_LOCALIZED) : cell;
        if (end_of_row) break;
    }

    if (any_quoted_break) {
        Debug_Printf("\n***\n");
        Debug_Printf("*** Warning: MS Excel Unicode TXT export error encountered! - TEXT ID '%s'\n", row.ID.c_str());
        for (int language = LANGUAGE_FIRST; language < LANGUAGE_TOTAL; ++language) {
            Debug_Printf("*** ...%s: %s\n", LanguageNames[language].c_str(),
                         Wide_To_UTF8_String(row.Text[language].c_str()).c_str());
        }
        Debug_Printf("***\n\n");
    }

    if (row.ID == "HEADER" || row.ID == "CENTER") return;
    for (int language = LANGUAGE_FIRST; language < LANGUAGE_TOTAL; ++language) {
        if (!ReportUnlocalized[language] || row.Text[language] != NOT_LOCALIZED) continue;
        Debug_Printf("\nERROR: Unlocalized text entry found!\n");
        Debug_Printf("   Master File: %s\n", master_file_name ? master_file_name : "");
        Debug_Printf("   Text ID: %s\n", row.ID.c_str());
        Debug_Printf("   Language: %s\n", LanguageNames[language].c_str());
        Debug_Printf("   English Version: '%s'\n\n", Wide_To_UTF8_String(row.Text[LANGUAGE_ENGLISH].c_str()).c_str());
    }
}

/*
** One cell up to its TAB, CR or LF. Double quotes vanish from the text. A line
** break directly followed by a double quote is what a spreadsheet's export writes
** for a cell that ends in a line break: the cell then goes on past the quote, and
** when the row ends right after it, the position is left on the row's line break so
** that the caller's step to the next line does not pass over the following row.
*/
void GameTextClass::Read_Master_Text_Cell(const char16_t* buffer, int total_widechars, int& position,
                                          std::wstring& cell, bool& end_of_row, bool& quoted_break,
                                          int language_column)
{
    if (language_column < LANGUAGE_NONE) QV_ASSERT(language_column >= LANGUAGE_NONE);
    if (language_column >= LANGUAGE_TOTAL) QV_ASSERT(language_column < LANGUAGE_TOTAL);

    cell.clear();
    end_of_row   = false;
    quoted_break = false;

    if (Unit_At(buffer, total_widechars, position) == DOUBLE_QUOTE) ++position;

    std::u16string units;
    for (;;) {
        if (position >= total_widechars) {
            cell = UTF16_To_Wide(units);
            return;
        }
        char16_t unit = buffer[position];
        if (unit == TAB || Is_Row_End(unit)) break;
        if (unit != DOUBLE_QUOTE) units += unit;
        ++position;
    }
    cell = UTF16_To_Wide(units);

    if (Is_Row_End(buffer[position])) {
        end_of_row = true;
        if (position + 1 >= total_widechars) {
            Assert_Failed("source_file_widechar_index + 1 < total_widechars", __FILE__, __LINE__);
        } else if (buffer[position + 1] == DOUBLE_QUOTE) {
            quoted_break = true;
        }
        if (quoted_break) {
            end_of_row = false;
            ++position;
            if (Unit_At(buffer, total_widechars, position) == DOUBLE_QUOTE) ++position;
            if (Is_Row_End(Unit_At(buffer, total_widechars, position))) {
                end_of_row = true;
                return;
            }
            if (position >= total_widechars) {
                Assert_Failed("source_file_widechar_index >= total_widechars", __FILE__, __LINE__);
                return;
            }
        }
    }

    if (Unit_At(buffer, total_widechars, position) == TAB) ++position;
}

void GameTextClass::Skip_To_Next_Line(const char16_t* buffer, int total_widechars, int& position)
{
    while (position < total_widechars && buffer[position] == TAB) ++position;
    if (position >= total_widechars) return;
    while (position < total_widechars && !Is_Row_End(buffer[position])) ++position;
    if (position >= total_widechars) return;
    if (buffer[position] == CARRIAGE_RETURN) {
        ++position;
        if (Unit_At(buffer, total_widechars, position) == LINE_FEED) ++position;
    } else {
        ++position;
    }
}
