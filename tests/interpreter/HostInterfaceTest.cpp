// The host interface: stack manipulation, conversions, pushes, table access, upvalue
// pseudo-indices, references and named metatables.

#include "tests/interpreter/ScriptFixtureState.inl"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
std::string Stack_Text(lua_State* L)
{
    std::string text;
    for (int i = 1; i <= lua_gettop(L); i++)
    {
        const char* s = lua_isstring(L, i) ? lua_tostring(L, i) : lua_typename(L, lua_type(L, i));
        text += std::string(i > 1 ? " " : "") + s;
    }
    return text;
}

int Counter(lua_State* L)
{
    lua_Number n = lua_tonumber(L, lua_upvalueindex(1)) + 1;
    lua_pushnumber(L, n);
    lua_replace(L, lua_upvalueindex(1));
    lua_pushnumber(L, n);
    return 1;
}

lua_State* ReaderSaw = nullptr;

const char* One_Block_Reader(lua_State* L, void* ud, size_t* size)
{
    ReaderSaw = L;
    const char** text = static_cast<const char**>(ud);
    const char* block = *text;
    if (block == nullptr)
    {
        return nullptr;
    }
    *size = std::strlen(block);
    *text = nullptr;
    return block;
}

int Needs_Box(lua_State* L)
{
    void* box = luaL_checkudata(L, 1, "Box");
    luaL_argcheck(L, box != nullptr, 1, "`Box' expected");
    lua_pushnumber(L, *static_cast<double*>(box));
    return 1;
}
}

TEST(HostInterfaceTest, Stack_Manipulation)
{
    lua_State* L = lua_open();
    for (const char* s : {"a", "b", "c", "d"})
    {
        lua_pushstring(L, s);
    }
    lua_insert(L, 1);
    EXPECT_EQ(Stack_Text(L), "d a b c");
    lua_remove(L, 2);
    EXPECT_EQ(Stack_Text(L), "d b c");
    lua_pushnumber(L, 7);
    lua_replace(L, 1);
    EXPECT_EQ(Stack_Text(L), "7 b c");
    lua_pushvalue(L, -2);
    lua_settop(L, 5);
    EXPECT_EQ(Stack_Text(L), "7 b c b nil");
    lua_settop(L, -3);
    EXPECT_EQ(Stack_Text(L), "7 b c");
    EXPECT_EQ(lua_type(L, 10), LUA_TNONE);
    EXPECT_STREQ(lua_typename(L, LUA_TNONE), "no value");
    EXPECT_EQ(lua_checkstack(L, 100), 1);
    EXPECT_EQ(lua_checkstack(L, 5000), 0) << "a host function may use at most 2048 slots";

    lua_State* other = lua_newthread(L);
    lua_xmove(L, other, 2);
    EXPECT_EQ(Stack_Text(other), "c thread");
    lua_close(L);
}

TEST(HostInterfaceTest, Conversions_And_Comparisons)
{
    ScriptFixtureState s;
    lua_State* L = s.L;
    lua_pushnumber(L, 12.5);
    EXPECT_EQ(lua_isstring(L, -1), 1);
    EXPECT_EQ(lua_strlen(L, -1), 4u);
    EXPECT_EQ(lua_type(L, -1), LUA_TSTRING) << "lua_tostring converts the slot in place";
    lua_pushstring(L, " 0x10 ");
    EXPECT_EQ(lua_isnumber(L, -1), 1);
    EXPECT_EQ(lua_tonumber(L, -1), 16);
    lua_pushstring(L, "10x");
    EXPECT_EQ(lua_isnumber(L, -1), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 0);
    EXPECT_EQ(lua_toboolean(L, -1), 1);
    lua_pushnil(L);
    EXPECT_EQ(lua_toboolean(L, -1), 0);
    EXPECT_EQ(lua_tostring(L, -1), nullptr);
    lua_settop(L, 0);

    ASSERT_EQ(s.Run("local mt = {__eq = function() return true end, __lt = function() return true end} a = setmetatable({}, mt) b = setmetatable({}, mt)"), 0);
    lua_getglobal(L, "a");
    lua_getglobal(L, "b");
    EXPECT_EQ(lua_equal(L, 1, 2), 1);
    EXPECT_EQ(lua_rawequal(L, 1, 2), 0);
    EXPECT_EQ(lua_lessthan(L, 1, 2), 1);
    EXPECT_EQ(lua_equal(L, 1, 9), 0) << "an absent index equals nothing";
    lua_settop(L, 0);

    EXPECT_STREQ(lua_pushfstring(L, "%s=%d (%f) %c%%", "x", 42, 1.5, 'z'), "x=42 (1.5) z%");
    lua_pushstring(L, "n");
    lua_pushnumber(L, 3);
    lua_concat(L, 2);
    EXPECT_STREQ(lua_tostring(L, -1), "n3");
    lua_concat(L, 0);
    EXPECT_STREQ(lua_tostring(L, -1), "");
}

