#pragma once
// The network script debugger: a debugger tool inspects and controls the game's
// scripts over the network layer. The game is the server; the same class holds the
// client side of the protocol for a tool built from this code.
//
// Every message is one packet on a connection (ordered, guaranteed delivery): the
// debugger packet type (13 in 4 bits), a 32-bit message id, then the message's fields
// (32-bit ints and short strings, least significant bit first).
//
// Safety: the server only runs when the host switches it on (Set_Server_Enabled), its
// network binds to the configured address (loopback by default), it takes a connection
// only from a peer address it was told to accept (127.0.0.1 by default), and every
// count and length it reads is bounded by what the packet holds. Texts longer than a
// string field carries (254 characters) are cut.
//
// Main thread only. While a script is suspended, the core's suspension loop services
// the debugger (Debug_Service), so requests are handled with the script halted.

#include "QVLua/LuaScript.h"
#include "ROZuv/QVNet/Network.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/SmartPtr.h"

#include <cstdint>
#include <string>
#include <vector>

// Message ids of the protocol.
enum
{
    LUA_DEBUG_CONNECT = 1,
    LUA_DEBUG_DISCONNECT = 2,
    LUA_DEBUG_SCRIPTS_REQUEST = 3,
    LUA_DEBUG_THREADS_REQUEST = 4,
    LUA_DEBUG_ADD_BREAKPOINT_REQUEST = 7,
    LUA_DEBUG_REMOVE_BREAKPOINT_REQUEST = 8,
    LUA_DEBUG_BREAK_REQUEST = 9,
    LUA_DEBUG_STEP_OVER_REQUEST = 10,
    LUA_DEBUG_STEP_INTO_REQUEST = 11,
    LUA_DEBUG_STEP_OUT_REQUEST = 12,
    LUA_DEBUG_KEEP_ALIVE = 13,
    LUA_DEBUG_ATTACH_REQUEST = 14,
    LUA_DEBUG_SELECT_SCRIPT_REQUEST = 15,
    LUA_DEBUG_SELECT_THREAD_REQUEST = 16,
    LUA_DEBUG_CONTINUE_REQUEST = 17,
    LUA_DEBUG_DUMP_VAR_REQUEST = 19,
    LUA_DEBUG_DUMP_TABLE_REQUEST = 20,
    LUA_DEBUG_SET_CALLSTACK_DEPTH_REQUEST = 21,
    LUA_DEBUG_SCRIPTS_RESPONSE = 24,
    LUA_DEBUG_THREADS_RESPONSE = 25,
    LUA_DEBUG_SCRIPT_ADDED_RESPONSE = 27,
    LUA_DEBUG_SCRIPT_REMOVED_RESPONSE = 28,
    LUA_DEBUG_SCRIPT_SUSPENDED_RESPONSE = 29,
    LUA_DEBUG_DUMP_VAR_RESPONSE = 30,
    LUA_DEBUG_DUMP_TABLE_RESPONSE = 31,
    LUA_DEBUG_CHILD_SCRIPT_LIST_RESPONSE = 32,
    LUA_DEBUG_OUTPUT_TO_DEBUGGER = 33,
    LUA_DEBUG_EXECUTE_TEXT_REQUEST = 34,
    LUA_DEBUG_EXECUTE_TEXT_RESPONSE = 35,
};

struct LuaDebugThreadInfoStruct
{
    int         Index = 0;
    std::string Name;
};

struct LuaDebugScriptInfoStruct
{
    int         ID = 0;
    std::string Path;
};

// What a debugger tool hears from the game (the game itself has no implementation).
class LuaDebugClientCallbackClass : public RefCountClass
{
public:
    virtual void Remote_Script_Suspended(int, int, int, const std::string&, const std::vector<std::string>&,
                                         const std::vector<LuaDebugThreadInfoStruct>&) {}
    virtual void Remote_Dump_Var(int, int, const std::string&, int, const std::string&) {}
    virtual void Remote_Dump_Table(int, int, const std::vector<LuaDebugMemberStruct>&) {}
    virtual void Remote_Threads(int, const std::vector<LuaDebugThreadInfoStruct>&) {}
    virtual void Remote_Scripts(int, const std::vector<LuaDebugScriptInfoStruct>&) {}
    virtual void Remote_Connected(int) {}
    virtual void Remote_Child_Script_List(int, int, const std::vector<std::string>&) {}
    virtual void Remote_Output(const std::string&, int) {}
    virtual void Remote_Script_Added(int, int, const std::string&) {}
    virtual void Remote_Script_Removed(int, int) {}
    virtual void Remote_Execute_Text(int, int, const std::string&) {}
};

