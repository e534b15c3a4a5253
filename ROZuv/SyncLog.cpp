#include "ROZuv/SyncLog.h"

#include <atomic>

namespace {
// Atomics: the console thread may flip these while workers log.
std::atomic<bool>     SyncLoggingEnabled{false};
std::atomic<uint32_t> SyncLogFilter{15u};
}

bool Is_Sync_Logging_Enabled()
{
    return SyncLoggingEnabled.load();
}

void Set_Sync_Logging_Enabled(bool enabled)
{
    SyncLoggingEnabled.store(enabled);
}

uint32_t Get_Sync_Log_Filter()
{
    return SyncLogFilter.load();
}

void Set_Sync_Log_Filter(uint32_t filter)
{
    SyncLogFilter.store(filter);
}

namespace
{

std::atomic<bool> SyncObjectDumpEnabled{false};

}   // namespace

bool Is_Sync_Object_Dump_Enabled()
{
    return SyncObjectDumpEnabled.load();
}

void Set_Sync_Object_Dump_Enabled(bool enabled)
{
    SyncObjectDumpEnabled.store(enabled);
}
