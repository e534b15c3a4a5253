// The debugger core inside the game: call stacks for error reports, breakpoints, the
// line hook that suspends a script, stepping, and inspection while suspended. It has
// no user interface or network code: the installed LuaDebugCallbackClass drives it.
//
// A suspension runs inside the script call that hit the break: the line hook loops,
// servicing the debugger, until a request lets the script go on. It only happens
// while a debugger is attached to end it.

#include "QVLua/LuaScript.h"

#include "ROZuv/Assert.h"
#include "interpreter/LuaAuxiliary.h"
#include "interpreter/LuaInterpreter.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace
{

struct BreakpointStruct
{
    int         ScriptID = -1;   // instance id, -1 = every script
    int         ThreadID = -1;   // thread index, -1 = any thread and the main state
    std::string FileName;        // compared without case, without the chunk's "@"
    int         Line = 0;
    std::string Condition;       // kept, never evaluated
};

bool                                 DebugIsSuspended = false;
int                                  DebugBreakType = DEBUG_BREAK_NONE;
int                                  SavedBreakType = DEBUG_BREAK_NONE;
LuaScriptClass*                      DebugContextScript = nullptr;   // not counted; cleared when it goes
int                                  DebugContextThread = -1;
int                                  DebugContextLevel = 0;
std::vector<std::string>             DebugContextStack;              // outermost first
std::unordered_map<std::string, int> DebugLocalMap;                  // lookups only
std::vector<BreakpointStruct>        Breakpoints;
bool                                 DebugHooksOnAllScripts = false;
SmartPtr<LuaDebugCallbackClass>      DebugCallbacks;
void                                 (*SuspensionMessagePump)() = nullptr;   // the shell's, or none

bool Same_Name_Ignoring_Case(const std::string& a, const char* b)
{
    size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

const char* Text_Or_Empty(const char* text)
{
    return (text != nullptr) ? text : "";
}

const char* Without_At(const char* source)
{
    source = Text_Or_Empty(source);
    return (source[0] == '@') ? source + 1 : source;
}

// The state's call levels, outermost first, each with its current line or its line
// of definition.
std::vector<std::string> Build_Call_Levels(lua_State* L, bool current_lines)
{
    std::vector<std::string> levels;
    lua_Debug record;
    for (int level = 0; lua_getstack(L, level, &record) != 0; ++level) {
        lua_getinfo(L, "lSn", &record);
        char text[512];
        std::snprintf(text, sizeof(text), "%s:%d:%s:%s:%s", Without_At(record.source),
                      current_lines ? record.currentline : record.linedefined, Text_Or_Empty(record.what),
                      Text_Or_Empty(record.namewhat), Text_Or_Empty(record.name));
        levels.insert(levels.begin(), text);
    }
    return levels;
}

bool Debugger_Attached()
{
    return DebugCallbacks && DebugCallbacks->Is_Debugger_Attached();
}

int Call_Tostring_Meta(lua_State* L)
{
    if (luaL_callmeta(L, 1, "__tostring") == 0) lua_pushnil(L);
    return 1;
}

// The text of the value on top; popped when asked.
void Format_Debug_Value(lua_State* L, int& type, std::string& text, bool pop)
{
    type = lua_type(L, -1);
    char buffer[64];
    switch (type) {
    case LUA_TNIL:
        text = "nil";
        break;
    case LUA_TBOOLEAN:
        text = lua_toboolean(L, -1) ? "true" : "false";
        break;
    case LUA_TNUMBER:
        std::snprintf(buffer, sizeof(buffer), "%d", luaL_numbertoint(lua_tonumber(L, -1)));
        text = buffer;
        break;
    case LUA_TSTRING:
        text.assign(lua_tostring(L, -1), lua_strlen(L, -1));
        break;
    case LUA_TTABLE:
        std::snprintf(buffer, sizeof(buffer), "table: %p", lua_topointer(L, -1));
        text = buffer;
        break;
    case LUA_TFUNCTION:
        std::snprintf(buffer, sizeof(buffer), "function: %p", lua_topointer(L, -1));
        text = buffer;
        break;
    case LUA_TTHREAD:
        std::snprintf(buffer, sizeof(buffer), "thread: %p", lua_topointer(L, -1));
        text = buffer;
        break;
    case LUA_TLIGHTUSERDATA:
    case LUA_TUSERDATA: {
        // A script's own __tostring may fail: it runs protected.
        bool done = false;
        if (lua_checkstack(L, 3)) {
            lua_pushcclosure(L, Call_Tostring_Meta, 0);
            lua_pushvalue(L, -2);
            if (lua_pcall(L, 1, 1, 0) == 0 && lua_isstring(L, -1)) {
                text.assign(lua_tostring(L, -1), lua_strlen(L, -1));
                done = true;
            }
            lua_pop(L, 1);
        }
        if (!done) {
            std::snprintf(buffer, sizeof(buffer), "userdata: %p", lua_touserdata(L, -1));
            text = buffer;
        }
        break;
    }
    default:
        QV_LUA_REPORT("false");
        text = "nil";
        break;
    }
    if (pop) lua_pop(L, 1);
}

}   // namespace

// ---------------------------------------------------------------------------------
// Call stacks
// ---------------------------------------------------------------------------------

static void Call_Stack_Lines(lua_State* L, std::vector<std::string>& lines)
{
    lua_Debug record;
    for (int level = 1; lua_getstack(L, level, &record) != 0; ++level) {
        lua_getinfo(L, "lSn", &record);
        const char* source = Text_Or_Empty(record.source);
        char text[512];
        std::snprintf(text, sizeof(text), "LuaScript::CALLSTACK -- %2d: [%s:%s] %s:%d", level,
                      Text_Or_Empty(record.namewhat), Text_Or_Empty(record.name), source[0] ? source + 1 : source,
                      record.currentline);
        lines.push_back(text);
    }
}

void LuaScriptClass::Print_Call_Stack(lua_State* L, bool to_warning)
{
    if (L == nullptr) return;
    std::vector<std::string> lines;
    Call_Stack_Lines(L, lines);
    for (const std::string& line : lines) Report_To_Hook(to_warning, line.c_str());
}

void LuaScriptClass::Get_Call_Stack_Text(lua_State* L, std::string& out)
{
    out.clear();
    if (L == nullptr) return;
    std::vector<std::string> lines;
    Call_Stack_Lines(L, lines);
    for (const std::string& line : lines) out += line + "\n";
}

const std::string& LuaScriptClass::Get_All_Call_Stacks() const
{
    static std::string all;
    all.clear();
    std::string text;
    if (State != nullptr) {
        Get_Call_Stack_Text(State, text);
        all += "LuaScriptThread: Main State\n" + text;
    }
    for (const ThreadDataStruct& record : ThreadData) {
        if (record.Thread == nullptr) continue;
        Get_Call_Stack_Text(record.Thread, text);
        all += "LuaScriptThread: " + record.Name + "\n" + text;
    }
    return all;
}

// ---------------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------------

void LuaScriptClass::Start_Debugging(bool for_all_scripts)
{
    if (State == nullptr) return;
    if (DebugMode == 0) {
        DebugMode = for_all_scripts ? 2 : 1;
        lua_sethook(State, Debug_Line_Hook, LUA_MASKLINE, 0);
        for (ThreadDataStruct& record : ThreadData) {
            if (record.Thread != nullptr) lua_sethook(record.Thread, Debug_Line_Hook, LUA_MASKLINE, 0);
        }
    } else if (DebugMode == 2 && !for_all_scripts) {
        DebugMode = 1;
    }
}

void LuaScriptClass::Stop_Debugging()
{
    DebugMode = 0;
    if (State == nullptr) return;
    lua_sethook(State, nullptr, 0, 0);
    for (ThreadDataStruct& record : ThreadData) {
        if (record.Thread != nullptr) lua_sethook(record.Thread, nullptr, 0, 0);
    }
}

void LuaScriptClass::Hook_All_Scripts()
{
    if (DebugHooksOnAllScripts) return;
    for (auto& entry : Get_Script_Map()) entry.second->Start_Debugging(true);
    DebugHooksOnAllScripts = true;
}

void LuaScriptClass::Unhook_All_Scripts()
{
    if (!DebugHooksOnAllScripts) return;
    for (auto& entry : Get_Script_Map()) {
        if (entry.second->DebugMode == 2) entry.second->Stop_Debugging();
    }
    DebugHooksOnAllScripts = false;
}

bool LuaScriptClass::Are_All_Scripts_Hooked()
{
    return DebugHooksOnAllScripts;
}

// ---------------------------------------------------------------------------------
// Requests
// ---------------------------------------------------------------------------------

void LuaScriptClass::Debug_Break_All()
{
    if (DebugIsSuspended) {
        QV_LUA_REPORT("DebugIsSuspended == true");
        return;
    }
    if (DebugBreakType == DEBUG_BREAK_ALL) QV_LUA_REPORT("DebugBreakType == DEBUG_BREAK_ALL");
    DebugBreakType = DEBUG_BREAK_ALL;
}

static void Resume_With(int break_type)
{
    if (!DebugIsSuspended) {
        QV_LUA_REPORT("DebugIsSuspended == false");
        return;
    }
    DebugBreakType = break_type;
    DebugIsSuspended = false;
}

void LuaScriptClass::Debug_Continue() { Resume_With(DEBUG_BREAK_NONE); }
void LuaScriptClass::Debug_Step_Into() { Resume_With(DEBUG_BREAK_STEP_INTO); }
void LuaScriptClass::Debug_Step_Over() { Resume_With(DEBUG_BREAK_STEP_OVER); }
void LuaScriptClass::Debug_Step_Out() { Resume_With(DEBUG_BREAK_STEP_OUT); }

void LuaScriptClass::Debug_Select_Thread(int thread_id)
{
    if (DebugContextScript == nullptr) {
        QV_LUA_REPORT("DebugContextScript == NULL");
        return;
    }
    if (thread_id != -1) {
        if (thread_id < 0 || thread_id >= static_cast<int>(DebugContextScript->ThreadData.size())) {
            QV_LUA_REPORT("thread_id < 0 || thread_id >= static_cast<int>(DebugContextScript->ThreadData.size())");
            return;
        }
        if (DebugContextScript->ThreadData[static_cast<size_t>(thread_id)].Thread == nullptr) {
            QV_LUA_REPORT("DebugContextScript->ThreadData[thread_id].Thread == NULL");
            return;
        }
    }
    DebugContextThread = thread_id;
    DebugBreakType = DEBUG_BREAK_THREAD;
    DebugIsSuspended = false;
}

void LuaScriptClass::Debug_Select_Script(LuaScriptClass* script)
{
    if (script == DebugContextScript) return;
    DebugContextStack.clear();
    DebugIsSuspended = false;
    DebugContextThread = -1;
    DebugContextScript = script;
    Debug_Break_All();
}

void LuaScriptClass::Suspend_Break_Type()
{
    SavedBreakType = DebugBreakType;
    DebugBreakType = DEBUG_BREAK_NONE;
}

void LuaScriptClass::Restore_Break_Type()
{
    DebugBreakType = SavedBreakType;
}

void LuaScriptClass::Reset_Debugging()
{
    Breakpoints.clear();
    DebugContextStack.clear();
    DebugIsSuspended = false;
    DebugContextLevel = 0;
    DebugBreakType = DEBUG_BREAK_NONE;
    DebugContextThread = -1;
    DebugContextScript = nullptr;
    for (auto& entry : Get_Script_Map()) entry.second->Stop_Debugging();
}

void LuaScriptClass::Forget_Debug_Context(LuaScriptClass* script)
{
    if (DebugContextScript != script) return;
    DebugContextScript = nullptr;
    DebugContextStack.clear();
    DebugContextThread = -1;
    DebugIsSuspended = false;
}

// ---------------------------------------------------------------------------------
// Breakpoints
// ---------------------------------------------------------------------------------

static bool Check_Breakpoint_Thread(LuaScriptClass* script, int thread_id)
{
    if (thread_id == -1) return true;
    if (script == nullptr) {
        QV_LUA_REPORT("!script");
        return false;
    }
    if (thread_id < 0 || thread_id >= script->Get_Thread_Count()) {
        QV_LUA_REPORT("thread_id < 0 || thread_id >= script->Get_Thread_Count()");
        return false;
    }
    if (script->Get_Thread_State(thread_id) == nullptr) {
        QV_LUA_REPORT("script->ThreadData[thread_id].Thread == NULL");
        return false;
    }
    return true;
}

void LuaScriptClass::Add_Breakpoint(LuaScriptClass* script, int thread_id, const char* file_name, int line,
                                    const char* condition)
{
    if (!Check_Breakpoint_Thread(script, thread_id)) return;
    if (script == nullptr) Hook_All_Scripts();
    BreakpointStruct breakpoint;
    breakpoint.ScriptID = (script != nullptr) ? script->InstanceID : -1;
    breakpoint.ThreadID = thread_id;
    breakpoint.FileName = Text_Or_Empty(file_name);
    breakpoint.Line = line;
    breakpoint.Condition = Text_Or_Empty(condition);
    Breakpoints.push_back(breakpoint);
}

void LuaScriptClass::Remove_Breakpoint(LuaScriptClass* script, int thread_id, const char* file_name, int line)
{
    if (!Check_Breakpoint_Thread(script, thread_id)) return;
    int script_id = (script != nullptr) ? script->InstanceID : -1;
    const char* name = Text_Or_Empty(file_name);
    for (size_t i = 0; i < Breakpoints.size();) {
        const BreakpointStruct& breakpoint = Breakpoints[i];
        bool matches = (breakpoint.ScriptID == -1 || breakpoint.ScriptID == script_id) &&
                       (thread_id == -1 || breakpoint.ThreadID == -1 || breakpoint.ThreadID == thread_id) &&
                       Same_Name_Ignoring_Case(breakpoint.FileName, name) && breakpoint.Line == line;
        if (matches) {
            Breakpoints.erase(Breakpoints.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (const BreakpointStruct& breakpoint : Breakpoints) {
        if (breakpoint.ScriptID == -1) return;
    }
    Unhook_All_Scripts();
}

int LuaScriptClass::Get_Breakpoint_Count()
{
    return static_cast<int>(Breakpoints.size());
}

// ---------------------------------------------------------------------------------
// Notifications and queries
// ---------------------------------------------------------------------------------

void LuaScriptClass::Notify_Current_Suspension()
{
    if (DebugCallbacks && DebugContextScript != nullptr && DebugIsSuspended) {
        DebugCallbacks->Script_Suspended(DebugContextScript);
    }
}

void LuaScriptClass::Set_Debug_Callbacks(LuaDebugCallbackClass* callbacks)
{
    DebugCallbacks = callbacks;
}

void LuaScriptClass::Set_Suspension_Message_Pump(void (*pump)())
{
    SuspensionMessagePump = pump;
}

LuaDebugCallbackClass* LuaScriptClass::Get_Debug_Callbacks()
{
    return DebugCallbacks.Get();
}

bool LuaScriptClass::Is_Debug_Suspended() { return DebugIsSuspended; }
LuaScriptClass* LuaScriptClass::Get_Debug_Context_Script() { return DebugContextScript; }
int LuaScriptClass::Get_Debug_Context_Thread() { return DebugContextThread; }
int LuaScriptClass::Get_Debug_Break_Type() { return DebugBreakType; }

LuaVar* LuaScriptClass::Debug_Should_Issue_Event_Alert(LuaScriptClass*, LuaTable*)
{
    return nullptr;
}

// ---------------------------------------------------------------------------------
// The line hook
// ---------------------------------------------------------------------------------

namespace
{

// Step over: the new levels equal the suspended ones or are a leading part of them.
bool Step_Over_Stops(const std::vector<std::string>& levels)
{
    if (levels.size() > DebugContextStack.size()) return false;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] != DebugContextStack[i]) return false;
    }
    return true;
}

// Step out: fewer levels than the suspended ones, or different within their depth.
bool Step_Out_Stops(const std::vector<std::string>& levels)
{
    if (levels.size() > DebugContextStack.size()) return false;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] != DebugContextStack[i]) return true;
    }
    return levels.size() != DebugContextStack.size();
}

}   // namespace

