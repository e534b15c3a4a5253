// Precompiled chunks: the header written, round trips of compiled code, and the
// rejection of damaged, foreign and hostile chunks before anything runs.

#include "tests/interpreter/ScriptFixtureState.inl"
#include "interpreter/LuaDump.h"
#include "interpreter/LuaObjects.h"
#include "interpreter/LuaUndump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// ---- reading and writing chunks through the interpreter --------------------------------

struct StringReader
{
    const std::string* bytes;
    bool done;
};

const char* Read_All(lua_State*, void* ud, size_t* size)
{
    StringReader* r = static_cast<StringReader*>(ud);
    if (r->done || r->bytes->empty())
    {
        *size = 0;
        return nullptr;
    }
    r->done = true;
    *size = r->bytes->size();
    return r->bytes->data();
}

int Append_Bytes(lua_State*, const void* p, size_t size, void* ud)
{
    static_cast<std::string*>(ud)->append(static_cast<const char*>(p), size);
    return 0;
}

struct UndumpCall
{
    const std::string* bytes;
    const char* name;
    Mbuffer buffer;
};

void Undump_Protected(lua_State* L, void* ud)
{
    UndumpCall* call = static_cast<UndumpCall*>(ud);
    StringReader reader{call->bytes, false};
    ZIO z;
    luaZ_init(&z, Read_All, &reader, call->name);
    Proto* p = luaU_undump(L, &z, &call->buffer);
    Closure* cl = luaF_newLclosure(L, 0, gt(L));
    static_cast<LClosure*>(cl)->p = p;
    setclvalue(L->top, cl);
    incr_top(L);
}

// Loads a binary chunk: 0 and the function on the stack, or the status with the
// message in `error'.
int Load_Binary(lua_State* L, const std::string& bytes, const char* name, std::string* error)
{
    UndumpCall call{&bytes, name, Mbuffer{nullptr, 0}};
    int status = luaD_rawrunprotected(L, Undump_Protected, &call);
    luaZ_freebuffer(L, &call.buffer);
    if (status != 0)
    {
        const char* msg = lua_tostring(L, -1);
        *error = (msg != nullptr) ? msg : "(no message)";
        lua_pop(L, 1);
    }
    return status;
}

std::string Dump_Top(lua_State* L)
{
    std::string out;
    EXPECT_EQ(1, luaU_dumptop(L, Append_Bytes, &out));
    return out;
}

std::string Compile_And_Dump(lua_State* L, const std::string& script)
{
    EXPECT_EQ(0, luaL_loadbuffer(L, script.data(), script.size(), "=source"));
    std::string out = Dump_Top(L);
    lua_pop(L, 1);
    return out;
}

// ---- a chunk built by hand -------------------------------------------------------------

class ChunkBuilder
{
public:
    explicit ChunkBuilder(bool bigEndian = false) : BigEndian(bigEndian) {}

    void Byte(int b) { Bytes.push_back(static_cast<char>(b)); }
    void Raw(const void* p, size_t n)
    {
        const char* c = static_cast<const char*>(p);
        if (BigEndian)
        {
            for (size_t i = n; i > 0; i--)
            {
                Bytes.push_back(c[i - 1]);
            }
        }
        else
        {
            Bytes.append(c, n);
        }
    }
    void Int(int32_t x) { Raw(&x, sizeof(x)); }
    void Size(uint64_t x) { Raw(&x, sizeof(x)); }
    void Number(double x) { Raw(&x, sizeof(x)); }
    void String(const char* s)
    {
        if (s == nullptr)
        {
            Size(0);
            return;
        }
        Size(std::strlen(s) + 1);
        Bytes.append(s, std::strlen(s) + 1);
    }
    void Header(const char* signature = "\033Lup", int version = 0x51, int intSize = 4, int bBits = 9,
                double test = 31415926.535897933)
    {
        Bytes.append(signature, 4);
        Byte(version);
        Byte(BigEndian ? 0 : 1);
        const int sizes[] = {intSize, 8, 4, 6, 8, bBits, 9, 8};
        for (int s : sizes)
        {
            Byte(s);
        }
        Number(test);
    }

    bool BigEndian;
    std::string Bytes;
};

struct TestConstant
{
    int type;    // LUA_TNIL, LUA_TNUMBER, LUA_TSTRING or anything else
    double number;
    const char* text;
};

