#include "RTS/GameObjectTypeManager.h"

#include "RTS/DatabaseListFile.h"
#include "RTS/Faction.h"
#include "RTS/GameConstants.h"
#include "RTS/HardPointData.h"
#include "RTS/ReferenceClasses.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

#include <algorithm>
#include <set>

namespace {

constexpr const char* DATA_FOLDER   = ".\\Data\\XML\\";
constexpr const char* SCRIPT_FOLDER = ".\\Data\\Scripts\\GameObject\\";
constexpr size_t      PATH_LIMIT    = 128;

std::string Data_Path(const std::string& file_name)
{
    std::string path = std::string(DATA_FOLDER) + file_name;
    if (path.size() >= PATH_LIMIT) {
        Assert_Failed("strlen(xml_filepath) < sizeof(xml_filepath)", __FILE__, __LINE__);
    }
    return path;
}

bool Contains(const std::vector<GameObjectTypeClass*>& list, const GameObjectTypeClass* type)
{
    return std::find(list.begin(), list.end(), type) != list.end();
}

} // namespace

GameObjectTypeManager::StateStruct& GameObjectTypeManager::State()
{
    static StateStruct state;
    return state;
}

uint64_t GameObjectTypeManager::File_Time(const std::string& path, bool& opened)
{
    FileClass file;
    opened = file.Open(path, FILE_OPEN_GENERIC_READ);
    if (!opened) {
        return 0;
    }
    const uint64_t time = file.Get_File_Time();
    file.Close();
    return time;
}

// --- Loading ---------------------------------------------------------------------------------------

bool GameObjectTypeManager::Read_Parse_Game_Object_Databases(const char* list_file_name)
{
    if (list_file_name == nullptr) {
        Assert_Failed("object_database_file_list_name != NULL", __FILE__, __LINE__);
        return false;
    }
    StateStruct& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.Lock);
    Debug_Printf("Reading object definition file list %s\n", list_file_name);

    {
        XMLDatabase list;
        Debug_Printf("file_list_db->Read(%s)\n", list_file_name);
        if (!SUCCEEDED(list.Parse_File(list_file_name, true))) {
            Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
            return false;
        }
        // The parsed document's cursor stands on the root's first child.
        if (list.Get_Current_Node() != nullptr) {
            do {
                std::string key;
                std::string name;
                list.Get_Key(&key);
                list.Get_Value(&name);
                if (key != "File") {
                    Assert_Failed("strcmp(key, \"File\") == 0", __FILE__, __LINE__);
                }
                const std::string path = Data_Path(name);
                Debug_Printf("Adding file %s\n", path.c_str());
                bool opened = false;
                const uint64_t time = File_Time(path, opened);
                if (!opened) {
                    Debug_Printf("Error: Read_Parse_Game_Object_Databases failed to find specified file - %s\n",
                                 path.c_str());
                    Assert_Failed("false", __FILE__, __LINE__);
                    continue;
                }
                state.DataFileNames.push_back(name);
                state.DataFileTimes.push_back(time);
            } while (SUCCEEDED(list.Next_Sibling()));
        }
    }

    bool done = false;
    for (int pass = 0; !done && pass < MAX_DERIVATION; ++pass) {
        Debug_Printf("***** Parsing game object types - pass %d *****\n", pass);
        if (pass == 0) {
            for (const std::string& name : state.DataFileNames) {
                Create_Game_Objects_From_Database_File(name, false, false);
            }
        } else {
            Derive_Uninitialised_Types();
        }
        Run_Fixups_And_Post_Load(true);
        done = true;
        for (GameObjectTypeClass* type : state.ObjectTypeList) {
            if (!type->Is_Initialized()) {
                done = false;
            }
        }
    }
    // Types still uninitialised (a missing base, a cycle) stay as they are.

    Clear_Fixup_Lists();
    state.ChangedTypes.clear();
    Check_Sounds();
    return true;
}

