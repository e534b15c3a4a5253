#include "QVRender/QVRender.h"

#include "tvGraphics/dx9driver/tvD3dDriver.h"

#include <algorithm>

namespace QVRender {

namespace {

void* MainWindow = nullptr;

// The multisample quality count the device combination in use lists for the
// non-maskable kind; -1 when it lists none.
int Non_Maskable_Quality_Count()
{
    const tvD3dDeviceSettings::Half& half = tvD3dDevManager::Get_Device_Settings().Current();
    if (half.DeviceCombo == nullptr) return -1;
    const tvD3dDeviceCombo& combo = *half.DeviceCombo;
    for (size_t i = 0; i < combo.MultiSampleTypes.size(); ++i) {
        if (combo.MultiSampleTypes[i] != D3DMULTISAMPLE_NONMASKABLE) continue;
        return i < combo.MultiSampleQualities.size() ? static_cast<int>(combo.MultiSampleQualities[i]) : 0;
    }
    return -1;
}

}  // namespace

void Add_Texture_Search_Path(const char* folder)
{
    tvGraphicsDriver::Add_Texture_Directory(folder);
}

bool Init(void* window, bool windowed, int width, int height, int refresh_rate, void* monitor, unsigned)
{
    MainWindow = window;
    return tvD3dDriver::Init(window, nullptr, nullptr, false, windowed, width, height, refresh_rate, monitor);
}

bool Finish_Init()
{
    return tvD3dDriver::Init_Device();
}

void Shutdown()
{
    Clear_Detail_Settings();
    Clear_Hardware_Configurations();
    tvD3dDriver::Shutdown();
    MainWindow = nullptr;
}

void* Get_Main_Window()
{
    return MainWindow;
}

int Get_AA_Level_Count()
{
    const int qualities = Non_Maskable_Quality_Count();
    if (qualities < 0) return 1;
    if (tvD3dDevManager::Get_Available_Texture_Memory() < 100000000u) return 1;
    return std::max(qualities, 2) + 1;
}

void Set_AA_Level(int level)
{
    level = std::clamp(level, 0, Get_AA_Level_Count() - 1);
    tvD3dDeviceSettings::Half& half = tvD3dDevManager::Get_Device_Settings().Current();
    half.MultisampleType = level == 0 ? D3DMULTISAMPLE_NONE : D3DMULTISAMPLE_NONMASKABLE;
    half.MultisampleQuality = level == 0 ? 0u : static_cast<uint32_t>(level - 1);
}

int Get_AA_Level()
{
    const tvD3dDeviceSettings::Half& half = tvD3dDevManager::Get_Device_Settings().Current();
    return half.MultisampleType == D3DMULTISAMPLE_NONE ? 0 : static_cast<int>(half.MultisampleQuality) + 1;
}

void Set_Vsync(bool on)
{
    tvD3dDeviceSettings& settings = tvD3dDevManager::Get_Device_Settings();
    const uint32_t interval = on ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    settings.Windowed.PresentInterval = interval;
    settings.Fullscreen.PresentInterval = interval;
}

bool Is_Vsync_Enabled()
{
    return tvD3dDevManager::Get_Device_Settings().Current().PresentInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
}

}  // namespace QVRender
