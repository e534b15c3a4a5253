#pragma once
// The list of battle and campaign maps the programs can offer.
//
// Start-up scans the map folders once (the official ".\Data\Art\Maps\", then the
// custom ".\Data\CustomMaps\" and every mod's maps folder) on disk and in the
// archives, and reads only the header part of each map file into a MapInfoClass:
// names, player count, kind, environment, keywords, start positions and preview. The
// set-up dialogs and lobbies list the records, the game-mode manager draws a map for
// a battle at a planet that names none, the command bar reads a map's UI objects.
//
// Map files are chunk files written by the map editor; the rest of a file (the game
// mode's content) belongs to map loading and is skipped here. Official files always
// keep their record; custom and mod files only when the header marks them custom.
//
// After the scan the records stay as they are for the program's life, except each
// record's file CRC, computed on its first request. Main thread only.

#include "ROZuv/DynamicVector.h"
#include "ROZuv/QVMath/Vector2.h"

#include <cstdint>
#include <string>

class RandomClass;

// One map file's header data.
class MapInfoClass
{
public:
    MapInfoClass() = default;
    ~MapInfoClass();                       // frees the preview
    MapInfoClass(const MapInfoClass&) = delete;
    MapInfoClass& operator=(const MapInfoClass&) = delete;

    std::string   File_Name;               // the path the scan found the file under
    std::wstring  Map_Name;                // text ID of the name; the path when there is none
    std::wstring  Display_Name;            // "(players) name"; set only from a name ID
    std::wstring  Location_Type_Name;      // object type of the battle's location
    std::wstring  Game_Type_Keywords;      // upper-cased, at most 1,023 characters
    int32_t       Map_Type = -1;           // 0 galactic, 1 land, 2 space
    int32_t       Environment = -1;        // 0 temperate .. 7 space
    int32_t       Faction = -1;            // faction code of the map
    int32_t       Player_Count = 0;
    int32_t       Max_Base_Level = 0;      // highest ground or star base level the map takes
    uint8_t       Is_Custom_Map = 0;       // 1 for a map made by users
    uint8_t       Has_Start_Positions = 0; // nonzero: the file carries start positions to show
    uint32_t      File_CRC = 0;            // CRC-32 of the whole file; 0 until first asked
    Vector2       Map_Size;                // in the unit of the start positions
    DynamicVectorClass<Vector2> Start_Positions;
    unsigned char* Preview_Data = nullptr; // a complete image file, owned
    int32_t       Preview_Size = 0;
};

// One UI-object record of a map: four values the galactic command bar interprets.
struct MapUIObjectStruct
{
    uint32_t Values[4] = {0, 0, 0, 0};     // micro chunks 12, 13, 14, 15
};

class MapManagerClass
{
public:
    // Chunks and micro chunks of a map file that the list reads.
    enum
    {
        CHUNK_HEADER = 0,
        CHUNK_UI_OBJECTS = 2,
        CHUNK_START_POSITIONS = 3,
        CHUNK_UI_OBJECT = 11,
        CHUNK_PREVIEW = 19,
    };

    // Longest keyword text kept.
    static constexpr int MAX_KEYWORD_CHARACTERS = 1023;

    MapManagerClass() = default;
    ~MapManagerClass();

    MapManagerClass(const MapManagerClass&) = delete;
    MapManagerClass& operator=(const MapManagerClass&) = delete;

    // Builds the list. Without official maps: an assertion, and the old list stays.
    void Scan_For_Maps();
    // Appends the disk's, then the archives' matches of the pattern (folder ending in
    // a backslash, then a wildcard name), each path once.
    static void Find_Map_Files(const char* pattern, DynamicVectorClass<std::string>& list);
    // Fills the record from the file's header; a file that does not open leaves it.
    static void Parse_Map_Info(const std::string& path, MapInfoClass* record);

    int          Get_Map_Count() const { return MapCount; }
    MapInfoClass* Get_Map(int index) const { return index >= 0 && index < MapCount ? &Maps[index] : nullptr; }
    // The first record whose file name equals the name ignoring ASCII case, or null.
    MapInfoClass*      Get_Map_Info(const std::string& name) const;
    const std::string& Find_Map_File_Name(const std::string& name) const;   // empty when none
    // The CRC-32 of the whole file, computed once; 0 for a file that cannot be read.
    static uint32_t Get_Map_CRC(MapInfoClass* record);
    // The map's UI-object records; true when any was read.
    static bool Read_Map_UI_Objects(const std::string& path, DynamicVectorClass<MapUIObjectStruct>& list);

    // A random map of the game type's kind among those that pass every filter; the
    // empty name when none does. The environment's top bit inverts its test; -1
    // accepts all. The preferred name ends the walk when met but is not favoured.
    // A choice that every machine of a networked game makes for itself must be
    // synchronised: it then draws from the synchronised generator, else from the
    // interface's.
    const std::string& Choose_Random_Map(int game_type, int environment, int faction, int minimum_base_level,
                                         int minimum_player_count, const std::string& preferred_name,
                                         DynamicVectorClass<std::string>* candidates, bool custom,
                                         bool use_exclusion_list, bool start_positions_needed,
                                         bool synchronised = false) const;

    // Tests only: no records.
    void Reset_For_Test();

private:
    MapInfoClass* Maps = nullptr;   // one array; null before the first scan
    int           MapCount = 0;     // valid records at its front
};

extern MapManagerClass MapManager;
