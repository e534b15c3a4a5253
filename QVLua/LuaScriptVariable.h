#pragma once
// Script values in host form, and the host objects that scripts can call and index.
//
// Every value that crosses between a script and the engine is a LuaVar: a counted
// object holding one script value (numbers, strings, tables as arrays or as sorted
// maps, functions and threads by their interpreter object) or a host object
// (LuaUserVar). A host object reaches a script as a 16-byte full userdata, a
// LuaWrapper, that holds one reference to it and carries the state's shared metatable
// "LuaWrapperMetaTable": indexing looks a member up, calling runs Function_Call,
// collecting detaches the object, printing and comparing use its virtual operations.
//
// Invariants:
// - Nothing a script can see, and no order of work, depends on an address: host
//   objects print and order by a creation number (Get_Object_ID), never by address.
// - A member-function wrapper never reaches a destroyed object: the owner clears its
//   wrappers' back pointers when it dies, and a call then finds no object.
// - Userdata are taken for wrapper blocks only when their size and metatable say so;
//   any other userdata reads as nil.
//
// Persistence (Save_Lua_Var, Load_Lua_Var and the host-object callback of whole-state
// saves) keeps identity: a value reached twice is written once and referenced after,
// and every pointer is fixed up once the whole save has been read.
//
// Main thread only (saving and loading run while no script runs); no locks.

#include "ROZuv/RefCount.h"
#include "ROZuv/RuntimeType.h"
#include "ROZuv/SmartPtr.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct lua_State;
struct Closure;
class ChunkReaderClass;
class ChunkWriterClass;
class LuaScriptClass;
class LuaUserVar;

// Variable types; also the chunk ids that hold a saved value's content.
enum
{
    LUA_VAR_TYPE_MAP      = 1,
    LUA_VAR_TYPE_TABLE    = 2,
    LUA_VAR_TYPE_VOID     = 3,
    LUA_VAR_TYPE_NUMBER   = 4,
    LUA_VAR_TYPE_BOOL     = 5,
    LUA_VAR_TYPE_STRING   = 6,
    LUA_VAR_TYPE_THREAD   = 7,
    LUA_VAR_TYPE_FUNCTION = 8,
    LUA_VAR_TYPE_USER_VAR = 9,
    LUA_VAR_TYPE_POINTER  = 10,
};

// Persistence methods of a saved value or host object.
enum
{
    LUA_PERSIST_METHOD_REFERENCE = 1,   // written earlier in this save: only the old address follows
    LUA_PERSIST_METHOD_OBJECT    = 2,   // written in full
    LUA_PERSIST_METHOD_NULL      = 3,
};

// Chunk ids of the save format.
enum
{
    LUA_CHUNK_INVALID            = 0,    // a host class that is not persistable
    LUA_CHUNK_USERVAR_METHOD     = 0,
    LUA_CHUNK_USERVAR_TYPE       = 1,
    LUA_CHUNK_USERVAR_CHUNK_DATA = 2,
    LUA_CHUNK_USERVAR_POINTER    = 3,
    LUA_CHUNK_USERVAR_WRAPPER    = 4,
    LUA_CHUNK_USERVAR_BASE_DATA  = 5,
    LUA_CHUNK_VAR_CHUNK_DATA     = 6,
    LUA_CHUNK_USER_VAR           = 55,
    LUA_CHUNK_SCRIPT_INTERNAL    = 63,
};

// Chunk ids of the persistable classes of this folder.
enum
{
    LUA_CHUNK_GET_EVENT          = 61,
    LUA_CHUNK_BLOCKING_STATUS    = 64,
    LUA_CHUNK_THREAD_VALUE       = 65,
    LUA_CHUNK_SCRIPT_WRAPPER     = 66,
    LUA_CHUNK_EXTERNAL_FUNCTION  = 67,
};

// ---------------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------------

class LuaVar : public RefCountClass
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "LuaVar", no parent
    virtual const RuntimeTypeStruct* Get_Runtime_Type() const;
    virtual int Get_Var_Type() const = 0;
    // Deletes the value, except a pool table handed out with count 0.
    void Delete_This() override;
};

// The key order of LuaMap: by variable type, then by content (maps and tables
// lexicographically, numbers, booleans false first, strings byte-wise, host objects by
// creation number, the pointer kinds as unsigned numbers).
struct LuaHashCompare
{
    bool operator()(const SmartPtr<LuaVar>& a, const SmartPtr<LuaVar>& b) const;
};

template <class T, int N>
class LuaValue : public LuaVar
{
public:
    static const RuntimeTypeStruct RuntimeType;

    LuaValue() : Value() {}
    explicit LuaValue(const T& value) : Value(value) {}

    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }
    int Get_Var_Type() const override { return N; }

    T Value;
};

typedef std::map<SmartPtr<LuaVar>, SmartPtr<LuaVar>, LuaHashCompare> LuaMapType;

