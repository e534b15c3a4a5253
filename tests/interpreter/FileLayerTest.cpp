// The file layer: every file the interpreter loads goes through the state's layer,
// and missing, empty and binary-looking files behave as specified.

#include "tests/interpreter/ScriptFixtureState.inl"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// Records each open (name and mode) and forwards to the default layer's callbacks.
struct CountingLayer
{
    lua_FileLayer record;
    lua_FileLayer inner;
    std::vector<std::string> opens;
};

CountingLayer* Active = nullptr;

void* Counting_Open(lua_FileLayer*, const char* name, const char* mode)
{
    Active->opens.push_back(std::string(name != nullptr ? name : "(stdin)") + " " + mode);
    return Active->inner.open(&Active->inner, name, mode);
}

int Counting_Close(lua_FileLayer*, void* handle)
{
    return Active->inner.close(&Active->inner, handle);
}

const char* Counting_Read(lua_FileLayer*, void* handle, size_t* size)
{
    return Active->inner.read(&Active->inner, handle, size);
}

int Counting_Peek(lua_FileLayer*, void* handle)
{
    return Active->inner.peek(&Active->inner, handle);
}

const char* Counting_Error(lua_FileLayer*, void* handle)
{
    return Active->inner.error(&Active->inner, handle);
}

class FileLayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qv-filelayer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder = pattern;
        unsetenv("LUA_PATH");
        Layer.inner = *luaL_getfilelayer(State.L);
        Layer.record = Layer.inner;
        Layer.record.open = Counting_Open;
        Layer.record.close = Counting_Close;
        Layer.record.read = Counting_Read;
        Layer.record.peek = Counting_Peek;
        Layer.record.error = Counting_Error;
        Layer.record.state = nullptr;
        Layer.record.userdata = &Layer;
        Active = &Layer;
        luaL_setfilelayer(State.L, &Layer.record);
    }

    void TearDown() override
    {
        Active = nullptr;
        std::string command = "rm -rf " + Folder;
        std::system(command.c_str());
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        std::string path = Folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    ScriptFixtureState State;
    CountingLayer Layer;
    std::string Folder;
};
}

TEST_F(FileLayerTest, Installing_A_Layer_Copies_It_And_Sets_The_Main_Thread)
{
    lua_FileLayer* installed = luaL_getfilelayer(State.L);
    EXPECT_EQ(installed->open, Counting_Open);
    EXPECT_EQ(installed->userdata, &Layer);
    EXPECT_EQ(installed->state, State.L);
    lua_State* thread = lua_newthread(State.L);
    Layer.record.state = thread;
    luaL_setfilelayer(thread, &Layer.record);
    EXPECT_EQ(luaL_getfilelayer(thread)->state, State.L) << "always the main thread";
    luaL_setfilelayer(State.L, nullptr);
    EXPECT_NE(luaL_getfilelayer(State.L)->open, Counting_Open);
    EXPECT_EQ(luaL_getfilelayer(State.L)->userdata, nullptr);
}

TEST_F(FileLayerTest, Loadfile_Dofile_And_Require_Read_Through_The_Layer)
{
    std::string a = Write("a.lua", "return 'from a'");
    Write("mod.lua", "print('loading', _REQUIREDNAME) value = (value or 0) + 1");
    lua_pushstring(State.L, (Folder + "/?.lua").c_str());
    lua_setglobal(State.L, "LUA_PATH");
    std::string script = "print(loadfile('" + a + "')()) print(dofile('" + a + "')) "
                         "print(require('mod'), require('mod'), value) _LOADED.mod = false print(require('mod'), value)";
    ASSERT_EQ(State.Run(script), 0) << State.Error;
    EXPECT_EQ(State.Output, "from a\nfrom a\nloading\tmod\ntrue\ttrue\t1\nloading\tmod\ntrue\t2\n");
    std::string modPath = Folder + "/mod.lua r";
    EXPECT_EQ(Layer.opens, (std::vector<std::string>{a + " r", a + " r", modPath, modPath}));
}

