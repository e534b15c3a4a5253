// One script held by another.

#include "QVLua/LuaScriptWrapper.h"

#include "QVLua/LuaScript.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/QVSignal/SignalDispatcher.h"
#include "ROZuv/SaveLoad.h"

#include <cstdio>
#include <map>

constinit const RuntimeTypeStruct LuaScriptWrapper::RuntimeType = {"LuaScriptWrapper", &LuaUserVar::RuntimeType};

namespace
{

typedef std::map<std::pair<int, int>, LuaScriptWrapper*> WrapperMapType;   // (wrapped, holder) ids

WrapperMapType* ScriptWrapperMap = nullptr;

enum
{
    WRAPPER_MICRO_OBJECT = 0,
    WRAPPER_MICRO_LISTENER = 1,
};

size_t Count(LuaTable* params)
{
    return (params != nullptr) ? params->Value.size() : 0;
}

LuaString* String_Param(LuaTable* params, size_t index)
{
    return (index < Count(params)) ? QV_Dynamic_Cast<LuaString>(params->Value[index].Get()) : nullptr;
}

}   // namespace

LuaScriptWrapper::LuaScriptWrapper()
    : LuaUserVar(LUA_CHUNK_INVALID, true), Script(nullptr), ObjectKey(0), ScriptKey(0), Persistable(true)
{
    Register_Member("Is_Valid", new LuaMemberFunctionWrapper<LuaScriptWrapper>(this, &LuaScriptWrapper::Is_Valid, false));
    Register_Member("Call_Function",
                    new LuaMemberFunctionWrapper<LuaScriptWrapper>(this, &LuaScriptWrapper::Call_Function, true));
    Register_Member("Set_Variable",
                    new LuaMemberFunctionWrapper<LuaScriptWrapper>(this, &LuaScriptWrapper::Set_Variable, true));
    Register_Member("Get_Variable",
                    new LuaMemberFunctionWrapper<LuaScriptWrapper>(this, &LuaScriptWrapper::Get_Variable, false));
}

LuaScriptWrapper::~LuaScriptWrapper()
{
    Remove_From_Wrapper_Map();
    SignalDispatcherClass::Get()->Remove_Listener_From_All(this);
    Object = nullptr;
}

const RuntimeTypeStruct* LuaScriptWrapper::Get_Runtime_Type() const
{
    return &RuntimeType;
}

LuaUserVar* LuaScriptWrapper::Factory(int chunk_id)
{
    LuaScriptWrapper* wrapper = new LuaScriptWrapper;
    wrapper->Set_Chunk_ID(chunk_id);
    return wrapper;
}

void LuaScriptWrapper::Create_Script_Wrapper_Map()
{
    if (ScriptWrapperMap == nullptr) ScriptWrapperMap = new WrapperMapType;
}

void LuaScriptWrapper::Destroy_Script_Wrapper_Map()
{
    if (ScriptWrapperMap == nullptr) return;
    // Wrappers still alive forget their entries: they are gone with the map.
    for (auto& entry : *ScriptWrapperMap) {
        if (entry.second != nullptr) entry.second->Script = nullptr;
    }
    delete ScriptWrapperMap;
    ScriptWrapperMap = nullptr;
}

LuaScriptWrapper* LuaScriptWrapper::Create(LuaScriptClass* wrapped, LuaScriptClass* holder, bool persistable)
{
    LuaScriptWrapper* wrapper = nullptr;
    if (holder != nullptr && wrapped != nullptr && ScriptWrapperMap != nullptr) {
        auto key = std::make_pair(wrapped->Get_Instance_ID(), holder->Get_Instance_ID());
        auto it = ScriptWrapperMap->find(key);
        if (it == ScriptWrapperMap->end()) {
            wrapper = static_cast<LuaScriptWrapper*>(Create_User_Var(LUA_CHUNK_SCRIPT_WRAPPER));
            wrapper->Set_Object(wrapped);
            (*ScriptWrapperMap)[key] = wrapper;
            wrapper->Script = holder;
            wrapper->ObjectKey = key.first;
            wrapper->ScriptKey = key.second;
        } else {
            wrapper = it->second;
            if (wrapper == nullptr) {
                QV_LUA_REPORT("target");
                return nullptr;
            }
            if (wrapper->Script != holder) QV_LUA_REPORT("target->Script == script");
        }
    } else {
        wrapper = static_cast<LuaScriptWrapper*>(Create_User_Var(LUA_CHUNK_SCRIPT_WRAPPER));
        wrapper->Set_Object(wrapped);
    }
    wrapper->Persistable = persistable;
    return wrapper;
}

