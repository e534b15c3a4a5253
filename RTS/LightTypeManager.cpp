#include "RTS/LightTypeManager.h"

#include "RTS/DatabaseMap.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Log.h"
#include "ROZuv/SmartPtr.h"

#include <cstdint>
#include <cstring>
#include <map>

namespace {

std::map<uint32_t, SmartPtr<tvLightSource>> LightTable;
std::string                                 LoadedFileName;
int                                         LoadCount = 0;
bool                                        Loaded    = false;

void Apply(const LightTypeClass& record, tvLightSource& light)
{
    light.Set_Diffuse(record.Diffuse);
    light.Set_Intensity(record.Intensity);
    light.Set_Radius(record.Radius);
    light.Set_Falloff_Start(record.Falloff_Start);
    light.Set_Auto_Destruct_Time(record.Auto_Destruct_Time);
    light.Set_Auto_Destruct_Fade_Time(record.Auto_Destruct_Fade_Time);
    if (record.Blob_Radius > 0.0f) {
        light.Enable_Blob(true);
        light.Set_Blob_Radius(record.Blob_Radius);
    } else {
        light.Enable_Blob(false);
        light.Set_Blob_Radius(0.0f);
    }
}

} // namespace

LightTypeClass::LightTypeClass()
{
    Intensity               = 1.0f;
    Diffuse                 = Vector3(1.0f, 1.0f, 1.0f);
    Radius                  = 40.0f;
    Falloff_Start           = 20.0f;
    Auto_Destruct_Time      = 1.0f;
    Auto_Destruct_Fade_Time = 1.0f;
    Blob_Color              = Vector3(1.0f, 1.0f, 1.0f);
    Blob_Intensity          = 1.0f;
    Blob_Radius             = 0.0f;
}

bool LightTypeManager::System_Initialize(const char* xml_filename)
{
    if (xml_filename == nullptr || std::strlen(xml_filename) == 0) {
        Assert_Failed("(xml_filename != NULL) && (strlen(xml_filename) > 0)", __FILE__, __LINE__);
        return false;
    }
    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(xml_filename, true))) {
        Debug_Printf("Error - can't open XML file %s\n", xml_filename);
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        Debug_Printf("Error: Can't create database data from file %s\n", xml_filename);
        return false;
    }
    do {
        std::string tag;
        if (!SUCCEEDED(xml.Get_Key(&tag)) || tag != "LightSource" || !xml.Has_Children()) {
            continue;
        }
        std::string name;
        xml.Get_Attribute("Name", name);
        auto inserted = LightTable.emplace(CRC32_Text(name), SmartPtr<tvLightSource>());
        if (inserted.second) {
            inserted.first->second = new tvLightSource();
            inserted.first->second->Set_Name(name);
        }
        tvLightSource* light = inserted.first->second.Get();
        QV_ASSERT(light != nullptr);
        if (light != nullptr) {
            LightTypeClass record;
            Parse_Database_Record(xml, "LightTypeManager", name, DB_TABLE_LIGHT_SOURCE,
                                  static_cast<LightSourceFieldsStruct*>(&record), DB_WALK_SKIP_EMPTY | DB_WALK_UNKNOWN_KEY_ONLY);
            Apply(record, *light);
        }
    } while (SUCCEEDED(xml.Next_Sibling()));
    LoadedFileName = xml_filename;
    ++LoadCount;
    Loaded = true;
    return true;
}

bool LightTypeManager::System_Shutdown()
{
    LightTable.clear();
    return true;
}

tvLightSource* LightTypeManager::Find_Light_Type(const std::string& name)
{
    auto found = LightTable.find(CRC32_Text(name));
    return found != LightTable.end() ? found->second.Get() : nullptr;
}

int LightTypeManager::Get_Count()
{
    return static_cast<int>(LightTable.size());
}

int LightTypeManager::Get_Load_Count()
{
    return LoadCount;
}