struct TestFunction
{
    int nups = 0;
    int upvalueNames = 0;
    int maxstack = 2;
    std::vector<TestConstant> constants;
    std::vector<TestFunction> nested;
    std::vector<Instruction> code;
    int negativeCount = 0;    // write -1 as the line-information count
};

void Write_Function(ChunkBuilder& b, const TestFunction& f, const char* source)
{
    b.String(source);
    b.Int(0);                    // line defined
    b.Int(77);                   // stored id: ignored by a chunk load
    b.Byte(f.nups);
    b.Byte(0);                   // parameters
    b.Byte(0);                   // vararg
    b.Byte(f.maxstack);
    b.Int(f.negativeCount ? -1 : 0);    // line information
    b.Int(0);                    // locals
    b.Int(f.upvalueNames);
    for (int i = 0; i < f.upvalueNames; i++)
    {
        b.String("up");
    }
    b.Int(static_cast<int32_t>(f.constants.size()));
    for (const TestConstant& k : f.constants)
    {
        b.Byte(k.type);
        if (k.type == LUA_TNUMBER)
        {
            b.Number(k.number);
        }
        else if (k.type == LUA_TSTRING)
        {
            b.String(k.text);
        }
    }
    b.Int(static_cast<int32_t>(f.nested.size()));
    for (const TestFunction& n : f.nested)
    {
        Write_Function(b, n, nullptr);
    }
    b.Int(static_cast<int32_t>(f.code.size()));
    for (Instruction i : f.code)
    {
        b.Raw(&i, sizeof(i));
    }
}

std::string Build_Chunk(const TestFunction& f, bool bigEndian = false)
{
    ChunkBuilder b(bigEndian);
    b.Header();
    Write_Function(b, f, "=built");
    return b.Bytes;
}

Instruction ABC(OpCode o, int a, int b, int c) { return CREATE_ABC(o, a, b, c); }
Instruction ABx(OpCode o, int a, int bx) { return CREATE_ABx(o, a, bx); }
Instruction AsBx(OpCode o, int a, int sbx) { return CREATE_ABx(o, a, sbx + MAXARG_sBx); }

// `return 2.5, "x"'
TestFunction Returning_Constants()
{
    TestFunction f;
    f.constants = {{LUA_TNUMBER, 2.5, nullptr}, {LUA_TSTRING, 0, "x"}};
    f.code = {ABx(OP_LOADK, 0, 0), ABx(OP_LOADK, 1, 1), ABC(OP_RETURN, 0, 3, 0)};
    return f;
}

std::string Call_Top(lua_State* L)
{
    if (lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
    {
        std::string e = lua_tostring(L, -1);
        lua_settop(L, 0);
        return "error: " + e;
    }
    std::string out;
    for (int i = 1; i <= lua_gettop(L); i++)
    {
        out += (i > 1 ? "," : "");
        out += lua_tostring(L, i) ? lua_tostring(L, i) : lua_typename(L, lua_type(L, i));
    }
    lua_settop(L, 0);
    return out;
}

}  // namespace

TEST(DumpTest, HeaderBytesAreExact)
{
    ScriptFixtureState s;
    std::string chunk = Compile_And_Dump(s.L, "return 1");
    const unsigned char expected[LUA_CHUNK_HEADERSIZE] = {0x1B, 0x4C, 0x75, 0x70, 0x51, 1, 4, 8, 4, 6, 8,
                                                         9, 9, 8, 0xB6, 0x09, 0x93, 0x68, 0xE7, 0xF5, 0x7D, 0x41};
    ASSERT_GT(chunk.size(), sizeof(expected));
    EXPECT_EQ(0, std::memcmp(chunk.data(), expected, sizeof(expected)));
}

