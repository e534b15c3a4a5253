// The built-in functions of every script state.

#include "QVLua/UtilityCommands.h"

#include "QVLua/BlockingStatus.h"
#include "QVLua/GetEvent.h"
#include "QVLua/LuaExternalFunction.h"
#include "QVLua/LuaScript.h"
#include "QVLua/LuaScriptWrapper.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Log.h"
#include "interpreter/LuaAuxiliary.h"

#include <cstdio>

#define QV_DEFINE_RECORD(name) constinit const RuntimeTypeStruct name::RuntimeType = {#name, &LuaUserVar::RuntimeType};
QV_DEFINE_RECORD(LuaStringCompare)
QV_DEFINE_RECORD(LuaScriptExit)
QV_DEFINE_RECORD(LuaScriptMessage)
QV_DEFINE_RECORD(LuaDebugBreak)
QV_DEFINE_RECORD(LuaCustomScriptMessage)
QV_DEFINE_RECORD(LuaMessagePopup)
QV_DEFINE_RECORD(LuaDebugPrint)
QV_DEFINE_RECORD(LuaGetThreadID)
QV_DEFINE_RECORD(LuaConsolePrint)
QV_DEFINE_RECORD(GlobalValue)
QV_DEFINE_RECORD(ThreadValue)
QV_DEFINE_RECORD(LuaCreateThread)
#undef QV_DEFINE_RECORD

void Send_Script_Output_To_Debugger(const char* text, int kind);

namespace
{

// Process-wide, ordered by name so that saving the same values writes the same bytes.
std::map<std::string, SmartPtr<LuaVar>> GlobalValueTable;

// Custom message files used in this run.
std::set<std::string> CustomMessageFiles;

size_t Count(LuaTable* params)
{
    return (params != nullptr) ? params->Value.size() : 0;
}

LuaVar* Param(LuaTable* params, size_t index)
{
    return (index < Count(params)) ? params->Value[index].Get() : nullptr;
}

LuaString* String_Param(LuaTable* params, size_t index)
{
    return QV_Dynamic_Cast<LuaString>(Param(params, index));
}

// The value name every Get/Set takes first, after checking the parameter count; null (reported)
// when either is wrong.
LuaString* Value_Name_Param(LuaScriptClass* script, LuaTable* params, const char* function, size_t expected)
{
    if (Count(params) != expected) {
        LuaScriptClass::Script_Error(script, "%s -- Invalid number of parameters %d should be %d", function,
                                     static_cast<int>(Count(params)), static_cast<int>(expected));
        return nullptr;
    }
    LuaString* name = String_Param(params, 0);
    if (name == nullptr) {
        LuaScriptClass::Script_Error(script, "%s -- Invalid parameter 1, should be a string.", function);
    }
    return name;
}

// The thread id a thread call takes first; null (reported) when missing or not a number.
LuaNumber* Thread_Id_Param(LuaScriptClass* script, LuaTable* params, const char* function)
{
    if (Count(params) < 1) {
        LuaScriptClass::Script_Error(script, "%s -- Expected a thread id parameter.", function);
        return nullptr;
    }
    LuaNumber* id = QV_Dynamic_Cast<LuaNumber>(Param(params, 0));
    if (id == nullptr) {
        LuaScriptClass::Script_Error(script, "%s -- Expected a number for thread id parameter.", function);
    }
    return id;
}

// Thread ids reach scripts through single precision, as the host always handed them.
LuaVar* Thread_Id_Value(int id)
{
    return new LuaNumber(static_cast<double>(static_cast<float>(id)));
}

bool Write_Micro_String(ChunkWriterClass* writer, int id, const std::string& text)
{
    bool ok = writer->Begin_Micro_Chunk(id);
    ok &= writer->Write_String(text.c_str());
    ok &= writer->End_Micro_Chunk();
    return ok;
}

}   // namespace

LuaVar* Get_Global_Value(const std::string& name)
{
    auto it = GlobalValueTable.find(name);
    return (it == GlobalValueTable.end()) ? nullptr : it->second.Get();
}

// ---------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------

