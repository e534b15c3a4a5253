#include "RTS/TerrainDecalFXManager.h"

#include "RTS/DatabaseMap.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

TerrainDecalFXManagerClass TheTerrainDecalFXManager;

namespace {

// Names are upper-cased in buffers of this size.
constexpr size_t EVENT_NAME_SIZE = 256;

constexpr unsigned EFFECT_WALK = DB_WALK_NESTED | DB_WALK_UPPERCASE_KEYS | DB_WALK_UPPERCASE_VALUES |
                                 DB_WALK_TBD_KEY_ONLY;

} // namespace

// --- The record ---------------------------------------------------------------------------

TerrainDecalFXClass::TerrainDecalFXClass(XMLDatabase* xml)
{
    Render_Mode   = "OPAQUE";
    Category      = "DEFAULT";
    Intensity     = 1.0f;
    Scale         = Vector2(100.0f, 100.0f);
    Z_Angle       = 0.0f;
    Fadeout_Time  = 10.0f;
    Permanent     = false;
    Slot_Scale    = 1;
    Random_Rotate = false;
    if (xml == nullptr) {
        Assert_Failed("database_object_entry != NULL", __FILE__, __LINE__);
        return;
    }
    Parse_Database_Entry(*xml);
}

void TerrainDecalFXClass::Parse_Database_Entry(XMLDatabase& xml)
{
    std::string name;
    xml.Get_Attribute("name", name);
    Name = Build_Uppercase_String(name);
    if (xml.Has_Children()) {
        Parse_Database_Record(xml, "TerrainDecalFXClass", Name, DB_TABLE_TERRAIN_DECAL_FX,
                              static_cast<TerrainDecalFXFieldsStruct*>(this), EFFECT_WALK);
    }
}

bool TerrainDecalFXClass::Place_At(const Vector3& position)
{
    (void)position;
    ++Placements;
    return true;
}

// --- The manager ------------------------------------------------------------------------------

TerrainDecalFXManagerClass::~TerrainDecalFXManagerClass()
{
    for (auto& entry : TerrainDecalFXEventDataList) {
        delete entry.second;
    }
    TerrainDecalFXEventDataList.clear();
    QV_ASSERT(Initialized == false);
}

bool TerrainDecalFXManagerClass::System_Initialize(const std::string& decal_fx_database_filename)
{
    QV_ASSERT(decal_fx_database_filename.empty() == false);
    Debug_Printf("Creating objects from TerrainDecalFX event database file %s...\n", decal_fx_database_filename.c_str());
    FileName = decal_fx_database_filename;
    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(FileName, true))) {
        Debug_Printf("Error: Unable to open XML file %s\n", FileName.c_str());
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        Debug_Printf("Error: Can't create objects from decal effects database file %s\n", FileName.c_str());
        return false;
    }
    do {
        std::string name;
        xml.Get_Attribute("Name", name);
        if (name.size() >= EVENT_NAME_SIZE) {
            // Refused: the name does not fit the buffer it is upper-cased in.
            Assert_Failed("key_name.size() < sizeof( event_name )", __FILE__, __LINE__);
            continue;
        }
        auto* decal = new TerrainDecalFXClass(&xml);
        decal->Name = Build_Uppercase_String(name);
        if (!TerrainDecalFXEventDataList.emplace(CRC32_Text(decal->Name), decal).second) {
            delete decal;   // the first record of a name stays
        }
    } while (SUCCEEDED(xml.Next_Sibling()));
    return true;
}

void TerrainDecalFXManagerClass::System_Shutdown()
{
    for (auto& entry : TerrainDecalFXEventDataList) {
        delete entry.second;
    }
    TerrainDecalFXEventDataList.clear();
    FileName.clear();
    Initialized = false;
}

TerrainDecalFXClass* TerrainDecalFXManagerClass::Find_Event(const std::string& event_name) const
{
    if (event_name.empty() || TerrainDecalFXEventDataList.empty()) {
        return nullptr;
    }
    if (event_name.size() >= EVENT_NAME_SIZE) {
        Assert_Failed("event_name.size() < sizeof( name_string )", __FILE__, __LINE__);
        return nullptr;
    }
    auto found = TerrainDecalFXEventDataList.find(CRC32_Text(Build_Uppercase_String(event_name)));
    if (found == TerrainDecalFXEventDataList.end()) {
        return nullptr;
    }
    if (found->second == nullptr) {
        Assert_Failed("decal_event != NULL", __FILE__, __LINE__);
    }
    return found->second;
}

bool TerrainDecalFXManagerClass::Create_Decal(const std::string& event_name, const Vector3& position) const
{
    if (event_name.empty()) {
        return false;
    }
    TerrainDecalFXClass* decal = Find_Event(event_name);
    if (decal == nullptr) {
        Debug_Printf("WARNING: Unable to find TerrainDecalFX event data for %s\n", event_name.c_str());
        return false;
    }
    decal->Place_At(position);
    return true;
}
