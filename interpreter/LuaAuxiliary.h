#pragma once
// The auxiliary library: argument checks with fixed error texts, string buffers,
// references, table sizes, metatables by name, library registration, and loading
// chunks from files (through the state's file layer), memory and strings.

#include "interpreter/LuaInterpreter.h"

#include <cstddef>

struct luaL_reg
{
    const char* name;
    lua_CFunction func;
};

void luaL_openlib(lua_State* L, const char* libname, const luaL_reg* l, int nup);
int luaL_getmetafield(lua_State* L, int obj, const char* e);
int luaL_callmeta(lua_State* L, int obj, const char* e);
int luaL_typerror(lua_State* L, int narg, const char* tname);
int luaL_argerror(lua_State* L, int numarg, const char* extramsg);
const char* luaL_checklstring(lua_State* L, int numArg, size_t* l);
const char* luaL_optlstring(lua_State* L, int numArg, const char* def, size_t* l);
lua_Number luaL_checknumber(lua_State* L, int numArg);
lua_Number luaL_optnumber(lua_State* L, int nArg, lua_Number def);
void luaL_checkstack(lua_State* L, int sz, const char* msg);
void luaL_checktype(lua_State* L, int narg, int t);
void luaL_checkany(lua_State* L, int narg);
int luaL_newmetatable(lua_State* L, const char* tname);
void luaL_getmetatable(lua_State* L, const char* tname);
void* luaL_checkudata(lua_State* L, int ud, const char* tname);    // null when not of that type
void luaL_where(lua_State* L, int lvl);
int luaL_error(lua_State* L, const char* fmt, ...);
int luaL_findstring(const char* st, const char* const lst[]);
int luaL_ref(lua_State* L, int t);
void luaL_unref(lua_State* L, int t, int ref);
int luaL_getn(lua_State* L, int t);
void luaL_setn(lua_State* L, int t, int n);
int luaL_loadfile(lua_State* L, const char* filename);
int luaL_loadbuffer(lua_State* L, const char* buff, size_t sz, const char* name);
int luaL_setfilelayer(lua_State* L, const lua_FileLayer* layer);    // null: the default layer
lua_FileLayer* luaL_getfilelayer(lua_State* L);

// References: nil has its own reference, -2 stands for none.
#define LUA_NOREF (-2)
#define LUA_REFNIL (-1)

// A number truncated toward zero to a signed 32-bit integer; out of range (or NaN) gives
// -2147483648, as the x86 conversion does.
inline int luaL_numbertoint(lua_Number d)
{
    return (d > -2147483649.0 && d < 2147483648.0) ? static_cast<int>(d) : (-2147483647 - 1);
}

#define luaL_argcheck(L, cond, numarg, extramsg) \
    if (!(cond)) luaL_argerror(L, numarg, extramsg)
#define luaL_checkstring(L, n) (luaL_checklstring(L, (n), nullptr))
#define luaL_optstring(L, n, d) (luaL_optlstring(L, (n), (d), nullptr))
#define luaL_checkint(L, n) (luaL_numbertoint(luaL_checknumber(L, n)))
#define luaL_checklong(L, n) (luaL_numbertoint(luaL_checknumber(L, n)))
#define luaL_optint(L, n, d) (luaL_numbertoint(luaL_optnumber(L, n, static_cast<lua_Number>(d))))
#define luaL_optlong(L, n, d) (luaL_numbertoint(luaL_optnumber(L, n, static_cast<lua_Number>(d))))

// String buffer: a 512-byte area; full areas become string pieces on the stack,
// merged as they pile up.
#define LUAL_BUFFERSIZE 512

struct luaL_Buffer
{
    char* p;    // current position in the area
    int lvl;    // pieces on the stack
    lua_State* L;
    char buffer[LUAL_BUFFERSIZE];
};

#define luaL_putchar(B, c) \
    ((void)((B)->p < ((B)->buffer + LUAL_BUFFERSIZE) || luaL_prepbuffer(B)), (*(B)->p++ = static_cast<char>(c)))
#define luaL_addsize(B, n) ((B)->p += (n))

void luaL_buffinit(lua_State* L, luaL_Buffer* B);
char* luaL_prepbuffer(luaL_Buffer* B);
void luaL_addlstring(luaL_Buffer* B, const char* s, size_t l);
void luaL_addstring(luaL_Buffer* B, const char* s);
void luaL_addvalue(luaL_Buffer* B);
void luaL_pushresult(luaL_Buffer* B);

// Load and run; failures go to the global _ALERT, else to standard error.
int lua_dofile(lua_State* L, const char* filename);
int lua_dostring(lua_State* L, const char* str);
int lua_dobuffer(lua_State* L, const char* buff, size_t sz, const char* n);

#define lua_getglobal(L, s) (lua_pushstring(L, s), lua_gettable(L, LUA_GLOBALSINDEX))
#define lua_setglobal(L, s) (lua_pushstring(L, s), lua_insert(L, -2), lua_settable(L, LUA_GLOBALSINDEX))
