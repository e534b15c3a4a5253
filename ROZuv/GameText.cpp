#include "ROZuv/GameText.h"
#include "ROZuv/ByteOrder.h"

#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/File.h"
#include "ROZuv/GameTextFileName.h"
#include "ROZuv/Log.h"
#include "ROZuv/TextConvert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

GameTextClass TheGameText;
GameTextClass TheCreditsText;

namespace {

// Texts and IDs longer than this are outside the format's limits (4095 of each).
constexpr uint32_t MAX_TEXT_LENGTH = 4096;

const char MISSING_TEXT_LOG[]    = "_Missing_Text.txt";
const char UNKNOWN_CRC_ID[]      = "Unknown due to pre-determined CRC";
const char UNRESOLVED_ID[]       = "Unresolved text ID string";

// Shared by both databases: the first successful initialisation in a process empties
// the missing-text log, later ones leave it alone.
bool MissingTextLogTruncated = false;

uint32_t Text_ID_CRC(const std::string& text_identifier)
{
    return Calculate_CRC32(text_identifier.data(), static_cast<int>(text_identifier.size()), 0);
}

// Reads the whole open file; false when its size is unknown or a read comes up short.
bool Read_All(FileClass& file, std::unique_ptr<unsigned char[]>& data, uint32_t& size)
{
    int file_size = file.Get_Size();
    if (file_size < 0) return false;
    size = static_cast<uint32_t>(file_size);
    data.reset(new unsigned char[size + 1]);
    return size == 0 || file.Read(data.get(), file_size) == file_size;
}

// The empty answer of the positional accessors after their assertion.
const std::wstring EmptyText;
const std::string  EmptyID;

} // namespace

const std::wstring& GameTextClass::Missing_Text()
{
    static const std::wstring missing = L"[MISSING]";
    return missing;
}

void GameTextClass::Reset_Missing_Text_Log_For_Test()
{
    MissingTextLogTruncated = false;
}

GameTextClass::GameTextClass() : Initialized(false), TotalStrings(0)
{
}

GameTextClass::~GameTextClass()
{
    Initialized  = false;
    TotalStrings = 0;
}

/*
** Loads the language's runtime file. A failed load leaves the object uninitialised
** and everything else as it was.
*/
bool GameTextClass::System_Initialize(int language, const char* unicode_text_file_name)
{
    QV_ASSERT(language >= LANGUAGE_FIRST);
    QV_ASSERT(language < LANGUAGE_TOTAL);
    QV_ASSERT(unicode_text_file_name != NULL);
    QV_ASSERT(Initialized == false);

    bool success = Load_Runtime_Text_Data_File(unicode_text_file_name, language);
    if (!success) {
        QV_ASSERT(success == true);
        return false;
    }

    TrackedUnfound.Clear();

    if (!MissingTextLogTruncated) {
        MissingTextLogTruncated = true;
        FileClass log;
        if (log.Open(MISSING_TEXT_LOG, FILE_OPEN_GENERIC_WRITE)) {
            const char zero = 0;
            log.Write(&zero, 1);
            log.Close();
        }
    }

    Initialized = true;
    return true;
}

