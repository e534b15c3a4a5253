#include "platform/SystemInfo.h"

#include "ROZuv/Log.h"

#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

bool Read_Whole_File(const char* path, std::string& text)
{
    std::ifstream file(path);
    if (!file) return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

// Reads one field of a /proc file; 0 with a log line when it cannot.
uint64_t Read_Proc_Field(const char* path, const char* key)
{
    std::string text;
    if (!Read_Whole_File(path, text)) {
        Debug_Printf("SystemInfo: cannot read %s\n", path);
        return 0;
    }
    bool found = false;
    const uint64_t value = SystemInfoClass::Parse_Proc_Field(text, key, found);
    if (!found) Debug_Printf("SystemInfo: no %s in %s\n", key, path);
    return value;
}

} // namespace

uint64_t SystemInfoClass::Parse_Proc_Field(const std::string& text, const char* key, bool& found)
{
    found = false;
    const std::string wanted = std::string(key) + ":";
    size_t line_start = 0;
    while (line_start < text.size()) {
        size_t line_end = text.find('\n', line_start);
        if (line_end == std::string::npos) line_end = text.size();
        if (text.compare(line_start, wanted.size(), wanted) == 0) {
            const char* p = text.c_str() + line_start + wanted.size();
            const char* end = text.c_str() + line_end;
            while (p < end && (*p == ' ' || *p == '\t')) ++p;
            uint64_t value = 0;
            int digits = 0;
            while (p < end && *p >= '0' && *p <= '9' && digits < 19) {
                value = value * 10 + static_cast<uint64_t>(*p - '0');
                ++p;
                ++digits;
            }
            if (digits == 0) return 0;
            while (p < end && (*p == ' ' || *p == '\t')) ++p;
            if (end - p >= 2 && p[0] == 'k' && p[1] == 'B') value *= 1024;
            found = true;
            return value;
        }
        line_start = line_end + 1;
    }
    return 0;
}

uint64_t SystemInfoClass::Get_Total_Physical_Memory_Bytes()
{
    return Read_Proc_Field("/proc/meminfo", "MemTotal");
}

uint64_t SystemInfoClass::Get_Process_Private_Bytes()
{
    std::string text;
    if (!Read_Whole_File("/proc/self/status", text)) {
        Debug_Printf("SystemInfo: cannot read %s\n", "/proc/self/status");
        return 0;
    }
    bool found_anon = false;
    bool found_swap = false;
    const uint64_t anon = Parse_Proc_Field(text, "RssAnon", found_anon);
    const uint64_t swap = Parse_Proc_Field(text, "VmSwap", found_swap);
    if (!found_anon) Debug_Printf("SystemInfo: no %s in %s\n", "RssAnon", "/proc/self/status");
    return anon + swap;
}

uint64_t SystemInfoClass::Get_Process_Working_Set_Bytes()
{
    return Read_Proc_Field("/proc/self/status", "VmRSS");
}

int SystemInfoClass::Get_Processor_Count()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}
