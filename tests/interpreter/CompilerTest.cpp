// The compiler: exact instruction words for a few constructs, the limits at their
// exact counts, and the syntax and lexer error texts.

#include "tests/interpreter/ScriptFixtureState.inl"
#include "interpreter/LuaObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Compiles a chunk; returns the error text, or "" on success.
std::string Compile_Error(const std::string& script)
{
    lua_State* L = lua_open();
    int status = luaL_loadbuffer(L, script.data(), script.size(), "=c");
    std::string error = (status == 0) ? "" : lua_tostring(L, -1);
    lua_close(L);
    return error;
}

// The instructions of the main prototype (or of its nested prototype `nested') as
// "OPNAME A B C" (or "OPNAME A Bx/sBx") lines.
std::vector<std::string> Listing(const std::string& script, int nested = -1)
{
    lua_State* L = lua_open();
    std::vector<std::string> lines;
    if (luaL_loadbuffer(L, script.data(), script.size(), "=c") == 0)
    {
        const LClosure* cl = static_cast<const LClosure*>(lua_topointer(L, -1));
        const Proto* p = (nested < 0) ? cl->p : cl->p->p[nested];
        for (int pc = 0; pc < p->sizecode; pc++)
        {
            Instruction i = p->code[pc];
            OpCode op = GET_OPCODE(i);
            std::string line = luaP_opnames[op];
            line += " " + std::to_string(GETARG_A(i));
            switch (getOpMode(op))
            {
                case iABC:
                    line += " " + std::to_string(GETARG_B(i)) + " " + std::to_string(GETARG_C(i));
                    break;
                case iABx:
                    line += " " + std::to_string(GETARG_Bx(i));
                    break;
                case iAsBx:
                    line += " " + std::to_string(GETARG_sBx(i));
                    break;
            }
            lines.push_back(line);
        }
    }
    lua_close(L);
    return lines;
}

std::string Names(const char* prefix, int count, const char* separator)
{
    std::string s;
    for (int i = 1; i <= count; i++)
    {
        if (i > 1)
        {
            s += separator;
        }
        s += prefix + std::to_string(i);
    }
    return s;
}

std::string Repeat(const std::string& piece, int count)
{
    std::string s;
    for (int i = 0; i < count; i++)
    {
        s += piece;
    }
    return s;
}
}

