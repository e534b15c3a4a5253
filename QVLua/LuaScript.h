#pragma once
// One running script: an interpreter state of the engine's Lua, loaded from one script
// file, with the coroutine threads its owner starts and pumps.
//
// Owners take a script from the pool (or construct one and Load_From_File), set up a
// new state once (Is_Valid), set their globals, start threads with Create_Thread, pump
// them every frame with Pump_Threads, save and load the script with the game, and end
// with Release_State, which recycles a pooled state instead of closing it.
//
// Invariants:
// - A thread's index in ThreadData is stable for the life of the state: ended records
//   stay, emptied. Saved games keep the indices.
// - The state holds one reference to its own script object (the global `Script'), so
//   the object outlives its open state; Release_State keeps the object alive while it
//   closes the state.
// - A script's name is never pasted into script code: require gets it as a value.
// - Host calls into scripts run protected; nothing a script can see depends on an
//   address (the script prints as its instance id).
// - Thread functions are anchored in the state's registry, so the pump never pushes a
//   function the collector has freed, whatever the script does to its globals.
//
// Everything runs on the main thread; the process-wide tables have no locks.

#include "QVLua/LuaScriptVariable.h"
#include "ROZuv/QVSignal/SignalGenerator.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

struct lua_State;
struct lua_Debug;
struct lua_FileLayer;
struct Closure;
class FileClass;
class LuaDebugCallbackClass;

constexpr int QV_SIGNAL_SCRIPT_RELEASED = 47;

// Output hooks of the error reports; each null until the host installs it.
typedef void (*LuaScriptOutputHookType)(const char* text);

// Break requests of the debugger core.
enum
{
    DEBUG_BREAK_NONE      = 0,
    DEBUG_BREAK_ALL       = 1,
    DEBUG_BREAK_THREAD    = 2,
    DEBUG_BREAK_STEP_INTO = 3,
    DEBUG_BREAK_STEP_OVER = 4,
    DEBUG_BREAK_STEP_OUT  = 5,
};

// The notification interface between script objects and the installed debugger.
class LuaDebugCallbackClass : public RefCountClass
{
public:
    virtual void Debug_Service() {}
    virtual void Script_Suspended(LuaScriptClass*) {}
    virtual void Script_Added(LuaScriptClass*) {}
    virtual void Script_Removed(LuaScriptClass*) {}
    // Whether a debugger is there to end a suspension. A script is only suspended, and
    // _DebugBreak only breaks, while one is: nothing else could let the game go on.
    virtual bool Is_Debugger_Attached() { return false; }
};

// One member of a table dump: key type and text, value type and text.
struct LuaDebugMemberStruct
{
    int         KeyType = 0;
    std::string KeyText;
    int         ValueType = 0;
    std::string ValueText;
};

const char* Script_State_Reader(lua_State* L, void* ud, size_t* size);