// Derivation passes read each file that has uninitialised types once, deriving those
// types; true when any was found.
bool GameObjectTypeManager::Derive_Uninitialised_Types()
{
    StateStruct& state = State();
    bool found = false;
    for (const std::string& name : state.DataFileNames) {
        bool file_has_uninitialised = false;
        for (GameObjectTypeClass* type : state.ObjectTypeList) {
            if (!type->Is_Initialized() && type->Get_File_Name() == name) {
                file_has_uninitialised = true;
                break;
            }
        }
        if (file_has_uninitialised) {
            found = true;
            Create_Game_Objects_From_Database_File(name, false, true);
        }
    }
    return found;
}

void GameObjectTypeManager::Run_Fixups_And_Post_Load(bool record_scripts)
{
    StateStruct& state = State();
    Fixup_All_References();
    for (GameObjectTypeClass* type : state.ObjectTypeList) {
        if (type == nullptr) {
            Assert_Failed("ObjectTypeList[ object_index ] != NULL", __FILE__, __LINE__);
            continue;
        }
        type->Post_Load_Pass();
        if (record_scripts && type->Is_Initialized() && !type->Lua_Script.empty()) {
            Record_Type_Script(type);
        }
    }
}

void GameObjectTypeManager::Record_Type_Script(GameObjectTypeClass* type)
{
    StateStruct& state = State();
    // One record per type, however many passes see it initialised.
    for (const ScriptRecordStruct& record : state.ScriptFiles) {
        if (record.Type == type) {
            return;
        }
    }
    std::string path = std::string(SCRIPT_FOLDER) + type->Lua_Script;
    if (type->Lua_Script.find('.') == std::string::npos) {
        path += ".lua";
    }
    if (path.size() >= PATH_LIMIT) {
        Assert_Failed("strlen(lua_filepath) < sizeof(lua_filepath)", __FILE__, __LINE__);
    }
    Debug_Printf("Adding file %s\n", path.c_str());
    bool opened = false;
    const uint64_t time = File_Time(path, opened);
    if (!opened) {
        Debug_Printf("Error: Read_Parse_Game_Object_Databases failed to find specified file - %s\n", path.c_str());
        Assert_Failed("false", __FILE__, __LINE__);
        return;
    }
    state.ScriptFiles.push_back({path, time, type});
}

void GameObjectTypeManager::Clear_Fixup_Lists()
{
    Debug_Printf("Name fixup list size = %d\n", NameReferenceClass::Get_Fixup_List_Count());
    Debug_Printf("Multi name fixup list size = %d\n", MultiNameReferenceClass::Get_Fixup_List_Count());
    Clear_All_Reference_Fixup_Lists();
}

void GameObjectTypeManager::Check_Sounds()
{
    for (GameObjectTypeClass* type : State().ObjectTypeList) {
        if (type == nullptr) {
            Assert_Failed("type != NULL", __FILE__, __LINE__);
            continue;
        }
        const char* name = type->Get_Name().c_str();
        if (type->SFXEvent_Ambient_Loop.Get() != nullptr) {
            if (type->SFXEvent_Ambient_Loop.Get() == type->SFXEvent_Engine_Idle_Loop.Get()) {
                Debug_Printf("WARNING: Object type '%s' has same ambient loop and engine idle loop\n", name);
            }
            if (type->SFXEvent_Ambient_Loop.Get() == type->SFXEvent_Engine_Moving_Loop.Get()) {
                Debug_Printf("WARNING: Object type '%s' has same ambient loop and engine moving loop\n", name);
            }
        }
        bool any_attack = false;
        for (const SFXEventReferenceClass& event : type->SFXEvent_Attack_Hardpoint) {
            any_attack = any_attack || event.Get_Name() != nullptr;
        }
        if (any_attack) {
            for (int i = 0; i < HARD_POINT_TOTAL; ++i) {
                if (type->SFXEvent_Attack_Hardpoint[i].Get_Name() == nullptr) {
                    Debug_Printf("WARNING: %s missing <SFXEvent_Attack_Hardpoint> entry for %s\n", name,
                                 Hard_Point_Type_Name(i));
                }
            }
        }
        std::set<int> warned;
        for (int i = 0; i < type->Get_Hard_Point_Count(); ++i) {
            HardPointDataClass* hard_point = type->Get_Hard_Point_Data(i);
            if (hard_point == nullptr) {
                Assert_Failed("hard_point_data != NULL", __FILE__, __LINE__);
                continue;
            }
            const int kind = Hard_Point_Type_From_Name(hard_point->Type.c_str());
            if (kind < HARD_POINT_FIRST || kind >= HARD_POINT_TOTAL) {
                Assert_Failed("hard_point_type >= HARD_POINT_FIRST && hard_point_type < HARD_POINT_TOTAL", __FILE__,
                              __LINE__);
                continue;
            }
            if (type->SFXEvent_Hardpoint_Destroyed[kind].Get_Name() == nullptr && warned.insert(kind).second) {
                Debug_Printf("WARNING: %s missing <SFXEvent_Hardpoint_Destroyed> entry for %s\n", name,
                             Hard_Point_Type_Name(kind));
            }
        }
        if (type->Behaves_Like(BEHAVIOR_SELECTABLE, 3) && type->SFXEvent_Select.Get_Name() == nullptr) {
            Debug_Printf("WARNING: %s has SELECTABLE behavior but is missing <SFXEvent_Select> entry.\n", name);
        }
    }
}

