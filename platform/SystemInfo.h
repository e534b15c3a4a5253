#pragma once
// Machine and process figures, read from the kernel's /proc files and the scheduler:
// the memory log after each start-up step, and the thread code that behaves
// differently on a single processor.
//
// Each reading is taken fresh; a figure that cannot be read is 0 (and logged once per
// call). What each figure means on Linux:
//  - total physical memory: "MemTotal" of /proc/meminfo;
//  - private bytes: the process's anonymous memory in RAM plus what of it is swapped
//    out ("RssAnon" + "VmSwap" of /proc/self/status), the memory only this process
//    uses;
//  - working set: the resident set ("VmRSS" of /proc/self/status);
//  - processor count: the processors this process may run on.

#include <cstdint>
#include <string>

class SystemInfoClass
{
public:
    static uint64_t Get_Total_Physical_Memory_Bytes();
    static uint64_t Get_Process_Private_Bytes();
    static uint64_t Get_Process_Working_Set_Bytes();
    // At least 1.
    static int      Get_Processor_Count();

    // The value of a "Key:   1234 kB" line of a /proc status-style text, in bytes
    // (values without a unit are taken as they are). found is false, and the result 0,
    // when the key is missing or its value is not a number.
    static uint64_t Parse_Proc_Field(const std::string& text, const char* key, bool& found);
};
