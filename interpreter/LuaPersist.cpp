// Whole-state save and load of one thread (see LuaPersist.h for the scheme).

#include "interpreter/LuaPersist.h"

#include "interpreter/LuaDump.h"
#include "interpreter/LuaObjects.h"
#include "interpreter/LuaUndump.h"


// A loaded stack is at most what the call limit lets scripts build; anything larger
// in a stream is refused before it is allocated.
#define MAXLOADSTACK (LUA_MAXCALLS * MAXSTACK + LUAI_MAXCSTACK + BASIC_STACK_SIZE)
// Call records: the limit plus the room the overflow handler takes.
#define MAXLOADCALLS (2 * LUA_MAXCALLS)
// Host objects are small records (a pointer and a few fields); a saved block length
// beyond this is damage, refused before anything is allocated for it.
#define MAXLOADUDATA (1 << 24)
// Host closures hold host closures only a few levels deep.
#define MAXVALUEDEPTH 32
// Lua closures held directly in one another's upvalues, as deep as nested calls go.
#define MAXCLOSUREDEPTH LUA_MAXCCALLS
// Upvalue kinds in a saved Lua closure.
#define UPVALUE_CLOSED 0    // a number in the save's upvalue list, its value after a new one
#define UPVALUE_OPEN 1      // a slot of the saved thread's stack
// Call record state bits a saved record may carry.
#define CI_ALLBITS (CI_C | CI_HASFRAME | CI_CALLING | CI_SAVEDPC | CI_YIELD)

// ---------------------------------------------------------------------------------------
// Shared helpers
// ---------------------------------------------------------------------------------------

static void list_append(lua_State* L, PointerList* list, void* item, const char* overflow)
{
    if (list->count >= list->capacity)
    {
        int newsize;
        if (list->capacity == 0)
        {
            newsize = 16;
        }
        else if (list->capacity >= MAX_INT)
        {
            luaG_runerror(L, "%s", overflow);
        }
        else if (list->capacity > MAX_INT / 2)
        {
            newsize = MAX_INT;
        }
        else
        {
            newsize = list->capacity * 2;
        }
        luaM_reallocvector(L, list->items, list->capacity, newsize, void*);
        list->capacity = newsize;
    }
    list->items[list->count++] = item;
}

static void free_lists(lua_State* L)
{
    luaE_freelist(L, &L->metatableList);
    luaE_freelist(L, &L->tableList);
    luaE_freelist(L, &L->udataList);
}

// Object -> 1-based number, kept in an internal table; 0 when absent.
static int number_of(Table* index, GCObject* o, int tt)
{
    TValue key;
    key.tt = tt;
    key.value.gc = o;
    const TValue* v = luaH_get(index, &key);
    return ttisnumber(v) ? static_cast<int>(nvalue(v)) : 0;
}

static void set_number(lua_State* L, Table* index, GCObject* o, int tt, int number)
{
    TValue key;
    key.tt = tt;
    key.value.gc = o;
    setnvalue(luaH_set(L, index, &key), number);
}

// Saves and loads must not be interrupted by a collection: objects are held in
// internal lists and tables that the collector does not see.
struct GCBlock
{
    lu_mem threshold;
};

static void block_collection(lua_State* L, GCBlock* b)
{
    b->threshold = G(L)->GCthreshold;
    G(L)->GCthreshold = ~static_cast<lu_mem>(0);
}

static void unblock_collection(lua_State* L, const GCBlock* b)
{
    G(L)->GCthreshold = b->threshold;
}

// ---------------------------------------------------------------------------------------
// Save
// ---------------------------------------------------------------------------------------

// One step of the depth-first collection: the entries of a table (key then value) or
// the upvalues of a host closure.
struct CollectFrame
{
    GCObject* obj;
    int isClosure;  // 0 a table, 1 a host closure, 2 a Lua closure
    int stage;      // tables: 0 fetch the next pair, 1 visit its value
    int upvalue;    // closures: next upvalue
    TValue kv[2];
};

struct SaveState
{
    lua_State* L;
    DumpState D;
    lua_HostObjectCallback callback;
    void* ud;
    Table* mIndex;
    Table* tIndex;
    Table* uIndex;
    Table* seenClosures;    // host closures whose upvalues were collected
    Table* writing;         // host closures whose upvalues are being written
    CollectFrame* frames;
    int nframes;
    int sizeframes;
    int* nested;            // prototype section: registry slot -> nested flag
    int sizenested;
    int last;
    Table* lclosures;       // Lua closures written so far -> their number in the save
    int nlclosures;
    Table* upvals;          // closed upvalues written so far (by address) -> their number
    int nupvals;
    int closureDepth;
    uint32_t nexthashid;    // the state's creation counter when the save began
};

static void push_frame(SaveState* S, GCObject* o, int isClosure)
{
    if (S->nframes >= S->sizeframes)
    {
        int newsize = (S->sizeframes == 0) ? 32 : S->sizeframes * 2;
        luaM_reallocvector(S->L, S->frames, S->sizeframes, newsize, CollectFrame);
        S->sizeframes = newsize;
    }
    CollectFrame* f = &S->frames[S->nframes++];
    f->obj = o;
    f->isClosure = isClosure;
    f->stage = 0;
    f->upvalue = 0;
    setnilvalue(&f->kv[0]);
    setnilvalue(&f->kv[1]);
}

// A metatable met for the first time joins M, and its entries are collected next.
static void collect_metatable(SaveState* S, Table* mt)
{
    if (mt == nullptr || number_of(S->mIndex, mt, LUA_TTABLE) != 0)
    {
        return;
    }
    list_append(S->L, &S->L->metatableList, mt, "Table size overflow");
    set_number(S->L, S->mIndex, mt, LUA_TTABLE, S->L->metatableList.count);
    push_frame(S, mt, 0);
}

static void collect_table(SaveState* S, Table* t)
{
    if (number_of(S->tIndex, t, LUA_TTABLE) != 0)
    {
        return;
    }
    list_append(S->L, &S->L->tableList, t, "Table size overflow");
    set_number(S->L, S->tIndex, t, LUA_TTABLE, S->L->tableList.count);
    push_frame(S, t, 0);            // entries of the table after those of its metatable
    collect_metatable(S, t->metatable);
}

