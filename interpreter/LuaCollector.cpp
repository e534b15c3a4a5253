// Stop-the-world mark and sweep. Roots: the registry, the default metatable, the main
// thread, the running thread and the fixed closures made by lua_getfunctionbyid.
// Marking uses a gray list threaded through the objects, so deep structures never
// recurse on the native stack. Weak tables ("__mode") are cleared after marking and
// userdata with "__gc" are finalised after the sweep.

#include "interpreter/LuaObjects.h"

#define setbit(x, b) ((x) |= static_cast<lu_byte>(1u << (b)))
#define resetbit(x, b) ((x) &= static_cast<lu_byte>(~(1u << (b))))
#define testbit(x, b) ((x) & (1u << (b)))

#define ismarked(o) testbit((o)->marked, MARKBIT)
#define isfixed(o) testbit((o)->marked, FIXEDBIT)
#define isfinalized(u) testbit((u)->marked, FINALIZEDBIT)

static void reallymarkobject(global_State* g, GCObject* o);

static inline void markobject(global_State* g, GCObject* o)
{
    if (o != nullptr && !ismarked(o))
    {
        reallymarkobject(g, o);
    }
}

static inline void markvalue(global_State* g, const TValue* v)
{
    if (iscollectable(v) && !ismarked(gcvalue(v)))
    {
        reallymarkobject(g, gcvalue(v));
    }
}

static GCObject** gclistof(GCObject* o)
{
    switch (o->tt)
    {
        case LUA_TTABLE:
            return &static_cast<Table*>(o)->gclist;
        case LUA_TFUNCTION:
            return &static_cast<Closure*>(o)->gclist;
        case LUA_TPROTO:
            return &static_cast<Proto*>(o)->gclist;
        default:
            return &static_cast<lua_State*>(o)->gclist;
    }
}

static void reallymarkobject(global_State* g, GCObject* o)
{
    setbit(o->marked, MARKBIT);
    switch (o->tt)
    {
        case LUA_TSTRING:
            return;
        case LUA_TUSERDATA:
            markobject(g, static_cast<Udata*>(o)->metatable);
            return;
        case LUA_TUPVAL:
        {
            UpVal* uv = static_cast<UpVal*>(o);
            markvalue(g, uv->v);
            return;
        }
        default:
            *gclistof(o) = g->grayList;
            g->grayList = o;
            return;
    }
}

static void traversetable(global_State* g, Table* h)
{
    int weakkey = 0;
    int weakvalue = 0;
    markobject(g, h->metatable);
    const TValue* mode = gfasttm(g, h->metatable, TM_MODE);
    resetbit(h->marked, KEYWEAKBIT);
    resetbit(h->marked, VALUEWEAKBIT);
    if (mode != nullptr && ttisstring(mode))
    {
        weakkey = (std::strchr(getstr(tsvalue(mode)), 'k') != nullptr);
        weakvalue = (std::strchr(getstr(tsvalue(mode)), 'v') != nullptr);
        if (weakkey || weakvalue)
        {
            if (weakkey)
            {
                setbit(h->marked, KEYWEAKBIT);
            }
            if (weakvalue)
            {
                setbit(h->marked, VALUEWEAKBIT);
            }
            h->gclist = g->weakList;
            g->weakList = h;
        }
    }
    if (!weakvalue)
    {
        for (int i = 0; i < h->sizearray; i++)
        {
            markvalue(g, &h->array[i]);
        }
    }
    for (int i = sizenode(h) - 1; i >= 0; i--)
    {
        Node* n = gnode(h, i);
        if (!ttisnil(gval(n)))
        {
            if (!weakkey)
            {
                markvalue(g, gkey(n));
            }
            if (!weakvalue)
            {
                markvalue(g, gval(n));
            }
        }
    }
}