void LuaScriptClass::Debug_Line_Hook(lua_State* L, lua_Debug* ar)
{
    if (ar != nullptr && ar->event == LUA_HOOKTAILRET) return;
    LuaScriptClass* script = Get_Script_From_State(L);
    if (script == nullptr) {
        QV_LUA_REPORT("!script");
        return;
    }
    DebugIsSuspended = false;
    script->Set_Current_Thread(L);
    // Nothing could end a suspension without an attached debugger: run on.
    if (!Debugger_Attached()) return;
    bool suspend = false;
    bool keep_context = false;
    if (script == DebugContextScript || (DebugBreakType == DEBUG_BREAK_ALL && DebugContextScript == nullptr)) {
        switch (DebugBreakType) {
        case DEBUG_BREAK_NONE:
            break;
        case DEBUG_BREAK_ALL:
            suspend = true;
            break;
        case DEBUG_BREAK_THREAD:
        case DEBUG_BREAK_STEP_INTO:
            suspend = script->CurrentThread == DebugContextThread;
            break;
        case DEBUG_BREAK_STEP_OVER:
        case DEBUG_BREAK_STEP_OUT:
            if (script->CurrentThread == DebugContextThread) {
                std::vector<std::string> levels = Build_Call_Levels(L, false);
                bool stops = (DebugBreakType == DEBUG_BREAK_STEP_OVER) ? Step_Over_Stops(levels) : Step_Out_Stops(levels);
                if (stops) {
                    DebugContextStack = levels;
                    suspend = true;
                    keep_context = true;
                }
            }
            break;
        default:
            QV_LUA_REPORT("false");
            break;
        }
    }
    if (!suspend) {
        lua_Debug record;
        if (lua_getstack(L, 0, &record) == 0 || lua_getinfo(L, "lSn", &record) == 0) {
            QV_LUA_REPORT("status == 0");
            return;
        }
        const char* source = Without_At(record.source);
        for (const BreakpointStruct& breakpoint : Breakpoints) {
            if ((breakpoint.ScriptID == -1 || breakpoint.ScriptID == script->InstanceID) &&
                (breakpoint.ThreadID == -1 || breakpoint.ThreadID == script->CurrentThread) &&
                breakpoint.Line == record.currentline && Same_Name_Ignoring_Case(breakpoint.FileName, source)) {
                suspend = true;
                break;
            }
        }
    }
    if (!suspend) return;
    SmartPtr<LuaScriptClass> keep(script);
    if (!keep_context) {
        DebugContextStack = Build_Call_Levels(L, false);
        DebugContextThread = script->CurrentThread;
        DebugContextScript = script;
    }
    DebugIsSuspended = true;
    DebugContextLevel = static_cast<int>(DebugContextStack.size()) - 1;
    DebugBreakType = DEBUG_BREAK_NONE;
    // The innermost level's locals can be inspected at once, without a level request.
    script->Build_Local_Map();
    SmartPtr<LuaDebugCallbackClass> callbacks = DebugCallbacks;
    callbacks->Script_Suspended(script);
    while (DebugIsSuspended) {
        if (!Debugger_Attached()) {
            DebugIsSuspended = false;
            break;
        }
        if (SuspensionMessagePump != nullptr) SuspensionMessagePump();
        if (DebugCallbacks) DebugCallbacks->Debug_Service();
    }
}

