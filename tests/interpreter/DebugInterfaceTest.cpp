// The debug interface: stack levels, function information, locals and hooks.

#include "tests/interpreter/ScriptFixtureState.inl"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Events;

void Record_Hook(lua_State* L, lua_Debug* ar)
{
    static const char* const names[] = {"call", "return", "line", "count", "tail return"};
    std::string event = names[ar->event];
    if (ar->event == LUA_HOOKLINE)
    {
        event += " " + std::to_string(ar->currentline);
    }
    else if (ar->event == LUA_HOOKCALL)
    {
        lua_getinfo(L, "S", ar);
        event += std::string(" ") + ar->what;
    }
    Events.push_back(event);
}

int Describe_Caller(lua_State* L)
{
    lua_Debug self;
    lua_Debug caller;
    lua_getstack(L, 0, &self);
    lua_getinfo(L, "nS", &self);
    lua_getstack(L, 1, &caller);
    lua_getinfo(L, "Sl", &caller);
    std::string locals;
    const char* name;
    for (int n = 1; (name = lua_getlocal(L, &caller, n)) != nullptr; n++)
    {
        locals += std::string(name) + "=" + (lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?") + " ";
        lua_pop(L, 1);
    }
    lua_pushfstring(L, "%s %s %s | %s %s:%d line %d | %s", self.namewhat, self.name, self.what, caller.what,
                    caller.short_src, caller.linedefined, caller.currentline, locals.c_str());
    return 1;
}
}

TEST(DebugInterfaceTest, Function_Information_And_Locals)
{
    ScriptFixtureState s;
    lua_register(s.L, "describe", Describe_Caller);
    ASSERT_EQ(s.Run("local function f(a, b)\n local c = a .. b\n return describe()\nend\nprint(f('x', 'y'))\nlocal t = {d = describe}\nprint(t.d())", "=dbg"),
              0)
        << s.Error;
    EXPECT_EQ(s.Output,
              "global describe C | Lua dbg:1 line 3 | a=x b=y c=xy \n"
              "field d C | main dbg:0 line 7 | f=? t=? \n");
    lua_Debug ar;
    EXPECT_EQ(lua_getstack(s.L, 0, &ar), 0) << "nothing runs";
}

TEST(DebugInterfaceTest, Line_Call_And_Count_Hooks)
{
    ScriptFixtureState s;
    ASSERT_EQ(s.Run("function g()\n return 1\nend\nfunction f()\n local a = 0\n for i = 1, 2 do\n  a = a + g()\n end\nend"), 0);
    Events.clear();
    lua_sethook(s.L, Record_Hook, LUA_MASKLINE | LUA_MASKCALL | LUA_MASKRET, 0);
    EXPECT_EQ(lua_gethookmask(s.L), LUA_MASKLINE | LUA_MASKCALL | LUA_MASKRET);
    lua_getglobal(s.L, "f");
    ASSERT_EQ(lua_pcall(s.L, 0, 0, 0), 0);
    lua_sethook(s.L, nullptr, 0, 0);
    EXPECT_EQ(Events, (std::vector<std::string>{"call Lua", "line 5", "line 6", "line 7", "call Lua", "line 2", "return", "line 6", "line 7",
                                                "call Lua", "line 2", "return", "line 6", "line 9", "return"}));

    // the count hook fires every n instructions
    Events.clear();
    lua_sethook(s.L, Record_Hook, LUA_MASKCOUNT, 5);
    EXPECT_EQ(lua_gethookcount(s.L), 5);
    lua_getglobal(s.L, "f");
    ASSERT_EQ(lua_pcall(s.L, 0, 0, 0), 0);
    lua_sethook(s.L, nullptr, 0, 0);
    EXPECT_GE(Events.size(), 4u);
    EXPECT_EQ(Events.front(), "count");
}

TEST(DebugInterfaceTest, Tail_Calls_Are_Lost_Levels)
{
    ScriptFixtureState s;
    lua_register(s.L, "describe", Describe_Caller);
    ASSERT_EQ(s.Run("local function inner() return describe() end\nlocal function outer() return inner() end\nprint(outer())", "=tail"), 0) << s.Error;
    EXPECT_EQ(s.Output, "global describe C | Lua tail:1 line 1 | \n") << "a host function tail-called runs on its caller's frame";
    s.Output.clear();
    ASSERT_EQ(s.Run("local function f() return getfenv(2) end\nlocal function g() return f() end\nprint(pcall(g))", "=tail"), 0);
    EXPECT_EQ(s.Output, "false\ttail:1: no function environment for tail call at level 2\n");
}
