#pragma once
// Reading the binary chunk layout of LuaDump.h: precompiled chunks (lua_load of a
// stream starting with the escape byte) and the prototype section of a saved state.
//
// Everything read is outside input. Every count and index is checked, arrays grow
// only as bytes actually arrive (a huge count in a short stream fails at its end, not
// in the allocator), and each function's code passes luaU_checkcode before anyone
// can run it. Failures are run-time errors naming the chunk.

#include "interpreter/LuaObjects.h"

// A registry slot a load gave to a loaded prototype, with the prototype that held it
// (none for a free slot), so that a failed load can give it back.
struct ProtoReplacement
{
    int id;
    Proto* previous;
};

// Reading position and options of one load.
struct LoadState
{
    lua_State* L;
    ZIO* Z;
    Mbuffer* b;           // scratch for strings
    const char* name;     // chunk name as messages show it
    int swap;             // the writer's byte order differs from ours
    int keepIds;          // whole-state load: prototypes take their stored ids
    int depth;            // nesting of the function being read
    ProtoReplacement* replaced;    // slots taken (freed by luaU_releaseprotos)
    int nreplaced;
    int sizereplaced;
};

// Largest prototype id a saved state may ask for: the registry grows to the id, so
// a hostile id must not size it. Real states stay far below.
#define LUA_MAXLOADEDPROTOID (1 << 22)

// The name messages show: without a leading '@' or '=', "binary string" for a name
// that starts with the escape byte.
const char* luaU_chunkname(const char* name);
void luaU_initload(LoadState* S, lua_State* L, ZIO* Z, Mbuffer* b, const char* name);

[[noreturn]] void luaU_error(LoadState* S, const char* what);    // "<what> in <chunk>"
void luaU_loadblock(LoadState* S, void* b, size_t size);         // raw bytes, never swapped
int luaU_loadbyte(LoadState* S);
int luaU_loadint(LoadState* S);                                  // negative: "bad integer"
uint64_t luaU_loadsize(LoadState* S);
lua_Number luaU_loadnumber(LoadState* S);
TString* luaU_loadstring(LoadState* S);                          // null for "no string"
void luaU_loadheader(LoadState* S);                              // sets S->swap
Proto* luaU_loadfunction(LoadState* S, TString* parentSource);

// Ends a load's record of the registry slots it took. After a failed load each slot
// goes back to what held it before, so that no id names a prototype whose code was
// never checked or whose load stopped half-way.
void luaU_releaseprotos(LoadState* S, int failed);

// Header and main function of a precompiled chunk; the main function gets a fresh id.
Proto* luaU_undump(lua_State* L, ZIO* Z, Mbuffer* buff);

// 1 when the code of `f' (not its nested functions) can run safely: registers,
// constants, upvalues and nested functions it names exist, jumps stay inside, tests
// are followed by jumps, open results are consumed, and every table store of a
// constructor aims at a register that holds a table on every path.
int luaU_checkcode(lua_State* L, const Proto* f);

// Registers that the code of a function relies on holding a table, one bit each.
struct TableRegisters
{
    uint64_t bits[4];
};

// For checked code, per instruction: the registers certain to hold a table whenever it
// starts, and whether any path from the entry leads there. One block holds the sets,
// the marks and the flow's work list.
struct TableFlow
{
    lua_State* L;
    char* block;
    size_t size;
    size_t count;
    TableRegisters* sets;
    lu_byte* reached;
    int* work;
};

void luaU_openflow(TableFlow* flow, lua_State* L, const Proto* f);
void luaU_closeflow(TableFlow* flow);
// The set at `pc'; 0 when no path leads there, so that no frame can stand there.
int luaU_flowtables(const TableFlow* flow, int pc, TableRegisters* out);
int luaU_istableregister(const TableRegisters* t, int r);
