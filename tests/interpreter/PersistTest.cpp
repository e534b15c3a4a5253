// Whole-state save and load: a running script with shared and cyclic tables, a closure
// in a global, a shared host object and a coroutine suspended in a yield comes back in
// a fresh state and goes on as the original does; damaged saves are refused and leave
// the thread as it was.

#include "interpreter/LuaAuxiliary.h"
#include "interpreter/LuaDump.h"
#include "interpreter/LuaInterpreter.h"
#include "interpreter/LuaLibraries.h"
#include "interpreter/LuaObjects.h"
#include "interpreter/LuaPersist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// ---- the byte stream a save game would hold -------------------------------------------

struct Stream
{
    std::string bytes;
    size_t position = 0;
    int hostObjectsWritten = 0;
};

int Write_Bytes(lua_State*, const void* p, size_t size, void* ud)
{
    static_cast<Stream*>(ud)->bytes.append(static_cast<const char*>(p), size);
    return 0;
}

// One byte per call, as the loader requires.
const char* Read_Byte(lua_State*, void* ud, size_t* size)
{
    Stream* s = static_cast<Stream*>(ud);
    if (s->position >= s->bytes.size())
    {
        *size = 0;
        return nullptr;
    }
    *size = 1;
    return s->bytes.data() + s->position++;
}

// Host objects hold one int, which the host writes into the stream itself.
int Host_Objects(lua_State*, int mode, int, void* block, size_t length, void* ud)
{
    Stream* s = static_cast<Stream*>(ud);
    if (length != sizeof(int))
    {
        return 1;
    }
    if (mode == LUA_HOSTOBJ_WRITE)
    {
        s->bytes.append(static_cast<const char*>(block), sizeof(int));
        s->hostObjectsWritten++;
    }
    else if (mode == LUA_HOSTOBJ_READ && s->position + sizeof(int) <= s->bytes.size())
    {
        std::memcpy(block, s->bytes.data() + s->position, sizeof(int));
        s->position += sizeof(int);
    }
    return 1;
}

int New_Object(lua_State* L)
{
    int* block = static_cast<int*>(lua_newuserdata(L, sizeof(int)));
    *block = static_cast<int>(luaL_checknumber(L, 1));
    return 1;
}

int Object_Value(lua_State* L)
{
    int* block = static_cast<int*>(lua_touserdata(L, 1));
    lua_pushnumber(L, block != nullptr ? *block : -1);
    return 1;
}

// A host closure with a counter in its upvalue.
int Count(lua_State* L)
{
    lua_Number n = lua_tonumber(L, lua_upvalueindex(1)) + 1;
    lua_pushnumber(L, n);
    lua_replace(L, lua_upvalueindex(1));
    lua_pushnumber(L, n);
    return 1;
}

// A host closure that returns its own upvalue.
int Upvalue_Of_Self(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

// A state prepared the same way on every run: libraries and host functions in a
// fixed order, so host-closure ids agree between saving and loading states.
class PersistState
{
public:
    PersistState()
    {
        L = lua_open();
        luaopen_base(L);
        lua_settop(L, 0);
        luaopen_string(L);
        lua_settop(L, 0);
        luaopen_table(L);
        lua_settop(L, 0);
        lua_register(L, "newobj", New_Object);
        lua_register(L, "objvalue", Object_Value);
        lua_pushstring(L, "count");
        lua_pushnumber(L, 0);
        lua_pushcclosure(L, Count, 1);
        lua_settable(L, LUA_GLOBALSINDEX);
        lua_pushstring(L, "itself");
        lua_pushnil(L);
        lua_pushcclosure(L, Upvalue_Of_Self, 1);
        lua_settable(L, LUA_GLOBALSINDEX);
    }
    ~PersistState() { lua_close(L); }

    // Makes the thread that will be thread number `n' and keeps it alive.
    lua_State* New_Thread()
    {
        lua_State* thread = lua_newthread(L);
        luaL_ref(L, LUA_REGISTRYINDEX);
        return thread;
    }

    std::string Run(const std::string& script)
    {
        int status = luaL_loadbuffer(L, script.data(), script.size(), "=script");
        if (status == 0)
        {
            status = lua_pcall(L, 0, LUA_MULTRET, 0);
        }
        std::string out = (status != 0) ? "error: " : "";
        for (int i = 1; i <= lua_gettop(L); i++)
        {
            out += (i > 1 ? "," : "");
            const char* s = lua_tostring(L, i);
            if (lua_isboolean(L, i))
            {
                out += lua_toboolean(L, i) ? "true" : "false";
            }
            else
            {
                out += (s != nullptr) ? s : lua_typename(L, lua_type(L, i));
            }
        }
        lua_settop(L, 0);
        return out;
    }

    lua_State* L;
};

std::string Save(lua_State* L, int last, Stream* stream = nullptr)
{
    Stream local;
    Stream* s = (stream != nullptr) ? stream : &local;
    EXPECT_EQ(1, lua_savestate(L, Write_Bytes, s, Host_Objects, last));
    return s->bytes;
}

struct LoadCall
{
    Stream* stream;
    int last;
};

void Load_Protected(lua_State* L, void* ud)
{
    LoadCall* call = static_cast<LoadCall*>(ud);
    lua_loadstate(L, Read_Byte, call->stream, "=save", Host_Objects, call->last);
}

// 0, or the status with the message in `error'; the thread's stack is as before.
int Load(lua_State* L, const std::string& bytes, int last, std::string* error = nullptr)
{
    Stream stream;
    stream.bytes = bytes;
    LoadCall call{&stream, last};
    int status = luaD_rawrunprotected(L, Load_Protected, &call);
    if (status != 0)
    {
        if (error != nullptr)
        {
            *error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)";
        }
        lua_pop(L, 1);
    }
    return status;
}