TEST(CompilerTest, Emits_The_Fixed_Instruction_Words)
{
    struct Case
    {
        const char* script;
        std::vector<std::string> code;
    } cases[] = {
        {"local x = y + 1", {"GETGLOBAL 0 0", "ADD 0 0 251", "RETURN 0 1 0"}},
        {"for i = 1, 3 do end", {"LOADK 0 0", "LOADK 1 1", "LOADK 2 0", "SUB 0 0 2", "JMP 0 0", "FORLOOP 0 -1", "RETURN 0 1 0"}},
        {"local a, b = 1, 2 local c = a > b",
         {"LOADK 0 0", "LOADK 1 1", "LT 1 1 0", "JMP 0 1", "LOADBOOL 2 0 1", "LOADBOOL 2 1 0", "RETURN 0 1 0"}},
        {"local a local b = a ~= nil", {"LOADNIL 0 0 0", "EQ 0 0 250", "JMP 0 1", "LOADBOOL 1 0 1", "LOADBOOL 1 1 0", "RETURN 0 1 0"}},
        {"local t = {} t.x = -2", {"NEWTABLE 0 0 0", "SETTABLE 0 250 252", "RETURN 0 1 0"}},
        {"while x do y() end", {"JMP 0 2", "GETGLOBAL 0 1", "CALL 0 1 1", "GETGLOBAL 0 0", "TEST 0 0 1", "JMP 0 -5", "RETURN 0 1 0"}},
        {"return f(1)", {"GETGLOBAL 0 0", "LOADK 1 1", "TAILCALL 0 2 0", "RETURN 0 0 0", "RETURN 0 1 0"}},
        {"local a = {f=1} a:m(2)", {"NEWTABLE 0 0 1", "SETTABLE 0 250 251", "SELF 1 0 252", "LOADK 3 3", "CALL 1 3 1", "RETURN 0 1 0"}},
        {"local t = {f()}", {"NEWTABLE 0 1 0", "GETGLOBAL 1 0", "CALL 1 1 0", "SETLISTO 0 0", "RETURN 0 1 0"}},
        // keys in brackets do not count towards the hash size
        {"local t = {1, 2, x = 3, [4] = 5}",
         {"NEWTABLE 0 2 1", "LOADK 1 0", "LOADK 2 1", "SETTABLE 0 252 253", "SETTABLE 0 254 255", "SETLIST 0 1", "RETURN 0 1 0"}},
        {"for k, v in pairs(t) do end",
         {"GETGLOBAL 0 0", "GETGLOBAL 1 1", "CALL 0 2 5", "TFORPREP 0 0", "TFORLOOP 0 0 1", "JMP 0 -2", "RETURN 0 1 0"}},
        // the NOT is dropped and the test inverted
        {"if not a then b() end", {"GETGLOBAL 0 0", "TEST 0 0 1", "JMP 0 2", "GETGLOBAL 0 1", "CALL 0 1 1", "RETURN 0 1 0"}},
        {"local a = b and c or d",
         {"GETGLOBAL 0 0", "TEST 0 0 0", "JMP 0 3", "GETGLOBAL 0 1", "TEST 0 0 1", "JMP 0 1", "GETGLOBAL 0 2", "RETURN 0 1 0"}},
        {"local s = a .. b .. c", {"GETGLOBAL 0 0", "GETGLOBAL 1 1", "GETGLOBAL 2 2", "CONCAT 0 0 2", "RETURN 0 1 0"}},
        {"local a, b = f()", {"GETGLOBAL 0 0", "CALL 0 1 3", "RETURN 0 1 0"}},
        {"x = -y", {"GETGLOBAL 0 1", "UNM 0 0 0", "SETGLOBAL 0 0", "RETURN 0 1 0"}},
        {"local a = 2 ^ 3", {"POW 0 250 251", "RETURN 0 1 0"}},
        {"local a, b a, b = b, a", {"LOADNIL 0 1 0", "MOVE 2 1 0", "MOVE 1 0 0", "MOVE 0 2 0", "RETURN 0 1 0"}},
        {"local t = {} t.x, t.y = 1", {"NEWTABLE 0 0 0", "LOADK 1 2", "LOADNIL 2 2 0", "SETTABLE 0 251 2", "SETTABLE 0 250 1", "RETURN 0 1 0"}},
        {"local a = nil == b", {"GETGLOBAL 0 1", "EQ 1 250 0", "JMP 0 1", "LOADBOOL 0 0 1", "LOADBOOL 0 1 0", "RETURN 0 1 0"}},
        // the body's locals are out of scope in the condition
        {"repeat local x until x", {"LOADNIL 0 0 0", "GETGLOBAL 0 0", "TEST 0 0 0", "JMP 0 -4", "RETURN 0 1 0"}},
        // a break out of a block with a captured local closes it
        {"while true do local x local function f() return x end break end",
         {"JMP 0 6", "LOADNIL 0 0 0", "CLOSURE 1 0", "MOVE 0 0 0", "CLOSE 0 0 0", "JMP 0 2", "CLOSE 0 0 0", "JMP 0 -7", "RETURN 0 1 0"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Listing(c.script), c.code) << c.script;
    }
}

TEST(CompilerTest, Closures_Receive_Their_Upvalues_From_The_Enclosing_Function)
{
    const char* script = "local a = 1 local function g() a = 2 return g() end";
    EXPECT_EQ(Listing(script), (std::vector<std::string>{"LOADK 0 0", "CLOSURE 1 0", "MOVE 0 0 0", "MOVE 0 1 0", "RETURN 0 1 0"}));
    EXPECT_EQ(Listing(script, 0), (std::vector<std::string>{"LOADK 0 0", "SETUPVAL 0 0 0", "GETUPVAL 0 1 0", "TAILCALL 0 1 0",
                                                             "RETURN 0 0 0", "RETURN 0 1 0"}));
    const char* nested = "local a function f() return function() return a end end";
    EXPECT_EQ(Listing(nested, 0), (std::vector<std::string>{"CLOSURE 0 0", "GETUPVAL 0 0 0", "RETURN 0 2 0", "RETURN 0 1 0"}));
}

TEST(CompilerTest, Constructor_Stores_Items_In_Batches_Of_32)
{
    std::vector<std::string> code = Listing("local t = {" + Names("", 40, ",") + "}");
    std::vector<std::string> setlists;
    for (const std::string& line : code)
    {
        if (line.rfind("SETLIST ", 0) == 0)
        {
            setlists.push_back(line);
        }
    }
    EXPECT_EQ(setlists, (std::vector<std::string>{"SETLIST 0 31", "SETLIST 0 39"}));
    EXPECT_EQ(code.front(), "NEWTABLE 0 " + std::to_string(luaO_int2fb(40)) + " 0");
}

TEST(CompilerTest, Limits_Fail_At_Their_Exact_Counts)
{
    // registers: a call with n arguments needs n + 1 registers
    EXPECT_EQ(Compile_Error("f(" + Repeat("1,", 247) + "1)"), "");
    EXPECT_EQ(Compile_Error("f(" + Repeat("1,", 248) + "1)"), "c:1: function or expression too complex near `<eof>'");
    // upvalues
    std::string outer32 = "local " + Names("a", 32, ",") + " ";
    EXPECT_EQ(Compile_Error(outer32 + "return function() return " + Names("a", 32, "+") + " end"), "");
    std::string outer33 = "local " + Names("a", 33, ",") + " ";
    EXPECT_EQ(Compile_Error(outer33 + "return function() return " + Names("a", 33, "+") + " end"),
              "c:1: too many upvalues (limit=32) near `end'");
    // active locals
    EXPECT_EQ(Compile_Error("local " + Names("v", 200, ",")), "");
    EXPECT_EQ(Compile_Error("local " + Names("v", 201, ",")), "c:1: too many local variables (limit=200) near `<eof>'");
    // parameters
    EXPECT_EQ(Compile_Error("function f(" + Names("p", 100, ",") + ") end"), "");
    EXPECT_EQ(Compile_Error("function f(" + Names("p", 101, ",") + ") end"), "c:1: too many parameters (limit=100) near `)'");
    // nesting: the chunk and the return expression take two levels
    EXPECT_EQ(Compile_Error("return " + Repeat("(", 198) + "1" + Repeat(")", 198)), "");
    EXPECT_EQ(Compile_Error("return " + Repeat("(", 199) + "1" + Repeat(")", 199)), "c:1: too many syntax levels near `1'");
    // array items of one constructor, and constants of one function
    std::string items = "local t = {" + Repeat("1,", 262143);
    EXPECT_EQ(Compile_Error(items + "1}"), "");
    EXPECT_EQ(Compile_Error(items + "1,1}"), "c:1: too many items in a constructor (limit=262143) near `}'");
    std::string constants = "local t = {" + Names("", 262143, ",");
    EXPECT_EQ(Compile_Error(constants + "}"), "");
    EXPECT_EQ(Compile_Error(constants + ",0.5}"), "constant table overflow") << "a run-time error: no position";
    // jump distance: each `a=1' is two instructions for the `if' to jump over
    EXPECT_EQ(Compile_Error("if x then " + Repeat("a=1 ", 65535) + "end"), "");
    EXPECT_EQ(Compile_Error("if x then " + Repeat("a=1 ", 65536) + "end"), "c:1: control structure too long near `<eof>'");
    // assignment targets: no nesting limit, only the registers their values need
    EXPECT_EQ(Compile_Error(Names("a", 220, ",") + " = 1"), "");
    EXPECT_EQ(Compile_Error(Names("a", 250, ",") + " = 1"), "c:1: function or expression too complex near `<eof>'");
    EXPECT_EQ(Compile_Error(Names("a", 100000, ",") + " = 1"), "c:1: function or expression too complex near `,'");
    // while conditions longer than 100 instructions
    EXPECT_EQ(Compile_Error("while " + Names("x", 30, " and ") + " do end"), "");
    EXPECT_EQ(Compile_Error("while " + Names("x", 40, " and ") + " do end"), "c:1: `while' condition too complex near `do'");
}

TEST(CompilerTest, Reports_Syntax_And_Lexer_Errors)
{
    struct Case
    {
        const char* script;
        const char* error;
    } cases[] = {
        {"x = 3..4", "c:1: ambiguous syntax (decimal point x string concatenation) near `3..'"},
        {"x = 3e", "c:1: malformed number near `3e'"},
        {"x = 'abc", "c:1: unfinished string near `<eof>'"},
        {"x = 'abc\ny'", "c:1: unfinished string near `'abc'"},
        {"x = [[abc", "c:1: unfinished long string near `<eof>'"},
        {"--[[ comment", "c:1: unfinished long comment near `<eof>'"},
        {"x = '\\300'", "c:1: escape sequence too large near `''"},
        {"x = \x01", "c:1: invalid control char near `char(1)'"},
        {"f()\n(g)()", "c:2: ambiguous syntax (function call x new statement) near `('"},
        {"x = = 1", "c:1: unexpected symbol near `='"},
        {"if x then", "c:1: `end' expected near `<eof>'"},
        {"if x then\n\nelse", "c:3: `end' expected (to close `if' at line 1) near `<eof>'"},
        {"f(", "c:1: unexpected symbol near `<eof>'"},
        {"break", "c:1: no loop to break near `<eof>'"},
        {"x.y:z = 1", "c:1: function arguments expected near `='"},
        {"1 = x", "c:1: unexpected symbol near `1'"},
        {"f() = 1", "c:1: unexpected symbol near `='"},
        {"(a) = 1", "c:1: syntax error near `='"},
        {"for a b", "c:1: `=' or `in' expected near `b'"},
        {"local function", "c:1: <name> expected near `<eof>'"},
        {"function f(a,", "c:1: <name> or `...' expected near `<eof>'"},
        {"return 1 x = 2", "c:1: <eof> expected near `x'"},
        {"#!/bin/shebang line\nreturn 1", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Compile_Error(c.script), c.error) << c.script;
    }
}

TEST(CompilerTest, Chunk_Names_In_Messages)
{
    lua_State* L = lua_open();
    const char* script = "x = = 1";
    luaL_loadbuffer(L, script, std::strlen(script), "@scripts/very/long/folder/name/that/does/not/fit/into/the/message/file.lua");
    EXPECT_STREQ(lua_tostring(L, -1), "...cripts/very/long/folder/name/that/does/not/fit/into/the/message/file.lua:1: unexpected symbol near `='");
    lua_pop(L, 1);
    std::string source = "x = = 1 -- a source text used as its own chunk name";
    luaL_loadbuffer(L, source.data(), source.size(), source.c_str());
    EXPECT_STREQ(lua_tostring(L, -1), "[string \"x = = 1 -- a source text used as its own chunk name\"]:1: unexpected symbol near `='");
    lua_pop(L, 1);
    lua_close(L);
}