static void collect_udata(SaveState* S, Udata* u)
{
    if (number_of(S->uIndex, u, LUA_TUSERDATA) != 0)
    {
        return;
    }
    int number = S->L->udataList.count + 1;
    if (S->callback != nullptr &&
        S->callback(S->L, LUA_HOSTOBJ_DECIDE, number, udata_block(u), u->len, S->ud) == 0)
    {
        return;
    }
    list_append(S->L, &S->L->udataList, u, "Udata size overflow");
    set_number(S->L, S->uIndex, u, LUA_TUSERDATA, number);
    collect_metatable(S, u->metatable);
}

static void visit(SaveState* S, const TValue* v)
{
    switch (ttype(v))
    {
        case LUA_TTABLE:
            collect_table(S, hvalue(v));
            break;
        case LUA_TUSERDATA:
            collect_udata(S, uvalue(v));
            break;
        case LUA_TFUNCTION:
            // a closure can hold itself: collect its upvalues once
            if (number_of(S->seenClosures, clvalue(v), LUA_TFUNCTION) == 0)
            {
                set_number(S->L, S->seenClosures, clvalue(v), LUA_TFUNCTION, 1);
                push_frame(S, clvalue(v), clvalue(v)->isC ? 1 : 2);
            }
            break;
        default:
            break;
    }
}

// An open upvalue of the saved thread is written as its stack slot, which the stack's
// own values cover; any other (closed, or open on another thread's stack) by value.
static int open_on_stack(lua_State* L, const UpVal* uv)
{
    return uv->v != &uv->value && uv->v >= L->stack && uv->v < L->top;
}

// Runs the work list until it is empty. Frames are copied out before a visit, which
// may grow (move) the frame array.
static void collect_pending(SaveState* S)
{
    while (S->nframes > 0)
    {
        CollectFrame* f = &S->frames[S->nframes - 1];
        TValue v;
        if (f->isClosure == 2)
        {
            LClosure* c = static_cast<LClosure*>(f->obj);
            if (f->upvalue >= c->nupvalues)
            {
                S->nframes--;
                continue;
            }
            UpVal* uv = c->upvals()[f->upvalue++];
            if (open_on_stack(S->L, uv))
            {
                continue;
            }
            v = *uv->v;
        }
        else if (f->isClosure)
        {
            CClosure* c = static_cast<CClosure*>(f->obj);
            if (f->upvalue >= c->nupvalues)
            {
                S->nframes--;
                continue;
            }
            v = c->upvalue()[f->upvalue++];
        }
        else if (f->stage == 0)
        {
            if (!luaH_next(S->L, static_cast<Table*>(f->obj), f->kv))
            {
                S->nframes--;
                continue;
            }
            f->stage = 1;
            v = f->kv[0];
        }
        else
        {
            f->stage = 0;
            v = f->kv[1];
        }
        visit(S, &v);
    }
}

static void collect(SaveState* S)
{
    lua_State* L = S->L;
    if (ttistable(gt(L)))
    {
        collect_table(S, hvalue(gt(L)));
        collect_pending(S);
    }
    for (StkId o = L->stack; o < L->top; o++)
    {
        visit(S, o);
        collect_pending(S);
    }
}

static void write_value(SaveState* S, const TValue* v);

static void write_hashid(DumpState* D, uint32_t id)
{
    unsigned char b[4] = {static_cast<unsigned char>(id), static_cast<unsigned char>(id >> 8),
                          static_cast<unsigned char>(id >> 16), static_cast<unsigned char>(id >> 24)};
    luaU_dumpblock(D, b, sizeof(b));
}

// Prototype id and upvalue count, then the closure's number in the save; the first
// time a closure is met, its creation number and its upvalues follow: an open one of
// the saved thread as its stack slot, a closed one as its number in the save and,
// the first time, its value. Closures and upvalues shared in the state are shared
// again after a load.
static void write_lua_closure(SaveState* S, LClosure* cl)
{
    DumpState* D = &S->D;
    luaU_dumpint(D, cl->p->id);
    luaU_dumpint(D, cl->nupvalues);
    int n = number_of(S->lclosures, cl, LUA_TFUNCTION);
    if (n != 0)
    {
        luaU_dumpint(D, n);
        return;
    }
    n = ++S->nlclosures;
    set_number(S->L, S->lclosures, cl, LUA_TFUNCTION, n);
    luaU_dumpint(D, n);
    write_hashid(D, cl->hashid);
    if (++S->closureDepth > MAXCLOSUREDEPTH)
    {
        luaG_runerror(S->L, "closures nested too deeply in upvalues to save");
    }
    for (int i = 0; i < cl->nupvalues; i++)
    {
        UpVal* uv = cl->upvals()[i];
        if (open_on_stack(S->L, uv))
        {
            luaU_dumpbyte(D, UPVALUE_OPEN);
            luaU_dumpint(D, static_cast<int>(uv->v - S->L->stack));
            continue;
        }
        luaU_dumpbyte(D, UPVALUE_CLOSED);
        TValue key;
        setpvalue(&key, uv);
        const TValue* known = luaH_get(S->upvals, &key);
        if (ttisnumber(known))
        {
            luaU_dumpint(D, static_cast<int>(nvalue(known)));
            continue;
        }
        setnvalue(luaH_set(S->L, S->upvals, &key), ++S->nupvals);
        luaU_dumpint(D, S->nupvals);
        write_value(S, uv->v);
    }
    S->closureDepth--;
}

static void write_function(SaveState* S, Closure* cl)
{
    luaU_dumpbyte(&S->D, cl->isC);
    if (!cl->isC)
    {
        write_lua_closure(S, static_cast<LClosure*>(cl));
        return;
    }
    CClosure* c = static_cast<CClosure*>(cl);
    luaU_dumpint(&S->D, c->id);
    luaU_dumpint(&S->D, c->nupvalues);
    // A closure met again inside its own upvalues is written with nil upvalues: the
    // loader assigns a closure's upvalues only after reading them all, so the outer
    // occurrence, read last, restores the real ones.
    int reentered = number_of(S->writing, c, LUA_TFUNCTION) != 0;
    if (!reentered)
    {
        set_number(S->L, S->writing, c, LUA_TFUNCTION, 1);
    }
    for (int i = 0; i < c->nupvalues; i++)
    {
        if (reentered)
        {
            luaU_dumpbyte(&S->D, LUA_TNIL);
        }
        else
        {
            write_value(S, &c->upvalue()[i]);
        }
    }
    if (!reentered)
    {
        TValue key;
        setclvalue(&key, c);
        setnilvalue(luaH_set(S->L, S->writing, &key));
    }
}

