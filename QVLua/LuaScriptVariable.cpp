// Script values, host objects and their metatable, value persistence and the table pool.

#include "QVLua/LuaScriptVariable.h"

#include "QVLua/LuaScript.h"
#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Log.h"
#include "ROZuv/SaveLoad.h"
#include "interpreter/LuaAuxiliary.h"
#include "interpreter/LuaInterpreter.h"
#include "interpreter/LuaObjects.h"
#include "interpreter/LuaPersist.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>

// ---------------------------------------------------------------------------------
// Run-time class records
// ---------------------------------------------------------------------------------

constinit const RuntimeTypeStruct LuaVar::RuntimeType = {"LuaVar", nullptr};
template <> constinit const RuntimeTypeStruct LuaMap::RuntimeType = {"LuaMap", &LuaVar::RuntimeType};
template <> constinit const RuntimeTypeStruct LuaTable::RuntimeType = {"LuaTable", &LuaVar::RuntimeType};
template <> constinit const RuntimeTypeStruct LuaVoid::RuntimeType = {"LuaVoid", &LuaVar::RuntimeType};
template <> constinit const RuntimeTypeStruct LuaNumber::RuntimeType = {"LuaNumber", &LuaVar::RuntimeType};
template <> constinit const RuntimeTypeStruct LuaBool::RuntimeType = {"LuaBool", &LuaVar::RuntimeType};
template <> constinit const RuntimeTypeStruct LuaString::RuntimeType = {"LuaString", &LuaVar::RuntimeType};
template <> constinit const RuntimeTypeStruct LuaThread::RuntimeType = {"LuaThread", &LuaVar::RuntimeType};
template <> constinit const RuntimeTypeStruct LuaFunction::RuntimeType = {"LuaFunction", &LuaVar::RuntimeType};
template <> constinit const RuntimeTypeStruct LuaPointer::RuntimeType = {"LuaPointer", &LuaVar::RuntimeType};
constinit const RuntimeTypeStruct LuaUserVar::RuntimeType = {"LuaUserVar", &LuaVar::RuntimeType};

const RuntimeTypeStruct* LuaVar::Get_Runtime_Type() const
{
    return &RuntimeType;
}

namespace
{

// A table taken out of the pool reaches its caller with count 0: the pool's last
// reference is dropped without deleting it.
LuaVar* RecycledTable = nullptr;

uint64_t NextObjectID = 1;

}   // namespace

void LuaVar::Delete_This()
{
    if (this == RecycledTable) return;
    delete this;
}

// ---------------------------------------------------------------------------------
// Key order of LuaMap
// ---------------------------------------------------------------------------------

namespace
{

int Compare_Vars(const LuaVar* a, const LuaVar* b);

template <class T>
int Compare_Plain(const T& a, const T& b)
{
    return (a < b) ? -1 : ((b < a) ? 1 : 0);
}

int Compare_Vars(const LuaVar* a, const LuaVar* b)
{
    if (a == b) return 0;
    if (a == nullptr) return -1;
    if (b == nullptr) return 1;
    int ta = a->Get_Var_Type();
    int tb = b->Get_Var_Type();
    if (ta != tb) return (ta < tb) ? -1 : 1;
    switch (ta) {
    case LUA_VAR_TYPE_MAP: {
        const LuaMapType& ma = static_cast<const LuaMap*>(a)->Value;
        const LuaMapType& mb = static_cast<const LuaMap*>(b)->Value;
        auto ia = ma.begin();
        auto ib = mb.begin();
        for (; ia != ma.end() && ib != mb.end(); ++ia, ++ib) {
            int c = Compare_Vars(ia->first.Get(), ib->first.Get());
            if (c == 0) c = Compare_Vars(ia->second.Get(), ib->second.Get());
            if (c != 0) return c;
        }
        return (ia == ma.end()) ? ((ib == mb.end()) ? 0 : -1) : 1;
    }
    case LUA_VAR_TYPE_TABLE: {
        const auto& va = static_cast<const LuaTable*>(a)->Value;
        const auto& vb = static_cast<const LuaTable*>(b)->Value;
        size_t n = std::min(va.size(), vb.size());
        for (size_t i = 0; i < n; ++i) {
            int c = Compare_Vars(va[i].Get(), vb[i].Get());
            if (c != 0) return c;
        }
        return Compare_Plain(va.size(), vb.size());
    }
    case LUA_VAR_TYPE_NUMBER:
        return Compare_Plain(static_cast<const LuaNumber*>(a)->Value, static_cast<const LuaNumber*>(b)->Value);
    case LUA_VAR_TYPE_BOOL:
        return Compare_Plain(static_cast<const LuaBool*>(a)->Value, static_cast<const LuaBool*>(b)->Value);
    case LUA_VAR_TYPE_STRING:
        return Compare_Plain(static_cast<const LuaString*>(a)->Value, static_cast<const LuaString*>(b)->Value);
    case LUA_VAR_TYPE_USER_VAR: {
        const LuaUserVar* ua = static_cast<const LuaUserVar*>(a);
        const LuaUserVar* ub = static_cast<const LuaUserVar*>(b);
        if (ua->Less_Than(ub)) return -1;
        return ub->Less_Than(ua) ? 1 : 0;
    }
    case LUA_VAR_TYPE_VOID:
        return Compare_Plain(reinterpret_cast<uintptr_t>(static_cast<const LuaVoid*>(a)->Value),
                             reinterpret_cast<uintptr_t>(static_cast<const LuaVoid*>(b)->Value));
    case LUA_VAR_TYPE_POINTER:
        return Compare_Plain(reinterpret_cast<uintptr_t>(static_cast<const LuaPointer*>(a)->Value),
                             reinterpret_cast<uintptr_t>(static_cast<const LuaPointer*>(b)->Value));
    case LUA_VAR_TYPE_THREAD:
        return Compare_Plain(reinterpret_cast<uintptr_t>(static_cast<const LuaThread*>(a)->Value),
                             reinterpret_cast<uintptr_t>(static_cast<const LuaThread*>(b)->Value));
    case LUA_VAR_TYPE_FUNCTION: {
        // By stable id first, which every machine agrees on; only closures of one
        // prototype fall back to their addresses.
        Closure* fa = static_cast<const LuaFunction*>(a)->Value;
        Closure* fb = static_cast<const LuaFunction*>(b)->Value;
        int by_id = Compare_Plain(lua_getfunctionid(nullptr, fa), lua_getfunctionid(nullptr, fb));
        if (by_id != 0) return by_id;
        return Compare_Plain(reinterpret_cast<uintptr_t>(fa), reinterpret_cast<uintptr_t>(fb));
    }
    default:
        return 0;
    }
}

}   // namespace

