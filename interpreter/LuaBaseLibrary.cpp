// The base library, the coroutine functions, require and newproxy.

#include "interpreter/LuaAuxiliary.h"
#include "interpreter/LuaLibraries.h"
#include "interpreter/LuaObjects.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define LUA_PATH "LUA_PATH"
#define LUA_PATH_SEP ';'
#define LUA_PATH_MARK '?'
#define LUA_PATH_DEFAULT "?;?.lua"
#define REQTAB "_LOADED"

// print writes to standard output; the program is windowed, so the text is only seen
// when the output is redirected.
static int luaB_print(lua_State* L)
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
            std::fputs("\t", stdout);
        }
        std::fputs(s, stdout);
        lua_pop(L, 1);
    }
    std::fputs("\n", stdout);
    return 0;
}

// Converts with the platform's 32-bit unsigned long rules: a value beyond 4294967295
// gives 4294967295 and a leading minus negates modulo 2^32.
static bool strtou32(const char* s1, int base, lua_Number* result)
{
    const char* s = s1;
    while (std::isspace(static_cast<unsigned char>(*s)))
    {
        s++;
    }
    bool neg = false;
    if (*s == '-' || *s == '+')
    {
        neg = (*s == '-');
        s++;
    }
    if (*s == '-' || *s == '+' || std::isspace(static_cast<unsigned char>(*s)))
    {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s, &end, base);
    if (end == s)
    {
        return false;
    }
    uint32_t n;
    if (errno == ERANGE || v > 0xFFFFFFFFull)
    {
        n = 0xFFFFFFFFu;
    }
    else
    {
        n = static_cast<uint32_t>(v);
        if (neg)
        {
            n = 0u - n;
        }
    }
    while (std::isspace(static_cast<unsigned char>(*end)))
    {
        end++;
    }
    if (*end != '\0')
    {
        return false;
    }
    *result = static_cast<lua_Number>(n);
    return true;
}

