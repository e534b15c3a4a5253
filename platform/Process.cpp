#include "platform/Process.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {
std::mutex& Override_Lock()
{
    static std::mutex lock;
    return lock;
}
std::string& Override_Path()
{
    static std::string path;
    return path;
}
} // namespace

bool Platform_Get_Program_Path(std::string& path)
{
    {
        std::lock_guard<std::mutex> guard(Override_Lock());
        if (!Override_Path().empty()) {
            path = Override_Path();
            return true;
        }
    }
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) {
        path.clear();
        return false;
    }
    path.assign(buffer, static_cast<size_t>(length));
    return true;
}

bool Platform_Get_Program_Folder(std::string& folder)
{
    std::string path;
    if (!Platform_Get_Program_Path(path)) {
        folder.clear();
        return false;
    }
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder = ".";
    } else if (slash == 0) {
        folder = "/";
    } else {
        folder = path.substr(0, slash);
    }
    return true;
}

bool Platform_Set_Current_Folder(const std::string& folder)
{
    return !folder.empty() && chdir(folder.c_str()) == 0;
}

std::string Platform_Get_Current_Folder()
{
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof(buffer)) == nullptr) {
        return std::string();
    }
    return std::string(buffer);
}

void Platform_Override_Program_Path(const std::string& path)
{
    std::lock_guard<std::mutex> guard(Override_Lock());
    Override_Path() = path;
}

bool Platform_Is_Debugger_Attached()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return false;
    }
    char line[256];
    int tracer = 0;
    while (std::fgets(line, sizeof(line), status) != nullptr) {
        if (std::sscanf(line, "TracerPid: %d", &tracer) == 1) {
            break;
        }
    }
    std::fclose(status);
    return tracer != 0;
}

void Platform_Debug_Break()
{
    if (Platform_Is_Debugger_Attached()) {
        raise(SIGTRAP);
    }
}
