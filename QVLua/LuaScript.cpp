// The script object: its state, file layer, search path, globals, threads and pump,
// host calls into scripts, value mapping, error reports, and save and load.

#include "QVLua/LuaScript.h"

#include "QVLua/GetEvent.h"
#include "QVLua/LuaExternalFunction.h"
#include "QVLua/LuaScriptWrapper.h"
#include "QVLua/UtilityCommands.h"
#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/SaveLoad.h"
#include "interpreter/LuaAuxiliary.h"
#include "interpreter/LuaInterpreter.h"
#include "interpreter/LuaLibraries.h"
#include "interpreter/LuaObjects.h"
#include "interpreter/LuaPersist.h"
#include "interpreter/LuaSecurityLibrary.h"
#include "platform/MessageBox.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_set>

constinit const RuntimeTypeStruct LuaScriptClass::RuntimeType = {"LuaScriptClass", &LuaUserVar::RuntimeType};

bool LuaScriptClass::FreshReset = false;
int  LuaScriptClass::SaveCounter = 0;

namespace
{

std::map<int, LuaScriptClass*> ScriptMap;          // live scripts by instance id; not owning
int                            InstanceCounter = 1;
std::vector<std::string>       SearchList;         // folders, each ending in '/' or '\'
std::string                    SearchPathText = "./?.lua;./?.lc";

LuaScriptOutputHookType MessageHook = nullptr;
LuaScriptOutputHookType ErrorHook = nullptr;
LuaScriptOutputHookType WarningHook = nullptr;
LuaScriptOutputHookType FileHook = nullptr;
LuaScriptOutputHookType FileReleaseHook = nullptr;

bool MultiplayerGame = false;   // no modal boxes: the other machines would wait

// Tables met during one conversion, so each is converted once (shared or cyclic ones
// are reported). Only membership is asked, never the order.
std::unordered_set<const void*> VisitedTables;

// Registry key of the table that keeps every function the host holds alive.
const char FunctionAnchorKey = 0;

const char* const ThreadTableName = "LuaThreadTable";

}   // namespace

void Send_Script_Output_To_Debugger(const char* text, int kind);   // the network debugger

// ---------------------------------------------------------------------------------
// Construction and the state
// ---------------------------------------------------------------------------------

LuaScriptClass::LuaScriptClass()
    : LuaUserVar(LUA_CHUNK_INVALID, true),
      State(nullptr),
      CurrentThread(-1),
      LoadReader(nullptr),
      SaveWriter(nullptr),
      ReadByte{0},
      ReadBuffer{},
      ExitFlag(false),
      NewState(true),
      InUse(false),
      Pooled(false),
      ShouldCRC(true),
      Stale(false),
      CRCCount(0),
      SaveGeneration(0),
      InstanceID(InstanceCounter++),
      DebugMode(0)
{
    if (!Init_State()) {
        QV_LUA_REPORT("!Init_State()");
        return;
    }
    Register_Member("Debug_Should_Issue_Event_Alert",
                    new LuaMemberFunctionWrapper<LuaScriptClass>(this, &LuaScriptClass::Debug_Should_Issue_Event_Alert));
    Register_Utility_Commands(this);
}

LuaScriptClass::~LuaScriptClass()
{
    Forget_Debug_Context(this);
    Leave_Script_Map();
}

const RuntimeTypeStruct* LuaScriptClass::Get_Runtime_Type() const
{
    return &RuntimeType;
}

bool LuaScriptClass::Is_Equal(const LuaVar* other) const
{
    if (other == this) return true;
    // A script wrapper answers for the script it wraps.
    const LuaScriptWrapper* wrapper = QV_Dynamic_Cast<LuaScriptWrapper>(other);
    return wrapper != nullptr && wrapper->Get_Object() == this;
}

void LuaScriptClass::To_String(std::string& out) const
{
    char text[96];
    std::snprintf(text, sizeof(text), "%s:%d, Name: ", Get_Type_Name(), InstanceID);
    out = text;
    out += Name;
}

// Another script holds this one through a wrapper made for it.
LuaUserVar* LuaScriptClass::Copy_For_Script(LuaScriptClass* script)
{
    return LuaScriptWrapper::Create(this, script, true);
}

bool LuaScriptClass::Init_State()
{
    State = lua_open();
    if (State == nullptr) {
        QV_LUA_REPORT("State");
        return false;
    }
    lua_atpanic(State, Panic_Handler);
    luaopen_base(State);
    lua_settop(State, 0);
    luaopen_string(State);
    lua_settop(State, 0);
    luaopen_table(State);
    lua_settop(State, 0);
    luaopen_security(State);
    lua_settop(State, 0);
    if (!lua_checkstack(State, 16)) {
        Script_Error(this, "Initial Stack Allocation Failure!");
        Release_State();
        return false;
    }
    lua_pushstring(State, "_ALERT");
    lua_pushcclosure(State, Alert_Handler, 0);
    lua_settable(State, LUA_GLOBALSINDEX);
    Install_File_Layer();
    Map_Global_To_Lua(this, "Script");
    SmartPtr<LuaVar> path(new LuaString(SearchPathText));
    Map_Global_To_Lua(path.Get(), "LUA_PATH");
    if (!ScriptMap.emplace(InstanceID, this).second) QV_LUA_REPORT("retval.second");
    if (Are_All_Scripts_Hooked()) Start_Debugging(true);
    return true;
}

// ---------------------------------------------------------------------------------
// The file layer: the interpreter reads scripts through the engine's files and archives
// ---------------------------------------------------------------------------------

namespace
{

void* Script_File_Open(lua_FileLayer*, const char* name, const char*)
{
    if (name == nullptr) {
        QV_LUA_REPORT("!name");
        return nullptr;
    }
    FileClass* file = new FileClass;
    if (!file->Open(name, FILE_OPEN_GENERIC_READ)) {
        delete file;
        return nullptr;
    }
    return file;
}

int Script_File_Close(lua_FileLayer*, void* handle)
{
    FileClass* file = static_cast<FileClass*>(handle);
    if (file == nullptr) return -1;
    bool closed = file->Close();
    delete file;
    return closed ? 0 : -1;
}

const char* Script_File_Error(lua_FileLayer*, void* handle)
{
    return (handle != nullptr) ? nullptr : "";
}

}   // namespace

const char* Script_File_Read(lua_FileLayer* layer, void* handle, size_t* size)
{
    LuaScriptClass* script = static_cast<LuaScriptClass*>(layer->userdata);
    FileClass* file = static_cast<FileClass*>(handle);
    if (script == nullptr || file == nullptr) return nullptr;
    int got = file->Read(script->ReadBuffer, sizeof(script->ReadBuffer));
    if (got <= 0) return nullptr;
    *size = static_cast<size_t>(got);
    return script->ReadBuffer;
}

int Script_File_Peek(lua_FileLayer*, void* handle)
{
    FileClass* file = static_cast<FileClass*>(handle);
    if (file == nullptr) return 0;
    unsigned char byte = 0;
    if (file->Read(&byte, 1) == 1) {
        if (file->Seek(-1, FILE_SEEK_CURRENT) == FILE_SEEK_ERROR) {
            QV_LUA_REPORT("newfile->Seek(-1, FileClass::FILE_SEEK_CURRENT) != FILE_SEEK_ERROR");
        }
    }
    return byte;
}

