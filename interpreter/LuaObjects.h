#pragma once
// Internal object model of the interpreter: values, collectable objects, threads and
// the global state, and the internal operations each layer offers the others.
// Nothing outside interpreter/ includes this file; hosts use LuaInterpreter.h.

#include "interpreter/LuaInterpreter.h"
#include "interpreter/LuaOpcodes.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>

// AddressSanitizer builds (GCC says so with a macro, clang through __has_feature).
#if defined(__SANITIZE_ADDRESS__)
#define LUAI_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUAI_ASAN 1
#endif
#endif
#ifndef LUAI_ASAN
#define LUAI_ASAN 0
#endif

typedef unsigned char lu_byte;
typedef size_t lu_mem;
typedef uint32_t lu_hash;

// Internal tags beyond the public ones.
#define LUA_TPROTO 9
#define LUA_TUPVAL 10

// Limits. Values fixed by the language version the scripts were written against.
#define MAX_INT (2147483647 - 2)          // largest registry/list size ("int less two")
#define LUA_MAXCALLS 4096                 // call records ("stack overflow")
#define LUA_MAXCCALLS 200                 // nested host calls ("C stack overflow")
#define LUAI_MAXCSTACK 2048               // stack a host function may request
#define BASIC_STACK_SIZE (2 * LUA_MINSTACK)
#define EXTRA_STACK 5
#define BASIC_CI_SIZE 8
#define MINSTRTABSIZE 32
#define LUA_MINBUFFER 32
#define MAXVARS 200
#define MAXUPVALUES 32
#define MAXPARAMS 100
#define LUA_MAXPARSERLEVEL 200
#define MAXBITS 24                        // log2 of the largest array/hash part
#define MAXTAGLOOP 100                    // __index/__newindex chain steps
#define LUAI_POOLSTEP 16                  // small blocks: size classes 16 bytes apart
#define LUAI_POOLCLASSES 8                // up to 136 bytes

struct GCObject
{
    GCObject* next;
    lu_byte tt;
    lu_byte marked;
    // Tables, functions, userdata and threads: the number the state gave the object at
    // creation (whole-state load restores it). Table keys of these kinds hash by it, so
    // `next' visits them in an order that no memory address decides. It sits in what
    // would be the header's padding.
    uint32_t hashid;
};

// Mark byte bits.
#define MARKBIT 0
#define FINALIZEDBIT 1    // userdata: finaliser already run (or never needed)
#define KEYWEAKBIT 2
#define VALUEWEAKBIT 3
#define FIXEDBIT 4

union Value
{
    GCObject* gc;
    void* p;
    lua_Number n;
    int b;
};

struct TValue
{
    int tt;
    Value value;
};

typedef TValue* StkId;

struct TString : GCObject
{
    lu_byte reserved;    // reserved-word number, 0 for other strings
    lu_hash hash;
    size_t len;
    // the characters and a terminating zero follow
};

inline char* getstr(TString* ts) { return reinterpret_cast<char*>(ts + 1); }
inline const char* getstr(const TString* ts) { return reinterpret_cast<const char*>(ts + 1); }
#define sizestring(l) (sizeof(TString) + (l) + 1)

struct Table;

struct Udata : GCObject
{
    Table* metatable;    // the default metatable when none was set
    size_t len;
    // the data block follows
};

inline void* udata_block(Udata* u) { return reinterpret_cast<void*>(u + 1); }
#define sizeudata(l) (sizeof(Udata) + (l))

struct LocVar
{
    TString* varname;
    int startpc;    // first point where the variable is active
    int endpc;      // first point where the variable is dead
};

struct Proto : GCObject
{
    TValue* k;
    Instruction* code;
    Proto** p;
    int* lineinfo;
    LocVar* locvars;
    TString** upvalues;
    TString* source;
    int sizeupvalues;
    int sizek;
    int sizecode;
    int sizelineinfo;
    int sizep;
    int sizelocvars;
    int lineDefined;
    int id;              // position in the prototype registry (1-based)
    GCObject* gclist;
    lu_byte nups;
    lu_byte numparams;
    lu_byte is_vararg;
    lu_byte maxstacksize;
};

struct UpVal : GCObject
{
    TValue* v;        // points to the stack while open, to `value' once closed
    TValue value;
};

struct Closure : GCObject
{
    lu_byte isC;
    lu_byte nupvalues;
    GCObject* gclist;
};

