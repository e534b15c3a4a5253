#pragma once
// IPCChannelClass: a byte channel between processes, a ring buffer in named shared
// memory guarded by a named mutex.
//
// The game uses it for one message: when the player starts a mod from the front end, it
// writes the relaunch command line ("RELAUNCH MODPATH=Mods/<folder>" or
// "RELAUNCH STEAMMOD=<id>", NUL included) into the channel named "QVCC_<its pid>" and
// leaves; the launcher that started it, a program outside this system, reads the
// command and starts the game again with it. Both sides rely on the layout below.
//
// Shared block (little-endian), capacity N plus 24 bytes:
//    0  capacity N          12  read offset (0..N)      20  bytes held (0..N)
//    4  reserved, 0         16  write offset (0..N)     24  data area, N bytes, a ring
// The mutex is named after the channel followed by "_IPCMutex".
//
// The block and the mutex exist while a live process has the channel open: the last
// user to close removes both names, and a channel whose users have all ended without
// closing (a writer killed by a signal, whose process id may since have been reused)
// is made again, empty, by the next Create, so no one reads a dead writer's command.
// Another process may resize the block: every access first checks that the bytes it
// touches are still backed, and a block too small for its header is refused.
//
// Transfers are all or nothing for writes; reads take what is there up to the maximum.
// Within a process one thread uses a channel object. The unlocked transfers serve one
// writer and one reader that share the block without the mutex: each side moves only its
// own offset, and the byte count changes by compare-and-swap.

#include <string>

class SharedMemoryClass;
class SharedMutexClass;

class IPCChannelClass
{
public:
    // Header layout.
    enum
    {
        HEADER_SIZE = 24,
        CAPACITY_OFFSET = 0,
        READ_OFFSET_OFFSET = 12,
        WRITE_OFFSET_OFFSET = 16,
        COUNT_OFFSET = 20,
    };
    // Waits without limit.
    static constexpr unsigned WAIT_FOREVER = 0xFFFFFFFFu;

    IPCChannelClass();
    ~IPCChannelClass();   // closes the channel when it is open

    IPCChannelClass(const IPCChannelClass&) = delete;
    IPCChannelClass& operator=(const IPCChannelClass&) = delete;

    // Creates the channel, or opens it when another process made it (keeping that
    // process's capacity and contents). False when open already or the names fail.
    bool Create(const char* name, int capacity);
    // False (and still open) when another process holds the mutex right now.
    bool Close();
    bool Is_Open() const { return View != nullptr; }

    // Bytes written: count, or 0 when it does not fit, the wait times out or the channel
    // is closed.
    unsigned Write(const void* data, unsigned count, unsigned wait_milliseconds);
    // Bytes read: at most max_count of those held; 0 on time-out or when closed.
    unsigned Read(void* buffer, unsigned max_count, unsigned wait_milliseconds);
    // Bytes held, read under the mutex (0 on time-out), or directly.
    unsigned Get_Count(unsigned wait_milliseconds);
    unsigned Get_Count() const;

    // The same transfers without the mutex, for one writer and one reader.
    unsigned Write_Unlocked(const void* data, unsigned count);
    unsigned Read_Unlocked(void* buffer, unsigned max_count);

    // Creates other under name with this channel's capacity and copies the whole block
    // into it. False when this is closed, other is open, or the mutex is busy.
    bool Clone_To(IPCChannelClass& other, const char* name);

private:
    // Header fields of a block whose offsets and count have been checked against its
    // capacity; false for a block that breaks the layout (nothing is then touched).
    struct RingStruct
    {
        unsigned Capacity;
        unsigned ReadOffset;
        unsigned WriteOffset;
        unsigned Count;
    };
    bool     Get_Ring(RingStruct* ring) const;
    unsigned Get_Field(int offset) const;
    void     Set_Field(int offset, unsigned value);
    void     Copy_In(unsigned at, const void* data, unsigned count, unsigned capacity);
    void     Copy_Out(unsigned at, void* buffer, unsigned count, unsigned capacity) const;
    // Adds delta (a two's-complement change) to the byte count atomically.
    void     Change_Count_Atomically(unsigned delta);

    SharedMemoryClass* Mapping;   // the shared block; null when closed
    SharedMutexClass*  Mutex;     // the guarding mutex; null when closed
    unsigned char*     View;      // the mapped block; null when closed
    std::string        Name;      // the channel's name while open
};
