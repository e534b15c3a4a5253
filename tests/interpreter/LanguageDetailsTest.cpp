// Details that scripts, their logs and their saved states depend on: the names that
// error messages give faulty values and functions, the order `pairs' visits keys in,
// the sizes tables take, and the range a recursive local function's debug record has.

#include "tests/interpreter/ScriptFixtureState.inl"
#include "interpreter/LuaObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct ErrorCase
{
    const char* name;
    const char* script;
    const char* error;    // the exact message the chunk stops with
};

const ErrorCase ErrorCases[] = {
    // library functions: named by the calling instruction, else by a global holding them
    {"library from script", "setmetatable(1)", "test:1: bad argument #1 to `setmetatable' (table expected, got number)"},
    {"library from pcall", "local ok, e = pcall(setmetatable, 1) error(e, 0)",
     "bad argument #1 to `setmetatable' (table expected, got number)"},
    {"library not in globals from pcall", "local ok, e = pcall(string.rep) error(e, 0)",
     "bad argument #1 to `?' (string expected, got no value)"},
    {"library through a field", "string.rep()", "test:1: bad argument #1 to `rep' (string expected, got no value)"},
    {"library as a method", "local s = string s:rep()", "test:1: calling `rep' on bad self (string expected, got table)"},
    // method calls: the object register is what is indexed and named (every type and
    // holder: MethodCallsOnEveryTypeAndHolder)
    {"method on local number", "local s = 5 return s:m()", "test:1: attempt to index local `s' (a number value)"},
    {"missing method", "local t = {} t:m()", "test:1: attempt to call method `m' (a nil value)"},
    {"missing method of global", "t = {} t:go(1, 2)", "test:1: attempt to call method `go' (a nil value)"},
    {"method on a call result", "local function f() return 1 end f():m()", "test:1: attempt to index a number value"},
    // keys that are not string constants
    {"number key", "local t = {} t[1]()", "test:1: attempt to call field `?' (a nil value)"},
    {"register key", "local t, k = {}, 'x' t[k]()", "test:1: attempt to call field `?' (a nil value)"},
    {"string key", "local t = {} t.x()", "test:1: attempt to call field `x' (a nil value)"},
    {"index through number key", "local t = {} t[2].y = 1", "test:1: attempt to index field `?' (a nil value)"},
    // values reached through `and'/`or'
    {"or of fields", "local t = {} (t.x or t.y)()", "test:1: attempt to call a nil value"},
    {"and of fields", "local t = {x = 1} (t.x and t.y)()", "test:1: attempt to call a nil value"},
    {"or into a local", "local t = {} local v = t.x or t.y v()", "test:1: attempt to call local `v' (a nil value)"},
    {"or of globals indexed", "(a or b).c = 1", "test:1: attempt to index a nil value"},
    // other operations
    {"arithmetic on global", "x = {} return x + 1", "test:1: attempt to perform arithmetic on global `x' (a table value)"},
    {"concatenate field", "local t = {} return 'a' .. t.v", "test:1: attempt to concatenate field `v' (a nil value)"},
    {"call global", "nothing()", "test:1: attempt to call global `nothing' (a nil value)"},
    {"call after a loop", "local t = {} for i = 1, 2 do local z = i end t.f()",
     "test:1: attempt to call field `f' (a nil value)"},
};

TEST(ErrorNames, ScriptsStopWithTheLanguagesTexts)
{
    for (const ErrorCase& c : ErrorCases)
    {
        ScriptFixtureState state;
        int status = state.Run(c.script);
        EXPECT_NE(status, 0) << c.name;
        EXPECT_EQ(state.Error, c.error) << c.name;
    }
}

