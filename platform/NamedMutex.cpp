#include "platform/NamedMutex.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// POSIX allows 251 bytes after the leading slash for a semaphore name; keep a margin.
constexpr size_t MAX_SYSTEM_NAME = 200;

bool Is_Process_Alive(int pid)
{
    if (pid <= 0) {
        return false;
    }
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The creator's process id, or 0 when the semaphore cannot be read.
int Holder_Of(sem_t* semaphore)
{
    int value = 0;
    if (sem_getvalue(semaphore, &value) != 0) {
        return 0;
    }
    return value;
}

} // namespace

NamedMutexClass::~NamedMutexClass()
{
    Close();
}

std::string NamedMutexClass::Make_System_Name(const char* name)
{
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "/qv%u.", static_cast<unsigned>(getuid()));
    std::string escaped;
    for (const char* c = name != nullptr ? name : ""; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\' || *c == '%') {
            char code[4];
            std::snprintf(code, sizeof(code), "%%%02X", static_cast<unsigned char>(*c));
            escaped += code;
        } else {
            escaped += *c;
        }
    }
    std::string result = prefix + escaped;
    if (result.size() > MAX_SYSTEM_NAME) {
        // Keep the end of the name (the file's own name) and tell long names apart by
        // a hash of the whole (FNV-1a).
        uint32_t hash = 2166136261u;
        for (char c : escaped) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        char tag[16];
        std::snprintf(tag, sizeof(tag), "%08x.", hash);
        size_t keep = MAX_SYSTEM_NAME - std::string(prefix).size() - 9;
        result = prefix + std::string(tag) + escaped.substr(escaped.size() - keep);
    }
    return result;
}

bool NamedMutexClass::Open(const char* name)
{
    Close();
    std::string system_name = Make_System_Name(name);
    sem_t* semaphore = sem_open(system_name.c_str(), 0);
    if (semaphore == SEM_FAILED) {
        return false;
    }
    if (!Is_Process_Alive(Holder_Of(semaphore))) {
        sem_close(semaphore);
        return false;
    }
    Handle = semaphore;
    return true;
}

bool NamedMutexClass::Create(const char* name)
{
    Close();
    if (name == nullptr || name[0] == '\0') {
        return false;
    }
    std::string system_name = Make_System_Name(name);
    for (int attempt = 0; attempt < 2; ++attempt) {
        sem_t* semaphore = sem_open(system_name.c_str(), O_CREAT | O_EXCL, S_IRUSR | S_IWUSR,
                                    static_cast<unsigned>(getpid()));
        if (semaphore != SEM_FAILED) {
            Handle = semaphore;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
        // A name left by an ended process is stale: remove it and try once more.
        sem_t* existing = sem_open(system_name.c_str(), 0);
        if (existing == SEM_FAILED) {
            continue;
        }
        bool alive = Is_Process_Alive(Holder_Of(existing));
        sem_close(existing);
        if (alive) {
            return false;
        }
        sem_unlink(system_name.c_str());
    }
    return false;
}

void NamedMutexClass::Close()
{
    if (Handle != nullptr) {
        sem_close(static_cast<sem_t*>(Handle));
        Handle = nullptr;
    }
}

void NamedMutexClass::Remove(const char* name)
{
    sem_unlink(Make_System_Name(name).c_str());
}
