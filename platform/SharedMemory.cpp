#include "platform/SharedMemory.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Longest object name used as it is; longer ones are shortened with a hash.
constexpr size_t LONGEST_PLAIN_NAME = 240;
constexpr size_t SHORTENED_PREFIX = 200;

uint64_t Hash_Of(const std::string& text)
{
    uint64_t hash = 14695981039346656037ULL;   // FNV-1a
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

int Open_Object(const char* name, int flags)
{
    std::string system_name = SharedMemoryClass::Make_System_Name(name);
    return ::shm_open(system_name.c_str(), flags | O_CLOEXEC, 0600);
}

// Creates the object, or opens it when another process made it first; *made tells which.
// A descriptor, or -1.
int Create_Or_Open_Object(const char* name, bool* made)
{
    *made = true;
    int fd = Open_Object(name, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0 && errno == EEXIST) {
        *made = false;
        fd = Open_Object(name, O_RDWR);
    }
    return fd;
}

void* Map_Whole(int fd, size_t size)
{
    void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return view == MAP_FAILED ? nullptr : view;
}

void Sleep_Briefly()
{
    struct timespec pause = { 0, 1000000 };   // 1 ms
    ::nanosleep(&pause, nullptr);
}

} // namespace

// ---------------------------------------------------------------------------------
// Shared memory.

std::string SharedMemoryClass::Make_System_Name(const char* name)
{
    std::string escaped;
    for (const char* p = name ? name : ""; *p; ++p) {
        if (*p == '/' || *p == '%') {
            char code[4];
            std::snprintf(code, sizeof(code), "%%%02X", static_cast<unsigned char>(*p));
            escaped += code;
        } else {
            escaped += *p;
        }
    }
    if (escaped.size() > LONGEST_PLAIN_NAME) {
        char hash[24];
        std::snprintf(hash, sizeof(hash), "~%016llx", static_cast<unsigned long long>(Hash_Of(escaped)));
        escaped = escaped.substr(0, SHORTENED_PREFIX) + hash;
    }
    return "/" + escaped;
}

SharedMemoryClass::~SharedMemoryClass()
{
    Close();
}

bool SharedMemoryClass::Create(const char* name, size_t size, bool* existed)
{
    if (View != nullptr || name == nullptr || name[0] == '\0' || size == 0) return false;
    bool made = true;
    int fd = Create_Or_Open_Object(name, &made);
    if (fd < 0) return false;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return false;
    }
    size_t mapped = size;
    if (static_cast<size_t>(info.st_size) >= size) {
        mapped = static_cast<size_t>(info.st_size);
    } else if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ::close(fd);
        if (made) Unlink(name);
        return false;
    }
    View = Map_Whole(fd, mapped);
    ::close(fd);   // the mapping keeps the object
    if (View == nullptr) {
        if (made) Unlink(name);
        return false;
    }
    Size = mapped;
    if (existed != nullptr) *existed = !made;
    return true;
}

bool SharedMemoryClass::Close()
{
    if (View == nullptr) return false;
    bool ok = ::munmap(View, Size) == 0;
    View = nullptr;
    Size = 0;
    return ok;
}

void SharedMemoryClass::Unlink(const char* name)
{
    ::shm_unlink(Make_System_Name(name).c_str());
}

// ---------------------------------------------------------------------------------
// Mutexes.

struct SharedMutexClass::BlockStruct
{
    std::atomic<uint32_t> State;   // 0 being made, READY once the mutex is usable
    uint32_t              Users;   // processes (objects) that have it open; under the mutex
    pthread_mutex_t       Mutex;
};

namespace
{
constexpr uint32_t READY = 0x51564D58u;
// How long an opener waits for the creator to finish setting up the object.
constexpr int SETUP_WAIT_MILLISECONDS = 2000;
}

SharedMutexClass::~SharedMutexClass()
{
    if (Block == nullptr) return;
    if (Lock(1000) == LOCK_TAKEN) {
        Close();
    } else {
        ::munmap(Block, sizeof(BlockStruct));
        Block = nullptr;
    }
}