bool LuaHashCompare::operator()(const SmartPtr<LuaVar>& a, const SmartPtr<LuaVar>& b) const
{
    return Compare_Vars(a.Get(), b.Get()) < 0;
}

// ---------------------------------------------------------------------------------
// LuaUserVar
// ---------------------------------------------------------------------------------

LuaUserVar::LuaUserVar(int chunk_id, bool register_pool_safe)
    : MemberMap(nullptr), Wrapper(nullptr), ChunkID(chunk_id), ObjectID(NextObjectID++)
{
    if (register_pool_safe) {
        Register_Member("Is_Pool_Safe", new LuaMemberFunctionWrapper<LuaUserVar>(this, &LuaUserVar::Call_Is_Pool_Safe));
    }
}

LuaUserVar::LuaUserVar(const LuaUserVar& source)
    : LuaVar(source), MemberMap(nullptr), Wrapper(nullptr), ChunkID(source.ChunkID), ObjectID(NextObjectID++)
{
    if (source.MemberMap != nullptr) {
        Register_Member("Is_Pool_Safe", new LuaMemberFunctionWrapper<LuaUserVar>(this, &LuaUserVar::Call_Is_Pool_Safe));
    }
}

LuaUserVar::~LuaUserVar()
{
    if (MemberMap != nullptr) {
        // A script may still hold a member; it must not reach this object any more.
        for (auto& entry : *MemberMap) {
            LuaUserVar* member = QV_Dynamic_Cast<LuaUserVar>(entry.second.Get());
            if (member != nullptr) member->Owner_Destroyed();
        }
        delete MemberMap;
        MemberMap = nullptr;
    }
}

const RuntimeTypeStruct* LuaUserVar::Get_Runtime_Type() const
{
    return &RuntimeType;
}

LuaVar* LuaUserVar::Find_Member(const char*)
{
    return nullptr;
}

bool LuaUserVar::Less_Than(const LuaUserVar* other) const
{
    return other != nullptr && ObjectID < other->ObjectID;
}

bool LuaUserVar::Is_Equal(const LuaVar* other) const
{
    return other == this;
}

LuaVar* LuaUserVar::Function_Call(LuaScriptClass*, LuaTable*)
{
    return nullptr;
}

void LuaUserVar::To_String(std::string& out) const
{
    char text[160];
    std::snprintf(text, sizeof(text), "%s:%8.8X", Get_Type_Name(), static_cast<unsigned>(ObjectID & 0xFFFFFFFFu));
    out = text;
}

LuaUserVar* LuaUserVar::Copy_For_Script(LuaScriptClass*)
{
    QV_LUA_REPORT("false");
    return nullptr;
}

bool LuaUserVar::Is_Usable_In_Script(LuaScriptClass*)
{
    return true;
}

bool LuaUserVar::Save(LuaScriptClass*, ChunkWriterClass*)
{
    return true;
}

bool LuaUserVar::Load(LuaScriptClass*, ChunkReaderClass*)
{
    return true;
}

void LuaUserVar::Post_Load(void*)
{
}

bool LuaUserVar::Wants_Map_Parameters() const
{
    return false;
}

LuaTable* LuaUserVar::Is_Pool_Safe(LuaScriptClass*, LuaTable*)
{
    return LuaScriptClass::Return_Variable(new LuaBool(true));
}

void LuaUserVar::Register_Member(const char* name, LuaVar* value)
{
    if (MemberMap == nullptr) MemberMap = new MemberMapType;
    (*MemberMap)[name] = value;
}

LuaVar* LuaUserVar::Get_Member(const std::string& name) const
{
    if (MemberMap == nullptr) return nullptr;
    auto it = MemberMap->find(name);
    return (it == MemberMap->end()) ? nullptr : it->second.Get();
}

const char* LuaUserVar::Script_To_String(LuaUserVar* object)
{
    static std::string text;
    text.clear();
    if (object != nullptr) object->To_String(text);
    return text.c_str();
}

void Report_Member_Wrapper_Failure(const char* expression)
{
    QV_LUA_REPORT(expression);
}

// ---------------------------------------------------------------------------------
// The shared metatable
// ---------------------------------------------------------------------------------

