#pragma once
// The event queue of one script state: the global `GetEvent'.
//
// Host code queues an event for a script thread (an event function of the script and
// a table of parameters); the thread, when it next runs, takes the next event function
// queued for it by calling GetEvent and the matching parameters with GetEvent.Params,
// and calls the function itself. Queues are per thread index and first in, first out.
// The object is the script's event object, so its queues are saved with the script.
//
// Queues belong to a thread index. An index is never reused within a state, and
// ending a thread through the script object empties that index's queues, so an event
// meant for an old thread never reaches another one.

#include "QVLua/LuaScriptVariable.h"

#include <list>
#include <vector>

class GetEvent : public LuaUserVar
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "GetEvent", parent "LuaUserVar"

    GetEvent();
    const RuntimeTypeStruct* Get_Runtime_Type() const override;

    // Takes the next event function queued for the calling thread; null when none.
    LuaVar* Function_Call(LuaScriptClass* script, LuaTable* params) override;
    LuaVar* Params(LuaScriptClass* script, LuaTable* params);   // the same for parameters
    LuaVar* Reset(LuaScriptClass* script, LuaTable* params);    // empties every queue

    // False for a negative index; grows the arrays to index + 1.
    bool Add_Event(LuaVar* event_function, int thread_index, LuaVar* parameters);
    bool Has_Event(LuaScriptClass* script, LuaVar* event_function, int thread_index) const;
    // Forgets what was queued for one thread (its record has ended).
    void Clear_Thread(int thread_index);
    int  Get_Thread_Slot_Count() const { return static_cast<int>(Events.size()); }
    int  Get_Event_Count(int thread_index) const;

    bool Save(LuaScriptClass* script, ChunkWriterClass* writer) override;
    bool Load(LuaScriptClass* script, ChunkReaderClass* reader) override;

    static LuaUserVar* Factory(int chunk_id);

private:
    typedef std::list<SmartPtr<LuaVar>> QueueType;

    LuaVar* Take_First(LuaScriptClass* script, std::vector<QueueType>& queues);

    std::vector<QueueType> Events;   // by thread index: event functions in arrival order
    std::vector<QueueType> Params_;  // by thread index: parameter values in arrival order
};
