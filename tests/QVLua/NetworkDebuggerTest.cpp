// The network script debugger over loopback: a client and the game's server in one
// process. The client lists scripts, attaches, sets a breakpoint, hears of the
// suspension, inspects a variable, runs text and lets the script go on; peers that
// are not allowed and truncated messages are refused.

#include "ScriptFixture.h"

#include "QVLua/LuaNetworkDebugger.h"
#include "interpreter/LuaInterpreter.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

// What the client heard.
class ClientRecorder : public LuaDebugClientCallbackClass
{
public:
    void Remote_Connected(int) override { Connected = true; }
    void Remote_Scripts(int, const std::vector<LuaDebugScriptInfoStruct>& scripts) override { Scripts = scripts; }
    void Remote_Child_Script_List(int, int script_id, const std::vector<std::string>& paths) override
    {
        AttachedScript = script_id;
        Children = paths;
    }
    void Remote_Script_Suspended(int, int script_id, int thread_id, const std::string& path,
                                 const std::vector<std::string>& levels,
                                 const std::vector<LuaDebugThreadInfoStruct>& threads) override
    {
        SuspendedScript = script_id;
        SuspendedThread = thread_id;
        SuspendedPath = path;
        Levels = levels;
        Threads = threads;
        ++Suspensions;
    }
    void Remote_Dump_Var(int, int, const std::string& name, int type, const std::string& text) override
    {
        VarName = name;
        VarType = type;
        VarText = text;
        ++Dumps;
    }
    void Remote_Threads(int, const std::vector<LuaDebugThreadInfoStruct>& threads) override
    {
        ThreadList = threads;
        ++ThreadAnswers;
    }
    void Remote_Execute_Text(int, int, const std::string& text) override { Executed.push_back(text); }
    void Remote_Output(const std::string& text, int kind) override { Output.push_back(std::to_string(kind) + ":" + text); }

    bool                                  Connected = false;
    std::vector<LuaDebugScriptInfoStruct> Scripts;
    int                                   AttachedScript = -1;
    std::vector<std::string>              Children;
    int                                   SuspendedScript = -1;
    int                                   SuspendedThread = -2;
    std::string                           SuspendedPath;
    std::vector<std::string>              Levels;
    std::vector<LuaDebugThreadInfoStruct> Threads;
    int                                   Suspensions = 0;
    std::string                           VarName;
    int                                   VarType = -99;
    std::string                           VarText;
    int                                   Dumps = 0;
    std::vector<LuaDebugThreadInfoStruct> ThreadList;
    int                                   ThreadAnswers = 0;
    std::vector<std::string>              Executed;
    std::vector<std::string>              Output;
};

class NetworkDebuggerTest : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        LuaNetworkDebuggerClass::Reset_Configuration_For_Test();
        LuaNetworkDebuggerClass::Set_First_Port(0);   // any free port: tests run side by side
        ClientNetwork.Set_Bind_Address(PLATFORM_IPV4_LOOPBACK);
        ASSERT_TRUE(ClientNetwork.Init(0, 0));
        Client = new LuaNetworkDebuggerClass(&ClientNetwork);
        ASSERT_TRUE(Client->System_Initialize());
        Recorder = new ClientRecorder;
        Client->Set_Client_Callbacks(Recorder.Get());
    }
    void TearDown() override
    {
        Client = nullptr;
        ClientNetwork.Shutdown();
        LuaNetworkDebuggerClass::Destroy_Debug_Server();
        NetworkClass::Get()->Shutdown();
        LuaNetworkDebuggerClass::Reset_Configuration_For_Test();
        ScriptFixture::TearDown();
    }

    // Services both ends until the condition holds; false when it never does.
    bool Serve_Until(const std::function<bool()>& condition, int rounds = 5000)
    {
        for (int i = 0; i < rounds; ++i) {
            LuaNetworkDebuggerClass::Service_Debug_Server();
            Client->Service();
            if (condition()) return true;
        }
        return false;
    }

    bool Start_And_Connect()
    {
        if (!LuaNetworkDebuggerClass::Create_Debug_Server()) return false;
        Client->Connect_To_Local_Server(NetworkClass::Get()->Get_Port());
        return Serve_Until([&] { return Recorder->Connected; });
    }

    NetworkClass                      ClientNetwork;
    SmartPtr<LuaNetworkDebuggerClass> Client;
    SmartPtr<ClientRecorder>          Recorder;
};

// Stands in front of the server's callbacks during a suspension: services the client
// too, and runs the client's next step each time.
class SuspensionDriver : public LuaDebugCallbackClass
{
public:
    SuspensionDriver(LuaDebugCallbackClass* server, LuaNetworkDebuggerClass* client) : Server(server), Client(client) {}
    void Debug_Service() override
    {
        Server->Debug_Service();
        Client->Service();
        if (++Rounds > 20000) LuaScriptClass::Debug_Continue();   // never hang a failing test
        if (Step) Step();
    }
    void Script_Suspended(LuaScriptClass* script) override { Server->Script_Suspended(script); }
    void Script_Added(LuaScriptClass* script) override { Server->Script_Added(script); }
    void Script_Removed(LuaScriptClass* script) override { Server->Script_Removed(script); }
    bool Is_Debugger_Attached() override { return Server->Is_Debugger_Attached(); }