typedef LuaValue<LuaMapType, LUA_VAR_TYPE_MAP>                  LuaMap;
typedef LuaValue<std::vector<SmartPtr<LuaVar>>, LUA_VAR_TYPE_TABLE> LuaTable;
typedef LuaValue<void*, LUA_VAR_TYPE_VOID>                      LuaVoid;
typedef LuaValue<double, LUA_VAR_TYPE_NUMBER>                   LuaNumber;
typedef LuaValue<bool, LUA_VAR_TYPE_BOOL>                       LuaBool;
typedef LuaValue<std::string, LUA_VAR_TYPE_STRING>              LuaString;
typedef LuaValue<lua_State*, LUA_VAR_TYPE_THREAD>               LuaThread;     // address only
typedef LuaValue<Closure*, LUA_VAR_TYPE_FUNCTION>               LuaFunction;   // address only
typedef LuaValue<void*, LUA_VAR_TYPE_POINTER>                   LuaPointer;

template <> const RuntimeTypeStruct LuaMap::RuntimeType;
template <> const RuntimeTypeStruct LuaTable::RuntimeType;
template <> const RuntimeTypeStruct LuaVoid::RuntimeType;
template <> const RuntimeTypeStruct LuaNumber::RuntimeType;
template <> const RuntimeTypeStruct LuaBool::RuntimeType;
template <> const RuntimeTypeStruct LuaString::RuntimeType;
template <> const RuntimeTypeStruct LuaThread::RuntimeType;
template <> const RuntimeTypeStruct LuaFunction::RuntimeType;
template <> const RuntimeTypeStruct LuaPointer::RuntimeType;

// ---------------------------------------------------------------------------------
// Host objects
// ---------------------------------------------------------------------------------

// The data block of a host object's full userdata. Made zero-filled by the
// interpreter, so a null SmartPtr is all zero bits.
struct LuaWrapper
{
    SmartPtr<LuaVar> Var;     // the host object; the state's one reference to it
    lua_State*       State;   // main thread of the state that owns the block
};

class LuaUserVar : public LuaVar
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "LuaUserVar", parent "LuaVar"

    // Script commands, wrappers and built-ins pass (0, true); member wrappers (0, false).
    explicit LuaUserVar(int chunk_id = LUA_CHUNK_INVALID, bool register_pool_safe = true);
    // Copies the chunk id; "Is_Pool_Safe" anew when the source has members.
    LuaUserVar(const LuaUserVar& source);
    LuaUserVar& operator=(const LuaUserVar&) = delete;
    // Frees the member map; member wrappers left alive by scripts lose their object.
    ~LuaUserVar() override;

    const RuntimeTypeStruct* Get_Runtime_Type() const override;
    int Get_Var_Type() const override { return LUA_VAR_TYPE_USER_VAR; }

    // Virtual operations, in slot order.
    virtual LuaVar*     Find_Member(const char* name);                          // null in every class here
    virtual bool        Less_Than(const LuaUserVar* other) const;               // by creation number
    virtual bool        Is_Equal(const LuaVar* other) const;                    // identity
    virtual LuaVar*     Function_Call(LuaScriptClass* script, LuaTable* params); // results table or null
    virtual void        To_String(std::string& out) const;                      // "%s:%8.8X": class, creation number
    virtual LuaUserVar* Copy_For_Script(LuaScriptClass* script);                // "false", null in the base
    virtual bool        Is_Usable_In_Script(LuaScriptClass* script);
    virtual bool        Save(LuaScriptClass* script, ChunkWriterClass* writer);
    virtual bool        Load(LuaScriptClass* script, ChunkReaderClass* reader);
    virtual void        Post_Load(void* data);
    virtual bool        Wants_Map_Parameters() const;
    virtual LuaTable*   Is_Pool_Safe(LuaScriptClass* script, LuaTable* params);  // true in the base
    // The object is going away: member wrappers forget it (overridden by them only).
    virtual void        Owner_Destroyed() {}

    // Stores the value under the name (replacing, with its reference released).
    void        Register_Member(const char* name, LuaVar* value);
    LuaVar*     Get_Member(const std::string& name) const;   // null when absent
    bool        Has_Member_Map() const { return MemberMap != nullptr; }
    int         Get_Chunk_ID() const { return ChunkID; }
    void        Set_Chunk_ID(int id) { ChunkID = id; }
    LuaWrapper* Get_Wrapper() const { return Wrapper; }
    void        Set_Wrapper(LuaWrapper* wrapper) { Wrapper = wrapper; }
    const char* Get_Type_Name() const { return Get_Runtime_Type()->Name; }
    uint64_t    Get_Object_ID() const { return ObjectID; }
    // Loading: the wrapper pointer is fixed up from the saved block's address (0: none).
    void        Request_Wrapper_Fixup(uint64_t old_block);

    // Gives the userdata on top of the stack the shared metatable; returns
    // lua_setmetatable's result.
    static int  Attach_Wrapper_Metatable(lua_State* L);
    // The wrapper block at that stack index, or null when the value there is not one.
    static LuaWrapper* Get_Wrapper_Block(lua_State* L, int index);
    // To_String of the object into one static string, valid until the next call.
    static const char* Script_To_String(LuaUserVar* object);