const char* const RunningScript = R"(
    a = {name = "a"} b = {name = "b", other = a} a.other = b
    function double(x) return x * 2 end
    shared = newobj(41)
    holder = {obj = shared}
    count() count()
    co = coroutine.create(function(start)
        local total = start
        local mine = shared
        local got = coroutine.yield(total, mine)
        total = total + got + objvalue(shared) + double(3) + count()
        local again = coroutine.yield(total)
        return total + again, a.other.name, b.other.name, objvalue(holder.obj)
    end)
    local ok, first = coroutine.resume(co, 5)
    return first
)";

const char* const Continue = "return coroutine.resume(co, 10)";
const char* const Finish = "return coroutine.resume(co, 100)";

lua_State* Thread_Of(lua_State* L, const char* global)
{
    lua_getglobal(L, global);
    lua_State* thread = lua_tothread(L, -1);
    lua_pop(L, 1);
    return thread;
}

int Int_At(const std::string& bytes, size_t offset)
{
    int x;
    std::memcpy(&x, bytes.data() + offset, sizeof(x));
    return x;
}

}  // namespace

TEST(PersistTest, RunningStateComesBackAndResumesTheSame)
{
    PersistState original;
    ASSERT_EQ("5", original.Run(RunningScript));
    lua_State* co = Thread_Of(original.L, "co");
    ASSERT_NE(nullptr, co);
    Stream mainStream;
    Stream threadStream;
    std::string mainBytes = Save(original.L, 0, &mainStream);
    std::string threadBytes = Save(co, 1, &threadStream);
    EXPECT_EQ(1, mainStream.hostObjectsWritten);
    EXPECT_EQ(1, threadStream.hostObjectsWritten);

    PersistState restored;
    lua_State* restoredThread = restored.New_Thread();
    std::string error;
    ASSERT_EQ(0, Load(restored.L, mainBytes, 0, &error)) << error;
    ASSERT_EQ(0, Load(restoredThread, threadBytes, 1, &error)) << error;

    EXPECT_EQ("true,a,b,true,41,b,a", restored.Run("return rawequal(a.other.other, a), a.name, b.name, "
                                                   "rawequal(holder.obj, shared), objvalue(shared), "
                                                   "a.other.name, b.other.name"));
    EXPECT_EQ(restoredThread, Thread_Of(restored.L, "co"));    // threads are found by number
    std::string expectedContinue = original.Run(Continue);
    EXPECT_EQ("true,65", expectedContinue);    // 5 + 10 + 41 + 6 + 3 (the counter's upvalue came back)
    EXPECT_EQ(expectedContinue, restored.Run(Continue));
    std::string expectedFinish = original.Run(Finish);
    EXPECT_EQ("true,165,b,a,41", expectedFinish);
    EXPECT_EQ(expectedFinish, restored.Run(Finish));
    EXPECT_EQ(original.Run(Finish), restored.Run(Finish));    // both dead now
    EXPECT_EQ(original.Run("return double(21), count()"), restored.Run("return double(21), count()"));
}

