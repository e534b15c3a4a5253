#pragma once
// Lines of the synchronisation log: a trace that two machines of a lock-step game
// write alike, so that the first differing line shows where they parted.
//
// A line is written while sync logging is on and one of its category bits passes the
// filter (ROZuv/SyncLog.h); it goes to the random-history file ("_RandomHistory.txt"
// unless "RANDOMLOGFILE=" names another), beside the random trace. A line holds at
// most 1023 characters (longer ones are cut); the stack form holds up to 4095 and
// carries the call stack of the caller after its text, as one entry.

#include "ROZuv/Log.h"

#include <cstdint>

void Sync_Log_Printf(uint32_t category_bits, const char* format, ...) QV_PRINTF_FORMAT(2, 3);
void Sync_Log_Printf_With_Stack(uint32_t category_bits, const char* format, ...) QV_PRINTF_FORMAT(2, 3);
