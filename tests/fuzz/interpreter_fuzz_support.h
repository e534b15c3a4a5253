#pragma once
// What both interpreter fuzz targets need to run loaded code safely.

#include "interpreter/LuaInterpreter.h"

// A count hook that ends a run going on too long: loaded code may loop for ever.
inline void Stop_Running(lua_State* L, lua_Debug*)
{
    lua_pushstring(L, "instruction limit");
    lua_error(L);
}

// Instructions a loaded chunk or coroutine may run before it is stopped.
constexpr int RUN_INSTRUCTIONS = 20000;