TEST_F(FileLayerTest, Require_Tries_Each_Path_Component)
{
    ASSERT_EQ(State.Run("print(pcall(require, 'x'))"), 0);
    EXPECT_EQ(State.Output, "false\tcould not load package `x' from path `?;?.lua'\n");
    EXPECT_EQ(Layer.opens, (std::vector<std::string>{"x r", "x.lua r"}));
    Write("broken.lua", "x = = 1");
    lua_pushstring(State.L, (";;" + Folder + "/?.lua").c_str());
    lua_setglobal(State.L, "LUA_PATH");
    State.Output.clear();
    Layer.opens.clear();
    ASSERT_EQ(State.Run("print(pcall(require, 'broken'))"), 0);
    EXPECT_EQ(Layer.opens, (std::vector<std::string>{" r", Folder + "/broken.lua r"})) << "';;' gives an empty component";
    EXPECT_EQ(State.Output, "false\terror loading package `broken' (" + Folder + "/broken.lua:1: unexpected symbol near `=')\n");
}

TEST_F(FileLayerTest, Missing_Empty_And_Binary_Looking_Files)
{
    std::string missing = Folder + "/missing.lua";
    ASSERT_EQ(State.Run("print(loadfile('" + missing + "'))"), 0);
    EXPECT_EQ(State.Output, "nil\tcannot read " + missing + ": No such file or directory\n");

    std::string empty = Write("empty.lua", "");
    Layer.opens.clear();
    State.Output.clear();
    ASSERT_EQ(State.Run("print(type(loadfile('" + empty + "')), dofile('" + empty + "'))"), 0);
    EXPECT_EQ(State.Output, "function\n");
    EXPECT_EQ(Layer.opens, (std::vector<std::string>{empty + " r", empty + " rb", empty + " r", empty + " rb"})) << "an empty file counts as binary";

    ASSERT_EQ(State.Run("chunk = string.dump(function() return 'binary ok' end)"), 0);
    lua_getglobal(State.L, "chunk");
    std::string compiled = Write("compiled.lc", std::string(lua_tostring(State.L, -1), lua_strlen(State.L, -1)));
    lua_pop(State.L, 1);
    Layer.opens.clear();
    State.Output.clear();
    ASSERT_EQ(State.Run("print(dofile('" + compiled + "'))"), 0) << State.Error;
    EXPECT_EQ(State.Output, "binary ok\n");
    EXPECT_EQ(Layer.opens, (std::vector<std::string>{compiled + " r", compiled + " rb"})) << "a precompiled chunk is reopened in binary mode";

    std::string odd = Write("odd.lua", "\x01return 1");
    Layer.opens.clear();
    State.Output.clear();
    ASSERT_EQ(State.Run("print(loadfile('" + odd + "'))"), 0);
    EXPECT_EQ(Layer.opens, (std::vector<std::string>{odd + " r", odd + " rb"}));
    EXPECT_EQ(State.Output, "nil\t" + odd + ":1: invalid control char near `char(1)'\n");
}

TEST_F(FileLayerTest, Dostring_Reports_Failures_Through_Alert_Or_Standard_Error)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(lua_dostring(State.L, "x = = 1"), LUA_ERRSYNTAX);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[string \"x = = 1\"]:1: unexpected symbol near `='\n");
    EXPECT_EQ(lua_gettop(State.L), 0);

    ASSERT_EQ(State.Run("function _ALERT(m) print('alert: ' .. m) end"), 0);
    EXPECT_EQ(lua_dostring(State.L, "error('oops', 0)"), LUA_ERRRUN);
    EXPECT_EQ(State.Output, "alert: oops\n");
    EXPECT_EQ(lua_dofile(State.L, (Folder + "/none.lua").c_str()), LUA_ERRFILE);
    EXPECT_EQ(lua_dostring(State.L, "return 1, 2"), 0);
    EXPECT_EQ(lua_gettop(State.L), 2) << "all results stay";
}
