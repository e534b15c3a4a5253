// The table library. Sizes come from the auxiliary library (field "n", the sizes table,
// else the count up to the first nil); every element access is raw.

#include "interpreter/LuaAuxiliary.h"
#include "interpreter/LuaLibraries.h"

#include <cstdint>

static int aux_getn(lua_State* L, int n)
{
    luaL_checktype(L, n, LUA_TTABLE);
    return luaL_getn(L, n);
}

static int luaB_foreachi(lua_State* L)
{
    int n = aux_getn(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    for (int i = 1; i <= n; i++)
    {
        lua_pushvalue(L, 2);
        lua_pushnumber(L, static_cast<lua_Number>(i));
        lua_rawgeti(L, 1, i);
        lua_call(L, 2, 1);
        if (!lua_isnil(L, -1))
        {
            return 1;
        }
        lua_pop(L, 1);
    }
    return 0;
}

static int luaB_foreach(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushnil(L);
    for (;;)
    {
        if (lua_next(L, 1) == 0)
        {
            return 0;
        }
        lua_pushvalue(L, 2);
        lua_pushvalue(L, -3);
        lua_pushvalue(L, -3);
        lua_call(L, 2, 1);
        if (!lua_isnil(L, -1))
        {
            return 1;
        }
        lua_pop(L, 2);
    }
}

static int luaB_getn(lua_State* L)
{
    lua_pushnumber(L, static_cast<lua_Number>(aux_getn(L, 1)));
    return 1;
}

static int luaB_setn(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_setn(L, 1, luaL_checkint(L, 2));
    return 0;
}

static int luaB_tinsert(lua_State* L)
{
    int v = lua_gettop(L);
    // unsigned: a size of 2^31 - 1 wraps instead of overflowing
    int n = static_cast<int>(static_cast<unsigned int>(aux_getn(L, 1)) + 1u);
    int pos;
    if (v == 2)
    {
        pos = n;    // append
    }
    else
    {
        pos = luaL_checkint(L, 2);
        if (pos > n)
        {
            n = pos;    // grow the size up to the position
        }
        v = 3;
    }
    luaL_setn(L, 1, n);
    for (int64_t k = static_cast<int64_t>(n) - 1; k >= pos; k--)    // 64-bit: a position of -2^31 must not wrap
    {
        lua_rawgeti(L, 1, static_cast<int>(k));
        lua_rawseti(L, 1, static_cast<int>(k + 1));
    }
    lua_pushvalue(L, v);
    lua_rawseti(L, 1, pos);
    return 0;
}

static int luaB_tremove(lua_State* L)
{
    int n = aux_getn(L, 1);
    int pos = luaL_optint(L, 2, n);
    if (n <= 0)
    {
        return 0;
    }
    luaL_setn(L, 1, n - 1);
    lua_rawgeti(L, 1, pos);
    for (; pos < n; pos++)
    {
        lua_rawgeti(L, 1, pos + 1);
        lua_rawseti(L, 1, pos);
    }
    lua_pushnil(L);
    lua_rawseti(L, 1, n);
    return 1;
}

static int str_concat(lua_State* L)
{
    luaL_Buffer b;
    size_t lsep;
    const char* sep = luaL_optlstring(L, 2, "", &lsep);
    int i = luaL_optint(L, 3, 1);
    int n = luaL_optint(L, 4, 0);
    luaL_checktype(L, 1, LUA_TTABLE);
    if (n == 0)
    {
        n = luaL_getn(L, 1);
    }
    luaL_buffinit(L, &b);
    for (; i <= n; i++)
    {
        lua_rawgeti(L, 1, i);
        luaL_argcheck(L, lua_isstring(L, -1), 1, "table contains non-strings");
        luaL_addvalue(&b);
        if (i != n)
        {
            luaL_addlstring(&b, sep, lsep);
        }
    }
    luaL_pushresult(&b);
    return 1;
}

// ---------------------------------------------------------------------------------------
// Quicksort. The elements being compared stay on the stack; a scan that runs past its
// range means the order function is inconsistent.
// ---------------------------------------------------------------------------------------

// Indices are 64-bit so that a claimed size near 2^31 cannot overflow the scans.
static void set2(lua_State* L, int64_t i, int64_t j)
{
    lua_rawseti(L, 1, static_cast<int>(i));
    lua_rawseti(L, 1, static_cast<int>(j));
}

static void geti(lua_State* L, int64_t i)
{
    lua_rawgeti(L, 1, static_cast<int>(i));
}

static int sort_comp(lua_State* L, int a, int b)
{
    if (!lua_isnil(L, 2))
    {
        lua_pushvalue(L, 2);
        lua_pushvalue(L, a - 1);    // -1 for the function
        lua_pushvalue(L, b - 2);    // -2 for the function and `a'
        lua_call(L, 2, 1);
        int res = lua_toboolean(L, -1);
        lua_pop(L, 1);
        return res;
    }
    return lua_lessthan(L, a, b);
}

static void auxsort(lua_State* L, int64_t l, int64_t u)
{
    while (l < u)
    {
        // order a[l], a[(l+u)/2] and a[u]
        geti(L, l);
        geti(L, u);
        if (sort_comp(L, -1, -2))
        {
            set2(L, l, u);
        }
        else
        {
            lua_pop(L, 2);
        }
        if (u - l == 1)
        {
            break;
        }
        int64_t i = (l + u) / 2;
        geti(L, i);
        geti(L, l);
        if (sort_comp(L, -2, -1))
        {
            set2(L, i, l);
        }
        else
        {
            lua_pop(L, 1);
            geti(L, u);
            if (sort_comp(L, -1, -2))
            {
                set2(L, i, u);
            }
            else
            {
                lua_pop(L, 2);
            }
        }
        if (u - l == 2)
        {
            break;
        }
        geti(L, i);    // pivot
        lua_pushvalue(L, -1);
        geti(L, u - 1);
        set2(L, i, u - 1);
        i = l;
        int64_t j = u - 1;
        for (;;)
        {
            while (geti(L, ++i), sort_comp(L, -1, -2))
            {
                if (i > u)
                {
                    luaL_error(L, "invalid order function for sorting");
                }
                lua_pop(L, 1);
            }
            while (geti(L, --j), sort_comp(L, -3, -1))
            {
                if (j < l)
                {
                    luaL_error(L, "invalid order function for sorting");
                }
                lua_pop(L, 1);
            }
            if (j < i)
            {
                lua_pop(L, 3);
                break;
            }
            set2(L, i, j);
        }
        geti(L, u - 1);
        geti(L, i);
        set2(L, u - 1, i);    // the pivot goes to the meeting point
        if (i - l < u - i)
        {
            j = l;
            i = i - 1;
            l = i + 2;
        }
        else
        {
            j = i + 1;
            i = u;
            u = j - 2;
        }
        auxsort(L, j, i);    // recurse into the smaller part, loop on the larger
    }
}

static int luaB_sort(lua_State* L)
{
    int n = aux_getn(L, 1);
    luaL_checkstack(L, 40, "");
    if (!lua_isnoneornil(L, 2))
    {
        luaL_checktype(L, 2, LUA_TFUNCTION);
    }
    lua_settop(L, 2);
    auxsort(L, 1, n);
    return 0;
}

static const luaL_reg tab_funcs[] = {
    {"concat", str_concat},
    {"foreach", luaB_foreach},
    {"foreachi", luaB_foreachi},
    {"getn", luaB_getn},
    {"setn", luaB_setn},
    {"sort", luaB_sort},
    {"insert", luaB_tinsert},
    {"remove", luaB_tremove},
    {nullptr, nullptr}};

int luaopen_table(lua_State* L)
{
    luaL_openlib(L, "table", tab_funcs, 0);
    return 1;
}