/*
** Reads count, index, texts and IDs. The index must fit the file (a lying count
** would otherwise ask for any amount of memory); texts and IDs that the file cut
** short keep what was there. Any difference between the size the index promises
** and the real size is reported, and the load stands.
*/
bool GameTextClass::Load_Runtime_Text_Data_File(const char* unicode_text_file_name, int language)
{
    QV_ASSERT(unicode_text_file_name != NULL);
    QV_ASSERT(language >= LANGUAGE_FIRST);
    QV_ASSERT(language < LANGUAGE_TOTAL);
    if (unicode_text_file_name == nullptr || language < LANGUAGE_FIRST || language >= LANGUAGE_TOTAL) {
        return false;
    }

    std::string file_name = Runtime_Text_File_Name(Path_Of_File(unicode_text_file_name),
                                                   Base_Of_File(unicode_text_file_name), language);
    FileClass input_file;
    if (!input_file.Open(file_name, FILE_OPEN_GENERIC_READ)) {
        return false;
    }
    std::unique_ptr<unsigned char[]> data;
    uint32_t size = 0;
    bool read_ok = Read_All(input_file, data, size);
    input_file.Close();
    if (!read_ok || size < 4) {
        TotalStrings = 0;
        QV_ASSERT(TotalStrings > 0);
        return false;
    }

    uint32_t count = Read_UInt32_LE(data.get());
    if (count == 0) {
        TotalStrings = 0;
        QV_ASSERT(TotalStrings > 0);
        return false;
    }
    uint64_t index_end = 4 + 12ull * count;
    if (index_end > size) {
        Assert_Failed("bytes_read == input_file.Get_Size()", __FILE__, __LINE__);
        Debug_Printf("GameTextClass: %s holds %u entries, more than its %u bytes can index.\n", file_name.c_str(),
                     count, size);
        TotalStrings = 0;
        return false;
    }

    QV_ASSERT(TextHeaderData == NULL);
    QV_ASSERT(TextStringData == NULL);
    QV_ASSERT(TextIDData == NULL);
    TotalStrings = count;
    TextHeaderData.reset(new TextHeaderStruct[count]);
    TextStringData.reset(new std::wstring[count]);
    TextIDData.reset(new std::string[count]);

    uint64_t expected_size = index_end;
    const unsigned char* record = data.get() + 4;
    for (uint32_t index = 0; index < count; ++index, record += 12) {
        TextHeaderStruct& header = TextHeaderData[index];
        header.EntryIndex       = index;
        header.CRC              = Read_UInt32_LE(record);
        header.TextWideCharSize = Read_UInt32_LE(record + 4);
        header.TextIDNameSize   = Read_UInt32_LE(record + 8);
        expected_size += 2ull * header.TextWideCharSize + header.TextIDNameSize;
    }

    uint64_t offset = index_end;
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t length = TextHeaderData[index].TextWideCharSize;
        if (length >= MAX_TEXT_LENGTH) Assert_Failed("TextHeaderData[ index ].TextWideCharSize < 4096", __FILE__, __LINE__);
        uint64_t available = offset < size ? (size - offset) / 2 : 0;
        uint64_t units     = std::min<uint64_t>(length, available);
        TextStringData[index] = UTF16LE_To_Wide(data.get() + offset, static_cast<size_t>(units));
        offset += 2ull * length;
    }
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t length = TextHeaderData[index].TextIDNameSize;
        if (length >= MAX_TEXT_LENGTH) Assert_Failed("TextHeaderData[ index ].TextIDNameSize < 4096", __FILE__, __LINE__);
        uint64_t available = offset < size ? size - offset : 0;
        uint64_t bytes     = std::min<uint64_t>(length, available);
        TextIDData[index].assign(reinterpret_cast<const char*>(data.get() + offset), static_cast<size_t>(bytes));
        offset += length;
    }

    if (expected_size != size) {
        Assert_Failed("bytes_read == input_file.Get_Size()", __FILE__, __LINE__);
    }
    return true;
}

void GameTextClass::System_Shutdown()
{
    if (!Initialized) return;
    Initialized = false;
    TextHeaderData.reset();
    TextStringData.reset();
    TextIDData.reset();
    Write_Missing_Text_Log();
    TrackedUnfound.Clear();
    TotalStrings = 0;
}

void GameTextClass::Assert_Loaded() const
{
    QV_ASSERT(Initialized == true);
    QV_ASSERT(TextHeaderData != NULL);
    QV_ASSERT(TextStringData != NULL);
}