void Register_Built_In_Factories()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    Register_User_Var_Factory(LUA_CHUNK_GET_EVENT, GetEvent::Factory);
    Register_User_Var_Factory(LUA_CHUNK_BLOCKING_STATUS, BlockingStatus::Factory);
    Register_User_Var_Factory(LUA_CHUNK_THREAD_VALUE, ThreadValue::Factory);
    Register_User_Var_Factory(LUA_CHUNK_SCRIPT_WRAPPER, LuaScriptWrapper::Factory);
    Register_User_Var_Factory(LUA_CHUNK_EXTERNAL_FUNCTION, LuaExternalFunction::Factory);
}

void Register_Utility_Commands(LuaScriptClass* script)
{
    if (script == nullptr || !script->Is_Valid()) return;
    script->Map_Global_To_Lua(new LuaStringCompare, "StringCompare");
    script->Map_Global_To_Lua(new LuaScriptExit, "_ScriptExit");
    script->Map_Global_To_Lua(new LuaScriptMessage, "_ScriptMessage");
    script->Map_Global_To_Lua(new LuaDebugBreak, "_DebugBreak");
    script->Map_Global_To_Lua(new LuaCustomScriptMessage, "_CustomScriptMessage");
    script->Map_Global_To_Lua(Create_User_Var(LUA_CHUNK_THREAD_VALUE), "ThreadValue");
    script->Map_Global_To_Lua(new GlobalValue, "GlobalValue");
    script->Map_Global_To_Lua(new LuaMessagePopup, "_MessagePopup");
    script->Map_Global_To_Lua(new LuaDebugPrint, "_OuputDebug");
    script->Map_Global_To_Lua(new LuaGetThreadID, "GetThreadID");
    script->Map_Global_To_Lua(new DumpCallStack, "DumpCallStack");
    script->Map_Global_To_Lua(new LuaCreateThread, "Create_Thread");
    script->Map_Global_To_Lua(new LuaCreateThread, "Thread");
    script->Map_Global_To_Lua(new LuaConsolePrint, "lc");
    SmartPtr<LuaVar> events(Create_User_Var(LUA_CHUNK_GET_EVENT));
    script->Map_Global_To_Lua(events.Get(), "GetEvent");
    script->Set_Event_Object(events.Get());
}

// ---------------------------------------------------------------------------------
// Plain functions
// ---------------------------------------------------------------------------------

LuaVar* LuaStringCompare::Function_Call(LuaScriptClass*, LuaTable* params)
{
    LuaString* a = String_Param(params, 0);
    LuaString* b = String_Param(params, 1);
    bool equal = false;
    if (a != nullptr && b != nullptr && a->Value.size() == b->Value.size()) {
        equal = true;
        for (size_t i = 0; i < a->Value.size() && equal; ++i) {
            unsigned char x = static_cast<unsigned char>(a->Value[i]);
            unsigned char y = static_cast<unsigned char>(b->Value[i]);
            if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
            if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
            equal = x == y;
        }
    }
    return LuaScriptClass::Return_Variable(new LuaBool(equal));
}

LuaVar* LuaScriptExit::Function_Call(LuaScriptClass* script, LuaTable*)
{
    if (script != nullptr) script->Request_Exit();
    return nullptr;
}

LuaVar* LuaScriptMessage::Function_Call(LuaScriptClass* script, LuaTable* params)
{
    if (LuaString* text = String_Param(params, 0)) LuaScriptClass::Script_Message(script, "%s", text->Value.c_str());
    return nullptr;
}

// A break only makes sense with a debugger that can end it: without one attached the
// call does nothing, so a game without a debugger (or in multiplayer) never stalls.
LuaVar* LuaDebugBreak::Function_Call(LuaScriptClass* script, LuaTable*)
{
    LuaDebugCallbackClass* callbacks = LuaScriptClass::Get_Debug_Callbacks();
    if (script == nullptr || callbacks == nullptr || !callbacks->Is_Debugger_Attached()) return nullptr;
    script->Start_Debugging(false);
    LuaScriptClass::Debug_Select_Script(script);
    LuaScriptClass::Debug_Select_Thread(script->Get_Current_Thread_Id());
    return nullptr;
}

std::string Custom_Message_File_Name(const std::string& requested)
{
    std::string name = requested;
    size_t slash = name.find_last_of("\\/:");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    for (char& c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                     c == '-' || c == '.' || c == ' ';
        if (!plain) c = '_';
    }
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) return std::string();
    if (name[0] == '.') name[0] = '_';
    return name;
}

