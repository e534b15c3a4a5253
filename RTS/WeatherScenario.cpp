#include "RTS/WeatherScenarioManager.h"

#include "RTS/DatabaseMap.h"
#include "RTS/WeatherSystem.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/XMLDatabase.h"

// ---- Patterns --------------------------------------------------------------------

namespace {

bool Map_Pattern_Key(void* context, const std::string& key, const std::string& value, XMLDatabase& xml)
{
    WeatherPatternFieldsStruct* fields = static_cast<WeatherPatternClass*>(context);
    if (!TheDatabaseMapper.Map_DB_Data_By_Table(DB_TABLE_WEATHER_PATTERN, key, value, fields, &xml, false)) {
        Debug_Printf("Warning: WeatherPatternClass::Parse_Database_Entry() - Unprocessed entry '%s' with value '%s'.\n",
                     key.c_str(), value.c_str());
    }
    return true;
}

}   // namespace

WeatherPatternClass::WeatherPatternClass(XMLDatabase* database_object_entry)
{
    Parse_Database_Entry(database_object_entry);
}

bool WeatherPatternClass::Parse_Database_Entry(XMLDatabase* database_object_entry)
{
    if (database_object_entry == nullptr) {
        Assert_Failed("database_object_entry != NULL", __FILE__, __LINE__);
        return false;
    }
    std::string name;
    database_object_entry->Get_Attribute("name", name);
    Name = Build_Uppercase_String(name);
    Type = Weather_Type_From_Name(Name);
    if (Type < 0) {
        Warning_Message_Popup("Invalid Weather Phase Name while parsing WeatherScenarios.xml, defaulting to CLEAR");
        Type = WEATHER_CLEAR;
    }
    if (database_object_entry->Has_Children()) {
        Parse_Database_Entry_Children(*database_object_entry, "WeatherPatternClass", Name, "false", nullptr,
                                      &Map_Pattern_Key, this,
                                      DB_WALK_NESTED | DB_WALK_UPPERCASE_KEYS | DB_WALK_UPPERCASE_VALUES
                                          | DB_WALK_TBD_KEY_ONLY);
    }
    return true;
}

// ---- Scenarios -------------------------------------------------------------------

namespace {

// "1", or a word beginning with Y or T, after upper-casing.
bool Is_True_Word(const std::string& value)
{
    const std::string& upper = Build_Uppercase_String(value);
    return upper == "1" || (!upper.empty() && (upper[0] == 'Y' || upper[0] == 'T'));
}

}   // namespace

WeatherScenarioClass::WeatherScenarioClass(XMLDatabase* database_object_entry)
{
    if (database_object_entry == nullptr) {
        Assert_Failed("database_object_entry != NULL", __FILE__, __LINE__);
        return;
    }
    std::string value;
    if (database_object_entry->Get_Attribute("name", value)) Name = Build_Uppercase_String(value);
    if (database_object_entry->Get_Attribute("emitter_name", value)) EmitterName = Build_Uppercase_String(value);
    if (database_object_entry->Get_Attribute("randomize_phase_selection", value)) {
        RandomizePhaseSelection = Is_True_Word(value);
    }
    if (database_object_entry->Has_Children() && database_object_entry->Enter_First_Child() == XML_OK) {
        do {
            PatternPtrList.push_back(new WeatherPatternClass(database_object_entry));
        } while (database_object_entry->Next_Sibling() == XML_OK);
        database_object_entry->Return_To_Parent();
    }
}

WeatherScenarioClass::~WeatherScenarioClass()
{
    for (WeatherPatternClass* pattern : PatternPtrList) delete pattern;
}

WeatherPatternClass* WeatherScenarioClass::Get_Pattern(int index) const
{
    if (index >= static_cast<int>(PatternPtrList.size())) {
        Assert_Failed("index >= (int)PatternPtrList.size()", __FILE__, __LINE__);
        return nullptr;
    }
    if (index < 0) {
        Assert_Failed("index <0", __FILE__, __LINE__);
        return nullptr;
    }
    return PatternPtrList[static_cast<size_t>(index)];
}

void WeatherScenarioClass::Set_Name(const std::string& name)
{
    Name = Build_Uppercase_String(name);
}

// ---- The manager -----------------------------------------------------------------

bool WeatherScenarioManager::System_Initialize(const std::string& database_filename, bool reload)
{
    QV_ASSERT(database_filename.empty() == false);
    Debug_Printf("Creating objects from WeatherScenario event database file %s...\n", database_filename.c_str());
    MasterXMLFileName = database_filename;

    if (reload) {
        FileClass file;
        const bool opened = file.Open(database_filename, FILE_OPEN_GENERIC_READ);
        QV_ASSERT(opened == true);
        const uint64_t stamp = opened ? file.Get_File_Time() : 0;
        if (!opened || stamp <= FileTimeStamp) {
            Initialized = true;
            return true;
        }
        FileTimeStamp = stamp;
    }

    Clear();
    Debug_Printf("Creating Weather Scenarios from WeatherScenario database file %s\n", database_filename.c_str());
    QV_ASSERT(MasterXMLFileName.size() > 0);

    XMLDatabase xml;
    const XMLResultType result = xml.Parse_File(database_filename, true);
    if (result != XML_OK) {
        Debug_Printf("Error: Can't create WeatherScenarios from WeatherScenario database file %s\n",
                     database_filename.c_str());
        Assert_Failed("false", __FILE__, __LINE__);
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        return false;
    }
    // The cursor starts on the first top-level element.
    if (xml.Get_Current_Node() != nullptr) {
        do {
            Add_Scenario(new WeatherScenarioClass(&xml));
        } while (xml.Next_Sibling() == XML_OK);
    }
    Initialized = true;
    return true;
}

bool WeatherScenarioManager::Add_Scenario(WeatherScenarioClass* scenario)
{
    if (scenario == nullptr) {
        Assert_Failed("scenario != NULL", __FILE__, __LINE__);
        return false;
    }
    const std::string& name = scenario->Get_Name();
    const uint32_t key = CRC32_Bytes(name.data(), static_cast<int>(name.size()), 0);
    if (!Scenarios.emplace(key, scenario).second) {
        delete scenario;   // the first of a name stays; the later one is not kept
        return false;
    }
    return true;
}

void WeatherScenarioManager::Clear()
{
    for (auto& entry : Scenarios) delete entry.second;
    Scenarios.clear();
    Initialized = false;
}

WeatherScenarioClass* WeatherScenarioManager::Find_Scenario(const std::string& name) const
{
    if (name.empty() || Scenarios.empty()) return nullptr;
    if (name.size() >= 256) {
        Assert_Failed("name.size() < sizeof( name_string )", __FILE__, __LINE__);
        return nullptr;
    }
    const std::string& upper = Build_Uppercase_String(name);
    auto entry = Scenarios.find(CRC32_Bytes(upper.data(), static_cast<int>(upper.size()), 0));
    if (entry == Scenarios.end()) return nullptr;
    if (entry->second == nullptr) Assert_Failed("scenario != NULL", __FILE__, __LINE__);
    return entry->second;
}
