// The per-thread event queues of a script state.

#include "QVLua/GetEvent.h"

#include "QVLua/LuaScript.h"
#include "ROZuv/ChunkFile.h"

constinit const RuntimeTypeStruct GetEvent::RuntimeType = {"GetEvent", &LuaUserVar::RuntimeType};

namespace
{

enum
{
    EVENT_CHUNK_COUNTS = 1,
    EVENT_CHUNK_EVENT = 3,
    EVENT_CHUNK_PARAMS = 5,
};

enum
{
    EVENT_MICRO_THREADS = 0,
    EVENT_MICRO_EVENT_COUNT = 2,
    EVENT_MICRO_PARAM_COUNT = 4,
};

// A saved queue longer than this is taken as damage; thread counts are bounded by the
// two micro chunks (12 bytes) each thread needs in the counts chunk.
constexpr int32_t MAX_SAVED_COUNT = 1 << 16;

bool Write_Micro_Int(ChunkWriterClass* writer, int id, int32_t value)
{
    bool ok = writer->Begin_Micro_Chunk(id);
    ok &= writer->Write(&value, 4);
    ok &= writer->End_Micro_Chunk();
    return ok;
}

}   // namespace

GetEvent::GetEvent()
    : LuaUserVar(LUA_CHUNK_INVALID, true)
{
    Register_Member("Params", new LuaMemberFunctionWrapper<GetEvent>(this, &GetEvent::Params));
    Register_Member("Reset", new LuaMemberFunctionWrapper<GetEvent>(this, &GetEvent::Reset));
}

const RuntimeTypeStruct* GetEvent::Get_Runtime_Type() const
{
    return &RuntimeType;
}

LuaUserVar* GetEvent::Factory(int chunk_id)
{
    GetEvent* object = new GetEvent;
    object->Set_Chunk_ID(chunk_id);
    return object;
}

LuaVar* GetEvent::Take_First(LuaScriptClass* script, std::vector<QueueType>& queues)
{
    if (script == nullptr) return nullptr;
    int thread = script->Get_Current_Thread_Id();
    if (thread < 0 || thread >= static_cast<int>(queues.size())) return nullptr;
    QueueType& queue = queues[static_cast<size_t>(thread)];
    if (queue.empty()) return nullptr;
    SmartPtr<LuaVar> first = queue.front();
    queue.pop_front();
    return LuaScriptClass::Return_Variable(first.Get());
}

LuaVar* GetEvent::Function_Call(LuaScriptClass* script, LuaTable*)
{
    return Take_First(script, Events);
}

LuaVar* GetEvent::Params(LuaScriptClass* script, LuaTable*)
{
    return Take_First(script, Params_);
}

LuaVar* GetEvent::Reset(LuaScriptClass*, LuaTable*)
{
    Events.clear();
    Params_.clear();
    return nullptr;
}

bool GetEvent::Add_Event(LuaVar* event_function, int thread_index, LuaVar* parameters)
{
    SmartPtr<LuaVar> hold_function(event_function);
    SmartPtr<LuaVar> hold_parameters(parameters);
    if (thread_index < 0) {
        QV_LUA_REPORT("thread_id >= 0");
        return false;
    }
    size_t needed = static_cast<size_t>(thread_index) + 1;
    if (Events.size() < needed) Events.resize(needed);
    if (Params_.size() < needed) Params_.resize(needed);
    Events[static_cast<size_t>(thread_index)].push_back(hold_function);
    Params_[static_cast<size_t>(thread_index)].push_back(hold_parameters);
    return true;
}

bool GetEvent::Has_Event(LuaScriptClass* script, LuaVar* event_function, int thread_index) const
{
    if (script == nullptr || thread_index < 0 || thread_index >= static_cast<int>(Events.size())) return false;
    for (const SmartPtr<LuaVar>& queued : Events[static_cast<size_t>(thread_index)]) {
        if (queued && script->Is_Same_Function(queued.Get(), event_function)) return true;
    }
    return false;
}

void GetEvent::Clear_Thread(int thread_index)
{
    if (thread_index < 0) return;
    size_t index = static_cast<size_t>(thread_index);
    if (index < Events.size()) Events[index].clear();
    if (index < Params_.size()) Params_[index].clear();
}

int GetEvent::Get_Event_Count(int thread_index) const
{
    if (thread_index < 0 || thread_index >= static_cast<int>(Events.size())) return 0;
    return static_cast<int>(Events[static_cast<size_t>(thread_index)].size());
}