// ---------------------------------------------------------------------------------
// Inspection
// ---------------------------------------------------------------------------------

void LuaScriptClass::Set_Callstack_Depth(int level)
{
    if (!DebugIsSuspended) {
        QV_LUA_REPORT("DebugIsSuspended == false");
        return;
    }
    if (this != DebugContextScript) return;
    if (level < 0 || level >= static_cast<int>(DebugContextStack.size())) {
        QV_LUA_REPORT("level < 0 || level >= (int)DebugContextStack.size()");
        return;
    }
    DebugContextLevel = level;
    Build_Local_Map();
}

void LuaScriptClass::Build_Local_Map()
{
    DebugLocalMap.clear();
    lua_State* L = Get_Thread_State(DebugContextThread);
    if (L == nullptr) return;
    int depth = 0;
    lua_Debug record;
    while (lua_getstack(L, depth, &record) != 0) ++depth;
    if (lua_getstack(L, depth - DebugContextLevel - 1, &record) == 0) return;
    if (!lua_checkstack(L, 2)) return;
    for (int index = 1;; ++index) {
        const char* name = lua_getlocal(L, &record, index);
        if (name == nullptr) break;
        DebugLocalMap[name] = index;
        lua_pop(L, 1);
    }
}

void LuaScriptClass::Get_Debug_Callstack(std::vector<std::string>& levels) const
{
    levels.clear();
    lua_State* L = Get_Thread_State(DebugContextThread);
    if (DebugContextScript != this || L == nullptr) return;
    levels = Build_Call_Levels(L, true);
}