struct CClosure : Closure
{
    lua_CFunction f;
    int id;    // position in the host-closure registry (1-based)
    TValue* upvalue() { return reinterpret_cast<TValue*>(this + 1); }
};

struct LClosure : Closure
{
    Proto* p;
    TValue g;    // environment (table of globals)
    UpVal** upvals() { return reinterpret_cast<UpVal**>(this + 1); }
};

#define sizeCclosure(n) (sizeof(CClosure) + sizeof(TValue) * static_cast<size_t>(n))
#define sizeLclosure(n) (sizeof(LClosure) + sizeof(UpVal*) * static_cast<size_t>(n))

struct Node
{
    TValue i_key;
    TValue i_val;
    Node* next;
};

struct Table : GCObject
{
    lu_byte flags;       // bit n set: the table (as metatable) has no metamethod n
    lu_byte lsizenode;   // log2 of the size of `node'
    Table* metatable;
    TValue* array;
    Node* node;
    Node* firstfree;
    GCObject* gclist;
    int sizearray;
};

#define twoto(x) (1 << (x))
#define sizenode(t) (twoto((t)->lsizenode))
#define gnode(t, i) (&(t)->node[i])
#define gkey(n) (&(n)->i_key)
#define gval(n) (&(n)->i_val)

// Call record state bits.
#define CI_C (1 << 0)
#define CI_HASFRAME (1 << 1)
#define CI_CALLING (1 << 2)
#define CI_SAVEDPC (1 << 3)
#define CI_YIELD (1 << 4)

struct CallInfo
{
    StkId base;
    StkId top;
    int state;
    const Instruction* savedpc;    // Lua functions: next instruction
    int tailcalls;                 // Lua functions: tail calls lost under this entry
    const Instruction* lastpc;     // Lua functions: last instruction the line hook saw
};

// A growable array of object pointers with a 32-bit count and capacity (the thread
// persistence lists and the global registries).
struct PointerList
{
    void** items;
    int count;
    int capacity;
};

struct Stringtable
{
    GCObject** hash;
    lu_hash nuse;
    int size;
};

struct Mbuffer
{
    char* buffer;
    size_t size;
};

struct lua_longjmp;
struct global_State;

struct lua_State : GCObject
{
    StkId top;
    StkId base;
    global_State* l_G;
    PointerList metatableList;    // persistence: filled by a save or a load
    PointerList tableList;
    PointerList udataList;
    CallInfo* ci;
    StkId stack_last;
    StkId stack;
    int stacksize;
    CallInfo* end_ci;
    CallInfo* base_ci;
    unsigned short size_ci;
    unsigned short nCcalls;
    lu_byte hookmask;
    lu_byte allowhook;
    lu_byte hookinit;
    int basehookcount;
    int hookcount;
    lua_Hook hook;
    TValue _gt;           // table of globals
    GCObject* openupval;
    GCObject* gclist;
    lua_longjmp* errorJmp;
    ptrdiff_t errfunc;    // bytes from the stack base; 0 = none
};

// Metamethod events, in the order their names are made.
enum TMS
{
    TM_INDEX, TM_NEWINDEX, TM_GC, TM_MODE, TM_EQ, TM_ADD, TM_SUB, TM_MUL, TM_DIV, TM_POW,
    TM_UNM, TM_LT, TM_LE, TM_CONCAT, TM_CALL, TM_N
};

struct global_State
{
    Stringtable strt;
    GCObject* rootgc;
    GCObject* rootudata;
    GCObject* tmudata;
    Mbuffer buff;                 // concatenation buffer
    Proto** protos;               // prototype registry, indexed by id - 1
    int nprotos;
    int sizeprotos;
    CClosure** cclosures;         // host-closure registry, indexed by id - 1
    int ncclosures;
    int sizecclosures;
    lua_State** threads;          // thread table, indexed by number - 1
    int nthreads;
    int sizethreads;
    int protosWritten;            // whole-state persistence wrote the prototypes
    lu_mem GCthreshold;
    lu_mem nblocks;               // allocated bytes
    lua_CFunction panic;
    TValue _registry;
    TValue _defaultmeta;
    lua_FileLayer filelayer;
    lua_State* mainthread;
    Node dummynode[1];            // the shared empty hash part
    TString* tmname[TM_N];
    GCObject* grayList;           // collector work list
    GCObject* weakList;           // weak tables found while marking
    int sweeping;                 // objects linked while sweeping survive this sweep
    int resumeDepth;              // nested coroutine resumes (each uses the native stack)
    uint32_t nexthashid;          // the number the next table, function, userdata or thread gets
    void* pool[LUAI_POOLCLASSES]; // freed small blocks by size class (LuaMemory.cpp)
    size_t pooled;                // bytes held there
};