bool GameObjectTypeManager::Create_Game_Objects_From_Database_File(const std::string& file_name, bool reload,
                                                                   bool derive)
{
    StateStruct& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.Lock);
    Debug_Printf("Creating game objects from game object database file %s\n", file_name.c_str());
    if (file_name.empty()) {
        Assert_Failed("xml_file.size() > 0", __FILE__, __LINE__);
        return false;
    }
    const std::string path = Data_Path(file_name);
    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(path, true))) {
        Debug_Printf("Error: Can't create objects from game object database file %s\n", path.c_str());
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        return false;
    }
    if (xml.Get_Current_Node() == nullptr) {
        return true;
    }
    // A name met again in the same file belongs to a type the map does not hold: the
    // later entry must never rebuild or re-derive the earlier type.
    std::set<uint32_t> names_seen;
    do {
        std::string name;
        const bool has_name = xml.Get_Attribute("Name", name);
        if (reload || derive) {
            if (!has_name || name.size() >= GAME_OBJECT_TYPE_NAME_LIMIT) {
                continue;
            }
            if (!names_seen.insert(GameObjectTypeClass::Get_Upper_Case_Name_CRC(name)).second) {
                continue;
            }
            GameObjectTypeClass* type = Find_Object_Type(name);
            if (type == nullptr) {
                Assert_Failed(reload ? "game_object_type != NULL" : "derived_object_type != NULL", __FILE__, __LINE__);
                continue;
            }
            if (type->Get_File_Name() != file_name) {
                // The map's type of this name came from another file.
                continue;
            }
            if (reload) {
                Reload_Object_Type(name, xml);
            } else if (!type->Is_Initialized()) {
                Derive_Object_Type(type, xml);
            }
            continue;
        }
        GameObjectTypeClass* type = Create_Object_Type(xml, static_cast<int>(state.ObjectTypeList.size()));
        if (type == nullptr) {
            Assert_Failed("game_object_type != NULL", __FILE__, __LINE__);
            continue;
        }
        type->Set_Entry_Checksum(GameObjectTypeClass::Compute_Entry_Checksum(xml));
        type->Set_File_Name(file_name);
        if (type->Variant_Of_Existing_Type.Get_Name() != nullptr) {
            Derive_Object_Type(type, xml);
        } else {
            type->Set_Initialized(true);
        }
        // IDs are name CRCs: the map holds the first listed type of each ID.
        if (GameObjectTypeClass* listed = Find_Object_Type_By_CRC(type->Get_ID())) {
            {
                std::string message;
                String_Printf(message, "Error: Game object type '%s' (id %d) and object type '%s' (id %d) have "
                              "matching ID's!", listed->Get_Name().c_str(), static_cast<int>(listed->Get_ID()),
                              type->Get_Name().c_str(), static_cast<int>(type->Get_ID()));
                Warning_Message_Popup(message.c_str());
                Assert_Failed("ObjectTypeList[id]->Get_ID() != game_object_type->Get_ID()", __FILE__, __LINE__);
            }
        }
        if (state.ObjectTypeList.size() >= (size_t(1) << GAME_OBJECT_TYPE_INDEX_SIGNIFICANT_BITS)) {
            Assert_Failed("ObjectTypeList.Get_Size() < 1<<GAME_OBJECT_TYPE_INDEX_SIGNIFICANT_BITS", __FILE__, __LINE__);
        }
        state.ObjectTypeList.push_back(type);
        Add_Object_Type_To_Map(type);
    } while (SUCCEEDED(xml.Next_Sibling()));
    return true;
}

