#include "ROZuv/IPCChannel.h"

#include "ROZuv/ByteOrder.h"
#include "platform/SharedMemory.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace
{

// The whole mutex name with its terminating NUL must fit in this many bytes.
constexpr size_t MUTEX_NAME_BUFFER = 511;

const char* const MUTEX_SUFFIX = "_IPCMutex";

} // namespace

IPCChannelClass::IPCChannelClass() :
    Mapping(nullptr),
    Mutex(nullptr),
    View(nullptr)
{
}

IPCChannelClass::~IPCChannelClass()
{
    if (Is_Open() && !Close()) {
        // Another process holds the mutex; let go of our side regardless.
        delete Mutex;
        delete Mapping;
    }
}

/// The mutex comes first and the block is set up while holding it: a channel whose
/// users have all gone (a writer killed before it could close) counts as new, so its
/// old block is dropped and made again, empty, with this call's capacity. Otherwise
/// the block of the live users is opened as they left it.
bool IPCChannelClass::Create(const char* name, int capacity)
{
    if (Is_Open() || name == nullptr || capacity <= 0) return false;
    std::string mutex_name = std::string(name) + MUTEX_SUFFIX;
    if (mutex_name.size() + 1 > MUTEX_NAME_BUFFER) return false;

    SharedMutexClass* mutex = new SharedMutexClass;
    bool existed = false;
    if (!mutex->Create(mutex_name.c_str(), &existed)) {
        delete mutex;
        return false;
    }
    if (mutex->Lock(SharedMutexClass::WAIT_FOREVER) != SharedMutexClass::LOCK_TAKEN) {
        delete mutex;
        return false;
    }
    if (!existed) SharedMemoryClass::Unlink(name);   // a dead writer's block and command
    SharedMemoryClass* mapping = new SharedMemoryClass;
    if (!mapping->Create(name, static_cast<size_t>(capacity) + HEADER_SIZE) ||
        !mapping->Is_Intact(HEADER_SIZE)) {
        delete mapping;
        mutex->Close(name);   // releases the lock; the last user removes both names
        delete mutex;
        return false;
    }
    Mapping = mapping;
    Mutex = mutex;
    View = static_cast<unsigned char*>(mapping->Get_View());
    Name = name;

    if (!existed) {
        // This process made the channel: a fresh header.
        std::memset(View, 0, HEADER_SIZE);
        Set_Field(CAPACITY_OFFSET, static_cast<unsigned>(capacity));
    }
    Mutex->Unlock();
    return true;
}

bool IPCChannelClass::Close()
{
    if (!Is_Open()) return false;
    if (!Mutex->Try_Lock()) return false;
    bool ok = Mapping->Close();
    ok = Mutex->Close(Name.c_str()) && ok;
    delete Mapping;
    delete Mutex;
    Mapping = nullptr;
    Mutex = nullptr;
    View = nullptr;
    Name.clear();
    return ok;
}

unsigned IPCChannelClass::Get_Field(int offset) const
{
    return Read_UInt32_LE(View + offset);
}

void IPCChannelClass::Set_Field(int offset, unsigned value)
{
    Write_UInt32_LE(View + offset, value);
}

bool IPCChannelClass::Get_Ring(RingStruct* ring) const
{
    // Another process may have shrunk the block under the mapping: every access first
    // makes sure the bytes it touches are still there.
    if (!Mapping->Is_Intact(HEADER_SIZE)) return false;
    ring->Capacity = Get_Field(CAPACITY_OFFSET);
    ring->ReadOffset = Get_Field(READ_OFFSET_OFFSET);
    ring->WriteOffset = Get_Field(WRITE_OFFSET_OFFSET);
    ring->Count = Get_Field(COUNT_OFFSET);
    // Another process writes this header: never trust it beyond the mapping.
    size_t room = Mapping->Get_Size() - HEADER_SIZE;
    return ring->Capacity > 0 && ring->Capacity <= room && ring->ReadOffset <= ring->Capacity &&
           ring->WriteOffset <= ring->Capacity && ring->Count <= ring->Capacity &&
           Mapping->Is_Intact(HEADER_SIZE + static_cast<size_t>(ring->Capacity));
}

void IPCChannelClass::Copy_In(unsigned at, const void* data, unsigned count, unsigned capacity)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    unsigned first = count;
    if (at + count > capacity) first = capacity - at;
    std::memcpy(View + HEADER_SIZE + at, bytes, first);
    if (first < count) std::memcpy(View + HEADER_SIZE, bytes + first, count - first);
}

void IPCChannelClass::Copy_Out(unsigned at, void* buffer, unsigned count, unsigned capacity) const
{
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    unsigned first = count;
    if (at + count > capacity) first = capacity - at;
    std::memcpy(bytes, View + HEADER_SIZE + at, first);
    if (first < count) std::memcpy(bytes + first, View + HEADER_SIZE, count - first);
}

// The offset after a transfer of count bytes from at: past the end of the area it
// continues at the start; an exact fill leaves it standing at the capacity.
static unsigned Advance(unsigned at, unsigned count, unsigned capacity)
{
    return at + count > capacity ? at + count - capacity : at + count;
}