TEST(HostInterfaceTest, Tables_Upvalues_References_And_Named_Metatables)
{
    ScriptFixtureState s;
    lua_State* L = s.L;
    lua_newtable(L);
    lua_pushstring(L, "one");
    lua_rawseti(L, 1, 1);
    lua_pushstring(L, "k");
    lua_pushstring(L, "v");
    lua_settable(L, 1);
    lua_rawgeti(L, 1, 1);
    EXPECT_STREQ(lua_tostring(L, -1), "one");
    lua_pop(L, 1);
    int pairs = 0;
    lua_pushnil(L);
    while (lua_next(L, 1) != 0)
    {
        pairs++;
        lua_pop(L, 1);
    }
    EXPECT_EQ(pairs, 2);
    lua_settop(L, 0);

    lua_pushnumber(L, 10);
    lua_pushcclosure(L, Counter, 1);
    lua_setglobal(L, "counter");
    ASSERT_EQ(s.Run("print(counter(), counter())"), 0);
    EXPECT_EQ(s.Output, "11\t12\n");

    // references: 1 and 2 are reserved, nil has its own
    lua_newtable(L);
    lua_pushstring(L, "first");
    int r1 = luaL_ref(L, 1);
    lua_pushstring(L, "second");
    int r2 = luaL_ref(L, 1);
    lua_pushnil(L);
    EXPECT_EQ(luaL_ref(L, 1), LUA_REFNIL);
    EXPECT_EQ(r1, 3);
    EXPECT_EQ(r2, 4);
    luaL_unref(L, 1, r1);
    lua_pushstring(L, "third");
    EXPECT_EQ(luaL_ref(L, 1), 3) << "a freed reference is reused";
    lua_settop(L, 0);

    // named metatables
    EXPECT_EQ(luaL_newmetatable(L, "Box"), 1);
    EXPECT_EQ(luaL_newmetatable(L, "Box"), 0);
    lua_settop(L, 0);
    *static_cast<double*>(lua_newuserdata(L, sizeof(double))) = 2.5;
    luaL_getmetatable(L, "Box");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "box");
    lua_register(L, "needs_box", Needs_Box);
    s.Output.clear();
    // called from pcall, the function is named by the global that holds it
    ASSERT_EQ(s.Run("print(needs_box(box)) print(pcall(needs_box, newproxy(true)))"), 0);
    EXPECT_EQ(s.Output, "2.5\nfalse\tbad argument #1 to `needs_box' (`Box' expected)\n");
    void* block = nullptr;
    lua_getglobal(L, "box");
    block = lua_touserdata(L, -1);
    lua_settop(L, 0);
    lua_pushudataobj(L, block);
    lua_getglobal(L, "box");
    EXPECT_EQ(lua_rawequal(L, 1, 2), 1);
}

TEST(HostInterfaceTest, Load_Hands_The_State_To_The_Reader)
{
    lua_State* L = lua_open();
    const char* text = "return 6 * 7";
    ASSERT_EQ(lua_load(L, One_Block_Reader, &text, "=reader"), 0);
    EXPECT_EQ(ReaderSaw, L);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_close(L);
}
