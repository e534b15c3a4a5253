// The low layers: interned strings and their hash, array growth, table part sizes.

#include "tests/interpreter/ScriptFixtureState.inl"
#include "interpreter/LuaObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
int Grow(lua_State* L)
{
    int* size = static_cast<int*>(lua_touserdata(L, 1));
    void* block = luaM_growaux(L, nullptr, size, 1, 100, "Test size overflow");
    luaM_free(L, block, static_cast<lu_mem>(*size));
    return 0;
}

// Asks a full registry of the largest capacity for one entry more.
int Overfill_Registry(lua_State* L)
{
    int size = MAX_INT;
    luaM_growregistry(L, nullptr, &size, MAX_INT + 1LL, "Test registry overflow");
    return 0;
}
}

TEST(LowLayersTest, Strings_Are_Interned_And_Hash_Every_Step_Th_Byte)
{
    lua_State* L = lua_open();
    TString* a = luaS_newlstr(L, "abc", 3);
    EXPECT_EQ(luaS_newlstr(L, "abc", 3), a);
    TString* empty = luaS_newlstr(L, "", 0);
    EXPECT_EQ(luaS_newlstr(L, "", 0), empty);
    EXPECT_EQ(empty->len, 0u);

    // 100 bytes: step 100 / 32 + 1 = 4, so bytes 100, 96, ... (1-based) are hashed
    std::string s(100, 'x');
    std::string unsampled = s;
    unsampled[98] = 'y';    // byte 99 is not sampled
    std::string sampled = s;
    sampled[99] = 'y';      // byte 100 is
    EXPECT_EQ(luaS_hash(s.data(), s.size()), luaS_hash(unsampled.data(), unsampled.size()));
    EXPECT_NE(luaS_hash(s.data(), s.size()), luaS_hash(sampled.data(), sampled.size()));
    lua_close(L);
}

TEST(LowLayersTest, Arrays_Grow_By_Doubling_Up_To_Their_Limit)
{
    lua_State* L = lua_open();
    struct
    {
        int before;
        int after;
    } cases[] = {{0, 4}, {3, 6}, {49, 98}, {50, 100}, {95, 100}};
    for (auto& c : cases)
    {
        int size = c.before;
        ASSERT_EQ(lua_cpcall(L, Grow, &size), 0) << c.before;
        EXPECT_EQ(size, c.after) << c.before;
    }
    int size = 96;
    EXPECT_EQ(lua_cpcall(L, Grow, &size), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(L, -1), "Test size overflow");
    lua_close(L);
}

TEST(LowLayersTest, Registries_Start_At_16_Double_And_Stop_At_Their_Limit)
{
    lua_State* L = lua_open();
    int size = 0;
    void** registry = static_cast<void**>(luaM_growregistry(L, nullptr, &size, 1, "unused"));
    EXPECT_EQ(size, 16);
    int marker = 0;
    registry[15] = &marker;
    registry = static_cast<void**>(luaM_growregistry(L, registry, &size, 16, "unused"));
    EXPECT_EQ(size, 16) << "room enough: no growth";
    registry = static_cast<void**>(luaM_growregistry(L, registry, &size, 17, "unused"));
    EXPECT_EQ(size, 32);
    EXPECT_EQ(registry[15], &marker) << "entries keep their places";
    EXPECT_EQ(registry[16], nullptr) << "new entries are empty";
    registry = static_cast<void**>(luaM_growregistry(L, registry, &size, 100, "unused"));
    EXPECT_EQ(size, 128);
    luaM_freearray(L, registry, size, void*);
    EXPECT_EQ(lua_cpcall(L, Overfill_Registry, nullptr), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(L, -1), "Test registry overflow");
    lua_close(L);
}

TEST(LowLayersTest, Array_Part_Holds_Keys_Used_More_Than_Half)
{
    lua_State* L = lua_open();
    lua_newtable(L);
    for (int key : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20})
    {
        lua_pushnumber(L, key);
        lua_rawseti(L, -2, key);
    }
    const Table* t = static_cast<const Table*>(lua_topointer(L, -1));
    EXPECT_EQ(t->sizearray, 16);
    EXPECT_EQ(sizenode(t), 2);
    lua_rawgeti(L, -1, 20);
    EXPECT_EQ(lua_tonumber(L, -1), 20);
    lua_close(L);
}