void LuaScriptClass::Install_File_Layer()
{
    lua_FileLayer layer{};
    layer.open = Script_File_Open;
    layer.close = Script_File_Close;
    layer.read = Script_File_Read;
    layer.spare = nullptr;
    layer.peek = Script_File_Peek;
    layer.error = Script_File_Error;
    layer.state = State;
    layer.userdata = this;
    luaL_setfilelayer(State, &layer);
}

LuaScriptClass* LuaScriptClass::Get_Script_From_State(lua_State* L)
{
    if (L == nullptr) return nullptr;
    lua_FileLayer* layer = luaL_getfilelayer(L);
    return (layer != nullptr) ? static_cast<LuaScriptClass*>(layer->userdata) : nullptr;
}

// ---------------------------------------------------------------------------------
// Names, search paths and loading
// ---------------------------------------------------------------------------------

void LuaScriptClass::Set_Name(const char* file_name)
{
    std::string text = (file_name != nullptr) ? file_name : "";
    size_t slash = text.find_last_of("\\/");
    if (slash != std::string::npos) text.erase(0, slash + 1);
    size_t dot = text.find_last_of('.');
    if (dot != std::string::npos) text.erase(dot);
    Name = text;
}

void LuaScriptClass::Add_Search_Path(const char* folder)
{
    std::string text = (folder != nullptr) ? folder : "";
    if (text.empty() || (text.back() != '/' && text.back() != '\\')) text += '/';
    for (const std::string& existing : SearchList) {
        if (existing == text) return;
    }
    SearchList.push_back(text);
    Rebuild_Search_Path_Text();
}

void LuaScriptClass::Rebuild_Search_Path_Text()
{
    SearchPathText = "./?.lua;./?.lc";
    for (const std::string& folder : SearchList) {
        SearchPathText += ";" + folder + "?.lua;" + folder + "?.lc";
    }
}

const std::string& LuaScriptClass::Get_Search_Path_Text()
{
    return SearchPathText;
}

const std::vector<std::string>& LuaScriptClass::Get_Search_List()
{
    return SearchList;
}

void LuaScriptClass::Clear_Search_Paths_For_Test()
{
    SearchList.clear();
    Rebuild_Search_Path_Text();
}

bool LuaScriptClass::Open_Script_File(const std::string& path)
{
    FileClass file;
    if (!file.Open(path, FILE_OPEN_GENERIC_READ)) return false;
    file.Close();
    return true;
}

std::string LuaScriptClass::Find_Module_Path(const std::string& module_name)
{
    std::vector<std::string> candidates = {"./" + module_name + ".lua", "./" + module_name + ".lc"};
    for (const std::string& folder : SearchList) {
        candidates.push_back(folder + module_name + ".lua");
        candidates.push_back(folder + module_name + ".lc");
    }
    for (const std::string& candidate : candidates) {
        if (Open_Script_File(candidate)) return candidate;
    }
    return std::string();
}

void LuaScriptClass::Find_Script_File()
{
    std::string found = Find_Module_Path(Name);
    if (!found.empty()) FilePath = found;
}

// The module name goes to require as a value: a name is never script code.
bool LuaScriptClass::Run_Require()
{
    if (State == nullptr) return false;
    int base = lua_gettop(State);
    lua_checkstack(State, 4);
    lua_pushstring(State, "require");
    lua_gettable(State, LUA_GLOBALSINDEX);
    lua_pushlstring(State, Name.data(), Name.size());
    int status = lua_pcall(State, 1, 0, 0);
    if (status != 0) {
        // Reported as a failed chunk is: through the state's _ALERT.
        lua_pushstring(State, "_ALERT");
        lua_gettable(State, LUA_GLOBALSINDEX);
        if (lua_isfunction(State, -1)) {
            lua_insert(State, -2);
            lua_pcall(State, 1, 0, 0);
        }
        lua_settop(State, base);
        return false;
    }
    lua_settop(State, base);
    if (FileHook != nullptr) {
        std::vector<std::string> paths;
        Get_Child_Scripts(paths);
        for (const std::string& path : paths) FileHook(path.c_str());
    }
    return true;
}

bool LuaScriptClass::Load_From_File(const char* name)
{
    if (State == nullptr) {
        QV_LUA_REPORT("State");
        return false;
    }
    Set_Name(name);
    while (!Run_Require()) {
        if (Load_Error_Handler(State) != 1) return false;
    }
    Collect_Garbage();
    Find_Script_File();
    SmartPtr<LuaVar> should_crc = Map_Global_From_Lua("ScriptShouldCRC");
    if (LuaBool* flag = QV_Dynamic_Cast<LuaBool>(should_crc.Get())) ShouldCRC = flag->Value;
    if (LuaDebugCallbackClass* callbacks = Get_Debug_Callbacks()) callbacks->Script_Added(this);
    return true;
}

LuaScriptClass* LuaScriptClass::Create_Script_For_Load(const char* name)
{
    LuaScriptClass* script = new LuaScriptClass;
    script->Set_Name(name);
    script->Find_Script_File();
    return script;
}

// ---------------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------------

void LuaScriptClass::Map_Global_To_Lua(LuaVar* value, const char* name)
{
    if (State == nullptr || name == nullptr) {
        QV_LUA_REPORT("State");
        return;
    }
    SmartPtr<LuaVar> hold(value);
    int base = lua_gettop(State);
    if (!lua_checkstack(State, 3)) return;
    lua_pushstring(State, name);
    Map_Var_To_Lua(State, value);
    if (lua_gettop(State) == base + 2) {
        lua_settable(State, LUA_GLOBALSINDEX);
    }
    lua_settop(State, base);
}

SmartPtr<LuaVar> LuaScriptClass::Map_Global_From_Lua(const char* name, bool tables_as_maps)
{
    if (State == nullptr || name == nullptr) {
        QV_LUA_REPORT("State");
        return SmartPtr<LuaVar>(new LuaVoid(nullptr));
    }
    if (!lua_checkstack(State, 2)) return SmartPtr<LuaVar>(new LuaVoid(nullptr));
    lua_pushstring(State, name);
    lua_gettable(State, LUA_GLOBALSINDEX);
    return SmartPtr<LuaVar>(Map_Var_From_Lua(State, tables_as_maps, true));
}

void LuaScriptClass::Collect_Garbage()
{
    if (State != nullptr) lua_setgcthreshold(State, 0);
}

// ---------------------------------------------------------------------------------
// Release and the system reset
// ---------------------------------------------------------------------------------

void LuaScriptClass::Leave_Script_Map()
{
    auto it = ScriptMap.find(InstanceID);
    if (it == ScriptMap.end() || it->second != this) return;
    if (LuaDebugCallbackClass* callbacks = Get_Debug_Callbacks()) callbacks->Script_Removed(this);
    ScriptMap.erase(InstanceID);
}

void LuaScriptClass::Release_State()
{
    if (State == nullptr) {
        QV_LUA_REPORT("!State");
        return;
    }
    // Closing the state drops its reference to this object, maybe the last one.
    SmartPtr<LuaScriptClass> keep(this);
    ExitFlag = true;
    ThreadData.clear();
    CurrentThread = -1;
    // Thread indices start again at 0 for the next user of a pooled state.
    if (GetEvent* events = QV_Dynamic_Cast<GetEvent>(EventObject.Get())) events->Reset(this, nullptr);
    lua_checkstack(State, 2);
    lua_pushstring(State, ThreadTableName);
    lua_pushnil(State);
    lua_settable(State, LUA_GLOBALSINDEX);
    Send_Signal(QV_SIGNAL_SCRIPT_RELEASED, nullptr);
    if (Pooled) {
        Call_Function("Flush_G", nullptr);
        Call_Function("Base_Definitions", nullptr);
        lua_settop(State, 0);
        InUse = false;
        NewState = false;
        Collect_Garbage();
        return;
    }
    if (FileReleaseHook != nullptr) FileReleaseHook(FilePath.c_str());
    EventObject = nullptr;
    Forget_Debug_Context(this);
    lua_State* closing = State;
    State = nullptr;
    lua_close(closing);
    Leave_Script_Map();
}

