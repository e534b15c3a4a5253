// The network script debugger: transport, message set and the glue to the core.

#include "QVLua/LuaNetworkDebugger.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "platform/Clock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

LuaNetworkDebuggerClass* LuaNetworkDebuggerClass::_Instance = nullptr;

namespace
{

// The debugger's packet type: 13 in the first 4 bits.
const PacketTypeClass LuaDebuggerPacketType(13, 4);

constexpr uint32_t KEEP_ALIVE_INTERVAL_MS = 5001;
// Longest text a string field carries; longer texts are cut.
constexpr size_t MAX_FIELD_TEXT = 254;
// Ports tried when the debugger starts the network itself.
constexpr int PORT_ATTEMPTS = 10;
// No message may grow past what one datagram carries.
constexpr int MAX_MESSAGE_BYTES = 60000;

bool                  ServerEnabled = false;
uint32_t              ListenAddress = PLATFORM_IPV4_LOOPBACK;
std::vector<uint32_t> AllowedPeers = {PLATFORM_IPV4_LOOPBACK};
uint16_t              FirstPort = 1234;

SmartPtr<LuaNetworkDebuggerClass> HeldInstance;        // made by Create_Debug_Server
bool                              InitialisedByCreate = false;

std::string Field_Text(const std::string& text)
{
    return (text.size() > MAX_FIELD_TEXT) ? text.substr(0, MAX_FIELD_TEXT) : text;
}

int Field_Bytes(const std::string& text)
{
    return 1 + static_cast<int>(std::min(text.size(), MAX_FIELD_TEXT));
}

}   // namespace

// ---------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------

class LuaNetworkDebuggerClass::MessageWriter
{
public:
    // A standard packet, or one of the given size when it would not fit one.
    MessageWriter(NetworkClass* network, int message_id, int bytes = 0)
        : Network(network)
    {
        bytes += 16;
        if (bytes > MAX_MESSAGE_BYTES) {
            QV_ASSERT(bytes <= MAX_MESSAGE_BYTES);
            return;
        }
        Packet = network->Get_Packet(bytes > PacketPoolClass::STANDARD_SIZE ? bytes : 0);
        if (Packet == nullptr) return;
        LuaDebuggerPacketType.Add_Type_Header(Packet);
        Add_Int(message_id);
    }
    ~MessageWriter()
    {
        if (Packet != nullptr) Network->Return_Packet(Packet);
    }
    void Add_Int(int value) { Ok &= Packet != nullptr && Packet->Stream().Add_Bits(static_cast<uint32_t>(value), 32); }
    void Add_String(const std::string& text) { Ok &= Packet != nullptr && Packet->Stream().Add_String(Field_Text(text).c_str()); }
    bool Has_Packet() const { return Packet != nullptr; }
    bool Is_Whole() const { return Packet != nullptr && Ok; }
    // The packet leaves the writer (the connection takes it).
    PacketClass* Take()
    {
        PacketClass* packet = Packet;
        Packet = nullptr;
        return packet;
    }

private:
    NetworkClass* Network;
    PacketClass*  Packet = nullptr;
    bool          Ok = true;
};

// Reads the fields of a received message; every count is bounded by what is left, and
// a message that runs short marks itself failed instead of acting on zeros.
class LuaNetworkDebuggerClass::MessageReader
{
public:
    explicit MessageReader(PacketClass* packet) : Packet(packet) {}
    int Get_Int()
    {
        if (Packet->Stream().Get_Bits_Left() < 32) {
            Failed = true;
            return 0;
        }
        return static_cast<int>(Packet->Stream().Get_Bits(32));
    }
    std::string Get_String()
    {
        std::string text;
        if (!Packet->Stream().Get_String(text)) Failed = true;
        return text;
    }
    // A count of elements each at least `bits_each' long.
    int Get_Count(int bits_each)
    {
        int count = Get_Int();
        if (Failed || count < 0 || count > Packet->Stream().Get_Bits_Left() / bits_each) {
            Failed = true;
            return 0;
        }
        return count;
    }
    bool Is_Failed() const { return Failed; }

private:
    PacketClass* Packet;
    bool         Failed = false;
};

const LuaNetworkDebuggerClass::HandlerStruct LuaNetworkDebuggerClass::Handlers[] = {
    {LUA_DEBUG_CONNECT, &LuaNetworkDebuggerClass::Process_Connect},
    {LUA_DEBUG_DISCONNECT, &LuaNetworkDebuggerClass::Process_Disconnect},
    {LUA_DEBUG_SCRIPTS_REQUEST, &LuaNetworkDebuggerClass::Process_Scripts_Request},
    {LUA_DEBUG_THREADS_REQUEST, &LuaNetworkDebuggerClass::Process_Threads_Request},
    {LUA_DEBUG_ADD_BREAKPOINT_REQUEST, &LuaNetworkDebuggerClass::Process_Add_Breakpoint_Request},
    {LUA_DEBUG_REMOVE_BREAKPOINT_REQUEST, &LuaNetworkDebuggerClass::Process_Remove_Breakpoint_Request},
    {LUA_DEBUG_BREAK_REQUEST, &LuaNetworkDebuggerClass::Process_Break_Request},
    {LUA_DEBUG_STEP_OVER_REQUEST, &LuaNetworkDebuggerClass::Process_Step_Over_Request},
    {LUA_DEBUG_STEP_INTO_REQUEST, &LuaNetworkDebuggerClass::Process_Step_Into_Request},
    {LUA_DEBUG_STEP_OUT_REQUEST, &LuaNetworkDebuggerClass::Process_Step_Out_Request},
    {LUA_DEBUG_KEEP_ALIVE, &LuaNetworkDebuggerClass::Process_Keep_Alive},
    {LUA_DEBUG_ATTACH_REQUEST, &LuaNetworkDebuggerClass::Process_Attach_Request},
    {LUA_DEBUG_SELECT_SCRIPT_REQUEST, &LuaNetworkDebuggerClass::Process_Select_Script_Request},
    {LUA_DEBUG_SELECT_THREAD_REQUEST, &LuaNetworkDebuggerClass::Process_Select_Thread_Request},
    {LUA_DEBUG_CONTINUE_REQUEST, &LuaNetworkDebuggerClass::Process_Continue_Request},
    {LUA_DEBUG_DUMP_VAR_REQUEST, &LuaNetworkDebuggerClass::Process_Dump_Var_Request},
    {LUA_DEBUG_DUMP_TABLE_REQUEST, &LuaNetworkDebuggerClass::Process_Dump_Table_Request},
    {LUA_DEBUG_SET_CALLSTACK_DEPTH_REQUEST, &LuaNetworkDebuggerClass::Process_Set_Callstack_Depth_Request},
    {LUA_DEBUG_SCRIPTS_RESPONSE, &LuaNetworkDebuggerClass::Process_Scripts_Response},
    {LUA_DEBUG_THREADS_RESPONSE, &LuaNetworkDebuggerClass::Process_Threads_Response},
    {LUA_DEBUG_SCRIPT_ADDED_RESPONSE, &LuaNetworkDebuggerClass::Process_Script_Added_Response},
    {LUA_DEBUG_SCRIPT_REMOVED_RESPONSE, &LuaNetworkDebuggerClass::Process_Script_Removed_Response},
    {LUA_DEBUG_SCRIPT_SUSPENDED_RESPONSE, &LuaNetworkDebuggerClass::Process_Script_Suspended_Response},
    {LUA_DEBUG_DUMP_VAR_RESPONSE, &LuaNetworkDebuggerClass::Process_Dump_Var_Response},
    {LUA_DEBUG_DUMP_TABLE_RESPONSE, &LuaNetworkDebuggerClass::Process_Dump_Table_Response},
    {LUA_DEBUG_CHILD_SCRIPT_LIST_RESPONSE, &LuaNetworkDebuggerClass::Process_Child_Script_List_Response},
    {LUA_DEBUG_OUTPUT_TO_DEBUGGER, &LuaNetworkDebuggerClass::Process_Output_To_Debugger},
    {LUA_DEBUG_EXECUTE_TEXT_REQUEST, &LuaNetworkDebuggerClass::Process_Execute_Text_Request},
    {LUA_DEBUG_EXECUTE_TEXT_RESPONSE, &LuaNetworkDebuggerClass::Process_Execute_Text_Response},
};

