#pragma once
// Lines of the synchronisation log: a trace that two machines of a lock-step game
// write alike, so that the first differing line shows where they parted.
//
// The least interface until the lock-step subsystem is built: a line is written to
// the sync log file while sync logging is on and one of its category bits passes the
// filter (ROZuv/SyncLog.h). The stack form marks the line as one that would carry the
// caller's call stack; the stack itself is left to the lock-step subsystem.

#include "ROZuv/Log.h"

#include <cstdint>

// The file the lines go to.
constexpr const char* SYNC_LOG_FILE_NAME = "_SyncLog.txt";

void Sync_Log_Printf(uint32_t category_bits, const char* format, ...) QV_PRINTF_FORMAT(2, 3);
void Sync_Log_Printf_With_Stack(uint32_t category_bits, const char* format, ...) QV_PRINTF_FORMAT(2, 3);