// Pushes the named variable: a local of the selected level of the suspended thread
// when there is one, else the global. Returns the state used.
static lua_State* Push_Debug_Variable(LuaScriptClass* script, const char* name)
{
    lua_State* L = script->Get_State();
    auto local = DebugLocalMap.find(name);
    if (local != DebugLocalMap.end() && DebugIsSuspended && script == DebugContextScript) {
        lua_State* thread = script->Get_Thread_State(DebugContextThread);
        if (thread != nullptr && lua_checkstack(thread, 3)) {
            int depth = 0;
            lua_Debug record;
            while (lua_getstack(thread, depth, &record) != 0) ++depth;
            if (lua_getstack(thread, depth - DebugContextLevel - 1, &record) != 0) {
                const char* found = lua_getlocal(thread, &record, local->second);
                if (found != nullptr && std::strcmp(found, name) == 0) return thread;
                if (found != nullptr) lua_pop(thread, 1);
            }
        }
    }
    if (L == nullptr || !lua_checkstack(L, 3)) return nullptr;
    lua_pushlstring(L, name, std::strlen(name));
    lua_gettable(L, LUA_GLOBALSINDEX);
    return L;
}

void LuaScriptClass::Dump_Var(const char* name, int& type, std::string& text)
{
    type = LUA_TNIL;
    text = "nil";
    if (name == nullptr) return;
    lua_State* L = Push_Debug_Variable(this, name);
    if (L == nullptr) return;
    Format_Debug_Value(L, type, text, true);
}