namespace
{

const char* const MetatableName = "LuaWrapperMetaTable";

int Wrapper_Gc(lua_State* L);

// The object of the wrapper block at index 1, reporting the failed checks.
LuaUserVar* Wrapped_Object(lua_State* L, int index, const char* not_userdata_text)
{
    LuaWrapper* block = LuaUserVar::Get_Wrapper_Block(L, index);
    if (block == nullptr) {
        QV_LUA_REPORT(not_userdata_text);
        return nullptr;
    }
    LuaUserVar* object = QV_Dynamic_Cast<LuaUserVar>(block->Var.Get());
    if (object == nullptr) QV_LUA_REPORT("QV_Is_Type<LuaUserVar>(wrapper->Var)");
    return object;
}

int Wrapper_Index(lua_State* L)
{
    LuaUserVar* object = Wrapped_Object(L, 1, "lua_type(L, 1) == LUA_TUSERDATA");
    if (object == nullptr) return 0;
    std::string key;
    int key_type = lua_type(L, 2);
    if (key_type == LUA_TSTRING || key_type == LUA_TNUMBER) {
        const char* text = lua_tostring(L, 2);
        key.assign(text, lua_strlen(L, 2));
    }
    LuaVar* value = nullptr;
    if (object->Has_Member_Map()) {
        value = object->Get_Member(key);
    } else {
        value = object->Find_Member(key.c_str());
    }
    if (value == nullptr) return 0;
    SmartPtr<LuaVar> hold(value);
    int before = lua_gettop(L);
    LuaScriptClass::Map_Var_To_Lua(L, value);
    return lua_gettop(L) - before;
}

int Wrapper_Call(lua_State* L)
{
    LuaUserVar* object = Wrapped_Object(L, 1, "lua_type(L, 1) == LUA_TUSERDATA");
    if (object == nullptr) return 0;
    SmartPtr<LuaVar> hold_object(object);
    bool as_maps = object->Wants_Map_Parameters();
    SmartPtr<LuaTable> params(Get_Lua_Table_From_Pool());
    int top = lua_gettop(L);
    if (!lua_checkstack(L, 2)) return 0;
    for (int i = 2; i <= top; ++i) {
        lua_pushvalue(L, i);
        params->Value.push_back(SmartPtr<LuaVar>(LuaScriptClass::Map_Var_From_Lua(L, as_maps, true)));
    }
    LuaScriptClass* script = LuaScriptClass::Get_Script_From_State(L);
    if (script == nullptr) {
        QV_LUA_REPORT("script");
        Return_Lua_Table_To_Pool(params);
        return 0;
    }
    SmartPtr<LuaScriptClass> hold_script(script);
    script->Set_Current_Thread(L);
    SmartPtr<LuaVar> result(object->Function_Call(script, params.Get()));
    Return_Lua_Table_To_Pool(params);
    if (!result) return 0;
    LuaTable* results = QV_Dynamic_Cast<LuaTable>(result.Get());
    if (results == nullptr) return 0;
    int pushed = 0;
    if (!lua_checkstack(L, static_cast<int>(results->Value.size()) + 2)) {
        QV_LUA_REPORT("lua_checkstack(L, results)");
        return 0;
    }
    for (SmartPtr<LuaVar>& element : results->Value) {
        int before = lua_gettop(L);
        LuaScriptClass::Map_Var_To_Lua(L, element.Get());
        pushed += lua_gettop(L) - before;
        if (element && element->Get_Var_Type() == LUA_VAR_TYPE_TABLE) {
            SmartPtr<LuaTable> nested(static_cast<LuaTable*>(element.Get()));
            element = nullptr;
            Return_Lua_Table_To_Pool(nested);
        }
    }
    SmartPtr<LuaTable> result_table(results);
    result = nullptr;
    Return_Lua_Table_To_Pool(result_table);
    return pushed;
}

int Wrapper_Gc(lua_State* L)
{
    LuaWrapper* block = LuaUserVar::Get_Wrapper_Block(L, 1);
    if (block == nullptr) {
        QV_LUA_REPORT("lua_type(L, 1) == LUA_TUSERDATA");
        return 0;
    }
    LuaUserVar* object = QV_Dynamic_Cast<LuaUserVar>(block->Var.Get());
    if (object == nullptr) {
        if (block->Var) QV_LUA_REPORT("!QV_Is_Type<LuaUserVar>(wrapper->Var)");
        return 0;
    }
    if (object->Get_Wrapper() == block) object->Set_Wrapper(nullptr);
    block->Var = nullptr;
    return 0;
}

int Wrapper_To_String(lua_State* L)
{
    LuaUserVar* object = Wrapped_Object(L, 1, "lua_type(L, 1) == LUA_TUSERDATA");
    if (object == nullptr) return 0;
    SmartPtr<LuaString> text(new LuaString);
    object->To_String(text->Value);
    LuaScriptClass::Map_Var_To_Lua(L, text.Get());
    return 1;
}

int Wrapper_Equal(lua_State* L)
{
    LuaWrapper* block1 = LuaUserVar::Get_Wrapper_Block(L, 1);
    LuaWrapper* block2 = LuaUserVar::Get_Wrapper_Block(L, 2);
    if (block1 == nullptr || block2 == nullptr) {
        QV_LUA_REPORT("wrapper1 && wrapper2");
        lua_pushboolean(L, 0);
        return 1;
    }
    LuaUserVar* var1 = QV_Dynamic_Cast<LuaUserVar>(block1->Var.Get());
    LuaUserVar* var2 = QV_Dynamic_Cast<LuaUserVar>(block2->Var.Get());
    if (var1 == nullptr || var2 == nullptr) {
        QV_LUA_REPORT("var1 && var2");
        lua_pushboolean(L, 0);
        return 1;
    }
    lua_pushboolean(L, var1->Is_Equal(var2) ? 1 : 0);
    return 1;
}

struct MetamethodStruct
{
    const char*   Name;
    lua_CFunction Function;
};

// In this order: host-closure ids depend on it, and saved states carry them.
const MetamethodStruct Metamethods[] = {
    {"__index", Wrapper_Index},  {"__call", Wrapper_Call},     {"__gc", Wrapper_Gc},
    {"__tostring", Wrapper_To_String}, {"__eq", Wrapper_Equal},
};

}   // namespace

