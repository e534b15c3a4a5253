#pragma once
// The game constants: the tuning values of the whole game that belong to no single
// object type, read from ".\Data\XML\GameConstants.xml" as the second start-up step,
// right after every converter exists.
//
// Every element of the file whose text is not empty is a key, at any depth; elements
// without text only group keys. The keys go through the value mapper with the
// GameConstants field table into Values (one member per key, named after the key),
// appending to lists. After the file is read the damage and armour data is derived
// (names, CRCs of the names as written, and the damage-versus-armour table). Late in
// start-up Resolve_References turns category names into masks, finds the raid-force
// faction and resolves the object-type names.
//
// A load always starts from the defaults. Hot_Reload (development only, polled by the
// main loop) reloads when the file's time changed, and leaves exactly the state a
// fresh load of the changed file would: every value back to its never-loaded state,
// then the defaults, the file, the derived data and the references again.
//
// Main thread only. Readers read without locks; nothing here is lock-step state
// except what the simulation reads, which every peer loads from the same file.

#include "RTS/CubicInterpolator.h"
#include "RTS/DatabaseFieldRecords.h"
#include "RTS/DatabaseMap.h"
#include "RTS/LinearInterpolator.h"

#include <cstdint>
#include <string>
#include <vector>

class FactionClass;
class XMLDatabase;

// The most damage and armour types the table holds; further names are dropped.
inline constexpr int MAX_DAMAGE_TYPES = 128;
inline constexpr int MAX_ARMOR_TYPES  = 128;
// Hard-point types index the reticle texture lists.
inline constexpr int HARD_POINT_FIRST = 0;
inline constexpr int HARD_POINT_TOTAL = DATABASE_HARD_POINT_TYPE_COUNT;
// Game languages index the splash-screen and menu-overlay names.
inline constexpr int GAME_CONSTANTS_LANGUAGE_FIRST = 0;
inline constexpr int GAME_CONSTANTS_LANGUAGE_TOTAL = DATABASE_LANGUAGE_COUNT;
// "No Zurrel" and the eight Zurrel types.
inline constexpr int GAME_CONSTANTS_ZURREL_NONE  = -1;
inline constexpr int GAME_CONSTANTS_ZURREL_TOTAL = 8;

// One pair of "ShipNameTextFiles": an object type by name and its name file.
using ShipNameTextFileStruct = DatabaseNameTextPairStruct;

class GameConstantsClass
{
public:
    GameConstantsClass();

    // --- Load cycle ------------------------------------------------------------------
    // Defaults, then the file. False (defaults kept, not loaded) when it cannot be parsed.
    bool System_Initialize(const std::string& xml_data_filename);
    // The defaults back; not loaded.
    void System_Shutdown();
    // Maps the element under the cursor and, recursively, its children.
    void Parse_Database_Entry(XMLDatabase& xml);
    // Every key back to its default; the damage and armour data cleared.
    void Set_Defaults();
    void Clear_Damage_Armor_Data();
    // The damage and armour names, CRCs and table from what the file gave.
    void Post_Process_Database();
    // Category masks, the raid-force faction and the object-type names. Run once the
    // factions and object types are loaded; a hot reload runs it again.
    void Resolve_References();
    // Reloads when the file's time changed since the last load; else logs the skip.
    void Hot_Reload();

    bool               Is_Loaded() const { return IsLoaded; }
    uint64_t           Get_XML_File_Time() const { return XMLFileTime; }
    const std::string& Get_XML_File_Name() const { return XMLFileName; }

    // --- Damage against armour --------------------------------------------------------
    // The table cell; 1.0 after an assertion for an index out of range or a negative cell.
    float Get_Damage_Vs_Armor_Modifier(int damage_type_index, int armor_type_index) const;
    float Get_Damage_Vs_Armor_Modifier_By_CRC(uint32_t damage_name_crc, uint32_t armor_name_crc) const;
    // The first position among the types in use whose name has this CRC; -1 when none.
    int   Get_Damage_Type_Index(uint32_t name_crc) const;
    int   Get_Armor_Type_Index(uint32_t name_crc) const;
    int   Get_Total_Damage_Types() const { return TotalDamageTypes; }
    int   Get_Total_Armor_Types() const { return TotalArmorTypes; }
    const std::vector<std::string>& Get_Damage_Type_Names() const { return DamageTypeNames; }
    const std::vector<std::string>& Get_Armor_Type_Names() const { return ArmorTypeNames; }

