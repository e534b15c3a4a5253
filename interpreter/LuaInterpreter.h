#pragma once
// The script interpreter: the Lua 5.0.2 language and host interface, with the
// engine's additions (a thread table, stable ids for host closures and function
// prototypes, closure reuse, and a per-state file layer).
//
// Design, for whoever continues this folder:
// - One global state (global_State) is shared by the main thread and every thread
//   made by lua_newthread. Everything runs on the thread that owns the state; there
//   is no locking anywhere in this folder.
// - Errors are non-local exits (setjmp/longjmp) to the nearest protected call, as the
//   language defines them. Code in this folder therefore holds no C++ object with a
//   destructor across anything that may raise; plain structs and the collector only.
// - Values are a 32-bit tag plus a 64-bit payload (LuaObjects.h). Collectable objects
//   share a header (next link, tag, mark byte) and live on the global object list;
//   strings live in the intern table, open upvalues on their thread's list.
// - Every allocation goes through luaM_realloc, which keeps the allocated byte count
//   exact: the collector's threshold and the "returns to baseline" guarantee rely on it.
//   Freed blocks of up to 136 bytes wait in per-size lists of the state for reuse.
// - Tables, functions, userdata and threads are numbered at creation; as table keys
//   they hash by that number, never by address, so `next' visits them in the same
//   order on every machine. Whole-state load restores the numbers.
// - Where this interpreter knowingly differs from the language version: the main
//   chunk is vararg; a precompiled main chunk with upvalues is refused at load;
//   coroutine resumes nest at most 200 deep and the next one fails with "C stack
//   overflow", since each nested resume runs on the native stack.
// - Host closures are reused per (function, upvalue count) and numbered by their
//   position in the host-closure registry; prototypes are numbered by the prototype
//   registry with free-slot reuse; threads by their position in the thread table.
//   None of the three registries keeps its objects alive.
// - The compiler emits exactly the Lua 5.0.2 instruction stream (LuaOpcodes.h holds
//   the encoding), because saved states, precompiled chunks and checksums carry it.
// - Files: LuaMemory (allocation, streams, number/text helpers), LuaString, LuaTable,
//   LuaState (states, threads, metamethod names), LuaFunction (closures, prototypes,
//   registries), LuaCall (stack, calls, protected calls, coroutines), LuaCollector,
//   LuaDebug (error texts, debug interface), LuaApi (host interface), LuaLexer,
//   LuaParser + LuaCodeGenerator (compiler), LuaVirtualMachine, then the libraries
//   LuaAuxiliary, LuaBaseLibrary, LuaStringLibrary, LuaTableLibrary.
// - Headers: this one (host interface), LuaAuxiliary.h (luaL_*, file layer helpers),
//   LuaLibraries.h (luaopen_*), and the internal LuaObjects.h, LuaOpcodes.h, LuaParser.h.
// - Tests live in tests/interpreter/ (ConformanceTest runs every script twice, the
//   second time collecting at every allocation point); the comparison with the stock
//   interpreter is bench/interpreter_scripts.
// - The precompiled chunk format (LuaDump, LuaUndump, LuaCodeCheck), whole-state
//   persistence (LuaPersist) and the security library (LuaSecurityLibrary) are built
//   on these structures; lua_dump and lua_load's binary branch call into them.

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#define LUA_VERSION "Lua 5.0.2"

// option for multiple returns in lua_pcall and lua_call
#define LUA_MULTRET (-1)

// pseudo-indices
#define LUA_REGISTRYINDEX (-10000)
#define LUA_GLOBALSINDEX (-10001)
#define lua_upvalueindex(i) (LUA_GLOBALSINDEX - (i))

// error codes for lua_load and lua_pcall
#define LUA_ERRRUN 1
#define LUA_ERRFILE 2
#define LUA_ERRSYNTAX 3
#define LUA_ERRMEM 4
#define LUA_ERRERR 5

// basic types; the numbers are written into saved states and chunks
#define LUA_TNONE (-1)
#define LUA_TNIL 0
#define LUA_TBOOLEAN 1
#define LUA_TLIGHTUSERDATA 2
#define LUA_TNUMBER 3
#define LUA_TSTRING 4
#define LUA_TTABLE 5
#define LUA_TFUNCTION 6
#define LUA_TUSERDATA 7
#define LUA_TTHREAD 8

// minimum stack available to a host function
#define LUA_MINSTACK 20

struct lua_State;
struct lua_Debug;
struct Closure;
struct Proto;