// The script reports' output hook into the debugger.
void Send_Script_Output_To_Debugger(const char* text, int kind)
{
    LuaNetworkDebuggerClass::Send_Output_To_Debugger(text, kind);
}

// ---------------------------------------------------------------------------------
// Life and configuration
// ---------------------------------------------------------------------------------

LuaNetworkDebuggerClass::LuaNetworkDebuggerClass(NetworkClass* own_network)
    : Network(own_network != nullptr ? own_network : NetworkClass::Get()), OwnNetwork(own_network != nullptr)
{
    if (!OwnNetwork) {
        QV_ASSERT(_Instance == nullptr);
        if (_Instance == nullptr) _Instance = this;
    }
}

LuaNetworkDebuggerClass::~LuaNetworkDebuggerClass()
{
    if (Initialized) System_Shutdown();
    if (_Instance == this) _Instance = nullptr;
}

void LuaNetworkDebuggerClass::Set_Server_Enabled(bool enabled) { ServerEnabled = enabled; }
void LuaNetworkDebuggerClass::Set_Listen_Address(uint32_t address) { ListenAddress = address; }
void LuaNetworkDebuggerClass::Set_Allowed_Peers(const std::vector<uint32_t>& peers) { AllowedPeers = peers; }
void LuaNetworkDebuggerClass::Set_First_Port(uint16_t port) { FirstPort = port; }

void LuaNetworkDebuggerClass::Reset_Configuration_For_Test()
{
    ServerEnabled = false;
    ListenAddress = PLATFORM_IPV4_LOOPBACK;
    AllowedPeers = {PLATFORM_IPV4_LOOPBACK};
    FirstPort = 1234;
}

bool LuaNetworkDebuggerClass::Is_Allowed_Peer(uint32_t address) const
{
    for (uint32_t peer : AllowedPeers) {
        if (peer == address) return true;
    }
    return false;
}

bool LuaNetworkDebuggerClass::System_Initialize()
{
    if (!Network->Is_Running()) {
        Network->Set_Bind_Address(ListenAddress);
        for (int i = 0; i < PORT_ATTEMPTS && !Network->Is_Running(); ++i) {
            if (Network->Init(static_cast<uint16_t>(FirstPort + i), 0)) NetworkStartedByDebugger = true;
        }
        if (!Network->Is_Running()) return false;
    }
    ConnectionManagerClass* manager = Network->Get_Connection_Manager();
    if (manager == nullptr) {
        QV_ASSERT(manager != nullptr);
        if (NetworkStartedByDebugger) Network->Shutdown();
        return false;
    }
    if (NetworkStartedByDebugger) {
        std::string program = program_invocation_short_name;
        size_t dot = program.find_last_of('.');
        if (dot != std::string::npos) program.erase(dot);
        char name[128];
        std::snprintf(name, sizeof(name), "%s:%d", program.c_str(), static_cast<int>(::getpid()));
        manager->Set_Local_Name(name);
    }
    if (!OwnNetwork) LuaScriptClass::Set_Debug_Callbacks(new LuaDebugCallbacks(this));
    CurrentConnection = -1;
    Initialized = true;
    return true;
}

void LuaNetworkDebuggerClass::System_Shutdown()
{
    if (!Initialized) return;
    if (NetworkStartedByDebugger && Network->Is_Running()) Network->Shutdown();
    NetworkStartedByDebugger = false;
    // The records' connections went with the network's manager.
    if (!Network->Is_Running()) {
        for (ClientConnectionStruct& record : ClientConnections) record.Connection = nullptr;
    }
    if (!OwnNetwork) LuaScriptClass::Set_Debug_Callbacks(nullptr);
    Initialized = false;
}

bool LuaNetworkDebuggerClass::Start_Server()
{
    ConnectionManagerClass* manager = Network->Get_Connection_Manager();
    if (manager == nullptr) {
        QV_ASSERT(manager != nullptr);
        return false;
    }
    if (manager->Has_Listening_Connection()) return true;
    return manager->Create_Listening_Connection();
}

bool LuaNetworkDebuggerClass::Stop_Server()
{
    ConnectionManagerClass* manager = Network->Get_Connection_Manager();
    if (manager != nullptr && manager->Has_Listening_Connection()) manager->Destroy_Listening_Connection();
    return true;
}

// Runs only when the host switched the server on.
bool LuaNetworkDebuggerClass::Create_Debug_Server()
{
    if (!ServerEnabled) return false;
    if (_Instance != nullptr) {
        if (!_Instance->Initialized) {
            if (!_Instance->System_Initialize()) {
                QV_ASSERT(!"_Instance->System_Initialize() == false");
                return false;
            }
            InitialisedByCreate = true;
        }
        if (!_Instance->Start_Server()) {
            QV_ASSERT(!"_Instance->Start_Server() == false");
            return false;
        }
        return true;
    }
    SmartPtr<LuaNetworkDebuggerClass> instance(new LuaNetworkDebuggerClass);
    if (!instance->System_Initialize()) {
        QV_ASSERT(!"smart_instance->System_Initialize() == false");
        return false;
    }
    if (!instance->Start_Server()) {
        QV_ASSERT(!"smart_instance->Start_Server() == false");
        instance->System_Shutdown();
        return false;
    }
    HeldInstance = instance;
    return true;
}