class LuaNetworkDebuggerClass : public RefCountClass
{
public:
    // Stages of a connection record.
    enum
    {
        STAGE_CONNECTING = 1,    // client role: no connection yet
        STAGE_ACCEPTED = 2,      // server role: first debugger packet seen
        STAGE_CONNECT_SENT = 3,  // client role: connection up, Connect sent
        STAGE_ESTABLISHED = 7,   // Connect received
    };

    struct ClientConnectionStruct
    {
        IPAddressClass   Address;
        ConnectionClass* Connection = nullptr;   // owned by the connection manager
        int              Stage = 0;
        bool             AsServer = false;
        int              ID = 0;                 // index in ClientConnections
    };

    // The game's debugger uses the process's network and becomes the instance; a tool
    // (or a test) gives a network of its own and stays apart from the instance.
    explicit LuaNetworkDebuggerClass(NetworkClass* own_network = nullptr);
    ~LuaNetworkDebuggerClass() override;

    // ---- process-wide ----
    static bool Create_Debug_Server();
    static void Destroy_Debug_Server();
    static void Service_Debug_Server();
    static bool Is_Debugger_Connected();
    static void Send_Output_To_Debugger(const char* text, int kind);
    static LuaNetworkDebuggerClass* Get_Instance() { return _Instance; }

    // Configuration, set by the host from its settings before the server starts.
    static void Set_Server_Enabled(bool enabled);                 // off by default
    static void Set_Listen_Address(uint32_t address);             // loopback by default
    static void Set_Allowed_Peers(const std::vector<uint32_t>& peers);   // 127.0.0.1 by default
    static void Set_First_Port(uint16_t port);                    // "LOCALPORT=", 1234 by default
    static void Reset_Configuration_For_Test();

    // ---- server role ----
    bool System_Initialize();
    void System_Shutdown();
    bool Start_Server();
    bool Stop_Server();
    void Service();
    void Remove_Connection(int id);
    bool Is_Initialized() const { return Initialized; }
    int  Get_Current_Connection() const { return CurrentConnection; }
    int  Get_Connection_Count() const { return static_cast<int>(ClientConnections.size()); }
    const ClientConnectionStruct* Get_Connection_Record(int id) const;
    NetworkClass* Get_Network() const { return Network; }
    bool Has_Attached_Debugger() const;

    // ---- client role ----
    bool Connect_To_Server(const IPAddressClass& address);
    bool Connect_To_Local_Server(uint16_t port);
    void Cancel_Connection_Attempts();
    bool Is_Connection_Timed_Out(int id) const;
    bool Is_Connection_Lost(int id) const;
    void Get_Server_Connections(std::vector<int>& ids) const;
    const char* Get_Connection_Name(int id) const;
    void Set_Client_Callbacks(LuaDebugClientCallbackClass* callbacks) { ClientCallbacks = callbacks; }

    bool Send_Scripts_Request(int id);
    bool Send_Threads_Request(int id, int script_id);
    void Send_Add_Breakpoint_Request(int id, int script_id, int thread_id, const char* file, int line, const char* condition);
    void Send_Remove_Breakpoint_Request(int id, int script_id, int thread_id, const char* file, int line, const char* condition);
    bool Send_Break_Request(int id);
    bool Send_Step_Over_Request(int id);
    bool Send_Step_Into_Request(int id);
    bool Send_Step_Out_Request(int id);
    bool Send_Keep_Alive(int id);
    bool Send_Attach_Request(int id, int script_id);
    bool Send_Select_Script_Request(int id, int script_id);
    bool Send_Select_Thread_Request(int id, int thread_id);
    bool Send_Continue_Request(int id);
    bool Send_Dump_Var_Request(int id, int script_id, const char* name);
    bool Send_Dump_Table_Request(int id, int script_id, int request_id, const char* name, const std::vector<int>& positions);
    bool Send_Set_Callstack_Depth_Request(int id, int script_id, int level);
    bool Send_Execute_Text_Request(int id, int script_id, const char* text);

