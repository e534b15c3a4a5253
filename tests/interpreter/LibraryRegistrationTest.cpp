// Library registration: what each opener leaves on the stack, and the order in which
// the functions are registered, which fixes their host-closure ids.

#include "tests/interpreter/ScriptFixtureState.inl"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
uint32_t Id_Of(lua_State* L, const std::string& path)
{
    std::string script = "return " + path;
    EXPECT_EQ(luaL_loadbuffer(L, script.data(), script.size(), "=id"), 0);
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
    Closure* cl = const_cast<Closure*>(static_cast<const Closure*>(lua_topointer(L, -1)));
    uint32_t id = lua_getfunctionid(L, cl);
    lua_pop(L, 1);
    return id;
}
}

TEST(LibraryRegistrationTest, Openers_Leave_Their_Tables_And_Register_In_Order)
{
    lua_State* L = lua_open();
    EXPECT_EQ(luaopen_base(L), 0);
    ASSERT_EQ(lua_gettop(L), 1);
    lua_getglobal(L, "coroutine");
    EXPECT_EQ(lua_rawequal(L, -1, -2), 1) << "the coroutine table stays on the stack";
    lua_settop(L, 0);
    EXPECT_EQ(luaopen_string(L), 1);
    lua_getglobal(L, "string");
    EXPECT_EQ(lua_rawequal(L, -1, -2), 1);
    lua_settop(L, 0);
    EXPECT_EQ(luaopen_table(L), 1);
    lua_settop(L, 0);

    const std::vector<std::string> order = {
        "error", "getmetatable", "setmetatable", "getfenv", "setfenv", "next", "ipairs", "pairs", "print",
        "tonumber", "tostring", "type", "assert", "unpack", "rawequal", "rawget", "rawset", "pcall", "xpcall",
        "collectgarbage", "gcinfo", "loadfile", "dofile", "loadstring", "require", "newproxy",
        "coroutine.create", "coroutine.wrap", "coroutine.resume", "coroutine.yield", "coroutine.status",
        "string.len", "string.sub", "string.lower", "string.upper", "string.char", "string.rep", "string.byte",
        "string.format", "string.dump", "string.find", "string.gfind", "string.gsub",
        "table.concat", "table.foreach", "table.foreachi", "table.getn", "table.setn", "table.sort",
        "table.insert", "table.remove"};
    for (size_t i = 0; i < order.size(); i++)
    {
        EXPECT_EQ(Id_Of(L, order[i]), 0x80000000u | static_cast<uint32_t>(i + 1)) << order[i];
    }

    // the same registration gives the same ids in a second state
    lua_State* second = lua_open();
    luaopen_base(second);
    luaopen_string(second);
    EXPECT_EQ(Id_Of(second, "string.gsub"), Id_Of(L, "string.gsub"));
    lua_close(second);
    lua_close(L);
}

TEST(LibraryRegistrationTest, Base_Print_Writes_Standard_Output)
{
    lua_State* L = lua_open();
    luaopen_base(L);
    lua_settop(L, 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(lua_dostring(L, "print(1, 'two', nil, true) print() local ts = tostring tostring = function() return {} end local ok, e = pcall(print, 1) tostring = ts print(ok, e)"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1\ttwo\tnil\ttrue\n\nfalse\t`tostring' must return a string to `print'\n");
    lua_close(L);
}