class LuaScriptClass : public LuaUserVar, public SignalGeneratorClass
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "LuaScriptClass", parent "LuaUserVar"

    // One thread record. Thread null marks a free or ended entry.
    struct ThreadDataStruct
    {
        lua_State*       Thread = nullptr;
        SmartPtr<LuaVar> Function;              // the thread's function (a LuaFunction) or null
        std::string      Name;                  // global name of the function
        int              ErrorHandlerOffset = 0;
        SmartPtr<LuaVar> StartValue;            // handed over at the first resume
    };

    LuaScriptClass();
    ~LuaScriptClass() override;

    // LuaUserVar
    const RuntimeTypeStruct* Get_Runtime_Type() const override;
    bool        Is_Equal(const LuaVar* other) const override;
    void        To_String(std::string& out) const override;
    LuaUserVar* Copy_For_Script(LuaScriptClass* script) override;

    // ---- the object ----
    bool        Init_State();
    bool        Load_From_File(const char* name);
    static LuaScriptClass* Create_Script_For_Load(const char* name);
    void        Set_Name(const char* file_name);
    const char* Get_Name() const { return Name.c_str(); }
    const char* Get_File_Path() const { return FilePath.c_str(); }
    void        Find_Script_File();
    void        Map_Global_To_Lua(LuaVar* value, const char* name);
    SmartPtr<LuaVar> Map_Global_From_Lua(const char* name, bool tables_as_maps = false);
    void        Release_State();
    bool        Is_Valid() const { return NewState; }
    bool        Is_Finished() const { return ExitFlag; }
    void        Request_Exit() { ExitFlag = true; }
    void        Set_Event_Object(LuaVar* value) { EventObject = value; }
    LuaVar*     Get_Event_Object() const { return EventObject.Get(); }
    void        Collect_Garbage();
    lua_State*  Get_State() const { return State; }
    int         Get_Instance_ID() const { return InstanceID; }
    bool        Is_In_Use() const { return InUse; }
    bool        Is_Pooled() const { return Pooled; }
    bool        Get_Should_CRC() const { return ShouldCRC; }
    int         Get_CRC_Count() const { return CRCCount; }
    bool        Is_Stale() const { return Stale; }
    int         Get_Debug_Mode() const { return DebugMode; }
    const std::string& Get_Last_Alert() const { return LastAlert; }
    void        Set_Last_Alert(const char* text) { LastAlert = (text != nullptr) ? text : ""; }
    // Keeps a function the host holds alive for as long as the state is open.
    static void Anchor_Function(lua_State* L, Closure* function);
    static bool Is_Anchored_Function(lua_State* L, Closure* function);

    // ---- process-wide ----
    static void Add_Search_Path(const char* folder);
    static const std::string& Get_Search_Path_Text();
    static const std::vector<std::string>& Get_Search_List();
    static void Clear_Search_Paths_For_Test();
    static LuaScriptClass* Get_Script_From_State(lua_State* L);
    static LuaScriptClass* Find_Script(int instance_id);    // null when no live script has it
    static const std::map<int, LuaScriptClass*>& Get_Script_Map();
    static void Service();
    static void Shutdown_Script_System();
    static void Initialize_Script_System();
    static bool Is_Fresh_Reset() { return FreshReset; }
    static void Clear_Fresh_Reset() { FreshReset = false; }

    // ---- threads and calls ----
    int         Create_Thread(const char* name, LuaVar* start_value, bool loading);
    void        End_Thread(int index);
    const std::string* Get_Thread_Name(int index) const;
    int         Get_Thread_Count() const { return static_cast<int>(ThreadData.size()); }
    int         Get_Live_Thread_Count() const;
    bool        Has_Live_Threads() const;
    int         Get_Current_Thread_Id() const { return CurrentThread; }
    void        Set_Current_Thread(lua_State* thread);
    lua_State*  Get_Thread_State(int index) const;   // -1: the main state; null when none
    void        Pump_Threads();
    SmartPtr<LuaVar> Call_Function(const char* name, LuaTable* arguments, bool tables_as_maps = false);
    SmartPtr<LuaVar> Call_Function(LuaFunction* function, LuaTable* arguments, bool tables_as_maps = false);
    bool        Is_Same_Function(LuaVar* function1, LuaVar* function2) const;
    int         Get_Function_ID(LuaVar* function) const;
    LuaFunction* Get_Function_By_ID(int id) const;
    uint32_t    Calculate_State_CRC(uint32_t seed) const;
    bool        Execute_Console_Line(const char* line, std::string& error_text);
    int         Get_Thread_Stack_Depth(int thread_id) const;
    int         Get_Thread_Line(int thread_id, int level) const;
    int         Get_Thread_Entry_Line(int thread_id) const;

    // ---- values ----
    static LuaVar* Map_Var_From_Lua(lua_State* L, bool tables_as_maps, bool pop, bool nested = false);
    static void    Map_Var_To_Lua(lua_State* L, LuaVar* value);
    static LuaTable* Return_Variable(LuaVar* value);

    // ---- error reporting ----
    static void Set_Message_Hook(LuaScriptOutputHookType hook);
    static void Set_Error_Hook(LuaScriptOutputHookType hook);
    static void Set_Warning_Hook(LuaScriptOutputHookType hook);
    static void Set_File_Hook(LuaScriptOutputHookType hook);
    static void Set_File_Release_Hook(LuaScriptOutputHookType hook);
    static LuaScriptOutputHookType Get_File_Hook();
    static void Script_Message(LuaScriptClass* script, const char* format, ...);
    static void Script_Error(LuaScriptClass* script, const char* format, ...);
    static void Script_Warning(LuaScriptClass* script, const char* format, ...);
    static int  Alert_Handler(lua_State* L);
    static int  Panic_Handler(lua_State* L);
    static int  Load_Error_Handler(lua_State* L);
    // In a multiplayer game no modal box may hold the game up: the load-error question is
    // then answered No without a box. The game sets it when a multiplayer game starts.
    static void Set_Multiplayer_Game(bool multiplayer);

    // ---- save and load ----
    bool Save(ChunkWriterClass* writer);
    bool Load(ChunkReaderClass* reader);
    ChunkWriterClass* Get_Save_Writer() const { return SaveWriter; }
    ChunkReaderClass* Get_Load_Reader() const { return LoadReader; }

    // ---- pool, checksum and maintenance ----
    static SmartPtr<LuaScriptClass> Get_Pooled_Script(const char* name, bool free_idle_first = false);
    static void Free_Script_Pool();
    static LuaScriptClass* Find_Active_Pooled_Script(const char* name);
    static void Dump_Lua_Script_Pool_Counts();
    static uint32_t Calculate_Scripts_CRC(uint32_t seed, bool partial);
    void Collect_Garbage_Once_Per_Save();
    static void Reload_Changed_Scripts(const std::vector<std::string>& changed_paths);
    static void Validate_All_Scripts();
    static void Increment_Save_Counter() { SaveCounter++; }
    static int  Get_Pool_Entry_Count();

    // ---- debugging ----
    static void Print_Call_Stack(lua_State* L, bool to_warning);
    static void Get_Call_Stack_Text(lua_State* L, std::string& out);
    const std::string& Get_All_Call_Stacks() const;
    void Start_Debugging(bool for_all_scripts);
    void Stop_Debugging();
    static void Hook_All_Scripts();
    static void Unhook_All_Scripts();
    static void Debug_Break_All();
    static void Debug_Continue();
    static void Debug_Step_Into();
    static void Debug_Step_Over();
    static void Debug_Step_Out();
    static void Debug_Select_Thread(int thread_id);
    static void Debug_Select_Script(LuaScriptClass* script);
    static void Suspend_Break_Type();
    static void Restore_Break_Type();
    static void Reset_Debugging();
    static void Add_Breakpoint(LuaScriptClass* script, int thread_id, const char* file_name, int line, const char* condition);
    static void Remove_Breakpoint(LuaScriptClass* script, int thread_id, const char* file_name, int line);
    static void Notify_Current_Suspension();
    static void Set_Debug_Callbacks(LuaDebugCallbackClass* callbacks);
    // The shell's step of its window messages (take one waiting message, if any, and
    // dispatch it), run on every pass of a suspension so the window stays responsive.
    static void Set_Suspension_Message_Pump(void (*pump)());
    static LuaDebugCallbackClass* Get_Debug_Callbacks();
    static bool Is_Debug_Suspended();
    static LuaScriptClass* Get_Debug_Context_Script();
    static int  Get_Debug_Context_Thread();
    static int  Get_Debug_Break_Type();
    static int  Get_Breakpoint_Count();
    static bool Are_All_Scripts_Hooked();
    void Set_Callstack_Depth(int level);
    void Build_Local_Map();
    void Get_Debug_Callstack(std::vector<std::string>& levels) const;
    void Dump_Var(const char* name, int& type, std::string& text);
    void Dump_Table(const char* name, const std::vector<int>& positions, std::vector<LuaDebugMemberStruct>& members);
    void Get_Child_Scripts(std::vector<std::string>& paths);
    LuaVar* Debug_Should_Issue_Event_Alert(LuaScriptClass* script, LuaTable* params);
    static void Debug_Line_Hook(lua_State* L, lua_Debug* ar);
    // The script is going away: the debugger forgets it as its context.
    static void Forget_Debug_Context(LuaScriptClass* script);
    // One line to the error hook, or to the warning hook; dropped when it is not installed.
    static void Report_To_Hook(bool to_warning, const char* text);