void LuaNetworkDebuggerClass::Destroy_Debug_Server()
{
    if (HeldInstance) {
        HeldInstance->Stop_Server();
        HeldInstance->System_Shutdown();
    } else if (_Instance != nullptr) {
        _Instance->Stop_Server();
        if (InitialisedByCreate) _Instance->System_Shutdown();
    }
    InitialisedByCreate = false;
    HeldInstance = nullptr;
}

void LuaNetworkDebuggerClass::Service_Debug_Server()
{
    if (HeldInstance) HeldInstance->Service();
}

bool LuaNetworkDebuggerClass::Is_Debugger_Connected()
{
    if (_Instance == nullptr || !_Instance->Initialized) return false;
    for (const ClientConnectionStruct& record : _Instance->ClientConnections) {
        if (record.Connection != nullptr && record.AsServer) return true;
    }
    return false;
}

const LuaNetworkDebuggerClass::ClientConnectionStruct* LuaNetworkDebuggerClass::Get_Connection_Record(int id) const
{
    return Valid_Id(id) ? &ClientConnections[static_cast<size_t>(id)] : nullptr;
}

bool LuaNetworkDebuggerClass::Has_Attached_Debugger() const
{
    if (!Initialized || !Valid_Id(CurrentConnection)) return false;
    const ClientConnectionStruct& record = ClientConnections[static_cast<size_t>(CurrentConnection)];
    return record.AsServer && record.Connection != nullptr && !record.Connection->Is_Dropped() &&
           !record.Connection->Is_Timed_Out();
}

bool LuaNetworkDebuggerClass::Valid_Id(int id) const
{
    return id >= 0 && id < static_cast<int>(ClientConnections.size());
}

LuaScriptClass* LuaNetworkDebuggerClass::Find_Script(int script_id) const
{
    return LuaScriptClass::Find_Script(script_id);
}

// ---------------------------------------------------------------------------------
// Service
// ---------------------------------------------------------------------------------

void LuaNetworkDebuggerClass::Service()
{
    if (!Initialized) return;
    ConnectionManagerClass* manager = Network->Get_Connection_Manager();
    if (manager == nullptr) {
        QV_ASSERT(manager != nullptr);
        return;
    }
    SmartPtr<LuaNetworkDebuggerClass> keep(this);
    Network->Service();
    for (size_t i = 0; i < ClientConnections.size(); ++i) {
        ClientConnectionStruct& record = ClientConnections[i];
        if (record.Stage != STAGE_CONNECTING) continue;
        ConnectionClass* connection = manager->Get_Connection(record.Address);
        if (connection == nullptr || !connection->Is_Established()) continue;
        record.Connection = connection;
        record.Stage = STAGE_CONNECT_SENT;
        Send_Simple_Request(static_cast<int>(i), LUA_DEBUG_CONNECT);
    }
    Accept_New_Connections();
    for (size_t i = 0; i < ClientConnections.size();) {
        ConnectionClass* connection = ClientConnections[i].Connection;
        if (connection != nullptr && ClientConnections[i].AsServer &&
            (connection->Is_Dropped() || connection->Is_Timed_Out())) {
            Remove_Connection(static_cast<int>(i));
            continue;
        }
        // Processing may remove records (a disconnect) or service again (executed text
        // that hits a breakpoint): the record is looked up afresh after each message.
        while (i < ClientConnections.size() && ClientConnections[i].Connection == connection && connection != nullptr) {
            PacketClass* packet = connection->Receive(&LuaDebuggerPacketType);
            if (packet == nullptr) break;
            LuaDebuggerPacketType.Remove_Type_Header(packet);
            Process_Packet(static_cast<int>(i), packet);
            Network->Return_Packet(packet);
        }
        ++i;
    }
    uint32_t now = Platform_Get_Milliseconds();
    if (!KeepAliveStarted) {
        KeepAliveStarted = true;
        LastKeepAlive = now;
    } else if (now - LastKeepAlive >= KEEP_ALIVE_INTERVAL_MS) {
        for (size_t i = 0; i < ClientConnections.size(); ++i) {
            if (ClientConnections[i].AsServer && ClientConnections[i].Stage == STAGE_ESTABLISHED &&
                ClientConnections[i].Connection != nullptr) {
                MessageWriter message(Network, LUA_DEBUG_KEEP_ALIVE);
                Send_Message(static_cast<int>(i), message);
            }
        }
        LastKeepAlive = now;
    }
}

// A connection is taken on its first debugger packet, and only from an allowed peer;
// a connection whose packets are not the debugger's (a multiplayer peer) is left alone.
void LuaNetworkDebuggerClass::Accept_New_Connections()
{
    ConnectionManagerClass* manager = Network->Get_Connection_Manager();
    for (int c = 0; c < manager->Get_Connection_Count(); ++c) {
        ConnectionClass* connection = manager->Get_Connection(c);
        if (connection == nullptr || !connection->Is_Accepted()) continue;
        bool known = false;
        for (const ClientConnectionStruct& record : ClientConnections) known |= (record.Connection == connection);
        if (known) continue;
        PacketClass* packet = connection->Receive(&LuaDebuggerPacketType);
        if (packet == nullptr) continue;
        if (!Is_Allowed_Peer(connection->Get_Address().Get_Address())) {
            Network->Return_Packet(packet);
            continue;
        }
        ClientConnectionStruct record;
        record.Address = connection->Get_Address();
        record.Connection = connection;
        record.AsServer = true;
        record.Stage = STAGE_ACCEPTED;
        record.ID = static_cast<int>(ClientConnections.size());
        ClientConnections.push_back(record);
        CurrentConnection = record.ID;
        if (!LuaDebuggerPacketType.Remove_Type_Header(packet)) {
            QV_ASSERT(!"LuaDebuggerPacketType.Remove_Type_Header(packet) == false");
        }
        Process_Packet(record.ID, packet);
        Network->Return_Packet(packet);
    }
}