    // --- Command rankings -------------------------------------------------------------
    // The first (last) ranking whose mask shares a bit with category_mask; -1 for an
    // empty mask or when none does.
    int Get_First_Command_Ranking_Index(uint64_t category_mask) const;
    int Get_Last_Command_Ranking_Index(uint64_t category_mask) const;
    const std::vector<uint64_t>& Get_Category_Ranking_Masks() const { return CategoryRankingMasks; }

    // --- Per-language and per-hard-point names ------------------------------------------
    // Variant 1 is UK English, whatever the language. "" after an assertion for a
    // language out of range or a language without a name.
    std::string Get_Localized_Splash_Screen_Name(int language, int variant) const;
    std::string Get_Localized_Menu_Overlay_Name(int language) const;
    // Count accessors: 0 for a type out of range. Name accessors: "" for a type or an
    // index out of range. The two disabled lists must hold exactly one name per type.
    int         Get_Hard_Point_Enemy_Target_Reticle_Texture_Count(int hard_point_type) const;
    std::string Get_Hard_Point_Enemy_Target_Reticle_Texture_Name(int hard_point_type, int index) const;
    int         Get_Hard_Point_Enemy_Target_Reticle_Tracked_Texture_Count(int hard_point_type) const;
    std::string Get_Hard_Point_Enemy_Target_Reticle_Tracked_Texture_Name(int hard_point_type, int index) const;
    int         Get_Hard_Point_Friendly_Target_Reticle_Texture_Count(int hard_point_type) const;
    std::string Get_Hard_Point_Friendly_Target_Reticle_Texture_Name(int hard_point_type, int index) const;
    int         Get_Hard_Point_Friendly_Target_Reticle_Tracked_Texture_Count(int hard_point_type) const;
    std::string Get_Hard_Point_Friendly_Target_Reticle_Tracked_Texture_Name(int hard_point_type, int index) const;
    int         Get_Hard_Point_Friendly_Target_Reticle_Repairing_Texture_Count(int hard_point_type) const;
    std::string Get_Hard_Point_Friendly_Target_Reticle_Repairing_Texture_Name(int hard_point_type, int index) const;
    std::string Get_Hard_Point_Friendly_Target_Reticle_Disabled_Texture_Name(int hard_point_type) const;
    std::string Get_Hard_Point_Friendly_Target_Reticle_Disabled_Tracked_Texture_Name(int hard_point_type) const;

    // --- Zurrel presentation ------------------------------------------------------------
    // Entry zurrel_type (0..7) of the income list; 0 after an assertion otherwise, or
    // when the list is shorter.
    float Get_Zurrel_Choice_Income_Percentage(int zurrel_type) const;
    // Entry 0 for "no Zurrel" (-1), entry 1 for any of the eight types; 1.0 after an
    // assertion outside -1..7, or when the list lacks the entry.
    float Get_Particle_Brightness_For_Zurrel(int zurrel_type) const;
    float Get_Particle_Scale_For_Zurrel(int zurrel_type) const;
    float Get_Particle_Energy_For_Zurrel(int zurrel_type) const;
    // Entry index of the list; null for a negative index or one past the end.
    const char* Get_Zurrel_Choice_Icon_Name(int index) const;
    const char* Get_Zurrel_Choice_Name(int index) const;
    const char* Get_Zurrel_Choice_Benefit(int index) const;
    const char* Get_Zurrel_Mission_Requirement_Icon_Name(int index) const;
    const char* Get_Zurrel_Choice_Encyclopedia(int index) const;
    const char* Get_Zurrel_Planet_Icon(int index) const;
    const char* Get_Zurrel_Planet_Icon_Encyclopedia_Name(int index) const;
    const char* Get_Zurrel_Planet_Icon_Encyclopedia_Desc(int index) const;