static void write_value(SaveState* S, const TValue* v)
{
    DumpState* D = &S->D;
    int t = ttype(v);
    if (t < LUA_TNIL || t > LUA_TTHREAD)
    {
        t = LUA_TNIL;    // internal objects never appear as values
    }
    luaU_dumpbyte(D, t);
    switch (t)
    {
        case LUA_TBOOLEAN:
            luaU_dumpbyte(D, bvalue(v) != 0);
            break;
        case LUA_TLIGHTUSERDATA:
        {
            uint64_t p = reinterpret_cast<uintptr_t>(pvalue(v));
            luaU_dumpblock(D, &p, sizeof(p));
            break;
        }
        case LUA_TNUMBER:
            luaU_dumpnumber(D, nvalue(v));
            break;
        case LUA_TSTRING:
            luaU_dumpstring(D, tsvalue(v));
            break;
        case LUA_TTABLE:
            luaU_dumpint(D, number_of(S->tIndex, hvalue(v), LUA_TTABLE));
            break;
        case LUA_TFUNCTION:
            write_function(S, clvalue(v));
            break;
        case LUA_TUSERDATA:
            luaU_dumpint(D, number_of(S->uIndex, uvalue(v), LUA_TUSERDATA));
            break;
        case LUA_TTHREAD:
            luaU_dumpint(D, luaE_threadnumber(S->L, thvalue(v)));    // 0: the main thread
            break;
        default:
            break;
    }
}

// Entries (key, value) in traversal order, a nil key, then the absence flags.
static void write_entries(SaveState* S, Table* t)
{
    TValue kv[2];
    setnilvalue(&kv[0]);
    while (luaH_next(S->L, t, kv))
    {
        write_value(S, &kv[0]);
        write_value(S, &kv[1]);
    }
    luaU_dumpbyte(&S->D, LUA_TNIL);
    luaU_dumpbyte(&S->D, t->flags);
}

static void mark_nested(SaveState* S, const Proto* p, int depth)
{
    global_State* g = G(S->L);
    for (int i = 0; i < p->sizep; i++)
    {
        const Proto* c = p->p[i];
        if (c == nullptr)
        {
            continue;
        }
        if (c->id >= 1 && c->id <= g->nprotos && g->protos[c->id - 1] == c)
        {
            S->nested[c->id - 1] = 1;
        }
        if (depth < LUA_MAXPARSERLEVEL + 50)
        {
            mark_nested(S, c, depth + 1);
        }
    }
}

// Every registered prototype that no other one contains, each with its nested ones.
static void write_prototypes(SaveState* S)
{
    global_State* g = G(S->L);
    if (g->protosWritten)
    {
        luaU_dumpint(&S->D, 0);
        return;
    }
    S->nested = luaM_newvector(S->L, g->nprotos, int);
    S->sizenested = g->nprotos;
    for (int i = 0; i < g->nprotos; i++)
    {
        S->nested[i] = 0;
    }
    for (int i = 0; i < g->nprotos; i++)
    {
        if (g->protos[i] != nullptr)
        {
            mark_nested(S, g->protos[i], 0);
        }
    }
    int roots = 0;
    for (int i = 0; i < g->nprotos; i++)
    {
        roots += (g->protos[i] != nullptr && !S->nested[i]);
    }
    luaU_dumpint(&S->D, roots);
    for (int i = 0; i < g->nprotos; i++)
    {
        if (g->protos[i] != nullptr && !S->nested[i])
        {
            luaU_dumpfunction(&S->D, g->protos[i], nullptr);
        }
    }
    g->protosWritten = 1;
}

static void write_call_records(SaveState* S)
{
    lua_State* L = S->L;
    DumpState* D = &S->D;
    luaU_dumpint(D, L->size_ci);
    luaU_dumpint(D, L->size_ci);
    luaU_dumpint(D, static_cast<int>(L->ci - L->base_ci));
    for (CallInfo* ci = L->base_ci; ci <= L->ci; ci++)
    {
        luaU_dumpint(D, static_cast<int>(ci->base - L->stack));
        luaU_dumpint(D, static_cast<int>(ci->top - L->stack));
        luaU_dumpint(D, ci->state);
        if (ci->state & CI_C)
        {
            continue;
        }
        Proto* p = (ci->savedpc != nullptr) ? luaF_protoatpc(L, ci->savedpc) : nullptr;
        if (p == nullptr)
        {
            p = static_cast<LClosure*>(clvalue(ci->base - 1))->p;
        }
        int pc = (ci->savedpc != nullptr) ? static_cast<int>(ci->savedpc - p->code) : 0;
        luaU_dumpint(D, p->id);
        luaU_dumpint(D, pc);
        luaU_dumpint(D, ci->tailcalls);
    }
}