/*
** Copying lookup: the added-text store first, then the sorted index. A miss leaves
** "[MISSING]" in the output (an uninitialised object leaves it empty).
*/
bool GameTextClass::Lookup_Text(uint32_t crc, std::wstring& text) const
{
    bool found = false;
    const std::wstring& result = Lookup_Text(crc, &found);
    if (!Initialized) {
        text.clear();
        return false;
    }
    text = result;
    return found;
}

const std::wstring& GameTextClass::Lookup_Text(uint32_t crc, bool* found) const
{
    Assert_Loaded();
    if (found) *found = false;
    if (!Initialized) return Missing_Text();

    auto added = AddedText.find(crc);
    if (added != AddedText.end()) {
        if (found) *found = true;
        return added->second;
    }

    const TextHeaderStruct* begin = TextHeaderData.get();
    const TextHeaderStruct* end   = begin + TotalStrings;
    const TextHeaderStruct* entry = std::lower_bound(
        begin, end, crc, [](const TextHeaderStruct& header, uint32_t key) { return header.CRC < key; });
    if (entry == end || entry->CRC != crc) return Missing_Text();

    if (entry->EntryIndex >= TotalStrings) {
        QV_ASSERT(entry->EntryIndex < TotalStrings);
        return Missing_Text();
    }
    if (found) *found = true;
    return TextStringData[entry->EntryIndex];
}

bool GameTextClass::Find_Text(const char* text_identifier, std::wstring& text)
{
    Assert_Loaded();
    if (text_identifier == nullptr) {
        Assert_Failed("text_identifier == NULL", __FILE__, __LINE__);
        return false;
    }
    if (!Initialized) {
        text.clear();
        return false;
    }
    uint32_t crc = Text_ID_CRC(text_identifier);
    if (Lookup_Text(crc, text)) return true;

    Report_Missing_Text(crc, text_identifier);
    Set_Text(crc, UTF8_To_Wide_String(text_identifier));
    return Lookup_Text(crc, text);
}

bool GameTextClass::Find_Text(const std::string& text_identifier, std::wstring& text, bool store_missing)
{
    Assert_Loaded();
    if (!Initialized) {
        text.clear();
        return false;
    }
    uint32_t crc = Text_ID_CRC(text_identifier);
    if (Lookup_Text(crc, text)) return true;

    Report_Missing_Text(crc, text_identifier.c_str());
    if (!store_missing) return false;
    Set_Text(crc, UTF8_To_Wide_String(text_identifier));
    return Lookup_Text(crc, text);
}

bool GameTextClass::Find_Text(const std::wstring& text_identifier, std::wstring& text)
{
    Assert_Loaded();
    if (!Initialized) {
        text.clear();
        return false;
    }
    std::string narrow = Wide_To_UTF8_String(text_identifier.c_str());
    uint32_t crc = Text_ID_CRC(narrow);
    if (Lookup_Text(crc, text)) return true;

    Report_Missing_Text(crc, narrow.c_str());
    Set_Text(crc, text_identifier);
    return Lookup_Text(crc, text);
}

bool GameTextClass::Find_Text(uint32_t crc, std::wstring& text)
{
    if (Lookup_Text(crc, text)) return true;
    if (Initialized) Report_Missing_Text(crc, UNKNOWN_CRC_ID);
    return false;
}

const std::wstring& GameTextClass::Get_Text(const char* text_identifier)
{
    Assert_Loaded();
    if (text_identifier == nullptr) {
        Assert_Failed("text_identifier == NULL", __FILE__, __LINE__);
        return Missing_Text();
    }
    if (!Initialized) return Missing_Text();

    uint32_t crc = Text_ID_CRC(text_identifier);
    bool found = false;
    const std::wstring& text = Lookup_Text(crc, &found);
    if (found) return text;

    Report_Missing_Text(crc, text_identifier);
    Set_Text(crc, UTF8_To_Wide_String(text_identifier));
    return Lookup_Text(crc, nullptr);
}