void LuaNetworkDebuggerClass::Remove_Connection(int id)
{
    if (!Valid_Id(id)) return;
    ConnectionManagerClass* manager = Network->Get_Connection_Manager();
    ClientConnectionStruct record = ClientConnections[static_cast<size_t>(id)];
    if (manager != nullptr) {
        if (record.Stage == STAGE_CONNECTING) {
            if (ConnectionClass* pending = manager->Get_Connection(record.Address)) manager->Remove_Connection(pending);
        } else {
            Send_Simple_Request(id, LUA_DEBUG_DISCONNECT);
            if (record.Connection != nullptr) manager->Remove_Connection(record.Connection);
        }
    }
    if (CurrentConnection == id) {
        CurrentConnection = -1;
    } else if (CurrentConnection > id) {
        --CurrentConnection;   // the records after the removed one move down
    }
    ClientConnections.erase(ClientConnections.begin() + id);
    for (size_t i = 0; i < ClientConnections.size(); ++i) ClientConnections[i].ID = static_cast<int>(i);
    if (CurrentConnection == -1) {
        for (const ClientConnectionStruct& other : ClientConnections) {
            if (other.Stage == STAGE_ESTABLISHED && !other.AsServer) {
                CurrentConnection = other.ID;
                break;
            }
        }
    }
    if (CurrentConnection == -1 && !OwnNetwork) LuaScriptClass::Reset_Debugging();
}

void LuaNetworkDebuggerClass::Process_Packet(int record, PacketClass* packet)
{
    MessageReader message(packet);
    int id = message.Get_Int();
    if (message.Is_Failed()) return;
    for (const HandlerStruct& handler : Handlers) {
        if (handler.ID == id) {
            (this->*handler.Handler)(record, message);
            return;
        }
    }
    if (id == 5 || id == 6 || id == 18 || id == 22 || id == 23 || id == 26) return;
    QV_ASSERT(!"false");
}

bool LuaNetworkDebuggerClass::Send_Message(int record, MessageWriter& message)
{
    if (!message.Has_Packet()) {
        QV_ASSERT(!"!opacket");
        return false;
    }
    if (!message.Is_Whole() || !Valid_Id(record)) return false;
    ConnectionClass* connection = ClientConnections[static_cast<size_t>(record)].Connection;
    if (connection == nullptr) return false;
    PacketClass* packet = message.Take();
    if (connection->Send(packet)) return true;
    Network->Return_Packet(packet);
    return false;
}

// ---------------------------------------------------------------------------------
// Server handlers
// ---------------------------------------------------------------------------------

void LuaNetworkDebuggerClass::Process_Connect(int record, MessageReader&)
{
    ClientConnectionStruct& connection = ClientConnections[static_cast<size_t>(record)];
    connection.Stage = STAGE_ESTABLISHED;
    if (connection.AsServer) {
        MessageWriter reply(Network, LUA_DEBUG_CONNECT);
        Send_Message(record, reply);
        LuaScriptClass::Notify_Current_Suspension();
    } else if (ClientCallbacks) {
        ClientCallbacks->Remote_Connected(record);
    }
}

void LuaNetworkDebuggerClass::Process_Disconnect(int record, MessageReader&)
{
    Remove_Connection(record);
}

void LuaNetworkDebuggerClass::Process_Scripts_Request(int record, MessageReader&)
{
    const auto& scripts = LuaScriptClass::Get_Script_Map();
    int bytes = 8;
    for (auto& entry : scripts) bytes += 4 + Field_Bytes(entry.second->Get_File_Path());
    MessageWriter reply(Network, LUA_DEBUG_SCRIPTS_RESPONSE, bytes);
    reply.Add_Int(static_cast<int>(scripts.size()));
    for (auto& entry : scripts) {
        reply.Add_Int(entry.first);
        reply.Add_String(entry.second->Get_File_Path());
    }
    Send_Message(record, reply);
}

void LuaNetworkDebuggerClass::Process_Threads_Request(int record, MessageReader& message)
{
    int script_id = message.Get_Int();
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Threads_Request -- Script ID: %d\n", script_id);
    LuaScriptClass* script = Find_Script(script_id);
    int bytes = 16;
    if (script != nullptr) {
        for (int i = 0; i < script->Get_Thread_Count(); ++i) bytes += 4 + Field_Bytes(*script->Get_Thread_Name(i));
    }
    MessageWriter reply(Network, LUA_DEBUG_THREADS_RESPONSE, bytes);
    reply.Add_Int(script_id);
    reply.Add_Int((script != nullptr) ? script->Get_Live_Thread_Count() : 0);
    for (int i = 0; script != nullptr && i < script->Get_Thread_Count(); ++i) {
        if (script->Get_Thread_State(i) == nullptr) continue;
        reply.Add_Int(i);
        reply.Add_String(*script->Get_Thread_Name(i));
    }
    Send_Message(record, reply);
}

void LuaNetworkDebuggerClass::Process_Add_Breakpoint_Request(int, MessageReader& message)
{
    int script_id = message.Get_Int();
    int thread_id = message.Get_Int();
    std::string file = message.Get_String();
    int line = message.Get_Int();
    std::string condition = message.Get_String();
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Add_Breakpoint_Request -- Script ID: %d, Thread ID: %d, Name: %s, "
                 "Line: %d, Condition: %s\n",
                 script_id, thread_id, file.c_str(), line, condition.c_str());
    LuaScriptClass::Add_Breakpoint(Find_Script(script_id), thread_id, file.c_str(), line, condition.c_str());
}

void LuaNetworkDebuggerClass::Process_Remove_Breakpoint_Request(int, MessageReader& message)
{
    int script_id = message.Get_Int();
    int thread_id = message.Get_Int();
    std::string file = message.Get_String();
    int line = message.Get_Int();
    message.Get_String();
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Remove_Breakpoint_Request -- Script ID: %d, Thread ID: %d, Name: %s, "
                 "Line: %d\n",
                 script_id, thread_id, file.c_str(), line);
    LuaScriptClass::Remove_Breakpoint(Find_Script(script_id), thread_id, file.c_str(), line);
}

void LuaNetworkDebuggerClass::Process_Break_Request(int, MessageReader&) { LuaScriptClass::Debug_Break_All(); }
void LuaNetworkDebuggerClass::Process_Step_Over_Request(int, MessageReader&) { LuaScriptClass::Debug_Step_Over(); }
void LuaNetworkDebuggerClass::Process_Step_Into_Request(int, MessageReader&) { LuaScriptClass::Debug_Step_Into(); }
void LuaNetworkDebuggerClass::Process_Step_Out_Request(int, MessageReader&) { LuaScriptClass::Debug_Step_Out(); }
void LuaNetworkDebuggerClass::Process_Keep_Alive(int, MessageReader&) {}
void LuaNetworkDebuggerClass::Process_Continue_Request(int, MessageReader&) { LuaScriptClass::Debug_Continue(); }