bool SharedMutexClass::Create(const char* name, bool* existed)
{
    if (Block != nullptr || name == nullptr || name[0] == '\0') return false;
    bool made = true;
    int fd = Create_Or_Open_Object(name, &made);
    if (fd < 0) return false;

    if (made) {
        if (::ftruncate(fd, sizeof(BlockStruct)) != 0) {
            ::close(fd);
            SharedMemoryClass::Unlink(name);
            return false;
        }
    } else {
        // The creator may still be sizing the object.
        struct stat info;
        int waited = 0;
        while (::fstat(fd, &info) == 0 && static_cast<size_t>(info.st_size) < sizeof(BlockStruct) &&
               waited < SETUP_WAIT_MILLISECONDS) {
            Sleep_Briefly();
            ++waited;
        }
        if (static_cast<size_t>(info.st_size) < sizeof(BlockStruct)) {
            ::close(fd);
            return false;
        }
    }
    BlockStruct* block = static_cast<BlockStruct*>(Map_Whole(fd, sizeof(BlockStruct)));
    ::close(fd);
    if (block == nullptr) {
        if (made) SharedMemoryClass::Unlink(name);
        return false;
    }

    if (made) {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        int result = pthread_mutex_init(&block->Mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
        if (result != 0) {
            ::munmap(block, sizeof(BlockStruct));
            SharedMemoryClass::Unlink(name);
            return false;
        }
        block->Users = 0;
        block->State.store(READY, std::memory_order_release);
    } else {
        int waited = 0;
        while (block->State.load(std::memory_order_acquire) != READY && waited < SETUP_WAIT_MILLISECONDS) {
            Sleep_Briefly();
            ++waited;
        }
        if (block->State.load(std::memory_order_acquire) != READY) {
            ::munmap(block, sizeof(BlockStruct));
            return false;
        }
    }

    Block = block;
    Name = name;
    if (Lock(WAIT_FOREVER) != LOCK_TAKEN) {
        ::munmap(Block, sizeof(BlockStruct));
        Block = nullptr;
        return false;
    }
    ++Block->Users;
    Unlock();
    if (existed != nullptr) *existed = !made;
    return true;
}

SharedMutexClass::LockResultType SharedMutexClass::Lock(unsigned wait_milliseconds)
{
    if (Block == nullptr) return LOCK_FAILED;
    int result;
    if (wait_milliseconds == WAIT_FOREVER) {
        result = pthread_mutex_lock(&Block->Mutex);
    } else if (wait_milliseconds == 0) {
        result = pthread_mutex_trylock(&Block->Mutex);
    } else {
        struct timespec deadline;
        ::clock_gettime(CLOCK_REALTIME, &deadline);
        deadline.tv_sec += wait_milliseconds / 1000;
        deadline.tv_nsec += static_cast<long>(wait_milliseconds % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        result = pthread_mutex_timedlock(&Block->Mutex, &deadline);
    }
    if (result == EOWNERDEAD) {
        // The holder died; the block it guarded is taken as it stands.
        pthread_mutex_consistent(&Block->Mutex);
        result = 0;
    }
    if (result == 0) return LOCK_TAKEN;
    if (result == EBUSY || result == ETIMEDOUT) return LOCK_TIMED_OUT;
    return LOCK_FAILED;
}

bool SharedMutexClass::Unlock()
{
    if (Block == nullptr) return false;
    return pthread_mutex_unlock(&Block->Mutex) == 0;
}

bool SharedMutexClass::Close(const char* also_unlink)
{
    if (Block == nullptr) return false;
    if (Block->Users > 0) --Block->Users;
    if (Block->Users == 0) {
        // Unlinked while held, so no other process can open the old names in between.
        SharedMemoryClass::Unlink(Name.c_str());
        if (also_unlink != nullptr) SharedMemoryClass::Unlink(also_unlink);
    }
    bool ok = pthread_mutex_unlock(&Block->Mutex) == 0;
    ok = ::munmap(Block, sizeof(BlockStruct)) == 0 && ok;
    Block = nullptr;
    Name.clear();
    return ok;
}
