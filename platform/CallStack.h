#pragma once
// Call stacks of the running program: the return addresses on the calling thread's
// stack, and a description of a code address (the symbol or the module it lies in).

#include <string>

// Stores up to max_count return addresses of the calling thread, innermost first,
// after skipping `skip` frames above the caller. Returns how many were stored.
int Platform_Capture_Return_Addresses(void** addresses, int max_count, int skip);

// Describes a code address. With a symbol: its (demangled) name and the displacement
// from its start; without one, the module's file name and the offset into it.
// False when the address lies in no loaded module.
bool Platform_Describe_Code_Address(const void* address, std::string& name, unsigned long& displacement);