static void traverseproto(global_State* g, Proto* f)
{
    markobject(g, f->source);
    for (int i = 0; i < f->sizek; i++)
    {
        markvalue(g, &f->k[i]);
    }
    for (int i = 0; i < f->sizeupvalues; i++)
    {
        markobject(g, f->upvalues[i]);
    }
    for (int i = 0; i < f->sizep; i++)
    {
        markobject(g, f->p[i]);
    }
    for (int i = 0; i < f->sizelocvars; i++)
    {
        markobject(g, f->locvars[i].varname);
    }
}

static void traverseclosure(global_State* g, Closure* cl)
{
    if (cl->isC)
    {
        CClosure* c = static_cast<CClosure*>(cl);
        for (int i = 0; i < cl->nupvalues; i++)
        {
            markvalue(g, &c->upvalue()[i]);
        }
        return;
    }
    LClosure* l = static_cast<LClosure*>(cl);
    markobject(g, l->p);
    markvalue(g, &l->g);
    for (int i = 0; i < cl->nupvalues; i++)
    {
        UpVal* u = l->upvals()[i];
        if (u == nullptr)
        {
            continue;
        }
        if (u->v != &u->value)
        {
            markvalue(g, u->v);    // open: the slot may outlive an unreachable thread
        }
        else if (!ismarked(u))
        {
            setbit(u->marked, MARKBIT);
            markvalue(g, u->v);
        }
    }
}

static void checkstacksizes(lua_State* L, StkId max)
{
    int used = static_cast<int>(L->ci - L->base_ci);
    if (4 * used < L->size_ci && 2 * BASIC_CI_SIZE < L->size_ci)
    {
        luaD_reallocCI(L, L->size_ci / 2);
    }
    used = static_cast<int>(max - L->stack);
    if (4 * used < L->stacksize && 2 * (BASIC_STACK_SIZE + EXTRA_STACK) < L->stacksize)
    {
        luaD_reallocstack(L, L->stacksize / 2);
    }
}

static void traversestack(global_State* g, lua_State* L1)
{
    markvalue(g, gt(L1));
    if (L1->stack == nullptr)    // creation failed half-way
    {
        return;
    }
    StkId lim = L1->top;
    for (CallInfo* ci = L1->base_ci; ci <= L1->ci; ci++)
    {
        if (lim < ci->top)
        {
            lim = ci->top;
        }
    }
    StkId o = L1->stack;
    for (; o < L1->top; o++)
    {
        markvalue(g, o);
    }
    for (; o <= lim && o < L1->stack + L1->stacksize; o++)
    {
        setnilvalue(o);
    }
    checkstacksizes(L1, lim);
}

static void propagatemarks(global_State* g)
{
    while (g->grayList != nullptr)
    {
        GCObject* o = g->grayList;
        GCObject** link = gclistof(o);
        g->grayList = *link;
        *link = nullptr;
        switch (o->tt)
        {
            case LUA_TTABLE:
                traversetable(g, static_cast<Table*>(o));
                break;
            case LUA_TFUNCTION:
                traverseclosure(g, static_cast<Closure*>(o));
                break;
            case LUA_TPROTO:
                traverseproto(g, static_cast<Proto*>(o));
                break;
            case LUA_TTHREAD:
                traversestack(g, static_cast<lua_State*>(o));
                break;
            default:
                break;
        }
    }
}

// An entry a weak table must drop: a collectable object nobody else reached, or, as a
// value, a userdata whose finaliser is due or has run. Strings are values, never
// dropped (they are marked here instead).
static int iscleared(const TValue* o, int iskey)
{
    if (!iscollectable(o))
    {
        return 0;
    }
    if (ttisstring(o))
    {
        setbit(gcvalue(o)->marked, MARKBIT);
        return 0;
    }
    return !ismarked(gcvalue(o)) || (!iskey && ttisuserdata(o) && isfinalized(uvalue(o)));
}

static void clearvalues(Table* h)
{
    for (int i = 0; i < h->sizearray; i++)
    {
        if (iscleared(&h->array[i], 0))
        {
            setnilvalue(&h->array[i]);
        }
    }
    for (int i = sizenode(h) - 1; i >= 0; i--)
    {
        Node* n = gnode(h, i);
        if (!ttisnil(gval(n)) && iscleared(gval(n), 0))
        {
            setnilvalue(gval(n));
        }
    }
}

