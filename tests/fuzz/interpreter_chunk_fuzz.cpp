// Fuzzes the precompiled chunk reader: any bytes must load or fail with an error, never
// crash. A chunk that loads (or text that compiles) is written out again, and that copy
// must load in a fresh state and write out byte for byte the same. Every chunk that
// loads is also run for a bounded number of instructions: code that passed the load
// check must be safe to execute.

#include "interpreter/LuaInterpreter.h"
#include "interpreter/LuaObjects.h"
#include "tests/fuzz/interpreter_fuzz_support.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Input
{
    const char* data;
    size_t size;
    bool done;
};

const char* Read_All(lua_State*, void* ud, size_t* size)
{
    Input* in = static_cast<Input*>(ud);
    if (in->done || in->size == 0)
    {
        *size = 0;
        return nullptr;
    }
    in->done = true;
    *size = in->size;
    return in->data;
}

int Append(lua_State*, const void* p, size_t size, void* ud)
{
    static_cast<std::string*>(ud)->append(static_cast<const char*>(p), size);
    return 0;
}

// Loads into a fresh state; returns the chunk written back, or "" when the load failed.
// Text that is not a binary chunk goes to the compiler: whatever it compiles must pass
// the chunk reader's code check in the round trip. A binary chunk that loads is run.
std::string Load_And_Dump(const char* data, size_t size, bool run)
{
    lua_State* L = lua_open();
    Input in{data, size, false};
    std::string out;
    if (lua_load(L, Read_All, &in, "=fuzz") == 0)
    {
        if (lua_dump(L, Append, &out) != 1)
        {
            std::abort();    // a loaded chunk is a Lua function without upvalues
        }
        if (run)
        {
            lua_sethook(L, Stop_Running, LUA_MASKCOUNT, RUN_INSTRUCTIONS);
            lua_pcall(L, 0, 0, 0);
            lua_sethook(L, nullptr, 0, 0);
        }
    }
    luaC_collectgarbage(L);
    lua_close(L);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bool binary = size > 0 && data[0] == '\033';
    std::string first = Load_And_Dump(reinterpret_cast<const char*>(data), size, binary);
    if (!first.empty())
    {
        std::string second = Load_And_Dump(first.data(), first.size(), false);
        if (second != first)
        {
            std::abort();
        }
    }
    return 0;
}
