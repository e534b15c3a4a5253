#pragma once
// The built-in host objects every new script state gets as globals: string
// comparison, messages and debug output, a debugger break, values shared between
// scripts (GlobalValue) and kept per script thread (ThreadValue), thread creation and
// control, call-stack dumps, the one-line value printer for the network debugger, and
// the script's event object (GetEvent).
//
// Each is called like a function (its Function_Call); GlobalValue, ThreadValue and the
// thread object also have named members, called with the dot syntax.

#include "QVLua/LuaScriptVariable.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// Creates the built-ins of a new state (nothing for a recycled pooled state).
void Register_Utility_Commands(LuaScriptClass* script);

// The persistable classes of this folder, entered into the class map once.
void Register_Built_In_Factories();

// The global value table, shared by every script and saved with the game.
bool Save_Global_Values(ChunkWriterClass* writer);
bool Load_Global_Values(ChunkReaderClass* reader);
void Reset_Global_Values();
LuaVar* Get_Global_Value(const std::string& name);   // null when absent

// Names that _CustomScriptMessage writes to: only plain file names inside the log
// folder; folders, parent references and unusual characters are taken out.
std::string Custom_Message_File_Name(const std::string& requested);

#define QV_DECLARE_UTILITY(name)                                                    \
    class name : public LuaUserVar                                                  \
    {                                                                               \
    public:                                                                         \
        static const RuntimeTypeStruct RuntimeType;                                 \
        const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; } \
        LuaVar* Function_Call(LuaScriptClass* script, LuaTable* params) override;   \
    };

QV_DECLARE_UTILITY(LuaStringCompare)
QV_DECLARE_UTILITY(LuaScriptExit)
QV_DECLARE_UTILITY(LuaScriptMessage)
QV_DECLARE_UTILITY(LuaDebugBreak)
QV_DECLARE_UTILITY(LuaCustomScriptMessage)
QV_DECLARE_UTILITY(LuaMessagePopup)
QV_DECLARE_UTILITY(LuaDebugPrint)
QV_DECLARE_UTILITY(LuaGetThreadID)
QV_DECLARE_UTILITY(LuaConsolePrint)

#undef QV_DECLARE_UTILITY

// Answers the LuaUserVar record, as the member wrappers do.
class DumpCallStack : public LuaUserVar
{
public:
    LuaVar* Function_Call(LuaScriptClass* script, LuaTable* params) override;
};

class GlobalValue : public LuaUserVar
{
public:
    static const RuntimeTypeStruct RuntimeType;
    GlobalValue();
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }
    LuaVar* Function_Call(LuaScriptClass* script, LuaTable* params) override;   // Get
    LuaVar* Get(LuaScriptClass* script, LuaTable* params);
    LuaVar* Set(LuaScriptClass* script, LuaTable* params);
};

class ThreadValue : public LuaUserVar
{
public:
    static const RuntimeTypeStruct RuntimeType;
    ThreadValue();
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }
    LuaVar* Function_Call(LuaScriptClass* script, LuaTable* params) override;   // Get
    LuaVar* Get(LuaScriptClass* script, LuaTable* params);
    LuaVar* Set(LuaScriptClass* script, LuaTable* params);
    LuaVar* Reset(LuaScriptClass* script, LuaTable* params);
    bool    Save(LuaScriptClass* script, ChunkWriterClass* writer) override;
    bool    Load(LuaScriptClass* script, ChunkReaderClass* reader) override;
    int     Get_Thread_Slot_Count() const { return static_cast<int>(Values.size()); }
    static LuaUserVar* Factory(int chunk_id);

private:
    // The running thread's map, grown to hold it; null outside a thread.
    std::map<std::string, SmartPtr<LuaVar>>* Current_Thread_Values(LuaScriptClass* script);

    std::vector<std::map<std::string, SmartPtr<LuaVar>>> Values;   // by thread id
};

class LuaCreateThread : public LuaUserVar
{
public:
    static const RuntimeTypeStruct RuntimeType;
    LuaCreateThread();
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }
    LuaVar* Function_Call(LuaScriptClass* script, LuaTable* params) override;   // Create
    virtual LuaVar* Get_Current_ID(LuaScriptClass* script, LuaTable* params);
    virtual LuaVar* Get_Name(LuaScriptClass* script, LuaTable* params);
    virtual LuaVar* Kill_All(LuaScriptClass* script, LuaTable* params);
    virtual LuaVar* Kill(LuaScriptClass* script, LuaTable* params);
    virtual LuaVar* Is_Thread_Active(LuaScriptClass* script, LuaTable* params);

private:
    LuaVar* Create(LuaScriptClass* script, LuaTable* params) { return Function_Call(script, params); }
};