// Writes only inside the log folder: the script's name for the file is reduced to a
// plain file name there.
LuaVar* LuaCustomScriptMessage::Function_Call(LuaScriptClass* script, LuaTable* params)
{
    if (Count(params) != 2) {
        LuaScriptClass::Script_Error(script, "LuaCustomScriptMessage -- Expected 2 parameters, got %d",
                                     static_cast<int>(Count(params)));
        return nullptr;
    }
    LuaString* file = String_Param(params, 0);
    LuaString* text = String_Param(params, 1);
    if (file == nullptr || text == nullptr) {
        LuaScriptClass::Script_Error(script, "LuaCustomScriptMessage -- expected two string parameters.");
        return nullptr;
    }
    std::string name = Custom_Message_File_Name(file->Value);
    if (!name.empty()) {
        // The log writer starts a file afresh at its first use in a run.
        CustomMessageFiles.insert(name);
        Debug_Print_To_File(name.c_str(), "%s\n", text->Value.c_str());
    }
    LuaScriptClass::Script_Message(script, "%s", text->Value.c_str());
    return nullptr;
}

LuaVar* LuaMessagePopup::Function_Call(LuaScriptClass*, LuaTable* params)
{
    if (LuaString* text = String_Param(params, 0)) Warning_Message_Popup(text->Value.c_str());
    return nullptr;
}

LuaVar* LuaDebugPrint::Function_Call(LuaScriptClass*, LuaTable* params)
{
    if (LuaString* text = String_Param(params, 0)) Debug_Printf("%s", text->Value.c_str());
    return nullptr;
}

LuaVar* LuaGetThreadID::Function_Call(LuaScriptClass* script, LuaTable*)
{
    if (script == nullptr) return nullptr;
    return LuaScriptClass::Return_Variable(Thread_Id_Value(script->Get_Current_Thread_Id()));
}

LuaVar* DumpCallStack::Function_Call(LuaScriptClass* script, LuaTable*)
{
    if (script == nullptr) return nullptr;
    return LuaScriptClass::Return_Variable(new LuaString(script->Get_All_Call_Stacks()));
}

LuaVar* LuaConsolePrint::Function_Call(LuaScriptClass*, LuaTable* params)
{
    char line[256];
    LuaVar* value = Param(params, 0);
    if (LuaNumber* number = QV_Dynamic_Cast<LuaNumber>(value)) {
        std::snprintf(line, sizeof(line), "type = number, value = %f", number->Value);
    } else if (LuaString* text = QV_Dynamic_Cast<LuaString>(value)) {
        std::snprintf(line, sizeof(line), "type = string, value = \"%s\"", text->Value.c_str());
    } else if (LuaTable* table = QV_Dynamic_Cast<LuaTable>(value)) {
        std::snprintf(line, sizeof(line), "type = table; has %d elements.", static_cast<int>(table->Value.size()));
    } else if (LuaBool* flag = QV_Dynamic_Cast<LuaBool>(value)) {
        std::snprintf(line, sizeof(line), "type = bool; value = %s", flag->Value ? "true" : "false");
    } else {
        std::snprintf(line, sizeof(line), "type = ???, cannot be evaluated with lc()");
    }
    Send_Script_Output_To_Debugger(line, 1);
    return nullptr;
}

// ---------------------------------------------------------------------------------
// GlobalValue
// ---------------------------------------------------------------------------------

GlobalValue::GlobalValue()
{
    Register_Member("Get", new LuaMemberFunctionWrapper<GlobalValue>(this, &GlobalValue::Get));
    Register_Member("Set", new LuaMemberFunctionWrapper<GlobalValue>(this, &GlobalValue::Set));
}

LuaVar* GlobalValue::Function_Call(LuaScriptClass* script, LuaTable* params)
{
    return Get(script, params);
}

LuaVar* GlobalValue::Get(LuaScriptClass* script, LuaTable* params)
{
    LuaString* name = Value_Name_Param(script, params, "GlobalValue::Get", 1);
    if (name == nullptr) {
        return nullptr;
    }
    return LuaScriptClass::Return_Variable(Get_Global_Value(name->Value));
}