LuaWrapper* LuaUserVar::Get_Wrapper_Block(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    void* block = lua_touserdata(L, index);
    if (block == nullptr) return nullptr;
    // The block follows its userdata header; only blocks of exactly our size qualify.
    const Udata* header = static_cast<const Udata*>(block) - 1;
    if (header->len != sizeof(LuaWrapper)) return nullptr;
    if (!lua_checkstack(L, 2)) return nullptr;
    if (lua_getmetatable(L, index) == 0) return nullptr;
    lua_pushliteral(L, "__gc");
    lua_rawget(L, -2);
    bool ours = lua_tocfunction(L, -1) == Wrapper_Gc;
    lua_pop(L, 2);
    return ours ? static_cast<LuaWrapper*>(block) : nullptr;
}

int LuaUserVar::Attach_Wrapper_Metatable(lua_State* L)
{
    lua_checkstack(L, 4);
    if (lua_getmetatable(L, -1) == 0) {
        lua_pushstring(L, MetatableName);
        lua_gettable(L, LUA_GLOBALSINDEX);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushstring(L, MetatableName);
            lua_newtable(L);
            for (const MetamethodStruct& method : Metamethods) {
                lua_pushstring(L, method.Name);
                lua_pushcclosure(L, method.Function, 0);
                lua_rawset(L, -3);
            }
            lua_settable(L, LUA_GLOBALSINDEX);
            lua_pushstring(L, MetatableName);
            lua_gettable(L, LUA_GLOBALSINDEX);
            if (!lua_istable(L, -1)) QV_LUA_REPORT("lua_istable(L, -1)");
        }
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return 0;
    }
    int result = lua_setmetatable(L, -2);
    if (result == 0) QV_LUA_REPORT("res");
    return result;
}

// ---------------------------------------------------------------------------------
// Host-object classes by chunk id
// ---------------------------------------------------------------------------------

namespace
{

std::map<int, LuaUserVarFactoryType>& Function_Map()
{
    static std::map<int, LuaUserVarFactoryType> map;
    return map;
}

}   // namespace

void Register_Built_In_Factories();   // the classes of this folder (UtilityCommands.cpp)

void Register_User_Var_Factory(int chunk_id, LuaUserVarFactoryType factory)
{
    auto& map = Function_Map();
    if (map.find(chunk_id) != map.end()) QV_LUA_REPORT("FunctionMap->find(type) == FunctionMap->end()");
    map[chunk_id] = factory;
}

LuaUserVar* Create_User_Var(int chunk_id)
{
    Register_Built_In_Factories();
    auto& map = Function_Map();
    auto it = map.find(chunk_id);
    if (it == map.end() || it->second == nullptr) return nullptr;
    return it->second(chunk_id);
}

// ---------------------------------------------------------------------------------
// Saving values
// ---------------------------------------------------------------------------------

bool Write_Saved_Address(ChunkWriterClass* writer, int micro_chunk_id, const void* address)
{
    uint64_t value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address));
    bool ok = writer->Begin_Micro_Chunk(micro_chunk_id);
    ok &= writer->Write(&value, 8);
    ok &= writer->End_Micro_Chunk();
    return ok;
}

bool Read_Saved_Address(ChunkReaderClass* reader, uint64_t& address)
{
    address = 0;
    return reader->Read(&address, 8);
}

namespace
{

bool Write_Int(ChunkWriterClass* writer, int32_t value)
{
    return writer->Write(&value, 4);
}

bool Write_Pointer(ChunkWriterClass* writer, const void* pointer)
{
    uint64_t value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
    return writer->Write(&value, 8);
}

bool Write_Int_Chunk(ChunkWriterClass* writer, uint32_t id, int32_t value)
{
    bool ok = writer->Begin_Chunk(id);
    ok &= Write_Int(writer, value);
    ok &= writer->End_Chunk();
    return ok;
}

bool Write_Pointer_Chunk(ChunkWriterClass* writer, uint32_t id, const void* pointer)
{
    bool ok = writer->Begin_Chunk(id);
    ok &= Write_Pointer(writer, pointer);
    ok &= writer->End_Chunk();
    return ok;
}

}   // namespace

