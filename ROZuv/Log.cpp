// Interim writer: formats to standard error until the log file writer lands.
#include "ROZuv/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>

void Debug_Printf(const char* format, ...)
{
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void Debug_Print(const char* format, ...)
{
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void Debug_Print_Wide(const wchar_t* format, ...)
{
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::vfwprintf(stderr, format, args);
    va_end(args);
}

void Debug_Print_To_File(const char*, const char* format, ...)
{
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void Debug_Print_To_File_Large(const char*, const char* format, ...)
{
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}