LuaVar* GlobalValue::Set(LuaScriptClass* script, LuaTable* params)
{
    LuaString* name = Value_Name_Param(script, params, "GlobalValue::Set", 2);
    if (name == nullptr) {
        return nullptr;
    }
    LuaVar* value = Param(params, 1);
    if (QV_Is_Type<LuaUserVar>(value)) {
        LuaScriptClass::Script_Error(script, "GlobalValue::Set -- Invalid parameter 2, cannot be a Lua User Variable.");
        return nullptr;
    }
    GlobalValueTable[name->Value] = (value != nullptr) ? value : new LuaVoid(nullptr);
    return nullptr;
}

namespace
{

enum
{
    GLOBAL_CHUNK_NAME = 0,
    GLOBAL_CHUNK_VALUE = 2,
    GLOBAL_MICRO_NAME = 1,
};

}   // namespace

bool Save_Global_Values(ChunkWriterClass* writer)
{
    bool ok = true;
    for (auto& entry : GlobalValueTable) {
        ok &= writer->Begin_Chunk(GLOBAL_CHUNK_NAME);
        ok &= Write_Micro_String(writer, GLOBAL_MICRO_NAME, entry.first);
        ok &= writer->End_Chunk();
        ok &= writer->Begin_Chunk(GLOBAL_CHUNK_VALUE);
        ok &= Save_Lua_Var(writer, entry.second.Get(), nullptr);
        ok &= writer->End_Chunk();
    }
    return ok;
}

bool Load_Global_Values(ChunkReaderClass* reader)
{
    GlobalValueTable.clear();
    bool ok = true;
    std::string name;
    while (reader->Open_Chunk()) {
        switch (reader->Cur_Chunk_ID()) {
        case GLOBAL_CHUNK_NAME:
            while (reader->Open_Micro_Chunk()) {
                if (reader->Cur_Micro_Chunk_ID() == GLOBAL_MICRO_NAME) {
                    reader->Read_String(name);
                } else {
                    QV_LUA_REPORT("false");
                }
                reader->Close_Micro_Chunk();
            }
            break;
        case GLOBAL_CHUNK_VALUE:
            ok &= Load_Lua_Var(reader, GlobalValueTable[name], nullptr);
            break;
        default:
            QV_LUA_REPORT("false");
            break;
        }
        reader->Close_Chunk();
    }
    return ok;
}

void Reset_Global_Values()
{
    GlobalValueTable.clear();
}

// ---------------------------------------------------------------------------------
// ThreadValue
// ---------------------------------------------------------------------------------

ThreadValue::ThreadValue()
{
    Register_Member("Get", new LuaMemberFunctionWrapper<ThreadValue>(this, &ThreadValue::Get));
    Register_Member("Set", new LuaMemberFunctionWrapper<ThreadValue>(this, &ThreadValue::Set));
    Register_Member("Reset", new LuaMemberFunctionWrapper<ThreadValue>(this, &ThreadValue::Reset));
}

LuaUserVar* ThreadValue::Factory(int chunk_id)
{
    ThreadValue* object = new ThreadValue;
    object->Set_Chunk_ID(chunk_id);
    return object;
}

LuaVar* ThreadValue::Function_Call(LuaScriptClass* script, LuaTable* params)
{
    return Get(script, params);
}

std::map<std::string, SmartPtr<LuaVar>>* ThreadValue::Current_Thread_Values(LuaScriptClass* script)
{
    int thread = (script != nullptr) ? script->Get_Current_Thread_Id() : -1;
    if (thread < 0) return nullptr;
    if (Values.size() < static_cast<size_t>(thread) + 1) Values.resize(static_cast<size_t>(thread) + 1);
    return &Values[static_cast<size_t>(thread)];
}

LuaVar* ThreadValue::Get(LuaScriptClass* script, LuaTable* params)
{
    LuaString* name = Value_Name_Param(script, params, "ThreadValue::Get", 1);
    if (name == nullptr) {
        return nullptr;
    }
    auto* map = Current_Thread_Values(script);
    if (map == nullptr) return nullptr;
    auto it = map->find(name->Value);
    return (it == map->end()) ? nullptr : LuaScriptClass::Return_Variable(it->second.Get());
}

LuaVar* ThreadValue::Set(LuaScriptClass* script, LuaTable* params)
{
    LuaString* name = Value_Name_Param(script, params, "ThreadValue::Set", 2);
    if (name == nullptr) {
        return nullptr;
    }
    auto* map = Current_Thread_Values(script);
    if (map != nullptr) (*map)[name->Value] = Param(params, 1);
    return nullptr;
}

