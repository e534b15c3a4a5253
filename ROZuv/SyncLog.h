#pragma once
// The process-wide sync-logging switch and its category filter.
//
// While sync logging is on, the random and synchronisation history is traced to side
// logs, and those side-log lines carry no thread/time prefix so that the traces of
// two machines can be compared line by line. The filter selects which categories are
// traced; bit 0 is the random-number trace.

#include <cstdint>

bool Is_Sync_Logging_Enabled();          // off at start
void Set_Sync_Logging_Enabled(bool enabled);

uint32_t Get_Sync_Log_Filter();          // 15 at start
void     Set_Sync_Log_Filter(uint32_t filter);

// Bit of the filter that selects the random-number trace.
constexpr uint32_t SYNC_LOG_RANDOM = 1u << 0;

// The per-frame object dump switch (command line and console): while on, the end of
// every frame of a multiplayer game keeps the object manager's state dump in memory,
// to be written out when the game goes out of sync. Off at start.
bool Is_Sync_Object_Dump_Enabled();
void Set_Sync_Object_Dump_Enabled(bool enabled);
