#include "RTS/ShipNamesManager.h"

#include "RTS/GameConstants.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameObjectType.h"
#include "RTS/GameObjectTypeManager.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ByteOrder.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/Random.h"
#include "ROZuv/SaveLoad.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/TextConvert.h"

#include <cstring>
#include <random>

namespace {

// What one micro chunk can carry: a name of 126 UTF-16 units and its terminator, a
// file name of 253 bytes and its terminator.
constexpr size_t MAX_SAVED_NAME_UNITS = 126;
constexpr size_t MAX_SAVED_FILE_NAME = 253;

// A Roman numeral below 4000 has at most 15 characters.
constexpr int ROMAN_NUMERAL_BUFFER = 32;

struct RomanRowStruct
{
    int         Value;
    const char* Symbol;
    int         Second_Value;
    const char* Second_Symbol;
};

const RomanRowStruct ROMAN_ROWS[] = {
    {1000, "M", 900, "CM"}, {500, "D", 400, "CD"}, {100, "C", 90, "XC"}, {50, "L", 40, "XL"},
    {10, "X", 9, "IX"},     {5, "V", 4, "IV"},     {1, "I", 0, ""},
};

// Equal texts but for the case of a..z.
bool Equal_Ignoring_Case(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && Find_Substring(a, b, true, false) == 0;
}

bool Write_Micro(ChunkWriterClass* writer, int id, const void* data, int size)
{
    bool ok = writer->Begin_Micro_Chunk(id);
    ok = writer->Write(data, size) && ok;
    return writer->End_Micro_Chunk() && ok;
}

bool Write_Micro_Int(ChunkWriterClass* writer, int id, uint32_t value)
{
    unsigned char bytes[4];
    Write_UInt32_LE(bytes, value);
    return Write_Micro(writer, id, bytes, 4);
}

bool Write_Micro_Address(ChunkWriterClass* writer, int id, const void* pointer)
{
    const uint64_t address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
    unsigned char bytes[8];
    Write_UInt32_LE(bytes, static_cast<uint32_t>(address));
    Write_UInt32_LE(bytes + 4, static_cast<uint32_t>(address >> 32));
    return Write_Micro(writer, id, bytes, 8);
}

bool Read_Int(ChunkReaderClass* reader, int32_t& value)
{
    unsigned char bytes[4];
    if (!reader->Read(bytes, 4)) return false;
    value = static_cast<int32_t>(Read_UInt32_LE(bytes));
    return true;
}

bool Read_Address(ChunkReaderClass* reader, uint64_t& value)
{
    unsigned char bytes[8];
    if (!reader->Read(bytes, 8)) return false;
    value = static_cast<uint64_t>(Read_UInt32_LE(bytes)) | (static_cast<uint64_t>(Read_UInt32_LE(bytes + 4)) << 32);
    return true;
}

// The longest start of the name that fits a micro chunk, never splitting a character.
std::wstring Fit_Saved_Name(const std::wstring& name)
{
    std::wstring fitted;
    size_t units = 0;
    for (wchar_t c : name) {
        const size_t width = static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
        if (units + width > MAX_SAVED_NAME_UNITS) break;
        fitted += c;
        units += width;
    }
    return fitted;
}

} // namespace

char* Int_To_Roman_Numeral(int value, char* buffer, int buffer_size)
{
    if (buffer == nullptr || buffer_size <= 0 || value >= 4000) return nullptr;
    int length = 0;
    buffer[0] = '\0';
    auto append = [&](const char* symbol) {
        const int size = static_cast<int>(std::strlen(symbol));
        if (length + size >= buffer_size) return false;
        std::memcpy(buffer + length, symbol, static_cast<size_t>(size) + 1);
        length += size;
        return true;
    };
    for (const RomanRowStruct& row : ROMAN_ROWS) {
        if (value <= 0) break;
        while (value >= row.Value) {
            if (!append(row.Symbol)) return nullptr;
            value -= row.Value;
        }
        if (row.Second_Value > 0 && value >= row.Second_Value) {
            if (!append(row.Second_Symbol)) return nullptr;
            value -= row.Second_Value;
        }
    }
    return buffer;
}

