#pragma once
// The render layer's front door, so far the graphic detail tables that the
// graphic-detail manager fills from the XML data (detail settings by the CRC-32 of
// their upper-cased name, hardware configurations in file order, the order being the
// matching priority) and the start and shutdown of the graphics driver.
//
// The least interface until the render layer is built: the tables, the current
// detail settings as a plain value the game code can read and set, and the start-up
// calls the shell makes (QVRender.cpp). Start-up order: Add_Texture_Search_Path,
// Init, Set_AA_Level, Set_Vsync, Finish_Init; Shutdown undoes it. Main thread only:
// the thread that calls Init owns the device.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One complete set of detail settings, copied by value everywhere.
struct GraphicDetailSettingsStruct
{
    int32_t TextureReduction    = 0;
    int32_t ShaderDetailLevel   = 3;
    int32_t WaterDetailLevel    = 2;
    bool    ShadowVolumes       = false;
    bool    SoftShadows         = false;
    bool    HeatDistortions     = false;
    bool    Bloom               = false;
    bool    DynamicLighting     = false;
    float   ParticleDetail      = 0.0f;
    float   MeshDetail          = 0.0f;
    int32_t ShadowDetail        = 0;
    float   EnvironmentDetail   = 0.0f;
    int32_t ScreenWidth         = 0;
    int32_t ScreenHeight        = 0;
    int32_t ScreenAALevel       = 0;

    bool operator==(const GraphicDetailSettingsStruct&) const = default;
};

// One hardware configuration: the minimum figures a machine needs and, per detail
// level, the name of the setting to use.
struct HardwareConfigurationStruct
{
    std::string              Name;
    int32_t                  DefaultGraphicDetailLevel = 0;
    std::vector<std::string> GraphicDetailSettingName;
    double                   TextureMemory         = 0.0;
    double                   CPUSpeed              = 0.0;
    int32_t                  PixelShaderVersion    = 0;
    int32_t                  VertexShaderVersion   = 0;
    double                   FillRateFixedFunction = 0.0;
    double                   FillRateMpsPS13       = 0.0;
    double                   FillRateMpsPS14       = 0.0;
    double                   FillRateMpsPS20       = 0.0;
    double                   VertexRateMvsVS11     = 0.0;
    int32_t                  VendorID              = -1;   // -1: not specified
    std::vector<uint32_t>    DeviceIDList;                 // empty: any device of the vendor
};

namespace QVRender {

inline std::map<uint32_t, GraphicDetailSettingsStruct> XMLDetailSettings;
inline std::vector<HardwareConfigurationStruct>        XMLHardwareConfigurations;
inline GraphicDetailSettingsStruct                     CurrentDetailSettings;

// Stores or overwrites the setting of the key.
inline void Add_Detail_Setting(uint32_t key, const GraphicDetailSettingsStruct& setting)
{
    XMLDetailSettings[key] = setting;
}

// Copies the setting of the key into out; false (out unchanged) when there is none.
inline bool Find_Detail_Setting(uint32_t key, GraphicDetailSettingsStruct* out)
{
    auto found = XMLDetailSettings.find(key);
    if (found == XMLDetailSettings.end()) {
        return false;
    }
    if (out != nullptr) {
        *out = found->second;
    }
    return true;
}

inline void Add_Hardware_Configuration(const HardwareConfigurationStruct& configuration)
{
    XMLHardwareConfigurations.push_back(configuration);
}

inline void Clear_Detail_Settings() { XMLDetailSettings.clear(); }
inline void Clear_Hardware_Configurations() { XMLHardwareConfigurations.clear(); }

// The effective detail settings of the current level.
inline GraphicDetailSettingsStruct Get_Detail_Settings() { return CurrentDetailSettings; }
// Makes the settings the current ones (the level and the display mode are not kept yet).
inline void Store_Detail_Settings(int, const GraphicDetailSettingsStruct& settings, bool) { CurrentDetailSettings = settings; }

// --- Start-up and shutdown ------------------------------------------------------

// Adds a folder to the driver's texture search folders.
void Add_Texture_Search_Path(const char* folder);
// Starts the driver on the window (a PlatformWindowClass) with the shell's screen
// settings; monitor null lets the driver choose. The result is the driver's.
bool Init(void* window, bool windowed, int width, int height, int refresh_rate, void* monitor, unsigned cpu_mhz);
// Creates the device; true when it was created.
bool Finish_Init();
// Empties the detail tables and shuts the driver down; harmless when never started.
void Shutdown();
// The window given to Init (null before).
void* Get_Main_Window();

// Anti-aliasing levels: 0 none, n > 0 the non-maskable multisample kind at quality
// n - 1. Only the device settings change; the device takes them when it is created
// or reset.
int  Get_AA_Level_Count();
void Set_AA_Level(int level);
int  Get_AA_Level();
// Vsync: the device waits for the vertical retrace when on, presents at once when off.
void Set_Vsync(bool on);
bool Is_Vsync_Enabled();

} // namespace QVRender
