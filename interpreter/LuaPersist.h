#pragma once
// Whole-state persistence: one thread of a script state written to a byte stream
// with everything it reaches, and read back into a thread of a fresh state.
//
// A save numbers every reachable table (list T; the globals are T[1]), metatable
// (list M) and userdata (list U) and writes them by number, so shared and cyclic
// structures come back as the same objects. Prototypes travel in the precompiled
// function layout and keep their ids; host closures are found again by their
// registry ids and threads by their numbers in the thread table, so the loading
// state must register the same host functions and create the same threads in the
// same order first. Strings and numbers are written by value.
//
// Beyond the original layout (older saves do not load):
// - after the three list counts, a section of creation numbers (4 bytes each, little-
//   endian): the saving state's counter, then the number of every table of M, of T
//   and of every userdata of U. The objects a load makes take these numbers, and the
//   state numbers on from the saved counter, so keys that are objects (hashed by their
//   numbers) come back in one order on every machine and every reload;
// - a Lua closure is its prototype id, its upvalue count and its number in the save;
//   the first time it is met, its creation number and its upvalues follow: byte 1 and
//   the stack slot for an upvalue open on the saved thread's stack, byte 0 and the
//   upvalue's number in the save for any other (closed ones, and open ones of other
//   threads, taken by value), that number followed by the value the first time.
//   Closures and upvalues shared in the saved state are shared after the load.
//
// Loading is reading outside input: every number, id, count and call record is
// checked before the thread is touched, and the stack and call records are replaced
// only once everything has been read. On failure the thread keeps its old stack.
// No collection runs while a save or load is in progress.

#include "interpreter/LuaInterpreter.h"

// Host-object callback modes.
#define LUA_HOSTOBJ_READ 0      // on load: read back what mode 2 wrote and rebuild the block
#define LUA_HOSTOBJ_DECIDE 1    // on save, collecting: 0 leaves the userdata out of the save
#define LUA_HOSTOBJ_WRITE 2     // on save: write the host's data for the userdata

// index: the 1-based number the userdata would get (decide) or its 0-based position in
// list U (write, read). Results of write and read are ignored.
typedef int (*lua_HostObjectCallback)(lua_State* L, int mode, int index, void* block, size_t length, void* ud);

// Full collection, then writes thread L. `last' marks the last thread of one save of a
// script object: the prototypes go with the first thread saved, and the last one
// clears the flag for the next save. Returns 1.
int lua_savestate(lua_State* L, lua_Chunkwriter writer, void* ud, lua_HostObjectCallback callback, int last);

// Full collection, then reads a saved thread into L. The reader must hand out one byte
// per call, because the callback reads its own data from the same stream. `last'
// ends one load of a script object (userdata shared between its threads come back as
// one object until then). Returns 1; errors are raised as interpreter errors, with
// the chunk name in their text.
int lua_loadstate(lua_State* L, lua_Chunkreader reader, void* ud, const char* chunkname,
                  lua_HostObjectCallback callback, int last);