void LuaNetworkDebuggerClass::Process_Attach_Request(int record, MessageReader& message)
{
    int script_id = message.Get_Int();
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Attach_Request -- Script ID: %d\n", script_id);
    LuaScriptClass* script = Find_Script(script_id);
    if (script == nullptr) return;
    script->Start_Debugging(false);
    std::vector<std::string> paths;
    script->Get_Child_Scripts(paths);
    int bytes = 16;
    for (const std::string& path : paths) bytes += Field_Bytes(path);
    MessageWriter reply(Network, LUA_DEBUG_CHILD_SCRIPT_LIST_RESPONSE, bytes);
    reply.Add_Int(script_id);
    reply.Add_Int(static_cast<int>(paths.size()));
    for (const std::string& path : paths) reply.Add_String(path);
    Send_Message(record, reply);
}

void LuaNetworkDebuggerClass::Process_Select_Script_Request(int, MessageReader& message)
{
    int script_id = message.Get_Int();
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Select_Script_Request -- Script ID: %d\n", script_id);
    if (LuaScriptClass* script = Find_Script(script_id)) LuaScriptClass::Debug_Select_Script(script);
}

void LuaNetworkDebuggerClass::Process_Select_Thread_Request(int, MessageReader& message)
{
    int thread_id = message.Get_Int();
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Select_Thread_Request -- Thread ID: %d\n", thread_id);
    LuaScriptClass::Debug_Select_Thread(thread_id);
}

void LuaNetworkDebuggerClass::Process_Dump_Var_Request(int record, MessageReader& message)
{
    int script_id = message.Get_Int();
    std::string name = message.Get_String();
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Dump_Var_Request -- Script ID: %d, Name: %s\n", script_id, name.c_str());
    int type = -1;
    std::string text;
    if (LuaScriptClass* script = Find_Script(script_id)) script->Dump_Var(name.c_str(), type, text);
    MessageWriter reply(Network, LUA_DEBUG_DUMP_VAR_RESPONSE, 16 + Field_Bytes(name) + Field_Bytes(text));
    reply.Add_Int(script_id);
    reply.Add_String(name);
    reply.Add_Int(type);
    reply.Add_String(text);
    Send_Message(record, reply);
}

void LuaNetworkDebuggerClass::Process_Dump_Table_Request(int record, MessageReader& message)
{
    int script_id = message.Get_Int();
    int request_id = message.Get_Int();
    std::string name = message.Get_String();
    int count = message.Get_Count(32);
    std::vector<int> positions;
    for (int i = 0; i < count; ++i) positions.push_back(message.Get_Int());
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Dump_Table_Request -- Script ID: %d, Name: %s, Decension Size %d\n",
                 script_id, name.c_str(), count);
    std::vector<LuaDebugMemberStruct> members;
    if (LuaScriptClass* script = Find_Script(script_id)) script->Dump_Table(name.c_str(), positions, members);
    int bytes = 16;
    for (const LuaDebugMemberStruct& member : members) bytes += 8 + Field_Bytes(member.KeyText) + Field_Bytes(member.ValueText);
    MessageWriter reply(Network, LUA_DEBUG_DUMP_TABLE_RESPONSE, bytes);
    reply.Add_Int(request_id);
    reply.Add_Int(static_cast<int>(members.size()));
    for (const LuaDebugMemberStruct& member : members) {
        reply.Add_Int(member.KeyType);
        reply.Add_String(member.KeyText);
        reply.Add_Int(member.ValueType);
        reply.Add_String(member.ValueText);
    }
    Send_Message(record, reply);
}

void LuaNetworkDebuggerClass::Process_Set_Callstack_Depth_Request(int, MessageReader& message)
{
    int script_id = message.Get_Int();
    int level = message.Get_Int();
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Set_Callstack_Depth_Request -- Script ID: %d, Level: %d\n", script_id,
                 level);
    if (LuaScriptClass* script = Find_Script(script_id)) script->Set_Callstack_Depth(level);
}

void LuaNetworkDebuggerClass::Process_Execute_Text_Request(int record, MessageReader& message)
{
    int script_id = message.Get_Int();
    std::string text = message.Get_String();
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Execute_Text_Request -- Script ID: %d, %s\n", script_id, text.c_str());
    LuaScriptClass* script = Find_Script(script_id);
    if (script == nullptr) {
        Debug_Printf("LuaNetworkDebuggerClass::Process_Execute_Text_Request -- Couldn't find script! Script ID: %d, %s\n",
                     script_id, text.c_str());
        return;
    }
    SmartPtr<LuaScriptClass> keep(script);
    LuaScriptClass::Suspend_Break_Type();
    std::string error;
    bool ran = script->Execute_Console_Line(text.c_str(), error);
    std::string result;
    if (ran) {
        result = "\r\n> ";
    } else if (!error.empty()) {
        result = "\r\n" + error + "\r\n> ";
    } else {
        result = "\r\n  > ";
    }
    LuaScriptClass::Restore_Break_Type();
    if (!Valid_Id(record)) return;
    MessageWriter reply(Network, LUA_DEBUG_EXECUTE_TEXT_RESPONSE, 8 + Field_Bytes(result));
    reply.Add_Int(script_id);
    reply.Add_String(result);
    Send_Message(record, reply);
}

// ---------------------------------------------------------------------------------
// Notifications and output
// ---------------------------------------------------------------------------------

void LuaNetworkDebuggerClass::Notify_Script_Suspended(LuaScriptClass* script)
{
    if (!Valid_Id(CurrentConnection)) {
        std::string text = std::string("LuaScript: ") + script->Get_Name() +
                           " is currently suspended with no debugger attached.\nPlease attach a lua debugger to resume "
                           "process execution.\n\n*NOTE* You must dismiss this dialog before connecting with the lua "
                           "debugger. *NOTE*\n";
        Warning_Message_Popup(text.c_str());
        return;
    }
    if (!ClientConnections[static_cast<size_t>(CurrentConnection)].AsServer) {
        QV_ASSERT(!"conn.AsServer == false");
        return;
    }
    std::vector<std::string> levels;
    script->Get_Debug_Callstack(levels);
    int bytes = 32 + Field_Bytes(script->Get_File_Path());
    for (const std::string& level : levels) bytes += Field_Bytes(level);
    for (int i = 0; i < script->Get_Thread_Count(); ++i) bytes += 4 + Field_Bytes(*script->Get_Thread_Name(i));
    MessageWriter message(Network, LUA_DEBUG_SCRIPT_SUSPENDED_RESPONSE, bytes);
    message.Add_Int(script->Get_Instance_ID());
    message.Add_Int(script->Get_Current_Thread_Id());
    message.Add_String(script->Get_File_Path());
    message.Add_Int(static_cast<int>(levels.size()));
    for (const std::string& level : levels) message.Add_String(level);
    message.Add_Int(script->Get_Live_Thread_Count());
    for (int i = 0; i < script->Get_Thread_Count(); ++i) {
        if (script->Get_Thread_State(i) == nullptr) continue;
        message.Add_Int(i);
        message.Add_String(*script->Get_Thread_Name(i));
    }
    Send_Message(CurrentConnection, message);
}