TEST(DumpTest, CompiledCodeRoundTripsAndRunsTheSame)
{
    // Every kind of instruction the compiler emits must pass the loader's check.
    const std::string script = R"(
        local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
        local t = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                   21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, x = "y", [7.5] = false}
        local sum = 0
        for i = 1, table.getn(t) do sum = sum + t[i] end
        for k, v in pairs({a = 1}) do sum = sum + v end
        local function many()
            local n = 0
            for a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20,
                a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40
                in pairs({5}) do n = n + a2 + (a40 or 0) end
            return n
        end
        sum = sum + many() - 5
        local i = 0
        while i < 3 do i = i + 1 end
        repeat i = i - 1 until i == 0
        local obj = {v = 4}
        function obj:get(...) return self.v + arg.n end
        local function counter() local c = 0 return function() c = c + 1 return c end end
        local nextc = counter()
        nextc()
        local s = "a" .. 1 .. "b" .. (not nil and "t" or "f")
        local u = -sum
        return fib(10), sum, obj:get(1, 2), nextc(), s, u, t.x, t[7.5], unpack({1, 2})
    )";
    ScriptFixtureState s;
    std::string chunk = Compile_And_Dump(s.L, script);
    ASSERT_EQ(0, luaL_loadbuffer(s.L, script.data(), script.size(), "=source"));
    std::string fromSource = Call_Top(s.L);
    std::string error;
    ASSERT_EQ(0, Load_Binary(s.L, chunk, "=chunk", &error)) << error;
    std::string fromChunk = Call_Top(s.L);
    EXPECT_EQ("55,631,6,2,a1bt,-631,y,boolean,1,2", fromSource);
    EXPECT_EQ(fromSource, fromChunk);
    // and dumping the loaded function again gives a chunk of the same size
    ASSERT_EQ(0, Load_Binary(s.L, chunk, "=chunk", &error));
    EXPECT_EQ(chunk.size(), Dump_Top(s.L).size());
}

TEST(DumpTest, LoadingTwiceGivesTwoPrototypeIds)
{
    ScriptFixtureState s;
    std::string chunk = Compile_And_Dump(s.L, "return function() return 1 end");
    std::string error;
    ASSERT_EQ(0, Load_Binary(s.L, chunk, "=a", &error));
    ASSERT_EQ(0, Load_Binary(s.L, chunk, "=b", &error));
    Proto* first = static_cast<LClosure*>(clvalue(s.L->top - 2))->p;
    Proto* second = static_cast<LClosure*>(clvalue(s.L->top - 1))->p;
    EXPECT_NE(first->id, second->id);
    EXPECT_NE(first->p[0]->id, second->p[0]->id);
    EXPECT_EQ(first, luaF_protobyid(s.L, first->id));
    EXPECT_EQ(second, luaF_protobyid(s.L, second->id));
}

TEST(DumpTest, FunctionWithUpvaluesIsNotDumped)
{
    ScriptFixtureState s;
    ASSERT_EQ(0, s.Run("local x = 1 f = function() return x end"));
    lua_getglobal(s.L, "f");
    std::string out;
    EXPECT_EQ(0, luaU_dumptop(s.L, Append_Bytes, &out));
    EXPECT_TRUE(out.empty());
    lua_pushcfunction(s.L, luaopen_base);
    EXPECT_EQ(0, luaU_dumptop(s.L, Append_Bytes, &out));
    EXPECT_TRUE(out.empty());
}

TEST(DumpTest, BigEndianChunkLoadsWithEveryValueSwapped)
{
    ScriptFixtureState s;
    std::string error;
    ASSERT_EQ(0, Load_Binary(s.L, Build_Chunk(Returning_Constants(), true), "=be", &error)) << error;
    EXPECT_EQ("2.5,x", Call_Top(s.L));
    ASSERT_EQ(0, Load_Binary(s.L, Build_Chunk(Returning_Constants(), false), "=le", &error)) << error;
    EXPECT_EQ("2.5,x", Call_Top(s.L));
}

TEST(DumpTest, UpvalueNamesAreAllOrNone)
{
    // main: CLOSURE over a function with two upvalues taken from registers 0 and 1
    auto chunk_with_names = [](int names) {
        TestFunction inner;
        inner.nups = 2;
        inner.upvalueNames = names;
        inner.code = {ABC(OP_GETUPVAL, 0, 1, 0), ABC(OP_RETURN, 0, 2, 0)};
        TestFunction main;
        main.maxstack = 3;
        main.nested = {inner};
        main.constants = {{LUA_TSTRING, 0, "second"}};
        main.code = {ABx(OP_LOADK, 1, 0), ABx(OP_CLOSURE, 2, 0), ABC(OP_MOVE, 0, 0, 0),
                     ABC(OP_MOVE, 0, 1, 0), ABC(OP_CALL, 2, 1, 2), ABC(OP_RETURN, 2, 2, 0)};
        return Build_Chunk(main);
    };
    ScriptFixtureState s;
    std::string error;
    ASSERT_EQ(0, Load_Binary(s.L, chunk_with_names(0), "=none", &error)) << error;
    EXPECT_EQ("second", Call_Top(s.L));
    ASSERT_EQ(0, Load_Binary(s.L, chunk_with_names(2), "=all", &error)) << error;
    EXPECT_EQ("second", Call_Top(s.L));
    EXPECT_NE(0, Load_Binary(s.L, chunk_with_names(1), "=one", &error));
    EXPECT_EQ("bad nupvalues in one: read 1; expected 2", error);
}