// Method calls on a value of every type, held in a local, a global, a field or an
// upvalue: all but the upvalue are named (the language version names no upvalues).
TEST(ErrorNames, MethodCallsOnEveryTypeAndHolder)
{
    struct Kind
    {
        const char* value;
        const char* type;
    };
    const Kind kinds[] = {{"nil", "nil"}, {"true", "boolean"}, {"5", "number"}, {"'text'", "string"},
                          {"print", "function"}, {"coroutine.create(function() end)", "thread"}, {"newproxy()", "userdata"}};
    for (const Kind& k : kinds)
    {
        std::string v = k.value;
        std::string t = k.type;
        const std::pair<std::string, std::string> cases[] = {
            {"local s = " + v + " s:m()", "test:1: attempt to index local `s' (a " + t + " value)"},
            {"g = " + v + " g:m()", "test:1: attempt to index global `g' (a " + t + " value)"},
            {"local t = {f = " + v + "} t.f:m()", "test:1: attempt to index field `f' (a " + t + " value)"},
            {"local t = {" + v + "} t[1]:m()", "test:1: attempt to index field `?' (a " + t + " value)"},
            {"local u = " + v + " local function f() u:m() end f()", "test:1: attempt to index a " + t + " value"},
        };
        for (const auto& [script, error] : cases)
        {
            ScriptFixtureState state;
            EXPECT_NE(state.Run(script), 0) << script;
            EXPECT_EQ(state.Error, error) << script;
        }
    }
    // a table without the method
    ScriptFixtureState state;
    EXPECT_NE(state.Run("local t = {} t.inner = {} t.inner:go()"), 0);
    EXPECT_EQ(state.Error, "test:1: attempt to call method `go' (a nil value)");
}

int Bad_Argument(lua_State* L)
{
    return luaL_argerror(L, 1, "wrong");
}

// Called from host code, a function has no calling instruction: a global holding it
// names it, the first that `next' reaches when there are several.
TEST(ErrorNames, HostCallsAreNamedByTheGlobalsHoldingTheFunction)
{
    ScriptFixtureState state;
    lua_State* L = state.L;
    lua_getglobal(L, "setmetatable");
    lua_pushnumber(L, 1);
    ASSERT_NE(lua_pcall(L, 1, 0, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "bad argument #1 to `setmetatable' (table expected, got number)");
    lua_pop(L, 1);

    lua_pushcfunction(L, Bad_Argument);
    ASSERT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "bad argument #1 to `?' (wrong)");
    lua_pop(L, 1);

    ASSERT_EQ(state.Run("first_alias = setmetatable second_alias = setmetatable first = nil "
                        "for k, v in pairs(_G) do if v == setmetatable then first = k break end end "
                        "print(first) print(pcall(setmetatable, 1))"),
              0)
        << state.Error;
    std::string first = state.Output.substr(0, state.Output.find('\n'));
    EXPECT_EQ(state.Output, first + "\nfalse\tbad argument #1 to `" + first + "' (table expected, got number)\n");
}

// The kind and the name of function level n (the argument).
int Name_Of_Level(lua_State* L)
{
    lua_Debug ar;
    if (!lua_getstack(L, static_cast<int>(lua_tonumber(L, 1)), &ar))
    {
        return 0;
    }
    lua_getinfo(L, "nS", &ar);
    lua_pushstring(L, ar.what);
    lua_pushstring(L, ar.namewhat);
    lua_pushstring(L, ar.name == nullptr ? "(null)" : ar.name);
    return 3;
}

TEST(ErrorNames, LostTailCallHasTheEmptyName)
{
    ScriptFixtureState state;
    lua_register(state.L, "name_of_caller", Name_Of_Level);
    ASSERT_EQ(state.Run("local function g() local a, b, c = name_of_caller(2) return a, b, c end "
                        "local function f() return g() end print(f())"),
              0)
        << state.Error;
    EXPECT_EQ(state.Output, "tail\t\t\n");
}

struct OrderCase
{
    const char* name;
    const char* script;    // builds `t'
    const char* keys;      // `pairs' order, space separated
    int arraySize;
    int hashSize;          // 0: the shared empty part
};