std::wstring TheShipNamesManagerClass::Get_Roman_Numeral(int value)
{
    char buffer[ROMAN_NUMERAL_BUFFER];
    const char* numeral = Int_To_Roman_Numeral(value, buffer, ROMAN_NUMERAL_BUFFER - 1);
    return numeral != nullptr ? UTF8_To_Wide_String(numeral) : std::wstring();
}

TheShipNamesManagerClass::TheShipNamesManagerClass()
    : ListsShuffled(false)
{
    Load_Name_Lists();
}

TheShipNamesManagerClass::NameListStruct* TheShipNamesManagerClass::Find_List(const GameObjectTypeClass* type) const
{
    for (const EntryType& entry : NameLists) {
        if (entry.first == type) return entry.second.Get();
    }
    return nullptr;
}

void TheShipNamesManagerClass::Set_List(const GameObjectTypeClass* type, NameListStruct* list)
{
    for (EntryType& entry : NameLists) {
        if (entry.first == type) {
            entry.second = list;
            return;
        }
    }
    NameLists.emplace_back(type, SmartPtr<NameListStruct>(list));
}

/// A file that cannot be opened or holds no name leaves its type without a list;
/// nothing is reported.
bool TheShipNamesManagerClass::Load_Name_Lists()
{
    ListsShuffled = false;
    NameLists.clear();
    for (const ShipNameTextFileStruct& pair : TheGameConstants.Get_Ship_Name_Text_Files()) {
        const GameObjectTypeClass* type = pair.Type.Get();
        NameListStruct* shared = nullptr;
        for (const EntryType& entry : NameLists) {
            if (entry.second && Equal_Ignoring_Case(entry.second->FileName, pair.Text)) shared = entry.second.Get();
        }
        if (shared != nullptr) {
            Set_List(type, shared);
            continue;
        }
        FileClass file;
        if (!file.Open(pair.Text, FILE_OPEN_GENERIC_READ)) continue;
        file.Set_Read_Line_As_Wide_Char(true);
        NameListStruct* list = nullptr;
        std::wstring line;
        while (file.Read_Line(line)) {
            std::wstring name;
            for (wchar_t c : line) {
                if (c != L'\r') name += c;
            }
            if (name.empty()) continue;
            if (list == nullptr) {
                list = new NameListStruct();
                list->FileName = pair.Text;
                Set_List(type, list);
            }
            list->Names.push_back(name);
        }
    }
    return true;
}

/// One generator serves every list in table order, so a list shared by several types
/// is shuffled once for each of them.
void TheShipNamesManagerClass::Shuffle_Lists()
{
    std::mt19937 generator(SyncRandom.Get_Seed());
    for (EntryType& entry : NameLists) {
        if (!entry.second) continue;
        std::vector<std::wstring>& names = entry.second->Names;
        for (size_t i = 1; i < names.size(); ++i) {
            const uint32_t bound = static_cast<uint32_t>(i + 1);
            uint32_t value = generator();
            while (value / bound >= 0xFFFFFFFFu / bound && 0xFFFFFFFFu % bound != static_cast<uint32_t>(i)) {
                value = generator();
            }
            const size_t j = value % bound;
            if (j != i) std::swap(names[i], names[j]);
        }
    }
}

const wchar_t* TheShipNamesManagerClass::Get_Next_Name(const GameObjectTypeClass* type)
{
    static std::wstring name_buffer;
    if (GameModeManager.Is_Demo_Attract_Mode()) return nullptr;
    if (!ListsShuffled) {
        ListsShuffled = true;
        Shuffle_Lists();
    }
    NameListStruct* list = Find_List(type);
    if (list == nullptr) return nullptr;
    if (list->Names.empty()) {
        Assert_Failed("it->second->Names.size() == 0", __FILE__, __LINE__);
        return nullptr;
    }
    int index = list->NextNameIndex;
    if (index < 0 || index >= static_cast<int>(list->Names.size())) index = 0;
    const int pass = list->PassCount;
    name_buffer = L"\"" + list->Names[static_cast<size_t>(index)];
    if (pass > 0) {
        const std::wstring numeral = Get_Roman_Numeral(pass);
        if (!numeral.empty()) name_buffer += L" " + numeral;
    }
    name_buffer += L"\"";
    ++index;
    if (index >= static_cast<int>(list->Names.size())) {
        index = 0;
        list->PassCount = pass + 1;
    }
    list->NextNameIndex = index;
    return name_buffer.c_str();
}