const std::map<int, LuaScriptClass*>& LuaScriptClass::Get_Script_Map()
{
    return ScriptMap;
}

LuaScriptClass* LuaScriptClass::Find_Script(int instance_id)
{
    auto it = ScriptMap.find(instance_id);
    return (it == ScriptMap.end()) ? nullptr : it->second;
}

void LuaScriptClass::Service()
{
    Fill_Lua_Table_Pool();
}

void LuaScriptClass::Shutdown_Script_System()
{
    Free_Script_Pool();
    Destroy_Lua_Table_Pool();
    if (LuaDebugCallbackClass* callbacks = Get_Debug_Callbacks()) {
        for (auto& entry : ScriptMap) callbacks->Script_Removed(entry.second);
    }
    ScriptMap.clear();
    Reset_Debugging();
    LuaScriptWrapper::Destroy_Script_Wrapper_Map();
    LuaExternalFunction::Destroy_Registry();
}

void LuaScriptClass::Initialize_Script_System()
{
    Create_Lua_Table_Pool();
    if (LuaDebugCallbackClass* callbacks = Get_Debug_Callbacks()) {
        for (auto& entry : ScriptMap) callbacks->Script_Removed(entry.second);
    }
    ScriptMap.clear();
    InstanceCounter = 1;
    FreshReset = true;
    LuaScriptWrapper::Create_Script_Wrapper_Map();
    LuaExternalFunction::Create_Registry();
}

// ---------------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------------

