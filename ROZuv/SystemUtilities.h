#pragma once
// Small system services of the core library: memory readings for the start-up memory
// log, a file-exists test, the creation of a folder path, an error line in the log, a
// wide-character class test and cache prefetch hints.
//
// None of these is simulation code; paths are the program's own (folders may be
// written with '\' or '/').

#include <cstdint>

// True when the file can be opened for reading (a folder is not a file).
bool File_Exists(const char* path);

// Creates every folder of the path in turn, the last component too, so the path names
// a folder afterwards; folders that exist are kept, and each existing prefix is made
// writable for its owner. A folder that cannot be created is skipped silently.
void Create_Directory_Path(const char* path);

// Logs "Error: ", the text and a line end as three writes, each with its own prefix.
void Print_Error(const char* text);

// True when c is a letter, a digit or punctuation in Unicode's classification,
// whatever the user's locale.
bool Is_Printable_Wide(wchar_t c);

// Memory readings; 0 when the figure cannot be read.
uint64_t Get_Total_Physical_Memory_KB();
uint64_t Get_Process_Private_Bytes();
uint64_t Get_Process_Working_Set();

// Cache hints for data about to be read; no other effect.
inline void Prefetch(const void* address)              { __builtin_prefetch(address, 0, 3); }
inline void Prefetch_Non_Temporal(const void* address) { __builtin_prefetch(address, 0, 0); }
