// Script threads: the pump's table of yield and return values, start values, threads
// made during a pass, ending threads, host calls by name, the console line executor,
// and the error reports of failing threads.

#include "ScriptFixture.h"

#include "interpreter/LuaInterpreter.h"

#include <gtest/gtest.h>

namespace
{

class ScriptThreadTest : public ScriptFixture
{
};

// Each function runs once per pump; Runs counts the pumps it was resumed in.
const char* const PumpScript = R"(
Runs = {}
local function count(name) Runs[name] = (Runs[name] or 0) + 1 end
function YieldsTrue() while true do count("YieldsTrue") coroutine.yield(true) end end
function YieldsFalse() count("YieldsFalse") coroutine.yield(false) count("YieldsFalse") end
function YieldsNil() count("YieldsNil") coroutine.yield(nil) end
function YieldsNumber() count("YieldsNumber") coroutine.yield(1) end
function YieldsTrueAndMore() count("YieldsTrueAndMore") coroutine.yield(true, 5) end
function ReturnsTrue() count("ReturnsTrue") return true end
function ReturnsNothing() count("ReturnsNothing") end
function Fails() count("Fails") error("thread failure") end
)";

TEST_F(ScriptThreadTest, PumpKeepsExactlyTheThreadsWhoseLastValueIsTrue)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Pump", PumpScript);
    struct Case
    {
        const char* Function;
        bool        AliveAfterPumps;
        int         RunsAfterThreePumps;
    };
    const Case cases[] = {
        {"YieldsTrue", true, 3},         {"YieldsFalse", false, 1}, {"YieldsNil", false, 1},
        {"YieldsNumber", false, 1},      {"YieldsTrueAndMore", false, 1}, {"ReturnsTrue", true, 3},
        {"ReturnsNothing", false, 1},    {"Fails", false, 1},
    };
    for (const Case& c : cases) ASSERT_GE(script->Create_Thread(c.Function, nullptr, false), 0) << c.Function;
    for (int pump = 0; pump < 3; ++pump) script->Pump_Threads();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(c.AliveAfterPumps, script->Get_Thread_State(i) != nullptr) << c.Function;
        EXPECT_EQ(c.RunsAfterThreePumps, Run(script.Get(), "R = Runs." + std::string(c.Function)) ?
                  static_cast<int>(Number_Global(script.Get(), "R")) : -1) << c.Function;
    }
    EXPECT_EQ(8, script->Get_Thread_Count()) << "ended records keep their places";
    EXPECT_EQ(2, script->Get_Live_Thread_Count());
    EXPECT_TRUE(Has_Line_Containing("thread failure")) << "the failure was reported";
    EXPECT_FALSE(script->Is_Finished()) << "a failing thread does not end the script";
}

TEST_F(ScriptThreadTest, StartValueGoesToTheFirstResumeOnly)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Start", R"(
Seen = {}
function Worker(start)
    table.insert(Seen, tostring(start))
    local got = coroutine.yield(true)
    table.insert(Seen, tostring(got))
    coroutine.yield(true)
end
)");
    int id = script->Create_Thread("Worker", new LuaString("hello"), false);
    ASSERT_EQ(0, id);
    script->Pump_Threads();
    script->Pump_Threads();
    ASSERT_TRUE(Run(script.Get(), "Text = table.concat(Seen, ',')"));
    EXPECT_EQ("hello,nil", String_Global(script.Get(), "Text"));
}

class SpawnCommand : public LuaUserVar
{
public:
    LuaVar* Function_Call(LuaScriptClass* script, LuaTable*) override
    {
        script->Create_Thread("Spawned", nullptr, false);
        return nullptr;
    }
};

TEST_F(ScriptThreadTest, AThreadMadeDuringThePassRunsInTheSamePass)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Spawn", R"(
SpawnedRuns = 0
function Parent() Spawn() coroutine.yield(false) end
function Spawned() SpawnedRuns = SpawnedRuns + 1 coroutine.yield(true) end
)");
    script->Map_Global_To_Lua(new SpawnCommand, "Spawn");
    script->Create_Thread("Parent", nullptr, false);
    script->Pump_Threads();
    EXPECT_EQ(1.0, Number_Global(script.Get(), "SpawnedRuns"));
    EXPECT_EQ(2, script->Get_Thread_Count());
}