GameObjectTypeClass* GameObjectTypeManager::Create_Object_Type(XMLDatabase& entry, int index)
{
    std::string name;
    entry.Get_Attribute("Name", name);
    Debug_Printf("--- Creating new GameObjectTypeClass for key '%s'\n", name.c_str());
    auto type = std::make_unique<GameObjectTypeClass>(&entry, index);
    GameObjectTypeClass* created = type.get();
    State().Owned.push_back(std::move(type));
    return created;
}

bool GameObjectTypeManager::Derive_Object_Type(GameObjectTypeClass* type, XMLDatabase& entry)
{
    if (type == nullptr) {
        Assert_Failed("derived_object_type != NULL", __FILE__, __LINE__);
        return false;
    }
    GameObjectTypeClass* base = type->Variant_Of_Existing_Type.Get();
    if (base == nullptr && type->Variant_Of_Existing_Type.Get_Name() != nullptr) {
        base = Find_Object_Type(type->Variant_Of_Existing_Type.Get_Name());
    }
    if (base == nullptr) {
        return false;
    }
    GameObjectTypeClass::Derive_From_Base_Type(&entry, base, type);
    return true;
}

bool GameObjectTypeManager::Reload_Object_Type(const std::string& name, XMLDatabase& entry)
{
    GameObjectTypeClass* type = Find_Object_Type(name);
    if (type == nullptr) {
        Assert_Failed("game_object_type != NULL", __FILE__, __LINE__);
        return false;
    }
    const int32_t checksum = GameObjectTypeClass::Compute_Entry_Checksum(entry);
    if (checksum == type->Get_Entry_Checksum()) {
        return false;
    }
    const int         index = type->Get_Index();
    const std::string file_name = type->Get_File_Name();
    type->Release_Loaded_Assets();
    // Rebuilt in the same storage: the address, index and name CRC stay valid for every
    // holder, and the file name is kept so the type can be derived again.
    type->~GameObjectTypeClass();
    new (type) GameObjectTypeClass(&entry, index);
    type->Set_Entry_Checksum(checksum);
    type->Set_File_Name(file_name);
    StateStruct& state = State();
    if (!Contains(state.ChangedTypes, type)) {
        state.ChangedTypes.push_back(type);
    }
    if (type->Variant_Of_Existing_Type.Get_Name() != nullptr) {
        // Its base may change in this reload as well: derived in the passes that follow.
        type->Set_Initialized(false);
    } else {
        type->Set_Initialized(true);
    }
    return true;
}

bool GameObjectTypeManager::Get_Changed_Database_Files(std::vector<std::string>& changed)
{
    StateStruct& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.Lock);
    bool any = false;
    for (size_t k = 0; k < state.DataFileNames.size(); ++k) {
        bool opened = false;
        const uint64_t time = File_Time(Data_Path(state.DataFileNames[k]), opened);
        if (opened && time != state.DataFileTimes[k]) {
            changed.push_back(state.DataFileNames[k]);
            any = true;
        }
    }
    for (const ScriptRecordStruct& record : state.ScriptFiles) {
        bool opened = false;
        const uint64_t time = File_Time(record.Path, opened);
        if (opened && time != record.Time) {
            const size_t slash = record.Path.find_last_of('\\');
            changed.push_back(slash == std::string::npos ? record.Path : record.Path.substr(slash + 1));
            any = true;
        }
    }
    return any;
}