bool Save_Lua_Var(ChunkWriterClass* writer, LuaVar* value, LuaScriptClass* script)
{
    int method = LUA_PERSIST_METHOD_OBJECT;
    if (value == nullptr) {
        method = LUA_PERSIST_METHOD_NULL;
    } else if (SaveLoadClass::Is_Pointer_Saved(value)) {
        method = LUA_PERSIST_METHOD_REFERENCE;
    }
    bool ok = writer->Begin_Chunk(LUA_CHUNK_VAR_CHUNK_DATA);
    ok &= Write_Int(writer, method);
    ok &= Write_Pointer(writer, value);
    ok &= writer->End_Chunk();
    if (method == LUA_PERSIST_METHOD_NULL) return ok;
    bool is_function = value->Get_Var_Type() == LUA_VAR_TYPE_FUNCTION;
    if (!is_function) SaveLoadClass::Request_Pointer_Linkage_Test(__FILE__, __LINE__, value);
    if (method == LUA_PERSIST_METHOD_REFERENCE) return ok;

    int type = value->Get_Var_Type();
    ok &= writer->Begin_Chunk(static_cast<uint32_t>(type));
    switch (type) {
    case LUA_VAR_TYPE_MAP: {
        LuaMap* map = QV_Dynamic_Cast<LuaMap>(value);
        if (map == nullptr) {
            QV_LUA_REPORT("tab");
            break;
        }
        // Registered before the contents, so a map that reaches itself is a reference inside.
        SaveLoadClass::Register_Saved_Pointer(value);
        int count = static_cast<int>(map->Value.size());
        ok &= Write_Int_Chunk(writer, LUA_VAR_TYPE_MAP, count);
        int i = 0;
        for (auto& pair : map->Value) {
            ok &= Save_Lua_Var(writer, pair.first.Get(), script);
            ok &= Save_Lua_Var(writer, pair.second.Get(), script);
            ++i;
        }
        if (i != count) QV_LUA_REPORT("i == vcount");
        break;
    }
    case LUA_VAR_TYPE_TABLE: {
        LuaTable* table = QV_Dynamic_Cast<LuaTable>(value);
        if (table == nullptr) {
            QV_LUA_REPORT("tab");
            break;
        }
        SaveLoadClass::Register_Saved_Pointer(value);
        ok &= Write_Int_Chunk(writer, LUA_VAR_TYPE_TABLE, static_cast<int32_t>(table->Value.size()));
        for (auto& element : table->Value) {
            ok &= Save_Lua_Var(writer, element.Get(), script);
        }
        break;
    }
    case LUA_VAR_TYPE_VOID:
        break;
    case LUA_VAR_TYPE_NUMBER:
        ok &= writer->Write(&static_cast<LuaNumber*>(value)->Value, 8);
        break;
    case LUA_VAR_TYPE_BOOL: {
        uint8_t byte = static_cast<LuaBool*>(value)->Value ? 1 : 0;
        ok &= writer->Write(&byte, 1);
        break;
    }
    case LUA_VAR_TYPE_STRING: {
        const std::string& text = static_cast<LuaString*>(value)->Value;
        ok &= Write_Int(writer, static_cast<int32_t>(text.size()));
        if (!text.empty()) ok &= writer->Write(text.data(), static_cast<int>(text.size()));
        break;
    }
    case LUA_VAR_TYPE_POINTER:
        ok &= Write_Pointer(writer, static_cast<LuaPointer*>(value)->Value);
        break;
    case LUA_VAR_TYPE_FUNCTION: {
        if (script == nullptr) {
            // Without a script the function cannot be found again: it is saved as no id.
            QV_LUA_REPORT("scr");
            ok &= Write_Int(writer, 0);
            ok &= Write_Pointer(writer, nullptr);
            break;
        }
        SaveLoadClass::Request_Pointer_Linkage_Test(__FILE__, __LINE__, script);
        ok &= Write_Int(writer, script->Get_Function_ID(value));
        ok &= Write_Pointer(writer, script);
        break;
    }
    case LUA_VAR_TYPE_USER_VAR:
        if (script != nullptr) script->Collect_Garbage_Once_Per_Save();
        ok &= Save_User_Var(writer, script, static_cast<LuaUserVar*>(value));
        break;
    case LUA_VAR_TYPE_THREAD:
    default:
        QV_LUA_REPORT("false");
        break;
    }
    ok &= writer->End_Chunk();
    if (!is_function) SaveLoadClass::Register_Saved_Pointer(value);
    return ok;
}

bool Save_User_Var(ChunkWriterClass* writer, LuaScriptClass* script, LuaUserVar* object)
{
    if (object == nullptr || object->Get_Chunk_ID() == LUA_CHUNK_INVALID) {
        return Write_Int_Chunk(writer, LUA_CHUNK_USERVAR_METHOD, LUA_PERSIST_METHOD_NULL);
    }
    int method = SaveLoadClass::Is_Pointer_Saved(object) ? LUA_PERSIST_METHOD_REFERENCE : LUA_PERSIST_METHOD_OBJECT;
    bool ok = Write_Int_Chunk(writer, LUA_CHUNK_USERVAR_METHOD, method);
    LuaWrapper* block = object->Get_Wrapper();
    if (block != nullptr) {
        if (block->Var.Get() != object) QV_LUA_REPORT("val == val->Get_Wrapper()->Var");
        ok &= Write_Pointer_Chunk(writer, LUA_CHUNK_USERVAR_WRAPPER, block);
        SaveLoadClass::Register_Saved_Pointer(block);
        SaveLoadClass::Request_Pointer_Linkage_Test(__FILE__, __LINE__, block);
    }
    SaveLoadClass::Request_Pointer_Linkage_Test(__FILE__, __LINE__, object);
    ok &= Write_Pointer_Chunk(writer, LUA_CHUNK_USERVAR_POINTER, object);
    if (method == LUA_PERSIST_METHOD_REFERENCE) return ok;
    ok &= Write_Int_Chunk(writer, LUA_CHUNK_USERVAR_TYPE, object->Get_Chunk_ID());
    ok &= writer->Begin_Chunk(LUA_CHUNK_USERVAR_BASE_DATA);
    ok &= writer->End_Chunk();
    ok &= writer->Begin_Chunk(LUA_CHUNK_USERVAR_CHUNK_DATA);
    ok &= object->Save(script, writer);
    ok &= writer->End_Chunk();
    SaveLoadClass::Register_Saved_Pointer(object);
    return ok;
}

// ---------------------------------------------------------------------------------
// Loading values
// ---------------------------------------------------------------------------------