void LuaScriptWrapper::Set_Object(LuaScriptClass* script)
{
    Object = script;
    if (script != nullptr && !script->Is_Finished() && script->Get_State() != nullptr) {
        SignalDispatcherClass::Get()->Add_Listener(script, this, QV_SIGNAL_SCRIPT_RELEASED);
    }
}

void LuaScriptWrapper::Remove_From_Wrapper_Map()
{
    if (Script == nullptr) return;
    if (ScriptWrapperMap != nullptr) {
        auto it = ScriptWrapperMap->find(std::make_pair(ObjectKey, ScriptKey));
        if (it != ScriptWrapperMap->end() && it->second == this) ScriptWrapperMap->erase(it);
    }
    Script = nullptr;
}

bool LuaScriptWrapper::Is_Equal(const LuaVar* other) const
{
    if (const LuaScriptWrapper* wrapper = QV_Dynamic_Cast<LuaScriptWrapper>(other)) {
        return wrapper->Object.Get() == Object.Get();
    }
    if (const LuaScriptClass* script = QV_Dynamic_Cast<LuaScriptClass>(other)) return script == Object.Get();
    return false;
}

void LuaScriptWrapper::To_String(std::string& out) const
{
    char text[96];
    if (!Object) {
        std::snprintf(text, sizeof(text), "%s: (NULL)", Get_Type_Name());
        out = text;
        return;
    }
    std::snprintf(text, sizeof(text), "%s:%8.8X, Name: ", Get_Type_Name(),
                  static_cast<unsigned>(Get_Object_ID() & 0xFFFFFFFFu));
    out = text;
    out += Object->Get_Name();
}

LuaUserVar* LuaScriptWrapper::Copy_For_Script(LuaScriptClass* script)
{
    return Create(Object.Get(), script, Persistable);
}

LuaTable* LuaScriptWrapper::Is_Pool_Safe(LuaScriptClass*, LuaTable*)
{
    return LuaScriptClass::Return_Variable(new LuaBool(false));
}

void LuaScriptWrapper::Receive_Signal(SignalGeneratorClass* generator, int, SignalDataClass*)
{
    SmartPtr<LuaVar> keep(this);
    SignalDispatcherClass::Get()->Remove_Listener(generator, this, QV_SIGNAL_SCRIPT_RELEASED);
    Remove_From_Wrapper_Map();
    Object = nullptr;
}

LuaVar* LuaScriptWrapper::Is_Valid(LuaScriptClass*, LuaTable*)
{
    return LuaScriptClass::Return_Variable(new LuaBool(static_cast<bool>(Object)));
}

LuaVar* LuaScriptWrapper::Call_Function(LuaScriptClass* script, LuaTable* params)
{
    if (!Object) {
        QV_LUA_REPORT("!Object");
        return nullptr;
    }
    if (Count(params) < 1) {
        LuaScriptClass::Script_Error(script,
                                     "LuaScriptWrapper::Call_Function -- invalid number of parameters.  Expected at least 1, got %d.",
                                     static_cast<int>(Count(params)));
        return nullptr;
    }
    LuaString* name = String_Param(params, 0);
    if (name == nullptr) {
        LuaScriptClass::Script_Error(script, "LuaScriptWrapper::Call_Function -- invalid type for parameter 1.  Expected string.");
        return nullptr;
    }
    SmartPtr<LuaScriptClass> target = Object;
    SmartPtr<LuaVar> global = target->Map_Global_From_Lua(name->Value.c_str());
    LuaFunction* function = QV_Dynamic_Cast<LuaFunction>(global.Get());
    if (function == nullptr) return nullptr;
    params->Value.erase(params->Value.begin());
    SmartPtr<LuaVar> result = target->Call_Function(function, params, true);
    return LuaScriptClass::Return_Variable(result.Get());
}