#define G(L) ((L)->l_G)
#define gt(L) (&(L)->_gt)
#define registry(L) (&G(L)->_registry)
#define defaultmeta(L) (&G(L)->_defaultmeta)

// ---- value access ----
#define ttype(o) ((o)->tt)
#define ttisnil(o) (ttype(o) == LUA_TNIL)
#define ttisnumber(o) (ttype(o) == LUA_TNUMBER)
#define ttisstring(o) (ttype(o) == LUA_TSTRING)
#define ttistable(o) (ttype(o) == LUA_TTABLE)
#define ttisfunction(o) (ttype(o) == LUA_TFUNCTION)
#define ttisboolean(o) (ttype(o) == LUA_TBOOLEAN)
#define ttisuserdata(o) (ttype(o) == LUA_TUSERDATA)
#define ttisthread(o) (ttype(o) == LUA_TTHREAD)
#define ttislightuserdata(o) (ttype(o) == LUA_TLIGHTUSERDATA)

#define gcvalue(o) ((o)->value.gc)
#define pvalue(o) ((o)->value.p)
#define nvalue(o) ((o)->value.n)
#define tsvalue(o) (static_cast<TString*>((o)->value.gc))
#define uvalue(o) (static_cast<Udata*>((o)->value.gc))
#define clvalue(o) (static_cast<Closure*>((o)->value.gc))
#define hvalue(o) (static_cast<Table*>((o)->value.gc))
#define bvalue(o) ((o)->value.b)
#define thvalue(o) (static_cast<lua_State*>((o)->value.gc))

#define l_isfalse(o) (ttisnil(o) || (ttisboolean(o) && bvalue(o) == 0))
#define iscollectable(o) (ttype(o) >= LUA_TSTRING)

inline void setnilvalue(TValue* o) { o->tt = LUA_TNIL; }
inline void setnvalue(TValue* o, lua_Number x) { o->tt = LUA_TNUMBER; o->value.n = x; }
inline void chgnvalue(TValue* o, lua_Number x) { o->value.n = x; }
inline void setpvalue(TValue* o, void* x) { o->tt = LUA_TLIGHTUSERDATA; o->value.p = x; }
inline void setbvalue(TValue* o, int x) { o->tt = LUA_TBOOLEAN; o->value.b = x; }
inline void setsvalue(TValue* o, TString* x) { o->tt = LUA_TSTRING; o->value.gc = x; }
inline void setuvalue(TValue* o, Udata* x) { o->tt = LUA_TUSERDATA; o->value.gc = x; }
inline void setthvalue(TValue* o, lua_State* x) { o->tt = LUA_TTHREAD; o->value.gc = x; }
inline void setclvalue(TValue* o, Closure* x) { o->tt = LUA_TFUNCTION; o->value.gc = x; }
inline void sethvalue(TValue* o, Table* x) { o->tt = LUA_TTABLE; o->value.gc = x; }
inline void setobj(TValue* o1, const TValue* o2) { *o1 = *o2; }

#define incr_top(L) { luaD_checkstack(L, 1); (L)->top++; }
#define savestack(L, p) (reinterpret_cast<char*>(p) - reinterpret_cast<char*>((L)->stack))
#define restorestack(L, n) (reinterpret_cast<TValue*>(reinterpret_cast<char*>((L)->stack) + (n)))
#define saveci(L, p) (reinterpret_cast<char*>(p) - reinterpret_cast<char*>((L)->base_ci))
#define restoreci(L, n) (reinterpret_cast<CallInfo*>(reinterpret_cast<char*>((L)->base_ci) + (n)))

extern const TValue luaO_nilobject;
extern const char* const luaT_typenames[];