namespace
{

// A map read back: its pairs wait for the fix-ups, since their order needs the keys'
// final contents.
struct PendingMapStruct
{
    SmartPtr<LuaVar> Map;
    std::vector<std::pair<SmartPtr<LuaVar>, SmartPtr<LuaVar>>> Pairs;
};

// A script function read back: found by id in its script once the script is known.
struct FunctionFixupStruct
{
    LuaScriptClass*   Script = nullptr;   // fixed up from the saved address
    int               ID = 0;
    SmartPtr<LuaVar>* Destination = nullptr;
};

// A deque: entries never move while fix-ups point at their script fields.
std::deque<FunctionFixupStruct> FunctionFixups;

void Finish_Map_Load(void* data)
{
    PendingMapStruct* holder = static_cast<PendingMapStruct*>(data);
    LuaMap* map = static_cast<LuaMap*>(holder->Map.Get());
    for (auto& pair : holder->Pairs) {
        map->Value[pair.first] = pair.second;
    }
    delete holder;
}

void Process_Function_Fixups(void*)
{
    for (FunctionFixupStruct& entry : FunctionFixups) {
        if (entry.Destination == nullptr) continue;
        *entry.Destination = (entry.Script != nullptr) ? entry.Script->Get_Function_By_ID(entry.ID) : nullptr;
    }
    FunctionFixups.clear();
}

void Add_Function_Fixup(uint64_t old_script, SmartPtr<LuaVar>* destination, int id)
{
    if (FunctionFixups.empty()) {
        SaveLoadClass::Register_Post_Load_Callback(Process_Function_Fixups, nullptr);
    }
    if (destination == nullptr) QV_LUA_REPORT("var");
    FunctionFixups.push_back(FunctionFixupStruct{nullptr, id, destination});
    SaveLoadClass::Request_Pointer_Remap(&FunctionFixups.back().Script, old_script, __FILE__, __LINE__);
    if (FunctionFixups.size() >= static_cast<size_t>(LUA_FUNCTION_FIXUP_MAX)) {
        QV_LUA_REPORT("function_fixups.size() < 4096");
    }
}

// A restored host object's Post_Load runs once its data and every fix-up are in.
struct PostLoadHolderStruct
{
    SmartPtr<LuaVar> Object;
};

void Run_Post_Load(void* data)
{
    PostLoadHolderStruct* holder = static_cast<PostLoadHolderStruct*>(data);
    if (LuaUserVar* object = QV_Dynamic_Cast<LuaUserVar>(holder->Object.Get())) object->Post_Load(nullptr);
    delete holder;
}

void Request_Var_Fixup(SmartPtr<LuaVar>* destination, uint64_t old_address)
{
    *destination = nullptr;
    SaveLoadClass::Request_Ref_Counted_Pointer_Remap(destination, old_address, __FILE__, __LINE__);
}

bool Read_Int(ChunkReaderClass* reader, int32_t& value)
{
    value = 0;
    return reader->Read(&value, 4);
}

// A container's count: each element needs at least one chunk header, so a count the
// enclosing chunk cannot hold is refused.
bool Read_Count(ChunkReaderClass* reader, uint32_t expected_id, const char* missing_text, const char* wrong_text,
                int room, int32_t& count)
{
    if (!reader->Open_Chunk()) {
        QV_LUA_REPORT(missing_text);
        return false;
    }
    if (reader->Cur_Chunk_ID() != expected_id) {
        QV_LUA_REPORT(wrong_text);
        reader->Close_Chunk();
        return false;
    }
    bool ok = Read_Int(reader, count);
    reader->Close_Chunk();
    if (!ok || count < 0 || count > room / ChunkHeaderClass::BYTES) {
        QV_LUA_REPORT("count fits its chunk");
        return false;
    }
    return true;
}

}   // namespace

