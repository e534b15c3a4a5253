// Included by each interpreter test file (each file is its own test program).
#include "tests/interpreter/ScriptFixtureState.h"

namespace
{
std::string* CapturedOutput = nullptr;

int Capture_Print(lua_State* L)
{
    int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; i++)
    {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        const char* s = lua_tostring(L, -1);
        if (s == nullptr)
        {
            return luaL_error(L, "`tostring' must return a string to `print'");
        }
        if (i > 1)
        {
            CapturedOutput->append("\t");
        }
        CapturedOutput->append(s, lua_strlen(L, -1));
        lua_pop(L, 1);
    }
    CapturedOutput->append("\n");
    return 0;
}
}

ScriptFixtureState::ScriptFixtureState()
{
    L = lua_open();
    luaopen_base(L);
    lua_settop(L, 0);
    luaopen_string(L);
    lua_settop(L, 0);
    luaopen_table(L);
    lua_settop(L, 0);
    CapturedOutput = &Output;
    lua_register(L, "print", Capture_Print);
}

ScriptFixtureState::~ScriptFixtureState()
{
    lua_close(L);
    CapturedOutput = nullptr;
}

int ScriptFixtureState::Run(const std::string& script, const char* chunkName)
{
    int status = luaL_loadbuffer(L, script.data(), script.size(), chunkName);
    if (status == 0)
    {
        status = lua_pcall(L, 0, 0, 0);
    }
    if (status != 0)
    {
        const char* msg = lua_tostring(L, -1);
        Error = (msg != nullptr) ? msg : "(non-string error)";
        lua_pop(L, 1);
    }
    return status;
}
