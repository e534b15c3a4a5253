#include "RTS/SyncLogPrintf.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Random.h"
#include "ROZuv/SyncLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace
{

constexpr size_t LINE_SIZE = 1024;
constexpr size_t STACK_LINE_SIZE = 4096;

bool Is_Logged(uint32_t category_bits)
{
    return Is_Sync_Logging_Enabled() && (Get_Sync_Log_Filter() & category_bits) != 0;
}

}   // namespace

void Sync_Log_Printf(uint32_t category_bits, const char* format, ...)
{
    if (!Is_Logged(category_bits)) return;
    char line[LINE_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    Debug_Print_To_File(Get_Random_Log_File_Name(), "%s", line);
}

void Sync_Log_Printf_With_Stack(uint32_t category_bits, const char* format, ...)
{
    if (!Is_Logged(category_bits)) return;
    char line[STACK_LINE_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::string entry = line;
    std::string stack;
    Build_Call_Stack_Text(stack);
    entry += stack;
    Debug_Print_To_File(Get_Random_Log_File_Name(), "%s", entry.c_str());
}
