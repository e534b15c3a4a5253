#pragma once
// The script libraries. A script state opens the base library first (with the
// coroutine functions, require and newproxy), then the string and table libraries.
// There is no mathematics, input/output, operating-system, debug or loading library.

#include "interpreter/LuaInterpreter.h"

int luaopen_base(lua_State* L);      // returns 0, leaves the `coroutine' table on the stack
int luaopen_string(lua_State* L);    // returns 1, leaves the `string' table on the stack
int luaopen_table(lua_State* L);     // returns 1, leaves the `table' table on the stack
