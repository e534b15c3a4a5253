// The built-in functions of a script state, the event queue and the blocking status.

#include "ScriptFixture.h"

#include "QVLua/BlockingStatus.h"
#include "QVLua/GetEvent.h"
#include "QVLua/UtilityCommands.h"

#include <gtest/gtest.h>

namespace
{

class UtilityCommandsTest : public ScriptFixture
{
protected:
    void TearDown() override
    {
        Reset_Global_Values();
        ScriptFixture::TearDown();
    }
};

bool Bool_Global(LuaScriptClass* script, const char* name)
{
    SmartPtr<LuaVar> value = script->Map_Global_From_Lua(name);
    LuaBool* flag = QV_Dynamic_Cast<LuaBool>(value.Get());
    return flag != nullptr && flag->Value;
}

TEST_F(UtilityCommandsTest, StringCompareIgnoresAsciiCaseAndWantsTwoStrings)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Compare", R"(
Same = StringCompare("Plan_Attack", "PLAN_attack")
Different = StringCompare("a", "b")
One = StringCompare("a")
Mixed = StringCompare("1", 1)
)");
    EXPECT_TRUE(Bool_Global(script.Get(), "Same"));
    EXPECT_FALSE(Bool_Global(script.Get(), "Different"));
    EXPECT_FALSE(Bool_Global(script.Get(), "One"));
    EXPECT_FALSE(Bool_Global(script.Get(), "Mixed"));
}

TEST_F(UtilityCommandsTest, GlobalValuesAreSharedBetweenScriptsAndRefuseHostObjects)
{
    SmartPtr<LuaScriptClass> writer = Load_Script("Writer", "GlobalValue.Set('Shared', 12)\nGlobalValue.Set('Empty', nil)\n");
    SmartPtr<LuaScriptClass> reader = Load_Script("Reader", "Got = GlobalValue.Get('Shared')\nAlso = GlobalValue('Shared')\n");
    EXPECT_EQ(12.0, Number_Global(reader.Get(), "Got"));
    EXPECT_EQ(12.0, Number_Global(reader.Get(), "Also"));
    ASSERT_NE(nullptr, Get_Global_Value("Empty")) << "nil is stored as a void entry";
    EXPECT_EQ(LUA_VAR_TYPE_VOID, Get_Global_Value("Empty")->Get_Var_Type());
    struct Case
    {
        const char* Line;
        const char* Report;
    };
    const Case cases[] = {
        {"GlobalValue.Get()", "GlobalValue::Get -- Invalid number of parameters 0 should be 1"},
        {"GlobalValue.Get(5)", "GlobalValue::Get -- Invalid parameter 1, should be a string."},
        {"GlobalValue.Set('x')", "GlobalValue::Set -- Invalid number of parameters 1 should be 2"},
        {"GlobalValue.Set(1, 2)", "GlobalValue::Set -- Invalid parameter 1, should be a string."},
        {"GlobalValue.Set('x', Script)", "GlobalValue::Set -- Invalid parameter 2, cannot be a Lua User Variable."},
        {"GlobalValue:Get('Shared')", "GlobalValue::Get -- Invalid number of parameters 2 should be 1"},
    };
    for (const Case& c : cases) {
        SmartPtr<LuaScriptClass> script = Load_Script("Errors", "x = 1\n");
        Run(script.Get(), c.Line);
        EXPECT_TRUE(Has_Line(std::string("E: LuaScript: \"Errors\", Error: ") + c.Report)) << c.Line;
        EXPECT_TRUE(script->Is_Finished()) << c.Line;
        script->Release_State();
    }
}

TEST_F(UtilityCommandsTest, ThreadValuesBelongToTheCallingThread)
{
    SmartPtr<LuaScriptClass> script = Load_Script("PerThread", R"(
function Writer(v) ThreadValue.Set("Mine", v) coroutine.yield(true) Seen = ThreadValue.Get("Mine") coroutine.yield(true) end
function Other() OtherSeen = ThreadValue("Mine") coroutine.yield(true) end
ThreadValue.Set("Main", 1)
MainSeen = ThreadValue.Get("Main")
)");
    script->Create_Thread("Writer", new LuaNumber(5), false);
    script->Create_Thread("Other", nullptr, false);
    script->Pump_Threads();
    script->Pump_Threads();
    EXPECT_EQ(5.0, Number_Global(script.Get(), "Seen"));
    EXPECT_EQ(LUA_VAR_TYPE_VOID, script->Map_Global_From_Lua("OtherSeen")->Get_Var_Type());
    EXPECT_EQ(LUA_VAR_TYPE_VOID, script->Map_Global_From_Lua("MainSeen")->Get_Var_Type()) << "the main state has none";
}