unsigned IPCChannelClass::Write(const void* data, unsigned count, unsigned wait_milliseconds)
{
    if (!Is_Open()) return 0;
    if (Mutex->Lock(wait_milliseconds) != SharedMutexClass::LOCK_TAKEN) return 0;
    unsigned written = 0;
    RingStruct ring;
    // The free space is compared without adding, so a huge count cannot wrap around.
    if (Get_Ring(&ring) && (data != nullptr || count == 0) && count <= ring.Capacity - ring.Count) {
        if (count > 0) {
            Copy_In(ring.WriteOffset % ring.Capacity, data, count, ring.Capacity);
            Set_Field(WRITE_OFFSET_OFFSET, Advance(ring.WriteOffset % ring.Capacity, count, ring.Capacity));
            Set_Field(COUNT_OFFSET, ring.Count + count);
        }
        written = count;
    }
    Mutex->Unlock();
    return written;
}

unsigned IPCChannelClass::Read(void* buffer, unsigned max_count, unsigned wait_milliseconds)
{
    if (!Is_Open()) return 0;
    if (Mutex->Lock(wait_milliseconds) != SharedMutexClass::LOCK_TAKEN) return 0;
    unsigned taken = 0;
    RingStruct ring;
    if (Get_Ring(&ring) && buffer != nullptr) {
        taken = ring.Count < max_count ? ring.Count : max_count;
        if (taken > 0) {
            Copy_Out(ring.ReadOffset % ring.Capacity, buffer, taken, ring.Capacity);
            Set_Field(READ_OFFSET_OFFSET, Advance(ring.ReadOffset % ring.Capacity, taken, ring.Capacity));
            Set_Field(COUNT_OFFSET, ring.Count - taken);
        }
    }
    Mutex->Unlock();
    return taken;
}

unsigned IPCChannelClass::Get_Count(unsigned wait_milliseconds)
{
    if (!Is_Open()) return 0;
    if (Mutex->Lock(wait_milliseconds) != SharedMutexClass::LOCK_TAKEN) return 0;
    unsigned count = Get_Count();
    Mutex->Unlock();
    return count;
}

unsigned IPCChannelClass::Get_Count() const
{
    if (!Is_Open() || !Mapping->Is_Intact(HEADER_SIZE)) return 0;
    return Get_Field(COUNT_OFFSET);
}

// The byte count as the unlocked transfers see it: an atomic load, so the other side's
// bytes are visible before its count is.
static unsigned Load_Count(unsigned char* view)
{
    std::atomic_ref<uint32_t> count(*reinterpret_cast<uint32_t*>(view + IPCChannelClass::COUNT_OFFSET));
    return count.load();
}

void IPCChannelClass::Change_Count_Atomically(unsigned delta)
{
    std::atomic_ref<uint32_t> count(*reinterpret_cast<uint32_t*>(View + COUNT_OFFSET));
    uint32_t expected = count.load();
    while (!count.compare_exchange_weak(expected, expected + delta)) {
    }
}

unsigned IPCChannelClass::Write_Unlocked(const void* data, unsigned count)
{
    if (!Is_Open() || (data == nullptr && count != 0)) return 0;
    RingStruct ring;
    if (!Get_Ring(&ring)) return 0;
    ring.Count = Load_Count(View);
    if (ring.Count > ring.Capacity || count > ring.Capacity - ring.Count) return 0;
    if (count == 0) return 0;
    unsigned at = ring.WriteOffset % ring.Capacity;
    Copy_In(at, data, count, ring.Capacity);
    Set_Field(WRITE_OFFSET_OFFSET, Advance(at, count, ring.Capacity));
    Change_Count_Atomically(count);
    return count;
}

unsigned IPCChannelClass::Read_Unlocked(void* buffer, unsigned max_count)
{
    if (!Is_Open() || buffer == nullptr) return 0;
    RingStruct ring;
    if (!Get_Ring(&ring)) return 0;
    ring.Count = Load_Count(View);
    if (ring.Count > ring.Capacity) return 0;
    unsigned taken = ring.Count < max_count ? ring.Count : max_count;
    if (taken == 0) return 0;
    unsigned at = ring.ReadOffset % ring.Capacity;
    Copy_Out(at, buffer, taken, ring.Capacity);
    Set_Field(READ_OFFSET_OFFSET, Advance(at, taken, ring.Capacity));
    Change_Count_Atomically(0u - taken);
    return taken;
}

bool IPCChannelClass::Clone_To(IPCChannelClass& other, const char* name)
{
    if (!Is_Open() || other.Is_Open() || !Mapping->Is_Intact(HEADER_SIZE)) return false;
    unsigned capacity = Get_Field(CAPACITY_OFFSET);
    if (capacity == 0 || capacity > 0x7FFFFFFFu || !other.Create(name, static_cast<int>(capacity))) return false;
    if (!Mutex->Try_Lock()) {
        other.Close();
        return false;
    }
    size_t bytes = static_cast<size_t>(capacity) + HEADER_SIZE;
    if (bytes > Mapping->Get_Size()) bytes = Mapping->Get_Size();
    if (bytes > other.Mapping->Get_Size()) bytes = other.Mapping->Get_Size();
    const bool intact = Mapping->Is_Intact(bytes) && other.Mapping->Is_Intact(bytes);
    if (intact) std::memcpy(other.View, View, bytes);
    Mutex->Unlock();
    if (!intact) other.Close();
    return intact;
}