void LuaNetworkDebuggerClass::Notify_Script_Added(LuaScriptClass* script)
{
    if (!Valid_Id(CurrentConnection)) return;
    if (!ClientConnections[static_cast<size_t>(CurrentConnection)].AsServer) {
        QV_ASSERT(!"conn.AsServer == false");
        return;
    }
    MessageWriter message(Network, LUA_DEBUG_SCRIPT_ADDED_RESPONSE, 8 + Field_Bytes(script->Get_File_Path()));
    message.Add_Int(script->Get_Instance_ID());
    message.Add_String(script->Get_File_Path());
    Send_Message(CurrentConnection, message);
}

void LuaNetworkDebuggerClass::Notify_Script_Removed(LuaScriptClass* script)
{
    if (!Valid_Id(CurrentConnection)) return;
    if (!ClientConnections[static_cast<size_t>(CurrentConnection)].AsServer) {
        QV_ASSERT(!"conn.AsServer == false");
        return;
    }
    MessageWriter message(Network, LUA_DEBUG_SCRIPT_REMOVED_RESPONSE);
    message.Add_Int(script->Get_Instance_ID());
    Send_Message(CurrentConnection, message);
}

void LuaNetworkDebuggerClass::Send_Output_To_Debugger(const char* text, int kind)
{
    LuaNetworkDebuggerClass* debugger = _Instance;
    if (debugger == nullptr || !debugger->Initialized || !debugger->Valid_Id(debugger->CurrentConnection)) return;
    std::string message_text = (text != nullptr) ? text : "";
    Debug_Printf("LuaNetworkDebuggerClass::Send_Output_To_Debugger -- Message: %s\n", message_text.c_str());
    if (!debugger->ClientConnections[static_cast<size_t>(debugger->CurrentConnection)].AsServer) {
        QV_ASSERT(!"conn.AsServer == false");
        return;
    }
    MessageWriter message(debugger->Network, LUA_DEBUG_OUTPUT_TO_DEBUGGER, 8 + Field_Bytes(message_text));
    message.Add_Int(kind);
    message.Add_String(message_text);
    debugger->Send_Message(debugger->CurrentConnection, message);
}

void LuaDebugCallbacks::Debug_Service() { Debugger->Service(); }
void LuaDebugCallbacks::Script_Suspended(LuaScriptClass* script) { Debugger->Notify_Script_Suspended(script); }
void LuaDebugCallbacks::Script_Added(LuaScriptClass* script) { Debugger->Notify_Script_Added(script); }
void LuaDebugCallbacks::Script_Removed(LuaScriptClass* script) { Debugger->Notify_Script_Removed(script); }
bool LuaDebugCallbacks::Is_Debugger_Attached() { return Debugger->Has_Attached_Debugger(); }

// ---------------------------------------------------------------------------------
// Client role
// ---------------------------------------------------------------------------------

bool LuaNetworkDebuggerClass::Connect_To_Server(const IPAddressClass& address)
{
    Debug_Printf("LuaNetworkDebuggerClass::Connect_To_Server -- Connecting to %s!\n", address.To_String().c_str());
    for (const ClientConnectionStruct& record : ClientConnections) {
        if (record.Address == address) {
            Debug_Printf("LuaNetworkDebuggerClass::Connect_To_Server -- Already Connected to %s!\n",
                         address.To_String().c_str());
            return true;
        }
    }
    ConnectionManagerClass* manager = Network->Get_Connection_Manager();
    if (manager == nullptr) {
        QV_ASSERT(manager != nullptr);
        return false;
    }
    if (!manager->Connect(address)) return false;
    ClientConnectionStruct record;
    record.Address = address;
    record.Stage = STAGE_CONNECTING;
    record.AsServer = false;
    record.ID = static_cast<int>(ClientConnections.size());
    ClientConnections.push_back(record);
    return true;
}

bool LuaNetworkDebuggerClass::Connect_To_Local_Server(uint16_t port)
{
    if (port == Network->Get_Port()) port = static_cast<uint16_t>(port + 1);
    return Connect_To_Server(IPAddressClass(PLATFORM_IPV4_LOOPBACK, port));
}

void LuaNetworkDebuggerClass::Cancel_Connection_Attempts()
{
    for (int i = static_cast<int>(ClientConnections.size()) - 1; i >= 0; --i) {
        if (ClientConnections[static_cast<size_t>(i)].Stage == STAGE_CONNECTING) Remove_Connection(i);
    }
}

bool LuaNetworkDebuggerClass::Is_Connection_Timed_Out(int id) const
{
    if (!Valid_Id(id)) return true;
    const ConnectionClass* connection = ClientConnections[static_cast<size_t>(id)].Connection;
    return connection != nullptr && connection->Is_Timed_Out();
}

bool LuaNetworkDebuggerClass::Is_Connection_Lost(int id) const
{
    if (!Valid_Id(id)) return true;
    const ConnectionClass* connection = ClientConnections[static_cast<size_t>(id)].Connection;
    return connection != nullptr && connection->Is_Dropped();
}

void LuaNetworkDebuggerClass::Get_Server_Connections(std::vector<int>& ids) const
{
    ids.clear();
    for (const ClientConnectionStruct& record : ClientConnections) {
        if (record.Stage == STAGE_ESTABLISHED && !record.AsServer) ids.push_back(record.ID);
    }
}

const char* LuaNetworkDebuggerClass::Get_Connection_Name(int id) const
{
    if (!Valid_Id(id)) {
        QV_ASSERT(!"connection_id < 0 || connection_id >= (int)ClientConnections.size()");
        return nullptr;
    }
    const ConnectionClass* connection = ClientConnections[static_cast<size_t>(id)].Connection;
    return (connection != nullptr) ? connection->Get_Name().c_str() : nullptr;
}

