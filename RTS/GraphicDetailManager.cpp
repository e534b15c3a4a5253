#include "RTS/GraphicDetailManager.h"

#include "RTS/DatabaseMap.h"
#include "RTS/GraphicDetailHardwareProfile.h"
#include "RTS/GraphicDetailSetting.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

GraphicDetailManager TheGraphicDetailManager;

namespace {

constexpr unsigned DETAIL_WALK = DB_WALK_NESTED | DB_WALK_UPPERCASE_KEYS | DB_WALK_UPPERCASE_VALUES |
                                 DB_WALK_TBD_KEY_ONLY;

std::string Upper_Name_Attribute(XMLDatabase& xml)
{
    std::string name;
    xml.Get_Attribute("name", name);
    return Build_Uppercase_String(name);
}

} // namespace

// --- Settings ----------------------------------------------------------------------------

void GraphicDetailSettingClass::Reset()
{
    TextureMipLevel   = 0;
    ShaderDetailLevel = 3;
    WaterDetailLevel  = 2;
    ShadowVolumes     = false;
    SoftShadows       = false;
    HeatDistortions   = false;
    Bloom             = false;
    DynamicLighting   = false;
    ParticleDetail    = 0.0f;
    MeshDetail        = 0.0f;
    ShadowDetail      = 0;
    EnvironmentDetail = 0.0f;
}

GraphicDetailSettingsStruct GraphicDetailSettingClass::Get_Record() const
{
    GraphicDetailSettingsStruct record;
    record.TextureReduction  = TextureMipLevel;
    record.ShaderDetailLevel = ShaderDetailLevel;
    record.WaterDetailLevel  = WaterDetailLevel;
    record.ShadowVolumes     = ShadowVolumes;
    record.SoftShadows       = SoftShadows;
    record.HeatDistortions   = HeatDistortions;
    record.Bloom             = Bloom;
    record.DynamicLighting   = DynamicLighting;
    record.ParticleDetail    = ParticleDetail;
    record.MeshDetail        = MeshDetail;
    record.ShadowDetail      = ShadowDetail;
    record.EnvironmentDetail = EnvironmentDetail;
    record.ScreenWidth       = ScreenResolutionWidth;
    record.ScreenHeight      = ScreenResolutionHeight;
    record.ScreenAALevel     = ScreenAALevel;
    return record;
}

void GraphicDetailSettingClass::Set_Record(const GraphicDetailSettingsStruct& record)
{
    TextureMipLevel        = record.TextureReduction;
    ShaderDetailLevel      = record.ShaderDetailLevel;
    WaterDetailLevel       = record.WaterDetailLevel;
    ShadowVolumes          = record.ShadowVolumes;
    SoftShadows            = record.SoftShadows;
    HeatDistortions        = record.HeatDistortions;
    Bloom                  = record.Bloom;
    DynamicLighting        = record.DynamicLighting;
    ParticleDetail         = record.ParticleDetail;
    MeshDetail             = record.MeshDetail;
    ShadowDetail           = record.ShadowDetail;
    EnvironmentDetail      = record.EnvironmentDetail;
    ScreenResolutionWidth  = record.ScreenWidth;
    ScreenResolutionHeight = record.ScreenHeight;
    ScreenAALevel          = record.ScreenAALevel;
}

void GraphicDetailSettingClass::Parse_Database_Entry(XMLDatabase& xml)
{
    Name = Upper_Name_Attribute(xml);
    Parse_Database_Entry_Children(
        xml, "GraphicDetailSettingClass", Name, "SUCCEEDED(result)", nullptr,
        [](void* context, const std::string& key, const std::string& value, XMLDatabase& cursor) {
            auto* setting = static_cast<GraphicDetailSettingClass*>(context);
            if (key == "BASED_ON") {
                GraphicDetailSettingsStruct base;
                if (QVRender::Find_Detail_Setting(CRC32_Text(value), &base)) {
                    setting->Set_Record(base);
                } else {
                    const std::string text = "Warning! \nGraphicDetailSettingClass: object " + setting->Name +
                                             " is BASED_ON \"" + value + "\" object which does not exist!";
                    Warning_Message_Popup(text.c_str());
                }
                return true;
            }
            if (!TheDatabaseMapper.Map_DB_Data_By_Table(DB_TABLE_GRAPHIC_DETAIL_SETTING, key, value,
                                                        static_cast<GraphicDetailSettingFieldsStruct*>(setting),
                                                        &cursor, false)) {
                Debug_Printf("Warning: GraphicDetailSettingClass::Parse_Database_Entry() - Unprocessed entry '%s' with value '%s'.\n",
                             key.c_str(), value.c_str());
            }
            return true;
        },
        this, DETAIL_WALK);
}

