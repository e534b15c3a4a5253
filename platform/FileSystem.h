#pragma once
// Windows-style file names on a case-sensitive disk.
//
// Data files name each other the way the game's tools wrote them: backslashes or
// slashes, any letter case, often with a leading ".\". On Linux each of those spellings
// must reach the one file that is really there. Paths are resolved component by
// component against directory listings compared without regard to (ASCII) case; the
// listings are cached per directory and reread when a name is missing from them and the
// directory has changed since, so a file created meanwhile is still found. An exact
// spelling is always tried first and costs nothing beyond the system call.
//
// Names that exist in several spellings (possible on Linux only) resolve to the exact
// spelling when there is one, else to the first in byte order, so every run picks the
// same file. Any thread may call these; the cache has its own lock.
//
// The find functions stand in for find-first/find-next: a last component with '*' and
// '?', matched without regard to case, "*.*" matching every name, "." and ".." listed
// like any entry, results in byte order of their names.

#include <cstdint>
#include <string>
#include <sys/types.h>

// Attribute bits of a found entry.
constexpr uint32_t FILE_ATTRIBUTE_READONLY  = 0x01;
constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTRIBUTE_NORMAL    = 0x80;

// Longest name a find record holds, terminator included.
constexpr int FIND_FILE_NAME_SIZE = 260;

// One found entry, narrow characters.
struct FindFileDataStruct
{
    uint32_t dwFileAttributes;
    uint64_t ftLastWriteTime;                // 100-ns ticks since 1601-01-01 UTC
    uint32_t nFileSizeHigh;
    uint32_t nFileSizeLow;
    char     cFileName[FIND_FILE_NAME_SIZE]; // the name as it is on disk, no folder
};

// An open search. INVALID_HANDLE_VALUE (all bits set) when there is none.
typedef void* FindHandleType;
inline FindHandleType const INVALID_HANDLE_VALUE = reinterpret_cast<FindHandleType>(~uintptr_t(0));

// The name with '\' turned into '/', doubled separators and "./" components dropped
// (a leading "/" kept); letter case untouched.
std::string Platform_Normalize_Separators(const std::string& name);

// The spelling under which `name` exists on disk. A missing component ends the
// resolution: the rest is appended as given (separators normalised) and false returned.
bool Platform_Resolve_Path(const std::string& name, std::string& resolved);

// open(2) on a Windows-style name. With O_CREAT the folders must exist (in any case);
// an existing file of the name in any letter case is opened rather than a second one
// created beside it. -1 with errno on failure.
int Platform_Open_File(const std::string& name, int flags, mode_t mode);

// 100-ns ticks since 1601-01-01 UTC of a modification time.
uint64_t Platform_File_Time_From_Unix(int64_t seconds, int64_t nanoseconds);

// Find-first on a pattern whose last component may hold wildcards; INVALID_HANDLE_VALUE
// when nothing matches (there is then nothing to close).
FindHandleType Platform_Find_First_File(const std::string& file_spec, FindFileDataStruct* find_data);
bool           Platform_Find_Next_File(FindHandleType handle, FindFileDataStruct* find_data);
bool           Platform_Find_Close(FindHandleType handle);

// Forgets every cached listing (tests that rebuild folders behind the cache's back).
void Platform_Flush_Path_Cache();