bool LuaNetworkDebuggerClass::Client_Record(int id)
{
    if (!Valid_Id(id)) {
        QV_ASSERT(!"connection_id >= (int)ClientConnections.size() || connection_id < 0");
        return false;
    }
    if (ClientConnections[static_cast<size_t>(id)].AsServer) {
        QV_ASSERT(!"conn.AsServer");
        return false;
    }
    return true;
}

bool LuaNetworkDebuggerClass::Send_Simple_Request(int id, int message_id)
{
    MessageWriter message(Network, message_id);
    if (!message.Has_Packet()) {
        QV_ASSERT(!"!packet");
        return false;
    }
    return Send_Message(id, message);
}

bool LuaNetworkDebuggerClass::Send_Script_Request(int id, int message_id, int script_id)
{
    if (!Client_Record(id)) return false;
    MessageWriter message(Network, message_id);
    message.Add_Int(script_id);
    return Send_Message(id, message);
}

bool LuaNetworkDebuggerClass::Send_Scripts_Request(int id) { return Client_Record(id) && Send_Simple_Request(id, LUA_DEBUG_SCRIPTS_REQUEST); }
bool LuaNetworkDebuggerClass::Send_Threads_Request(int id, int script_id) { return Send_Script_Request(id, LUA_DEBUG_THREADS_REQUEST, script_id); }
bool LuaNetworkDebuggerClass::Send_Break_Request(int id) { return Client_Record(id) && Send_Simple_Request(id, LUA_DEBUG_BREAK_REQUEST); }
bool LuaNetworkDebuggerClass::Send_Step_Over_Request(int id) { return Client_Record(id) && Send_Simple_Request(id, LUA_DEBUG_STEP_OVER_REQUEST); }
bool LuaNetworkDebuggerClass::Send_Step_Into_Request(int id) { return Client_Record(id) && Send_Simple_Request(id, LUA_DEBUG_STEP_INTO_REQUEST); }
bool LuaNetworkDebuggerClass::Send_Step_Out_Request(int id) { return Client_Record(id) && Send_Simple_Request(id, LUA_DEBUG_STEP_OUT_REQUEST); }
bool LuaNetworkDebuggerClass::Send_Keep_Alive(int id) { return Client_Record(id) && Send_Simple_Request(id, LUA_DEBUG_KEEP_ALIVE); }
bool LuaNetworkDebuggerClass::Send_Continue_Request(int id) { return Client_Record(id) && Send_Simple_Request(id, LUA_DEBUG_CONTINUE_REQUEST); }
bool LuaNetworkDebuggerClass::Send_Attach_Request(int id, int script_id) { return Send_Script_Request(id, LUA_DEBUG_ATTACH_REQUEST, script_id); }
bool LuaNetworkDebuggerClass::Send_Select_Script_Request(int id, int script_id) { return Send_Script_Request(id, LUA_DEBUG_SELECT_SCRIPT_REQUEST, script_id); }
bool LuaNetworkDebuggerClass::Send_Select_Thread_Request(int id, int thread_id) { return Send_Script_Request(id, LUA_DEBUG_SELECT_THREAD_REQUEST, thread_id); }

static void Write_Breakpoint(LuaNetworkDebuggerClass::MessageWriter& message, int script_id, int thread_id,
                             const char* file, int line, const char* condition)
{
    message.Add_Int(script_id);
    message.Add_Int(thread_id);
    message.Add_String((file != nullptr) ? file : "");
    message.Add_Int(line);
    message.Add_String((condition != nullptr) ? condition : "");
}

void LuaNetworkDebuggerClass::Send_Add_Breakpoint_Request(int id, int script_id, int thread_id, const char* file, int line,
                                                          const char* condition)
{
    if (!Client_Record(id)) return;
    MessageWriter message(Network, LUA_DEBUG_ADD_BREAKPOINT_REQUEST, 520);
    Write_Breakpoint(message, script_id, thread_id, file, line, condition);
    Send_Message(id, message);
}

void LuaNetworkDebuggerClass::Send_Remove_Breakpoint_Request(int id, int script_id, int thread_id, const char* file,
                                                             int line, const char* condition)
{
    if (!Client_Record(id)) return;
    MessageWriter message(Network, LUA_DEBUG_REMOVE_BREAKPOINT_REQUEST, 520);
    Write_Breakpoint(message, script_id, thread_id, file, line, condition);
    Send_Message(id, message);
}

bool LuaNetworkDebuggerClass::Send_Dump_Var_Request(int id, int script_id, const char* name)
{
    if (!Client_Record(id)) return false;
    MessageWriter message(Network, LUA_DEBUG_DUMP_VAR_REQUEST);
    message.Add_Int(script_id);
    message.Add_String((name != nullptr) ? name : "");
    return Send_Message(id, message);
}

bool LuaNetworkDebuggerClass::Send_Dump_Table_Request(int id, int script_id, int request_id, const char* name,
                                                      const std::vector<int>& positions)
{
    if (!Client_Record(id)) return false;
    MessageWriter message(Network, LUA_DEBUG_DUMP_TABLE_REQUEST, 280 + 4 * static_cast<int>(positions.size()));
    message.Add_Int(script_id);
    message.Add_Int(request_id);
    message.Add_String((name != nullptr) ? name : "");
    message.Add_Int(static_cast<int>(positions.size()));
    for (int position : positions) message.Add_Int(position);
    return Send_Message(id, message);
}

bool LuaNetworkDebuggerClass::Send_Set_Callstack_Depth_Request(int id, int script_id, int level)
{
    if (!Client_Record(id)) return false;
    MessageWriter message(Network, LUA_DEBUG_SET_CALLSTACK_DEPTH_REQUEST);
    message.Add_Int(script_id);
    message.Add_Int(level);
    return Send_Message(id, message);
}

bool LuaNetworkDebuggerClass::Send_Execute_Text_Request(int id, int script_id, const char* text)
{
    if (!Client_Record(id)) return false;
    MessageWriter message(Network, LUA_DEBUG_EXECUTE_TEXT_REQUEST, 270);
    message.Add_Int(script_id);
    message.Add_String((text != nullptr) ? text : "");
    return Send_Message(id, message);
}

// ---------------------------------------------------------------------------------
// Client decoders
// ---------------------------------------------------------------------------------