static int luaB_tonumber(lua_State* L)
{
    int base = luaL_optint(L, 2, 10);
    if (base == 10)
    {
        luaL_checkany(L, 1);
        if (lua_isnumber(L, 1))
        {
            lua_pushnumber(L, lua_tonumber(L, 1));
            return 1;
        }
    }
    else
    {
        const char* s1 = luaL_checkstring(L, 1);
        luaL_argcheck(L, 2 <= base && base <= 36, 2, "base out of range");
        lua_Number n;
        if (strtou32(s1, base, &n))
        {
            lua_pushnumber(L, n);
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

static int luaB_error(lua_State* L)
{
    int level = luaL_optint(L, 2, 1);
    luaL_checkany(L, 1);
    if (!lua_isstring(L, 1) || level == 0)
    {
        lua_pushvalue(L, 1);
    }
    else
    {
        luaL_where(L, level);
        lua_pushvalue(L, 1);
        lua_concat(L, 2);
    }
    return lua_error(L);
}

static int luaB_getmetatable(lua_State* L)
{
    luaL_checkany(L, 1);
    if (!lua_getmetatable(L, 1))
    {
        lua_pushnil(L);
        return 1;
    }
    luaL_getmetafield(L, 1, "__metatable");
    return 1;
}

static int luaB_setmetatable(lua_State* L)
{
    int t = lua_type(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_argcheck(L, t == LUA_TNIL || t == LUA_TTABLE, 2, "nil or table expected");
    if (luaL_getmetafield(L, 1, "__metatable"))
    {
        luaL_error(L, "cannot change a protected metatable");
    }
    lua_settop(L, 2);
    lua_setmetatable(L, 1);
    return 1;
}

static void getfunc(lua_State* L)
{
    if (lua_isfunction(L, 1))
    {
        lua_pushvalue(L, 1);
        return;
    }
    lua_Debug ar;
    int level = luaL_optint(L, 1, 1);
    luaL_argcheck(L, level >= 0, 1, "level must be non-negative");
    if (lua_getstack(L, level, &ar) == 0)
    {
        luaL_argerror(L, 1, "invalid level");
    }
    lua_getinfo(L, "f", &ar);
    if (lua_isnil(L, -1))
    {
        luaL_error(L, "no function environment for tail call at level %d", level);
    }
}

static int aux_getfenv(lua_State* L)
{
    lua_getfenv(L, -1);
    lua_pushliteral(L, "__fenv");
    lua_rawget(L, -2);
    return !lua_isnil(L, -1);
}

static int luaB_getfenv(lua_State* L)
{
    getfunc(L);
    if (!aux_getfenv(L))
    {
        lua_pop(L, 1);    // return the real environment
    }
    return 1;
}

static int luaB_setfenv(lua_State* L)
{
    luaL_checktype(L, 2, LUA_TTABLE);
    getfunc(L);
    if (aux_getfenv(L))
    {
        luaL_error(L, "`setfenv' cannot change a protected environment");
    }
    lua_pop(L, 2);
    lua_pushvalue(L, 2);
    if (lua_isnumber(L, 1) && lua_tonumber(L, 1) == 0)
    {
        lua_replace(L, LUA_GLOBALSINDEX);
    }
    else if (lua_setfenv(L, -2) == 0)
    {
        luaL_error(L, "`setfenv' cannot change environment of given function");
    }
    return 0;
}

static int luaB_rawequal(lua_State* L)
{
    luaL_checkany(L, 1);
    luaL_checkany(L, 2);
    lua_pushboolean(L, lua_rawequal(L, 1, 2));
    return 1;
}

static int luaB_rawget(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    lua_rawget(L, 1);
    return 1;
}

static int luaB_rawset(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    luaL_checkany(L, 3);
    lua_rawset(L, 1);
    return 1;
}

static int luaB_gcinfo(lua_State* L)
{
    lua_pushnumber(L, static_cast<lua_Number>(lua_getgccount(L)));
    lua_pushnumber(L, static_cast<lua_Number>(lua_getgcthreshold(L)));
    return 2;
}

static int luaB_collectgarbage(lua_State* L)
{
    lua_setgcthreshold(L, luaL_optint(L, 1, 0));
    return 0;
}

static int luaB_type(lua_State* L)
{
    luaL_checkany(L, 1);
    lua_pushstring(L, lua_typename(L, lua_type(L, 1)));
    return 1;
}

static int luaB_next(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 2);
    if (lua_next(L, 1))
    {
        return 2;
    }
    lua_pushnil(L);
    return 1;
}

static int luaB_pairs(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_pushliteral(L, "next");
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    return 3;
}

static int luaB_ipairs(lua_State* L)
{
    lua_Number i = lua_tonumber(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    if (i == 0 && lua_isnone(L, 2))
    {
        lua_pushliteral(L, "ipairs");
        lua_rawget(L, LUA_GLOBALSINDEX);
        lua_pushvalue(L, 1);
        lua_pushnumber(L, 0);
        return 3;
    }
    i++;
    lua_pushnumber(L, i);
    lua_rawgeti(L, 1, luaL_numbertoint(i));
    return lua_isnil(L, -1) ? 0 : 2;
}

static int load_aux(lua_State* L, int status)
{
    if (status == 0)
    {
        return 1;
    }
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

static int luaB_loadstring(lua_State* L)
{
    size_t l;
    const char* s = luaL_checklstring(L, 1, &l);
    const char* chunkname = luaL_optstring(L, 2, s);
    return load_aux(L, luaL_loadbuffer(L, s, l, chunkname));
}

static int luaB_loadfile(lua_State* L)
{
    const char* fname = luaL_optstring(L, 1, nullptr);
    return load_aux(L, luaL_loadfile(L, fname));
}

static int luaB_dofile(lua_State* L)
{
    const char* fname = luaL_optstring(L, 1, nullptr);
    int status = luaL_loadfile(L, fname);
    if (status != 0)
    {
        lua_error(L);
    }
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

static int luaB_assert(lua_State* L)
{
    luaL_checkany(L, 1);
    if (!lua_toboolean(L, 1))
    {
        return luaL_error(L, "%s", luaL_optstring(L, 2, "assertion failed!"));
    }
    lua_settop(L, 1);
    return 1;
}

static int luaB_unpack(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    int n = luaL_getn(L, 1);
    luaL_checkstack(L, n, "table too big to unpack");
    for (int i = 1; i <= n; i++)
    {
        lua_rawgeti(L, 1, i);
    }
    return n;
}

static int luaB_pcall(lua_State* L)
{
    luaL_checkany(L, 1);
    int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    lua_pushboolean(L, (status == 0));
    lua_insert(L, 1);
    return lua_gettop(L);
}

static int luaB_xpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_insert(L, 1);    // the handler goes under the function
    int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    lua_pushboolean(L, (status == 0));
    lua_replace(L, 1);
    return lua_gettop(L);
}

static int luaB_tostring(lua_State* L)
{
    char buff[128];
    luaL_checkany(L, 1);
    if (luaL_callmeta(L, 1, "__tostring"))
    {
        return 1;
    }
    switch (lua_type(L, 1))
    {
        case LUA_TNUMBER:
            lua_pushstring(L, lua_tostring(L, 1));
            return 1;
        case LUA_TSTRING:
            lua_pushvalue(L, 1);
            return 1;
        case LUA_TBOOLEAN:
            lua_pushstring(L, (lua_toboolean(L, 1) ? "true" : "false"));
            return 1;
        case LUA_TTABLE:
            std::snprintf(buff, sizeof(buff), "table: %p", lua_topointer(L, 1));
            break;
        case LUA_TFUNCTION:
            std::snprintf(buff, sizeof(buff), "function: %p", lua_topointer(L, 1));
            break;
        case LUA_TUSERDATA:
        case LUA_TLIGHTUSERDATA:
            std::snprintf(buff, sizeof(buff), "userdata: %p", lua_touserdata(L, 1));
            break;
        case LUA_TTHREAD:
            std::snprintf(buff, sizeof(buff), "thread: %p", static_cast<void*>(lua_tothread(L, 1)));
            break;
        default:
            lua_pushliteral(L, "nil");
            return 1;
    }
    lua_pushstring(L, buff);
    return 1;
}

static int luaB_newproxy(lua_State* L)
{
    lua_settop(L, 1);
    lua_newuserdata(L, 0);
    if (lua_toboolean(L, 1) == 0)
    {
        return 1;    // no metatable
    }
    if (lua_isboolean(L, 1))
    {
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_pushboolean(L, 1);
        lua_rawset(L, lua_upvalueindex(1));    // record it as made by newproxy
    }
    else
    {
        int validproxy = 0;
        if (lua_getmetatable(L, 1))
        {
            lua_rawget(L, lua_upvalueindex(1));
            validproxy = lua_toboolean(L, -1);
            lua_pop(L, 1);
        }
        luaL_argcheck(L, validproxy, 1, "boolean or proxy expected");
        lua_getmetatable(L, 1);
    }
    lua_setmetatable(L, 2);
    return 1;
}

// ---------------------------------------------------------------------------------------
// require
// ---------------------------------------------------------------------------------------

static const char* getpath(lua_State* L)
{
    lua_getglobal(L, LUA_PATH);
    const char* path = lua_tostring(L, -1);
    lua_pop(L, 1);
    if (path != nullptr)
    {
        return path;
    }
    path = std::getenv(LUA_PATH);
    if (path != nullptr)
    {
        return path;
    }
    return LUA_PATH_DEFAULT;
}

static const char* pushnextpath(lua_State* L, const char* path)
{
    if (*path == '\0')
    {
        return nullptr;
    }
    if (*path == LUA_PATH_SEP)
    {
        path++;
    }
    const char* l = std::strchr(path, LUA_PATH_SEP);
    if (l == nullptr)
    {
        l = path + std::strlen(path);
    }
    lua_pushlstring(L, path, static_cast<size_t>(l - path));
    return l;
}

static void pushcomposename(lua_State* L)
{
    const char* path = lua_tostring(L, -1);
    const char* wild;
    int n = 1;
    while ((wild = std::strchr(path, LUA_PATH_MARK)) != nullptr)
    {
        luaL_checkstack(L, 3, "too many marks in a path component");
        lua_pushlstring(L, path, static_cast<size_t>(wild - path));
        lua_pushvalue(L, 1);
        path = wild + 1;
        n += 2;
    }
    lua_pushstring(L, path);
    lua_concat(L, n);
}

static int luaB_require(lua_State* L)
{
    int status = LUA_ERRFILE;
    luaL_checkstring(L, 1);
    lua_settop(L, 1);
    lua_getglobal(L, REQTAB);
    if (!lua_istable(L, 2))
    {
        return luaL_error(L, "`" REQTAB "' is not a table");
    }
    const char* path = getpath(L);
    lua_pushvalue(L, 1);
    lua_rawget(L, 2);
    if (lua_toboolean(L, -1))
    {
        return 1;    // already loaded
    }
    while (status == LUA_ERRFILE)
    {
        lua_settop(L, 3);
        if ((path = pushnextpath(L, path)) == nullptr)
        {
            break;
        }
        pushcomposename(L);
        status = luaL_loadfile(L, lua_tostring(L, -1));
    }
    switch (status)
    {
        case 0:
            lua_getglobal(L, "_REQUIREDNAME");
            lua_insert(L, -2);
            lua_pushvalue(L, 1);
            lua_setglobal(L, "_REQUIREDNAME");
            lua_call(L, 0, 1);
            lua_insert(L, -2);
            lua_setglobal(L, "_REQUIREDNAME");
            if (lua_isnil(L, -1))
            {
                lua_pushboolean(L, 1);
                lua_replace(L, -2);
            }
            lua_pushvalue(L, 1);
            lua_pushvalue(L, -2);
            lua_rawset(L, 2);
            return 1;
        case LUA_ERRFILE:
            return luaL_error(L, "could not load package `%s' from path `%s'", lua_tostring(L, 1), getpath(L));
        default:
            return luaL_error(L, "error loading package `%s' (%s)", lua_tostring(L, 1), lua_tostring(L, -1));
    }
}

static const luaL_reg base_funcs[] = {
    {"error", luaB_error},
    {"getmetatable", luaB_getmetatable},
    {"setmetatable", luaB_setmetatable},
    {"getfenv", luaB_getfenv},
    {"setfenv", luaB_setfenv},
    {"next", luaB_next},
    {"ipairs", luaB_ipairs},
    {"pairs", luaB_pairs},
    {"print", luaB_print},
    {"tonumber", luaB_tonumber},
    {"tostring", luaB_tostring},
    {"type", luaB_type},
    {"assert", luaB_assert},
    {"unpack", luaB_unpack},
    {"rawequal", luaB_rawequal},
    {"rawget", luaB_rawget},
    {"rawset", luaB_rawset},
    {"pcall", luaB_pcall},
    {"xpcall", luaB_xpcall},
    {"collectgarbage", luaB_collectgarbage},
    {"gcinfo", luaB_gcinfo},
    {"loadfile", luaB_loadfile},
    {"dofile", luaB_dofile},
    {"loadstring", luaB_loadstring},
    {"require", luaB_require},
    {nullptr, nullptr}};

// ---------------------------------------------------------------------------------------
// Coroutines
// ---------------------------------------------------------------------------------------

static int auxresume(lua_State* L, lua_State* co, int narg)
{
    if (!lua_checkstack(co, narg))
    {
        luaL_error(L, "too many arguments to resume");
    }
    lua_xmove(L, co, narg);
    int status = lua_resume(co, narg);
    if (status == 0)
    {
        int nres = lua_gettop(co);
        if (!lua_checkstack(L, nres))
        {
            luaL_error(L, "too many results to resume");
        }
        lua_xmove(co, L, nres);
        return nres;
    }
    lua_xmove(co, L, 1);    // the error object
    return -1;
}

static int luaB_coresume(lua_State* L)
{
    lua_State* co = lua_tothread(L, 1);
    luaL_argcheck(L, co, 1, "coroutine expected");
    int r = auxresume(L, co, lua_gettop(L) - 1);
    if (r < 0)
    {
        lua_pushboolean(L, 0);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushboolean(L, 1);
    lua_insert(L, -(r + 1));
    return r + 1;
}

static int luaB_auxwrap(lua_State* L)
{
    lua_State* co = lua_tothread(L, lua_upvalueindex(1));
    int r = auxresume(L, co, lua_gettop(L));
    if (r < 0)
    {
        if (lua_isstring(L, -1))
        {
            luaL_where(L, 1);
            lua_insert(L, -2);
            lua_concat(L, 2);
        }
        lua_error(L);
    }
    return r;
}

static int luaB_cocreate(lua_State* L)
{
    lua_State* NL = lua_newthread(L);
    luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
    lua_pushvalue(L, 1);
    lua_xmove(L, NL, 1);
    return 1;
}

static int luaB_cowrap(lua_State* L)
{
    luaB_cocreate(L);
    luaA_pushfreshcclosure(L, luaB_auxwrap, 1);    // each wrapper owns its thread
    return 1;
}

static int luaB_yield(lua_State* L)
{
    return lua_yield(L, lua_gettop(L));
}

static int luaB_costatus(lua_State* L)
{
    lua_State* co = lua_tothread(L, 1);
    luaL_argcheck(L, co, 1, "coroutine expected");
    if (L == co)
    {
        lua_pushliteral(L, "running");
        return 1;
    }
    lua_Debug ar;
    if (lua_getstack(co, 0, &ar) == 0 && lua_gettop(co) == 0)
    {
        lua_pushliteral(L, "dead");
    }
    else
    {
        lua_pushliteral(L, "suspended");
    }
    return 1;
}

static const luaL_reg co_funcs[] = {
    {"create", luaB_cocreate},
    {"wrap", luaB_cowrap},
    {"resume", luaB_coresume},
    {"yield", luaB_yield},
    {"status", luaB_costatus},
    {nullptr, nullptr}};

int luaopen_base(lua_State* L)
{
    lua_pushliteral(L, "_G");
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    luaL_openlib(L, nullptr, base_funcs, 0);
    lua_pushliteral(L, "_VERSION");
    lua_pushliteral(L, LUA_VERSION);
    lua_rawset(L, -3);
    lua_pushliteral(L, "newproxy");
    lua_newtable(L);    // records the metatables newproxy made (weak keys)
    lua_pushvalue(L, -1);
    lua_setmetatable(L, -2);
    lua_pushliteral(L, "__mode");
    lua_pushliteral(L, "k");
    lua_rawset(L, -3);
    lua_pushcclosure(L, luaB_newproxy, 1);
    lua_rawset(L, -3);
    lua_rawset(L, -1);    // _G
    luaL_openlib(L, "coroutine", co_funcs, 0);
    lua_newtable(L);
    lua_setglobal(L, REQTAB);
    return 0;
}