LuaVar* LuaScriptWrapper::Set_Variable(LuaScriptClass* script, LuaTable* params)
{
    if (!Object) {
        QV_LUA_REPORT("!Object");
        return nullptr;
    }
    if (Count(params) != 2) {
        LuaScriptClass::Script_Error(script, "LuaScriptWrapper::Set_Variable -- invalid number of parameters.  Expected 2, got %d.",
                                     static_cast<int>(Count(params)));
        return nullptr;
    }
    LuaString* name = String_Param(params, 0);
    if (name == nullptr) {
        LuaScriptClass::Script_Error(script, "LuaScriptWrapper::Set_Variable -- invalid type for parameter 1.  Expected string.");
        return nullptr;
    }
    Object->Map_Global_To_Lua(params->Value[1].Get(), name->Value.c_str());
    return nullptr;
}

LuaVar* LuaScriptWrapper::Get_Variable(LuaScriptClass* script, LuaTable* params)
{
    if (!Object) {
        QV_LUA_REPORT("!Object");
        return nullptr;
    }
    if (Count(params) != 1) {
        LuaScriptClass::Script_Error(script, "LuaScriptWrapper::Get_Variable -- invalid number of parameters.  Expected 1, got %d.",
                                     static_cast<int>(Count(params)));
        return nullptr;
    }
    LuaString* name = String_Param(params, 0);
    if (name == nullptr) {
        LuaScriptClass::Script_Error(script, "LuaScriptWrapper::Get_Variable -- invalid type for parameter 1.  Expected string.");
        return nullptr;
    }
    SmartPtr<LuaVar> value = Object->Map_Global_From_Lua(name->Value.c_str(), true);
    if (!value || value->Get_Var_Type() == LUA_VAR_TYPE_VOID) return nullptr;
    return LuaScriptClass::Return_Variable(value.Get());
}

bool LuaScriptWrapper::Save(LuaScriptClass*, ChunkWriterClass* writer)
{
    if (!Persistable) QV_LUA_REPORT("Persistable");
    bool ok = Write_Saved_Address(writer, WRAPPER_MICRO_LISTENER, static_cast<SignalListenerClass*>(this));
    SaveLoadClass::Register_Saved_Pointer(static_cast<SignalListenerClass*>(this));
    if (Object) {
        SaveLoadClass::Request_Pointer_Linkage_Test(__FILE__, __LINE__, Object.Get());
        ok &= Write_Saved_Address(writer, WRAPPER_MICRO_OBJECT, Object.Get());
    }
    return ok;
}

bool LuaScriptWrapper::Load(LuaScriptClass* script, ChunkReaderClass* reader)
{
    bool ok = true;
    while (reader->Open_Micro_Chunk()) {
        uint64_t old_address = 0;
        switch (reader->Cur_Micro_Chunk_ID()) {
        case WRAPPER_MICRO_OBJECT:
            Object = nullptr;
            ok &= Read_Saved_Address(reader, old_address);
            if (old_address != 0) {
                SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&Object, old_address, __FILE__, __LINE__);
            }
            break;
        case WRAPPER_MICRO_LISTENER:
            ok &= Read_Saved_Address(reader, old_address);
            if (old_address == 0) QV_LUA_REPORT("this_ptr");
            SaveLoadClass::Register_Pointer(old_address, static_cast<SignalListenerClass*>(this));
            break;
        default:
            ok = false;
            break;
        }
        reader->Close_Micro_Chunk();
    }
    Script = script;
    return ok;
}

// After the fix-ups: the restored wrapper takes its place in the cache, unless the
// pair already has one.
void LuaScriptWrapper::Post_Load(void*)
{
    if (!Object || Script == nullptr || ScriptWrapperMap == nullptr) {
        Script = nullptr;
        return;
    }
    ObjectKey = Object->Get_Instance_ID();
    ScriptKey = Script->Get_Instance_ID();
    auto key = std::make_pair(ObjectKey, ScriptKey);
    if (ScriptWrapperMap->find(key) == ScriptWrapperMap->end()) {
        (*ScriptWrapperMap)[key] = this;
    } else {
        Script = nullptr;
    }
}
