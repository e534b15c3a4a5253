// A function of one script held and called by another.

#include "QVLua/LuaExternalFunction.h"

#include "QVLua/LuaScript.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/QVSignal/SignalDispatcher.h"
#include "ROZuv/SaveLoad.h"

#include <map>

constinit const RuntimeTypeStruct LuaExternalFunction::RuntimeType = {"LuaExternalFunction", &LuaUserVar::RuntimeType};

namespace
{

// (target function, using script's instance id) -> wrapper; not owning. Lookups only.
typedef std::map<std::pair<const Closure*, int>, LuaExternalFunction*> RegistryType;

RegistryType* ExternalFunctionRegistry = nullptr;

enum
{
    EXTERNAL_MICRO_TARGET_SCRIPT = 0,
    EXTERNAL_MICRO_TARGET_FUNCTION = 1,
    EXTERNAL_MICRO_LISTENER = 2,
    EXTERNAL_MICRO_FUNCTION_ID = 3,
};

const Closure* Closure_Of(LuaVar* function)
{
    LuaFunction* value = QV_Dynamic_Cast<LuaFunction>(function);
    return (value != nullptr) ? value->Value : nullptr;
}

}   // namespace

LuaExternalFunction::LuaExternalFunction()
    : LuaUserVar(LUA_CHUNK_INVALID, true), Script(nullptr), ScriptKey(0), LoadedFunctionID(0), Persistable(true)
{
}

LuaExternalFunction::~LuaExternalFunction()
{
    Unregister();
    SignalDispatcherClass::Get()->Remove_Listener_From_All(this);
    TargetFunction = nullptr;
    TargetScript = nullptr;
}

const RuntimeTypeStruct* LuaExternalFunction::Get_Runtime_Type() const
{
    return &RuntimeType;
}

LuaUserVar* LuaExternalFunction::Factory(int chunk_id)
{
    LuaExternalFunction* wrapper = new LuaExternalFunction;
    wrapper->Set_Chunk_ID(chunk_id);
    return wrapper;
}

void LuaExternalFunction::Create_Registry()
{
    if (ExternalFunctionRegistry == nullptr) ExternalFunctionRegistry = new RegistryType;
}

void LuaExternalFunction::Destroy_Registry()
{
    if (ExternalFunctionRegistry == nullptr) return;
    for (auto& entry : *ExternalFunctionRegistry) {
        if (entry.second != nullptr) entry.second->Script = nullptr;
    }
    delete ExternalFunctionRegistry;
    ExternalFunctionRegistry = nullptr;
}

int LuaExternalFunction::Get_Registry_Size()
{
    return (ExternalFunctionRegistry == nullptr) ? 0 : static_cast<int>(ExternalFunctionRegistry->size());
}

LuaExternalFunction* LuaExternalFunction::Create(LuaScriptClass* target_script, LuaVar* target_function,
                                                 LuaScriptClass* using_script, bool persistable)
{
    SmartPtr<LuaVar> hold(target_function);
    LuaExternalFunction* wrapper = nullptr;
    if (using_script != nullptr && ExternalFunctionRegistry != nullptr) {
        auto key = std::make_pair(Closure_Of(target_function), using_script->Get_Instance_ID());
        auto it = ExternalFunctionRegistry->find(key);
        if (it == ExternalFunctionRegistry->end()) {
            wrapper = static_cast<LuaExternalFunction*>(Create_User_Var(LUA_CHUNK_EXTERNAL_FUNCTION));
            Bind(wrapper, target_script, target_function);
            (*ExternalFunctionRegistry)[key] = wrapper;
            wrapper->Script = using_script;
            wrapper->ScriptKey = key.second;
        } else {
            wrapper = it->second;
            if (wrapper == nullptr) {
                QV_LUA_REPORT("new_wrapper");
                return nullptr;
            }
            if (wrapper->Script != using_script) QV_LUA_REPORT("new_wrapper->Script == script");
        }
    } else {
        wrapper = static_cast<LuaExternalFunction*>(Create_User_Var(LUA_CHUNK_EXTERNAL_FUNCTION));
        Bind(wrapper, target_script, target_function);
    }
    wrapper->Persistable = persistable;
    return wrapper;
}

void LuaExternalFunction::Bind(LuaExternalFunction* wrapper, LuaScriptClass* target_script, LuaVar* target_function)
{
    SmartPtr<LuaVar> hold(target_function);
    if (wrapper == nullptr || target_script == nullptr || target_script->Get_State() == nullptr ||
        target_script->Is_Finished()) {
        return;
    }
    wrapper->TargetScript = target_script;
    wrapper->TargetFunction = target_function;
    SignalDispatcherClass::Get()->Add_Listener(target_script, wrapper, QV_SIGNAL_SCRIPT_RELEASED);
}

void LuaExternalFunction::Register(LuaExternalFunction* wrapper)
{
    if (wrapper == nullptr || wrapper->Script == nullptr || !wrapper->TargetFunction || ExternalFunctionRegistry == nullptr) {
        return;
    }
    wrapper->ScriptKey = wrapper->Script->Get_Instance_ID();
    auto key = std::make_pair(Closure_Of(wrapper->TargetFunction.Get()), wrapper->ScriptKey);
    if (ExternalFunctionRegistry->find(key) == ExternalFunctionRegistry->end()) {
        (*ExternalFunctionRegistry)[key] = wrapper;
    } else {
        wrapper->Script = nullptr;
    }
}