LuaVar* ThreadValue::Reset(LuaScriptClass*, LuaTable*)
{
    Values.clear();
    return nullptr;
}

namespace
{

enum
{
    THREAD_VALUE_CHUNK_COUNT = 0,
    THREAD_VALUE_CHUNK_NAMES = 2,
    THREAD_VALUE_CHUNK_VALUE = 4,
    THREAD_VALUE_MICRO_COUNT = 1,
    THREAD_VALUE_MICRO_NAME = 3,
};

// Thread ids are record indices: a save with more per-thread maps than this is damaged.
constexpr int32_t MAX_SAVED_THREAD_MAPS = 1 << 20;

}   // namespace

bool ThreadValue::Save(LuaScriptClass* script, ChunkWriterClass* writer)
{
    if (Values.empty()) return true;
    bool ok = writer->Begin_Chunk(THREAD_VALUE_CHUNK_COUNT);
    int32_t count = static_cast<int32_t>(Values.size());
    ok &= writer->Begin_Micro_Chunk(THREAD_VALUE_MICRO_COUNT);
    ok &= writer->Write(&count, 4);
    ok &= writer->End_Micro_Chunk();
    ok &= writer->End_Chunk();
    for (auto& map : Values) {
        ok &= writer->Begin_Chunk(THREAD_VALUE_CHUNK_NAMES);
        for (auto& entry : map) ok &= Write_Micro_String(writer, THREAD_VALUE_MICRO_NAME, entry.first);
        ok &= writer->End_Chunk();
        for (auto& entry : map) {
            ok &= writer->Begin_Chunk(THREAD_VALUE_CHUNK_VALUE);
            ok &= Save_Lua_Var(writer, entry.second.Get(), script);
            ok &= writer->End_Chunk();
        }
    }
    return ok;
}

bool ThreadValue::Load(LuaScriptClass* script, ChunkReaderClass* reader)
{
    Values.clear();
    bool ok = true;
    int map_index = -1;
    std::vector<std::string> names;
    size_t next_name = 0;
    while (reader->Open_Chunk()) {
        switch (reader->Cur_Chunk_ID()) {
        case THREAD_VALUE_CHUNK_COUNT:
            while (reader->Open_Micro_Chunk()) {
                if (reader->Cur_Micro_Chunk_ID() == THREAD_VALUE_MICRO_COUNT) {
                    int32_t count = 0;
                    ok &= reader->Read(&count, 4);
                    if (count < 0 || count > MAX_SAVED_THREAD_MAPS) {
                        QV_LUA_REPORT("saved thread count in range");
                        count = 0;
                        ok = false;
                    }
                    Values.resize(static_cast<size_t>(count));
                } else {
                    QV_LUA_REPORT("false");
                }
                reader->Close_Micro_Chunk();
            }
            break;
        case THREAD_VALUE_CHUNK_NAMES:
            ++map_index;
            names.clear();
            next_name = 0;
            while (reader->Open_Micro_Chunk()) {
                if (reader->Cur_Micro_Chunk_ID() == THREAD_VALUE_MICRO_NAME) {
                    std::string name;
                    reader->Read_String(name);
                    names.push_back(name);
                    if (map_index < static_cast<int>(Values.size())) Values[static_cast<size_t>(map_index)][name];
                } else {
                    QV_LUA_REPORT("false");
                }
                reader->Close_Micro_Chunk();
            }
            break;
        case THREAD_VALUE_CHUNK_VALUE:
            if (map_index >= 0 && map_index < static_cast<int>(Values.size()) && next_name < names.size()) {
                ok &= Load_Lua_Var(reader, Values[static_cast<size_t>(map_index)][names[next_name]], script);
                ++next_name;
            } else {
                QV_LUA_REPORT("saved thread value within its names");
                ok = false;
            }
            break;
        default:
            QV_LUA_REPORT("false");
            break;
        }
        reader->Close_Chunk();
    }
    return ok;
}

// ---------------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------------