// Weak values are dropped before unreached userdata are kept alive for their
// finalisers: a weak table must never hand out a userdata whose finaliser has run
// (its host object may be gone by then). Weak keys wait for the final clearing.
static void clearweakvalues(global_State* g)
{
    for (GCObject* l = g->weakList; l != nullptr; l = static_cast<Table*>(l)->gclist)
    {
        Table* h = static_cast<Table*>(l);
        if (testbit(h->marked, VALUEWEAKBIT))
        {
            clearvalues(h);
        }
    }
}

static void cleartables(global_State* g)
{
    GCObject* l = g->weakList;
    while (l != nullptr)
    {
        Table* h = static_cast<Table*>(l);
        if (testbit(h->marked, VALUEWEAKBIT))
        {
            clearvalues(h);
        }
        if (testbit(h->marked, KEYWEAKBIT))
        {
            for (int i = sizenode(h) - 1; i >= 0; i--)
            {
                Node* n = gnode(h, i);
                if (!ttisnil(gval(n)) && iscleared(gkey(n), 1))
                {
                    setnilvalue(gval(n));
                }
            }
        }
        l = h->gclist;
        h->gclist = nullptr;
    }
    g->weakList = nullptr;
}

static void freeobj(lua_State* L, GCObject* o)
{
    switch (o->tt)
    {
        case LUA_TPROTO:
            luaF_freeproto(L, static_cast<Proto*>(o));
            break;
        case LUA_TFUNCTION:
            luaF_freeclosure(L, static_cast<Closure*>(o));
            break;
        case LUA_TUPVAL:
            luaM_freelem(L, static_cast<UpVal*>(o));
            break;
        case LUA_TTABLE:
            luaH_free(L, static_cast<Table*>(o));
            break;
        case LUA_TTHREAD:
            luaE_freethread(L, static_cast<lua_State*>(o));
            break;
        case LUA_TSTRING:
            G(L)->strt.nuse--;
            luaM_free(L, o, sizestring(static_cast<TString*>(o)->len));
            break;
        case LUA_TUSERDATA:
            luaM_free(L, o, sizeudata(static_cast<Udata*>(o)->len));
            break;
        default:
            break;
    }
}

static void sweeplist(lua_State* L, GCObject** p, int all)
{
    GCObject* curr;
    while ((curr = *p) != nullptr)
    {
        if (!all && (ismarked(curr) || isfixed(curr)))
        {
            resetbit(curr->marked, MARKBIT);
            p = &curr->next;
        }
        else
        {
            *p = curr->next;
            freeobj(L, curr);
        }
    }
}

static void sweepstrings(lua_State* L, int all)
{
    for (int i = 0; i < G(L)->strt.size; i++)
    {
        sweeplist(L, &G(L)->strt.hash[i], all);
    }
}

static void checkSizes(lua_State* L)
{
    global_State* g = G(L);
    if (g->strt.nuse < static_cast<lu_hash>(g->strt.size / 4) && g->strt.size > MINSTRTABSIZE * 2)
    {
        luaS_resize(L, g->strt.size / 2);
    }
    if (luaZ_sizebuffer(&g->buff) > LUA_MINBUFFER * 2)
    {
        size_t newsize = luaZ_sizebuffer(&g->buff) / 2;
        luaZ_resizebuffer(L, &g->buff, newsize);
    }
}

void luaC_link(lua_State* L, GCObject* o, lu_byte tt)
{
    global_State* g = G(L);
    o->next = g->rootgc;
    g->rootgc = o;
    o->marked = g->sweeping ? static_cast<lu_byte>(1u << MARKBIT) : 0;
    o->tt = tt;
    o->hashid = 0;
    if (tt == LUA_TTABLE || tt == LUA_TFUNCTION || tt == LUA_TTHREAD)
    {
        o->hashid = g->nexthashid++;    // prototypes and upvalues are never keys: they take none
    }
}