TEST(PersistTest, SharedUserdataComesBackAsOneObject)
{
    PersistState original;
    ASSERT_EQ("5", original.Run(RunningScript));
    std::string mainBytes = Save(original.L, 0);
    std::string threadBytes = Save(Thread_Of(original.L, "co"), 1);

    PersistState restored;
    lua_State* thread = restored.New_Thread();
    ASSERT_EQ(0, Load(restored.L, mainBytes, 0));
    ASSERT_EQ(0, Load(thread, threadBytes, 1));
    // the coroutine keeps `shared' in a local: its stack holds the same object
    lua_getglobal(restored.L, "shared");
    Udata* shared = uvalue(restored.L->top - 1);
    lua_settop(restored.L, 0);
    int found = 0;
    for (StkId o = thread->stack; o < thread->top; o++)
    {
        if (ttisuserdata(o))
        {
            EXPECT_EQ(shared, uvalue(o));
            found++;
        }
    }
    EXPECT_EQ(1, found);
}

TEST(PersistTest, PrototypesGoWithTheFirstThreadOfASave)
{
    PersistState s;
    ASSERT_EQ("5", s.Run(RunningScript));
    lua_State* co = Thread_Of(s.L, "co");
    const size_t prototypeCount = LUA_CHUNK_HEADERSIZE + 4;    // after the header and the host-closure count
    std::string first = Save(s.L, 0);
    std::string second = Save(co, 1);
    EXPECT_GT(Int_At(first, prototypeCount), 0);
    EXPECT_EQ(0, Int_At(second, prototypeCount));
    EXPECT_EQ(G(s.L)->ncclosures, Int_At(first, LUA_CHUNK_HEADERSIZE));
    // the last thread cleared the flag: the next save starts with the prototypes again
    EXPECT_GT(Int_At(Save(co, 1), prototypeCount), 0);
    EXPECT_GT(Int_At(Save(s.L, 1), prototypeCount), 0);
}

TEST(PersistTest, PrototypesOfAnEarlierThreadSurviveUntilTheLastLoad)
{
    // The coroutine's function is referenced only by the coroutine: after the first load
    // nothing in the state uses its prototype, and the next load collects first.
    PersistState original;
    ASSERT_EQ("1", original.Run("local f = function(x) local y = coroutine.yield(x) return y * 3 end "
                                "co = coroutine.create(f) local ok, v = coroutine.resume(co, 1) return v"));
    std::string mainBytes = Save(original.L, 0);
    std::string threadBytes = Save(Thread_Of(original.L, "co"), 1);
    PersistState restored;
    lua_State* thread = restored.New_Thread();
    ASSERT_EQ(0, Load(restored.L, mainBytes, 0));
    std::string error;
    ASSERT_EQ(0, Load(thread, threadBytes, 1, &error)) << error;
    EXPECT_EQ("true,21", restored.Run("return coroutine.resume(co, 7)"));
}

TEST(PersistTest, PlainGlobalsUseOneTableAndTheDefaultMetatable)
{
    lua_State* L = lua_open();
    lua_pushnumber(L, 1);
    lua_setglobal(L, "n");
    lua_pushstring(L, "text");
    lua_setglobal(L, "s");
    lua_pushboolean(L, 1);
    lua_setglobal(L, "b");
    Save(L, 1);
    ASSERT_EQ(1, L->tableList.count);
    EXPECT_EQ(hvalue(gt(L)), L->tableList.items[0]);
    ASSERT_EQ(1, L->metatableList.count);
    EXPECT_EQ(hvalue(defaultmeta(L)), L->metatableList.items[0]);
    EXPECT_EQ(0, L->udataList.count);
    lua_close(L);
}

TEST(PersistTest, LoadMergesIntoTheLiveGlobals)
{
    PersistState original;
    original.Run("kept = 1 t = {x = 1}");
    std::string bytes = Save(original.L, 1);

    PersistState restored;
    restored.Run("extra = 'stays' kept = 'overwritten'");
    ASSERT_EQ(0, Load(restored.L, bytes, 1));
    EXPECT_EQ("stays,1,1", restored.Run("return extra, kept, t.x"));
    // the default metatable is not kept by identity: loaded tables get a new empty one
    lua_getglobal(restored.L, "t");
    Table* t = hvalue(restored.L->top - 1);
    EXPECT_NE(hvalue(defaultmeta(restored.L)), t->metatable);
    EXPECT_EQ(0, t->sizearray);
    TValue key;
    setnilvalue(&key);
    TValue kv[2] = {key, key};
    EXPECT_EQ(0, luaH_next(restored.L, t->metatable, kv));
    lua_settop(restored.L, 0);
}