static bool Descend_Into_Table(lua_State* L, int position)
{
    if (!lua_istable(L, -1) || !lua_checkstack(L, 3)) return false;
    int table = lua_gettop(L);
    lua_pushnil(L);
    int count = 0;
    while (lua_next(L, table) != 0) {
        if (count == position) {
            if (lua_istable(L, -1)) return true;
            lua_pop(L, 2);
            return false;
        }
        lua_pop(L, 1);
        ++count;
    }
    return false;
}

void LuaScriptClass::Dump_Table(const char* name, const std::vector<int>& positions,
                                std::vector<LuaDebugMemberStruct>& members)
{
    members.clear();
    if (name == nullptr) return;
    lua_State* L = Push_Debug_Variable(this, name);
    if (L == nullptr) return;
    int base = lua_gettop(L) - 1;
    bool ok = lua_istable(L, -1);
    for (size_t i = 0; ok && i < positions.size(); ++i) {
        if (!Descend_Into_Table(L, positions[i])) {
            QV_LUA_REPORT("Descend_Into_Table(cur_state, descension[i]) == false");
            ok = false;
        }
    }
    if (ok && lua_istable(L, -1) && lua_checkstack(L, 3)) {
        int table = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, table) != 0) {
            LuaDebugMemberStruct member;
            lua_pushvalue(L, -2);
            Format_Debug_Value(L, member.KeyType, member.KeyText, true);
            Format_Debug_Value(L, member.ValueType, member.ValueText, true);
            members.push_back(member);
        }
    }
    lua_settop(L, base);
}

void LuaScriptClass::Get_Child_Scripts(std::vector<std::string>& paths)
{
    paths.clear();
    if (State == nullptr || !lua_checkstack(State, 4)) return;
    int base = lua_gettop(State);
    lua_pushstring(State, "_LOADED");
    lua_gettable(State, LUA_GLOBALSINDEX);
    if (lua_istable(State, -1)) {
        int table = lua_gettop(State);
        lua_pushnil(State);
        while (lua_next(State, table) != 0) {
            if (lua_type(State, -2) == LUA_TSTRING) {
                std::string module(lua_tostring(State, -2), lua_strlen(State, -2));
                paths.push_back(Find_Module_Path(module));
            }
            lua_pop(State, 1);
        }
    }
    lua_settop(State, base);
}