// Functions the host holds are kept alive by one registry table, which saved games
// leave out; a restored state anchors its functions again as they are read.
void LuaScriptClass::Anchor_Function(lua_State* L, Closure* function)
{
    if (L == nullptr || function == nullptr || !lua_checkstack(L, 4)) return;
    lua_pushlightuserdata(L, const_cast<char*>(&FunctionAnchorKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, const_cast<char*>(&FunctionAnchorKey));
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushclosureobj(L, function);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Whether the host took the function from this state: every function value the host
// holds was anchored in its own state when it was read. The lookup compares the
// pointer only; it never reaches into the object.
bool LuaScriptClass::Is_Anchored_Function(lua_State* L, Closure* function)
{
    if (L == nullptr || function == nullptr || !lua_checkstack(L, 3)) return false;
    lua_pushlightuserdata(L, const_cast<char*>(&FunctionAnchorKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushclosureobj(L, function);
    lua_rawget(L, -2);
    bool found = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    return found;
}

void LuaScriptClass::Remove_From_Thread_Table(lua_State* thread)
{
    if (State == nullptr || thread == nullptr || !lua_checkstack(State, 4)) return;
    lua_pushstring(State, ThreadTableName);
    lua_gettable(State, LUA_GLOBALSINDEX);
    if (lua_istable(State, -1)) {
        lua_pushthreadobj(State, thread);
        lua_pushnil(State);
        lua_settable(State, -3);
    }
    lua_pop(State, 1);
}

// An ended record's queued events go with it: nothing queued for it reaches a later
// thread.
void LuaScriptClass::Reset_Thread_Record(int index)
{
    ThreadData[static_cast<size_t>(index)] = ThreadDataStruct();
    if (GetEvent* events = QV_Dynamic_Cast<GetEvent>(EventObject.Get())) events->Clear_Thread(index);
}

int LuaScriptClass::Create_Thread(const char* name, LuaVar* start_value, bool loading)
{
    SmartPtr<LuaVar> hold_start(start_value);
    if (State == nullptr || name == nullptr) {
        QV_LUA_REPORT("State");
        return -1;
    }
    SmartPtr<LuaVar> global = Map_Global_From_Lua(name);
    LuaFunction* function = QV_Dynamic_Cast<LuaFunction>(global.Get());
    if (function == nullptr && !loading) {
        QV_LUA_REPORT("!func && !is_load");
        return -1;
    }
    if (!lua_checkstack(State, 4)) return -1;
    lua_State* thread = lua_newthread(State);
    if (thread == nullptr) {
        QV_LUA_REPORT("thread");
        return -1;
    }
    lua_pushstring(State, ThreadTableName);
    lua_gettable(State, LUA_GLOBALSINDEX);
    if (!lua_istable(State, -1)) {
        lua_pop(State, 1);
        lua_newtable(State);
    }
    lua_pushvalue(State, -2);
    lua_pushboolean(State, 1);
    lua_settable(State, -3);
    lua_pushstring(State, ThreadTableName);
    lua_pushvalue(State, -2);
    lua_settable(State, LUA_GLOBALSINDEX);
    lua_pop(State, 2);
    lua_checkstack(thread, 4);
    lua_pushcclosure(thread, Alert_Handler, 0);
    ThreadDataStruct record;
    record.Thread = thread;
    record.Function = function;
    record.Name = name;
    record.ErrorHandlerOffset = static_cast<int>(lua_stackoffset(thread, 1));
    record.StartValue = start_value;
    ThreadData.push_back(record);
    if (DebugMode != 0) lua_sethook(thread, Debug_Line_Hook, LUA_MASKLINE, 0);
    return static_cast<int>(ThreadData.size()) - 1;
}

void LuaScriptClass::End_Thread(int index)
{
    if (index >= static_cast<int>(ThreadData.size()) || index < 0) {
        QV_LUA_REPORT("id >= (int)ThreadData.size() || id < 0");
        return;
    }
    if (ThreadData[static_cast<size_t>(index)].Thread == nullptr) return;
    Remove_From_Thread_Table(ThreadData[static_cast<size_t>(index)].Thread);
    Reset_Thread_Record(index);
}

const std::string* LuaScriptClass::Get_Thread_Name(int index) const
{
    if (index >= static_cast<int>(ThreadData.size()) || index < 0) {
        QV_LUA_REPORT("id >= (int)ThreadData.size() || id < 0");
        return nullptr;
    }
    return &ThreadData[static_cast<size_t>(index)].Name;
}

int LuaScriptClass::Get_Live_Thread_Count() const
{
    int count = 0;
    for (const ThreadDataStruct& record : ThreadData) {
        if (record.Thread != nullptr) ++count;
    }
    return count;
}

bool LuaScriptClass::Has_Live_Threads() const
{
    return Get_Live_Thread_Count() > 0;
}

void LuaScriptClass::Set_Current_Thread(lua_State* thread)
{
    CurrentThread = -1;
    if (thread == nullptr || thread == State) return;
    for (size_t i = 0; i < ThreadData.size(); ++i) {
        if (ThreadData[i].Thread == thread) {
            CurrentThread = static_cast<int>(i);
            return;
        }
    }
}

lua_State* LuaScriptClass::Get_Thread_State(int index) const
{
    if (index == -1) return State;
    if (index < 0 || index >= static_cast<int>(ThreadData.size())) return nullptr;
    return ThreadData[static_cast<size_t>(index)].Thread;
}

// The value a resume left on top of the thread's stack, popped; nothing is taken from
// below the thread's own frame (its error handler stays at index 1).
static LuaVar* Take_Resume_Result(lua_State* thread)
{
    lua_Debug record;
    bool finished = lua_getstack(thread, 0, &record) == 0;
    int floor = finished ? 1 : 0;
    if (lua_gettop(thread) <= floor) return new LuaVoid(nullptr);
    return LuaScriptClass::Map_Var_From_Lua(thread, false, true);
}

void LuaScriptClass::Pump_Threads()
{
    SmartPtr<LuaScriptClass> keep(this);
    if (!ExitFlag && State != nullptr) {
        for (size_t i = 0; i < ThreadData.size(); ++i) {
            lua_State* thread = ThreadData[i].Thread;
            if (thread == nullptr) continue;
            if (!lua_checkstack(thread, 3)) continue;
            CurrentThread = static_cast<int>(i);
            SmartPtr<LuaVar> function = ThreadData[i].Function;
            if (function) {
                Map_Var_To_Lua(thread, function.Get());
            } else {
                lua_pushnil(thread);
            }
            int arguments = 0;
            if (ThreadData[i].StartValue) {
                SmartPtr<LuaVar> start = ThreadData[i].StartValue;
                ThreadData[i].StartValue = nullptr;
                Map_Var_To_Lua(thread, start.Get());
                arguments = 1;
            }
            int status = lua_resumeex(thread, arguments, ThreadData[i].ErrorHandlerOffset);
            if (State == nullptr) break;
            // A host command may have ended this very thread while it ran.
            if (i >= ThreadData.size() || ThreadData[i].Thread != thread) continue;
            if (status != 0) {
                Alert_Handler(thread);
                Remove_From_Thread_Table(thread);
                Reset_Thread_Record(static_cast<int>(i));
                continue;
            }
            SmartPtr<LuaVar> result(Take_Resume_Result(thread));
            LuaBool* alive = QV_Dynamic_Cast<LuaBool>(result.Get());
            if (alive == nullptr || !alive->Value) {
                Remove_From_Thread_Table(thread);
                Reset_Thread_Record(static_cast<int>(i));
            }
            if (ExitFlag) break;
        }
        CurrentThread = -1;
        if (!ExitFlag) return;
    }
    if (State != nullptr) Release_State();
}

// ---------------------------------------------------------------------------------
// Host calls into the script
// ---------------------------------------------------------------------------------

SmartPtr<LuaVar> LuaScriptClass::Call_Function(const char* name, LuaTable* arguments, bool tables_as_maps)
{
    SmartPtr<LuaVar> hold_arguments(arguments);
    if (State == nullptr) {
        QV_LUA_REPORT("State");
        return SmartPtr<LuaVar>();
    }
    SmartPtr<LuaVar> global = Map_Global_From_Lua(name);
    LuaFunction* function = QV_Dynamic_Cast<LuaFunction>(global.Get());
    if (function == nullptr) return SmartPtr<LuaVar>();
    return Call_Function(function, arguments, tables_as_maps);
}

SmartPtr<LuaVar> LuaScriptClass::Call_Function(LuaFunction* function, LuaTable* arguments, bool tables_as_maps)
{
    SmartPtr<LuaVar> hold_function(function);
    SmartPtr<LuaVar> hold_arguments(arguments);
    if (State == nullptr) {
        QV_LUA_REPORT("State");
        return SmartPtr<LuaVar>();
    }
    SmartPtr<LuaScriptClass> keep(this);
    int base = lua_gettop(State);
    int count = (arguments != nullptr) ? static_cast<int>(arguments->Value.size()) : 0;
    if (!lua_checkstack(State, count + 4)) return SmartPtr<LuaVar>();
    Map_Var_To_Lua(State, function);
    if (arguments != nullptr) {
        for (SmartPtr<LuaVar>& argument : arguments->Value) {
            int before = lua_gettop(State);
            Map_Var_To_Lua(State, argument.Get());
            if (lua_gettop(State) == before) lua_pushnil(State);
        }
    }
    int status = lua_pcall(State, count, 1, 0);
    if (State == nullptr) return SmartPtr<LuaVar>();
    if (status != 0) {
        Alert_Handler(State);
        lua_settop(State, base);
        return SmartPtr<LuaVar>();
    }
    SmartPtr<LuaVar> result(Map_Var_From_Lua(State, tables_as_maps, true));
    lua_settop(State, base);
    if (result && result->Get_Var_Type() == LUA_VAR_TYPE_VOID) return SmartPtr<LuaVar>();
    return result;
}

bool LuaScriptClass::Is_Same_Function(LuaVar* function1, LuaVar* function2) const
{
    LuaFunction* a = QV_Dynamic_Cast<LuaFunction>(function1);
    LuaFunction* b = QV_Dynamic_Cast<LuaFunction>(function2);
    if (a == nullptr || b == nullptr || a->Value == nullptr || b->Value == nullptr || State == nullptr) {
        QV_LUA_REPORT("!func1 || !func2 || !func1->Value || !func2->Value");
        return false;
    }
    return lua_samefunction(State, a->Value, b->Value) != 0;
}

int LuaScriptClass::Get_Function_ID(LuaVar* function) const
{
    LuaFunction* value = QV_Dynamic_Cast<LuaFunction>(function);
    if (value == nullptr || value->Value == nullptr || State == nullptr) return 0;
    return static_cast<int>(lua_getfunctionid(State, value->Value));
}

LuaFunction* LuaScriptClass::Get_Function_By_ID(int id) const
{
    if (State == nullptr || id == 0) return nullptr;
    Closure* function = lua_getfunctionbyid(State, static_cast<uint32_t>(id));
    if (function == nullptr) return nullptr;
    // A closure made for the lookup is reachable from nothing else yet.
    Anchor_Function(State, function);
    return new LuaFunction(function);
}

uint32_t LuaScriptClass::Calculate_State_CRC(uint32_t seed) const
{
    if (State == nullptr) return seed;
    return security_crcstate(State, seed);
}

bool LuaScriptClass::Execute_Console_Line(const char* line, std::string& error_text)
{
    static std::string pending;
    error_text.clear();
    if (State == nullptr) {
        QV_LUA_REPORT("!State");
        return false;
    }
    pending += (line != nullptr) ? line : "";
    pending += "\n";
    SmartPtr<LuaScriptClass> keep(this);
    int base = lua_gettop(State);
    int status = luaL_loadbuffer(State, pending.data(), pending.size(), "=stdin");
    if (status == LUA_ERRSYNTAX) {
        const char* message = lua_tostring(State, -1);
        if (message != nullptr && std::strstr(message, "near `<eof>'") != nullptr) {
            lua_settop(State, base);
            return false;
        }
    }
    pending.clear();
    if (status == 0) {
        status = lua_pcall(State, 0, LUA_MULTRET, 0);
        if (State == nullptr) return status == 0;
    }
    if (status == 0) {
        lua_settop(State, base);
        return true;
    }
    const char* message = lua_isstring(State, -1) ? lua_tostring(State, -1) : nullptr;
    error_text = (message != nullptr) ? message : "(error with no message)";
    lua_settop(State, base);
    return false;
}

int LuaScriptClass::Get_Thread_Stack_Depth(int thread_id) const
{
    lua_State* thread = Get_Thread_State(thread_id);
    if (thread == nullptr) return -1;
    lua_Debug record;
    int level = 0;
    while (lua_getstack(thread, level, &record) != 0) ++level;
    return level;
}

int LuaScriptClass::Get_Thread_Line(int thread_id, int level) const
{
    lua_State* thread = Get_Thread_State(thread_id);
    if (thread == nullptr) return -1;
    lua_Debug record;
    if (lua_getstack(thread, level, &record) == 0) return -1;
    if (lua_getinfo(thread, "l", &record) == 0) return -1;
    return record.currentline;
}

int LuaScriptClass::Get_Thread_Entry_Line(int thread_id) const
{
    int depth = Get_Thread_Stack_Depth(thread_id);
    if (depth <= 0) return -1;
    return Get_Thread_Line(thread_id, depth - 1);
}

// ---------------------------------------------------------------------------------
// Value mapping
// ---------------------------------------------------------------------------------

namespace
{

// The table on top of the stack, converted; each table of one conversion once.
bool Enter_Table(lua_State* L, bool nested)
{
    if (!nested) VisitedTables.clear();
    if (!VisitedTables.insert(lua_topointer(L, -1)).second) {
        QV_LUA_REPORT("retval.second == false");
        return false;
    }
    return lua_checkstack(L, 4) != 0;
}

void Fill_Map(lua_State* L, LuaMap* map, bool nested)
{
    if (!Enter_Table(L, nested)) return;
    int table = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        SmartPtr<LuaVar> value(LuaScriptClass::Map_Var_From_Lua(L, true, true, true));
        SmartPtr<LuaVar> key(LuaScriptClass::Map_Var_From_Lua(L, true, false, true));
        map->Value[key] = value;
    }
}

void Fill_Array(lua_State* L, LuaTable* array, bool nested)
{
    if (!Enter_Table(L, nested)) return;
    int table = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        array->Value.push_back(SmartPtr<LuaVar>(LuaScriptClass::Map_Var_From_Lua(L, false, true, true)));
    }
}

}   // namespace

LuaVar* LuaScriptClass::Map_Var_From_Lua(lua_State* L, bool tables_as_maps, bool pop, bool nested)
{
    LuaVar* result = nullptr;
    bool empty = lua_gettop(L) == 0;
    switch (empty ? LUA_TNONE : lua_type(L, -1)) {
    case LUA_TNIL:
        result = new LuaVoid(nullptr);
        break;
    case LUA_TBOOLEAN:
        result = new LuaBool(lua_toboolean(L, -1) != 0);
        break;
    case LUA_TLIGHTUSERDATA:
        result = new LuaPointer(lua_touserdata(L, -1));
        break;
    case LUA_TNUMBER:
        result = new LuaNumber(lua_tonumber(L, -1));
        break;
    case LUA_TSTRING: {
        const char* text = lua_tostring(L, -1);
        result = new LuaString(std::string(text, lua_strlen(L, -1)));
        break;
    }
    case LUA_TTABLE:
        if (tables_as_maps) {
            LuaMap* map = new LuaMap;
            Fill_Map(L, map, nested);
            result = map;
        } else {
            LuaTable* array = Get_Lua_Table_From_Pool();
            Fill_Array(L, array, nested);
            result = array;
        }
        break;
    case LUA_TFUNCTION: {
        Closure* function = static_cast<Closure*>(const_cast<void*>(lua_topointer(L, -1)));
        Anchor_Function(L, function);
        result = new LuaFunction(function);
        break;
    }
    case LUA_TUSERDATA: {
        LuaWrapper* block = LuaUserVar::Get_Wrapper_Block(L, -1);
        if (block != nullptr) {
            if (!QV_Is_Type<LuaUserVar>(block->Var.Get())) QV_LUA_REPORT("QV_Is_Type<LuaUserVar>(retval)");
            if (!lua_issamestate(block->State, L)) QV_LUA_REPORT("lua_issamestate(wrap->State, L)");
            result = block->Var.Get();
        }
        if (result == nullptr) result = new LuaVoid(nullptr);
        break;
    }
    case LUA_TTHREAD:
        result = new LuaThread(lua_tothread(L, -1));
        break;
    default:
        Debug_Printf("LuaScriptClass::Map_Var_From_Lua -- Unknown Lua_Type!\n");
        QV_LUA_REPORT("false");
        return new LuaVoid(nullptr);
    }
    if (pop) lua_pop(L, 1);
    return result;
}

namespace
{

void Push_Host_Object(lua_State* L, LuaUserVar* object)
{
    SmartPtr<LuaVar> hold(object);
    LuaScriptClass* script = LuaScriptClass::Get_Script_From_State(L);
    if (script == nullptr) {
        QV_LUA_REPORT("!script");
        lua_pushnil(L);
        return;
    }
    LuaWrapper* wrapper = object->Get_Wrapper();
    if ((wrapper != nullptr && !lua_issamestate(wrapper->State, L)) || !object->Is_Usable_In_Script(script)) {
        LuaUserVar* copy = object->Copy_For_Script(script);
        if (copy == nullptr) {
            QV_LUA_REPORT("!var");
            lua_pushnil(L);
            return;
        }
        hold = copy;
        object = copy;
        wrapper = object->Get_Wrapper();
        if (wrapper != nullptr && !lua_issamestate(wrapper->State, L)) {
            QV_LUA_REPORT("!wrap || lua_issamestate(wrap->State, L)");
            lua_pushnil(L);
            return;
        }
    }
    if (wrapper != nullptr) {
        lua_pushudataobj(L, wrapper);
    } else {
        wrapper = static_cast<LuaWrapper*>(lua_newuserdata(L, sizeof(LuaWrapper)));
        std::memset(static_cast<void*>(wrapper), 0, sizeof(LuaWrapper));
        object->Set_Wrapper(wrapper);
        wrapper->Var = object;
        wrapper->State = lua_mainthread(L);
        LuaUserVar::Attach_Wrapper_Metatable(L);
    }
    if (wrapper->Var.Get() != object) QV_LUA_REPORT("var == wrap->Var");
}

bool Is_Pushable_Key(LuaVar* key)
{
    if (key == nullptr || key->Get_Var_Type() == LUA_VAR_TYPE_VOID || key->Get_Var_Type() == LUA_VAR_TYPE_THREAD) {
        return false;
    }
    if (LuaNumber* number = QV_Dynamic_Cast<LuaNumber>(key)) return number->Value == number->Value;   // not NaN
    return true;
}

}   // namespace

void LuaScriptClass::Map_Var_To_Lua(lua_State* L, LuaVar* value)
{
    if (!lua_checkstack(L, 4)) {
        QV_LUA_REPORT("lua_checkstack(L, 4)");
        return;
    }
    if (value == nullptr) {
        lua_pushnil(L);
        return;
    }
    SmartPtr<LuaVar> hold(value);
    switch (value->Get_Var_Type()) {
    case LUA_VAR_TYPE_MAP: {
        lua_newtable(L);
        for (auto& pair : static_cast<LuaMap*>(value)->Value) {
            // A nil or NaN key cannot be set and would raise outside any protection.
            if (!Is_Pushable_Key(pair.first.Get())) continue;
            Map_Var_To_Lua(L, pair.first.Get());
            Map_Var_To_Lua(L, pair.second.Get());
            lua_settable(L, -3);
        }
        break;
    }
    case LUA_VAR_TYPE_TABLE: {
        lua_newtable(L);
        auto& elements = static_cast<LuaTable*>(value)->Value;
        for (size_t i = 0; i < elements.size(); ++i) {
            lua_pushnumber(L, static_cast<double>(i + 1));
            Map_Var_To_Lua(L, elements[i].Get());
            if (elements[i] && elements[i]->Get_Var_Type() == LUA_VAR_TYPE_TABLE) {
                SmartPtr<LuaTable> nested(static_cast<LuaTable*>(elements[i].Get()));
                elements[i] = nullptr;
                Return_Lua_Table_To_Pool(nested);
                elements[i] = nested.Get();
            }
            lua_settable(L, -3);
        }
        break;
    }
    case LUA_VAR_TYPE_VOID:
        lua_pushnil(L);
        break;
    case LUA_VAR_TYPE_NUMBER:
        lua_pushnumber(L, static_cast<LuaNumber*>(value)->Value);
        break;
    case LUA_VAR_TYPE_BOOL:
        lua_pushboolean(L, static_cast<LuaBool*>(value)->Value ? 1 : 0);
        break;
    case LUA_VAR_TYPE_STRING: {
        const std::string& text = static_cast<LuaString*>(value)->Value;
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case LUA_VAR_TYPE_THREAD:
        QV_LUA_REPORT("false");
        lua_pushnil(L);
        break;
    case LUA_VAR_TYPE_FUNCTION: {
        Closure* function = static_cast<LuaFunction*>(value)->Value;
        if (function == nullptr) {
            lua_pushnil(L);
        } else if (!Is_Anchored_Function(L, function)) {
            // A function of another state (or one never handed to the host) would
            // corrupt this one.
            QV_LUA_REPORT("function of this state");
            lua_pushnil(L);
        } else {
            lua_pushclosureobj(L, function);
        }
        break;
    }
    case LUA_VAR_TYPE_POINTER:
        lua_pushlightuserdata(L, static_cast<LuaPointer*>(value)->Value);
        break;
    case LUA_VAR_TYPE_USER_VAR:
        Push_Host_Object(L, static_cast<LuaUserVar*>(value));
        break;
    default:
        QV_LUA_REPORT("false");
        break;
    }
}

LuaTable* LuaScriptClass::Return_Variable(LuaVar* value)
{
    if (value == nullptr) return nullptr;
    LuaTable* table = Get_Lua_Table_From_Pool();
    table->Value.push_back(SmartPtr<LuaVar>(value));
    return table;
}

// ---------------------------------------------------------------------------------
// Error reporting
// ---------------------------------------------------------------------------------

void LuaScriptClass::Set_Message_Hook(LuaScriptOutputHookType hook) { MessageHook = hook; }
void LuaScriptClass::Set_Error_Hook(LuaScriptOutputHookType hook) { ErrorHook = hook; }
void LuaScriptClass::Set_Warning_Hook(LuaScriptOutputHookType hook) { WarningHook = hook; }
void LuaScriptClass::Set_File_Hook(LuaScriptOutputHookType hook) { FileHook = hook; }
void LuaScriptClass::Set_File_Release_Hook(LuaScriptOutputHookType hook) { FileReleaseHook = hook; }
LuaScriptOutputHookType LuaScriptClass::Get_File_Hook() { return FileHook; }

void LuaScriptClass::Report_To_Hook(bool to_warning, const char* text)
{
    LuaScriptOutputHookType hook = to_warning ? WarningHook : ErrorHook;
    if (hook != nullptr && text != nullptr) hook(text);
}

namespace
{

// At most 1023 characters of the formatted text.
std::string Format_Report(const char* format, va_list arguments)
{
    char buffer[1024];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    buffer[sizeof(buffer) - 1] = '\0';
    return std::string(buffer);
}

void Call_Hook(LuaScriptOutputHookType hook, const std::string& text)
{
    if (hook != nullptr) hook(text.c_str());
}

std::string Labelled(const char* format, const char* name, const std::string& text)
{
    std::string out;
    out.reserve(8192);
    const char* split = std::strstr(format, "%s");
    out.append(format, static_cast<size_t>(split - format));
    out += name;
    const char* rest = split + 2;
    const char* second = std::strstr(rest, "%s");
    out.append(rest, static_cast<size_t>(second - rest));
    out += text;
    return out;
}

// The assertion of a report, placed at the script's source position.
void Raise_At_Source(lua_State* L, const char* text)
{
    lua_Debug record;
    if (L != nullptr && lua_getstack(L, 1, &record) != 0 && lua_getinfo(L, "lSn", &record) != 0) {
        Assert_Failed(text, record.short_src, record.currentline);
    } else {
        Assert_Failed(text, "Unknown file", 0);
    }
}

}   // namespace

// The first lines of an error or warning: which thread ran, and its call stack.
static lua_State* Report_Thread_Context(LuaScriptClass* script, bool warning)
{
    LuaScriptOutputHookType hook = warning ? WarningHook : ErrorHook;
    int current = script->Get_Current_Thread_Id();
    lua_State* thread = (current != -1) ? script->Get_Thread_State(current) : nullptr;
    if (thread != nullptr) {
        Call_Hook(hook, "LuaScriptThread: " + *script->Get_Thread_Name(current));
    } else {
        Call_Hook(hook, "LuaScriptThread: Main State");
        thread = script->Get_State();
    }
    if (thread != nullptr) LuaScriptClass::Print_Call_Stack(thread, warning);
    return thread;
}

void LuaScriptClass::Script_Message(LuaScriptClass* script, const char* format, ...)
{
    if (format == nullptr || script == nullptr) return;
    va_list arguments;
    va_start(arguments, format);
    std::string text = Format_Report(format, arguments);
    va_end(arguments);
    if (MessageHook != nullptr) {
        Call_Hook(MessageHook, Labelled("LuaScript: \"%s\", Message: %s", script->Get_Name(), text));
    }
    Send_Script_Output_To_Debugger((text + "\n").c_str(), 0);
}

void LuaScriptClass::Script_Error(LuaScriptClass* script, const char* format, ...)
{
    if (format == nullptr || script == nullptr) return;
    if (ErrorHook == nullptr) {
        script->Request_Exit();
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    std::string text = Format_Report(format, arguments);
    va_end(arguments);
    lua_State* thread = Report_Thread_Context(script, false);
    Call_Hook(ErrorHook, Labelled("LuaScript: \"%s\", Error: %s", script->Get_Name(), text));
    Send_Script_Output_To_Debugger((text + "\n").c_str(), 0);
    Raise_At_Source(thread, "Error encountered executing script function - see AI log for details");
    script->Request_Exit();
}

void LuaScriptClass::Script_Warning(LuaScriptClass* script, const char* format, ...)
{
    if (format == nullptr || script == nullptr || WarningHook == nullptr) return;
    va_list arguments;
    va_start(arguments, format);
    std::string text = Format_Report(format, arguments);
    va_end(arguments);
    Report_Thread_Context(script, true);
    Call_Hook(WarningHook, Labelled("LuaScript: \"%s\", Warning: %s", script->Get_Name(), text));
    Send_Script_Output_To_Debugger((text + "\n").c_str(), 0);
}

// Steps shared by the alert, panic and load-error handlers: every string on the stack
// with the call stack, then (alert and load error) the debug-log line and LastAlert.
static void Report_Stack_Strings(lua_State* L)
{
    int top = lua_gettop(L);
    for (int i = 1; i <= top; ++i) {
        if (!lua_isstring(L, i)) continue;
        LuaScriptClass::Print_Call_Stack(L, false);
        Call_Hook(ErrorHook, std::string("LuaScriptClass::ERROR -- ") + lua_tostring(L, i));
    }
}

static void Record_Alert(lua_State* L)
{
    int top = lua_gettop(L);
    if (top == 0 || !lua_isstring(L, top)) return;
    const char* text = lua_tostring(L, top);
    Debug_Printf("LuaScriptClass::ALERT -- %s\n", text);
    if (LuaScriptClass* script = LuaScriptClass::Get_Script_From_State(L)) script->Set_Last_Alert(text);
}

int LuaScriptClass::Alert_Handler(lua_State* L)
{
    if (ErrorHook == nullptr) return 0;
    Report_Stack_Strings(L);
    Record_Alert(L);
    Raise_At_Source(L, "Script crash or parse error - see AI log for details!");
    return 0;
}

int LuaScriptClass::Panic_Handler(lua_State* L)
{
    if (ErrorHook == nullptr) return 0;
    Report_Stack_Strings(L);
    Raise_At_Source(L, "Error encountered executing script function - see AI log for details");
    return 0;
}

int LuaScriptClass::Load_Error_Handler(lua_State* L)
{
    if (ErrorHook == nullptr) return 0;
    Report_Stack_Strings(L);
    Record_Alert(L);
    Raise_At_Source(L, "Script crash or parse error - see AI log for details!");
    LuaScriptClass* script = Get_Script_From_State(L);
    std::string name = (script != nullptr) ? script->Name : std::string();
    std::string alert = (script != nullptr) ? script->LastAlert : std::string();
    std::string text = "LuaScript Error in " + name + ".lua!\n\n" + alert + "\n\nDo you wish to reload the script now?";
    if (script != nullptr) script->LastAlert.clear();
    if (MultiplayerGame) {
        Debug_Printf("%s\n", text.c_str());
        return 0;
    }
    return (Message_Popup(text.c_str(), MSGBOX_YES_NO) == MSGBOX_RESULT_YES) ? 1 : 0;
}

void LuaScriptClass::Set_Multiplayer_Game(bool multiplayer)
{
    MultiplayerGame = multiplayer;
}

// ---------------------------------------------------------------------------------
// Save and load
// ---------------------------------------------------------------------------------

namespace
{

enum
{
    SCRIPT_CHUNK_HEADER = 0,
    SCRIPT_CHUNK_EVENT_OBJECT = 2,
    SCRIPT_CHUNK_THREAD_STATE = 4,
    SCRIPT_CHUNK_MAIN_STATE = 6,
};

enum
{
    SCRIPT_MICRO_ADDRESS = 1,
    SCRIPT_MICRO_COUNT = 3,
    SCRIPT_MICRO_NAME = 5,
    SCRIPT_MICRO_OFFSET = 7,
    SCRIPT_MICRO_GENERATOR = 8,
    SCRIPT_MICRO_NAME_PIECE = 9,    // the leading part of a name too long for one micro chunk
    SCRIPT_MICRO_EXIT = 10,         // present only when the script had been asked to stop
};

// A name's pieces before its last micro chunk are this long (no terminator).
constexpr size_t NAME_PIECE_LENGTH = MAX_MICRO_CHUNK_DATA;

int Script_State_Writer(lua_State*, const void* bytes, size_t count, void* ud)
{
    LuaScriptClass* script = static_cast<LuaScriptClass*>(ud);
    if (bytes == nullptr && count != 0) {
        QV_LUA_REPORT("(p && sz) || sz == 0");
        return 0;
    }
    if (count != 0 && script->Get_Save_Writer() != nullptr) {
        script->Get_Save_Writer()->Write(bytes, static_cast<int>(count));
    }
    return 0;
}

struct StateCallStruct
{
    LuaScriptClass* Script;
    const char*     ChunkName;
    int             Last;
};

void Save_State_Protected(lua_State* L, void* ud)
{
    StateCallStruct* call = static_cast<StateCallStruct*>(ud);
    lua_savestate(L, Script_State_Writer, call->Script, User_Var_Persist_Callback, call->Last);
}

void Load_State_Protected(lua_State* L, void* ud)
{
    StateCallStruct* call = static_cast<StateCallStruct*>(ud);
    lua_loadstate(L, Script_State_Reader, call->Script, call->ChunkName, User_Var_Persist_Callback, call->Last);
}

// Runs a whole-state save or load on the thread, under protection: a damaged save is
// an interpreter error, reported here, and the thread keeps its old stack.
bool Run_State_Protected(lua_State* thread, Pfunc function, StateCallStruct& call)
{
    int status = luaD_rawrunprotected(thread, function, &call);
    if (status == 0) return true;
    const char* message = lua_isstring(thread, -1) ? lua_tostring(thread, -1) : "(error with no message)";
    Debug_Printf("LuaScriptClass -- whole-state persistence failed: %s\n", message);
    Call_Hook(ErrorHook, std::string("LuaScriptClass::ERROR -- ") + message);
    lua_pop(thread, 1);
    return false;
}

}   // namespace

const char* Script_State_Reader(lua_State*, void* ud, size_t* size)
{
    LuaScriptClass* script = static_cast<LuaScriptClass*>(ud);
    if (script->LoadReader == nullptr) return nullptr;
    if (!script->LoadReader->Read(script->ReadByte, 1)) {
        QV_LUA_REPORT("ok");
        return nullptr;
    }
    *size = 1;
    return script->ReadByte;
}

bool LuaScriptClass::Save(ChunkWriterClass* writer)
{
    if (writer == nullptr || State == nullptr) return false;
    int thread_count = static_cast<int>(ThreadData.size());
    Collect_Garbage();
    if (ExitFlag) QV_LUA_REPORT("ExitFlag == false");
    bool ok = writer->Begin_Chunk(SCRIPT_CHUNK_HEADER);
    ok &= writer->Begin_Micro_Chunk(SCRIPT_MICRO_COUNT);
    ok &= writer->Write(&thread_count, 4);
    ok &= writer->End_Micro_Chunk();
    ok &= Write_Saved_Address(writer, SCRIPT_MICRO_ADDRESS, this);
    SaveLoadClass::Register_Saved_Pointer(this);
    ok &= Write_Saved_Address(writer, SCRIPT_MICRO_GENERATOR, static_cast<SignalGeneratorClass*>(this));
    SaveLoadClass::Register_Saved_Pointer(static_cast<SignalGeneratorClass*>(this));
    if (ExitFlag) {
        // Kept, so the restored script still stops at its next pump.
        uint8_t exit = 1;
        ok &= writer->Begin_Micro_Chunk(SCRIPT_MICRO_EXIT);
        ok &= writer->Write(&exit, 1);
        ok &= writer->End_Micro_Chunk();
    }
    int last_live = -1;
    for (int i = 0; i < thread_count; ++i) {
        const ThreadDataStruct& record = ThreadData[static_cast<size_t>(i)];
        // A micro chunk holds at most 254 bytes: a longer name goes ahead in pieces, so
        // it is saved whole; a name that fits is written exactly as before.
        std::string name = (record.Thread != nullptr) ? record.Name : std::string();
        while (name.size() > static_cast<size_t>(MAX_MICRO_CHUNK_DATA - 1)) {
            ok &= writer->Begin_Micro_Chunk(SCRIPT_MICRO_NAME_PIECE);
            ok &= writer->Write(name.data(), static_cast<int>(NAME_PIECE_LENGTH));
            ok &= writer->End_Micro_Chunk();
            name.erase(0, NAME_PIECE_LENGTH);
        }
        ok &= writer->Begin_Micro_Chunk(SCRIPT_MICRO_NAME);
        ok &= writer->Write_String(name.c_str());
        ok &= writer->End_Micro_Chunk();
        int32_t offset = record.ErrorHandlerOffset;
        ok &= writer->Begin_Micro_Chunk(SCRIPT_MICRO_OFFSET);
        ok &= writer->Write(&offset, 4);
        ok &= writer->End_Micro_Chunk();
        if (record.Thread != nullptr) last_live = i;
    }
    ok &= writer->End_Chunk();
    ok &= writer->Begin_Chunk(SCRIPT_CHUNK_EVENT_OBJECT);
    ok &= Save_Lua_Var(writer, EventObject.Get(), this);
    ok &= writer->End_Chunk();
    for (int i = 0; i < thread_count; ++i) {
        lua_State* thread = ThreadData[static_cast<size_t>(i)].Thread;
        if (thread == nullptr) continue;
        ok &= writer->Begin_Chunk(SCRIPT_CHUNK_THREAD_STATE);
        SaveWriter = writer;
        StateCallStruct call{this, Name.c_str(), (i == last_live) ? 1 : 0};
        ok &= Run_State_Protected(thread, Save_State_Protected, call);
        SaveWriter = nullptr;
        ok &= writer->End_Chunk();
    }
    if (last_live == -1) {
        ok &= writer->Begin_Chunk(SCRIPT_CHUNK_MAIN_STATE);
        SaveWriter = writer;
        StateCallStruct call{this, Name.c_str(), 1};
        ok &= Run_State_Protected(State, Save_State_Protected, call);
        SaveWriter = nullptr;
        ok &= writer->End_Chunk();
    }
    return ok;
}

bool LuaScriptClass::Load_Header(ChunkReaderClass* reader, int& thread_count, bool& exit_requested)
{
    bool ok = true;
    std::string name_pieces;
    while (reader->Open_Micro_Chunk()) {
        switch (reader->Cur_Micro_Chunk_ID()) {
        case SCRIPT_MICRO_ADDRESS: {
            uint64_t old_address = 0;
            ok &= Read_Saved_Address(reader, old_address);
            if (old_address == 0) QV_LUA_REPORT("this_ptr");
            // Fields hold the script as a value or as a script.
            SaveLoadClass::Register_Pointer(old_address, static_cast<LuaVar*>(this));
            SaveLoadClass::Register_Pointer(old_address, this);
            break;
        }
        case SCRIPT_MICRO_GENERATOR: {
            uint64_t old_address = 0;
            ok &= Read_Saved_Address(reader, old_address);
            if (old_address == 0) QV_LUA_REPORT("this_ptr");
            SaveLoadClass::Register_Pointer(old_address, static_cast<SignalGeneratorClass*>(this));
            break;
        }
        case SCRIPT_MICRO_COUNT:
            ok &= reader->Read(&thread_count, 4);
            break;
        case SCRIPT_MICRO_NAME_PIECE: {
            char piece[MAX_MICRO_CHUNK_DATA + 1];
            int length = reader->Cur_Micro_Chunk_Length();
            if (length > 0 && length <= MAX_MICRO_CHUNK_DATA && reader->Read(piece, length)) {
                name_pieces.append(piece, static_cast<size_t>(length));
            } else {
                ok = false;
            }
            break;
        }
        case SCRIPT_MICRO_EXIT:
            exit_requested = true;
            break;
        case SCRIPT_MICRO_NAME: {
            std::string name;
            reader->Read_String(name);
            name = name_pieces + name;
            name_pieces.clear();
            if (!name.empty()) {
                if (Create_Thread(name.c_str(), nullptr, true) < 0) ok = false;
            } else {
                ThreadData.push_back(ThreadDataStruct());
            }
            break;
        }
        case SCRIPT_MICRO_OFFSET: {
            int32_t offset = 0;
            ok &= reader->Read(&offset, 4);
            if (!ThreadData.empty()) ThreadData.back().ErrorHandlerOffset = offset;
            break;
        }
        default:
            QV_LUA_REPORT("false");
            break;
        }
        reader->Close_Micro_Chunk();
    }
    return ok;
}

bool LuaScriptClass::Load(ChunkReaderClass* reader)
{
    if (reader == nullptr || State == nullptr) return false;
    if (!ThreadData.empty()) QV_LUA_REPORT("ThreadData.size() == 0");
    if (ExitFlag) QV_LUA_REPORT("ExitFlag == false");
    SmartPtr<LuaScriptClass> keep(this);
    bool ok = true;
    int thread_count = -1;
    int state_count = 0;
    bool exit_requested = false;
    size_t next_record = 0;
    while (reader->Open_Chunk()) {
        switch (reader->Cur_Chunk_ID()) {
        case SCRIPT_CHUNK_HEADER:
            ok &= Load_Header(reader, thread_count, exit_requested);
            break;
        case SCRIPT_CHUNK_EVENT_OBJECT:
            ok &= Load_Lua_Var(reader, EventObject, this);
            break;
        case SCRIPT_CHUNK_THREAD_STATE: {
            size_t index = next_record;
            while (index < ThreadData.size() && ThreadData[index].Thread == nullptr) ++index;
            if (index >= ThreadData.size()) {
                // A damaged save: more thread states than live records. Skipped.
                QV_LUA_REPORT("a record with a thread for the saved state");
                ok = false;
                break;
            }
            size_t after = index + 1;
            while (after < ThreadData.size() && ThreadData[after].Thread == nullptr) ++after;
            bool last = after >= ThreadData.size();
            state_count += static_cast<int>((last ? ThreadData.size() : index + 1) - next_record);
            next_record = index + 1;
            LoadReader = reader;
            StateCallStruct call{this, Name.c_str(), last ? 1 : 0};
            ok &= Run_State_Protected(ThreadData[index].Thread, Load_State_Protected, call);
            LoadReader = nullptr;
            break;
        }
        case SCRIPT_CHUNK_MAIN_STATE: {
            LoadReader = reader;
            StateCallStruct call{this, Name.c_str(), 1};
            ok &= Run_State_Protected(State, Load_State_Protected, call);
            LoadReader = nullptr;
            state_count = static_cast<int>(ThreadData.size());
            break;
        }
        default:
            QV_LUA_REPORT("false");
            break;
        }
        reader->Close_Chunk();
    }
    for (ThreadDataStruct& record : ThreadData) {
        if (record.Thread == nullptr) continue;
        SmartPtr<LuaVar> global = Map_Global_From_Lua(record.Name.c_str());
        record.Function = QV_Dynamic_Cast<LuaFunction>(global.Get());
    }
    if (thread_count != static_cast<int>(ThreadData.size()) || thread_count != state_count) {
        QV_LUA_REPORT("thread_count == (int)ThreadData.size() && thread_count == state_count");
        ok = false;
    }
    SmartPtr<LuaVar> should_crc = Map_Global_From_Lua("ScriptShouldCRC");
    if (LuaBool* flag = QV_Dynamic_Cast<LuaBool>(should_crc.Get())) ShouldCRC = flag->Value;
    if (LuaDebugCallbackClass* callbacks = Get_Debug_Callbacks()) callbacks->Script_Added(this);
    if (exit_requested) ExitFlag = true;
    return ok;
}
