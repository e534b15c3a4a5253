#pragma once
// A fresh script system for one test: the file layer's scratch folder as the working
// directory, assertion boxes off with the log recorded, an empty search list, the
// script system reset, and the error, warning and message hooks recording their lines.

#include "support/FileLayerSandbox.h"

#include "QVLua/LuaScript.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/SaveLoad.h"

#include <cmath>
#include <string>
#include <vector>

class ScriptFixture : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        LuaScriptClass::Clear_Search_Paths_For_Test();
        LuaScriptClass::Shutdown_Script_System();
        LuaScriptClass::Initialize_Script_System();
        Lines().clear();
        LuaScriptClass::Set_Error_Hook(Record_Error);
        LuaScriptClass::Set_Warning_Hook(Record_Warning);
        LuaScriptClass::Set_Message_Hook(Record_Message);
    }

    void TearDown() override
    {
        Release_All_Scripts();
        LuaScriptClass::Shutdown_Script_System();
        LuaScriptClass::Set_Error_Hook(nullptr);
        LuaScriptClass::Set_Warning_Hook(nullptr);
        LuaScriptClass::Set_Message_Hook(nullptr);
        LuaScriptClass::Set_File_Hook(nullptr);
        LuaScriptClass::Set_File_Release_Hook(nullptr);
        LuaScriptClass::Set_Debug_Callbacks(nullptr);
        LuaScriptClass::Clear_Search_Paths_For_Test();
        FileLayerSandbox::TearDown();
    }

    // Every live script lets go of its state (a pooled one goes back to the pool, which
    // the shutdown then empties), so no state outlives the test.
    static void Release_All_Scripts()
    {
        std::vector<SmartPtr<LuaScriptClass>> scripts;
        for (auto& entry : LuaScriptClass::Get_Script_Map()) scripts.push_back(SmartPtr<LuaScriptClass>(entry.second));
        for (auto& script : scripts) {
            if (script->Get_State() != nullptr && (script->Is_In_Use() || !script->Is_Pooled())) script->Release_State();
        }
    }

    // Every hook line so far, each prefixed by its hook ("E: ", "W: ", "M: ").
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Record_Error(const char* text) { Lines().push_back(std::string("E: ") + text); }
    static void Record_Warning(const char* text) { Lines().push_back(std::string("W: ") + text); }
    static void Record_Message(const char* text) { Lines().push_back(std::string("M: ") + text); }

    static bool Has_Line(const std::string& line)
    {
        for (const std::string& recorded : Lines()) {
            if (recorded == line) return true;
        }
        return false;
    }
    static bool Has_Line_Containing(const std::string& piece)
    {
        for (const std::string& recorded : Lines()) {
            if (recorded.find(piece) != std::string::npos) return true;
        }
        return false;
    }

    // A script file in the scratch folder, and a script object loaded from it.
    SmartPtr<LuaScriptClass> Load_Script(const std::string& name, const std::string& text)
    {
        Make_File(name + ".lua", text);
        SmartPtr<LuaScriptClass> script(new LuaScriptClass);
        EXPECT_TRUE(script->Load_From_File(name.c_str())) << name;
        return script;
    }

    // The value of a global as a number; NaN when it is not one.
    static double Number_Global(LuaScriptClass* script, const char* name)
    {
        SmartPtr<LuaVar> value = script->Map_Global_From_Lua(name);
        LuaNumber* number = QV_Dynamic_Cast<LuaNumber>(value.Get());
        return (number != nullptr) ? number->Value : std::nan("");
    }
    static std::string String_Global(LuaScriptClass* script, const char* name)
    {
        SmartPtr<LuaVar> value = script->Map_Global_From_Lua(name);
        LuaString* text = QV_Dynamic_Cast<LuaString>(value.Get());
        return (text != nullptr) ? text->Value : "<not a string>";
    }
    // Runs a line of script text in the script's main state; false on an error.
    static bool Run(LuaScriptClass* script, const std::string& line)
    {
        std::string error;
        bool ok = script->Execute_Console_Line(line.c_str(), error);
        EXPECT_TRUE(ok) << line << ": " << error;
        return ok;
    }
};