// Moves unreached userdata with a "__gc" metamethod to the finalisation list.
size_t luaC_separateudata(lua_State* L)
{
    size_t deadmem = 0;
    GCObject** p = &G(L)->rootudata;
    GCObject* curr;
    GCObject* collected = nullptr;
    GCObject** lastcollected = &collected;
    while ((curr = *p) != nullptr)
    {
        Udata* u = static_cast<Udata*>(curr);
        if (ismarked(curr) || isfinalized(u))
        {
            p = &curr->next;
        }
        else if (fasttm(L, u->metatable, TM_GC) == nullptr)
        {
            setbit(u->marked, FINALIZEDBIT);    // needs no finaliser
            p = &curr->next;
        }
        else
        {
            setbit(u->marked, FINALIZEDBIT);    // finalised once, never separated again
            deadmem += sizeudata(u->len);
            *p = curr->next;
            curr->next = nullptr;
            *lastcollected = curr;
            lastcollected = &curr->next;
        }
    }
    *lastcollected = G(L)->tmudata;
    G(L)->tmudata = collected;
    return deadmem;
}

static void do1gcTM(lua_State* L, Udata* udata)
{
    const TValue* tm = fasttm(L, udata->metatable, TM_GC);
    if (tm != nullptr)
    {
        setobj(L->top, tm);
        setuvalue(L->top + 1, udata);
        L->top += 2;
        luaD_call(L, L->top - 2, 0);
    }
}

static void callGCTM(lua_State* L)
{
    lu_byte oldah = L->allowhook;
    L->allowhook = 0;
    luaD_checkstack(L, 3);
    L->top++;    // keeps the userdata while its finaliser runs
    while (G(L)->tmudata != nullptr)
    {
        GCObject* o = G(L)->tmudata;
        Udata* udata = static_cast<Udata*>(o);
        G(L)->tmudata = udata->next;
        udata->next = G(L)->rootudata;
        G(L)->rootudata = o;
        setuvalue(L->top - 1, udata);
        resetbit(o->marked, MARKBIT);
        do1gcTM(L, udata);
    }
    L->top--;
    L->allowhook = oldah;
}

void luaC_callallgcTM(lua_State* L)
{
    luaC_separateudata(L);
    callGCTM(L);
}

static void markroots(lua_State* L)
{
    global_State* g = G(L);
    g->grayList = nullptr;
    g->weakList = nullptr;
    // the main thread is not on the object list, so no sweep clears its mark
    resetbit(g->mainthread->marked, MARKBIT);
    markobject(g, g->mainthread);
    markobject(g, L);
    markvalue(g, registry(L));
    markvalue(g, defaultmeta(L));
    for (GCObject* o = g->rootgc; o != nullptr; o = o->next)
    {
        if (isfixed(o) && o->tt == LUA_TFUNCTION)
        {
            markobject(g, o);
        }
    }
    propagatemarks(g);
}

void luaC_collectgarbage(lua_State* L)
{
    global_State* g = G(L);
    markroots(L);
    clearweakvalues(g);
    size_t deadmem = luaC_separateudata(L);
    for (GCObject* u = g->tmudata; u != nullptr; u = u->next)
    {
        resetbit(u->marked, MARKBIT);
        reallymarkobject(g, u);
    }
    propagatemarks(g);
    cleartables(g);
    g->sweeping = 1;
    sweepstrings(L, 0);
    sweeplist(L, &g->rootgc, 0);
    sweeplist(L, &g->rootudata, 0);
    g->sweeping = 0;
    checkSizes(L);
    lu_mem twice = 2 * g->nblocks;
    g->GCthreshold = (twice > deadmem) ? twice - deadmem : 0;
    callGCTM(L);
}

// Frees every object, fixed ones included (closing a state).
void luaC_sweepall(lua_State* L)
{
    global_State* g = G(L);
    g->sweeping = 0;
    sweeplist(L, &g->rootudata, 1);
    sweepstrings(L, 1);
    // freeing threads may close upvalues onto the list: repeat until empty
    while (g->rootgc != nullptr)
    {
        sweeplist(L, &g->rootgc, 1);
    }
}
