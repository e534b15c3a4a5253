// Fuzzes whole-state loading: any bytes loaded into a prepared state (libraries open,
// one coroutine thread made) must load or fail with an error, never crash. The first
// byte picks the thread, which the registry keeps alive whatever the load replaces. A state that loads is collected and saved again, which walks
// everything the load built; a loaded coroutine is then resumed for a bounded number
// of instructions, since a suspended thread that passed the load checks must be safe
// to continue.

#include "interpreter/LuaAuxiliary.h"
#include "interpreter/LuaInterpreter.h"
#include "interpreter/LuaLibraries.h"
#include "interpreter/LuaObjects.h"
#include "interpreter/LuaPersist.h"
#include "interpreter/LuaSecurityLibrary.h"
#include "tests/fuzz/interpreter_fuzz_support.h"

#include <cstdint>
#include <string>

namespace {

struct Input
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

const char* Read_Byte(lua_State*, void* ud, size_t* size)
{
    Input* in = static_cast<Input*>(ud);
    if (in->position >= in->size)
    {
        *size = 0;
        return nullptr;
    }
    *size = 1;
    return reinterpret_cast<const char*>(in->data + in->position++);
}

int Discard(lua_State*, const void*, size_t, void*)
{
    return 0;
}

struct Call
{
    Input* input;
};

void Load(lua_State* L, void* ud)
{
    lua_loadstate(L, Read_Byte, static_cast<Call*>(ud)->input, "=fuzz", nullptr, 1);
}

void Save(lua_State* L, void*)
{
    lua_savestate(L, Discard, nullptr, nullptr, 1);
    security_crcstate(L, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    lua_State* L = lua_open();
    luaopen_base(L);
    lua_settop(L, 0);
    luaopen_string(L);
    lua_settop(L, 0);
    luaopen_table(L);
    lua_settop(L, 0);
    luaopen_security(L);
    lua_settop(L, 0);
    // The registry holds the thread: a loaded state replaces the globals, and a thread
    // kept only there would be collected while it is still in use below.
    lua_State* thread = lua_newthread(L);
    luaL_ref(L, LUA_REGISTRYINDEX);
    lua_State* target = (data[0] & 1) ? thread : L;
    Input input{data + 1, size - 1, 0};
    Call call{&input};
    if (luaD_rawrunprotected(target, Load, &call) == 0)
    {
        luaC_collectgarbage(L);
        luaD_rawrunprotected(target, Save, nullptr);
        if (target == thread)
        {
            lua_sethook(thread, Stop_Running, LUA_MASKCOUNT, RUN_INSTRUCTIONS);
            lua_resume(thread, 0);
        }
    }
    lua_close(L);
    return 0;
}