bool GetEvent::Save(LuaScriptClass* script, ChunkWriterClass* writer)
{
    if (writer == nullptr) {
        QV_LUA_REPORT("writer != NULL");
        return false;
    }
    if (Params_.size() != Events.size()) QV_LUA_REPORT("Params.size() == Events.size()");
    size_t count = std::min(Events.size(), Params_.size());
    bool ok = writer->Begin_Chunk(EVENT_CHUNK_COUNTS);
    ok &= Write_Micro_Int(writer, EVENT_MICRO_THREADS, static_cast<int32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        ok &= Write_Micro_Int(writer, EVENT_MICRO_EVENT_COUNT, static_cast<int32_t>(Events[i].size()));
        ok &= Write_Micro_Int(writer, EVENT_MICRO_PARAM_COUNT, static_cast<int32_t>(Params_[i].size()));
    }
    ok &= writer->End_Chunk();
    for (size_t i = 0; i < count; ++i) {
        for (SmartPtr<LuaVar>& event : Events[i]) {
            ok &= writer->Begin_Chunk(EVENT_CHUNK_EVENT);
            ok &= Save_Lua_Var(writer, event.Get(), script);
            ok &= writer->End_Chunk();
        }
        for (SmartPtr<LuaVar>& parameters : Params_[i]) {
            ok &= writer->Begin_Chunk(EVENT_CHUNK_PARAMS);
            ok &= Save_Lua_Var(writer, parameters.Get(), script);
            ok &= writer->End_Chunk();
        }
    }
    return ok;
}

namespace
{

// The next entry of the saved order (thread by thread, its events then its parameters)
// that a chunk of this kind fills; null when the save holds more than it announced.
SmartPtr<LuaVar>* Next_Entry(std::vector<std::list<SmartPtr<LuaVar>>>& queues, size_t& thread,
                             std::list<SmartPtr<LuaVar>>::iterator& position, bool& started)
{
    while (thread < queues.size()) {
        if (!started) {
            position = queues[thread].begin();
            started = true;
        }
        if (position != queues[thread].end()) return &*position++;
        ++thread;
        started = false;
    }
    return nullptr;
}

}   // namespace

bool GetEvent::Load(LuaScriptClass* script, ChunkReaderClass* reader)
{
    if (reader == nullptr) {
        QV_LUA_REPORT("reader != NULL");
        return false;
    }
    bool ok = true;
    size_t event_thread = 0;
    size_t param_thread = 0;
    bool event_started = false;
    bool param_started = false;
    QueueType::iterator event_position;
    QueueType::iterator param_position;
    size_t event_counts_read = 0;
    size_t param_counts_read = 0;
    while (reader->Open_Chunk()) {
        switch (reader->Cur_Chunk_ID()) {
        case EVENT_CHUNK_COUNTS: {
            int32_t thread_limit = reader->Cur_Chunk_Length() / 12 + 1;
            while (reader->Open_Micro_Chunk()) {
                int32_t value = 0;
                bool read = reader->Read(&value, 4);
                ok &= read;
                int32_t limit = (reader->Cur_Micro_Chunk_ID() == EVENT_MICRO_THREADS) ? thread_limit : MAX_SAVED_COUNT;
                if (!read || value < 0 || value > limit) {
                    QV_LUA_REPORT("saved event count in range");
                    ok = false;
                    value = 0;
                }
                switch (reader->Cur_Micro_Chunk_ID()) {
                case EVENT_MICRO_THREADS:
                    Events.assign(static_cast<size_t>(value), QueueType());
                    Params_.assign(static_cast<size_t>(value), QueueType());
                    event_counts_read = param_counts_read = 0;
                    break;
                case EVENT_MICRO_EVENT_COUNT:
                    if (event_counts_read < Events.size()) Events[event_counts_read++].resize(static_cast<size_t>(value));
                    break;
                case EVENT_MICRO_PARAM_COUNT:
                    if (param_counts_read < Params_.size()) Params_[param_counts_read++].resize(static_cast<size_t>(value));
                    break;
                default:
                    QV_LUA_REPORT("false");
                    break;
                }
                reader->Close_Micro_Chunk();
            }
            break;
        }
        case EVENT_CHUNK_EVENT:
        case EVENT_CHUNK_PARAMS: {
            bool is_event = reader->Cur_Chunk_ID() == EVENT_CHUNK_EVENT;
            SmartPtr<LuaVar>* entry = is_event ? Next_Entry(Events, event_thread, event_position, event_started)
                                               : Next_Entry(Params_, param_thread, param_position, param_started);
            if (entry == nullptr) {
                QV_LUA_REPORT("saved event within the counts");
                ok = false;
            } else {
                ok &= Load_Lua_Var(reader, *entry, script);
            }
            break;
        }
        default:
            QV_LUA_REPORT("false");
            break;
        }
        reader->Close_Chunk();
    }
    return ok;
}