TEST(DumpTest, DamagedHeadersAreRejectedWithTheirMessages)
{
    struct Case
    {
        const char* signature;
        int version;
        int intSize;
        int bBits;
        double test;
        const char* message;
    };
    const Case cases[] = {
        {"\033Lua", 0x50, 4, 9, 31415926.535897933, "bad signature in name"},
        {"\033Lup", 0x50, 4, 9, 31415926.535897933, "name too old: read version 5.0; expected at least 5.1"},
        {"\033Lup", 0x52, 4, 9, 31415926.535897933, "name too new: read version 5.2; expected at most 5.1"},
        {"\033Lup", 0x51, 8, 9, 31415926.535897933, "virtual machine mismatch in name: size of int is 4 but read 8"},
        {"\033Lup", 0x51, 4, 8, 31415926.535897933, "virtual machine mismatch in name: size of B is 9 but read 8"},
        {"\033Lup", 0x51, 4, 9, 1.0, "unknown number format in name"},
        {"\033Lup", 0x51, 4, 9, 1e300, "unknown number format in name"},
        {"\033Lup", 0x51, 4, 9, 31415926.9, ""},    // only the whole part is compared
    };
    ScriptFixtureState s;
    for (const Case& c : cases)
    {
        ChunkBuilder b;
        b.Header(c.signature, c.version, c.intSize, c.bBits, c.test);
        Write_Function(b, Returning_Constants(), "=built");
        std::string error;
        int status = Load_Binary(s.L, b.Bytes, "@name", &error);
        if (*c.message == '\0')
        {
            EXPECT_EQ(0, status) << error;
            lua_settop(s.L, 0);
        }
        else
        {
            EXPECT_EQ(LUA_ERRRUN, status) << c.message;
            EXPECT_EQ(c.message, error);
        }
    }
}

TEST(DumpTest, ChunkNamesInMessages)
{
    ScriptFixtureState s;
    const std::pair<const char*, const char*> names[] = {
        {"@scripts/a.lc", "bad signature in scripts/a.lc"},
        {"=given", "bad signature in given"},
        {"\033Lup...", "bad signature in binary string"},
        {"plain", "bad signature in plain"},
    };
    for (const auto& n : names)
    {
        std::string error;
        EXPECT_NE(0, Load_Binary(s.L, std::string("\033Lux\x51", 5), n.first, &error));
        EXPECT_EQ(n.second, error);
    }
}

TEST(DumpTest, EveryTruncationIsAnEndOfFile)
{
    ScriptFixtureState s;
    std::string chunk = Compile_And_Dump(s.L, "local t = {a = 'x'} return function(y) return t.a .. y, 1.5 end");
    for (size_t n = 0; n < chunk.size(); n++)
    {
        std::string error;
        ASSERT_EQ(LUA_ERRRUN, Load_Binary(s.L, chunk.substr(0, n), "=cut", &error)) << "length " << n;
        ASSERT_EQ("unexpected end of file in cut", error) << "length " << n;
    }
    EXPECT_EQ(0, lua_gettop(s.L));
}

