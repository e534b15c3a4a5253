#pragma once
// The handle a long-running script command returns: the script polls it between its
// yields with the members "IsFinished" and "Result". Each command's own status class
// derives from it and answers from the game state; the base answers true to both.
// It keeps one script value the command acts on and saves it with the script.

#include "QVLua/LuaScriptVariable.h"

class BlockingStatus : public LuaUserVar
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "BlockingStatus", parent "LuaUserVar"

    BlockingStatus();
    const RuntimeTypeStruct* Get_Runtime_Type() const override;

    LuaVar* Get_Command_Object() const { return CommandObject.Get(); }
    void    Set_Command_Object(LuaVar* value) { CommandObject = value; }

    bool      Save(LuaScriptClass* script, ChunkWriterClass* writer) override;
    bool      Load(LuaScriptClass* script, ChunkReaderClass* reader) override;
    LuaTable* Is_Pool_Safe(LuaScriptClass* script, LuaTable* params) override;   // false

    // The two questions, in this slot order; the base answers true to both.
    virtual LuaVar* IsFinished(LuaScriptClass* script, LuaTable* params);
    virtual LuaVar* Result(LuaScriptClass* script, LuaTable* params);

    static LuaUserVar* Factory(int chunk_id);

private:
    // The members call the virtual slots, so a subclass's answer is what scripts see.
    LuaVar* Call_Is_Finished(LuaScriptClass* script, LuaTable* params) { return IsFinished(script, params); }
    LuaVar* Call_Result(LuaScriptClass* script, LuaTable* params) { return Result(script, params); }

    SmartPtr<LuaVar> CommandObject;   // the value the command acts on, or null
};