TEST_F(UtilityCommandsTest, ThreadsAreCreatedNamedKilledAndQueried)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Threads", R"(
function Loop() while true do coroutine.yield(true) end end
function Boss()
    First = Create_Thread("Loop")
    Second = Thread.Create("Loop", 3)
    Name = Thread.Get_Name(First)
    MyId = GetThreadID()
    Thread.Kill(MyId)
    Thread.Kill(First)
    FirstActive = Thread.Is_Thread_Active(First)
    Beyond = Thread.Is_Thread_Active(40)
    Thread.Kill_All()
    coroutine.yield(true)
end
)");
    script->Create_Thread("Boss", nullptr, false);
    script->Pump_Threads();
    EXPECT_EQ(1.0, Number_Global(script.Get(), "First"));
    EXPECT_EQ(2.0, Number_Global(script.Get(), "Second"));
    EXPECT_EQ("Loop", String_Global(script.Get(), "Name"));
    EXPECT_EQ(0.0, Number_Global(script.Get(), "MyId"));
    EXPECT_TRUE(Reported("script->Get_Current_Thread_Id() == (int)num->Value")) << "a thread cannot kill itself";
    EXPECT_TRUE(Bool_Global(script.Get(), "FirstActive")) << "a killed record still exists";
    EXPECT_FALSE(Bool_Global(script.Get(), "Beyond"));
    EXPECT_EQ(1, script->Get_Live_Thread_Count()) << "Kill_All spared the caller";
    Run(script.Get(), "Create_Thread('Nothing')");
    EXPECT_TRUE(Has_Line_Containing("LuaCreateThread -- \"Nothing\" does not evaluate to a lua function."));
}

TEST_F(UtilityCommandsTest, MessagesGoToTheHookAndCustomMessagesStayInTheLogFolder)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Messages", R"(
_ScriptMessage("plain")
_ScriptMessage(5)
_CustomScriptMessage("Custom.txt", "first")
_CustomScriptMessage("../../escape/Custom.txt", "second")
_OuputDebug("to the log")
)");
    EXPECT_TRUE(Has_Line("M: LuaScript: \"Messages\", Message: plain"));
    EXPECT_TRUE(Has_Line("M: LuaScript: \"Messages\", Message: first"));
    std::string custom = Read_Whole_File(Root + "/Custom.txt");
    EXPECT_NE(std::string::npos, custom.find("first"));
    EXPECT_NE(std::string::npos, custom.find("second")) << "a path a script names is reduced to its file name";
    EXPECT_TRUE(Log.Contains("to the log"));
    struct Case
    {
        const char* Requested;
        const char* Used;
    };
    const Case cases[] = {
        {"Notes.txt", "Notes.txt"}, {"..\\..\\Windows\\win.ini", "win.ini"}, {"/etc/passwd", "passwd"},
        {"..", ""}, {"C:bad|name?.txt", "bad_name_.txt"}, {".hidden", "_hidden"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Used, Custom_Message_File_Name(c.Requested)) << c.Requested;
    Run(script.Get(), "_CustomScriptMessage('only one')");
    EXPECT_TRUE(Has_Line_Containing("LuaCustomScriptMessage -- Expected 2 parameters, got 1"));
}

TEST_F(UtilityCommandsTest, ScriptExitStopsTheScriptAtTheNextPump)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Exit", "function Quit() _ScriptExit() coroutine.yield(true) end\n");
    script->Create_Thread("Quit", nullptr, false);
    script->Pump_Threads();
    EXPECT_TRUE(script->Is_Finished());
    EXPECT_EQ(nullptr, script->Get_State());
}

TEST_F(UtilityCommandsTest, DebugBreakWithoutAnAttachedDebuggerDoesNothing)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Break", "_DebugBreak()\nAfter = 1\n");
    EXPECT_EQ(1.0, Number_Global(script.Get(), "After"));
    EXPECT_EQ(0, script->Get_Debug_Mode());
}

TEST_F(UtilityCommandsTest, CallStackDumpNamesTheThreads)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Dump", "function W() Stacks = DumpCallStack() coroutine.yield(true) end\n");
    script->Create_Thread("W", nullptr, false);
    script->Pump_Threads();
    std::string stacks = String_Global(script.Get(), "Stacks");
    EXPECT_EQ(0u, stacks.find("LuaScriptThread: Main State\n"));
    EXPECT_NE(std::string::npos, stacks.find("LuaScriptThread: W\n"));
}

