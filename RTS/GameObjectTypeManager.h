#pragma once
// The owner of every object type. At start-up it reads the object files the list file
// names, creates one type per entry, derives variants from their base types over up to
// ten passes, resolves the references by name and runs every type's post-load pass.
// Afterwards it finds types by name (the CRC-32 of the upper-cased name), by name CRC
// and by index, and during development it rebuilds the types whose entries changed on
// disk, in place, so every pointer to a type stays valid.
//
// One manager per program (all members are static). Loading and reloading run on the
// main thread under the manager's lock; lookups take no lock: the set of types changes
// only inside those operations.

#include "RTS/GameObjectType.h"
#include "ROZuv/Assert.h"
#include "ROZuv/XMLDatabase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

constexpr int GAME_OBJECT_TYPE_INDEX_SIGNIFICANT_BITS = 16;
constexpr int MAX_DERIVATION                          = 10;

class FactionClass;

class GameObjectTypeManager
{
public:
    // --- Loading and reloading ---------------------------------------------------------------
    // The whole load. False only when the list file cannot be parsed.
    static bool Read_Parse_Game_Object_Databases(const char* list_file_name = ".\\Data\\XML\\GameObjectFiles.xml");
    // Reads ".\Data\XML\" + name: creates its types (no flag), derives its uninitialised
    // types again (derive) or rebuilds its changed entries (reload). False when the file
    // cannot be parsed.
    static bool Create_Game_Objects_From_Database_File(const std::string& file_name, bool reload, bool derive);
    static GameObjectTypeClass* Create_Object_Type(XMLDatabase& entry, int index);
    // Derives the type from its base; false when it names none or the base does not exist.
    static bool Derive_Object_Type(GameObjectTypeClass* type, XMLDatabase& entry);
    // Rebuilds the named type in place when its entry changed; false when it did not.
    static bool Reload_Object_Type(const std::string& name, XMLDatabase& entry);
    // Appends the names of the data files and type scripts changed on disk; true when any.
    static bool Get_Changed_Database_Files(std::vector<std::string>& changed);
    static void Reload_Changed_Databases();
    // The types the last reload rebuilt or derived again (for the game modes to refresh
    // their objects of those types).
    static const std::vector<GameObjectTypeClass*>& Get_Last_Reloaded_Types() { return State().LastReloaded; }

    // Shell-facing names of the two reload steps.
    static bool Get_Changed_Files(std::vector<std::string>& changed) { return Get_Changed_Database_Files(changed); }
    static void Reload_Object_Types() { Reload_Changed_Databases(); }

    // --- Lookups (no lock) -------------------------------------------------------------------
    // Null for a null (asserted) or empty name, a name of 128 characters or more
    // (asserted), or one that no type has.
    static GameObjectTypeClass* Find_Object_Type(const char* name);
    static GameObjectTypeClass* Find_Object_Type(const std::string& name);
    static GameObjectTypeClass* Find_Object_Type_By_CRC(uint32_t crc);
    static int                  Get_Total_Object_Types() { return static_cast<int>(State().ObjectTypeList.size()); }
    static GameObjectTypeClass* Get_Object_Type_By_Index(int index);

    // --- Queries over all types (list order) ----------------------------------------------
    static GameObjectTypeClass* Find_Base_Object_Type(int base_level, const FactionClass* faction, int behavior_type);
    static GameObjectTypeClass* Find_Tech_Advance_Object_Type(int level, const FactionClass* faction);
    static void Get_Object_Types_With_Behavior(std::vector<GameObjectTypeClass*>& out, int behavior_type);
    static void Release_All_Models();

    // --- Weather movement cache -------------------------------------------------------------
    // In a land battle: one movement factor per weather category, sized by the largest
    // category any type names (so every type's look-up is inside it).
    static void  Update_Weather_Movement_Cache(int sub_mode);
    static float Get_Weather_Movement_Factor(int category);

    // --- Types made in code -----------------------------------------------------------------
    // Lists a type the caller owns and adds it under its name (a name already found keeps
    // its first type, asserted).
    static void Add_Object_Type(GameObjectTypeClass* type);
    static void Add_Object_Type_To_Map(GameObjectTypeClass* type);
    // Forgets every type, deleting those the manager created, and the recorded files.
    static void Remove_All_Object_Types();

private:
    struct ScriptRecordStruct
    {
        std::string          Path;
        uint64_t             Time = 0;
        GameObjectTypeClass* Type = nullptr;
    };
    struct StateStruct
    {
        std::recursive_mutex                              Lock;
        std::vector<GameObjectTypeClass*>                 ObjectTypeList;
        std::map<uint32_t, GameObjectTypeClass*>          NameMap;
        std::vector<std::unique_ptr<GameObjectTypeClass>> Owned;
        std::vector<std::string>                          DataFileNames;
        std::vector<uint64_t>                             DataFileTimes;
        std::vector<ScriptRecordStruct>                   ScriptFiles;
        std::vector<float>                                WeatherMovementCache;
        std::vector<GameObjectTypeClass*>                 ChangedTypes;
        std::vector<GameObjectTypeClass*>                 LastReloaded;
    };
    static StateStruct& State();

    static void     Run_Fixups_And_Post_Load(bool record_scripts);
    static void     Clear_Fixup_Lists();
    static void     Check_Sounds();
    static void     Record_Type_Script(GameObjectTypeClass* type);
    static bool     Derive_Uninitialised_Types();
    static uint64_t File_Time(const std::string& path, bool& opened);
};
