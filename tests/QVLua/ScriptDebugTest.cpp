// The debugger core: breakpoints, suspension in the line hook, stepping, inspection of
// variables and tables while suspended, and the hooks of all-script breakpoints.

#include "ScriptFixture.h"

#include "interpreter/LuaInterpreter.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

// A debugger attached in the test: each service call runs the next planned action.
class PlannedDebugger : public LuaDebugCallbackClass
{
public:
    void Script_Suspended(LuaScriptClass* script) override
    {
        std::vector<std::string> levels;
        script->Get_Debug_Callstack(levels);
        Suspensions.push_back(levels.empty() ? std::string() : levels.back());
    }
    void Debug_Service() override
    {
        if (Actions.empty()) {
            LuaScriptClass::Debug_Continue();   // never hang a test
            return;
        }
        auto action = Actions.front();
        Actions.erase(Actions.begin());
        action();
    }
    bool Is_Debugger_Attached() override { return Attached; }

    bool                               Attached = true;
    std::vector<std::function<void()>> Actions;
    std::vector<std::string>           Suspensions;   // innermost level of each, with its line
};

class ScriptDebugTest : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        Debugger = new PlannedDebugger;
        LuaScriptClass::Set_Debug_Callbacks(Debugger.Get());
    }
    SmartPtr<PlannedDebugger> Debugger;
};

const char* const DebuggedScript =
    "function Inner(v)\n"          // 1
    "  local doubled = v * 2\n"    // 2
    "  return doubled\n"           // 3
    "end\n"                        // 4
    "function Worker()\n"          // 5
    "  local count = 2.75\n"       // 6
    "  local data = {inner = {1, 2}, name = 'd'}\n"   // 7
    "  local r = Inner(count)\n"   // 8
    "  Result = r\n"               // 9
    "  coroutine.yield(true)\n"    // 10
    "end\n";                       // 11

TEST_F(ScriptDebugTest, BreakpointSuspendsAndInspectionSeesLocalsAndTables)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Debugged", DebuggedScript);
    script->Create_Thread("Worker", nullptr, false);
    script->Start_Debugging(false);
    LuaScriptClass::Add_Breakpoint(script.Get(), -1, "./DEBUGGED.lua", 8, "ignored condition");
    int type = -2;
    std::string text;
    std::vector<LuaDebugMemberStruct> members;
    std::vector<LuaDebugMemberStruct> nested0;
    std::vector<LuaDebugMemberStruct> nested1;
    Debugger->Actions.push_back([&] {
        script->Set_Callstack_Depth(static_cast<int>(script->Get_Thread_Stack_Depth(0)) - 1);
        script->Dump_Var("count", type, text);
        script->Dump_Table("data", {}, members);
        script->Dump_Table("data", {0}, nested0);   // one of the two entries is the inner table
        script->Dump_Table("data", {1}, nested1);
        LuaScriptClass::Debug_Continue();
    });
    script->Pump_Threads();
    ASSERT_EQ(1u, Debugger->Suspensions.size());
    EXPECT_EQ("./Debugged.lua:8:Lua:global:Worker", Debugger->Suspensions[0]);
    EXPECT_EQ(LUA_TNUMBER, type);
    EXPECT_EQ("2", text) << "numbers show truncated";
    EXPECT_EQ(2u, members.size());
    EXPECT_EQ(2u, nested0.size() + nested1.size()) << "the members of data.inner";
    EXPECT_EQ(5.5, Number_Global(script.Get(), "Result")) << "the script went on";
    EXPECT_FALSE(LuaScriptClass::Is_Debug_Suspended());
}

TEST_F(ScriptDebugTest, StepOverStaysInTheFunctionAndStepIntoEntersTheCall)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Stepped", DebuggedScript);
    script->Create_Thread("Worker", nullptr, false);
    script->Start_Debugging(false);
    LuaScriptClass::Add_Breakpoint(script.Get(), -1, "./Stepped.lua", 8, "");
    Debugger->Actions.push_back([] { LuaScriptClass::Debug_Step_Over(); });
    Debugger->Actions.push_back([] { LuaScriptClass::Debug_Continue(); });
    script->Pump_Threads();
    ASSERT_EQ(2u, Debugger->Suspensions.size());
    EXPECT_EQ("./Stepped.lua:9:Lua:global:Worker", Debugger->Suspensions[1]) << "over the call to the next line";

    SmartPtr<LuaScriptClass> into = Load_Script("Into", DebuggedScript);
    into->Create_Thread("Worker", nullptr, false);
    into->Start_Debugging(false);
    LuaScriptClass::Reset_Debugging();
    into->Start_Debugging(false);
    LuaScriptClass::Add_Breakpoint(into.Get(), -1, "./Into.lua", 8, "");
    Debugger->Suspensions.clear();
    Debugger->Actions.push_back([] { LuaScriptClass::Debug_Step_Into(); });
    Debugger->Actions.push_back([] { LuaScriptClass::Debug_Step_Out(); });
    Debugger->Actions.push_back([] { LuaScriptClass::Debug_Continue(); });
    into->Pump_Threads();
    ASSERT_EQ(3u, Debugger->Suspensions.size());
    EXPECT_EQ("./Into.lua:2:Lua:global:Inner", Debugger->Suspensions[1]) << "into the called function";
    EXPECT_EQ("./Into.lua:9:Lua:global:Worker", Debugger->Suspensions[2]) << "out to the caller's next line";
}

