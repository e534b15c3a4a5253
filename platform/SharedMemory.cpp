#include "platform/SharedMemory.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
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
    if (View == nullptr) {
        ::close(fd);
        if (made) Unlink(name);
        return false;
    }
    Descriptor = fd;   // kept to see the object's size change under the mapping
    Size = mapped;
    if (existed != nullptr) *existed = !made;
    return true;
}

bool SharedMemoryClass::Close()
{
    if (View == nullptr) return false;
    bool ok = ::munmap(View, Size) == 0;
    ok = ::close(Descriptor) == 0 && ok;
    View = nullptr;
    Descriptor = -1;
    Size = 0;
    return ok;
}

size_t SharedMemoryClass::Get_Object_Size() const
{
    if (View == nullptr) return 0;
    struct stat info;
    if (::fstat(Descriptor, &info) != 0 || info.st_size < 0) return 0;
    return static_cast<size_t>(info.st_size);
}

bool SharedMemoryClass::Is_Intact(size_t bytes) const
{
    return View != nullptr && bytes <= Size && bytes <= Get_Object_Size();
}

void SharedMemoryClass::Unlink(const char* name)
{
    ::shm_unlink(Make_System_Name(name).c_str());
}

// ---------------------------------------------------------------------------------
// Mutexes.

// A process that has the mutex open: its id and its start time, which together name
// one process even after the id has been handed to another.
struct SharedMutexUserStruct
{
    int32_t  Pid;
    uint32_t Reserved;
    uint64_t StartTime;   // clock ticks after boot; 0 when it could not be read
};

struct SharedMutexClass::BlockStruct
{
    static constexpr int MAX_USERS = 64;

    std::atomic<uint32_t> State;   // 0 being made, READY once the mutex is usable
    uint32_t              Users;   // entries in use in UserTable; under the mutex
    pthread_mutex_t       Mutex;
    SharedMutexUserStruct UserTable[MAX_USERS];   // one entry per open object, under the mutex
};

namespace
{
// Marks a usable object of this layout (an object of another layout is never READY).
constexpr uint32_t READY = 0x51564D32u;
// How long an opener waits for the creator to finish setting up the object.
constexpr int SETUP_WAIT_MILLISECONDS = 2000;

} // namespace

namespace
{
// The state letter and the start time of a process from its stat line; false when the
// line cannot be read.
bool Read_Process_Stat(int pid, char* state, uint64_t* start_time)
{
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/%d/stat", pid);
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char line[1024];
    ssize_t got = ::read(fd, line, sizeof(line) - 1);
    ::close(fd);
    if (got <= 0) return false;
    line[got] = '\0';
    // The command name in parentheses may hold blanks; fields 3 on follow its ')'.
    const char* field = std::strrchr(line, ')');
    if (field == nullptr || field[1] != ' ' || field[2] == '\0') return false;
    *state = field[2];
    for (int number = 2; number < 22; ++number) {   // to the blank before field 22
        field = std::strchr(field + 1, ' ');
        if (field == nullptr) return false;
    }
    *start_time = std::strtoull(field + 1, nullptr, 10);
    return true;
}
} // namespace

uint64_t Platform_Process_Start_Time(int pid)
{
    char state = 0;
    uint64_t start_time = 0;
    return Read_Process_Stat(pid, &state, &start_time) ? start_time : 0;
}

bool Platform_Is_Process_Running(int pid, uint64_t start_time)
{
    if (pid <= 0) return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    char state = 0;
    uint64_t now = 0;
    if (!Read_Process_Stat(pid, &state, &now)) return true;   // cannot tell: assume it runs
    if (state == 'Z' || state == 'X') return false;            // ended, not yet reaped
    return start_time == 0 || now == start_time;
}

namespace
{
bool Is_Live_User(const SharedMutexUserStruct& user)
{
    return Platform_Is_Process_Running(user.Pid, user.StartTime);
}

SharedMutexUserStruct This_Process()
{
    SharedMutexUserStruct self = {};
    self.Pid = static_cast<int32_t>(::getpid());
    self.StartTime = Platform_Process_Start_Time(self.Pid);
    return self;
}
} // namespace

// Drops the entries of processes that ended without closing (killed, crashed).
void SharedMutexClass::Forget_Dead_Users()
{
    uint32_t kept = 0;
    const uint32_t users = Block->Users < BlockStruct::MAX_USERS ? Block->Users : BlockStruct::MAX_USERS;
    for (uint32_t i = 0; i < users; ++i) {
        if (Is_Live_User(Block->UserTable[i])) Block->UserTable[kept++] = Block->UserTable[i];
    }
    Block->Users = kept;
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
    Forget_Dead_Users();
    const bool others = Block->Users > 0;
    if (Block->Users >= static_cast<uint32_t>(BlockStruct::MAX_USERS)) {
        Unlock();
        ::munmap(Block, sizeof(BlockStruct));
        Block = nullptr;
        Name.clear();
        return false;
    }
    Block->UserTable[Block->Users++] = This_Process();
    Unlock();
    if (existed != nullptr) *existed = others;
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
    Forget_Dead_Users();
    const SharedMutexUserStruct self = This_Process();
    for (uint32_t i = 0; i < Block->Users; ++i) {
        if (Block->UserTable[i].Pid != self.Pid) continue;
        Block->UserTable[i] = Block->UserTable[Block->Users - 1];
        --Block->Users;
        break;
    }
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
