// What the shell does for the script system: the reset right after the movement classes
// in the start-up table, the network script debugger started only when its setting is
// on (on loopback, from "LOCALPORT="), serviced through the main loop's host and taken
// down by the orderly shutdown, the window's one-message step for a halted script, and
// the save counter advanced once per save before any chunk is written.
#include "Game/CommandLine.h"
#include "Game/Globals.h"
#include "Game/Init.h"
#include "Game/Korvadyn.h"
#include "Game/MainLoop.h"
#include "Game/MainWindowHost.h"
#include "Game/SaveLoadManager.h"
#include "QVLua/LuaNetworkDebugger.h"
#include "QVLua/LuaScript.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Registry.h"
#include "platform/WindowSystem.h"

#include "support/FileLayerSandbox.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const PROGRAM_KEY = "Software\\Quorvane\\Korvadyn VTR";

// Copies of the real start-up rows, so a fake can stand in for a manager.
int Row_Of(const char* name)
{
    for (int i = 0; i < StartupStepCount; ++i) {
        if (std::string(StartupSteps[i].Name) == name) return i;
    }
    return -1;
}

bool MovementClassesStart = true;
bool Fake_Movement_Classes() { return MovementClassesStart; }
void No_Shutdown() {}

class ScriptServicesTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        Reset_Shell_Globals_For_Test();
        Reset_Command_Line_For_Test();
        LuaScriptClass::Clear_Search_Paths_For_Test();
        LuaScriptClass::Shutdown_Script_System();
        LuaScriptClass::Initialize_Script_System();
        LuaNetworkDebuggerClass::Reset_Configuration_For_Test();
    }
    void TearDown() override
    {
        for (SmartPtr<LuaScriptClass>& script : Scripts) {
            if (script->Get_State() != nullptr && (script->Is_In_Use() || !script->Is_Pooled())) script->Release_State();
        }
        Scripts.clear();
        LuaScriptClass::Shutdown_Script_System();
        LuaScriptClass::Clear_Search_Paths_For_Test();
        LuaScriptClass::Set_Suspension_Message_Pump(nullptr);
        LuaNetworkDebuggerClass::Destroy_Debug_Server();
        NetworkClass::Get()->Shutdown();
        LuaNetworkDebuggerClass::Reset_Configuration_For_Test();
        Reset_Command_Line_For_Test();
        FileLayerSandbox::TearDown();
    }

    LuaScriptClass* New_Script()
    {
        Scripts.push_back(SmartPtr<LuaScriptClass>(new LuaScriptClass));
        return Scripts.back().Get();
    }

    std::vector<SmartPtr<LuaScriptClass>> Scripts;
};

TEST_F(ScriptServicesTest, ScriptSystemIsResetRightAfterTheMovementClassesStart)
{
    const int movement = Row_Of("TheMovementClassManagerClass");
    const int reset = Row_Of("ScriptSystemReset");
    ASSERT_GE(movement, 0);
    ASSERT_EQ(reset, movement + 1) << "the reset follows the movement classes at once";
    const StartupStepStruct& row = StartupSteps[reset];
    EXPECT_EQ(row.OnFailure, STARTUP_CANNOT_FAIL);
    EXPECT_EQ(row.ProgressLine, nullptr) << "the reset writes no line of its own";
    EXPECT_EQ(row.LogName, nullptr);

    struct Case
    {
        bool        MovementStarts;
        bool        StartUpSucceeds;
        bool        ScriptsReset;
        const char* What;
    };
    const Case cases[] = {
        {true, true, true, "after the movement classes started, every script is let go and the counter restarts"},
        {false, false, false, "a failed movement-class start ends the start-up before the reset"},
    };
    for (const Case& c : cases) {
        LuaScriptClass::Shutdown_Script_System();
        LuaScriptClass::Initialize_Script_System();
        LuaScriptClass* before = New_Script();
        ASSERT_EQ(LuaScriptClass::Get_Script_Map().size(), 1u);
        StartupStepStruct table[] = {StartupSteps[movement], StartupSteps[reset]};
        table[0].Run = Fake_Movement_Classes;
        MovementClassesStart = c.MovementStarts;
        EXPECT_EQ(Run_Startup_Steps(table, 2, No_Shutdown), c.StartUpSucceeds) << c.What;
        EXPECT_EQ(LuaScriptClass::Get_Script_Map().empty(), c.ScriptsReset) << c.What;
        if (c.ScriptsReset) {
            EXPECT_FALSE(LuaScriptClass::Is_Fresh_Reset()) << "the start-up is not a campaign's fresh reset";
            EXPECT_EQ(New_Script()->Get_Instance_ID(), before->Get_Instance_ID()) << "ids count from 1 again";
        }
    }
}

