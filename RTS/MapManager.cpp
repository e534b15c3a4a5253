#include "RTS/MapManager.h"

#include "RTS/GameConstants.h"
#include "RTS/GameModeManager.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ByteOrder.h"
#include "ROZuv/CRC.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/GameText.h"
#include "ROZuv/Log.h"
#include "ROZuv/MegaFileManager.h"
#include "ROZuv/Random.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/TextConvert.h"

#include <cstring>
#include <cwchar>
#include <vector>

MapManagerClass MapManager;

namespace {

// Where the maps are.
const char* const OFFICIAL_MAP_PATTERN = ".\\Data\\Art\\Maps\\*.TED";
const char* const CUSTOM_MAP_PATTERN = ".\\Data\\CustomMaps\\*.TED";
const char* const MOD_MAP_PATTERN = "\\Data\\Art\\Maps\\*.TED";

// Formatted display names are cut to this many characters, as their buffer holds.
constexpr size_t DISPLAY_NAME_LIMIT = 259;

// The name answered when nothing is found; lives as long as the program.
const std::string& No_Name()
{
    static const std::string empty;
    return empty;
}

// A header as read, with the parse defaults of a header that lacks micro chunks.
struct MapHeaderStruct
{
    int32_t      Map_Type = -1;
    int32_t      Player_Count = 1;
    int32_t      Max_Base_Level = 1;
    int32_t      Faction = 0;
    int32_t      Environment = 0;
    bool         Has_Name = false;
    std::wstring Name_ID;
    std::wstring Location_Type_Name;
    std::wstring Game_Type_Keywords;
    uint8_t      Is_Custom_Map = 0;
    float        Size_X = 0.0f;
    float        Size_Y = 0.0f;
    uint8_t      Has_Start_Positions = 0;
};

bool Read_Int(ChunkReaderClass& reader, int32_t& value)
{
    unsigned char bytes[4];
    if (!reader.Read(bytes, 4)) return false;
    value = static_cast<int32_t>(Read_UInt32_LE(bytes));
    return true;
}

bool Read_Float(ChunkReaderClass& reader, float& value)
{
    unsigned char bytes[4];
    if (!reader.Read(bytes, 4)) return false;
    const uint32_t bits = Read_UInt32_LE(bytes);
    std::memcpy(&value, &bits, 4);
    return true;
}

void Read_Header(ChunkReaderClass& reader, MapHeaderStruct& header)
{
    while (reader.Open_Micro_Chunk()) {
        int32_t unused = 0;
        switch (reader.Cur_Micro_Chunk_ID()) {
        case 0: case 4: case 7: Read_Int(reader, unused); break;
        case 1: Read_Int(reader, header.Map_Type); break;
        case 2: Read_Int(reader, header.Player_Count); break;
        case 3: Read_Int(reader, header.Max_Base_Level); break;
        case 5: Read_Int(reader, header.Faction); break;
        case 6: Read_Int(reader, header.Environment); break;
        case 8: header.Has_Name = reader.Read_Wide_String(header.Name_ID); break;
        case 9: reader.Read_Wide_String(header.Location_Type_Name); break;
        case 10: reader.Read_Wide_String(header.Game_Type_Keywords); break;
        case 11: reader.Read(&header.Is_Custom_Map, 1); break;
        case 16: Read_Float(reader, header.Size_X); break;
        case 17: Read_Float(reader, header.Size_Y); break;
        case 18: reader.Read(&header.Has_Start_Positions, 1); break;
        default: break;
        }
        reader.Close_Micro_Chunk();
    }
}

/// The count is checked against what the chunk holds before anything is allocated,
/// so a lying count costs nothing; such a chunk gives no positions.
void Read_Start_Positions(ChunkReaderClass& reader, DynamicVectorClass<Vector2>& positions, const char* path)
{
    positions.Delete_All();
    int32_t count = 0;
    if (!Read_Int(reader, count) || count == 0) return;
    const int room = (reader.Cur_Chunk_Length() - 4) / 8;
    if (count < 0 || count > room) {
        Debug_Printf("MapManagerClass -- %d start positions do not fit their chunk of %d bytes in '%s'\n", count,
                     reader.Cur_Chunk_Length(), path);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        Vector2 position;
        if (!Read_Float(reader, position.X) || !Read_Float(reader, position.Y)) break;
        positions.Add(position);
    }
}

void Upper_Case_Ascii(std::wstring& text)
{
    for (wchar_t& c : text) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - (L'a' - L'A'));
    }
}

