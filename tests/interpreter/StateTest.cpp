// The state and its registries: thread numbers, host-closure reuse and ids, prototype
// ids with slot reuse, function look-up by id, stack offsets, resuming with an error
// handler, garbage collection and the panic exit.

#include "tests/interpreter/ScriptFixtureState.inl"
#include "interpreter/LuaObjects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace
{
int Host_A(lua_State*)
{
    return 0;
}

int Host_B(lua_State*)
{
    return 0;
}

int Host_C(lua_State*)
{
    return 0;
}

void Collect(lua_State* L)
{
    lua_setgcthreshold(L, 0);
}

// Loads a chunk and leaves its function on the stack; returns the prototype id.
int Load_Chunk(lua_State* L, const char* script)
{
    EXPECT_EQ(luaL_loadbuffer(L, script, std::strlen(script), "=chunk"), 0);
    const LClosure* cl = static_cast<const LClosure*>(lua_topointer(L, -1));
    return cl->p->id;
}

int Finalised = 0;

int Count_Finaliser(lua_State*)
{
    Finalised++;
    return 0;
}

int Resume_Self(lua_State* L)
{
    int status = lua_resume(L, 0);
    lua_pushnumber(L, status);
    lua_insert(L, -2);
    return 2;
}
}

TEST(StateTest, Threads_Are_Numbered_By_Position_And_Move_Down)
{
    lua_State* L = lua_open();
    EXPECT_EQ(G(L)->nthreads, 0) << "the main thread is not in the table";
    lua_State* t1 = lua_newthread(L);
    lua_State* t2 = lua_newthread(L);
    lua_State* t3 = lua_newthread(L);
    EXPECT_EQ(luaE_threadnumber(L, t1), 1);
    EXPECT_EQ(luaE_threadnumber(L, t2), 2);
    EXPECT_EQ(luaE_threadnumber(L, t3), 3);
    EXPECT_EQ(luaE_threadbynumber(L, 3), t3);
    EXPECT_EQ(luaE_threadbynumber(L, 4), nullptr);
    EXPECT_EQ(lua_issamestate(t2, L), 1);
    EXPECT_EQ(lua_mainthread(t2), L);
    lua_remove(L, 2);    // the second thread becomes unreachable
    Collect(L);
    EXPECT_EQ(G(L)->nthreads, 2);
    EXPECT_EQ(luaE_threadnumber(L, t1), 1);
    EXPECT_EQ(luaE_threadnumber(L, t3), 2);
    // the table grows past its first 16 entries
    for (int i = 0; i < 40; i++)
    {
        lua_newthread(L);
    }
    EXPECT_EQ(G(L)->nthreads, 42);
    EXPECT_EQ(G(L)->sizethreads, 64);
    lua_close(L);
}

TEST(StateTest, Host_Closures_Are_Reused_Per_Function_And_Upvalue_Count)
{
    lua_State* L = lua_open();
    lua_pushcfunction(L, Host_A);
    lua_pushcfunction(L, Host_A);
    EXPECT_EQ(lua_rawequal(L, -1, -2), 1);
    EXPECT_EQ(G(L)->ncclosures, 1);

    lua_pushstring(L, "a");
    lua_pushcclosure(L, Host_A, 1);
    lua_pushstring(L, "b");
    lua_pushcclosure(L, Host_A, 1);
    EXPECT_EQ(lua_rawequal(L, -1, -2), 1);
    EXPECT_NE(lua_rawequal(L, -1, -3), 1) << "another upvalue count is another closure";
    EXPECT_STREQ(lua_getupvalue(L, -2, 1), "");
    EXPECT_STREQ(lua_tostring(L, -1), "b") << "the latest push's upvalue wins";
    lua_settop(L, 0);

    lua_pushcfunction(L, Host_B);
    Closure* b = const_cast<Closure*>(static_cast<const Closure*>(lua_topointer(L, -1)));
    EXPECT_EQ(lua_getfunctionid(L, b), 0x80000003u);
    EXPECT_EQ(lua_getfunctionbyid(L, 0x80000003u), b);
    EXPECT_EQ(lua_getfunctionbyid(L, 0x80000009u), nullptr);
    lua_pushcfunction(L, Host_C);
    Closure* c = const_cast<Closure*>(static_cast<const Closure*>(lua_topointer(L, -1)));
    EXPECT_EQ(lua_samefunction(L, b, c), 0);
    EXPECT_EQ(lua_samefunction(L, b, b), 1);

    // a collected host closure leaves its position empty for ever
    lua_settop(L, 0);
    lua_pushcfunction(L, Host_B);
    Collect(L);
    EXPECT_EQ(luaF_cclosurebyid(L, 1), nullptr);
    EXPECT_EQ(luaF_cclosurebyid(L, 4), nullptr);
    EXPECT_NE(luaF_cclosurebyid(L, 3), nullptr);
    lua_pushcfunction(L, Host_C);
    Closure* again = const_cast<Closure*>(static_cast<const Closure*>(lua_topointer(L, -1)));
    EXPECT_EQ(lua_getfunctionid(L, again), 0x80000005u);
    lua_close(L);
}