TEST(PersistTest, MissingThreadsAndHostFunctionsAreRefused)
{
    PersistState original;
    ASSERT_EQ("5", original.Run(RunningScript));
    std::string mainBytes = Save(original.L, 1);
    std::string error;

    PersistState noThread;    // the coroutine was not recreated first
    EXPECT_EQ(LUA_ERRRUN, Load(noThread.L, mainBytes, 1, &error));
    EXPECT_EQ("bad integer in save", error);

    lua_State* bare = lua_open();    // none of the host functions registered
    EXPECT_EQ(LUA_ERRRUN, Load(bare, mainBytes, 1, &error));
    EXPECT_EQ("bad integer in save", error);
    lua_close(bare);
}

TEST(PersistTest, TruncatedSavesFailAndLeaveTheThreadUsable)
{
    PersistState original;
    ASSERT_EQ("5", original.Run(RunningScript));
    original.Run("return 1");
    std::string mainBytes = Save(original.L, 0);
    std::string threadBytes = Save(Thread_Of(original.L, "co"), 1);

    PersistState restored;
    lua_State* thread = restored.New_Thread();
    for (size_t n = 0; n < threadBytes.size(); n++)
    {
        std::string error;
        ASSERT_EQ(LUA_ERRRUN, Load(thread, threadBytes.substr(0, n), 1, &error)) << n;
        // host data of the userdata is read by the host, which stops short silently
        if (error != "unexpected end of file in save")
        {
            ASSERT_EQ("bad integer in save", error) << n;
        }
    }
    EXPECT_EQ(0, lua_gettop(thread));
    EXPECT_EQ("3", restored.Run("return 1 + 2"));
    // the failed loads left the shared globals as they were
    EXPECT_EQ("function,nil,nil", restored.Run("return type(coroutine.resume), a, co"));
    std::string error;
    ASSERT_EQ(0, Load(restored.L, mainBytes, 0, &error)) << error;
    ASSERT_EQ(0, Load(thread, threadBytes, 1, &error)) << error;
    EXPECT_EQ(original.Run(Continue), restored.Run(Continue));
}

TEST(PersistTest, HeaderAndNegativeNumbersUseTheChunkMessages)
{
    PersistState original;
    std::string bytes = Save(original.L, 1);
    struct Case
    {
        size_t offset;
        char value;
        const char* message;
    };
    const Case cases[] = {
        {1, 'X', "bad signature in save"},
        {4, 0x50, "save too old: read version 5.0; expected at least 5.1"},
        {6, 8, "virtual machine mismatch in save: size of int is 4 but read 8"},
        {LUA_CHUNK_HEADERSIZE + 3, static_cast<char>(0x80), "bad integer in save"},
    };
    for (const Case& c : cases)
    {
        std::string damaged = bytes;
        damaged[c.offset] = c.value;
        PersistState target;
        std::string error;
        EXPECT_EQ(LUA_ERRRUN, Load(target.L, damaged, 1, &error)) << c.message;
        EXPECT_EQ(c.message, error);
    }
}

TEST(PersistTest, DamagedSavesNeverBreakTheState)
{
    // Every byte of a running coroutine's save, changed in a few ways: each load either
    // fails cleanly or gives a state that still runs (the sanitizers watch the rest).
    PersistState original;
    ASSERT_EQ("5", original.Run(RunningScript));
    std::string mainBytes = Save(original.L, 0);
    std::string threadBytes = Save(Thread_Of(original.L, "co"), 1);
    const unsigned char changes[] = {0x01, 0x80, 0xFF};
    int loaded = 0;
    for (size_t i = LUA_CHUNK_HEADERSIZE; i < threadBytes.size(); i++)
    {
        for (unsigned char change : changes)
        {
            std::string damaged = threadBytes;
            damaged[i] = static_cast<char>(damaged[i] ^ change);
            PersistState target;
            lua_State* thread = target.New_Thread();
            ASSERT_EQ(0, Load(target.L, mainBytes, 0));
            if (Load(thread, damaged, 1) == 0)
            {
                loaded++;
                target.Run(Continue);
                target.Run(Finish);
            }
            ASSERT_EQ("ok", target.Run("return 'ok'"));
        }
    }
    EXPECT_GT(loaded, 0);
}

