// The machine's short cuts must be invisible: numbers become exactly the text the
// general formatting gives, calls between script functions leave the same stack and
// results as the full call path (also where the stack or the call list must grow), and
// stores into empty slots still ask `__newindex'.

#include "tests/interpreter/ScriptFixtureState.inl"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace
{
std::string Percent_14g(double n)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.14g", n);
    return buffer;
}

void Expect_Output(const char* script, const char* expected)
{
    ScriptFixtureState s;
    EXPECT_EQ(s.Run(script), 0) << script << ": " << s.Error;
    EXPECT_EQ(s.Output, expected) << script;
}
}

TEST(VirtualMachineTest, Numbers_Become_The_Text_Of_Fourteen_Significant_Digits)
{
    const double values[] = {
        0.0, -0.0, 1, -1, 9, 10, 11, 100, 12345, -987654321, 2147483647.0, 2147483648.0, -2147483649.0,
        4294967296.0, 99999999999999.0, -99999999999999.0, 1e14, -1e14, 123456789012345.0, 9007199254740993.0,
        0.5, -0.25, 1.5e-7, 1e300, 1.0 / 3.0, 99999999999999.5,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()};
    ScriptFixtureState s;
    for (double value : values)
    {
        std::string expected = Percent_14g(value);
        // through the host interface
        lua_pushnumber(s.L, value);
        const char* text = lua_tostring(s.L, -1);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), expected) << expected;
        lua_pop(s.L, 1);
        // through concatenation and tostring in a script
        lua_pushnumber(s.L, value);
        lua_setglobal(s.L, "x");
        ASSERT_EQ(s.Run("joined = 'n=' .. x .. '' converted = tostring(x)"), 0) << s.Error;
        lua_getglobal(s.L, "joined");
        EXPECT_EQ(std::string(lua_tostring(s.L, -1)), "n=" + expected);
        lua_getglobal(s.L, "converted");
        EXPECT_EQ(std::string(lua_tostring(s.L, -1)), expected);
        lua_pop(s.L, 2);
    }
    // the text is the interned string: equal to one made from the same characters
    ASSERT_EQ(s.Run("local k = 'k' .. 42 local t = {} t[k] = 1 print(t['k42'], 42 .. '' == '42', -7 .. '')"), 0)
        << s.Error;
    EXPECT_EQ(s.Output, "1\ttrue\t-7\n");
}

TEST(VirtualMachineTest, Calls_Between_Script_Functions_Keep_Their_Results_And_Frames)
{
    // missing arguments, surplus and missing results
    Expect_Output("local function f(a, b) return a, b, 3 end local x, y, z, w = f(1) print(x, y, z, w) print((f(4, 5)))",
                  "1\tnil\t3\tnil\n4\n");
    // all results passed on, through a host function and back
    Expect_Output("local function f() return 1, 2, 3 end local function g() return f() end print(g()) "
                  "local function count(...) return arg.n end print(count(g()), pcall(g))",
                  "1\t2\t3\n3\ttrue\t1\t2\t3\n");
    // varargs and `__call' take the full call path
    Expect_Output("local function v(...) return arg.n, arg[2] end print(v(7, 8, 9)) "
                  "local o = setmetatable({}, {__call = function(self, a) return a * 2 end}) print(o(21))",
                  "3\t8\n42\n");
    // deep recursion grows the call list and the stack on the way
    Expect_Output("local function d(n) if n == 0 then return 0 end return 1 + d(n - 1) end print(d(3000))", "3000\n");
    Expect_Output("local function wide(n) local a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q, r, s, t, u = 1 "
                  "if n == 0 then return a end return wide(n - 1) + a end print(wide(1000))",
                  "1001\n");
    // a frame's registers start as nil however the stack was used before
    Expect_Output("local function dirty() local a, b, c, d = 1, 2, 3, 4 return a end "
                  "local function clean() local a, b, c, d print(a, b, c, d) end dirty() clean()",
                  "nil\tnil\tnil\tnil\n");
    // running out of call records is still the language's error
    Expect_Output("local function f() return 1 + f() end local ok, e = pcall(f) print(ok, string.find(e, 'stack overflow') ~= nil)",
                  "false\ttrue\n");
}

namespace
{
int CallEvents = 0;
int ReturnEvents = 0;

void Count_Calls_And_Returns(lua_State*, lua_Debug* ar)
{
    if (ar->event == LUA_HOOKCALL)
    {
        CallEvents++;
    }
    else if (ar->event == LUA_HOOKRET)
    {
        ReturnEvents++;
    }
}
}

TEST(VirtualMachineTest, Call_And_Return_Hooks_See_Every_Script_Call)
{
    ScriptFixtureState s;
    ASSERT_EQ(s.Run("function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end"), 0) << s.Error;
    CallEvents = 0;
    ReturnEvents = 0;
    lua_sethook(s.L, Count_Calls_And_Returns, LUA_MASKCALL | LUA_MASKRET, 0);
    ASSERT_EQ(s.Run("result = fib(10)"), 0) << s.Error;
    lua_sethook(s.L, nullptr, 0, 0);
    lua_getglobal(s.L, "result");
    EXPECT_EQ(lua_tonumber(s.L, -1), 55);
    // fib(10) makes 177 calls; the chunk itself is one more
    EXPECT_EQ(CallEvents, 178);
    EXPECT_EQ(ReturnEvents, 178);
}

TEST(VirtualMachineTest, Stores_Into_Empty_Slots_Still_Ask_Newindex)
{
    // an empty slot of the array part
    Expect_Output("local t = {1, 2, 3} t[2] = nil "
                  "setmetatable(t, {__newindex = function(t, k, v) rawset(t, k, v * 10) end}) t[2] = 5 t[3] = 6 "
                  "print(t[2], t[3])",
                  "50\t6\n");
    // a key whose value was cleared
    Expect_Output("local t = {} t.a = 1 t.a = nil local seen = {} "
                  "setmetatable(t, {__newindex = function(t, k, v) seen[k] = v end}) t.a = 2 print(rawget(t, 'a'), seen.a)",
                  "nil\t2\n");
    // a table that is its own metatable gains `__newindex' after a store found none
    Expect_Output("local t = {1, 2} setmetatable(t, t) t[2] = nil t[2] = 7 t[2] = nil "
                  "t.__newindex = function(t, k, v) rawset(t, k, 'asked') end t[2] = 9 print(t[1], t[2])",
                  "1\tasked\n");
    // a `__newindex' table receives the store
    Expect_Output("local store = {} local t = setmetatable({1, 2}, {__newindex = store}) t[2] = nil t[2] = 'x' "
                  "print(rawget(t, 2), store[2])",
                  "nil\tx\n");
}

TEST(VirtualMachineTest, Generic_For_With_Many_Variables_Keeps_Its_Results_On_The_Stack)
{
    // The generator's results land above the loop variables, beyond the three slots the
    // frame keeps there; with many variables the stack must grow first. A coroutine's
    // stack starts small, so there the results would run off its end.
    std::string names;
    for (int v = 1; v <= 150; ++v) names += (v > 1 ? ", a" : "a") + std::to_string(v);
    const std::string loop =
        "local function gen(s, c) if c < 2 then return c + 1, 2, 3 end end "
        "local function run() local sum = 0 for " + names + " in gen, nil, 0 do "
        "sum = sum + a1 + a3 + (a150 or 100) end return sum end ";
    Expect_Output((loop + "print(run())").c_str(), "209\n");
    Expect_Output((loop + "local co = coroutine.create(run) print(coroutine.resume(co))").c_str(), "true\t209\n");
}