    // Notifications of the debugger core (through LuaDebugCallbacks).
    void Notify_Script_Suspended(LuaScriptClass* script);
    void Notify_Script_Added(LuaScriptClass* script);
    void Notify_Script_Removed(LuaScriptClass* script);

    // A message being read; public for the message table.
    class MessageReader;
    class MessageWriter;

private:
    typedef void (LuaNetworkDebuggerClass::*HandlerType)(int record, MessageReader& message);
    struct HandlerStruct
    {
        int         ID;
        HandlerType Handler;
    };
    static const HandlerStruct Handlers[];

    void Process_Packet(int record, PacketClass* packet);
    bool Send_Message(int record, MessageWriter& message);
    bool Valid_Id(int id) const;
    bool Client_Record(int id);
    bool Send_Simple_Request(int id, int message_id);
    bool Send_Script_Request(int id, int message_id, int script_id);
    void Accept_New_Connections();
    bool Is_Allowed_Peer(uint32_t address) const;
    LuaScriptClass* Find_Script(int script_id) const;

    // Handlers, by message.
    void Process_Connect(int record, MessageReader& message);
    void Process_Disconnect(int record, MessageReader& message);
    void Process_Scripts_Request(int record, MessageReader& message);
    void Process_Threads_Request(int record, MessageReader& message);
    void Process_Add_Breakpoint_Request(int record, MessageReader& message);
    void Process_Remove_Breakpoint_Request(int record, MessageReader& message);
    void Process_Break_Request(int record, MessageReader& message);
    void Process_Step_Over_Request(int record, MessageReader& message);
    void Process_Step_Into_Request(int record, MessageReader& message);
    void Process_Step_Out_Request(int record, MessageReader& message);
    void Process_Keep_Alive(int record, MessageReader& message);
    void Process_Attach_Request(int record, MessageReader& message);
    void Process_Select_Script_Request(int record, MessageReader& message);
    void Process_Select_Thread_Request(int record, MessageReader& message);
    void Process_Continue_Request(int record, MessageReader& message);
    void Process_Dump_Var_Request(int record, MessageReader& message);
    void Process_Dump_Table_Request(int record, MessageReader& message);
    void Process_Set_Callstack_Depth_Request(int record, MessageReader& message);
    void Process_Execute_Text_Request(int record, MessageReader& message);
    void Process_Scripts_Response(int record, MessageReader& message);
    void Process_Threads_Response(int record, MessageReader& message);
    void Process_Script_Added_Response(int record, MessageReader& message);
    void Process_Script_Removed_Response(int record, MessageReader& message);
    void Process_Script_Suspended_Response(int record, MessageReader& message);
    void Process_Dump_Var_Response(int record, MessageReader& message);
    void Process_Dump_Table_Response(int record, MessageReader& message);
    void Process_Child_Script_List_Response(int record, MessageReader& message);
    void Process_Output_To_Debugger(int record, MessageReader& message);
    void Process_Execute_Text_Response(int record, MessageReader& message);

    std::vector<ClientConnectionStruct>   ClientConnections;
    bool                                  Initialized = false;
    bool                                  NetworkStartedByDebugger = false;
    int                                   CurrentConnection = -1;
    SmartPtr<LuaDebugClientCallbackClass> ClientCallbacks;
    NetworkClass*                         Network;           // the process's, or the tool's own
    bool                                  OwnNetwork;        // a tool's instance, not the process's
    bool                                  KeepAliveStarted = false;
    uint32_t                              LastKeepAlive = 0;

    static LuaNetworkDebuggerClass* _Instance;
};

// The game's notification object: the core's notifications become messages, and the
// suspension loop services the debugger.
class LuaDebugCallbacks : public LuaDebugCallbackClass
{
public:
    explicit LuaDebugCallbacks(LuaNetworkDebuggerClass* debugger) : Debugger(debugger) {}
    void Debug_Service() override;
    void Script_Suspended(LuaScriptClass* script) override;
    void Script_Added(LuaScriptClass* script) override;
    void Script_Removed(LuaScriptClass* script) override;
    bool Is_Debugger_Attached() override;

private:
    LuaNetworkDebuggerClass* Debugger;   // not counted: the debugger removes these callbacks before it goes
};
