#pragma once
// The `security' library: checksums of script values and of a whole script state for
// the multiplayer synchronisation check, the MD5 digest of a string, and a dump of
// the interned strings.
//
// The state checksum is lock-step data: every machine must reach the same value from
// the same script history. So it reads only what scripts determine (values, table
// traversal order, code and constants), never addresses, and the one stack slot it
// reads beyond the live ones (the first free slot) is cleared first. Tables and
// function constants are followed at most four levels deep, which also ends cycles;
// a table with a key that is not a boolean, number or string contributes nothing.
// Nothing here allocates, so the checksum can run every frame.

#include "interpreter/LuaInterpreter.h"

#include <cstddef>
#include <cstdint>

struct TValue;
struct Table;
struct Proto;

// Opens the library as the global table `security' (reusing an existing one); leaves
// it on the stack and returns 1.
int luaopen_security(lua_State* L);

// Standard CRC-32 (reflected 0xEDB88320) continued from `running'; 0 bytes return it.
uint32_t security_crc32(const void* bytes, size_t length, uint32_t running);

// Checksum of thread L's stack and globals, starting from `seed'.
uint32_t security_crcstate(lua_State* L, uint32_t seed);

// The recursive steps; `counter' is the nesting level of the whole computation.
uint32_t security_crcvalue(lua_State* L, const TValue* v, uint32_t running, int* counter);
uint32_t security_crctable(lua_State* L, Table* t, uint32_t running, int* counter);
uint32_t security_crcproto(lua_State* L, const Proto* p, uint32_t running, int* counter);

// MD5 of the bytes as 32 lower-case hexadecimal digits and a terminating zero.
void security_md5(const char* bytes, size_t length, char out[33]);