static void f_save(lua_State* L, void* ud)
{
    SaveState* S = static_cast<SaveState*>(ud);
    DumpState* D = &S->D;
    free_lists(L);
    S->mIndex = luaH_new(L, 0, 0);
    S->tIndex = luaH_new(L, 0, 0);
    S->uIndex = luaH_new(L, 0, 0);
    S->seenClosures = luaH_new(L, 0, 0);
    S->writing = luaH_new(L, 0, 0);
    S->lclosures = luaH_new(L, 0, 0);
    S->upvals = luaH_new(L, 0, 0);
    collect(S);

    luaU_dumpheader(D);
    luaU_dumpint(D, G(L)->ncclosures);
    write_prototypes(S);
    luaU_dumpint(D, L->metatableList.count);
    luaU_dumpint(D, L->tableList.count);
    luaU_dumpint(D, L->udataList.count);
    // the creation numbers: the state's counter, then those of M, T and U in order
    write_hashid(D, S->nexthashid);
    for (int i = 0; i < L->metatableList.count; i++)
    {
        write_hashid(D, static_cast<GCObject*>(L->metatableList.items[i])->hashid);
    }
    for (int i = 0; i < L->tableList.count; i++)
    {
        write_hashid(D, static_cast<GCObject*>(L->tableList.items[i])->hashid);
    }
    for (int i = 0; i < L->udataList.count; i++)
    {
        write_hashid(D, static_cast<GCObject*>(L->udataList.items[i])->hashid);
    }
    for (int i = 0; i < L->udataList.count; i++)
    {
        Udata* u = static_cast<Udata*>(L->udataList.items[i]);
        uint64_t address = reinterpret_cast<uintptr_t>(udata_block(u));
        luaU_dumpblock(D, &address, sizeof(address));
        luaU_dumpint(D, static_cast<int>(static_cast<uint32_t>(u->len)));
    }
    for (int i = 0; i < L->metatableList.count; i++)
    {
        write_entries(S, static_cast<Table*>(L->metatableList.items[i]));
    }
    for (int i = 0; i < L->tableList.count; i++)
    {
        Table* t = static_cast<Table*>(L->tableList.items[i]);
        int mt = (t->metatable != nullptr) ? number_of(S->mIndex, t->metatable, LUA_TTABLE) : 0;
        luaU_dumpbyte(D, mt != 0);
        if (mt != 0)
        {
            luaU_dumpint(D, mt);
        }
        write_entries(S, t);
    }
    for (int i = 0; i < L->udataList.count; i++)
    {
        Udata* u = static_cast<Udata*>(L->udataList.items[i]);
        int mt = (u->metatable != nullptr) ? number_of(S->mIndex, u->metatable, LUA_TTABLE) : 0;
        luaU_dumpbyte(D, mt != 0);
        if (mt != 0)
        {
            luaU_dumpint(D, mt);
        }
        if (S->callback != nullptr)
        {
            S->callback(L, LUA_HOSTOBJ_WRITE, i, udata_block(u), u->len, S->ud);
        }
    }
    luaU_dumpint(D, L->stacksize);
    luaU_dumpint(D, static_cast<int>(L->top - L->stack));
    luaU_dumpint(D, static_cast<int>(L->base - L->stack));
    for (StkId o = L->stack; o < L->top; o++)
    {
        write_value(S, o);
    }
    luaU_dumpint(D, ttistable(gt(L)) ? number_of(S->tIndex, hvalue(gt(L)), LUA_TTABLE) : 0);
    write_call_records(S);
    if (S->last)
    {
        G(L)->protosWritten = 0;
    }
}