// ---- memory (LuaMemory.cpp) ----
#define MEMERRMSG "not enough memory"
void* luaM_realloc(lua_State* L, void* block, lu_mem oldsize, lu_mem size);
void* luaM_growaux(lua_State* L, void* block, int* size, int size_elem, int limit, const char* errormsg);
// Grows a registry of object pointers (prototypes, host closures, threads) to hold
// `needed' entries: 16 at first, then doubling, at most MAX_INT; new entries are empty.
void* luaM_growregistry(lua_State* L, void* array, int* size, long long needed, const char* errormsg);
void luaM_drainpool(global_State* g);    // frees the blocks kept for reuse
#define luaM_free(L, b, s) luaM_realloc(L, (b), (s), 0)
#define luaM_freelem(L, b) luaM_realloc(L, (b), sizeof(*(b)), 0)
#define luaM_freearray(L, b, n, t) luaM_realloc(L, (b), static_cast<lu_mem>(n) * sizeof(t), 0)
#define luaM_malloc(L, t) luaM_realloc(L, nullptr, 0, (t))
#define luaM_new(L, t) static_cast<t*>(luaM_malloc(L, sizeof(t)))
#define luaM_newvector(L, n, t) static_cast<t*>(luaM_malloc(L, static_cast<lu_mem>(n) * sizeof(t)))
#define luaM_growvector(L, v, nelems, size, t, limit, e) \
    if (((nelems) + 1) > (size)) ((v) = static_cast<t*>(luaM_growaux(L, v, &(size), sizeof(t), limit, e)))
#define luaM_reallocvector(L, v, oldn, n, t) \
    ((v) = static_cast<t*>(luaM_realloc(L, v, static_cast<lu_mem>(oldn) * sizeof(t), static_cast<lu_mem>(n) * sizeof(t))))

// ---- helpers (LuaMemory.cpp) ----
int luaO_log2(unsigned int x);
int luaO_int2fb(unsigned int x);
#define fb2int(x) (((x) & 7) << ((x) >> 3))
int luaO_rawequalObj(const TValue* t1, const TValue* t2);
int luaO_str2d(const char* s, lua_Number* result);
const char* luaO_pushvfstring(lua_State* L, const char* fmt, va_list argp);
const char* luaO_pushfstring(lua_State* L, const char* fmt, ...);
void luaO_chunkid(char* out, const char* source, int len);
void luaO_number2str(lua_Number n, char* buffer);    // "%.14g" into 32 bytes

// ---- input streams (LuaMemory.cpp) ----
struct ZIO
{
    size_t n;              // bytes still unread in the block
    const char* p;         // current position in the block
    lua_Chunkreader reader;
    void* data;
    const char* name;
    lua_State* L;          // handed to the reader (null when the stream has no state)
};
#define EOZ (-1)
#define char2int(c) static_cast<int>(static_cast<unsigned char>(c))
#define zgetc(z) (((z)->n--) > 0 ? char2int(*(z)->p++) : luaZ_fill(z))
#define zname(z) ((z)->name)
void luaZ_init(ZIO* z, lua_Chunkreader reader, void* data, const char* name);
size_t luaZ_read(ZIO* z, void* b, size_t n);    // bytes missing
int luaZ_lookahead(ZIO* z);
int luaZ_fill(ZIO* z);
char* luaZ_openspace(lua_State* L, Mbuffer* buff, size_t n);
#define luaZ_initbuffer(L, buff) ((buff)->buffer = nullptr, (buff)->size = 0)
#define luaZ_sizebuffer(buff) ((buff)->size)
#define luaZ_buffer(buff) ((buff)->buffer)
#define luaZ_resizebuffer(L, buff, sz) \
    (luaM_reallocvector(L, (buff)->buffer, (buff)->size, sz, char), (buff)->size = (sz))
#define luaZ_freebuffer(L, buff) luaZ_resizebuffer(L, buff, 0)

// ---- strings (LuaString.cpp) ----
void luaS_resize(lua_State* L, int newsize);
TString* luaS_newlstr(lua_State* L, const char* str, size_t l);
Udata* luaS_newudata(lua_State* L, size_t s);
void luaS_freeall(lua_State* L);
lu_hash luaS_hash(const char* str, size_t l);
#define luaS_new(L, s) (luaS_newlstr(L, s, strlen(s)))
#define luaS_newliteral(L, s) (luaS_newlstr(L, "" s, (sizeof(s) / sizeof(char)) - 1))
#define luaS_fix(s) ((s)->marked |= (1 << FIXEDBIT))

