#pragma once
// A function of one script held and called by another: the host object keeps the
// target script and function and runs the function in the target's state when called.
// One wrapper is shared per (target function, using script) through a registry keyed
// by the function and the using script's instance id; the wrapper lets go of its
// target when the target's state is released and can then only answer nothing.

#include "QVLua/LuaScriptVariable.h"
#include "ROZuv/QVSignal/SignalGenerator.h"

class LuaExternalFunction : public LuaUserVar, public SignalListenerClass
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "LuaExternalFunction", parent "LuaUserVar"

    LuaExternalFunction();
    ~LuaExternalFunction() override;

    static LuaExternalFunction* Create(LuaScriptClass* target_script, LuaVar* target_function,
                                       LuaScriptClass* using_script, bool persistable);
    static void Bind(LuaExternalFunction* wrapper, LuaScriptClass* target_script, LuaVar* target_function);
    static void Register(LuaExternalFunction* wrapper);
    static LuaUserVar* Factory(int chunk_id);
    static void Create_Registry();
    static void Destroy_Registry();
    static int  Get_Registry_Size();
    void Unregister();

    LuaScriptClass* Get_Target_Script() const { return TargetScript.Get(); }
    LuaVar*         Get_Target_Function() const { return TargetFunction.Get(); }

    // LuaUserVar
    const RuntimeTypeStruct* Get_Runtime_Type() const override;
    bool        Is_Equal(const LuaVar* other) const override;
    LuaVar*     Function_Call(LuaScriptClass* script, LuaTable* params) override;
    LuaUserVar* Copy_For_Script(LuaScriptClass* script) override;
    bool        Save(LuaScriptClass* script, ChunkWriterClass* writer) override;
    bool        Load(LuaScriptClass* script, ChunkReaderClass* reader) override;
    LuaTable*   Is_Pool_Safe(LuaScriptClass* script, LuaTable* params) override;   // false
    void        Post_Load(void* data) override;   // enters the restored object into its cache

    // SignalListenerClass
    void Receive_Signal(SignalGeneratorClass* generator, int kind, SignalDataClass* data) override;
    bool Is_Saved_Listener() override { return Persistable; }

private:

    SmartPtr<LuaScriptClass> TargetScript;     // the script whose state holds the function
    SmartPtr<LuaVar>         TargetFunction;   // a LuaFunction of that state
    LuaScriptClass*          Script;           // the using script; not counted
    int                      ScriptKey;        // instance id of Script in the registry key
    int32_t                  LoadedFunctionID; // while loading: the function's id in the target state
    bool                     Persistable;
};