void TheShipNamesManagerClass::Reset()
{
    ListsShuffled = false;
    for (EntryType& entry : NameLists) {
        if (!entry.second) continue;
        entry.second->NextNameIndex = 0;
        entry.second->PassCount = 0;
    }
}

// ---------------------------------------------------------------------------------
// Saving and loading

/// Names and file names too long for one micro chunk are saved cut to what fits.
bool TheShipNamesManagerClass::NameListStruct::Save(ChunkWriterClass* writer)
{
    bool ok = Write_Micro_Address(writer, MICRO_LIST_ADDRESS, this);
    SaveLoadClass::Register_Saved_Pointer(this);
    const std::string file_name = FileName.substr(0, MAX_SAVED_FILE_NAME);
    ok = Write_Micro(writer, MICRO_FILE_NAME, file_name.c_str(), static_cast<int>(file_name.size()) + 1) && ok;
    ok = Write_Micro_Int(writer, MICRO_NEXT_NAME_INDEX, static_cast<uint32_t>(NextNameIndex)) && ok;
    ok = Write_Micro_Int(writer, MICRO_NAME_COUNT, static_cast<uint32_t>(Names.size())) && ok;
    ok = Write_Micro_Int(writer, MICRO_PASS_COUNT, static_cast<uint32_t>(PassCount)) && ok;
    for (const std::wstring& name : Names) {
        ok = writer->Begin_Micro_Chunk(MICRO_NAME) && ok;
        ok = writer->Write_Wide_String(Fit_Saved_Name(name).c_str()) && ok;
        ok = writer->End_Micro_Chunk() && ok;
    }
    return ok;
}

/// A position outside the loaded names (a damaged or edited save) starts the list
/// from its first name instead of reading past its end.
bool TheShipNamesManagerClass::NameListStruct::Load(ChunkReaderClass* reader)
{
    bool ok = true;
    while (reader->Open_Micro_Chunk()) {
        int32_t unused = 0;
        switch (reader->Cur_Micro_Chunk_ID()) {
        case MICRO_NEXT_NAME_INDEX: ok = Read_Int(reader, NextNameIndex) && ok; break;
        case MICRO_PASS_COUNT: ok = Read_Int(reader, PassCount) && ok; break;
        case MICRO_FILE_NAME: ok = reader->Read_String(FileName) && ok; break;
        case MICRO_NAME_COUNT: ok = Read_Int(reader, unused) && ok; break;
        case MICRO_NAME: {
            std::wstring name;
            ok = reader->Read_Wide_String(name) && ok;
            if (!name.empty()) Names.push_back(name);
            break;
        }
        case MICRO_LIST_ADDRESS: {
            uint64_t address = 0;
            ok = Read_Address(reader, address) && ok;
            if (address == 0) Assert_Failed("this_ptr", __FILE__, __LINE__);
            SaveLoadClass::Register_Pointer(address, this);
            break;
        }
        default:
            Assert_Failed("false", __FILE__, __LINE__);
            break;
        }
        reader->Close_Micro_Chunk();
    }
    if (NextNameIndex < 0 || NextNameIndex >= static_cast<int32_t>(Names.size())) {
        if (NextNameIndex != 0 || !Names.empty()) {
            Debug_Printf("TheShipNamesManagerClass -- position %d of '%s' is outside its %d names; starting again\n",
                         NextNameIndex, FileName.c_str(), static_cast<int>(Names.size()));
        }
        NextNameIndex = 0;
    }
    return ok;
}

bool TheShipNamesManagerClass::Save(ChunkWriterClass* writer)
{
    bool ok = writer->Begin_Chunk(CHUNK_TABLE);
    ok = Write_Micro_Int(writer, MICRO_ENTRY_COUNT, static_cast<uint32_t>(NameLists.size())) && ok;
    for (const EntryType& entry : NameLists) {
        ok = Write_Micro_Int(writer, MICRO_ENTRY_TYPE, entry.first != nullptr ? entry.first->Get_Name_CRC() : 0) && ok;
        if (entry.second) {
            SaveLoadClass::Request_Pointer_Linkage_Test(__FILE__, __LINE__, entry.second.Get());
            ok = Write_Micro_Address(writer, MICRO_ENTRY_LIST, entry.second.Get()) && ok;
        }
    }
    ok = writer->End_Chunk() && ok;
    for (const EntryType& entry : NameLists) {
        if (!entry.second || SaveLoadClass::Is_Pointer_Saved(entry.second.Get())) continue;
        ok = writer->Begin_Chunk(CHUNK_LIST) && ok;
        ok = entry.second->Save(writer) && ok;
        ok = writer->End_Chunk() && ok;
    }
    return ok;
}