TEST(DumpTest, HostileCountsAndConstantsAreRejected)
{
    ScriptFixtureState s;
    std::string error;

    TestFunction negative = Returning_Constants();
    negative.negativeCount = 1;
    EXPECT_NE(0, Load_Binary(s.L, Build_Chunk(negative), "=n", &error));
    EXPECT_EQ("bad integer in n", error);

    // a negative source line: after the header, the source "=source", line defined, id,
    // four bytes of counts and the line count
    std::string negativeLine = Compile_And_Dump(s.L, "return 1");
    const size_t firstLine = LUA_CHUNK_HEADERSIZE + 8 + 8 + 4 + 4 + 4 + 4;
    ASSERT_EQ(1, static_cast<unsigned char>(negativeLine[firstLine]));
    negativeLine[firstLine + 3] = static_cast<char>(0x80);
    EXPECT_NE(0, Load_Binary(s.L, negativeLine, "=n", &error));
    EXPECT_EQ("bad integer in n", error);

    TestFunction badType = Returning_Constants();
    badType.constants[0].type = LUA_TBOOLEAN;
    EXPECT_NE(0, Load_Binary(s.L, Build_Chunk(badType), "=n", &error));
    EXPECT_EQ("bad constant type (1) in n", error);

    // a code count of two thousand million with four instructions behind it
    ChunkBuilder b;
    b.Header();
    b.String("=built");
    b.Int(0);
    b.Int(0);
    b.Byte(0), b.Byte(0), b.Byte(0), b.Byte(2);
    b.Int(0), b.Int(0), b.Int(0), b.Int(0), b.Int(0);
    b.Int(2000000000);
    b.Int(0), b.Int(0), b.Int(0), b.Int(0);
    EXPECT_NE(0, Load_Binary(s.L, b.Bytes, "=huge", &error));
    EXPECT_EQ("unexpected end of file in huge", error);

    // a string claiming to be a petabyte long
    ChunkBuilder longString;
    longString.Header();
    longString.Size(uint64_t(1) << 50);
    longString.Bytes += "abc";
    EXPECT_NE(0, Load_Binary(s.L, longString.Bytes, "=long", &error));
    EXPECT_EQ("unexpected end of file in long", error);
}

TEST(DumpTest, CodeThatCouldEscapeItsFunctionIsRejected)
{
    struct Case
    {
        const char* what;
        int maxstack;
        int nups;
        int constants;    // number constants 1..n
        std::vector<Instruction> code;
    };
    const Instruction ret = ABC(OP_RETURN, 0, 1, 0);
    const std::vector<Case> cases = {
        {"jump past the end", 2, 0, 0, {AsBx(OP_JMP, 0, 5), ret}},
        {"jump before the start", 2, 0, 0, {AsBx(OP_JMP, 0, -3), ret}},
        {"loop jump outside", 3, 0, 0, {AsBx(OP_FORLOOP, 0, 9), ret}},
        {"register beyond the frame", 2, 0, 0, {ABC(OP_MOVE, 5, 0, 0), ret}},
        {"source register beyond the frame", 2, 0, 0, {ABC(OP_MOVE, 0, 7, 0), ret}},
        {"constant that does not exist", 2, 0, 1, {ABx(OP_LOADK, 0, 3), ret}},
        {"constant operand that does not exist", 2, 0, 1, {ABC(OP_ADD, 0, MAXSTACK + 4, 0), ret}},
        {"upvalue that does not exist", 2, 0, 0, {ABC(OP_GETUPVAL, 0, 0, 0), ret}},
        {"global named by a number", 2, 0, 1, {ABx(OP_GETGLOBAL, 0, 0), ret}},
        {"nested function that does not exist", 2, 0, 0, {ABx(OP_CLOSURE, 0, 0), ret}},
        {"test without its jump", 2, 0, 0, {ABC(OP_EQ, 0, 0, 1), ret, ret}},
        {"test at the end", 2, 0, 0, {ret, ABC(OP_TEST, 0, 0, 0)}},
        {"unknown opcode", 2, 0, 0, {static_cast<Instruction>(40), ret}},
        {"no return at the end", 2, 0, 0, {ABC(OP_MOVE, 0, 1, 0)}},
        {"no code", 2, 0, 0, {}},
        {"open call not consumed", 4, 0, 0, {ABC(OP_CALL, 0, 1, 0), ABC(OP_MOVE, 0, 1, 0), ret}},
        {"frame larger than the machine allows", 251, 0, 0, {ret}},
        {"concatenation beyond the frame", 2, 0, 0, {ABC(OP_CONCAT, 0, 0, 300), ret}},
        {"returned values beyond the frame", 2, 0, 0, {ABC(OP_RETURN, 1, 5, 0)}},
        {"huge table size", 2, 0, 0, {ABC(OP_NEWTABLE, 0, 511, 0), ret}},
        {"main function with upvalues", 2, 1, 0, {ret}},
        // constructor stores trust their register to hold the table
        {"store into a register holding no table", 3, 0, 0, {ABC(OP_LOADNIL, 0, 1, 0), ABx(OP_SETLIST, 0, 0), ret}},
        {"store reached by a jump past the table", 3, 0, 0,
         {AsBx(OP_JMP, 0, 1), ABC(OP_NEWTABLE, 0, 0, 0), ABx(OP_SETLISTO, 0, 0), ret}},
        {"table overwritten before the store", 3, 0, 1,
         {ABC(OP_NEWTABLE, 0, 0, 0), ABx(OP_LOADK, 0, 0), ABx(OP_SETLIST, 0, 0), ret}},
        // a generic loop whose generator and arguments would be copied past the frame
        {"loop call beyond the frame", 205, 0, 0,
         {ABC(OP_TFORLOOP, 0, 0, 200), AsBx(OP_JMP, 0, 0), ABC(OP_RETURN, 0, 1, 0)}},
        {"table replaced by a call's results", 3, 0, 0,
         {ABC(OP_NEWTABLE, 1, 0, 0), ABC(OP_CALL, 0, 1, 3), ABx(OP_SETLIST, 1, 0), ret}},
    };
    ScriptFixtureState s;
    for (const Case& c : cases)
    {
        TestFunction f;
        f.maxstack = c.maxstack;
        f.nups = c.nups;
        for (int i = 0; i < c.constants; i++)
        {
            f.constants.push_back({LUA_TNUMBER, double(i + 1), nullptr});
        }
        f.code = c.code;
        std::string error;
        EXPECT_EQ(LUA_ERRRUN, Load_Binary(s.L, Build_Chunk(f), "=code", &error)) << c.what;
        EXPECT_EQ("bad code in code", error) << c.what;
    }
    EXPECT_EQ(0, lua_gettop(s.L));
}

