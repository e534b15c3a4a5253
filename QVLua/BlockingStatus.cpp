// The base of the handles that long-running script commands return.

#include "QVLua/BlockingStatus.h"

#include "QVLua/LuaScript.h"
#include "ROZuv/ChunkFile.h"

constinit const RuntimeTypeStruct BlockingStatus::RuntimeType = {"BlockingStatus", &LuaUserVar::RuntimeType};

namespace
{

constexpr uint32_t STATUS_CHUNK_COMMAND_OBJECT = 0;

}   // namespace

BlockingStatus::BlockingStatus()
    : LuaUserVar(LUA_CHUNK_INVALID, true)
{
    Register_Member("IsFinished", new LuaMemberFunctionWrapper<BlockingStatus>(this, &BlockingStatus::Call_Is_Finished));
    Register_Member("Result", new LuaMemberFunctionWrapper<BlockingStatus>(this, &BlockingStatus::Call_Result));
}

const RuntimeTypeStruct* BlockingStatus::Get_Runtime_Type() const
{
    return &RuntimeType;
}

LuaUserVar* BlockingStatus::Factory(int chunk_id)
{
    BlockingStatus* object = new BlockingStatus;
    object->Set_Chunk_ID(chunk_id);
    return object;
}

LuaVar* BlockingStatus::IsFinished(LuaScriptClass*, LuaTable*)
{
    return LuaScriptClass::Return_Variable(new LuaBool(true));
}

LuaVar* BlockingStatus::Result(LuaScriptClass*, LuaTable*)
{
    return LuaScriptClass::Return_Variable(new LuaBool(true));
}

LuaTable* BlockingStatus::Is_Pool_Safe(LuaScriptClass*, LuaTable*)
{
    return LuaScriptClass::Return_Variable(new LuaBool(false));
}

bool BlockingStatus::Save(LuaScriptClass* script, ChunkWriterClass* writer)
{
    bool ok = writer->Begin_Chunk(STATUS_CHUNK_COMMAND_OBJECT);
    ok &= Save_Lua_Var(writer, CommandObject.Get(), script);
    ok &= writer->End_Chunk();
    return ok;
}

bool BlockingStatus::Load(LuaScriptClass* script, ChunkReaderClass* reader)
{
    bool ok = true;
    while (reader->Open_Chunk()) {
        if (reader->Cur_Chunk_ID() == STATUS_CHUNK_COMMAND_OBJECT) {
            ok &= Load_Lua_Var(reader, CommandObject, script);
        } else {
            QV_LUA_REPORT("false");
        }
        reader->Close_Chunk();
    }
    return ok;
}