bool Load_Lua_Var(ChunkReaderClass* reader, SmartPtr<LuaVar>& destination, LuaScriptClass* script)
{
    if (!reader->Open_Chunk()) {
        QV_LUA_REPORT("reader->Open_Chunk() == false");
        return false;
    }
    if (reader->Cur_Chunk_ID() != LUA_CHUNK_VAR_CHUNK_DATA) {
        QV_LUA_REPORT("reader->Cur_Chunk_ID() != LUA_CHUNK_VAR_CHUNK_DATA");
        reader->Close_Chunk();
        return false;
    }
    int32_t method = 0;
    uint64_t old_address = 0;
    bool ok = Read_Int(reader, method);
    ok &= Read_Saved_Address(reader, old_address);
    reader->Close_Chunk();
    if (!ok) return false;
    if (method == LUA_PERSIST_METHOD_NULL) return true;
    if (method == LUA_PERSIST_METHOD_REFERENCE) {
        Request_Var_Fixup(&destination, old_address);
        return true;
    }
    if (method != LUA_PERSIST_METHOD_OBJECT) {
        QV_LUA_REPORT("meth != LUA_PERSIST_METHOD_OBJECT");
        return false;
    }
    if (!reader->Open_Chunk()) {
        QV_LUA_REPORT("reader->Open_Chunk() == false");
        return false;
    }
    int room = reader->Cur_Chunk_Length();
    switch (reader->Cur_Chunk_ID()) {
    case LUA_VAR_TYPE_MAP: {
        int32_t count = 0;
        if (!Read_Count(reader, LUA_VAR_TYPE_MAP, "reader->Open_Chunk() == false",
                        "reader->Cur_Chunk_ID() != LUA_VAR_TYPE_MAP", room, count)) {
            reader->Close_Chunk();
            return false;
        }
        PendingMapStruct* holder = new PendingMapStruct;
        holder->Map = new LuaMap;
        holder->Pairs.resize(static_cast<size_t>(count));
        for (auto& pair : holder->Pairs) {
            Load_Lua_Var(reader, pair.first, script);
            Load_Lua_Var(reader, pair.second, script);
        }
        destination = holder->Map;
        SaveLoadClass::Register_Post_Load_Callback(Finish_Map_Load, holder);
        SaveLoadClass::Register_Pointer(old_address, holder->Map.Get());
        break;
    }
    case LUA_VAR_TYPE_TABLE: {
        int32_t count = 0;
        if (!Read_Count(reader, LUA_VAR_TYPE_TABLE, "reader->Open_Chunk() == false",
                        "reader->Cur_Chunk_ID() != LUA_VAR_TYPE_TABLE", room, count)) {
            reader->Close_Chunk();
            return false;
        }
        LuaTable* table = new LuaTable;
        destination = table;
        table->Value.resize(static_cast<size_t>(count));
        for (auto& element : table->Value) {
            Load_Lua_Var(reader, element, script);
        }
        SaveLoadClass::Register_Pointer(old_address, static_cast<LuaVar*>(table));
        break;
    }
    case LUA_VAR_TYPE_VOID:
        destination = new LuaVoid(nullptr);
        SaveLoadClass::Register_Pointer(old_address, destination.Get());
        break;
    case LUA_VAR_TYPE_NUMBER: {
        double number = 0.0;
        ok &= reader->Read(&number, 8);
        destination = new LuaNumber(number);
        SaveLoadClass::Register_Pointer(old_address, destination.Get());
        break;
    }
    case LUA_VAR_TYPE_BOOL: {
        uint8_t byte = 0;
        ok &= reader->Read(&byte, 1);
        destination = new LuaBool(byte != 0);
        SaveLoadClass::Register_Pointer(old_address, destination.Get());
        break;
    }
    case LUA_VAR_TYPE_STRING: {
        int32_t length = 0;
        ok &= Read_Int(reader, length);
        LuaString* text = new LuaString;
        destination = text;
        if (ok && length > 0 && length <= room - 4) {
            text->Value.resize(static_cast<size_t>(length));
            ok &= reader->Read(text->Value.data(), length);
        } else if (length != 0) {
            ok = false;
        }
        SaveLoadClass::Register_Pointer(old_address, static_cast<LuaVar*>(text));
        break;
    }
    case LUA_VAR_TYPE_POINTER: {
        uint64_t pointer = 0;
        ok &= reader->Read(&pointer, 8);
        destination = new LuaPointer(reinterpret_cast<void*>(static_cast<uintptr_t>(pointer)));
        SaveLoadClass::Register_Pointer(old_address, destination.Get());
        break;
    }
    case LUA_VAR_TYPE_FUNCTION: {
        int32_t id = 0;
        uint64_t old_script = 0;
        ok &= Read_Int(reader, id);
        ok &= Read_Saved_Address(reader, old_script);
        if (ok && old_script != 0) Add_Function_Fixup(old_script, &destination, id);
        break;
    }
    case LUA_VAR_TYPE_USER_VAR:
        ok &= Load_User_Var(reader, script, &destination, nullptr);
        break;
    default:
        QV_LUA_REPORT("false");
        break;
    }
    reader->Close_Chunk();
    return ok;
}

bool Load_User_Var(ChunkReaderClass* reader, LuaScriptClass* script, SmartPtr<LuaVar>* destination, LuaWrapper* block)
{
    bool ok = true;
    int32_t method = 0;
    int32_t chunk_id = LUA_CHUNK_INVALID;
    uint64_t old_object = 0;
    uint64_t old_block = 0;
    LuaUserVar* object = nullptr;
    while (reader->Open_Chunk()) {
        switch (reader->Cur_Chunk_ID()) {
        case LUA_CHUNK_USERVAR_METHOD:
            ok &= Read_Int(reader, method);
            break;
        case LUA_CHUNK_USERVAR_TYPE:
            if (method != LUA_PERSIST_METHOD_OBJECT) QV_LUA_REPORT("meth == LUA_PERSIST_METHOD_OBJECT");
            ok &= Read_Int(reader, chunk_id);
            break;
        case LUA_CHUNK_USERVAR_POINTER:
            ok &= Read_Saved_Address(reader, old_object);
            break;
        case LUA_CHUNK_USERVAR_WRAPPER:
            ok &= Read_Saved_Address(reader, old_block);
            break;
        case LUA_CHUNK_USERVAR_BASE_DATA:
            if (method != LUA_PERSIST_METHOD_OBJECT) {
                QV_LUA_REPORT("meth == LUA_PERSIST_METHOD_OBJECT");
            } else if (chunk_id == LUA_CHUNK_INVALID) {
                QV_LUA_REPORT("chunk_id != LUA_CHUNK_INVALID");
            } else if (object == nullptr) {
                object = Create_User_Var(chunk_id);
                if (object == nullptr) QV_LUA_REPORT("uvar");
            }
            break;
        case LUA_CHUNK_USERVAR_CHUNK_DATA:
            if (method != LUA_PERSIST_METHOD_OBJECT) {
                QV_LUA_REPORT("meth == LUA_PERSIST_METHOD_OBJECT");
            } else if (object == nullptr) {
                QV_LUA_REPORT("uvar");
            } else {
                // The object's own data may not leave its chunk; the reader keeps it in.
                ok &= object->Load(script, reader);
                if (reader->Cur_Chunk_ID() != LUA_CHUNK_USERVAR_CHUNK_DATA) {
                    QV_LUA_REPORT("reader->Cur_Chunk_ID() == LUA_CHUNK_USERVAR_CHUNK_DATA");
                }
            }
            break;
        default:
            QV_LUA_REPORT("false");
            break;
        }
        reader->Close_Chunk();
    }
    if (old_block != 0 && block != nullptr) {
        SaveLoadClass::Register_Pointer(old_block, block);
    }
    switch (method) {
    case LUA_PERSIST_METHOD_OBJECT:
        if (object == nullptr) {
            QV_LUA_REPORT("uvar");
        } else {
            object->Request_Wrapper_Fixup(old_block);
            SaveLoadClass::Register_Pointer(old_object, static_cast<LuaVar*>(object));
            SaveLoadClass::Register_Post_Load_Callback(Run_Post_Load, new PostLoadHolderStruct{SmartPtr<LuaVar>(object)});
        }
        [[fallthrough]];
    case LUA_PERSIST_METHOD_REFERENCE:
        if (destination != nullptr) Request_Var_Fixup(destination, old_object);
        break;
    case LUA_PERSIST_METHOD_NULL:
        break;
    default:
        QV_LUA_REPORT("meth == LUA_PERSIST_METHOD_NULL");
        ok = false;
        break;
    }
    return ok;
}

