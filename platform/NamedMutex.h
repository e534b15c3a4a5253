#pragma once
// Named mutexes shared between processes.
//
// A named mutex exists while some live process holds it open; the log uses this to
// let exactly one writer in any process start a log file afresh. Backed by a POSIX
// named semaphore whose value is the creating process's id: a semaphore left behind
// by a process that has ended is recognised as stale and treated as absent, since
// POSIX names outlive their processes where the platform's mutex names do not.
//
// Any text can name a mutex: it is mapped to a valid POSIX name per user
// ("/qv<uid>.<name>", '/', '\' and '%' escaped as %XX, long names shortened with a
// hash), so file names such as "logs/_LogFile.txt" work as names.

#include <string>

class NamedMutexClass
{
public:
    NamedMutexClass() = default;
    ~NamedMutexClass();                 // closes the handle; the name lives on while others hold it
    NamedMutexClass(const NamedMutexClass&) = delete;
    NamedMutexClass& operator=(const NamedMutexClass&) = delete;

    // Opens the mutex of this name when a live process holds it. False when none exists.
    bool Open(const char* name);
    // Creates the mutex, held by this process. False when one of that name exists
    // (in any live process) or the system refuses the name.
    bool Create(const char* name);
    void Close();
    bool Is_Open() const { return Handle != nullptr; }

    // The POSIX name a mutex name maps to.
    static std::string Make_System_Name(const char* name);
    // Removes the name from the system (tests clean up after themselves with it).
    static void Remove(const char* name);

private:
    void* Handle = nullptr;   // the semaphore, null while closed
};