class EndSelfCommand : public LuaUserVar
{
public:
    LuaVar* Function_Call(LuaScriptClass* script, LuaTable*) override
    {
        script->End_Thread(script->Get_Current_Thread_Id());
        return nullptr;
    }
};

TEST_F(ScriptThreadTest, AThreadEndedWhileItRunsDoesNotStopThePass)
{
    SmartPtr<LuaScriptClass> script = Load_Script("EndSelf", R"(
Later = 0
function First() EndSelf() coroutine.yield(true) end
function Second() Later = Later + 1 coroutine.yield(true) end
)");
    script->Map_Global_To_Lua(new EndSelfCommand, "EndSelf");
    script->Create_Thread("First", nullptr, false);
    script->Create_Thread("Second", nullptr, false);
    script->Pump_Threads();
    EXPECT_EQ(1.0, Number_Global(script.Get(), "Later"));
    EXPECT_EQ(nullptr, script->Get_Thread_State(0));
    EXPECT_NE(nullptr, script->Get_Thread_State(1));
}

TEST_F(ScriptThreadTest, EndThreadKeepsOtherIndicesAndChecksItsRange)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Ending", "function Loop() while true do coroutine.yield(true) end end\n");
    script->Create_Thread("Loop", nullptr, false);
    script->Create_Thread("Loop", nullptr, false);
    script->End_Thread(0);
    script->End_Thread(0);
    EXPECT_EQ(nullptr, script->Get_Thread_State(0));
    EXPECT_NE(nullptr, script->Get_Thread_State(1));
    EXPECT_EQ(2, script->Get_Thread_Count());
    script->End_Thread(5);
    EXPECT_TRUE(Reported("id >= (int)ThreadData.size() || id < 0"));
    EXPECT_EQ(-1, script->Create_Thread("NoSuchFunction", nullptr, false));
    EXPECT_TRUE(Reported("!func && !is_load"));
}

TEST_F(ScriptThreadTest, CallFunctionByNameReturnsTheFirstResultOrNothing)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Calls", R"(
function Sum(a, b) return a + b, "second" end
function Nothing() end
function Broken() error("deliberate") end
)");
    SmartPtr<LuaTable> arguments(new LuaTable);
    arguments->Value.push_back(new LuaNumber(2));
    arguments->Value.push_back(new LuaNumber(3));
    SmartPtr<LuaVar> sum = script->Call_Function("Sum", arguments.Get());
    ASSERT_TRUE(QV_Is_Type<LuaNumber>(sum.Get()));
    EXPECT_EQ(5.0, static_cast<LuaNumber*>(sum.Get())->Value);
    Lines().clear();
    EXPECT_FALSE(script->Call_Function("Missing", nullptr));
    EXPECT_TRUE(Lines().empty()) << "a missing function is no error";
    EXPECT_FALSE(script->Call_Function("Nothing", nullptr));
    int top = lua_gettop(script->Get_State());
    EXPECT_FALSE(script->Call_Function("Broken", nullptr));
    EXPECT_EQ(top, lua_gettop(script->Get_State())) << "the stack is left as it was";
    EXPECT_TRUE(Has_Line_Containing("deliberate"));
}

TEST_F(ScriptThreadTest, ConsoleLinesWaitForTheRestOfAnUnfinishedStatement)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Console", "Total = 0\n");
    std::string error;
    EXPECT_FALSE(script->Execute_Console_Line("for i=1,2 do", error));
    EXPECT_EQ("", error);
    EXPECT_FALSE(script->Execute_Console_Line("Total = Total + i", error));
    EXPECT_TRUE(script->Execute_Console_Line("end", error));
    EXPECT_EQ(3.0, Number_Global(script.Get(), "Total"));
    EXPECT_FALSE(script->Execute_Console_Line("error('typed')", error));
    EXPECT_NE(std::string::npos, error.find("typed"));
    EXPECT_FALSE(script->Execute_Console_Line("error({})", error));
    EXPECT_EQ("(error with no message)", error);
}

