#pragma once
// The AI log: lines written only while AI logging is on, each under the current
// system context ("ERROR", ...) and with the source location set before it. So far
// the lines go to the debug log.

#include "ROZuv/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

inline bool AILoggingEnabled = false;
// How much the AI log writes: 2 heavy, 1 normal, 0 off (the command line's "AILOGSTYLE=").
inline int AILogStyle = 0;

namespace AILogDetail {
inline std::vector<std::string>& Contexts()
{
    static std::vector<std::string> contexts;
    return contexts;
}
inline std::string Location;
} // namespace AILogDetail

inline void AI_Log_Push_System_Context(const char* context) { AILogDetail::Contexts().emplace_back(context); }
inline void AI_Log_Pop_System_Context()
{
    if (!AILogDetail::Contexts().empty()) {
        AILogDetail::Contexts().pop_back();
    }
}
inline void AI_Log_Set_Location(const char* file, int line)
{
    AILogDetail::Location = std::string(file) + "(" + std::to_string(line) + ")";
}

inline void AI_Log_Print(const char* format, ...) QV_PRINTF_FORMAT(1, 2);
inline void AI_Log_Print(const char* format, ...)
{
    if (!AILoggingEnabled) {
        return;
    }
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    const std::string context = AILogDetail::Contexts().empty() ? std::string() : AILogDetail::Contexts().back();
    Debug_Printf("[AI %s] %s: %s\n", context.c_str(), AILogDetail::Location.c_str(), text);
}
