#pragma once
// The operating system's id of the calling thread, as logs and reports print it.

#include <cstdint>

uint32_t Platform_Get_Current_Thread_Id();