typedef double lua_Number;
typedef int (*lua_CFunction)(lua_State* L);
typedef const char* (*lua_Chunkreader)(lua_State* L, void* ud, size_t* size);
typedef int (*lua_Chunkwriter)(lua_State* L, const void* p, size_t size, void* ud);
typedef void (*lua_Hook)(lua_State* L, lua_Debug* ar);

// The per-state file layer: eight pointer-sized slots through which the interpreter
// reads every file it loads. Each callback gets the record's address first.
struct lua_FileLayer
{
    void* (*open)(lua_FileLayer* layer, const char* name, const char* mode);    // null name = standard input
    int (*close)(lua_FileLayer* layer, void* handle);
    const char* (*read)(lua_FileLayer* layer, void* handle, size_t* size);     // null at the end
    void* spare;                                                                // never called
    int (*peek)(lua_FileLayer* layer, void* handle);                            // next byte, not consumed
    const char* (*error)(lua_FileLayer* layer, void* handle);                   // null handle: why open failed
    lua_State* state;                                                           // always the main thread
    void* userdata;                                                             // free for the installer
};

// state manipulation
lua_State* lua_open(void);
void lua_close(lua_State* L);
lua_State* lua_newthread(lua_State* L);
lua_CFunction lua_atpanic(lua_State* L, lua_CFunction panicf);

// basic stack manipulation
int lua_gettop(lua_State* L);
void lua_settop(lua_State* L, int idx);
void lua_pushvalue(lua_State* L, int idx);
void lua_remove(lua_State* L, int idx);
void lua_insert(lua_State* L, int idx);
void lua_replace(lua_State* L, int idx);
int lua_checkstack(lua_State* L, int sz);
void lua_xmove(lua_State* from, lua_State* to, int n);

// access functions
int lua_isnumber(lua_State* L, int idx);
int lua_isstring(lua_State* L, int idx);
int lua_iscfunction(lua_State* L, int idx);
int lua_isuserdata(lua_State* L, int idx);
int lua_type(lua_State* L, int idx);
const char* lua_typename(lua_State* L, int tp);
int lua_equal(lua_State* L, int idx1, int idx2);
int lua_rawequal(lua_State* L, int idx1, int idx2);
int lua_lessthan(lua_State* L, int idx1, int idx2);
lua_Number lua_tonumber(lua_State* L, int idx);
int lua_toboolean(lua_State* L, int idx);
const char* lua_tostring(lua_State* L, int idx);
size_t lua_strlen(lua_State* L, int idx);
lua_CFunction lua_tocfunction(lua_State* L, int idx);
void* lua_touserdata(lua_State* L, int idx);
lua_State* lua_tothread(lua_State* L, int idx);
const void* lua_topointer(lua_State* L, int idx);

// push functions
void lua_pushnil(lua_State* L);
void lua_pushnumber(lua_State* L, lua_Number n);
void lua_pushlstring(lua_State* L, const char* s, size_t l);
void lua_pushstring(lua_State* L, const char* s);
const char* lua_pushvfstring(lua_State* L, const char* fmt, va_list argp);
const char* lua_pushfstring(lua_State* L, const char* fmt, ...);
void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n);    // reuses the closure of (fn, n)
void lua_pushboolean(lua_State* L, int b);
void lua_pushlightuserdata(lua_State* L, void* p);

// get functions
void lua_gettable(lua_State* L, int idx);
void lua_rawget(lua_State* L, int idx);
void lua_rawgeti(lua_State* L, int idx, int n);
void lua_newtable(lua_State* L);
void* lua_newuserdata(lua_State* L, size_t sz);
int lua_getmetatable(lua_State* L, int objindex);
void lua_getfenv(lua_State* L, int idx);

// set functions
void lua_settable(lua_State* L, int idx);
void lua_rawset(lua_State* L, int idx);
void lua_rawseti(lua_State* L, int idx, int n);
int lua_setmetatable(lua_State* L, int objindex);
int lua_setfenv(lua_State* L, int idx);

// load and call
void lua_call(lua_State* L, int nargs, int nresults);
int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc);
int lua_cpcall(lua_State* L, lua_CFunction func, void* ud);
int lua_load(lua_State* L, lua_Chunkreader reader, void* dt, const char* chunkname);
int lua_dump(lua_State* L, lua_Chunkwriter writer, void* data);

// coroutines
int lua_yield(lua_State* L, int nresults);
int lua_resume(lua_State* L, int narg);

