#include "ROZuv/RefCount.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVDebug/DebugSymbolHelper.h"
#include "ROZuv/ThreadLock.h"

#include <string>

std::atomic<bool> RefCountTrackingEnabled{false};

namespace {

// Guards every object's RefTable and the report buffer while tracking is on.
FastThreadLockClass RefTrackingLock;

// The call-stack lines of the report being written; emptied after each holder.
std::string ReportStackLines;

uint32_t Low_32_Bits(uint64_t value)
{
    return static_cast<uint32_t>(value & 0xFFFFFFFFu);
}

bool Is_Tracked(uint64_t owner)
{
    return owner != 0 && RefCountTrackingEnabled.load(std::memory_order_relaxed);
}

// One line per captured address, numbered from 1.
void Append_Stack_Lines(const ReferenceRecord& record)
{
    const uint64_t count = record.Count <= ReferenceRecord::MAX_ADDRESSES
                               ? record.Count
                               : ReferenceRecord::MAX_ADDRESSES;
    for (uint64_t k = 1; k <= count; ++k) {
        DebugSymbolHelperClass::Append_Stack_Line(ReportStackLines, static_cast<int>(k), record.Addresses[k - 1]);
    }
}

} // namespace

uint32_t RefCountClass::Add_Ref(uint64_t owner)
{
    if (Is_Tracked(owner)) {
        FastThreadLockScope guard(&RefTrackingLock);
        auto it = RefTable.find(owner);
        QV_ASSERT(it == RefTable.end());
        if (it == RefTable.end()) {
            ReferenceRecord& record = RefTable[owner];
            const int captured =
                Capture_Call_Stack(record.Addresses, ReferenceRecord::MAX_ADDRESSES, 0);
            record.Count = captured > 0 ? static_cast<uint64_t>(captured) : 0;
        }
    }
    ++RefCount;
    return static_cast<uint32_t>(RefCount);
}

uint32_t RefCountClass::Release_Ref(uint64_t owner)
{
    if (Is_Tracked(owner)) {
        FastThreadLockScope guard(&RefTrackingLock);
        RefTable.erase(owner);
    }
    --RefCount;
    QV_ASSERT(RefCount >= 0);
    if (RefCount != 0) return static_cast<uint32_t>(RefCount);
    Delete_This();
    return 0;
}

RefCountClass::~RefCountClass()
{
    QV_ASSERT(RefCount == 0);
}

void RefCountClass::Delete_This()
{
    delete this;
}

void RefCountClass::Dump_References()
{
    if (!RefCountTrackingEnabled.load(std::memory_order_relaxed)) return;
    FastThreadLockScope guard(&RefTrackingLock);

    const uint64_t object_address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this));
    Debug_Printf("\n*************************************************\n**ObjectID: %8.8X, RefCount: %d\n"
                 "*************************************************\n",
                 Low_32_Bits(object_address), RefCount);

    int index = 0;
    for (const auto& [owner, record] : RefTable) {
        Append_Stack_Lines(record);
        Debug_Printf("**RefIndex: %d, RefID: %8.8X, Call Stack:\n", index, Low_32_Bits(owner));
        if (!ReportStackLines.empty()) Debug_Printf("%s", ReportStackLines.c_str());
        ReportStackLines.clear();
        ++index;
    }
}