int lua_savestate(lua_State* L, lua_Chunkwriter writer, void* ud, lua_HostObjectCallback callback, int last)
{
    luaC_collectgarbage(L);
    SaveState S;
    std::memset(&S, 0, sizeof(S));
    S.L = L;
    S.D = DumpState{L, writer, ud};
    S.callback = callback;
    S.ud = ud;
    S.last = last;
    S.nexthashid = G(L)->nexthashid;
    GCBlock block;
    block_collection(L, &block);
    int status = luaD_rawrunprotected(L, f_save, &S);
    luaM_freearray(L, S.frames, S.sizeframes, CollectFrame);
    luaM_freearray(L, S.nested, S.sizenested, int);
    unblock_collection(L, &block);
    G(L)->nexthashid = S.nexthashid;    // the save's own tables leave no trace in later numbers
    if (status != 0)
    {
        luaD_throw(L, status);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------
// Load: what lives across the loads of one script object's threads
// ---------------------------------------------------------------------------------------

// Userdata made by a load, by the address they had when saved, so that a userdata that
// several threads shared comes back as one object. The map is a table in the state's
// registry with weak values: it belongs to the state being loaded, and a userdata that
// was collected meanwhile simply drops out of it.
static const char s_identityKey = 0;

static Table* registry_table(lua_State* L, const char* key, int create)
{
    TValue k;
    setpvalue(&k, const_cast<char*>(key));
    const TValue* v = luaH_get(hvalue(registry(L)), &k);
    if (ttistable(v))
    {
        return hvalue(v);
    }
    if (!create)
    {
        return nullptr;
    }
    Table* t = luaH_new(L, 0, 0);
    sethvalue(luaH_set(L, hvalue(registry(L)), &k), t);
    return t;
}

static void registry_release(lua_State* L, const char* key)
{
    TValue k;
    setpvalue(&k, const_cast<char*>(key));
    const TValue* v = luaH_get(hvalue(registry(L)), &k);
    if (!ttisnil(v))
    {
        setnilvalue(const_cast<TValue*>(v));
    }
}

static Table* identity_map(lua_State* L)
{
    Table* map = registry_table(L, &s_identityKey, 0);
    if (map == nullptr)
    {
        map = registry_table(L, &s_identityKey, 1);
        Table* mt = luaH_new(L, 0, 1);
        TValue mode;
        setsvalue(&mode, luaS_newliteral(L, "__mode"));
        setsvalue(luaH_set(L, mt, &mode), luaS_newliteral(L, "v"));
        map->metatable = mt;
    }
    return map;
}

static Udata* identity_find(lua_State* L, uint64_t address)
{
    TValue key;
    setpvalue(&key, reinterpret_cast<void*>(static_cast<uintptr_t>(address)));
    const TValue* v = luaH_get(identity_map(L), &key);
    return ttisuserdata(v) ? uvalue(v) : nullptr;
}

static void identity_add(lua_State* L, Udata* u, uint64_t address)
{
    TValue key;
    setpvalue(&key, reinterpret_cast<void*>(static_cast<uintptr_t>(address)));
    setuvalue(luaH_set(L, identity_map(L), &key), u);
}

// Prototypes made by a load that is not the last one are held in the registry until
// the last load: the full collection at the start of each load would otherwise free
// those that only a later thread's values use.
static const char s_protoAnchorKey = 0;

// ---------------------------------------------------------------------------------------
// Load
// ---------------------------------------------------------------------------------------

// A call record as read, before it becomes one of the thread's.
struct SavedCall
{
    int base;
    int top;
    int state;
    Proto* p;        // Lua functions: the running prototype
    int pc;          // Lua functions: index of the saved instruction position
    int tailcalls;
};

// An upvalue of a loaded Lua closure that is open on the loaded stack: it is connected
// to its slot once the stack is the thread's.
struct OpenUpvalue
{
    LClosure* closure;
    int index;
    int slot;
};

// A host closure whose saved upvalues wait in PersistLoad::upvalues.
struct PendingClosure
{
    CClosure* closure;
    int first;
};

struct PersistLoad
{
    LoadState S;
    ZIO z;
    Mbuffer buff;
    lua_HostObjectCallback callback;
    void* ud;
    int last;
    int countM;
    int countT;
    int countU;
    Table* tables;         // number -> table of list T, made on first reference
    TValue* values;        // the stack slots until they replace the thread's stack
    int sizevalues;
    Table* globalsEntries; // entries of T[1], merged into the live globals at the end
    Table* globalsMeta;
    int globalsFlags;
    TValue* upvalues;      // host-closure upvalues read, assigned at the end
    int nupvalues;
    int sizeupvalues;
    struct PendingClosure* closures;
    int nclosures;
    int sizeclosures;
    SavedCall* saved;      // the call records, likewise
    int sizesaved;
    TValue* newstack;      // the new stack while the call records are allocated
    int sizenewstack;
    int depth;
    Table* flowIndex;      // prototype -> its flow in `flows'
    TableFlow* flows;      // flows of the running prototypes of the call records
    int nflows;
    int sizeflows;
    uint32_t savedhashid;  // the saving state's creation counter
    uint32_t* hashids;     // creation numbers of M, T and U, in that order
    int nhashids;
    int sizehashids;
    LClosure** lclosures;  // Lua closures by their number in the save
    int nlclosures;
    int sizelclosures;
    UpVal** upvals;        // closed upvalues by their number in the save
    int nupvals;
    int sizeupvals;
    OpenUpvalue* opens;
    int nopens;
    int sizeopens;
    int closureDepth;
};

[[noreturn]] static void bad_integer(PersistLoad* P)
{
    luaU_error(&P->S, "bad integer");
}

static int load_number_in(PersistLoad* P, int low, int high)
{
    int n = luaU_loadint(&P->S);
    if (n < low || n > high)
    {
        bad_integer(P);
    }
    return n;
}

static Table* table_number(PersistLoad* P, int n)
{
    if (n < 1 || n > P->countT)
    {
        bad_integer(P);
    }
    const TValue* v = luaH_getnum(P->tables, n);
    if (ttistable(v))
    {
        return hvalue(v);
    }
    Table* t = luaH_new(P->S.L, 0, 0);
    t->hashid = P->hashids[P->countM + n - 1];
    sethvalue(luaH_setnum(P->S.L, P->tables, n), t);
    return t;
}

static void read_value(PersistLoad* P, TValue* out);

// The live closure of that id; its saved upvalues are assigned when the load succeeds,
// in the order the closures were read (a nested occurrence of a closure first, the
// outer one, which holds the real values, last).
static void read_host_closure(PersistLoad* P, TValue* out)
{
    lua_State* L = P->S.L;
    int id = luaU_loadint(&P->S);
    int n = luaU_loadint(&P->S);
    CClosure* c = luaF_cclosurebyid(L, id);
    if (c == nullptr || c->nupvalues != n || P->depth >= MAXVALUEDEPTH)
    {
        bad_integer(P);
    }
    TValue values[256];
    P->depth++;
    for (int i = 0; i < n; i++)
    {
        read_value(P, &values[i]);
    }
    P->depth--;
    int first = P->nupvalues;
    for (int i = 0; i < n; i++)
    {
        luaM_growvector(L, P->upvalues, P->nupvalues, P->sizeupvalues, TValue, MAX_INT, "Closure size overflow");
        P->upvalues[P->nupvalues++] = values[i];
    }
    luaM_growvector(L, P->closures, P->nclosures, P->sizeclosures, PendingClosure, MAX_INT, "Closure size overflow");
    P->closures[P->nclosures++] = PendingClosure{c, first};
    setclvalue(out, c);
}

static uint32_t read_hashid(PersistLoad* P)
{
    unsigned char b[4];
    luaU_loadblock(&P->S, b, sizeof(b));
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

// A Lua closure: one met before by its number, else a new one with its saved creation
// number and upvalues (see write_lua_closure).
static void read_lua_closure(PersistLoad* P, TValue* out)
{
    lua_State* L = P->S.L;
    Proto* p = luaF_protobyid(L, luaU_loadint(&P->S));
    int n = luaU_loadint(&P->S);
    if (p == nullptr || n != p->nups)
    {
        bad_integer(P);
    }
    int number = load_number_in(P, 1, P->nlclosures + 1);
    if (number <= P->nlclosures)
    {
        LClosure* known = P->lclosures[number - 1];
        if (known->p != p)
        {
            bad_integer(P);
        }
        setclvalue(out, known);
        return;
    }
    LClosure* c = static_cast<LClosure*>(luaF_newclosedLclosure(L, p));
    c->hashid = read_hashid(P);
    luaM_growvector(L, P->lclosures, P->nlclosures, P->sizelclosures, LClosure*, MAX_INT, "Closure size overflow");
    P->lclosures[P->nlclosures++] = c;
    if (++P->closureDepth > MAXCLOSUREDEPTH)
    {
        bad_integer(P);
    }
    for (int i = 0; i < n; i++)
    {
        int kind = luaU_loadbyte(&P->S);
        if (kind == UPVALUE_OPEN)
        {
            luaM_growvector(L, P->opens, P->nopens, P->sizeopens, OpenUpvalue, MAX_INT, "Closure size overflow");
            P->opens[P->nopens++] = OpenUpvalue{c, i, load_number_in(P, 1, MAXLOADSTACK)};
            continue;
        }
        if (kind != UPVALUE_CLOSED)
        {
            bad_integer(P);
        }
        int u = load_number_in(P, 1, P->nupvals + 1);
        if (u <= P->nupvals)
        {
            c->upvals()[i] = P->upvals[u - 1];
            continue;
        }
        UpVal* uv = c->upvals()[i];    // closed, holding nil until its value is read
        luaM_growvector(L, P->upvals, P->nupvals, P->sizeupvals, UpVal*, MAX_INT, "Closure size overflow");
        P->upvals[P->nupvals++] = uv;
        read_value(P, &uv->value);
    }
    P->closureDepth--;
    setclvalue(out, c);
}

static void read_value(PersistLoad* P, TValue* out)
{
    lua_State* L = P->S.L;
    int t = luaU_loadbyte(&P->S);
    switch (t)
    {
        case LUA_TNIL:
            setnilvalue(out);
            break;
        case LUA_TBOOLEAN:
            setbvalue(out, luaU_loadbyte(&P->S) != 0);
            break;
        case LUA_TLIGHTUSERDATA:
        {
            uint64_t p;
            luaU_loadblock(&P->S, &p, sizeof(p));
            setpvalue(out, reinterpret_cast<void*>(static_cast<uintptr_t>(p)));
            break;
        }
        case LUA_TNUMBER:
            setnvalue(out, luaU_loadnumber(&P->S));
            break;
        case LUA_TSTRING:
        {
            TString* s = luaU_loadstring(&P->S);
            if (s == nullptr)
            {
                bad_integer(P);    // a string value always has a size
            }
            setsvalue(out, s);
            break;
        }
        case LUA_TTABLE:
            sethvalue(out, table_number(P, luaU_loadint(&P->S)));
            break;
        case LUA_TFUNCTION:
        {
            if (luaU_loadbyte(&P->S) != 0)
            {
                read_host_closure(P, out);
                break;
            }
            read_lua_closure(P, out);
            break;
        }
        case LUA_TUSERDATA:
        {
            int n = load_number_in(P, 0, P->countU);
            if (n == 0)
            {
                setnilvalue(out);    // the host left it out of the save
            }
            else
            {
                setuvalue(out, static_cast<Udata*>(L->udataList.items[n - 1]));
            }
            break;
        }
        case LUA_TTHREAD:
        {
            int n = luaU_loadint(&P->S);
            lua_State* thread = (n == 0) ? nullptr : luaE_threadbynumber(L, n);
            if (n != 0 && thread == nullptr)
            {
                bad_integer(P);
            }
            if (thread == nullptr)
            {
                setnilvalue(out);    // the main thread is not in the thread table
            }
            else
            {
                setthvalue(out, thread);
            }
            break;
        }
        default:
            bad_integer(P);
    }
}

static void read_entries(PersistLoad* P, Table* t)
{
    for (;;)
    {
        TValue key;
        TValue value;
        read_value(P, &key);
        if (ttisnil(&key))
        {
            break;
        }
        read_value(P, &value);
        if (!ttisnil(&value))
        {
            *luaH_set(P->S.L, t, &key) = value;
        }
    }
    t->flags = static_cast<lu_byte>(luaU_loadbyte(&P->S));
}

static Table* read_metatable_reference(PersistLoad* P)
{
    if (luaU_loadbyte(&P->S) == 0)
    {
        return nullptr;
    }
    int n = load_number_in(P, 1, P->countM);
    return static_cast<Table*>(P->S.L->metatableList.items[n - 1]);
}

static void read_prototypes(PersistLoad* P)
{
    lua_State* L = P->S.L;
    luaU_loadint(&P->S);    // host-closure count of the saving state: informative only
    int n = luaU_loadint(&P->S);
    for (int i = 0; i < n; i++)
    {
        Proto* p = luaU_loadfunction(&P->S, nullptr);
        if (!P->last)
        {
            setclvalue(luaH_setnum(L, registry_table(L, &s_protoAnchorKey, 1), p->id), luaF_newclosedLclosure(L, p));
        }
    }
}

// List U: each userdata is the one a previous thread of this load made for the same
// saved address, or a new zeroed block of the saved length.
static void read_udata_list(PersistLoad* P)
{
    lua_State* L = P->S.L;
    for (int i = 0; i < P->countU; i++)
    {
        uint64_t address;
        luaU_loadblock(&P->S, &address, sizeof(address));
        int length = load_number_in(P, 0, MAXLOADUDATA);
        Udata* u = identity_find(L, address);
        if (u == nullptr)
        {
            u = luaS_newudata(L, static_cast<size_t>(length));
            u->hashid = P->hashids[P->countM + P->countT + i];
            std::memset(udata_block(u), 0, static_cast<size_t>(length));
            identity_add(L, u, address);
        }
        list_append(L, &L->udataList, u, "Udata size overflow");
    }
}

// The creation numbers: arriving one by one, so the array grows with them and a
// damaged count runs into the end of the stream before it costs memory.
static void read_hashids(PersistLoad* P)
{
    lua_State* L = P->S.L;
    if (P->countM < 0 || P->countU < 0 ||
        static_cast<long long>(P->countM) + P->countT + P->countU > MAX_INT)
    {
        bad_integer(P);
    }
    P->savedhashid = read_hashid(P);
    int total = P->countM + P->countT + P->countU;
    for (int i = 0; i < total; i++)
    {
        luaM_growvector(L, P->hashids, P->nhashids, P->sizehashids, uint32_t, MAX_INT, "Table size overflow");
        P->hashids[P->nhashids++] = read_hashid(P);
    }
}

static void read_objects(PersistLoad* P)
{
    lua_State* L = P->S.L;
    P->countM = luaU_loadint(&P->S);
    P->countT = luaU_loadint(&P->S);
    P->countU = luaU_loadint(&P->S);
    if (P->countT < 1 || !ttistable(gt(L)))
    {
        bad_integer(P);    // T[1] is always the globals table
    }
    read_hashids(P);
    P->tables = luaH_new(L, 0, 0);
    sethvalue(luaH_setnum(L, P->tables, 1), hvalue(gt(L)));
    read_udata_list(P);
    for (int i = 0; i < P->countM; i++)
    {
        Table* mt = luaH_new(L, 0, 0);
        mt->hashid = P->hashids[i];
        list_append(L, &L->metatableList, mt, "Table size overflow");
        read_entries(P, mt);
    }
    for (int i = 1; i <= P->countT; i++)
    {
        Table* t = table_number(P, i);
        Table* mt = read_metatable_reference(P);
        if (i == 1)
        {
            // the live globals change only once the whole load has succeeded
            P->globalsMeta = mt;
            P->globalsEntries = luaH_new(L, 0, 0);
            read_entries(P, P->globalsEntries);
            P->globalsFlags = P->globalsEntries->flags;
        }
        else
        {
            if (mt != nullptr)
            {
                t->metatable = mt;
            }
            read_entries(P, t);
        }
        list_append(L, &L->tableList, t, "Table size overflow");
    }
    for (int i = 0; i < P->countU; i++)
    {
        Udata* u = static_cast<Udata*>(L->udataList.items[i]);
        Table* mt = read_metatable_reference(P);
        if (mt != nullptr)
        {
            u->metatable = mt;
        }
        if (P->callback != nullptr)
        {
            P->callback(L, LUA_HOSTOBJ_READ, i, udata_block(u), u->len, P->ud);
        }
    }
}

struct StackShape
{
    int size;
    int top;
    int base;
};

static void read_stack(PersistLoad* P, StackShape* shape)
{
    lua_State* L = P->S.L;
    shape->size = load_number_in(P, BASIC_STACK_SIZE + EXTRA_STACK, MAXLOADSTACK);
    int usable = shape->size - EXTRA_STACK;
    shape->top = load_number_in(P, 1, usable);
    shape->base = load_number_in(P, 1, shape->top);
    // slots arrive one by one: grow the holding array with them
    for (int i = 0; i < shape->top; i++)
    {
        if (i == P->sizevalues)
        {
            int newsize = (P->sizevalues == 0) ? 64 : P->sizevalues * 2;
            if (newsize > shape->top)
            {
                newsize = shape->top;
            }
            luaM_reallocvector(L, P->values, P->sizevalues, newsize, TValue);
            for (int j = P->sizevalues; j < newsize; j++)
            {
                setnilvalue(&P->values[j]);
            }
            P->sizevalues = newsize;
        }
        read_value(P, &P->values[i]);
    }
}

static const TValue* slot_value(PersistLoad* P, const StackShape* shape, int slot)
{
    return (slot >= 0 && slot < shape->top) ? &P->values[slot] : &luaO_nilobject;
}

// A frame's function slot must hold what runs in it: a Lua closure of its
// prototype, or a host closure.
static int frame_function_ok(PersistLoad* P, const StackShape* shape, const SavedCall* c)
{
    const TValue* f = slot_value(P, shape, c->base - 1);
    if (!ttisfunction(f))
    {
        return 0;
    }
    if (c->state & CI_C)
    {
        return clvalue(f)->isC;
    }
    return !clvalue(f)->isC && static_cast<LClosure*>(clvalue(f))->p == c->p;
}

// The instruction before a frame's saved position must be the call whose results the
// frame above delivers (by returning, or by being resumed after a yield), aimed at
// that frame's function slot. A script frame above was entered by a CALL (a tail call
// replaces its caller's frame); a host function that yielded may also have been
// reached by a tail call, as in `return coroutine.yield(x)'.
static int calls_frame_above(const SavedCall* c, const SavedCall* above)
{
    if (c->pc < 1 || c->pc >= c->p->sizecode)
    {
        return 0;
    }
    Instruction i = c->p->code[c->pc - 1];
    OpCode op = GET_OPCODE(i);
    int call = (op == OP_CALL) || (op == OP_TAILCALL && (above->state & CI_C));
    return call && above->base - 1 == c->base + GETARG_A(i);
}

// The flow of a prototype's code, worked out once for all its frames: a deep
// recursion saves thousands of frames of one function.
static const TableFlow* frame_flow(PersistLoad* P, const Proto* p)
{
    lua_State* L = P->S.L;
    if (P->flowIndex == nullptr)
    {
        P->flowIndex = luaH_new(L, 0, 0);
    }
    TValue key;
    setpvalue(&key, const_cast<Proto*>(p));
    const TValue* known = luaH_get(P->flowIndex, &key);
    if (ttisnumber(known))
    {
        return &P->flows[static_cast<int>(nvalue(known))];
    }
    luaM_growvector(L, P->flows, P->nflows, P->sizeflows, TableFlow, MAX_INT, "Proto size overflow");
    luaU_openflow(&P->flows[P->nflows], L, p);
    setnvalue(luaH_set(L, P->flowIndex, &key), P->nflows);
    return &P->flows[P->nflows++];
}

// A script frame carries on at its saved position with the registers it was saved
// with: those that the code there relies on holding a table must hold one, and an
// instruction that takes open results (when a hook yielded just before it) must find
// the stack top at or above its first value.
static int frame_registers_ok(PersistLoad* P, const StackShape* shape, const SavedCall* c, int current)
{
    TableRegisters tables;
    if (!luaU_flowtables(frame_flow(P, c->p), c->pc, &tables))
    {
        return 0;    // no path of the code leads there
    }
    for (int r = 0; r < c->p->maxstacksize; r++)
    {
        if (luaU_istableregister(&tables, r) && !ttistable(slot_value(P, shape, c->base + r)))
        {
            return 0;
        }
    }
    if (current)
    {
        Instruction i = c->p->code[c->pc];
        OpCode op = GET_OPCODE(i);
        int first = c->base + GETARG_A(i) + ((op == OP_CALL || op == OP_TAILCALL) ? 1 : 0);
        int open = (op == OP_SETLISTO) ||
                   ((op == OP_CALL || op == OP_TAILCALL || op == OP_RETURN) && GETARG_B(i) == 0);
        if (open && shape->top < first)
        {
            return 0;
        }
    }
    return 1;
}

static void check_calls(PersistLoad* P, const StackShape* shape, const SavedCall* calls, int current)
{
    int usable = shape->size - EXTRA_STACK;
    for (int i = 0; i <= current; i++)
    {
        const SavedCall* c = &calls[i];
        int ok = (c->state & ~CI_ALLBITS) == 0 && c->top <= usable;
        // only a script frame calls in the interpreter's loop: a script function
        // returning into a host frame marked so would look for its call instruction
        ok = ok && !((c->state & CI_C) && (c->state & CI_CALLING));
        if (i == 0)
        {
            ok = ok && (c->state & CI_C);
        }
        else
        {
            ok = ok && c->base > calls[i - 1].base && c->base - 1 < shape->top && frame_function_ok(P, shape, c);
        }
        if (ok && !(c->state & CI_C))
        {
            ok = c->base + c->p->maxstacksize <= usable && c->pc <= c->p->sizecode;
            if (ok && i < current && (c->state & CI_CALLING))
            {
                ok = !(calls[i + 1].state & CI_C) && calls_frame_above(c, &calls[i + 1]);
            }
            if (ok && i == current)
            {
                ok = c->pc < c->p->sizecode;    // a yield inside a hook continues here
            }
            ok = ok && frame_registers_ok(P, shape, c, i == current);
        }
        if (ok && i == current && i > 0 && (c->state & CI_C) && (c->state & CI_YIELD))
        {
            // resuming finishes the CALL of the Lua frame below
            const SavedCall* caller = &calls[i - 1];
            ok = !(caller->state & CI_C) && calls_frame_above(caller, c);
        }
        if (!ok)
        {
            bad_integer(P);
        }
    }
    if (calls[current].base != shape->base)
    {
        bad_integer(P);
    }
}

static void read_calls(PersistLoad* P, const StackShape* shape, int* count, int* current)
{
    lua_State* L = P->S.L;
    *count = load_number_in(P, 1, MAXLOADCALLS);
    if (luaU_loadint(&P->S) != *count)
    {
        bad_integer(P);
    }
    *current = load_number_in(P, 0, *count - 1);
    P->saved = luaM_newvector(L, *current + 1, SavedCall);
    P->sizesaved = *current + 1;
    for (int i = 0; i <= *current; i++)
    {
        SavedCall* c = &P->saved[i];
        c->base = load_number_in(P, 1, shape->size);
        c->top = load_number_in(P, c->base, shape->size);
        c->state = luaU_loadint(&P->S);
        c->p = nullptr;
        c->pc = 0;
        c->tailcalls = 0;
        if (!(c->state & CI_C))
        {
            c->p = luaF_protobyid(L, luaU_loadint(&P->S));
            c->pc = luaU_loadint(&P->S);
            c->tailcalls = luaU_loadint(&P->S);
            if (c->p == nullptr)
            {
                bad_integer(P);
            }
        }
    }
    check_calls(P, shape, P->saved, *current);
}

// Everything has been read and checked: the thread takes the new stack and records.
// Allocation comes first, so a memory error leaves the thread as it was.
static void commit(PersistLoad* P, const StackShape* shape, Table* globals, int count, int current)
{
    lua_State* L = P->S.L;
    TValue* stack = luaM_newvector(L, shape->size, TValue);
    CallInfo* cis = nullptr;
    {
        // keep `stack' accounted if the second allocation fails
        P->newstack = stack;
        P->sizenewstack = shape->size;
        cis = luaM_newvector(L, count, CallInfo);
        P->newstack = nullptr;
        P->sizenewstack = 0;
    }
    for (int i = 0; i < shape->size; i++)
    {
        setnilvalue(&stack[i]);
    }
    for (int i = 0; i < shape->top; i++)
    {
        stack[i] = P->values[i];
    }
    for (int i = 0; i < count; i++)
    {
        cis[i] = CallInfo{stack + 1, stack + 1, CI_C, nullptr, 0, nullptr};
    }
    for (int i = 0; i <= current; i++)
    {
        const SavedCall* c = &P->saved[i];
        CallInfo* ci = &cis[i];
        ci->base = stack + c->base;
        ci->top = stack + c->top;
        ci->state = c->state;
        ci->savedpc = (c->p != nullptr) ? c->p->code + c->pc : nullptr;
        ci->tailcalls = c->tailcalls;
        ci->lastpc = nullptr;
    }
    luaF_close(L, L->stack);    // the old stack's open upvalues keep their values
    luaM_freearray(L, L->stack, L->stacksize, TValue);
    luaM_freearray(L, L->base_ci, L->size_ci, CallInfo);
    L->stack = stack;
    L->stacksize = shape->size;
    L->stack_last = stack + shape->size - 1 - EXTRA_STACK;
    L->top = stack + shape->top;
    L->base = stack + shape->base;
    L->base_ci = cis;
    L->size_ci = static_cast<unsigned short>(count);
    L->end_ci = cis + count;
    L->ci = cis + current;

    Table* live = static_cast<Table*>(L->tableList.items[0]);
    TValue kv[2];
    setnilvalue(&kv[0]);
    while (luaH_next(L, P->globalsEntries, kv))
    {
        *luaH_set(L, live, &kv[0]) = kv[1];
    }
    if (P->globalsMeta != nullptr)
    {
        live->metatable = P->globalsMeta;
    }
    live->flags = static_cast<lu_byte>(P->globalsFlags);
    for (int i = 0; i < P->nclosures; i++)
    {
        CClosure* c = P->closures[i].closure;
        for (int k = 0; k < c->nupvalues; k++)
        {
            c->upvalue()[k] = P->upvalues[P->closures[i].first + k];
        }
    }
    for (int i = 0; i < P->nopens; i++)
    {
        const OpenUpvalue* o = &P->opens[i];
        o->closure->upvals()[o->index] = luaF_findupval(L, L->stack + o->slot);
    }
    sethvalue(gt(L), globals);
}

static void f_load(lua_State* L, void* ud)
{
    PersistLoad* P = static_cast<PersistLoad*>(ud);
    free_lists(L);
    luaU_loadheader(&P->S);
    read_prototypes(P);
    read_objects(P);
    StackShape shape;
    read_stack(P, &shape);
    for (int i = 0; i < P->nopens; i++)
    {
        if (P->opens[i].slot >= shape.top)
        {
            bad_integer(P);    // an open upvalue lives in a slot in use
        }
    }
    Table* globals = table_number(P, luaU_loadint(&P->S));
    int count = 0;
    int current = 0;
    read_calls(P, &shape, &count, &current);
    commit(P, &shape, globals, count, current);
}

int lua_loadstate(lua_State* L, lua_Chunkreader reader, void* ud, const char* chunkname,
                  lua_HostObjectCallback callback, int last)
{
    luaC_collectgarbage(L);
    PersistLoad P;
    std::memset(&P, 0, sizeof(P));
    luaZ_init(&P.z, reader, ud, chunkname);
    luaZ_initbuffer(L, &P.buff);
    luaU_initload(&P.S, L, &P.z, &P.buff, chunkname);
    P.S.keepIds = 1;
    P.callback = callback;
    P.ud = ud;
    P.last = last;
    uint32_t nexthashid = G(L)->nexthashid;
    GCBlock block;
    block_collection(L, &block);
    int status = luaD_rawrunprotected(L, f_load, &P);
    // later objects are numbered on from the saving state's counter (or on from ours,
    // should that be ahead); the loader's own tables leave no trace
    G(L)->nexthashid = (status == 0 && P.savedhashid > nexthashid) ? P.savedhashid : nexthashid;
    luaM_freearray(L, P.hashids, P.sizehashids, uint32_t);
    luaM_freearray(L, P.lclosures, P.sizelclosures, LClosure*);
    luaM_freearray(L, P.upvals, P.sizeupvals, UpVal*);
    luaM_freearray(L, P.opens, P.sizeopens, OpenUpvalue);
    luaZ_freebuffer(L, &P.buff);
    luaM_freearray(L, P.values, P.sizevalues, TValue);
    luaM_freearray(L, P.saved, P.sizesaved, SavedCall);
    luaM_freearray(L, P.newstack, P.sizenewstack, TValue);
    luaM_freearray(L, P.upvalues, P.sizeupvalues, TValue);
    luaM_freearray(L, P.closures, P.sizeclosures, PendingClosure);
    for (int i = 0; i < P.nflows; i++)
    {
        luaU_closeflow(&P.flows[i]);
    }
    luaM_freearray(L, P.flows, P.sizeflows, TableFlow);
    luaU_releaseprotos(&P.S, status != 0);
    if (status != 0 || last)
    {
        // a failed load leaves userdata and prototypes nobody may reach: forget them
        registry_release(L, &s_identityKey);
        registry_release(L, &s_protoAnchorKey);
    }
    unblock_collection(L, &block);
    if (status != 0)
    {
        luaD_throw(L, status);
    }
    return 1;
}
