#pragma once
// A script state with the libraries open and `print' captured into a string, for the
// interpreter's tests.

#include "interpreter/LuaAuxiliary.h"
#include "interpreter/LuaInterpreter.h"
#include "interpreter/LuaLibraries.h"

#include <string>

class ScriptFixtureState
{
public:
    ScriptFixtureState();
    ~ScriptFixtureState();

    // Runs a chunk; returns its status. Output of print goes to Output, an error
    // message to Error.
    int Run(const std::string& script, const char* chunkName = "=test");

    lua_State* L;
    std::string Output;
    std::string Error;
};
