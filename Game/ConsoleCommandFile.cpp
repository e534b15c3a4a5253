#include "Game/CommandLine.h"
#include "Game/Console.h"
#include "Game/Korvadyn.h"
#include "platform/FileSystem.h"

#include <cstdio>

bool Run_Console_Command_File(const char* file_name)
{
    const std::string name = file_name != nullptr ? file_name : TheCommandLine.ConsoleCommandFile;
    std::string path;
    Platform_Resolve_Path(name, path);
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return false;
    char line[512];
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        if (line[0] == '\0' || line[0] == '-' || line[0] == '\r' || line[0] == '\n') continue;
        TheConsole->Execute(line);
    }
    std::fclose(file);
    return true;
}