void LuaNetworkDebuggerClass::Process_Scripts_Response(int record, MessageReader& message)
{
    int count = message.Get_Count(40);
    Debug_Printf("LuaNetworkDebuggerClass::Process_Scripts_Response -- Script Count: %d\n", count);
    std::vector<LuaDebugScriptInfoStruct> scripts;
    for (int i = 0; i < count && !message.Is_Failed(); ++i) {
        LuaDebugScriptInfoStruct script;
        script.ID = message.Get_Int();
        script.Path = message.Get_String();
        Debug_Printf("LuaNetworkDebuggerClass::Process_Scripts_Response -- Script: %d, Name: %s\n", script.ID,
                     script.Path.c_str());
        scripts.push_back(script);
    }
    if (!message.Is_Failed() && ClientCallbacks) ClientCallbacks->Remote_Scripts(record, scripts);
}

void LuaNetworkDebuggerClass::Process_Threads_Response(int record, MessageReader& message)
{
    int script_id = message.Get_Int();
    int count = message.Get_Count(40);
    Debug_Printf("LuaNetworkDebuggerClass::Process_Threads_Response -- Script: %d, Thread Count: %d\n", script_id, count);
    std::vector<LuaDebugThreadInfoStruct> threads;
    for (int i = 0; i < count && !message.Is_Failed(); ++i) {
        LuaDebugThreadInfoStruct thread;
        thread.Index = message.Get_Int();
        thread.Name = message.Get_String();
        Debug_Printf("LuaNetworkDebuggerClass::Process_Threads_Response -- Thread: %d, Name: %s\n", thread.Index,
                     thread.Name.c_str());
        threads.push_back(thread);
    }
    if (!message.Is_Failed() && ClientCallbacks) ClientCallbacks->Remote_Threads(record, threads);
}

void LuaNetworkDebuggerClass::Process_Script_Added_Response(int record, MessageReader& message)
{
    int script_id = message.Get_Int();
    std::string path = message.Get_String();
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Script_Added_Response -- Script: %d, File: %s\n", script_id, path.c_str());
    if (ClientCallbacks) ClientCallbacks->Remote_Script_Added(record, script_id, path);
}

void LuaNetworkDebuggerClass::Process_Script_Removed_Response(int record, MessageReader& message)
{
    int script_id = message.Get_Int();
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Script_Removed_Response -- Script: %d\n", script_id);
    if (ClientCallbacks) ClientCallbacks->Remote_Script_Removed(record, script_id);
}

void LuaNetworkDebuggerClass::Process_Script_Suspended_Response(int record, MessageReader& message)
{
    int script_id = message.Get_Int();
    int thread_id = message.Get_Int();
    std::string path = message.Get_String();
    Debug_Printf("LuaNetworkDebuggerClass::Process_Script_Suspended_Response -- Script: %d, Thread: %d, File: %s\n",
                 script_id, thread_id, path.c_str());
    int level_count = message.Get_Count(8);
    std::vector<std::string> levels;
    for (int i = 0; i < level_count && !message.Is_Failed(); ++i) {
        levels.push_back(message.Get_String());
        Debug_Printf("LuaNetworkDebuggerClass::Process_Script_Suspended_Response -- Callstack %2.2d: %s\n", i,
                     levels.back().c_str());
    }
    int thread_count = message.Get_Count(40);
    std::vector<LuaDebugThreadInfoStruct> threads;
    for (int i = 0; i < thread_count && !message.Is_Failed(); ++i) {
        LuaDebugThreadInfoStruct thread;
        thread.Index = message.Get_Int();
        thread.Name = message.Get_String();
        Debug_Printf("LuaNetworkDebuggerClass::Process_Script_Suspended_Response -- Thread: %d, Name: %s\n", thread.Index,
                     thread.Name.c_str());
        threads.push_back(thread);
    }
    if (!message.Is_Failed() && ClientCallbacks) {
        ClientCallbacks->Remote_Script_Suspended(record, script_id, thread_id, path, levels, threads);
    }
}

void LuaNetworkDebuggerClass::Process_Dump_Var_Response(int record, MessageReader& message)
{
    int script_id = message.Get_Int();
    std::string name = message.Get_String();
    int type = message.Get_Int();
    std::string text = message.Get_String();
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Dump_Var_Response -- Script: %d, Name: %s, Type: %d, Result: %s\n",
                 script_id, name.c_str(), type, text.c_str());
    if (ClientCallbacks) ClientCallbacks->Remote_Dump_Var(record, script_id, name, type, text);
}

void LuaNetworkDebuggerClass::Process_Dump_Table_Response(int record, MessageReader& message)
{
    int request_id = message.Get_Int();
    int count = message.Get_Count(80);
    Debug_Printf("LuaNetworkDebuggerClass::Process_Dump_Table_Response -- ID: %d, Members: %d\n", request_id, count);
    std::vector<LuaDebugMemberStruct> members;
    for (int i = 0; i < count && !message.Is_Failed(); ++i) {
        LuaDebugMemberStruct member;
        member.KeyType = message.Get_Int();
        member.KeyText = message.Get_String();
        member.ValueType = message.Get_Int();
        member.ValueText = message.Get_String();
        members.push_back(member);
    }
    if (!message.Is_Failed() && ClientCallbacks) ClientCallbacks->Remote_Dump_Table(record, request_id, members);
}

void LuaNetworkDebuggerClass::Process_Child_Script_List_Response(int record, MessageReader& message)
{
    int script_id = message.Get_Int();
    int count = message.Get_Count(8);
    Debug_Printf("LuaNetworkDebuggerClass::Process_Child_Script_List_Response -- Script: %d, Count: %d\n", script_id, count);
    std::vector<std::string> paths;
    for (int i = 0; i < count && !message.Is_Failed(); ++i) {
        paths.push_back(message.Get_String());
        Debug_Printf("LuaNetworkDebuggerClass::Process_Child_Script_List_Response -- Child Script: %s\n",
                     paths.back().c_str());
    }
    if (!message.Is_Failed() && ClientCallbacks) ClientCallbacks->Remote_Child_Script_List(record, script_id, paths);
}

void LuaNetworkDebuggerClass::Process_Output_To_Debugger(int, MessageReader& message)
{
    int kind = message.Get_Int();
    std::string text = message.Get_String();
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Output_To_Debugger -- Message: %s\n", text.c_str());
    if (ClientCallbacks) ClientCallbacks->Remote_Output(text, kind);
}

void LuaNetworkDebuggerClass::Process_Execute_Text_Response(int record, MessageReader& message)
{
    int script_id = message.Get_Int();
    std::string text = message.Get_String();
    if (message.Is_Failed()) return;
    Debug_Printf("LuaNetworkDebuggerClass::Process_Execute_Text_Response\n");
    if (ClientCallbacks) ClientCallbacks->Remote_Execute_Text(record, script_id, text);
}
