#include "RTS/LensFlareTypeManager.h"

#include "RTS/DatabaseMap.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/SmartPtr.h"

#include <cstring>
#include <map>

namespace {

// Kept in name order, so walking the flares never depends on hashing.
std::map<std::string, SmartPtr<tvLensFlare>> FlareTable;
std::string                                  LoadedFileName;
int                                          LoadCount = 0;
bool                                         Loaded    = false;

// One flare element from the cursor's "Flare" element.
tvLensFlare::FlareElementStruct Read_Flare(XMLDatabase& xml)
{
    FlareTypeClass record;
    Parse_Database_Record(xml, "LensFlareTypeManager", "Flare", DB_TABLE_FLARE_TYPE,
                          static_cast<FlareTypeFieldsStruct*>(&record), DB_WALK_SKIP_EMPTY | DB_WALK_UNKNOWN_KEY_ONLY);
    tvLensFlare::FlareElementStruct element;
    element.Diffuse   = record.Diffuse;
    element.Radius    = record.Radius;
    element.Fraction  = record.Fraction;
    element.Slot_X    = record.Slot_X;
    element.Slot_Y    = record.Slot_Y;
    element.Num_Slots = record.Num_Slots;
    return element;
}

bool Is_Element_With_Children(XMLDatabase& xml, const char* tag)
{
    std::string key;
    return SUCCEEDED(xml.Get_Key(&key)) && key == tag && xml.Has_Children();
}

} // namespace

FlareTypeClass::FlareTypeClass()
{
    Diffuse   = Vector3(1.0f, 1.0f, 1.0f);
    Radius    = 10.0f;
    Fraction  = 0.5f;
    Slot_X    = 0;
    Slot_Y    = 0;
    Num_Slots = 4;
}

bool LensFlareTypeManager::System_Initialize(const char* xml_filename)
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
        if (!Is_Element_With_Children(xml, "LensFlare")) {
            continue;
        }
        std::string name;
        xml.Get_Attribute("Name", name);
        auto inserted = FlareTable.emplace(name, SmartPtr<tvLensFlare>());
        if (inserted.second) {
            inserted.first->second = new tvLensFlare();
            inserted.first->second->Set_Name(name);
        }
        tvLensFlare* flare = inserted.first->second.Get();
        QV_ASSERT(flare != nullptr);
        if (flare != nullptr && SUCCEEDED(xml.Enter_First_Child())) {
            Parse_Database_Entry(flare, &xml);
            xml.Return_To_Parent();
        }
    } while (SUCCEEDED(xml.Next_Sibling()));
    LoadedFileName = xml_filename;
    ++LoadCount;
    Loaded = true;
    return true;
}

void LensFlareTypeManager::Parse_Database_Entry(tvLensFlare* flare, XMLDatabase* xml)
{
    if (flare == nullptr || xml == nullptr) {
        return;
    }
    do {
        if (Is_Element_With_Children(*xml, "Flare")) {
            flare->Add_Flare(Read_Flare(*xml));
        }
    } while (SUCCEEDED(xml->Next_Sibling()));
}

bool LensFlareTypeManager::System_Shutdown()
{
    FlareTable.clear();
    return true;
}

tvLensFlare* LensFlareTypeManager::Find_Lens_Flare(const std::string& name)
{
    auto found = FlareTable.find(name);
    return found != FlareTable.end() ? found->second.Get() : nullptr;
}

int LensFlareTypeManager::Get_Count()
{
    return static_cast<int>(FlareTable.size());
}