// Equal texts but for the case of a..z.
bool Equal_Ignoring_Case(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && Find_Substring(a, b, true, false) == 0;
}

} // namespace

MapInfoClass::~MapInfoClass()
{
    delete[] Preview_Data;
}

MapManagerClass::~MapManagerClass()
{
    Reset_For_Test();
}

void MapManagerClass::Reset_For_Test()
{
    delete[] Maps;
    Maps = nullptr;
    MapCount = 0;
}

void MapManagerClass::Scan_For_Maps()
{
    Debug_Printf("MapManagerClass -- Scanning for maps\n");
    DynamicVectorClass<std::string> official;
    Find_Map_Files(OFFICIAL_MAP_PATTERN, official);

    DynamicVectorClass<std::string> custom;
    Find_Map_Files(CUSTOM_MAP_PATTERN, custom);
    const DynamicVectorClass<std::string>& mods = FileClass::Get_Mod_Package_File_Paths();
    for (int i = 0; i < mods.Get_Count(); ++i) {
        std::string folder = mods[i];
        while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
        Find_Map_Files((folder + MOD_MAP_PATTERN).c_str(), custom);
    }

    if (official.Get_Count() <= 0) {
        Assert_Failed("file_names.Get_Count() > 0", __FILE__, __LINE__);
        return;
    }
    delete[] Maps;
    Maps = new MapInfoClass[static_cast<size_t>(official.Get_Count() + custom.Get_Count())];
    MapCount = official.Get_Count();
    for (int i = 0; i < official.Get_Count(); ++i) Parse_Map_Info(official[i], &Maps[i]);
    for (int i = 0; i < custom.Get_Count(); ++i) {
        MapInfoClass& record = Maps[MapCount];
        Parse_Map_Info(custom[i], &record);
        if (record.Is_Custom_Map == 1) ++MapCount;
    }
}

void MapManagerClass::Find_Map_Files(const char* pattern, DynamicVectorClass<std::string>& list)
{
    if (pattern == nullptr || TheMegaFileManager == nullptr) return;
    const std::string search_pattern = pattern;
    const size_t slash = search_pattern.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? std::string() : search_pattern.substr(0, slash + 1);

    FindFileDataStruct found;
    FindHandleType handle = TheMegaFileManager->Subfile_Find_First(search_pattern, &found);
    if (handle == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = folder + name;
        bool known = false;
        for (int i = 0; i < list.Get_Count() && !known; ++i) known = list[i] == path;
        if (!known) list.Add(path);
    } while (TheMegaFileManager->Subfile_Find_Next(handle, &found));
    if (!TheMegaFileManager->Subfile_Find_Close(handle)) {
        Assert_Failed("TheMegaFileManager->Subfile_Find_Close(file_handle)", __FILE__, __LINE__);
    }
}

