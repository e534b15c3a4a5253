// The security library: value and state checksums, MD5 and the string-table dump.

#include "tests/interpreter/ScriptFixtureState.inl"
#include "interpreter/LuaObjects.h"
#include "interpreter/LuaSecurityLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class SecurityState : public ScriptFixtureState
{
public:
    SecurityState()
    {
        luaopen_security(L);
        lua_settop(L, 0);
    }

    // The first result of `return <expression>' as text, or "error: <message>".
    std::string Eval(const std::string& expression)
    {
        std::string chunk = "return " + expression;
        int status = luaL_loadbuffer(L, chunk.data(), chunk.size(), "=eval");
        if (status == 0)
        {
            status = lua_pcall(L, 0, 1, 0);
        }
        const char* text = lua_tostring(L, -1);
        std::string result = (status != 0 ? "error: " : "") + std::string(text ? text : "(not text)");
        lua_settop(L, 0);
        return result;
    }
};

}  // namespace

TEST(SecurityTest, ValueChecksums)
{
    struct Case
    {
        const char* arguments;
        const char* expected;
    };
    const Case cases[] = {
        {"nil", "00000005"},
        {"true", "00000001"},
        {"false", "00000002"},
        {"''", "00000000"},
        {"'abc'", "352441C2"},             // the standard CRC-32 of abc
        {"'abc', 7", "306B5747"},          // continued from 7
        {"'abc', '7'", "306B5747"},        // a seed converts like any number
        {"'abc', 7.9", "306B5747"},        // truncated toward zero
        {"'abc', 4294967303", "306B5747"}, // low 32 bits of 2^32 + 7
        {"'abc', 'seven'", "352441C2"},    // not a number: seed 0
        {"'', -1", "FFFFFFFF"},            // no bytes: the seed itself
        {"1", "C7F813E9"},                 // the eight bytes of the double 1.0
        {"'a\\0b'", "15E87871"},           // embedded zero counted
        {"{[{}] = 1}, 7", "00000007"},     // a table key drops the whole table
        {"{_G}", "C7F813F3"},              // key 1, then 10 for the globals
        {"print", "0000000B"},             // any host function adds 11
        {"newproxy()", "0000000C"},
        {"coroutine.create(function() end)", "0000000D"},
    };
    SecurityState s;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, s.Eval(std::string("security.crc(") + c.arguments + ")")) << c.arguments;
    }
}

TEST(SecurityTest, NestingStopsAtTheFourthLevel)
{
    SecurityState s;
    // the innermost of four tables is visited, its pair is not
    EXPECT_EQ(s.Eval("security.crc({{{{}}}})"), s.Eval("security.crc({{{{1}}}})"));
    EXPECT_NE(s.Eval("security.crc({{{}}})"), s.Eval("security.crc({{{1}}})"));
    // pairs skipped deep inside do not disturb the outer pairs after them
    EXPECT_EQ(s.Eval("security.crc({{{{}}}, 2})"), s.Eval("security.crc({{{{1, 2}}}, 2})"));
    EXPECT_NE(s.Eval("security.crc({{{{}}}})"), s.Eval("security.crc({{{{}}}, 2})"));
    // cycles end at the limit
    EXPECT_EQ(8u, s.Eval("(function() local t = {} t[1] = t return security.crc(t) end)()").size());
}

TEST(SecurityTest, FunctionsAreCheckedByCodeAndConstants)
{
    SecurityState s;
    ASSERT_EQ(0, s.Run("function make(x) return function() return x end end "
                       "one = function() return 1 end two = function() return 2 end "
                       "plus = function(a) return a + 1 end"));
    EXPECT_NE(s.Eval("security.crc(one)"), s.Eval("security.crc(two)"));       // constants
    EXPECT_NE(s.Eval("security.crc(one)"), s.Eval("security.crc(plus)"));      // code
    EXPECT_EQ(s.Eval("security.crc(make(1))"), s.Eval("security.crc(make({}))"));    // upvalues
}

TEST(SecurityTest, ArgumentErrors)
{
    SecurityState s;
    EXPECT_NE(std::string::npos, s.Eval("security.crc()").find("bad argument #1 to `crc' (value expected)"));
    EXPECT_NE(std::string::npos, s.Eval("security.md5({})").find("string expected, got table"));
    EXPECT_NE(std::string::npos, s.Eval("security.md5()").find("string expected, got no value"));
}

TEST(SecurityTest, Md5StandardDigests)
{
    const std::pair<const char*, const char*> cases[] = {
        {"''", "d41d8cd98f00b204e9800998ecf8427e"},
        {"'a'", "0cc175b9c0f1b6a831c399e269772661"},
        {"'abc'", "900150983cd24fb0d6963f7d28e17f72"},
        {"'message digest'", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"'abcdefghijklmnopqrstuvwxyz'", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"string.rep('1234567890', 8)", "57edf4a22be3c955ac49da2e2107b67a"},
        {"'a\\0b'", "70350f6027bce3713f6b76473084309b"},
        {"12", "c20ad4d76fe97759aa27a0c99bff6710"},    // a number is hashed as its text
    };
    SecurityState s;
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, s.Eval(std::string("security.md5(") + c.first + ")")) << c.first;
    }
}