class FailingCommand : public LuaUserVar
{
public:
    LuaVar* Function_Call(LuaScriptClass* script, LuaTable*) override
    {
        LuaScriptClass::Script_Error(script, "FailingCommand::Call -- Invalid number of parameters %d should be 1", 0);
        return nullptr;
    }
};

TEST_F(ScriptThreadTest, ScriptErrorNamesTheThreadAndStopsTheScriptAfterThePass)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Erring", R"(
After = 0
function Worker() Fail() After = 1 coroutine.yield(true) end
function Second() After = 2 coroutine.yield(true) end
)");
    script->Map_Global_To_Lua(new FailingCommand, "Fail");
    script->Create_Thread("Worker", nullptr, false);
    script->Create_Thread("Second", nullptr, false);
    script->Pump_Threads();
    EXPECT_TRUE(Has_Line("E: LuaScriptThread: Worker"));
    EXPECT_TRUE(Has_Line("E: LuaScript: \"Erring\", Error: FailingCommand::Call -- Invalid number of parameters 0 should be 1"));
    EXPECT_TRUE(Reported("Error encountered executing script function - see AI log for details"));
    EXPECT_TRUE(script->Is_Finished());
    EXPECT_EQ(nullptr, script->Get_State()) << "the pump released the script after the running thread";
}

TEST_F(ScriptThreadTest, ScriptErrorOutsideAThreadNamesTheMainStateAndWithoutAHookOnlyStops)
{
    SmartPtr<LuaScriptClass> script = Load_Script("MainError", "x = 1\n");
    LuaScriptClass::Script_Error(script.Get(), "plain %s", "failure");
    EXPECT_TRUE(Has_Line("E: LuaScriptThread: Main State"));
    SmartPtr<LuaScriptClass> quiet = Load_Script("QuietError", "x = 1\n");
    LuaScriptClass::Set_Error_Hook(nullptr);
    Lines().clear();
    LuaScriptClass::Script_Error(quiet.Get(), "unheard");
    EXPECT_TRUE(quiet->Is_Finished());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ScriptThreadTest, WarningsAndMessagesGoToTheirHooks)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Talker", "x = 1\n");
    LuaScriptClass::Script_Warning(script.Get(), "careful %d", 3);
    LuaScriptClass::Script_Message(script.Get(), "hello");
    EXPECT_TRUE(Has_Line("W: LuaScript: \"Talker\", Warning: careful 3"));
    EXPECT_TRUE(Has_Line("M: LuaScript: \"Talker\", Message: hello"));
    EXPECT_FALSE(script->Is_Finished());
    std::string long_text(3000, 'x');
    LuaScriptClass::Script_Message(script.Get(), "%s", long_text.c_str());
    EXPECT_TRUE(Has_Line("M: LuaScript: \"Talker\", Message: " + std::string(1023, 'x')));
}

TEST_F(ScriptThreadTest, ThreadQueriesGiveLinesAndDepths)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Lines", "function Deep()\n  coroutine.yield(true)\nend\n"
                                                           "function Worker()\n  Deep()\nend\n");
    script->Create_Thread("Worker", nullptr, false);
    script->Pump_Threads();
    EXPECT_EQ(3, script->Get_Thread_Stack_Depth(0)) << "Worker, Deep and the yield";
    EXPECT_EQ(5, script->Get_Thread_Entry_Line(0));
    EXPECT_EQ(-1, script->Get_Thread_Stack_Depth(4));
    std::string stacks = script->Get_All_Call_Stacks();
    EXPECT_EQ(0u, stacks.find("LuaScriptThread: Main State\n"));
    EXPECT_NE(std::string::npos, stacks.find("LuaScriptThread: Worker\n"));
}

}   // namespace