private:
    typedef std::unordered_map<std::string, SmartPtr<LuaVar>> MemberMapType;

    // The "Is_Pool_Safe" member: the virtual answer of the object's class.
    LuaVar* Call_Is_Pool_Safe(LuaScriptClass* script, LuaTable* params) { return Is_Pool_Safe(script, params); }

    MemberMapType* MemberMap;   // owned; null until the first member
    LuaWrapper*    Wrapper;     // the block representing the object in a state; not owned
    int32_t        ChunkID;     // persistence class; 0 = not persistable
    uint64_t       ObjectID;    // creation number, process-wide; orders and names objects
};

// One method of a host class under a member name. The owner holds the wrapper in its
// member map; the wrapper points back without a reference and is told when the owner
// dies, so a script that kept the member finds no object rather than a dead one.
template <class T>
class LuaMemberFunctionWrapper : public LuaUserVar
{
public:
    typedef LuaVar* (T::*MemberFunctionType)(LuaScriptClass* script, LuaTable* params);

    LuaMemberFunctionWrapper(T* object, MemberFunctionType function, bool map_parameters = false)
        : LuaUserVar(LUA_CHUNK_INVALID, false), MemberFunction(function), Object(object), MapParameters(map_parameters)
    {
    }

    LuaVar* Function_Call(LuaScriptClass* script, LuaTable* params) override;
    bool    Wants_Map_Parameters() const override { return MapParameters; }
    void    Owner_Destroyed() override { Object = nullptr; }

private:
    MemberFunctionType MemberFunction;
    T*                 Object;          // not counted; cleared when the owner dies
    bool               MapParameters;   // table arguments arrive as LuaMap values
};

void Report_Member_Wrapper_Failure(const char* expression);   // the "Object" / "MemberFunction" reports

template <class T>
LuaVar* LuaMemberFunctionWrapper<T>::Function_Call(LuaScriptClass* script, LuaTable* params)
{
    if (Object == nullptr) {
        Report_Member_Wrapper_Failure("Object");
        return nullptr;
    }
    if (MemberFunction == nullptr) {
        Report_Member_Wrapper_Failure("MemberFunction");
        return nullptr;
    }
    return (Object->*MemberFunction)(script, params);
}

// ---------------------------------------------------------------------------------
// Persistence and the table pool
// ---------------------------------------------------------------------------------

typedef LuaUserVar* (*LuaUserVarFactoryType)(int chunk_id);

bool Save_Lua_Var(ChunkWriterClass* writer, LuaVar* value, LuaScriptClass* script);
bool Load_Lua_Var(ChunkReaderClass* reader, SmartPtr<LuaVar>& destination, LuaScriptClass* script);
bool Save_User_Var(ChunkWriterClass* writer, LuaScriptClass* script, LuaUserVar* object);
bool Load_User_Var(ChunkReaderClass* reader, LuaScriptClass* script, SmartPtr<LuaVar>* destination, LuaWrapper* block);
int  User_Var_Persist_Callback(lua_State* L, int mode, int index, void* block, size_t length, void* ud);

void        Register_User_Var_Factory(int chunk_id, LuaUserVarFactoryType factory);
LuaUserVar* Create_User_Var(int chunk_id);   // null when the id is not registered

// Writes and reads of a saved address (8 bytes) inside a micro chunk.
bool Write_Saved_Address(ChunkWriterClass* writer, int micro_chunk_id, const void* address);
bool Read_Saved_Address(ChunkReaderClass* reader, uint64_t& address);

LuaTable* Get_Lua_Table_From_Pool();   // count 0
// Recycled when the caller's pointer holds the only reference.
void      Return_Lua_Table_To_Pool(const SmartPtr<LuaTable>& table);
void      Fill_Lua_Table_Pool();
void      Create_Lua_Table_Pool();
void      Destroy_Lua_Table_Pool();
int       Get_Lua_Table_Pool_Size();   // tests and statistics

constexpr int LUA_TABLE_POOL_MAX          = 512;
constexpr int LUA_TABLE_POOL_REFILL_BELOW = 256;   // refilling starts under this count
constexpr int LUA_FUNCTION_FIXUP_MAX      = 4096;

// Reports a failed check with the quoted text (the assertion handler returns and the
// caller goes on with its fallback).
#define QV_LUA_REPORT(text) Assert_Failed(text, __FILE__, __LINE__)
void Assert_Failed(const char* expression, const char* file, int line);