TEST(SecurityTest, StringTableDumpStopsAtZeroBytes)
{
    SecurityState s;
    ASSERT_EQ(0, s.Run("keep = 'zz\\0tail' other = 'plainword'"));
    testing::internal::CaptureStdout();
    ASSERT_EQ(0, s.Run("security.dumpstrtable()"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Str: [zz]\n"));
    EXPECT_NE(std::string::npos, out.find("Str: [plainword]\n"));
    EXPECT_NE(std::string::npos, out.find("Str: [dumpstrtable]\n"));
    EXPECT_EQ(std::string::npos, out.find("tail"));
}

TEST(SecurityTest, StateChecksumIsTheSameOnEveryMachine)
{
    // Two states built from the same script agree although every address differs (the
    // padding only moves objects; it leaves the globals alone).
    const char* script = "t = {1, 'two', {three = 3}} f = function(x) return x * 2 end b = true "
                         "co = coroutine.create(f)";
    SecurityState a;
    SecurityState b;
    ASSERT_EQ(0, b.Run("local padding = {} for i = 1, 100 do padding[i] = {} end"));
    ASSERT_EQ(0, a.Run(script));
    ASSERT_EQ(0, b.Run(script));
    EXPECT_EQ(security_crcstate(a.L, 0), security_crcstate(b.L, 0));
    EXPECT_EQ(a.Eval("security.crcstate()"), b.Eval("security.crcstate()"));
    // the seed is the starting value; arguments lie on the stack and count
    EXPECT_NE(security_crcstate(a.L, 0), security_crcstate(a.L, 1));
    EXPECT_NE(a.Eval("security.crcstate()"), a.Eval("security.crcstate(1)"));
    ASSERT_EQ(0, b.Run("b = false"));
    EXPECT_NE(security_crcstate(a.L, 0), security_crcstate(b.L, 0));
}

TEST(SecurityTest, StateChecksumClearsTheFirstFreeSlot)
{
    SecurityState s;
    lua_pushnumber(s.L, 5);
    setnilvalue(s.L->top);
    uint32_t clean = security_crcstate(s.L, 0);
    setnvalue(s.L->top, 1234.5);    // a value left behind by an earlier call
    EXPECT_EQ(clean, security_crcstate(s.L, 0));
    EXPECT_TRUE(ttisnil(s.L->top));
}

TEST(SecurityTest, StateChecksumWalksTheStackToTheFirstFreeSlotThenTheGlobals)
{
    lua_State* L = lua_open();    // no libraries: the globals are empty
    lua_pushnumber(L, 5);
    // the base function's slot (nil), the number, the first free slot (nil)
    const double five = 5;
    uint32_t stack = security_crc32(&five, sizeof(five), 0 + 5) + 5;
    EXPECT_EQ(stack, security_crcstate(L, 0));
    // a global: its key, then its value, after the stack
    lua_pushstring(L, "k");
    lua_pushboolean(L, 1);
    lua_settable(L, LUA_GLOBALSINDEX);
    uint32_t withGlobal = security_crc32("k", 1, stack) + 1;
    EXPECT_EQ(withGlobal, security_crcstate(L, 0));
    // a Lua function on the stack adds 11 whatever its code
    ASSERT_EQ(0, luaL_loadbuffer(L, "return 1", 8, "=one"));
    uint32_t one = security_crcstate(L, 0);
    lua_pop(L, 1);
    ASSERT_EQ(0, luaL_loadbuffer(L, "return 'two', 2", 15, "=two"));
    EXPECT_EQ(one, security_crcstate(L, 0));
    lua_close(L);
}

TEST(SecurityTest, GlobalWithTableKeyLeavesOnlyTheStack)
{
    SecurityState a;
    SecurityState b;
    ASSERT_EQ(0, a.Run("x = 1"));
    ASSERT_EQ(0, b.Run("y = 2"));
    EXPECT_NE(security_crcstate(a.L, 0), security_crcstate(b.L, 0));
    ASSERT_EQ(0, a.Run("_G[{}] = 1"));
    ASSERT_EQ(0, b.Run("_G[{}] = 1"));
    EXPECT_EQ(security_crcstate(a.L, 0), security_crcstate(b.L, 0));
    lua_pushnumber(a.L, 1);
    EXPECT_NE(security_crcstate(a.L, 0), security_crcstate(b.L, 0));
}

TEST(SecurityTest, LibraryTableAndRegistrationOrder)
{
    SecurityState s;
    const char* names[] = {"crcstate", "crc", "dumpstrtable", "md5"};
    uint32_t previous = 0;
    for (const char* name : names)
    {
        lua_getglobal(s.L, "security");
        lua_pushstring(s.L, name);
        lua_gettable(s.L, -2);
        ASSERT_TRUE(lua_iscfunction(s.L, -1)) << name;
        uint32_t id = lua_getfunctionid(s.L, clvalue(s.L->top - 1));
        if (previous != 0)
        {
            EXPECT_EQ(previous + 1, id) << name;
        }
        previous = id;
        lua_settop(s.L, 0);
    }
    // opening again reuses the table
    ASSERT_EQ(0, s.Run("security.extra = 1"));
    luaopen_security(s.L);
    lua_settop(s.L, 0);
    EXPECT_EQ("1", s.Eval("security.extra"));
}