TEST(PersistTest, HostClosureHoldingItselfAndDeepTables)
{
    PersistState original;
    // the closure's upvalue is the closure; a chain of tables far deeper than any native
    // stack could follow by recursion
    lua_getglobal(original.L, "itself");
    lua_pushvalue(original.L, -1);
    ASSERT_NE(nullptr, lua_setupvalue(original.L, -2, 1));
    lua_settop(original.L, 0);
    ASSERT_EQ("", original.Run("local t = {} deep = t for i = 1, 200000 do t.next = {} t = t.next end t.last = 'end'"));
    std::string bytes = Save(original.L, 1);

    PersistState restored;
    std::string error;
    ASSERT_EQ(0, Load(restored.L, bytes, 1, &error)) << error;
    EXPECT_EQ("true", restored.Run("return rawequal(itself(), itself)"));
    EXPECT_EQ("end", restored.Run("local t = deep while t.next do t = t.next end return t.last"));
}

TEST(PersistTest, CoroutinesSuspendedInEveryWayComeBackTheSame)
{
    // Each script leaves `co' suspended; the restored copy must go on as the original.
    const char* const scripts[] = {
        // yield as a tail call
        "co = coroutine.create(function(x) return coroutine.yield(x + 1) end) coroutine.resume(co, 4)",
        // a method call that yields as a tail call
        "co = coroutine.create(function(x) local t = {} function t:m(a) return coroutine.yield(a) end "
        "return t:m(x) end) coroutine.resume(co, 4)",
        // yield two script frames deep
        "local function inner(x) local y = coroutine.yield(x) return y * 2 end "
        "co = coroutine.create(function(x) local r = inner(x) + 1 return r end) coroutine.resume(co, 4)",
        // yield at the bottom of a recursion 150 frames deep
        "local function down(n) if n == 0 then return coroutine.yield(n) end return down(n - 1) + 1 end "
        "co = coroutine.create(down) coroutine.resume(co, 150)",
        // yield inside a generic loop's body
        "co = coroutine.create(function(x) for k, v in pairs({a = 1}) do x = x + coroutine.yield(v) end "
        "return x end) coroutine.resume(co, 4)",
        // yield inside a table constructor and inside a concatenation
        "co = coroutine.create(function(x) local t = {x, coroutine.yield(x)} "
        "return table.getn(t), t[2] .. coroutine.yield() end) coroutine.resume(co, 4)",
        // a variable-argument function
        "co = coroutine.create(function(...) local y = coroutine.yield(arg[1]) return y, arg.n end) "
        "coroutine.resume(co, 4, 5)",
        // created, never started
        "co = coroutine.create(function(x) local y = coroutine.yield(x) return y end)",
    };
    const char* const resume = "return coroutine.resume(co, 10)";
    for (const char* script : scripts)
    {
        PersistState original;
        ASSERT_EQ("", original.Run(script)) << script;
        std::string mainBytes = Save(original.L, 0);
        std::string threadBytes = Save(Thread_Of(original.L, "co"), 1);
        PersistState restored;
        lua_State* thread = restored.New_Thread();
        std::string error;
        ASSERT_EQ(0, Load(restored.L, mainBytes, 0, &error)) << error << " " << script;
        ASSERT_EQ(0, Load(thread, threadBytes, 1, &error)) << error << " " << script;
        for (int step = 0; step < 3; step++)
        {
            std::string expected = original.Run(resume);
            EXPECT_EQ(expected, restored.Run(resume)) << script << " step " << step;
        }
    }
}

TEST(PersistTest, SavedFramesThatCouldNotContinueAreRefused)
{
    // A coroutine suspended inside a table constructor: its frame goes on storing into
    // the table register. Saves are damaged by changing the live thread before saving;
    // the original itself would crash if resumed.
    const char* const script = "co = coroutine.create(function(x) local t = {x, coroutine.yield(x)} return t end) "
                               "coroutine.resume(co, 4)";
    struct Case
    {
        const char* what;
        void (*damage)(lua_State* co);
    };
    const Case cases[] = {
        {"constructor table replaced", [](lua_State* co) { setnilvalue(co->base_ci[1].base + 1); }},
        {"host record marked as a script caller", [](lua_State* co) { co->base_ci[0].state |= CI_CALLING; }},
    };
    for (const Case& c : cases)
    {
        PersistState original;
        ASSERT_EQ("", original.Run(script));
        lua_State* co = Thread_Of(original.L, "co");
        ASSERT_EQ(2, co->ci - co->base_ci);
        ASSERT_TRUE(ttistable(co->base_ci[1].base + 1));    // x, then the table
        std::string mainBytes = Save(original.L, 0);
        c.damage(co);
        std::string threadBytes = Save(co, 1);

        PersistState restored;
        lua_State* thread = restored.New_Thread();
        ASSERT_EQ(0, Load(restored.L, mainBytes, 0));
        std::string error;
        EXPECT_EQ(LUA_ERRRUN, Load(thread, threadBytes, 1, &error)) << c.what;
        EXPECT_EQ("bad integer in save", error) << c.what;
        EXPECT_EQ("false,cannot resume dead coroutine", restored.Run("return coroutine.resume(co)")) << c.what;
        // the original is not resumed: it is damaged
        lua_settop(co, 0);
        co->ci = co->base_ci;
        co->base_ci[0].state = CI_C;
    }
}

