#include "RTS/SyncLogPrintf.h"

#include "ROZuv/SyncLog.h"

#include <cstdarg>
#include <cstdio>

namespace {

void Write_Sync_Line(uint32_t category_bits, const char* format, va_list args)
{
    if (!Is_Sync_Logging_Enabled() || (Get_Sync_Log_Filter() & category_bits) == 0) return;
    char line[2048];
    std::vsnprintf(line, sizeof(line), format, args);
    Debug_Print_To_File(SYNC_LOG_FILE_NAME, "%s", line);
}

}   // namespace

void Sync_Log_Printf(uint32_t category_bits, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Write_Sync_Line(category_bits, format, args);
    va_end(args);
}

void Sync_Log_Printf_With_Stack(uint32_t category_bits, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Write_Sync_Line(category_bits, format, args);
    va_end(args);
}