    SmartPtr<LuaDebugCallbackClass> Server;
    LuaNetworkDebuggerClass*        Client;
    std::function<void()>           Step;
    int                             Rounds = 0;
};

const char* const WatchedScript =
    "function Worker()\n"             // 1
    "  local health = 41.5\n"         // 2
    "  health = health + 1\n"         // 3
    "  Done = health\n"               // 4
    "  coroutine.yield(true)\n"       // 5
    "end\n";                          // 6

TEST_F(NetworkDebuggerTest, ClientListsAttachesBreaksInspectsAndContinues)
{
    LuaNetworkDebuggerClass::Set_Server_Enabled(true);
    SmartPtr<LuaScriptClass> script = Load_Script("Watched", WatchedScript);
    script->Create_Thread("Worker", nullptr, false);
    ASSERT_TRUE(Start_And_Connect());
    EXPECT_TRUE(LuaNetworkDebuggerClass::Is_Debugger_Connected());
    int server_id = 0;   // the client's only record

    Client->Send_Scripts_Request(server_id);
    ASSERT_TRUE(Serve_Until([&] { return !Recorder->Scripts.empty(); }));
    ASSERT_EQ(1u, Recorder->Scripts.size());
    EXPECT_EQ(script->Get_Instance_ID(), Recorder->Scripts[0].ID);
    EXPECT_EQ("./Watched.lua", Recorder->Scripts[0].Path);

    Client->Send_Threads_Request(server_id, script->Get_Instance_ID());
    ASSERT_TRUE(Serve_Until([&] { return Recorder->ThreadAnswers == 1; }));
    ASSERT_EQ(1u, Recorder->ThreadList.size());
    EXPECT_EQ("Worker", Recorder->ThreadList[0].Name);

    Client->Send_Attach_Request(server_id, script->Get_Instance_ID());
    ASSERT_TRUE(Serve_Until([&] { return Recorder->AttachedScript == script->Get_Instance_ID(); }));
    EXPECT_EQ(1, script->Get_Debug_Mode());
    ASSERT_EQ(1u, Recorder->Children.size());
    EXPECT_EQ("./Watched.lua", Recorder->Children[0]);

    Client->Send_Add_Breakpoint_Request(server_id, script->Get_Instance_ID(), -1, "./Watched.lua", 3, "");
    ASSERT_TRUE(Serve_Until([&] { return LuaScriptClass::Get_Breakpoint_Count() == 1; }));

    SmartPtr<SuspensionDriver> driver(new SuspensionDriver(LuaScriptClass::Get_Debug_Callbacks(), Client.Get()));
    bool asked = false;
    bool executed = false;
    driver->Step = [&] {
        if (Recorder->Suspensions == 1 && !asked) {
            asked = true;
            Client->Send_Dump_Var_Request(server_id, script->Get_Instance_ID(), "health");
        } else if (Recorder->Dumps == 1 && !executed) {
            executed = true;
            Client->Send_Execute_Text_Request(server_id, script->Get_Instance_ID(), "Typed = ");
            Client->Send_Execute_Text_Request(server_id, script->Get_Instance_ID(), "7");
        } else if (Recorder->Executed.size() == 2 && LuaScriptClass::Is_Debug_Suspended()) {
            Client->Send_Continue_Request(server_id);
        }
    };
    LuaScriptClass::Set_Debug_Callbacks(driver.Get());
    script->Pump_Threads();
    LuaScriptClass::Set_Debug_Callbacks(driver->Server.Get());

    EXPECT_EQ(1, Recorder->Suspensions);
    EXPECT_EQ(script->Get_Instance_ID(), Recorder->SuspendedScript);
    EXPECT_EQ(0, Recorder->SuspendedThread);
    EXPECT_EQ("./Watched.lua", Recorder->SuspendedPath);
    ASSERT_FALSE(Recorder->Levels.empty());
    EXPECT_EQ("./Watched.lua:3:Lua:global:Worker", Recorder->Levels.back());
    EXPECT_EQ("health", Recorder->VarName);
    EXPECT_EQ(LUA_TNUMBER, Recorder->VarType);
    EXPECT_EQ("41", Recorder->VarText);
    ASSERT_EQ(2u, Recorder->Executed.size());
    EXPECT_EQ("\r\n  > ", Recorder->Executed[0]) << "an unfinished statement waits for more";
    EXPECT_EQ("\r\n> ", Recorder->Executed[1]);
    EXPECT_EQ(7.0, Number_Global(script.Get(), "Typed"));
    EXPECT_EQ(42.5, Number_Global(script.Get(), "Done")) << "the script went on after the continue";
}