TEST(StateTest, Prototype_Ids_Reuse_The_First_Empty_Slot)
{
    lua_State* L = lua_open();
    EXPECT_EQ(Load_Chunk(L, "return 1"), 1);
    EXPECT_EQ(Load_Chunk(L, "return 2"), 2);
    EXPECT_EQ(Load_Chunk(L, "return 3"), 3);
    lua_remove(L, 2);
    Collect(L);
    EXPECT_EQ(luaF_protobyid(L, 2), nullptr);
    EXPECT_EQ(Load_Chunk(L, "return 4"), 2);
    EXPECT_EQ(Load_Chunk(L, "return function() end"), 4) << "main function";
    EXPECT_EQ(luaF_protobyid(L, 5)->lineDefined, 1) << "its nested function";
    EXPECT_EQ(luaF_protobyid(L, 0), nullptr);
    EXPECT_EQ(luaF_protobyid(L, 99), nullptr);
    EXPECT_EQ(G(L)->sizeprotos, 16);

    // a saved id beyond the capacity grows the registry and leaves the gap empty
    Proto* p = luaF_newproto(L, 40);
    EXPECT_EQ(p->id, 40);
    EXPECT_EQ(G(L)->nprotos, 40);
    EXPECT_EQ(G(L)->sizeprotos, 64);
    EXPECT_EQ(luaF_protobyid(L, 20), nullptr);
    lua_close(L);
}

TEST(StateTest, Lua_Function_Ids_Give_Fixed_Closures)
{
    ScriptFixtureState s;
    lua_State* L = s.L;
    ASSERT_EQ(s.Run("function make(k) return function() return k end end f1 = make(1) f2 = make(2) function answer() return 42 end"), 0);
    lua_getglobal(L, "f1");
    lua_getglobal(L, "f2");
    Closure* f1 = const_cast<Closure*>(static_cast<const Closure*>(lua_topointer(L, -2)));
    Closure* f2 = const_cast<Closure*>(static_cast<const Closure*>(lua_topointer(L, -1)));
    EXPECT_EQ(lua_samefunction(L, f1, f2), 1);
    EXPECT_EQ(lua_getfunctionid(L, f1), lua_getfunctionid(L, f2));
    lua_settop(L, 0);

    lua_getglobal(L, "answer");
    uint32_t id = lua_getfunctionid(L, const_cast<Closure*>(static_cast<const Closure*>(lua_topointer(L, -1))));
    lua_settop(L, 0);
    Closure* fixed = lua_getfunctionbyid(L, id);
    ASSERT_NE(fixed, nullptr);
    Collect(L);
    lua_pushclosureobj(L, fixed);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_settop(L, 0);

    // a prototype with upvalues gets closed nil upvalues, so calling it cannot crash
    lua_getglobal(L, "f1");
    uint32_t inner = lua_getfunctionid(L, const_cast<Closure*>(static_cast<const Closure*>(lua_topointer(L, -1))));
    lua_settop(L, 0);
    lua_pushclosureobj(L, lua_getfunctionbyid(L, inner));
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_TRUE(lua_isnil(L, -1));
    EXPECT_EQ(lua_getfunctionbyid(L, 0), nullptr);
    EXPECT_EQ(lua_getfunctionbyid(L, 0x7FFF), nullptr);
}

TEST(StateTest, Stack_Offsets_And_Resume_With_A_Handler)
{
    ScriptFixtureState s;
    lua_State* L = s.L;
    lua_State* co = lua_newthread(L);
    EXPECT_EQ(lua_stackoffset(co, 0), 0);
    EXPECT_EQ(lua_stackoffset(co, 1), static_cast<int64_t>(sizeof(TValue)));

    ASSERT_EQ(s.Run("function handler(m) return 'handled: ' .. m end function failing() error('bad', 0) end"), 0);
    lua_getglobal(co, "handler");
    lua_getglobal(co, "failing");
    int64_t offset = lua_stackoffset(co, 1);
    EXPECT_EQ(lua_resumeex(co, 0, offset), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(co, -1), "handled: bad");
    EXPECT_EQ(co->errfunc, 0) << "the previous handler offset is back";

    // dead and running coroutines
    lua_settop(co, 0);
    EXPECT_EQ(lua_resume(co, 0), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(co, -1), "cannot resume dead coroutine");
    lua_register(L, "resume_self", Resume_Self);
    ASSERT_EQ(s.Run("local co = coroutine.create(function() return resume_self() end) print(coroutine.resume(co))"), 0);
    EXPECT_EQ(s.Output, "true\t1\tcannot resume non-suspended coroutine\n");
}

