#include "RTS/LightningTypeManager.h"

#include "RTS/DatabaseMap.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

LightningTypeManagerClass TheLightningTypeManager;

namespace {

// Names are upper-cased in a buffer of this size.
constexpr size_t EVENT_NAME_SIZE = 256;

} // namespace

void LightningTypeSettingsClass::Reset()
{
    static_cast<LightningTypeManagerFieldsStruct&>(*this) = LightningTypeManagerFieldsStruct();
    Name                       = "Default";
    Texture_Name               = "lightning_default.tga";
    Width_Max                  = 5.0f;
    Width_Min                  = 20.0f;
    Displace                   = Vector3(0.4f, 0.4f, 0.4f);
    Detail                     = 10.0f;
    Color_Start                = RGBAClass(100, 100, 255, 255);
    Color_End                  = RGBAClass(0.0f, 0.0f, 0.0f, 0.0f);
    Fadeout_Time_Max           = 1.0f;
    Fadeout_Time_Min           = 3.0f;
    Number_Bolts               = 10;
    Bolt_Creation_Interval_Min = 0.05f;
    Bolt_Creation_Interval_Max = 0.3f;
}

bool LightningTypeManagerClass::System_Initialize(const std::string& database_filename, bool reload)
{
    QV_ASSERT(database_filename.empty() == false);
    Debug_Printf("Creating objects from LightningType database file %s...\n", database_filename.c_str());
    MasterXMLFileName = database_filename;
    if (reload) {
        FileClass  file;
        const bool opened = file.Open(MasterXMLFileName, FILE_OPEN_GENERIC_READ);
        QV_ASSERT(opened == true);
        const uint64_t file_time = opened ? file.Get_File_Time() : 0;
        if (file_time <= FileTime) {
            Loaded = true;
            return true;
        }
        FileTime = file_time;
    }
    Debug_Printf("Creating Lightning Effects from database file %s\n", MasterXMLFileName.c_str());
    QV_ASSERT(MasterXMLFileName.size() > 0);
    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(MasterXMLFileName, true))) {
        Debug_Printf("Error: Can't create Lightning Effects from database file %s\n", MasterXMLFileName.c_str());
        Assert_Failed("false", __FILE__, __LINE__);
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        return false;
    }
    do {
        CurrentSettings.Reset();
        std::string name;
        xml.Get_Attribute("name", name);
        if (name.size() >= EVENT_NAME_SIZE) {
            // Refused: the name does not fit the buffer it is upper-cased in.
            Assert_Failed("key_name.size() < sizeof( event_name )", __FILE__, __LINE__);
            continue;
        }
        CurrentSettings.Name = Build_Uppercase_String(name);
        Parse_Database_Entry(&xml);
        if (!reload) {
            Make_Prototype();
        }
    } while (SUCCEEDED(xml.Next_Sibling()));
    Loaded = true;
    return true;
}

void LightningTypeManagerClass::Parse_Database_Entry(XMLDatabase* xml)
{
    if (xml == nullptr) {
        Assert_Failed("database_object_entry != NULL", __FILE__, __LINE__);
        return;
    }
    std::string name;
    xml->Get_Attribute("name", name);
    CurrentSettings.Name = Build_Uppercase_String(name);
    if (xml->Has_Children()) {
        Parse_Database_Record(*xml, "LightningTypeManagerClass", CurrentSettings.Name, DB_TABLE_LIGHTNING_TYPE_MANAGER,
                              static_cast<LightningTypeManagerFieldsStruct*>(&CurrentSettings),
                              DB_WALK_NESTED | DB_WALK_UPPERCASE_KEYS | DB_WALK_UPPERCASE_VALUES | DB_WALK_TBD_KEY_ONLY);
    }
}

void LightningTypeManagerClass::Make_Prototype()
{
    SmartPtr<LightningEffectClass> lightning(new LightningEffectClass());
    const LightningTypeSettingsClass& settings = CurrentSettings;
    lightning->Set_Name(settings.Name);
    lightning->Set_Texture_Name(settings.Texture_Name);
    lightning->Set_Texture_Repeat(settings.Texture_Repeat);
    lightning->Set_Texture_Scroll(settings.Texture_Scroll);
    lightning->Set_Width_Range(settings.Width_Min, settings.Width_Max);
    lightning->Set_Displace(settings.Displace);
    lightning->Set_Detail(settings.Detail);
    lightning->Set_Colors(settings.Color_Start, settings.Color_End);
    lightning->Set_Fadeout_Time_Range(settings.Fadeout_Time_Min, settings.Fadeout_Time_Max);
    lightning->Set_Number_Bolts(settings.Number_Bolts);
    lightning->Set_Bolt_Creation_Interval(settings.Bolt_Creation_Interval_Min, settings.Bolt_Creation_Interval_Max);
    lightning->Set_Cycles_Per_Distance(settings.Cycles_Per_Distance);
    lightning->Set_Rotations_Per_Second(settings.Rotations_Per_Second);
    lightning->Set_Radius(settings.Radius);
    lightning->Set_Update_All(settings.Update_All);
    lightning->Set_Replace_Faded(settings.Replace_Faded);
    // The first prototype of a key stays; a later one is released with the smart pointer.
    Prototypes.emplace(CRC32_Text(Build_Uppercase_String(settings.Name)), lightning);
}

void LightningTypeManagerClass::System_Shutdown()
{
    if (!Loaded) {
        return;
    }
    Prototypes.clear();
    MasterXMLFileName.clear();
    Loaded = false;
}

LightningEffectClass* LightningTypeManagerClass::Create_Lightning_Effect(const Vector3& start, const Vector3& end,
                                                                        const std::string& effect_name,
                                                                        bool remove_when_done) const
{
    if (effect_name.size() >= EVENT_NAME_SIZE) {
        Assert_Failed("effect_name.size() < sizeof( event_name )", __FILE__, __LINE__);
        return nullptr;
    }
    auto found = Prototypes.find(CRC32_Text(Build_Uppercase_String(effect_name)));
    if (found == Prototypes.end()) {
        return nullptr;
    }
    auto* effect = static_cast<LightningEffectClass*>(found->second->Clone());
    if (effect == nullptr) {
        Assert_Failed("effect", __FILE__, __LINE__);
        return nullptr;
    }
    effect->Set_End_Points(start, end);
    effect->Set_Remove_When_Done(remove_when_done);
    return effect;
}
