#include "RTS/DynamicTrackFXManager.h"

#include "QVRender/QVRender.h"
#include "RTS/DatabaseMap.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

DynamicTrackFXManagerClass TheDynamicTrackFXManager;

namespace {

// Record names are upper-cased in a buffer of the first size, looked-up names in one of the second.
constexpr size_t EVENT_NAME_SIZE  = 256;
constexpr size_t LOOKUP_NAME_SIZE = 260;

} // namespace

// --- The record ---------------------------------------------------------------------------

DynamicTrackFXClass::DynamicTrackFXClass(XMLDatabase* xml)
{
    width                    = 20.0f;
    opacity                  = 1.0f;
    segment_length           = 10.0f;
    Render_Mode              = "ALPHA";
    min_geometry_lod         = 0.0f;
    fade_begin_distance      = 40.0f;
    fade_end_distance        = 80.0f;
    fade_distance_per_second = 20.0f;
    if (xml == nullptr) {
        Assert_Failed("database_object_entry != NULL", __FILE__, __LINE__);
        return;
    }
    Parse_Database_Entry(*xml);
}

void DynamicTrackFXClass::Parse_Database_Entry(XMLDatabase& xml)
{
    std::string name;
    xml.Get_Attribute("name", name);
    Name = Build_Uppercase_String(name);
    if (xml.Has_Children()) {
        Parse_Database_Record(xml, "DynamicTrackFXClass", Name, DB_TABLE_DYNAMIC_TRACK_FX,
                              static_cast<DynamicTrackFXFieldsStruct*>(this),
                              DB_WALK_NESTED | DB_WALK_UPPERCASE_KEYS | DB_WALK_UPPERCASE_VALUES | DB_WALK_TBD_KEY_ONLY);
    }
}

// --- The manager ------------------------------------------------------------------------------

DynamicTrackFXManagerClass::~DynamicTrackFXManagerClass()
{
    for (auto& entry : DynamicTrackFXEventDataList) {
        delete entry.second;
    }
    DynamicTrackFXEventDataList.clear();
}

bool DynamicTrackFXManagerClass::System_Initialize(const std::string& fx_database_filename)
{
    Initialized = true;
    QV_ASSERT(fx_database_filename.empty() == false);
    Debug_Printf("Creating objects from DynamicTrackFX event database file %s...\n", fx_database_filename.c_str());
    FileName = fx_database_filename;
    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(FileName, true))) {
        Debug_Printf("Error: Unable to open XML file %s\n", FileName.c_str());
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        Debug_Printf("Error: Can't create objects from dynamic track effects database file %s\n", FileName.c_str());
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
        auto* track = new DynamicTrackFXClass(&xml);
        if (!DynamicTrackFXEventDataList.emplace(CRC32_Text(Build_Uppercase_String(track->Name)), track).second) {
            delete track;   // the first record of a name stays
        }
    } while (SUCCEEDED(xml.Next_Sibling()));
    return true;
}

void DynamicTrackFXManagerClass::System_Shutdown()
{
    for (auto& entry : DynamicTrackFXEventDataList) {
        delete entry.second;
    }
    DynamicTrackFXEventDataList.clear();
    FileName.clear();
    Initialized = false;
}

DynamicTrackFXClass* DynamicTrackFXManagerClass::Create_Track_Effect(const std::string& name) const
{
    QV_ASSERT(Initialized == true);
    if (name.empty() || DynamicTrackFXEventDataList.empty()) {
        return nullptr;
    }
    if (name.size() >= LOOKUP_NAME_SIZE) {
        Assert_Failed("name.size() < sizeof( name_string )", __FILE__, __LINE__);
        return nullptr;
    }
    auto found = DynamicTrackFXEventDataList.find(CRC32_Text(Build_Uppercase_String(name)));
    if (found == DynamicTrackFXEventDataList.end()) {
        return nullptr;
    }
    const DynamicTrackFXClass* track = found->second;
    if (track == nullptr) {
        Assert_Failed("track != NULL", __FILE__, __LINE__);
        return nullptr;
    }
    if (track->min_geometry_lod > QVRender::Get_Detail_Settings().EnvironmentDetail) {
        return nullptr;   // no track at this detail level
    }
    return new DynamicTrackFXClass(*track);
}