// ---- tables (LuaTable.cpp) ----
const TValue* luaH_getnum(Table* t, int key);
TValue* luaH_setnum(lua_State* L, Table* t, int key);
const TValue* luaH_getstr(Table* t, TString* key);
const TValue* luaH_get(Table* t, const TValue* key);

// luaH_getstr in line, for the machine's reads of fields named by constants.
inline const TValue* luaH_getstrinline(const Table* t, const TString* key)
{
    const Node* n = &t->node[key->hash & static_cast<lu_hash>((1 << t->lsizenode) - 1)];
    do
    {
        if (n->i_key.tt == LUA_TSTRING && n->i_key.value.gc == key)
        {
            return &n->i_val;
        }
        n = n->next;
    } while (n != nullptr);
    return &luaO_nilobject;
}

// luaH_get with the common keys in line: a string, or an integer of the array part.
inline const TValue* luaH_getfast(Table* t, const TValue* key)
{
    if (key->tt == LUA_TSTRING)
    {
        return luaH_getstrinline(t, static_cast<const TString*>(key->value.gc));
    }
    if (key->tt == LUA_TNUMBER)
    {
        lua_Number n = key->value.n;
        if (n >= 1 && n <= static_cast<lua_Number>(t->sizearray))
        {
            int k = static_cast<int>(n);
            if (static_cast<lua_Number>(k) == n)
            {
                return &t->array[k - 1];
            }
        }
    }
    return luaH_get(t, key);
}
TValue* luaH_set(lua_State* L, Table* t, const TValue* key);
Table* luaH_new(lua_State* L, int narray, int lnhash);
void luaH_free(lua_State* L, Table* t);
int luaH_next(lua_State* L, Table* t, StkId key);
void luaH_resize(lua_State* L, Table* t, int nasize, int nhsize);

// ---- metamethods (LuaState.cpp) ----
const TValue* luaT_gettm(Table* events, TMS event, TString* ename);
const TValue* luaT_gettmbyobj(lua_State* L, const TValue* o, TMS event);
void luaT_init(lua_State* L);
#define gfasttm(g, et, e) (((et)->flags & (1u << (e))) ? nullptr : luaT_gettm(et, e, (g)->tmname[e]))
#define fasttm(l, et, e) gfasttm(G(l), et, e)

// ---- states and threads (LuaState.cpp) ----
lua_State* luaE_newthread(lua_State* L);
void luaE_freethread(lua_State* L, lua_State* L1);
int luaE_threadnumber(lua_State* L, lua_State* thread);     // 0 when absent
lua_State* luaE_threadbynumber(lua_State* L, int number);   // null when out of range
int luaE_appendthread(lua_State* L, lua_State* thread);
void luaE_removethread(lua_State* L, lua_State* thread);
void luaE_freelist(lua_State* L, PointerList* list);

// ---- functions and registries (LuaFunction.cpp) ----
Proto* luaF_newproto(lua_State* L, int id);    // id 0 or -1: first free slot
Closure* luaF_newCclosure(lua_State* L, int nelems, lua_CFunction f);    // reuses (f, nelems)
Closure* luaF_newuniqueCclosure(lua_State* L, int nelems, lua_CFunction f);    // never shared: owns its upvalues
Closure* luaF_newclosedLclosure(lua_State* L, Proto* p);    // its upvalues closed, holding nil
Closure* luaF_newLclosure(lua_State* L, int nelems, TValue* e);
UpVal* luaF_findupval(lua_State* L, StkId level);
void luaF_close(lua_State* L, StkId level);
void luaF_freeproto(lua_State* L, Proto* f);
void luaF_freeclosure(lua_State* L, Closure* c);
const char* luaF_getlocalname(const Proto* func, int local_number, int pc);
CClosure* luaF_cclosurebyid(lua_State* L, int id);
Proto* luaF_protobyid(lua_State* L, int id);
Proto* luaF_protoatpc(lua_State* L, const Instruction* pc);
CClosure* luaF_findcclosure(lua_State* L, lua_CFunction f, int nelems);
int luaF_registercclosure(lua_State* L, CClosure* c);
int luaF_registerproto(lua_State* L, Proto* p, int id);