// --- Hardware profiles -----------------------------------------------------------------------

void GraphicDetailHardwareProfileClass::Reset()
{
    static_cast<GraphicDetailHardwareProfileFieldsStruct&>(*this) = GraphicDetailHardwareProfileFieldsStruct();
    VendorIDHEX = -1;
    Name.clear();
}

HardwareConfigurationStruct GraphicDetailHardwareProfileClass::Get_Record() const
{
    HardwareConfigurationStruct record;
    record.Name                      = Name;
    record.DefaultGraphicDetailLevel = DefaultGraphicDetailLevel;
    record.GraphicDetailSettingName  = GraphicDetailSettingName;
    record.TextureMemory             = TextureMemory;
    record.CPUSpeed                  = CPUSpeed;
    record.PixelShaderVersion        = PixelShaderVersionHEX;
    record.VertexShaderVersion       = VertexShaderVersionHEX;
    record.FillRateMpsPS13           = FillRateMpsPS13;
    record.FillRateMpsPS14           = FillRateMpsPS14;
    record.FillRateMpsPS20           = FillRateMpsPS20;
    record.VertexRateMvsVS11         = VertexRateMvsVS11;
    record.VendorID                  = VendorIDHEX;
    for (int32_t device : DeviceIDListHEX) {
        record.DeviceIDList.push_back(static_cast<uint32_t>(device));
    }
    return record;
}

void GraphicDetailHardwareProfileClass::Parse_Database_Entry(XMLDatabase& xml)
{
    Name = Upper_Name_Attribute(xml);
    Parse_Database_Entry_Children(
        xml, "GraphicDetailHardwareProfileClass", Name, "SUCCEEDED(result)", nullptr,
        [](void* context, const std::string& key, const std::string& value, XMLDatabase& cursor) {
            auto* profile = static_cast<GraphicDetailHardwareProfileClass*>(context);
            if (!TheDatabaseMapper.Map_DB_Data_By_Table(DB_TABLE_GRAPHIC_DETAIL_HARDWARE_PROFILE, key, value,
                                                        static_cast<GraphicDetailHardwareProfileFieldsStruct*>(profile),
                                                        &cursor, false)) {
                Debug_Printf("Warning: GraphicDetailHardwareProfileClass::Parse_Database_Entry() - Unprocessed entry '%s' with value '%s'.\n",
                             key.c_str(), value.c_str());
            }
            return true;
        },
        this, DETAIL_WALK);
}

// --- The manager ----------------------------------------------------------------------------

bool GraphicDetailManager::System_Initialize(const std::string& database_filename, bool only_if_newer)
{
    QV_ASSERT(database_filename.empty() == false);
    Debug_Printf("Creating objects from GraphicDetailSettings database file %s...\n", database_filename.c_str());
    MasterXMLFileName = database_filename;
    if (only_if_newer) {
        FileClass file;
        const bool opened = file.Open(MasterXMLFileName, FILE_OPEN_GENERIC_READ);
        QV_ASSERT(opened == true);
        const uint64_t file_time = opened ? file.Get_File_Time() : 0;
        if (file_time <= NewestTime) {
            IsLoaded = true;
            return true;
        }
        NewestTime = file_time;
    }
    System_Shutdown();
    Debug_Printf("Loading Graphic Details database file %s\n", MasterXMLFileName.c_str());
    QV_ASSERT(MasterXMLFileName.size() > 0);

    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(MasterXMLFileName, true))) {
        Debug_Printf("Error: Can't load Graphic Details database file %s\n", MasterXMLFileName.c_str());
        Assert_Failed("false", __FILE__, __LINE__);
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        return false;
    }
    // The cursor starts on the first section.
    GraphicDetailSettingClass setting;
    if (SUCCEEDED(xml.Enter_First_Child())) {
        do {
            setting.Reset();
            setting.Parse_Database_Entry(xml);
            QVRender::Add_Detail_Setting(CRC32_Text(setting.Name), setting.Get_Record());
        } while (SUCCEEDED(xml.Next_Sibling()));
        xml.Return_To_Parent();
    }
    if (SUCCEEDED(xml.Next_Sibling()) && SUCCEEDED(xml.Enter_First_Child())) {
        GraphicDetailHardwareProfileClass profile;
        do {
            profile.Reset();
            profile.Parse_Database_Entry(xml);
            QVRender::Add_Hardware_Configuration(profile.Get_Record());
        } while (SUCCEEDED(xml.Next_Sibling()));
        xml.Return_To_Parent();
    }
    IsLoaded = true;
    return true;
}

void GraphicDetailManager::System_Shutdown()
{
    QVRender::Clear_Detail_Settings();
    QVRender::Clear_Hardware_Configurations();
    IsLoaded = false;
}