void LuaExternalFunction::Unregister()
{
    if (Script == nullptr) return;
    if (ExternalFunctionRegistry != nullptr) {
        auto it = ExternalFunctionRegistry->find(std::make_pair(Closure_Of(TargetFunction.Get()), ScriptKey));
        if (it != ExternalFunctionRegistry->end() && it->second == this) ExternalFunctionRegistry->erase(it);
    }
    Script = nullptr;
}

bool LuaExternalFunction::Is_Equal(const LuaVar* other) const
{
    const LuaExternalFunction* wrapper = QV_Dynamic_Cast<LuaExternalFunction>(other);
    if (wrapper == nullptr) return false;
    if (wrapper == this) return true;
    const Closure* mine = Closure_Of(TargetFunction.Get());
    return mine != nullptr && mine == Closure_Of(wrapper->TargetFunction.Get());
}

LuaVar* LuaExternalFunction::Function_Call(LuaScriptClass*, LuaTable* params)
{
    if (!TargetScript) {
        QV_LUA_REPORT("!TargetScript");
        return nullptr;
    }
    LuaFunction* function = QV_Dynamic_Cast<LuaFunction>(TargetFunction.Get());
    if (function == nullptr) {
        QV_LUA_REPORT("!TargetFunction");
        return nullptr;
    }
    SmartPtr<LuaScriptClass> target = TargetScript;
    SmartPtr<LuaVar> result = target->Call_Function(function, params, false);
    return LuaScriptClass::Return_Variable(result.Get());
}

LuaUserVar* LuaExternalFunction::Copy_For_Script(LuaScriptClass* script)
{
    return Create(TargetScript.Get(), TargetFunction.Get(), script, Persistable);
}

LuaTable* LuaExternalFunction::Is_Pool_Safe(LuaScriptClass*, LuaTable*)
{
    return LuaScriptClass::Return_Variable(new LuaBool(false));
}

void LuaExternalFunction::Receive_Signal(SignalGeneratorClass* generator, int, SignalDataClass*)
{
    SmartPtr<LuaVar> keep(this);
    SignalDispatcherClass::Get()->Remove_Listener(generator, this, QV_SIGNAL_SCRIPT_RELEASED);
    Unregister();
    TargetScript = nullptr;
    TargetFunction = nullptr;
}

// The function goes by its stable id in the target state as well as by its address:
// function values are written in full wherever they occur, so an address alone could
// never be found again after loading.
bool LuaExternalFunction::Save(LuaScriptClass*, ChunkWriterClass* writer)
{
    if (!Persistable) {
        QV_LUA_REPORT("!Persistable");
        return false;
    }
    bool ok = true;
    if (TargetScript) {
        SaveLoadClass::Request_Pointer_Linkage_Test(__FILE__, __LINE__, TargetScript.Get());
        ok &= Write_Saved_Address(writer, EXTERNAL_MICRO_TARGET_SCRIPT, TargetScript.Get());
    }
    if (TargetFunction) {
        ok &= Write_Saved_Address(writer, EXTERNAL_MICRO_TARGET_FUNCTION, TargetFunction.Get());
        int32_t id = TargetScript ? TargetScript->Get_Function_ID(TargetFunction.Get()) : 0;
        ok &= writer->Begin_Micro_Chunk(EXTERNAL_MICRO_FUNCTION_ID);
        ok &= writer->Write(&id, 4);
        ok &= writer->End_Micro_Chunk();
    }
    ok &= Write_Saved_Address(writer, EXTERNAL_MICRO_LISTENER, static_cast<SignalListenerClass*>(this));
    SaveLoadClass::Register_Saved_Pointer(static_cast<SignalListenerClass*>(this));
    return ok;
}

bool LuaExternalFunction::Load(LuaScriptClass* script, ChunkReaderClass* reader)
{
    bool ok = true;
    LoadedFunctionID = 0;
    while (reader->Open_Micro_Chunk()) {
        uint64_t old_address = 0;
        switch (reader->Cur_Micro_Chunk_ID()) {
        case EXTERNAL_MICRO_TARGET_SCRIPT:
            TargetScript = nullptr;
            ok &= Read_Saved_Address(reader, old_address);
            if (old_address != 0) {
                SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&TargetScript, old_address, __FILE__, __LINE__);
            }
            break;
        case EXTERNAL_MICRO_TARGET_FUNCTION:
            ok &= Read_Saved_Address(reader, old_address);
            break;
        case EXTERNAL_MICRO_FUNCTION_ID:
            ok &= reader->Read(&LoadedFunctionID, 4);
            break;
        case EXTERNAL_MICRO_LISTENER:
            ok &= Read_Saved_Address(reader, old_address);
            if (old_address == 0) QV_LUA_REPORT("this_ptr");
            SaveLoadClass::Register_Pointer(old_address, static_cast<SignalListenerClass*>(this));
            break;
        default:
            QV_LUA_REPORT("false");
            ok = false;
            break;
        }
        reader->Close_Micro_Chunk();
    }
    Script = script;
    return ok;
}

// After the fix-ups: the function is found again by its id in the restored target,
// and the wrapper enters the registry.
void LuaExternalFunction::Post_Load(void*)
{
    if (TargetScript && LoadedFunctionID != 0) {
        TargetFunction = TargetScript->Get_Function_By_ID(LoadedFunctionID);
    }
    Register(this);
}