TEST_F(ScriptDebugTest, AllScriptBreakpointsHookEveryScriptUntilTheLastOneGoes)
{
    SmartPtr<LuaScriptClass> attached = Load_Script("Attached", "x = 1\n");
    attached->Start_Debugging(false);
    LuaScriptClass::Add_Breakpoint(nullptr, -1, "Any.lua", 3, "");
    SmartPtr<LuaScriptClass> later = Load_Script("Later", "x = 1\n");
    EXPECT_TRUE(LuaScriptClass::Are_All_Scripts_Hooked());
    EXPECT_EQ(2, later->Get_Debug_Mode()) << "a script made later is hooked too";
    EXPECT_EQ(1, attached->Get_Debug_Mode());
    LuaScriptClass::Remove_Breakpoint(attached.Get(), -1, "ANY.LUA", 3);
    EXPECT_EQ(0, LuaScriptClass::Get_Breakpoint_Count()) << "a request for one script removes the all-scripts one";
    EXPECT_FALSE(LuaScriptClass::Are_All_Scripts_Hooked());
    EXPECT_EQ(0, later->Get_Debug_Mode());
    EXPECT_EQ(1, attached->Get_Debug_Mode()) << "an attached script keeps its hook";
}

int PumpedMessages = 0;

TEST_F(ScriptDebugTest, TheShellsWindowMessagesArePumpedWhileSuspended)
{
    PumpedMessages = 0;
    LuaScriptClass::Set_Suspension_Message_Pump([] { ++PumpedMessages; });
    SmartPtr<LuaScriptClass> script = Load_Script("Pumped", DebuggedScript);
    script->Create_Thread("Worker", nullptr, false);
    script->Start_Debugging(false);
    LuaScriptClass::Add_Breakpoint(script.Get(), -1, "./Pumped.lua", 9, "");
    Debugger->Actions.push_back([] {});
    Debugger->Actions.push_back([] { LuaScriptClass::Debug_Continue(); });
    script->Pump_Threads();
    LuaScriptClass::Set_Suspension_Message_Pump(nullptr);
    EXPECT_EQ(2, PumpedMessages) << "once per pass of the suspension loop";
}

TEST_F(ScriptDebugTest, NoSuspensionWithoutAnAttachedDebugger)
{
    Debugger->Attached = false;
    SmartPtr<LuaScriptClass> script = Load_Script("Alone", DebuggedScript);
    script->Create_Thread("Worker", nullptr, false);
    script->Start_Debugging(false);
    LuaScriptClass::Add_Breakpoint(script.Get(), -1, "./Alone.lua", 8, "");
    script->Pump_Threads();
    EXPECT_TRUE(Debugger->Suspensions.empty());
    EXPECT_EQ(5.5, Number_Global(script.Get(), "Result"));
}

TEST_F(ScriptDebugTest, BreakRequestsAndThreadSelection)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Broken", DebuggedScript);
    script->Create_Thread("Worker", nullptr, false);
    script->Start_Debugging(false);
    LuaScriptClass::Debug_Break_All();
    LuaScriptClass::Debug_Break_All();
    EXPECT_TRUE(Reported("DebugBreakType == DEBUG_BREAK_ALL"));
    LuaScriptClass::Debug_Continue();
    EXPECT_TRUE(Reported("DebugIsSuspended == false"));
    Debugger->Actions.push_back([] { LuaScriptClass::Debug_Continue(); });
    script->Pump_Threads();
    ASSERT_EQ(1u, Debugger->Suspensions.size());
    EXPECT_EQ(script.Get(), LuaScriptClass::Get_Debug_Context_Script());
    EXPECT_EQ(0, LuaScriptClass::Get_Debug_Context_Thread());
    LuaScriptClass::Debug_Select_Thread(7);
    EXPECT_TRUE(Reported("thread_id < 0 || thread_id >= static_cast<int>(DebugContextScript->ThreadData.size())"));
}

TEST_F(ScriptDebugTest, TextRunWithTheBreakTypePutAsideDoesNotBreak)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Executed", "x = 1\n");
    script->Start_Debugging(false);
    LuaScriptClass::Debug_Break_All();
    LuaScriptClass::Suspend_Break_Type();
    std::string error;
    EXPECT_TRUE(script->Execute_Console_Line("y = 2", error));
    LuaScriptClass::Restore_Break_Type();
    EXPECT_TRUE(Debugger->Suspensions.empty());
    EXPECT_EQ(DEBUG_BREAK_ALL, LuaScriptClass::Get_Debug_Break_Type());
}

TEST_F(ScriptDebugTest, DumpTableOfANumberGivesNoMembersAndLeavesTheStack)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Plain", "N = -1.5\nT = {1, {2}}\n");
    std::vector<LuaDebugMemberStruct> members;
    int top = lua_gettop(script->Get_State());
    script->Dump_Table("N", {}, members);
    EXPECT_TRUE(members.empty());
    script->Dump_Table("T", {0}, members);
    EXPECT_TRUE(members.empty()) << "the first entry is no table";
    script->Dump_Table("T", {1}, members);
    EXPECT_EQ(1u, members.size());
    EXPECT_EQ(top, lua_gettop(script->Get_State()));
    int type = 0;
    std::string text;
    script->Dump_Var("N", type, text);
    EXPECT_EQ("-1", text);
}

}   // namespace