void LuaUserVar::Request_Wrapper_Fixup(uint64_t old_block)
{
    Wrapper = nullptr;
    if (old_block != 0) SaveLoadClass::Request_Pointer_Remap(&Wrapper, old_block, __FILE__, __LINE__);
}

int User_Var_Persist_Callback(lua_State* L, int mode, int, void* data, size_t length, void* ud)
{
    LuaScriptClass* script = QV_Dynamic_Cast<LuaScriptClass>(static_cast<LuaVar*>(ud));
    if (script == nullptr) {
        QV_LUA_REPORT("script");
        return 0;
    }
    script->Set_Current_Thread(L);
    if (mode == LUA_HOSTOBJ_DECIDE || mode == LUA_HOSTOBJ_WRITE) {
        if (length != sizeof(LuaWrapper)) return 0;
        LuaWrapper* block = static_cast<LuaWrapper*>(data);
        LuaUserVar* object = QV_Dynamic_Cast<LuaUserVar>(block->Var.Get());
        if (object == nullptr) {
            if (block->Var) QV_LUA_REPORT("uvar");
            return 0;
        }
        if (object->Get_Chunk_ID() == LUA_CHUNK_INVALID) return 0;
        if (mode == LUA_HOSTOBJ_DECIDE) return 1;
        ChunkWriterClass* writer = script->Get_Save_Writer();
        if (writer == nullptr) return 0;
        writer->End_Chunk();
        writer->Begin_Chunk(LUA_CHUNK_USER_VAR);
        Save_User_Var(writer, script, object);
        writer->End_Chunk();
        writer->Begin_Chunk(LUA_CHUNK_SCRIPT_INTERNAL);
        return 1;
    }
    // Reading: the block comes zero-filled, so a failure leaves a null object.
    std::memset(data, 0, length);
    ChunkReaderClass* reader = script->Get_Load_Reader();
    if (reader == nullptr) return 0;
    reader->Close_Chunk();
    bool ok = reader->Open_Chunk();
    if (!ok) QV_LUA_REPORT("ok");
    if (ok && reader->Cur_Chunk_ID() != LUA_CHUNK_USER_VAR) QV_LUA_REPORT("reader->Cur_Chunk_ID() == LUA_CHUNK_USER_VAR");
    if (ok && length == sizeof(LuaWrapper) && reader->Cur_Chunk_ID() == LUA_CHUNK_USER_VAR) {
        LuaWrapper* block = static_cast<LuaWrapper*>(data);
        block->State = lua_mainthread(L);
        if (!Load_User_Var(reader, script, &block->Var, block)) QV_LUA_REPORT("ok");
    }
    if (ok) reader->Close_Chunk();
    ok = reader->Open_Chunk();
    if (!ok) QV_LUA_REPORT("ok");
    if (ok && reader->Cur_Chunk_ID() != LUA_CHUNK_SCRIPT_INTERNAL) {
        QV_LUA_REPORT("reader->Cur_Chunk_ID() == LUA_CHUNK_SCRIPT_INTERNAL");
    }
    return 1;
}

// ---------------------------------------------------------------------------------
// The table pool
// ---------------------------------------------------------------------------------

namespace
{

std::deque<SmartPtr<LuaTable>>* LuaTablePool = nullptr;

}   // namespace

LuaTable* Get_Lua_Table_From_Pool()
{
    if (LuaTablePool == nullptr || LuaTablePool->empty()) return new LuaTable;
    SmartPtr<LuaTable> table = LuaTablePool->front();
    LuaTablePool->pop_front();
    if (table->Get_Reference_Count() != 1) {
        QV_LUA_REPORT("retval->Get_Reference_Count() == 1");
        return new LuaTable;
    }
    LuaTable* result = table.Get();
    RecycledTable = result;
    table = nullptr;
    RecycledTable = nullptr;
    return result;
}

void Return_Lua_Table_To_Pool(const SmartPtr<LuaTable>& table)
{
    if (!table || table->Get_Reference_Count() != 1 || LuaTablePool == nullptr) return;
    table->Value.clear();
    LuaTablePool->push_back(table);
}

void Fill_Lua_Table_Pool()
{
    if (LuaTablePool == nullptr) return;
    if (static_cast<int>(LuaTablePool->size()) >= LUA_TABLE_POOL_REFILL_BELOW) return;
    int add = LUA_TABLE_POOL_MAX - static_cast<int>(LuaTablePool->size());
    for (int i = 0; i < add; ++i) {
        SmartPtr<LuaTable> table(new LuaTable);
        table->Value.reserve(8);
        Return_Lua_Table_To_Pool(table);
    }
    if (static_cast<int>(LuaTablePool->size()) != LUA_TABLE_POOL_MAX) {
        QV_LUA_REPORT("LuaTablePool->size() == LUA_TABLE_POOL_MAX");
    }
}

void Create_Lua_Table_Pool()
{
    if (LuaTablePool == nullptr) LuaTablePool = new std::deque<SmartPtr<LuaTable>>;
}

void Destroy_Lua_Table_Pool()
{
    delete LuaTablePool;
    LuaTablePool = nullptr;
}

int Get_Lua_Table_Pool_Size()
{
    return (LuaTablePool == nullptr) ? 0 : static_cast<int>(LuaTablePool->size());
}
