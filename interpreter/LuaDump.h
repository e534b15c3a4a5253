#pragma once
// Writing compiled functions in the engine's binary layout: precompiled chunks
// (lua_dump, string.dump) and the prototype section of a saved state use it.
//
// A chunk is a 22-byte header (signature ESC "Lup", format byte 0x51, the writer's
// byte order and the sizes of the basic types, then a test number) followed by one
// function written recursively: source, line, prototype id, counts, debug data,
// constants, nested functions and code. Everything is in the writer's byte order.

#include "interpreter/LuaObjects.h"

// The header's fixed bytes; a reader compares them in this order.
#define LUA_CHUNK_SIGNATURE "\033Lup"
#define LUA_CHUNK_VERSION 0x51
#define LUA_CHUNK_TESTNUMBER (31415926.535897933)
#define LUA_CHUNK_HEADERSIZE 22

// Where the writer sends bytes; the writer's result is ignored.
struct DumpState
{
    lua_State* L;
    lua_Chunkwriter writer;
    void* data;
};

void luaU_dumpblock(DumpState* D, const void* b, size_t size);
void luaU_dumpbyte(DumpState* D, int x);
void luaU_dumpint(DumpState* D, int x);
void luaU_dumpsize(DumpState* D, size_t x);
void luaU_dumpnumber(DumpState* D, lua_Number x);
void luaU_dumpstring(DumpState* D, const TString* s);    // null: size 0
void luaU_dumpheader(DumpState* D);

// Writes `f' and its nested functions. The source name is written as "no string"
// when it equals `parentSource' (null for a main function: always written).
void luaU_dumpfunction(DumpState* D, const Proto* f, const TString* parentSource);

// Header then the main function.
void luaU_dump(lua_State* L, const Proto* f, lua_Chunkwriter w, void* data);

// lua_dump's whole behaviour: dumps the function on the stack top when it is a Lua
// function without upvalues and returns 1; otherwise writes nothing and returns 0.
int luaU_dumptop(lua_State* L, lua_Chunkwriter w, void* data);
