#include "Game/MachineInformation.h"

#include "Game/SaveLoadManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "platform/SystemInfo.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

int Processor_Count = 1;
int Processor_MHz = 0;

namespace
{

std::string Read_Text_File(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The highest frequency each processor may run at, one value in kHz per line.
std::string Read_Max_Frequencies(int processors)
{
    std::string text;
    for (int cpu = 0; cpu < processors; ++cpu) {
        text += Read_Text_File("/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/cpufreq/cpuinfo_max_freq");
        text += "\n";
    }
    return text;
}

} // namespace

int Find_Processor_MHz(const std::string& cpuinfo_text, const std::string& max_frequencies_khz)
{
    double best = 0.0;
    std::istringstream lines(cpuinfo_text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 7, "cpu MHz") != 0) continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        double mhz = std::strtod(line.c_str() + colon + 1, nullptr);
        if (mhz > best) best = mhz;
    }
    std::istringstream frequencies(max_frequencies_khz);
    while (std::getline(frequencies, line)) {
        double mhz = std::strtod(line.c_str(), nullptr) / 1000.0;
        if (mhz > best) best = mhz;
    }
    return int(best + 0.5);
}

void Log_Machine_Information()
{
    int processors = SystemInfoClass::Get_Processor_Count();
    QV_ASSERT(processors != 0);
    if (processors > 1) Processor_Count = processors;
    Debug_Printf("Number of CPUS: %d\n", processors);

    int mhz = Find_Processor_MHz(Read_Text_File("/proc/cpuinfo"), Read_Max_Frequencies(processors));
    Processor_MHz = mhz > 0 ? mhz : DEFAULT_PROCESSOR_MHZ;
    Debug_Printf("CPU - %d Mhz\n", Processor_MHz);
}

void Capture_Thumbnail()
{
    // Without a device (headless, or before the 3D start) no picture is made and the
    // save-game manager keeps the thumbnail it has.
    unsigned char* picture = nullptr;
    unsigned int size = 0;
    tvD3dDriver::Make_Thumbnail(picture, size);
    if (picture == nullptr) return;
    if (size == 0) {
        delete[] picture;
        return;
    }
    TheSaveLoadManager.Set_Thumbnail(picture, size);
}