/// Reading stops once the header is in and, when it says the file has start
/// positions, once they are in too: a scan reads only the front of each file.
void MapManagerClass::Parse_Map_Info(const std::string& path, MapInfoClass* record)
{
    FileClass file;
    if (!file.Open(path, FILE_OPEN_GENERIC_READ)) return;
    Debug_Printf("   Parsing found map '%s' \n", path.c_str());

    MapHeaderStruct header;
    bool header_seen = false;
    DynamicVectorClass<Vector2> positions;
    std::vector<unsigned char> preview;
    bool has_preview = false;
    {
        ChunkReaderClass reader(&file);
        while (reader.Open_Chunk()) {
            switch (reader.Cur_Chunk_ID()) {
            case CHUNK_HEADER:
                Read_Header(reader, header);
                header_seen = true;
                break;
            case CHUNK_START_POSITIONS:
                Read_Start_Positions(reader, positions, path.c_str());
                break;
            case CHUNK_PREVIEW:
                if (reader.Cur_Chunk_Length() > 0) {
                    if (has_preview) Assert_Failed("map_preview == NULL", __FILE__, __LINE__);
                    preview.assign(static_cast<size_t>(reader.Cur_Chunk_Length()), 0);
                    has_preview = reader.Read(preview.data(), reader.Cur_Chunk_Length());
                    if (!has_preview) preview.clear();
                }
                break;
            default:
                break;
            }
            reader.Close_Chunk();
            if (header_seen && (header.Has_Start_Positions == 0 || positions.Get_Count() > 0)) break;
        }
    }
    file.Close();
    if (record == nullptr) {
        Assert_Failed("map_info_ptr != NULL", __FILE__, __LINE__);
        return;
    }

    record->File_Name = path;
    record->Map_Name = UTF8_To_Wide_String(path);
    record->Map_Type = header.Map_Type;
    record->Environment = header.Environment;
    record->Faction = header.Faction;
    record->Player_Count = header.Player_Count;
    record->Max_Base_Level = header.Max_Base_Level;
    record->Is_Custom_Map = header.Is_Custom_Map;
    record->Has_Start_Positions = header.Has_Start_Positions;
    record->Location_Type_Name = header.Location_Type_Name;
    record->Game_Type_Keywords = header.Game_Type_Keywords.substr(0, MAX_KEYWORD_CHARACTERS);
    Upper_Case_Ascii(record->Game_Type_Keywords);
    record->Start_Positions = positions;
    delete[] record->Preview_Data;
    record->Preview_Data = nullptr;
    record->Preview_Size = 0;
    if (has_preview) {
        record->Preview_Data = new unsigned char[preview.size()];
        std::memcpy(record->Preview_Data, preview.data(), preview.size());
        record->Preview_Size = static_cast<int32_t>(preview.size());
    }
    record->Map_Size = Vector2(header.Size_X, header.Size_Y);

    if (header.Has_Name && !header.Name_ID.empty()) {
        record->Map_Name = header.Name_ID;
        std::wstring name = TheGameText.Get_Text(header.Name_ID);
        if (name == GameTextClass::Missing_Text()) name = header.Name_ID;
        std::wstring display;
        String_Printf(display, L"(%d) %ls", record->Player_Count, name.c_str());
        record->Display_Name = display.substr(0, DISPLAY_NAME_LIMIT);
    }
}

MapInfoClass* MapManagerClass::Get_Map_Info(const std::string& name) const
{
    for (int i = 0; i < MapCount; ++i) {
        if (Equal_Ignoring_Case(Maps[i].File_Name, name)) return &Maps[i];
    }
    return nullptr;
}

const std::string& MapManagerClass::Find_Map_File_Name(const std::string& name) const
{
    const MapInfoClass* record = Get_Map_Info(name);
    return record != nullptr ? record->File_Name : No_Name();
}

uint32_t MapManagerClass::Get_Map_CRC(MapInfoClass* record)
{
    if (record == nullptr) {
        Assert_Failed("map_info", __FILE__, __LINE__);
        return 0;
    }
    if (record->File_CRC != 0) return record->File_CRC;
    FileClass file;
    if (!file.Open(record->File_Name, FILE_OPEN_GENERIC_READ)) return 0;
    const int size = file.Get_Size();
    if (size <= 0) return 0;
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    if (file.Read(bytes.data(), size) != size) return 0;
    file.Close();
    record->File_CRC = Calculate_CRC32(bytes.data(), size, 0);
    return record->File_CRC;
}