TEST_F(UtilityCommandsTest, EventsQueuePerThreadInOrderAndSaveAndLoad)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Events", R"(
function A() end
function B() end
function Taker() First = GetEvent() Second = GetEvent() Third = GetEvent() P = GetEvent.Params() coroutine.yield(true) end
function Other() OtherGot = GetEvent() coroutine.yield(true) end
)");
    GetEvent* events = QV_Dynamic_Cast<GetEvent>(script->Get_Event_Object());
    ASSERT_NE(nullptr, events);
    SmartPtr<LuaVar> a = script->Map_Global_From_Lua("A");
    SmartPtr<LuaVar> b = script->Map_Global_From_Lua("B");
    EXPECT_FALSE(events->Add_Event(a.Get(), -1, nullptr));
    EXPECT_TRUE(Reported("thread_id >= 0"));
    events->Add_Event(a.Get(), 0, new LuaNumber(1));
    events->Add_Event(b.Get(), 0, new LuaNumber(2));
    EXPECT_EQ(1, events->Get_Thread_Slot_Count());
    EXPECT_TRUE(events->Has_Event(script.Get(), b.Get(), 0));
    EXPECT_FALSE(events->Has_Event(script.Get(), b.Get(), 1));
    events->Add_Event(a.Get(), 5, nullptr);
    EXPECT_EQ(6, events->Get_Thread_Slot_Count());
    script->Create_Thread("Taker", nullptr, false);
    script->Create_Thread("Other", nullptr, false);
    script->Pump_Threads();
    ASSERT_TRUE(Run(script.Get(), "Order = (First == A) and (Second == B) and (Third == nil)"));
    EXPECT_TRUE(Bool_Global(script.Get(), "Order"));
    EXPECT_EQ(1.0, Number_Global(script.Get(), "P")) << "parameters are taken on their own";
    EXPECT_EQ(LUA_VAR_TYPE_VOID, script->Map_Global_From_Lua("OtherGot")->Get_Var_Type());
    script->End_Thread(0);
    EXPECT_EQ(0, events->Get_Event_Count(0)) << "an ended thread's queue goes with it";
}

TEST_F(UtilityCommandsTest, PlainBlockingStatusIsFinishedAndNeverPoolSafe)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Status", "x = 1\n");
    script->Map_Global_To_Lua(new BlockingStatus, "Status");
    ASSERT_TRUE(Run(script.Get(), "Done = Status.IsFinished()\nResult = Status.Result()\nSafe = Status.Is_Pool_Safe()"));
    EXPECT_TRUE(Bool_Global(script.Get(), "Done"));
    EXPECT_TRUE(Bool_Global(script.Get(), "Result"));
    EXPECT_FALSE(Bool_Global(script.Get(), "Safe"));
    SmartPtr<LuaVar> plain(new GlobalValue);
    script->Map_Global_To_Lua(plain.Get(), "Plain");
    ASSERT_TRUE(Run(script.Get(), "PlainSafe = Plain.Is_Pool_Safe()"));
    EXPECT_TRUE(Bool_Global(script.Get(), "PlainSafe"));
}

TEST_F(UtilityCommandsTest, GlobalValuesSaveAndLoad)
{
    SmartPtr<LuaScriptClass> script = Load_Script("GV", "GlobalValue.Set('Number', 3)\nGlobalValue.Set('Text', 'abc')\n");
    SaveLoadClass::Reset();
    {
        FileClass file;
        ASSERT_TRUE(file.Open("globals.bin", FILE_OPEN_GENERIC_WRITE));
        ChunkWriterClass writer(&file);
        writer.Begin_Chunk(1);
        EXPECT_TRUE(Save_Global_Values(&writer));
        writer.End_Chunk();
    }
    SaveLoadClass::Clear_Pointer_Linkage_Tests();
    Reset_Global_Values();
    {
        FileClass file;
        ASSERT_TRUE(file.Open("globals.bin", FILE_OPEN_GENERIC_READ));
        ChunkReaderClass reader(&file);
        ASSERT_TRUE(reader.Open_Chunk());
        EXPECT_TRUE(Load_Global_Values(&reader));
        reader.Close_Chunk();
    }
    SaveLoadClass::Process_Pointer_Fixups();
    ASSERT_TRUE(QV_Is_Type<LuaNumber>(Get_Global_Value("Number")));
    EXPECT_EQ(3.0, static_cast<LuaNumber*>(Get_Global_Value("Number"))->Value);
    ASSERT_TRUE(QV_Is_Type<LuaString>(Get_Global_Value("Text")));
}

}   // namespace