LuaCreateThread::LuaCreateThread()
{
    Register_Member("Create", new LuaMemberFunctionWrapper<LuaCreateThread>(this, &LuaCreateThread::Create));
    Register_Member("Get_Current_ID", new LuaMemberFunctionWrapper<LuaCreateThread>(this, &LuaCreateThread::Get_Current_ID));
    Register_Member("Get_Name", new LuaMemberFunctionWrapper<LuaCreateThread>(this, &LuaCreateThread::Get_Name));
    Register_Member("Kill", new LuaMemberFunctionWrapper<LuaCreateThread>(this, &LuaCreateThread::Kill));
    Register_Member("Kill_All", new LuaMemberFunctionWrapper<LuaCreateThread>(this, &LuaCreateThread::Kill_All));
    Register_Member("Is_Thread_Active", new LuaMemberFunctionWrapper<LuaCreateThread>(this, &LuaCreateThread::Is_Thread_Active));
}

LuaVar* LuaCreateThread::Function_Call(LuaScriptClass* script, LuaTable* params)
{
    if (script == nullptr) return nullptr;
    if (Count(params) < 1) {
        LuaScriptClass::Script_Error(script, "LuaCreateThread -- Expected a LuaFunction parameter.");
        return nullptr;
    }
    LuaString* name = String_Param(params, 0);
    if (name == nullptr) {
        LuaScriptClass::Script_Error(script, "LuaCreateThread -- Expected a string for function name.");
        return nullptr;
    }
    SmartPtr<LuaVar> global = script->Map_Global_From_Lua(name->Value.c_str());
    if (!QV_Is_Type<LuaFunction>(global.Get())) {
        LuaScriptClass::Script_Error(script, "LuaCreateThread -- \"%s\" does not evaluate to a lua function.",
                                     name->Value.c_str());
        return nullptr;
    }
    int id = script->Create_Thread(name->Value.c_str(), Param(params, 1), false);
    if (id < 0) return nullptr;
    return LuaScriptClass::Return_Variable(Thread_Id_Value(id));
}

LuaVar* LuaCreateThread::Get_Current_ID(LuaScriptClass* script, LuaTable*)
{
    if (script == nullptr) return nullptr;
    return LuaScriptClass::Return_Variable(Thread_Id_Value(script->Get_Current_Thread_Id()));
}

LuaVar* LuaCreateThread::Get_Name(LuaScriptClass* script, LuaTable* params)
{
    LuaNumber* id = Thread_Id_Param(script, params, "LuaCreateThread::Get_Name");
    if (id == nullptr) {
        return nullptr;
    }
    const std::string* name = script->Get_Thread_Name(luaL_numbertoint(id->Value));
    return (name != nullptr) ? LuaScriptClass::Return_Variable(new LuaString(*name)) : nullptr;
}

LuaVar* LuaCreateThread::Kill_All(LuaScriptClass* script, LuaTable*)
{
    if (script == nullptr) return nullptr;
    int current = script->Get_Current_Thread_Id();
    for (int i = 0; i < script->Get_Thread_Count(); ++i) {
        if (i != current) script->End_Thread(i);
    }
    return nullptr;
}

LuaVar* LuaCreateThread::Kill(LuaScriptClass* script, LuaTable* params)
{
    LuaNumber* id = Thread_Id_Param(script, params, "LuaCreateThread::Kill");
    if (id == nullptr) {
        return nullptr;
    }
    if (script->Get_Current_Thread_Id() == luaL_numbertoint(id->Value)) {
        QV_LUA_REPORT("script->Get_Current_Thread_Id() == (int)num->Value");
        return nullptr;
    }
    script->End_Thread(luaL_numbertoint(id->Value));
    return nullptr;
}

LuaVar* LuaCreateThread::Is_Thread_Active(LuaScriptClass* script, LuaTable* params)
{
    if (Count(params) != 1) {
        LuaScriptClass::Script_Error(script,
                                     "LuaCreateThread::Is_Thread_Active -- invalid number of parameters.  Expected 1, got %d.",
                                     static_cast<int>(Count(params)));
        return nullptr;
    }
    LuaNumber* id = QV_Dynamic_Cast<LuaNumber>(Param(params, 0));
    if (id == nullptr) {
        LuaScriptClass::Script_Error(script, "LuaCreateThread::Is_Thread_Active -- Expected a thread id.");
        return nullptr;
    }
    int index = luaL_numbertoint(id->Value);
    bool active = index >= 0 && index < script->Get_Thread_Count();
    return LuaScriptClass::Return_Variable(new LuaBool(active));
}