void GameObjectTypeManager::Reload_Changed_Databases()
{
    StateStruct& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.Lock);
    state.ChangedTypes.clear();
    for (size_t k = 0; k < state.DataFileNames.size(); ++k) {
        bool opened = false;
        const uint64_t time = File_Time(Data_Path(state.DataFileNames[k]), opened);
        if (opened && time != state.DataFileTimes[k]) {
            state.DataFileTimes[k] = time;
            Create_Game_Objects_From_Database_File(state.DataFileNames[k], true, false);
        }
    }
    for (ScriptRecordStruct& record : state.ScriptFiles) {
        bool opened = false;
        const uint64_t time = File_Time(record.Path, opened);
        if (opened && time != record.Time) {
            record.Time = time;
            record.Type->Create_Type_Script(true);
        }
    }

    // Every type derived (directly or through other variants) from a changed type is
    // derived again, before references are resolved and the post-load pass runs, so
    // every variant gets its post-load values from its own derived data.
    for (bool swept = true; swept;) {
        swept = false;
        for (GameObjectTypeClass* type : state.ObjectTypeList) {
            if (!type->Is_Initialized()) {
                continue;
            }
            GameObjectTypeClass* base = type->Variant_Of_Existing_Type.Get();
            if (base != nullptr && (Contains(state.ChangedTypes, base) || !base->Is_Initialized())) {
                type->Set_Initialized(false);
                swept = true;
            }
        }
    }
    int pass = 0;
    for (; pass < MAX_DERIVATION; ++pass) {
        Debug_Printf("***** Parsing game object types for derivation - pass %d *****\n", pass);
        bool found = false;
        for (GameObjectTypeClass* type : state.ObjectTypeList) {
            if (!type->Is_Initialized()) {
                found = true;
                if (!Contains(state.ChangedTypes, type)) {
                    state.ChangedTypes.push_back(type);
                }
            }
        }
        if (!found) {
            break;
        }
        // The names of rebuilt types are pending again; resolve them so derivation
        // finds the bases by their references.
        Fixup_All_References();
        Derive_Uninitialised_Types();
    }
    if (pass == MAX_DERIVATION) {
        Assert_Failed("pass_number < MAX_DERIVATION", __FILE__, __LINE__);
    }
    Run_Fixups_And_Post_Load(false);
    state.LastReloaded = state.ChangedTypes;
    Clear_Fixup_Lists();
    state.ChangedTypes.clear();
}

// --- Lookups -------------------------------------------------------------------------------------

GameObjectTypeClass* GameObjectTypeManager::Find_Object_Type(const char* name)
{
    if (name == nullptr) {
        Assert_Failed("find_object_name != NULL", __FILE__, __LINE__);
        return nullptr;
    }
    if (name[0] == '\0') {
        return nullptr;
    }
    return Find_Object_Type(std::string(name));
}

GameObjectTypeClass* GameObjectTypeManager::Find_Object_Type(const std::string& name)
{
    if (name.size() >= GAME_OBJECT_TYPE_NAME_LIMIT) {
        Assert_Failed("find_object_name.size() < sizeof( uc_find_object_name )", __FILE__, __LINE__);
        return nullptr;
    }
    return Find_Object_Type_By_CRC(GameObjectTypeClass::Get_Upper_Case_Name_CRC(name));
}

GameObjectTypeClass* GameObjectTypeManager::Find_Object_Type_By_CRC(uint32_t crc)
{
    const StateStruct& state = State();
    auto found = state.NameMap.find(crc);
    return found != state.NameMap.end() ? found->second : nullptr;
}

GameObjectTypeClass* GameObjectTypeManager::Get_Object_Type_By_Index(int index)
{
    const StateStruct& state = State();
    if (index < 0) {
        Assert_Failed("object_list_index >= 0", __FILE__, __LINE__);
        return nullptr;
    }
    if (index >= static_cast<int>(state.ObjectTypeList.size())) {
        Assert_Failed("object_list_index < ObjectTypeList.Get_Count()", __FILE__, __LINE__);
        return nullptr;
    }
    return state.ObjectTypeList[static_cast<size_t>(index)];
}