// Lua closures keep their upvalues: closed ones by value, shared where the state
// shares them, a recursive local function holding itself; a saved closure that holds
// a local of the saved coroutine keeps holding that slot after the load.
TEST(PersistTest, LuaClosuresComeBackWithTheirUpvalues)
{
    PersistState original;
    ASSERT_EQ("", original.Run(R"(
        local count = 10
        function inc(by) count = count + by return count end
        function get() return count end
        local function fact(n) if n <= 1 then return 1 end return n * fact(n - 1) end
        rec = fact
        local box = {v = 'boxed'}
        function unbox() return box.v end
        inc(2)
        co = coroutine.create(function()
            local x = 1
            bump = function() x = x + 1 return x end
            local seen = coroutine.yield()
            return x, seen
        end)
        coroutine.resume(co)
        bump()
    )"));
    std::string mainBytes = Save(original.L, 0);
    std::string threadBytes = Save(Thread_Of(original.L, "co"), 1);

    PersistState restored;
    lua_State* thread = restored.New_Thread();
    std::string error;
    ASSERT_EQ(0, Load(restored.L, mainBytes, 0, &error)) << error;
    ASSERT_EQ(0, Load(thread, threadBytes, 1, &error)) << error;
    // `bump' was in the main thread's save too, where its upvalue was open on another
    // stack (so a value); the coroutine's save, loaded last, connects it to the slot
    const char* const check = "local a = inc(5) return a, get(), rec(5), unbox(), bump(), coroutine.resume(co, 'in')";
    std::string expected = original.Run(check);
    EXPECT_EQ("17,17,120,boxed,3,true,3,in", expected);
    EXPECT_EQ(expected, restored.Run(check));
}

// Creation number of each key of global table `name', by the key's value.
std::map<int, uint32_t> Key_Numbers(lua_State* L, const char* name)
{
    std::map<int, uint32_t> numbers;
    lua_getglobal(L, name);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        numbers[static_cast<int>(lua_tonumber(L, -1))] = gcvalue(L->top - 2)->hashid;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return numbers;
}

// Keys that are objects hash by creation numbers, which a load restores: states that
// load the same save visit such keys in one order wherever their objects lie, and the
// objects made after the load are numbered as in the saving state.
TEST(PersistTest, ObjectKeysVisitInOneOrderAfterALoad)
{
    PersistState original;
    ASSERT_EQ("", original.Run(R"(
        keyed = {}
        local kind = 0
        for i = 1, 24 do
            local k
            if kind == 0 then k = function() return i end
            elseif kind == 1 then k = newobj(i)
            else k = {} end
            keyed[k] = i
            kind = kind + 1
            if kind == 4 then kind = 0 end
        end
        function order(t) local s = '' for k, v in pairs(t) do s = s .. v .. ' ' end return s end
    )"));
    std::string bytes = Save(original.L, 1);
    const char* const fresh = "local t = {} for i = 1, 16 do t[{}] = i end t[function() end] = 0 return order(t)";
    std::string freshOrder = original.Run(fresh);

    std::string loadedOrder;
    for (int run = 0; run < 3; run++)
    {
        std::vector<std::unique_ptr<char[]>> filler;    // a different heap for each state
        for (int i = 0; i < run * 53; i++)
        {
            filler.emplace_back(new char[static_cast<size_t>(32 + 48 * i)]);
        }
        PersistState restored;
        std::string error;
        ASSERT_EQ(0, Load(restored.L, bytes, 1, &error)) << error;
        EXPECT_EQ(Key_Numbers(original.L, "keyed"), Key_Numbers(restored.L, "keyed"));
        std::string order = restored.Run("return order(keyed)");
        if (run == 0)
        {
            loadedOrder = order;
        }
        EXPECT_EQ(loadedOrder, order) << "run " << run;
        EXPECT_EQ(freshOrder, restored.Run(fresh)) << "run " << run;
    }
}