// garbage collection
int lua_getgcthreshold(lua_State* L);
int lua_getgccount(lua_State* L);
void lua_setgcthreshold(lua_State* L, int newthreshold);

// miscellaneous
const char* lua_version(void);
int lua_error(lua_State* L);
int lua_next(lua_State* L, int idx);
void lua_concat(lua_State* L, int n);
int lua_pushupvalues(lua_State* L);
const char* lua_getupvalue(lua_State* L, int funcindex, int n);
const char* lua_setupvalue(lua_State* L, int funcindex, int n);

// the engine's additions
int64_t lua_stackoffset(lua_State* L, int idx);                    // byte offset of a slot from the stack base
int lua_resumeex(lua_State* L, int narg, int64_t errfuncOffset);   // resume with an error handler
void lua_pushudataobj(lua_State* L, void* udataBlock);             // push the userdata owning this block
void lua_pushclosureobj(lua_State* L, Closure* cl);
void lua_pushthreadobj(lua_State* L, lua_State* thread);
lua_State* lua_mainthread(lua_State* L);
int lua_issamestate(lua_State* L1, lua_State* L2);
uint32_t lua_getfunctionid(lua_State* L, Closure* cl);            // host: registry id | 0x80000000
Closure* lua_getfunctionbyid(lua_State* L, uint32_t id);          // null when the id names nothing
int lua_samefunction(lua_State* L, Closure* a, Closure* b);
int lua_getlines(lua_State* L, int* buffer);                       // line table of the function on top

// convenience macros of the standard interface
#define lua_boxpointer(L, u) (*(void**)(lua_newuserdata(L, sizeof(void*))) = (u))
#define lua_unboxpointer(L, i) (*(void**)(lua_touserdata(L, i)))
#define lua_pop(L, n) lua_settop(L, -(n)-1)
#define lua_register(L, n, f) (lua_pushstring(L, n), lua_pushcfunction(L, f), lua_settable(L, LUA_GLOBALSINDEX))
#define lua_pushcfunction(L, f) lua_pushcclosure(L, f, 0)
#define lua_isfunction(L, n) (lua_type(L, n) == LUA_TFUNCTION)
#define lua_istable(L, n) (lua_type(L, n) == LUA_TTABLE)
#define lua_islightuserdata(L, n) (lua_type(L, n) == LUA_TLIGHTUSERDATA)
#define lua_isnil(L, n) (lua_type(L, n) == LUA_TNIL)
#define lua_isboolean(L, n) (lua_type(L, n) == LUA_TBOOLEAN)
#define lua_isnone(L, n) (lua_type(L, n) == LUA_TNONE)
#define lua_isnoneornil(L, n) (lua_type(L, n) <= 0)
#define lua_pushliteral(L, s) lua_pushlstring(L, "" s, (sizeof(s) / sizeof(char)) - 1)
#define lua_getregistry(L) lua_pushvalue(L, LUA_REGISTRYINDEX)
#define lua_getgccount_kb(L) lua_getgccount(L)

// debug interface
#define LUA_HOOKCALL 0
#define LUA_HOOKRET 1
#define LUA_HOOKLINE 2
#define LUA_HOOKCOUNT 3
#define LUA_HOOKTAILRET 4

#define LUA_MASKCALL (1 << LUA_HOOKCALL)
#define LUA_MASKRET (1 << LUA_HOOKRET)
#define LUA_MASKLINE (1 << LUA_HOOKLINE)
#define LUA_MASKCOUNT (1 << LUA_HOOKCOUNT)

#define LUA_IDSIZE 60

int lua_getstack(lua_State* L, int level, lua_Debug* ar);
int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar);
const char* lua_getlocal(lua_State* L, const lua_Debug* ar, int n);
const char* lua_setlocal(lua_State* L, const lua_Debug* ar, int n);
int lua_sethook(lua_State* L, lua_Hook func, int mask, int count);
lua_Hook lua_gethook(lua_State* L);
int lua_gethookmask(lua_State* L);
int lua_gethookcount(lua_State* L);

struct lua_Debug
{
    int event;
    const char* name;        // (n)
    const char* namewhat;    // (n) "global", "local", "field", "method" or ""
    const char* what;        // (S) "Lua", "C", "main", "tail"
    const char* source;      // (S)
    int currentline;         // (l)
    int nups;                // (u) number of upvalues
    int linedefined;         // (S)
    char short_src[LUA_IDSIZE];
    int i_ci;                // active function (private)
};