private:
    friend int Script_File_Peek(lua_FileLayer*, void*);
    friend const char* Script_File_Read(lua_FileLayer*, void*, size_t*);
    friend const char* Script_State_Reader(lua_State*, void*, size_t*);

    static void Rebuild_Search_Path_Text();
    void Install_File_Layer();
    bool Run_Require();
    bool Load_Header(ChunkReaderClass* reader, int& thread_count, bool& exit_requested);
    void Remove_From_Thread_Table(lua_State* thread);
    void Reset_Thread_Record(int index);
    void Leave_Script_Map();
    static bool Open_Script_File(const std::string& path);
    static std::string Find_Module_Path(const std::string& module_name);

    std::vector<ThreadDataStruct> ThreadData;
    lua_State*         State;
    int                CurrentThread;
    std::string        Name;
    std::string        FilePath;
    std::string        LastAlert;
    ChunkReaderClass*  LoadReader;
    ChunkWriterClass*  SaveWriter;
    SmartPtr<LuaVar>   EventObject;
    char               ReadByte[1];
    char               ReadBuffer[64];
    bool               ExitFlag;
    bool               NewState;
    bool               InUse;
    bool               Pooled;
    bool               ShouldCRC;
    bool               Stale;
    int                CRCCount;
    int                SaveGeneration;
    int                InstanceID;
    int                DebugMode;

    static bool        FreshReset;
    static int         SaveCounter;

    friend class LuaScriptPoolAccess;
};