/// A value a sub-chunk does not give keeps what the previous record had.
bool MapManagerClass::Read_Map_UI_Objects(const std::string& path, DynamicVectorClass<MapUIObjectStruct>& list)
{
    FileClass file;
    if (!file.Open(path, FILE_OPEN_GENERIC_READ)) return false;
    Debug_Printf("   Parsing found map for UI objects '%s' \n", path.c_str());

    bool result = false;
    MapUIObjectStruct values;
    ChunkReaderClass reader(&file);
    while (reader.Open_Chunk()) {
        const uint32_t id = reader.Cur_Chunk_ID();
        if (id == CHUNK_HEADER || id == CHUNK_START_POSITIONS) {
            reader.Close_Chunk();
            continue;
        }
        if (id != CHUNK_UI_OBJECTS) break;
        while (reader.Open_Chunk()) {
            if (reader.Cur_Chunk_ID() != CHUNK_UI_OBJECT) return result;
            while (reader.Open_Micro_Chunk()) {
                const int micro = reader.Cur_Micro_Chunk_ID();
                if (micro >= 12 && micro <= 15) {
                    int32_t value = 0;
                    if (Read_Int(reader, value)) values.Values[micro - 12] = static_cast<uint32_t>(value);
                }
                result = true;
                reader.Close_Micro_Chunk();
            }
            if (result) list.Add(values);
            reader.Close_Chunk();
        }
        reader.Close_Chunk();
    }
    return result;
}

const std::string& MapManagerClass::Choose_Random_Map(int game_type, int environment, int faction, int minimum_base_level,
                                                      int minimum_player_count, const std::string& preferred_name,
                                                      DynamicVectorClass<std::string>* candidates, bool custom,
                                                      bool use_exclusion_list, bool start_positions_needed,
                                                      bool synchronised) const
{
    const int map_type = GameModeManagerClass::Get_Skirmish_Map_Type(game_type);
    const std::wstring keyword = UTF8_To_Wide_String(GameModeManagerClass::Get_Skirmish_Map_Keyword(game_type));
    const bool invert = (static_cast<uint32_t>(environment) & 0x80000000u) != 0;
    const int32_t wanted_environment = static_cast<int32_t>(static_cast<uint32_t>(environment) & 0x7FFFFFFFu);

    std::vector<std::string> exclusions;
    if (use_exclusion_list) {
        const DatabaseStringDynamicVectorType& list = TheGameConstants.Get_Quickmatch_Map_Exclusion_List();
        for (int i = 0; i < list.Get_Size(); ++i) {
            exclusions.push_back(Build_Uppercase_String(list[i]));
        }
    }

    std::vector<int> chosen;
    for (int i = 0; i < MapCount; ++i) {
        const MapInfoClass& map = Maps[i];
        if (map.Map_Type != map_type) continue;
        // -1 is the inverted test against 0x7FFFFFFF, which no map has: it accepts all.
        if (invert ? map.Environment == wanted_environment : map.Environment != wanted_environment) continue;
        if (faction != -1 && faction != map.Faction) continue;
        if (map.Max_Base_Level < minimum_base_level || map.Player_Count < minimum_player_count) continue;
        if (map.Is_Custom_Map != (custom ? 1 : 0)) continue;
        if (start_positions_needed && map.Has_Start_Positions == 0) continue;
        if (!exclusions.empty()) {
            const std::string path = Build_Uppercase_String(map.File_Name);
            bool excluded = false;
            for (const std::string& entry : exclusions) excluded = excluded || path.find(entry) != std::string::npos;
            if (excluded) continue;
        }
        if (!keyword.empty() && map.Game_Type_Keywords.find(keyword) == std::wstring::npos) continue;

        chosen.push_back(i);
        if (candidates != nullptr) candidates->Add(map.File_Name);
        if (!preferred_name.empty() && preferred_name == map.File_Name) break;
    }
    if (chosen.empty()) return No_Name();
    RandomClass& generator = synchronised ? SyncRandom : UnsyncRandom;
    const int pick = generator.Get(0, static_cast<int>(chosen.size()) - 1);
    return Maps[chosen[static_cast<size_t>(pick)]].File_Name;
}