    // --- Bounties and the raid force ------------------------------------------------------
    // The value stored for exactly this mask; 0 when it has none.
    float Get_Default_Bounty_SP(uint64_t category_mask) const;
    float Get_Default_Bounty_MP(uint64_t category_mask) const;
    // The faction named by Raid_Force_Required_Faction once resolved; null for none.
    const FactionClass* Get_Raid_Force_Required_Faction_Ptr() const { return RaidForceRequiredFaction; }

    // --- Lists other managers read and, in their tests, fill --------------------------
    DatabaseStringDynamicVectorType& Get_Quickmatch_Map_Exclusion_List() { return Values.Quickmatch_Map_Exclusion_List; }
    DatabaseNameTextPairListType&    Get_Ship_Name_Text_Files() { return Values.ShipNameTextFiles; }

    // Every key's value as read; one accessor per key below, Get_<Key>().
    const GameConstantsFieldsStruct& Get_Values() const { return Values; }
#include "RTS/GameConstantsKeys.inl"

    // The keys, in the order of the key list, and how many there are.
    static const char* const KEY_NAMES[];
    static const int         KEY_COUNT;

private:
    // The never-loaded state of every key, and the defaults on top of it.
    static void Set_Initial_Values(GameConstantsFieldsStruct& values);
    static void Set_Default_Values(GameConstantsFieldsStruct& values);

    // One side of the damage and armour data from its names.
    static int  Build_Type_CRCs(const std::vector<std::string>& names, std::vector<uint32_t>& crcs,
                                const char* default_name, bool is_damage);
    static int  Find_Type_Index(const std::vector<uint32_t>& crcs, int total, uint32_t name_crc);
    void        Apply_Damage_To_Armor_Mods();
    // The shared rules of the indexed and per-type accessors.
    static std::string Get_Reticle_Name(const DatabaseStringDynamicVectorType (&lists)[HARD_POINT_TOTAL],
                                        int hard_point_type, int index, const char* bound_text);
    static int         Get_Reticle_Count(const DatabaseStringDynamicVectorType (&lists)[HARD_POINT_TOTAL],
                                         int hard_point_type);
    static std::string Get_Single_Reticle_Name(const DatabaseStringDynamicVectorType (&lists)[HARD_POINT_TOTAL],
                                               int hard_point_type, const char* size_text);
    static float       Get_Zurrel_Level_Entry(const DatabaseFloatListType& list, int zurrel_type);
    static const char* Get_Indexed_Name(const DatabaseStringDynamicVectorType& list, int index);
    std::string        Get_Localized_Name(const std::string (&names)[GAME_CONSTANTS_LANGUAGE_TOTAL], int language,
                                          const char* empty_text) const;

    GameConstantsFieldsStruct Values;   // one member per key

    bool        IsLoaded           = false;   // a load succeeded since the last defaults
    bool        ReferencesResolved = false;   // Resolve_References ran since start-up
    uint64_t    XMLFileTime        = 0;       // the file's write time at the last load; 0: not a disk file
    std::string XMLFileName;                  // the name of the last successful load

    std::vector<uint64_t>    CategoryRankingMasks;   // index 0 ranks highest
    std::vector<std::string> DamageTypeNames;        // as written, file order
    std::vector<std::string> ArmorTypeNames;
    std::vector<uint32_t>    DamageTypeCRCs;         // CRC-32 of each name as written
    std::vector<uint32_t>    ArmorTypeCRCs;
    int                      TotalDamageTypes = 0;   // in use, at most MAX_DAMAGE_TYPES
    int                      TotalArmorTypes  = 0;
    // [damage][armour] multiplier; zero outside the types in use.
    float                    DamageVsArmorModTable[MAX_DAMAGE_TYPES][MAX_ARMOR_TYPES] = {};
    const FactionClass*      RaidForceRequiredFaction = nullptr;   // not owned
};

extern GameConstantsClass TheGameConstants;
