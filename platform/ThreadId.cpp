#include "platform/ThreadId.h"

#include <sys/syscall.h>
#include <unistd.h>

uint32_t Platform_Get_Current_Thread_Id()
{
    // Cached per thread: the id never changes and logging asks for it on every write.
    thread_local uint32_t id = static_cast<uint32_t>(syscall(SYS_gettid));
    return id;
}