TEST(StateTest, Line_Tables_Of_A_Function_And_Its_Nested_Prototypes)
{
    lua_State* L = lua_open();
    const char* script = "local a = 1\nlocal function f()\n return a\nend\nreturn f";
    ASSERT_EQ(luaL_loadbuffer(L, script, std::strlen(script), "=lines"), 0);
    const Proto* p = static_cast<const LClosure*>(lua_topointer(L, -1))->p;
    int expected = p->sizelineinfo + p->p[0]->sizelineinfo;
    EXPECT_EQ(lua_getlines(L, nullptr), expected);
    std::vector<int> lines(static_cast<size_t>(expected));
    EXPECT_EQ(lua_getlines(L, lines.data()), expected);
    EXPECT_EQ(lines.front(), 1);
    EXPECT_EQ(lines[static_cast<size_t>(p->sizelineinfo)], 3) << "the nested function's first line follows";
    lua_close(L);
}

TEST(StateTest, Collection_Frees_Unreachable_Objects)
{
    ScriptFixtureState s;
    lua_State* L = s.L;
    const char* garbage =
        "local t = {} for i = 1, 2000 do t[i] = {tostring(i), i .. 'x', function() return i end} end "
        "local co = coroutine.create(function() coroutine.yield() end) coroutine.resume(co) "
        "local p = newproxy(true) t = nil";
    ASSERT_EQ(s.Run(garbage), 0);    // warm up: registries and buffers reach their size
    for (int i = 0; i < 4; i++)
    {
        Collect(L);
    }
    lu_mem baseline = G(L)->nblocks;
    int threads = G(L)->nthreads;
    ASSERT_EQ(s.Run(garbage), 0);
    EXPECT_GT(G(L)->nblocks, baseline);
    for (int i = 0; i < 4; i++)
    {
        Collect(L);
    }
    EXPECT_EQ(G(L)->nblocks, baseline);
    EXPECT_EQ(G(L)->nthreads, threads);

    // userdata finalisers run once the userdata is unreachable
    Finalised = 0;
    lua_newuserdata(L, 16);
    lua_newtable(L);
    lua_pushstring(L, "__gc");
    lua_pushcfunction(L, Count_Finaliser);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    Collect(L);
    EXPECT_EQ(Finalised, 0);
    lua_pop(L, 1);
    Collect(L);
    EXPECT_EQ(Finalised, 1);
}

TEST(StateTest, Weak_Tables_Drop_Userdata_Due_For_Finalising)
{
    // A weak value never hands out a userdata whose finaliser is due or has run, not
    // even one that its finaliser made reachable again; a weak key stays until the
    // key is really gone.
    ScriptFixtureState s;
    ASSERT_EQ(s.Run("values = setmetatable({}, {__mode = 'v'}) keys = setmetatable({}, {__mode = 'k'}) "
                    "local p = newproxy(true) "
                    "getmetatable(p).__gc = function(u) seen = values[1] kept = u end "
                    "values[1] = p keys[p] = 1 p = nil collectgarbage() "
                    "print(values[1], seen, keys[kept]) "
                    "values[2] = kept collectgarbage() print(values[2]) "
                    "kept = nil collectgarbage() print(next(keys))"),
              0);
    EXPECT_EQ(s.Output, "nil\tnil\t1\nnil\nnil\n");
}

TEST(StateTest, Deep_Recursion_Fails_Cleanly)
{
    ScriptFixtureState s;
    ASSERT_EQ(s.Run("local t = setmetatable({}, {}) getmetatable(t).__index = function(t, k) return t[k] end "
                    "print(pcall(function() return t.x end))"),
              0);
    EXPECT_NE(s.Output.find("C stack overflow"), std::string::npos) << s.Output;
    s.Output.clear();
    ASSERT_EQ(s.Run("local function f() return coroutine.wrap(f)() end print((pcall(f)))"), 0);
    EXPECT_EQ(s.Output, "false\n");
    s.Output.clear();
    ASSERT_EQ(s.Run("print(pcall(string.find, string.rep('a', 20000), string.rep('a?', 20000)))"), 0);
    EXPECT_EQ(s.Output, "false\tpattern too complex\n");
}

TEST(StateTest, An_Error_Outside_A_Protected_Call_Panics_And_Exits)
{
    EXPECT_EXIT(
        {
            lua_State* L = lua_open();
            lua_atpanic(L, [](lua_State* P) {
                std::fprintf(stderr, "panic: %s\n", lua_tostring(P, -1));
                return 0;
            });
            lua_pushstring(L, "unprotected");
            lua_error(L);
        },
        testing::ExitedWithCode(1), "panic: unprotected");
}
