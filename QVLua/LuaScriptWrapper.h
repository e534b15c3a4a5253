#pragma once
// How one script holds another: each script has its own interpreter state, so a
// script object handed to another script reaches it as a LuaScriptWrapper made for
// that holder. The wrapper keeps a counted reference to the wrapped script, lets the
// holder call its functions and read and write its globals ("Call_Function",
// "Set_Variable", "Get_Variable", "Is_Valid"), lets go when the wrapped script's state
// is released, and is saved with the holder.
//
// There is at most one cached wrapper per (wrapped script, holder), kept in a map keyed
// by the two scripts' instance ids (never by address); the map holds no reference.

#include "QVLua/LuaScriptVariable.h"
#include "ROZuv/QVSignal/SignalGenerator.h"

class LuaScriptWrapper : public LuaUserVar, public SignalListenerClass
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "LuaScriptWrapper", parent "LuaUserVar"

    LuaScriptWrapper();
    ~LuaScriptWrapper() override;

    // The cached wrapper of the pair (made when absent); without a holder a new,
    // uncached one. Persistable is set on the wrapper returned in every case.
    static LuaScriptWrapper* Create(LuaScriptClass* wrapped, LuaScriptClass* holder, bool persistable);
    static LuaUserVar* Factory(int chunk_id);
    static void Create_Script_Wrapper_Map();
    static void Destroy_Script_Wrapper_Map();

    void            Set_Object(LuaScriptClass* script);
    LuaScriptClass* Get_Object() const { return Object.Get(); }
    LuaScriptClass* Get_Holder() const { return Script; }

    // LuaUserVar
    const RuntimeTypeStruct* Get_Runtime_Type() const override;
    bool        Is_Equal(const LuaVar* other) const override;
    void        To_String(std::string& out) const override;
    LuaUserVar* Copy_For_Script(LuaScriptClass* script) override;
    bool        Save(LuaScriptClass* script, ChunkWriterClass* writer) override;
    bool        Load(LuaScriptClass* script, ChunkReaderClass* reader) override;
    LuaTable*   Is_Pool_Safe(LuaScriptClass* script, LuaTable* params) override;   // false
    void        Post_Load(void* data) override;   // enters the restored object into its cache

    // SignalListenerClass
    void Receive_Signal(SignalGeneratorClass* generator, int kind, SignalDataClass* data) override;
    bool Is_Saved_Listener() override { return Persistable; }

    // Script members.
    LuaVar* Is_Valid(LuaScriptClass* script, LuaTable* params);
    LuaVar* Call_Function(LuaScriptClass* script, LuaTable* params);
    LuaVar* Set_Variable(LuaScriptClass* script, LuaTable* params);
    LuaVar* Get_Variable(LuaScriptClass* script, LuaTable* params);

private:
    void Remove_From_Wrapper_Map();

    SmartPtr<LuaScriptClass> Object;        // the wrapped script; null once its state is released
    LuaScriptClass*          Script;        // the holder; not counted; null when uncached
    int                      ObjectKey;     // instance id of Object in the cache key
    int                      ScriptKey;     // instance id of Script in the cache key
    bool                     Persistable;
};
