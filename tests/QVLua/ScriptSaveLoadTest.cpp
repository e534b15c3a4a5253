// Script save and load: a script with ended and live threads comes back with the same
// thread records and resumes its live thread where it yielded; host objects, queued
// events and script functions held by the host are found again; shared tables stay
// shared; damaged saves fail cleanly.

#include "ScriptFixture.h"

#include "QVLua/BlockingStatus.h"
#include "QVLua/GetEvent.h"
#include "QVLua/LuaScriptWrapper.h"
#include "QVLua/UtilityCommands.h"

#include <gtest/gtest.h>

namespace
{

const uint32_t OWNER_CHUNK = 700;

class ScriptSaveLoadTest : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        SaveLoadClass::Reset();
        SaveLoadClass::Clear_Pointer_Linkage_Tests();
    }

    // Saves the script inside an owner's chunk of a file; true when every write worked.
    bool Save_To(LuaScriptClass* script, const std::string& path)
    {
        FileClass file;
        if (!file.Open(path, FILE_OPEN_GENERIC_WRITE)) return false;
        bool ok;
        {
            ChunkWriterClass writer(&file);
            ok = writer.Begin_Chunk(OWNER_CHUNK);
            ok &= script->Save(&writer);
            ok &= writer.End_Chunk();
        }
        file.Close();
        SaveLoadClass::Test_Pointer_Linkage();
        return ok;
    }

    // As a saved game loads: the script system is reset, the script is made for
    // loading, read back, and the pointer fix-ups run.
    SmartPtr<LuaScriptClass> Load_From(const std::string& path, const char* name, bool* result = nullptr)
    {
        Release_All_Scripts();
        LuaScriptClass::Shutdown_Script_System();
        LuaScriptClass::Initialize_Script_System();
        SaveLoadClass::Reset();
        SmartPtr<LuaScriptClass> script(LuaScriptClass::Create_Script_For_Load(name));
        FileClass file;
        EXPECT_TRUE(file.Open(path, FILE_OPEN_GENERIC_READ));
        bool ok = false;
        {
            ChunkReaderClass reader(&file);
            if (reader.Open_Chunk()) {
                ok = script->Load(&reader);
                reader.Close_Chunk();
            }
        }
        file.Close();
        SaveLoadClass::Process_Pointer_Fixups();
        if (result != nullptr) *result = ok;
        return script;
    }
};

const char* const SavedScript = R"(
Cycle = {name = "cycle"}
Cycle.self = Cycle
Shared = {1, 2, 3}
Holder = {a = Shared, b = Shared}
Got = 0
function OnEvent(params) Got = params[1] end
function Ended() coroutine.yield(false) end
function Live()
    local n = 0
    while true do
        local handler = GetEvent()
        if handler then handler(GetEvent.Params()) end
        n = n + 1
        Progress = n
        Finished = Status.IsFinished()
        coroutine.yield(true)
    end
end
)";