GameObjectTypeClass* GameObjectTypeManager::Find_Base_Object_Type(int base_level, const FactionClass* faction,
                                                                  int behavior_type)
{
    for (GameObjectTypeClass* type : State().ObjectTypeList) {
        if (type->Get_Base_Level() == base_level && faction != nullptr && type->Is_Affiliated_With_Faction(faction) &&
            type->Behaves_Like(behavior_type, -1)) {
            return type;
        }
    }
    return nullptr;
}

GameObjectTypeClass* GameObjectTypeManager::Find_Tech_Advance_Object_Type(int level, const FactionClass* faction)
{
    for (GameObjectTypeClass* type : State().ObjectTypeList) {
        if (type->Build_Advances_Tech_Level == level && faction != nullptr && type->Is_Affiliated_With_Faction(faction)) {
            return type;
        }
    }
    return nullptr;
}

void GameObjectTypeManager::Get_Object_Types_With_Behavior(std::vector<GameObjectTypeClass*>& out, int behavior_type)
{
    for (GameObjectTypeClass* type : State().ObjectTypeList) {
        if (type->Behaves_Like(behavior_type, -1)) {
            out.push_back(type);
        }
    }
}

void GameObjectTypeManager::Release_All_Models()
{
    for (GameObjectTypeClass* type : State().ObjectTypeList) {
        type->Release_Models();
    }
}

void GameObjectTypeManager::Update_Weather_Movement_Cache(int sub_mode)
{
    if (sub_mode != 1) {
        return;
    }
    StateStruct& state = State();
    int32_t highest = 0;
    for (const GameObjectTypeClass* type : state.ObjectTypeList) {
        highest = std::max(highest, type->Weather_Category);
    }
    const size_t size = static_cast<size_t>(highest) + 1;
    if (state.WeatherMovementCache.size() != size) {
        state.WeatherMovementCache.assign(size, 1.0f);
    }
    // The weather system's speed factors fill the entries once it runs; a factor at or
    // below 0.0001 counts as 1.
    for (float& factor : state.WeatherMovementCache) {
        if (factor <= 0.0001f) {
            factor = 1.0f;
        }
    }
}

float GameObjectTypeManager::Get_Weather_Movement_Factor(int category)
{
    const StateStruct& state = State();
    if (category < 0) {
        Assert_Failed("index >= 0", __FILE__, __LINE__);
        return 1.0f;
    }
    if (category >= static_cast<int>(state.WeatherMovementCache.size())) {
        Assert_Failed("index < WeatherMovementCacheSize", __FILE__, __LINE__);
        return 1.0f;
    }
    return state.WeatherMovementCache[static_cast<size_t>(category)];
}

// --- Types made in code ----------------------------------------------------------------------------

void GameObjectTypeManager::Add_Object_Type(GameObjectTypeClass* type)
{
    if (type == nullptr) {
        return;
    }
    State().ObjectTypeList.push_back(type);
    Add_Object_Type_To_Map(type);
}

void GameObjectTypeManager::Add_Object_Type_To_Map(GameObjectTypeClass* type)
{
    if (type == nullptr) {
        return;
    }
    StateStruct& state = State();
    const uint32_t crc = GameObjectTypeClass::Get_Upper_Case_Name_CRC(type->Get_Name());
    if (state.NameMap.find(crc) != state.NameMap.end()) {
        Assert_Failed("Find_Object_Type(*game_object_type->Get_Name()) == NULL", __FILE__, __LINE__);
        return;
    }
    state.NameMap.emplace(crc, type);
}

void GameObjectTypeManager::Remove_All_Object_Types()
{
    StateStruct& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.Lock);
    state.ObjectTypeList.clear();
    state.NameMap.clear();
    state.Owned.clear();
    state.DataFileNames.clear();
    state.DataFileTimes.clear();
    state.ScriptFiles.clear();
    state.WeatherMovementCache.clear();
    state.ChangedTypes.clear();
    state.LastReloaded.clear();
}