TEST(DumpTest, RefusedChunkLeavesNoPrototypeBehind)
{
    // The nested function loads and is registered before its parent is refused (bad
    // code) or cut short; afterwards no id may name either of them.
    TestFunction main;
    main.nested = {Returning_Constants()};
    main.code = {ABC(OP_MOVE, 5, 0, 0), ABC(OP_RETURN, 0, 1, 0)};
    std::string badCode = Build_Chunk(main);
    main.code = {ABx(OP_CLOSURE, 0, 0), ABC(OP_RETURN, 0, 2, 0)};
    std::string good = Build_Chunk(main);
    std::string cut = good.substr(0, good.size() - 2);
    ScriptFixtureState s;
    for (const std::string& chunk : {badCode, cut})
    {
        std::vector<Proto*> before(G(s.L)->protos, G(s.L)->protos + G(s.L)->nprotos);
        std::string error;
        ASSERT_EQ(LUA_ERRRUN, Load_Binary(s.L, chunk, "=bad", &error));
        for (int id = 1; id <= G(s.L)->nprotos; id++)
        {
            Proto* expected = (id <= static_cast<int>(before.size())) ? before[id - 1] : nullptr;
            EXPECT_EQ(expected, luaF_protobyid(s.L, id)) << error << " id " << id;
        }
    }
    std::string error;
    ASSERT_EQ(0, Load_Binary(s.L, good, "=good", &error)) << error;
    ASSERT_EQ(0, lua_pcall(s.L, 0, 1, 0));
    EXPECT_EQ("2.5,x", Call_Top(s.L));
}

TEST(DumpTest, ScriptsDumpAndLoadThroughTheLibraries)
{
    ScriptFixtureState s;
    ASSERT_EQ(0, s.Run("local f = function(a, b) return a .. '-' .. b end "
                       "local g = loadstring(string.dump(f)) print(g('x', 'y')) "
                       "local bad = string.sub(string.dump(f), 1, 30) "
                       "print(loadstring(bad)) "
                       "print(pcall(string.dump, print))"))
        << s.Error;
    EXPECT_EQ("x-y\nnil\tunexpected end of file in binary string\n"
              "false\tunable to dump given function\n",
              s.Output);
}

TEST(DumpTest, LoadRecognisesBinaryChunksByTheirFirstByte)
{
    ScriptFixtureState s;
    std::string chunk = Build_Chunk(Returning_Constants());
    ASSERT_EQ(0, luaL_loadbuffer(s.L, chunk.data(), chunk.size(), "=given"));
    EXPECT_EQ("2.5,x", Call_Top(s.L));
    std::string damaged = chunk;
    damaged[5] = 2;    // the byte order no longer ours: every value reads swapped
    EXPECT_EQ(LUA_ERRRUN, luaL_loadbuffer(s.L, damaged.data(), damaged.size(), "=given"));
    EXPECT_STREQ("unknown number format in given", lua_tostring(s.L, -1));
    lua_settop(s.L, 0);
}