TEST_F(ScriptSaveLoadTest, LiveThreadResumesWhereItYieldedAndEverythingIsFoundAgain)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Saver", SavedScript);
    SmartPtr<BlockingStatus> status(static_cast<BlockingStatus*>(Create_User_Var(LUA_CHUNK_BLOCKING_STATUS)));
    status->Set_Command_Object(script->Map_Global_From_Lua("OnEvent").Get());
    script->Map_Global_To_Lua(status.Get(), "Status");
    ASSERT_EQ(0, script->Create_Thread("Ended", nullptr, false));
    ASSERT_EQ(1, script->Create_Thread("Live", nullptr, false));
    ASSERT_EQ(2, script->Create_Thread("Ended", nullptr, false));
    script->Pump_Threads();
    script->Pump_Threads();
    ASSERT_EQ(2.0, Number_Global(script.Get(), "Progress"));
    ASSERT_EQ(1, script->Get_Live_Thread_Count());
    GetEvent* events = QV_Dynamic_Cast<GetEvent>(script->Get_Event_Object());
    ASSERT_NE(nullptr, events);
    SmartPtr<LuaTable> params(new LuaTable);
    params->Value.push_back(new LuaNumber(7));
    events->Add_Event(script->Map_Global_From_Lua("OnEvent").Get(), 1, params.Get());

    ASSERT_TRUE(Save_To(script.Get(), "save.bin"));
    EXPECT_FALSE(Log.Contains("was not saved")) << Log.Text();
    status = nullptr;

    bool loaded_ok = false;
    SmartPtr<LuaScriptClass> loaded = Load_From("save.bin", "Saver", &loaded_ok);
    EXPECT_TRUE(loaded_ok);
    ASSERT_EQ(3, loaded->Get_Thread_Count());
    EXPECT_EQ("", *loaded->Get_Thread_Name(0));
    EXPECT_EQ("Live", *loaded->Get_Thread_Name(1));
    EXPECT_EQ("", *loaded->Get_Thread_Name(2));
    EXPECT_EQ(nullptr, loaded->Get_Thread_State(0));
    EXPECT_NE(nullptr, loaded->Get_Thread_State(1));
    EXPECT_EQ(2.0, Number_Global(loaded.Get(), "Progress"));
    EXPECT_FALSE(Reported("thread_count == (int)ThreadData.size() && thread_count == state_count"));

    // The queued event and the host object were restored with the script.
    GetEvent* loaded_events = QV_Dynamic_Cast<GetEvent>(loaded->Get_Event_Object());
    ASSERT_NE(nullptr, loaded_events);
    EXPECT_EQ(1, loaded_events->Get_Event_Count(1));
    SmartPtr<LuaVar> loaded_status = loaded->Map_Global_From_Lua("Status");
    BlockingStatus* restored = QV_Dynamic_Cast<BlockingStatus>(loaded_status.Get());
    ASSERT_NE(nullptr, restored);
    SmartPtr<LuaVar> on_event = loaded->Map_Global_From_Lua("OnEvent");
    EXPECT_TRUE(loaded->Is_Same_Function(restored->Get_Command_Object(), on_event.Get()))
        << "a function held by the host is the function of that id in the new state";

    loaded->Pump_Threads();
    EXPECT_EQ(3.0, Number_Global(loaded.Get(), "Progress")) << "resumed after the yield, locals intact";
    EXPECT_EQ(7.0, Number_Global(loaded.Get(), "Got")) << "the queued event reached the thread";
    ASSERT_TRUE(Run(loaded.Get(), "SelfOk = (Cycle.self == Cycle) and (Holder.a == Holder.b)"));
    SmartPtr<LuaVar> self_ok = loaded->Map_Global_From_Lua("SelfOk");
    ASSERT_TRUE(QV_Is_Type<LuaBool>(self_ok.Get()));
    EXPECT_TRUE(static_cast<LuaBool*>(self_ok.Get())->Value) << "shared and cyclic tables load as one table";
}

TEST_F(ScriptSaveLoadTest, ScriptWithoutThreadsSavesItsMainState)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Plain", "Kept = 'value'\nfunction F() return 4 end\n");
    ASSERT_TRUE(Save_To(script.Get(), "plain.bin"));
    bool ok = false;
    SmartPtr<LuaScriptClass> loaded = Load_From("plain.bin", "Plain", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(0, loaded->Get_Thread_Count());
    EXPECT_EQ("value", String_Global(loaded.Get(), "Kept"));
    SmartPtr<LuaVar> four = loaded->Call_Function("F", nullptr);
    ASSERT_TRUE(QV_Is_Type<LuaNumber>(four.Get()));
}

TEST_F(ScriptSaveLoadTest, LongThreadNamesAreSavedWhole)
{
    std::string name(600, 'T');
    SmartPtr<LuaScriptClass> script = Load_Script(
        "LongName", name + " = function() local n = 0 while true do n = n + 1 Count = n coroutine.yield(true) end end\n");
    ASSERT_EQ(0, script->Create_Thread(name.c_str(), nullptr, false));
    script->Pump_Threads();
    ASSERT_TRUE(Save_To(script.Get(), "long.bin"));
    bool ok = false;
    SmartPtr<LuaScriptClass> loaded = Load_From("long.bin", "LongName", &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(1, loaded->Get_Thread_Count());
    EXPECT_EQ(name, *loaded->Get_Thread_Name(0));
    loaded->Pump_Threads();
    EXPECT_EQ(2.0, Number_Global(loaded.Get(), "Count"));
}

TEST_F(ScriptSaveLoadTest, ClosuresKeepTheirUpvalues)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Closures", R"(
local function counter() local n = 10 return function() n = n + 1 return n end end
Next = counter()
Next()
)");
    ASSERT_TRUE(Save_To(script.Get(), "closures.bin"));
    SmartPtr<LuaScriptClass> loaded = Load_From("closures.bin", "Closures");
    ASSERT_TRUE(Run(loaded.Get(), "Value = Next()"));
    EXPECT_EQ(12.0, Number_Global(loaded.Get(), "Value"));
}