const OrderCase OrderCases[] = {
    {"string keys", "t = {} t.concat = 1 t.foreach = 2", "foreach concat", 0, 4},
    {"squares", "t = {} for i = 1, 6 do t[i * i] = true end", "1 4 16 9 25 36", 4, 8},
    {"eight names", "t = {} for _, k in ipairs({'alpha', 'beta', 'gamma', 'delta', 'epsilon', 'zeta', 'eta', 'theta'}) do t[k] = 1 end",
     "theta epsilon alpha eta zeta beta delta gamma", 0, 16},
    {"array then sparse", "t = {} t[5] = 1 t[3] = 1 t[1] = 1 t[7] = 1 t[100] = 1 t[2] = 1", "1 2 3 5 7 100", 8, 2},
    {"mixed", "t = {} t[1] = 1 t[2] = 1 t[3] = 1 t.x = 1 t.y = 1 t[10] = 1 t[2.5] = 1 t.name = 1 t[-1] = 1",
     "1 2 3 10 x name 2.5 -1 y", 4, 8},
    {"at least half", "t = {} for i = 1, 10 do t[i] = i end t[20] = 20", "1 2 3 4 5 6 7 8 9 10 20", 16, 2},
    {"full array", "t = {} for i = 1, 16 do t[i] = i end", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", 16, 0},
    {"shrinking", "t = {} for i = 1, 16 do t[i] = i end for i = 2, 16 do t[i] = nil end t.a = 1 t.b = 1 t.c = 1",
     "1 a c b", 1, 4},
};

TEST(TableLayout, PairsOrderAndSizesFollowTheGrowthRules)
{
    for (const OrderCase& c : OrderCases)
    {
        ScriptFixtureState state;
        ASSERT_EQ(state.Run(std::string(c.script) +
                            " local s = '' for k in pairs(t) do s = s .. (s == '' and '' or ' ') .. k end print(s)"),
                  0)
            << c.name << ": " << state.Error;
        EXPECT_EQ(state.Output, std::string(c.keys) + "\n") << c.name;
        lua_getglobal(state.L, "t");
        Table* t = hvalue(state.L->top - 1);
        EXPECT_EQ(t->sizearray, c.arraySize) << c.name;
        EXPECT_EQ(t->node == G(state.L)->dummynode ? 0 : sizenode(t), c.hashSize) << c.name;
    }
}

// Keys that are objects hash by the number each object got at creation: the same
// script visits them in the same order in any state, wherever the objects lie.
TEST(TableLayout, ObjectKeysVisitInCreationNumberOrder)
{
    const char* script =
        "local objs = {} for i = 1, 12 do objs[i] = {} end "
        "for i = 3, 12, 3 do objs[i] = function() return i end end "
        "objs[13] = coroutine.create(function() end) objs[14] = newproxy() "
        "local t = {} for i = 14, 1, -1 do t[objs[i]] = i end "
        "local s = '' for k, v in pairs(t) do s = s .. v .. ' ' end print(s)";
    std::string first;
    for (int run = 0; run < 3; run++)
    {
        // a different heap before each state, so its objects lie elsewhere
        std::vector<std::unique_ptr<char[]>> filler;
        for (int i = 0; i < run * 37; i++)
        {
            filler.emplace_back(new char[static_cast<size_t>(24 + 40 * i)]);
        }
        ScriptFixtureState state;
        ASSERT_EQ(state.Run(script), 0) << state.Error;
        if (run == 0)
        {
            first = state.Output;
        }
        else
        {
            EXPECT_EQ(state.Output, first) << "run " << run;
        }
    }
}

// A recursive local function is in scope from its closure instruction: the debug
// record starts there, the precompiled chunk keeps it, and the chunk loads and runs.
TEST(DebugRanges, LocalFunctionStartsAtItsClosure)
{
    ScriptFixtureState state;
    lua_State* L = state.L;
    const char* source = "local a = 1\nlocal function fact(n) if n <= 1 then return 1 end return n * fact(n - 1) end\n"
                         "return fact(5)";
    ASSERT_EQ(luaL_loadbuffer(L, source, std::strlen(source), "=fact"), 0);
    auto Check_Range = [](lua_State* S) {
        Proto* p = static_cast<LClosure*>(clvalue(S->top - 1))->p;
        int closurePc = -1;
        for (int pc = 0; pc < p->sizecode; pc++)
        {
            if (GET_OPCODE(p->code[pc]) == OP_CLOSURE)
            {
                closurePc = pc;
            }
        }
        ASSERT_GE(closurePc, 0);
        ASSERT_GE(p->sizelocvars, 2);
        EXPECT_STREQ(getstr(p->locvars[1].varname), "fact");
        EXPECT_EQ(p->locvars[1].startpc, closurePc);
    };
    Check_Range(L);
    std::string chunk;
    lua_dump(L, [](lua_State*, const void* p, size_t n, void* ud) {
        static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
        return 1;
    }, &chunk);
    lua_settop(L, 0);
    ASSERT_EQ(luaL_loadbuffer(L, chunk.data(), chunk.size(), "=fact"), 0);
    Check_Range(L);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 120);
}
}