TEST_F(NetworkDebuggerTest, ScriptOutputReachesTheDebugger)
{
    LuaNetworkDebuggerClass::Set_Server_Enabled(true);
    ASSERT_TRUE(Start_And_Connect());
    SmartPtr<LuaScriptClass> script = Load_Script("Talks", "_ScriptMessage('hello')\nlc(2.5)\n");
    ASSERT_TRUE(Serve_Until([&] { return Recorder->Output.size() >= 2; }));
    EXPECT_EQ("0:hello\n", Recorder->Output[0]);
    EXPECT_EQ("1:type = number, value = 2.500000", Recorder->Output[1]);
}

TEST_F(NetworkDebuggerTest, RequestsForUnknownScriptsAnswerEmpty)
{
    LuaNetworkDebuggerClass::Set_Server_Enabled(true);
    ASSERT_TRUE(Start_And_Connect());
    Client->Send_Threads_Request(0, 999);
    Client->Send_Dump_Var_Request(0, 999, "x");
    ASSERT_TRUE(Serve_Until([&] { return Recorder->ThreadAnswers == 1 && Recorder->Dumps == 1; }));
    EXPECT_TRUE(Recorder->ThreadList.empty());
    EXPECT_EQ(-1, Recorder->VarType);
    EXPECT_EQ("", Recorder->VarText);
}

TEST_F(NetworkDebuggerTest, TheServerRunsOnlyWhenSwitchedOn)
{
    EXPECT_FALSE(LuaNetworkDebuggerClass::Create_Debug_Server());
    EXPECT_FALSE(NetworkClass::Get()->Is_Running());
}

TEST_F(NetworkDebuggerTest, APeerThatIsNotAllowedIsNeverTaken)
{
    LuaNetworkDebuggerClass::Set_Server_Enabled(true);
    LuaNetworkDebuggerClass::Set_Allowed_Peers({0x0A000001u});   // 10.0.0.1 only
    ASSERT_TRUE(LuaNetworkDebuggerClass::Create_Debug_Server());
    Client->Connect_To_Local_Server(NetworkClass::Get()->Get_Port());
    EXPECT_FALSE(Serve_Until([&] { return Recorder->Connected; }, 300));
    EXPECT_EQ(0, LuaNetworkDebuggerClass::Get_Instance()->Get_Connection_Count());
    EXPECT_FALSE(LuaNetworkDebuggerClass::Is_Debugger_Connected());
}

TEST_F(NetworkDebuggerTest, TruncatedAndUnknownMessagesAreDropped)
{
    LuaNetworkDebuggerClass::Set_Server_Enabled(true);
    ASSERT_TRUE(Start_And_Connect());
    ConnectionClass* connection = ClientNetwork.Get_Connection_Manager()->Get_Connection(0);
    ASSERT_NE(nullptr, connection);
    PacketTypeClass debugger_type(13, 4);
    // A threads request without its script id, a dump-table request claiming a
    // billion positions, and an id nobody knows.
    struct Case
    {
        std::vector<uint32_t> Fields;
    };
    const Case cases[] = {{{4}}, {{20, 1, 7, 0, 1000000000u}}, {{99}}};
    for (const Case& c : cases) {
        PacketClass* packet = ClientNetwork.Get_Packet();
        ASSERT_NE(nullptr, packet);
        debugger_type.Add_Type_Header(packet);
        for (uint32_t field : c.Fields) packet->Stream().Add_Bits(field, c.Fields.size() == 5 && field == 0 ? 8 : 32);
        ASSERT_TRUE(connection->Send(packet));
    }
    Client->Send_Threads_Request(0, 999);
    ASSERT_TRUE(Serve_Until([&] { return Recorder->ThreadAnswers == 1; }));
    EXPECT_EQ(1, Recorder->ThreadAnswers) << "only the well-formed request was answered";
    EXPECT_TRUE(LuaNetworkDebuggerClass::Is_Debugger_Connected()) << "the connection stays";
}

TEST_F(NetworkDebuggerTest, LosingTheDebuggerResetsDebugging)
{
    LuaNetworkDebuggerClass::Set_Server_Enabled(true);
    ASSERT_TRUE(Start_And_Connect());
    SmartPtr<LuaScriptClass> script = Load_Script("Left", WatchedScript);
    script->Start_Debugging(false);
    Client->Send_Add_Breakpoint_Request(0, script->Get_Instance_ID(), -1, "./Left.lua", 3, "");
    ASSERT_TRUE(Serve_Until([&] { return LuaScriptClass::Get_Breakpoint_Count() == 1; }));
    Client->Remove_Connection(0);
    ASSERT_TRUE(Serve_Until([&] { return LuaNetworkDebuggerClass::Get_Instance()->Get_Connection_Count() == 0; }));
    EXPECT_EQ(0, LuaScriptClass::Get_Breakpoint_Count());
    EXPECT_EQ(0, script->Get_Debug_Mode());
}

}   // namespace