/// The table's entries are sized once from the count, because their list fields
/// are queued for fix-up by address. A count that the chunk cannot hold (each entry
/// takes at least one 6-byte micro chunk) is refused before anything is allocated.
bool TheShipNamesManagerClass::Load_Table(ChunkReaderClass* reader, int& entry_index)
{
    bool ok = true;
    while (reader->Open_Micro_Chunk()) {
        switch (reader->Cur_Micro_Chunk_ID()) {
        case MICRO_ENTRY_COUNT: {
            int32_t count = 0;
            ok = Read_Int(reader, count) && ok;
            if (count < 0 || count > reader->Cur_Chunk_Length() / 6) {
                Debug_Printf("TheShipNamesManagerClass -- %d entries do not fit their chunk\n", count);
                count = 0;
                ok = false;
            }
            LoadedEntries.clear();
            LoadedEntries.resize(static_cast<size_t>(count));
            break;
        }
        case MICRO_ENTRY_TYPE: {
            int32_t crc = 0;
            ok = Read_Int(reader, crc) && ok;
            if (entry_index >= static_cast<int>(LoadedEntries.size())) break;
            GameObjectTypeClass* type = crc != 0 ? GameObjectTypeManager::Find_Object_Type_By_CRC(static_cast<uint32_t>(crc)) : nullptr;
            if (crc != 0 && type == nullptr) Assert_Failed("!crc || *ptr", __FILE__, __LINE__);
            LoadedEntries[static_cast<size_t>(entry_index)].first = type;
            break;
        }
        case MICRO_ENTRY_LIST: {
            uint64_t address = 0;
            ok = Read_Address(reader, address) && ok;
            if (entry_index >= static_cast<int>(LoadedEntries.size())) break;
            if (address != 0) {
                SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&LoadedEntries[static_cast<size_t>(entry_index)].second,
                                                                 address, __FILE__, __LINE__);
            }
            ++entry_index;
            break;
        }
        default:
            Assert_Failed("false", __FILE__, __LINE__);
            break;
        }
        reader->Close_Micro_Chunk();
    }
    return ok;
}

bool TheShipNamesManagerClass::Load(ChunkReaderClass* reader)
{
    NameLists.clear();
    LoadedEntries.clear();
    for (NameListStruct* list : LoadedLists) list->Release_Ref(0);   // of a load whose fix-ups never ran
    LoadedLists.clear();
    SaveLoadClass::Register_Post_Load_Callback(Post_Load_Fixup, this);
    bool ok = true;
    int entry_index = 0;
    while (reader->Open_Chunk()) {
        switch (reader->Cur_Chunk_ID()) {
        case CHUNK_TABLE:
            ok = Load_Table(reader, entry_index) && ok;
            break;
        case CHUNK_LIST: {
            SmartPtr<NameListStruct> list(new NameListStruct());
            ok = list->Load(reader) && ok;
            // Held until the fix-ups hand it to the entries that name it.
            list->Add_Ref(0);
            LoadedLists.push_back(list.Get());
            break;
        }
        default:
            Assert_Failed("false", __FILE__, __LINE__);
            break;
        }
        reader->Close_Chunk();
    }
    if (entry_index != static_cast<int>(LoadedEntries.size())) Assert_Failed("lindex == lsize", __FILE__, __LINE__);
    return ok;
}

void TheShipNamesManagerClass::Post_Load_Fixup(void* data)
{
    TheShipNamesManagerClass* manager = static_cast<TheShipNamesManagerClass*>(data);
    for (EntryType& entry : manager->LoadedEntries) manager->Set_List(entry.first, entry.second.Get());
    manager->LoadedEntries.clear();
    for (NameListStruct* list : manager->LoadedLists) list->Release_Ref(0);
    manager->LoadedLists.clear();
}