TEST_F(ScriptServicesTest, DebugServerStartsOnlyWhenItsSettingIsOnAndListensOnLoopback)
{
    SettingsSandboxClass settings;
    // A port of this process's own, since test programs run side by side.
    const uint16_t first_port = static_cast<uint16_t>(40000 + (::getpid() % 2000) * 10);
    TheCommandLine.LocalPort = first_port;

    Start_Script_Debugger();
    EXPECT_EQ(LuaNetworkDebuggerClass::Get_Instance(), nullptr) << "off by default";
    EXPECT_FALSE(NetworkClass::Get()->Is_Running());

    {
        RegistryClass program(PROGRAM_KEY, true);
        program.Set_Int(SCRIPT_DEBUGGER_SETTING, 1);
    }
    Start_Script_Debugger();
    ASSERT_NE(LuaNetworkDebuggerClass::Get_Instance(), nullptr);
    NetworkClass* network = NetworkClass::Get();
    ASSERT_TRUE(network->Is_Running());
    EXPECT_EQ(network->Get_Bind_Address(), PLATFORM_IPV4_LOOPBACK);
    EXPECT_GE(network->Get_Port(), first_port) << "the first port tried is the LOCALPORT= value";
    EXPECT_LT(network->Get_Port(), first_port + 10);

    // A tool on loopback connects: the loop's host services the server, and from then on
    // the game keeps running without the focus.
    NetworkClass tool_network;
    ASSERT_TRUE(tool_network.Init(0, 0));
    SmartPtr<LuaNetworkDebuggerClass> tool(new LuaNetworkDebuggerClass(&tool_network));
    ASSERT_TRUE(tool->System_Initialize());
    tool->Connect_To_Local_Server(network->Get_Port());
    MainLoopHostClass& host = Get_Main_Loop_Host();
    EXPECT_FALSE(host.Debugger_Has_Request());
    for (int round = 0; round < 5000 && !host.Debugger_Has_Request(); ++round) {
        host.Service_Script_Debugger();
        tool->Service();
    }
    EXPECT_TRUE(host.Debugger_Has_Request());

    Shutdown_Systems();
    EXPECT_EQ(LuaNetworkDebuggerClass::Get_Instance(), nullptr) << "the orderly shutdown takes the server down";
    EXPECT_FALSE(network->Is_Running()) << "with the network it started";
    EXPECT_FALSE(host.Debugger_Has_Request());
    tool = nullptr;
    tool_network.Shutdown();
}

TEST_F(ScriptServicesTest, HaltedScriptStepTakesOneMessageAndKeepsTheQuitForTheLoop)
{
    WindowSystemClass::Initialize(WINDOW_SYSTEM_HEADLESS);
    WindowMessageStruct message;
    Pump_One_Window_Message();   // nothing waiting: nothing happens
    EXPECT_FALSE(WindowSystemClass::Peek_Message(message));

    WindowSystemClass::Post_Quit_Message(0);
    Pump_One_Window_Message();
    ASSERT_TRUE(WindowSystemClass::Peek_Message(message)) << "the quit message waits for the main loop";
    EXPECT_EQ(message.Message, static_cast<unsigned>(WM_QUIT));
    WindowSystemClass::Shutdown();
}

// An owner that collects a script's garbage once per save, as script owners do, and
// notes how many scripts are alive right after.
LuaScriptClass* SavedScript = nullptr;
std::vector<size_t> AliveWhileSaving;
bool Save_Script_Owner(ChunkWriterClass* writer)
{
    SavedScript->Collect_Garbage_Once_Per_Save();
    AliveWhileSaving.push_back(LuaScriptClass::Get_Script_Map().size());
    return writer->Write("s", 1);
}

TEST_F(ScriptServicesTest, EachSaveAdvancesTheSaveCounterBeforeItsChunks)
{
    setenv("XDG_DATA_HOME", (Root + "/data").c_str(), 1);
    SaveLoadManagerClass::Use_Local_User_Data = true;
    TheSaveLoadManager.Reset_For_Test();
    // Saved first and second: the script is collected in the first owner only.
    TheSaveLoadManager.Register_Chunk_Owner(SaveLoadManagerClass::CHUNK_PLAYER_LIST, Save_Script_Owner, nullptr);
    TheSaveLoadManager.Register_Chunk_Owner(SaveLoadManagerClass::CHUNK_GAME_MODES, Save_Script_Owner, nullptr);

    // Four pooled copies: one in use, three idle.
    Make_File("Plan.lua", "ScriptPoolCount = 4\nfunction Base_Definitions() end\n");
    Scripts.push_back(LuaScriptClass::Get_Pooled_Script("Plan"));
    ASSERT_TRUE(Scripts.back());
    SavedScript = Scripts.back().Get();
    SavedScript->Collect_Garbage_Once_Per_Save();
    ASSERT_EQ(LuaScriptClass::Get_Script_Map().size(), 4u) << "no save yet: nothing to collect";

    AliveWhileSaving.clear();
    ASSERT_TRUE(TheSaveLoadManager.Save(0, L"First"));
    EXPECT_EQ(AliveWhileSaving, (std::vector<size_t>{1, 1})) << "the idle copies went once, in the first chunk";

    // Another idle copy between saves stays until the next save.
    Scripts.push_back(LuaScriptClass::Get_Pooled_Script("Plan"));
    Scripts.back()->Release_State();
    SavedScript->Collect_Garbage_Once_Per_Save();
    ASSERT_EQ(LuaScriptClass::Get_Script_Map().size(), 2u);
    AliveWhileSaving.clear();
    ASSERT_TRUE(TheSaveLoadManager.Save(0, L"Second"));
    EXPECT_EQ(AliveWhileSaving, (std::vector<size_t>{1, 1}));

    TheSaveLoadManager.Reset_For_Test();
    unsetenv("XDG_DATA_HOME");
}

} // namespace