TEST_F(ScriptSaveLoadTest, AHeldScriptComesBackAsAWrapperOfTheReloadedScript)
{
    SmartPtr<LuaScriptClass> target = Load_Script("Target", "function Add(a, b) return a + b end\n");
    SmartPtr<LuaScriptClass> holder = Load_Script("Holder", "x = 1\n");
    holder->Map_Global_To_Lua(target.Get(), "Target");
    FileClass file;
    ASSERT_TRUE(file.Open("pair.bin", FILE_OPEN_GENERIC_WRITE));
    {
        ChunkWriterClass writer(&file);
        writer.Begin_Chunk(1);
        EXPECT_TRUE(target->Save(&writer));
        writer.End_Chunk();
        writer.Begin_Chunk(2);
        EXPECT_TRUE(holder->Save(&writer));
        writer.End_Chunk();
    }
    file.Close();
    SaveLoadClass::Test_Pointer_Linkage();
    EXPECT_FALSE(Log.Contains("was not saved"));

    Release_All_Scripts();
    LuaScriptClass::Shutdown_Script_System();
    LuaScriptClass::Initialize_Script_System();
    SaveLoadClass::Reset();
    SmartPtr<LuaScriptClass> new_target(LuaScriptClass::Create_Script_For_Load("Target"));
    SmartPtr<LuaScriptClass> new_holder(LuaScriptClass::Create_Script_For_Load("Holder"));
    ASSERT_TRUE(file.Open("pair.bin", FILE_OPEN_GENERIC_READ));
    {
        ChunkReaderClass reader(&file);
        ASSERT_TRUE(reader.Open_Chunk());
        EXPECT_TRUE(new_target->Load(&reader));
        reader.Close_Chunk();
        ASSERT_TRUE(reader.Open_Chunk());
        EXPECT_TRUE(new_holder->Load(&reader));
        reader.Close_Chunk();
    }
    file.Close();
    SaveLoadClass::Process_Pointer_Fixups();
    ASSERT_TRUE(Run(new_holder.Get(), "Sum = Target.Call_Function('Add', 20, 22)"));
    EXPECT_EQ(42.0, Number_Global(new_holder.Get(), "Sum"));
    SmartPtr<LuaScriptWrapper> cached(LuaScriptWrapper::Create(new_target.Get(), new_holder.Get(), true));
    SmartPtr<LuaVar> held = new_holder->Map_Global_From_Lua("Target");
    EXPECT_EQ(cached.Get(), held.Get()) << "the restored wrapper is the cached one for the pair";
}

TEST_F(ScriptSaveLoadTest, AScriptAskedToStopStillStopsAfterALoad)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Stopping", "function W() while true do coroutine.yield(true) end end\n");
    script->Create_Thread("W", nullptr, false);
    script->Request_Exit();
    ASSERT_TRUE(Save_To(script.Get(), "stopping.bin"));
    EXPECT_TRUE(Reported("ExitFlag == false"));
    SmartPtr<LuaScriptClass> loaded = Load_From("stopping.bin", "Stopping");
    EXPECT_TRUE(loaded->Is_Finished());
    loaded->Pump_Threads();
    EXPECT_EQ(nullptr, loaded->Get_State());
}

TEST_F(ScriptSaveLoadTest, DamagedSavesFailWithoutCrashing)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Damaged", SavedScript);
    script->Map_Global_To_Lua(new BlockingStatus, "Status");
    script->Create_Thread("Live", nullptr, false);
    script->Pump_Threads();
    ASSERT_TRUE(Save_To(script.Get(), "good.bin"));
    std::string good = Read_Whole_File(Root + "/good.bin");
    ASSERT_GT(good.size(), 64u);
    // Cut short at many places, and with bytes flipped inside the thread's state.
    for (size_t cut : {good.size() / 4, good.size() / 2, good.size() - 3}) {
        Make_File("cut.bin", good.substr(0, cut));
        bool ok = true;
        SmartPtr<LuaScriptClass> loaded = Load_From("cut.bin", "Damaged", &ok);
        EXPECT_FALSE(ok) << "cut at " << cut;
        Forget_Reports();
    }
    for (size_t at = good.size() / 2; at < good.size(); at += good.size() / 16 + 1) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
        Make_File("flipped.bin", flipped);
        SmartPtr<LuaScriptClass> loaded = Load_From("flipped.bin", "Damaged");
        Forget_Reports();
    }
}

TEST_F(ScriptSaveLoadTest, SavingAnExitingScriptIsReportedAndStillWritten)
{
    SmartPtr<LuaScriptClass> script = Load_Script("Exiting", "x = 1\n");
    script->Request_Exit();
    EXPECT_TRUE(Save_To(script.Get(), "exiting.bin"));
    EXPECT_TRUE(Reported("ExitFlag == false"));
}

}   // namespace