const std::wstring& GameTextClass::Get_Text(const std::string& text_identifier, bool store_missing)
{
    Assert_Loaded();
    if (!Initialized) return Missing_Text();

    uint32_t crc = Text_ID_CRC(text_identifier);
    bool found = false;
    const std::wstring& text = Lookup_Text(crc, &found);
    if (found) return text;

    Report_Missing_Text(crc, text_identifier.c_str());
    if (!store_missing) return Missing_Text();
    Set_Text(crc, UTF8_To_Wide_String(text_identifier));
    return Lookup_Text(crc, nullptr);
}

const std::wstring& GameTextClass::Get_Text(const std::wstring& text_identifier)
{
    Assert_Loaded();
    if (!Initialized) return Missing_Text();

    std::string narrow = Wide_To_UTF8_String(text_identifier.c_str());
    uint32_t crc = Text_ID_CRC(narrow);
    bool found = false;
    const std::wstring& text = Lookup_Text(crc, &found);
    if (found) return text;

    Report_Missing_Text(crc, narrow.c_str());
    Set_Text(crc, text_identifier);
    return Lookup_Text(crc, nullptr);
}

const std::wstring& GameTextClass::Get_Text(uint32_t crc)
{
    bool found = false;
    const std::wstring& text = Lookup_Text(crc, &found);
    if (found) return text;
    if (Initialized) Report_Missing_Text(crc, UNKNOWN_CRC_ID);
    return Missing_Text();
}

const std::wstring& GameTextClass::Get_Indexed_Text(unsigned index) const
{
    if (index >= TotalStrings) {
        QV_ASSERT(index < TotalStrings);
        return EmptyText;
    }
    return TextStringData[index];
}

const std::string& GameTextClass::Get_Indexed_Text_ID(unsigned index) const
{
    if (index >= TotalStrings) {
        QV_ASSERT(index < TotalStrings);
        return EmptyID;
    }
    return TextIDData[index];
}

void GameTextClass::Set_Text(uint32_t crc, const std::wstring& text)
{
    AddedText[crc] = text;
}

/*
** First miss of a CRC since initialisation: remembered, logged (when the ID is
** known) and the missing-text log rewritten.
*/
void GameTextClass::Report_Missing_Text(uint32_t crc, const char* text_identifier)
{
    for (int i = 0; i < TrackedUnfound.Count(); ++i) {
        if (TrackedUnfound[i].CRC == crc) return;
    }
    TrackedUnfoundEntryClass entry;
    entry.CRC = crc;
    entry.ID  = text_identifier ? text_identifier : UNRESOLVED_ID;
    TrackedUnfound.Add(entry);

    if (text_identifier) {
        Debug_Printf("Warning: Text ID '%s' not found in GameText (CRC = %d) - will be tagged as missing.\n",
                     text_identifier, static_cast<int32_t>(crc));
    }
    Write_Missing_Text_Log();
}

/*
** The whole list of this object, one line per ID; a single zero byte when empty.
*/
void GameTextClass::Write_Missing_Text_Log() const
{
    FileClass log;
    if (log.Open(MISSING_TEXT_LOG, FILE_OPEN_GENERIC_WRITE)) {
        const char zero = 0;
        log.Write(&zero, 1);
        log.Close();
    }
    if (TrackedUnfound.Count() == 0 || !log.Open(MISSING_TEXT_LOG, FILE_OPEN_GENERIC_WRITE)) return;

    std::string lines;
    for (int i = 0; i < TrackedUnfound.Count(); ++i) {
        const TrackedUnfoundEntryClass& entry = TrackedUnfound[i];
        char number[16];
        std::snprintf(number, sizeof(number), "%d", static_cast<int32_t>(entry.CRC));
        lines += "'" + entry.ID + "' - CRC " + number + "\r\n";
    }
    log.Write(lines.data(), static_cast<int>(lines.size()));
    log.Close();
}