// ---- calls and errors (LuaCall.cpp) ----
typedef void (*Pfunc)(lua_State* L, void* ud);
void luaD_resetprotection(lua_State* L);
int luaD_protectedparser(lua_State* L, ZIO* z, int bin);
void luaD_callhook(lua_State* L, int event, int line);
StkId luaD_precall(lua_State* L, StkId func);    // null: Lua function entered; > top: yielded
void luaD_call(lua_State* L, StkId func, int nResults);
int luaD_pcall(lua_State* L, Pfunc func, void* u, ptrdiff_t oldtop, ptrdiff_t ef);
void luaD_poscall(lua_State* L, int wanted, StkId firstResult);

// The end of every return once the return hooks have run: pops the call record and
// moves `wanted' results (all for LUA_MULTRET) from `firstResult' down to the
// function's slot, pads with nils and leaves the top above them.
inline void luaD_moveresults(lua_State* L, int wanted, StkId firstResult)
{
    StkId res = L->base - 1;
    L->ci--;
    L->base = L->ci->base;
    while (wanted != 0 && firstResult < L->top)
    {
        setobj(res++, firstResult++);
        wanted--;
    }
    while (wanted-- > 0)
    {
        setnilvalue(res++);
    }
    L->top = res;
}
void luaD_reallocCI(lua_State* L, int newsize);
void luaD_reallocstack(lua_State* L, int newsize);
void luaD_growstack(lua_State* L, int n);
[[noreturn]] void luaD_throw(lua_State* L, int errcode);
int luaD_rawrunprotected(lua_State* L, Pfunc f, void* ud);
void luaD_seterrorobj(lua_State* L, int errcode, StkId oldtop);
#define luaD_checkstack(L, n) \
    if ((reinterpret_cast<char*>((L)->stack_last) - reinterpret_cast<char*>((L)->top)) <= \
        static_cast<ptrdiff_t>((n) * sizeof(TValue))) luaD_growstack(L, n);

// ---- collector (LuaCollector.cpp) ----
void luaC_link(lua_State* L, GCObject* o, lu_byte tt);
void luaC_collectgarbage(lua_State* L);
void luaC_callallgcTM(lua_State* L);
void luaC_sweepall(lua_State* L);
size_t luaC_separateudata(lua_State* L);
#define luaC_checkGC(L) { if (G(L)->nblocks >= G(L)->GCthreshold) luaC_collectgarbage(L); }

// ---- debug and error texts (LuaDebug.cpp) ----
[[noreturn]] void luaG_typeerror(lua_State* L, const TValue* o, const char* opname);
[[noreturn]] void luaG_concaterror(lua_State* L, StkId p1, StkId p2);
[[noreturn]] void luaG_aritherror(lua_State* L, const TValue* p1, const TValue* p2);
int luaG_ordererror(lua_State* L, const TValue* p1, const TValue* p2);
[[noreturn]] void luaG_runerror(lua_State* L, const char* fmt, ...);
[[noreturn]] void luaG_errormsg(lua_State* L);
int luaG_currentline(lua_State* L, CallInfo* ci);
int luaG_currentpc(CallInfo* ci);
#define resethookcount(L) ((L)->hookcount = (L)->basehookcount)

// ---- virtual machine (LuaVirtualMachine.cpp) ----
const TValue* luaV_tonumber(const TValue* obj, TValue* n);
int luaV_tostring(lua_State* L, StkId obj);
const TValue* luaV_gettable(lua_State* L, const TValue* t, TValue* key, int loop);
void luaV_settable(lua_State* L, const TValue* t, TValue* key, StkId val);
StkId luaV_execute(lua_State* L);
int luaV_lessthan(lua_State* L, const TValue* l, const TValue* r);
int luaV_equalval(lua_State* L, const TValue* t1, const TValue* t2);
void luaV_concat(lua_State* L, int total, int last);
#define tostring(L, o) ((ttype(o) == LUA_TSTRING) || (luaV_tostring(L, o)))
#define tonumber(o, n) (ttype(o) == LUA_TNUMBER || (((o) = luaV_tonumber(o, n)) != nullptr))
#define equalobj(L, o1, o2) (ttype(o1) == ttype(o2) && luaV_equalval(L, o1, o2))

// ---- compiler (LuaParser.cpp) ----
Proto* luaY_parser(lua_State* L, ZIO* z, Mbuffer* buff);

// ---- host-interface helpers (LuaApi.cpp) ----
#define api_incr_top(L) { (L)->top++; }
void luaA_pushobject(lua_State* L, const TValue* o);
void luaA_pushfreshcclosure(lua_State* L, lua_CFunction fn, int n);    // never reused (see LuaApi.cpp)
