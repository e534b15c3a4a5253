// Interpreter states, threads and the thread table, and the metamethod names.
// A global state is shared by the main thread and every thread lua_newthread makes.
// Threads are numbered by their 1-based position in the thread table; the main
// thread is not in it. The table does not keep threads alive: a collected thread is
// removed and every later thread moves down one place.

#include "interpreter/LuaObjects.h"

#include <cstdlib>

void luaX_init(lua_State* L);
void luaL_installdefaultfilelayer(lua_State* L);

// ---------------------------------------------------------------------------------------
// Metamethods
// ---------------------------------------------------------------------------------------

void luaT_init(lua_State* L)
{
    static const char* const luaT_eventname[] = {"__index", "__newindex", "__gc", "__mode", "__eq",
                                                 "__add", "__sub", "__mul", "__div", "__pow",
                                                 "__unm", "__lt", "__le", "__concat", "__call"};
    for (int i = 0; i < TM_N; i++)
    {
        G(L)->tmname[i] = luaS_new(L, luaT_eventname[i]);
        luaS_fix(G(L)->tmname[i]);
    }
}

// Looks up a metamethod; an absent "fast" one (the first five events) is remembered in
// the table's flags so the next look-up costs one bit test.
const TValue* luaT_gettm(Table* events, TMS event, TString* ename)
{
    const TValue* tm = luaH_getstr(events, ename);
    if (ttisnil(tm))
    {
        if (event <= TM_EQ)
        {
            events->flags |= static_cast<lu_byte>(1u << event);
        }
        return nullptr;
    }
    return tm;
}

const TValue* luaT_gettmbyobj(lua_State* L, const TValue* o, TMS event)
{
    TString* ename = G(L)->tmname[event];
    switch (ttype(o))
    {
        case LUA_TTABLE:
            return luaH_getstr(hvalue(o)->metatable, ename);
        case LUA_TUSERDATA:
            return luaH_getstr(uvalue(o)->metatable, ename);
        default:
            return &luaO_nilobject;
    }
}

// ---------------------------------------------------------------------------------------
// Stacks
// ---------------------------------------------------------------------------------------

static void stack_init(lua_State* L1, lua_State* L)
{
    L1->stack = luaM_newvector(L, BASIC_STACK_SIZE + EXTRA_STACK, TValue);
    L1->stacksize = BASIC_STACK_SIZE + EXTRA_STACK;
    for (int i = 0; i < L1->stacksize; i++)
    {
        setnilvalue(L1->stack + i);
    }
    L1->top = L1->stack;
    L1->stack_last = L1->stack + (L1->stacksize - EXTRA_STACK) - 1;
    L1->base_ci = luaM_newvector(L, BASIC_CI_SIZE, CallInfo);
    L1->ci = L1->base_ci;
    L1->ci->state = CI_C;    // not a Lua function
    L1->ci->savedpc = nullptr;
    L1->ci->tailcalls = 0;
    L1->ci->lastpc = nullptr;
    setnilvalue(L1->top++);    // the slot of the base function
    L1->base = L1->ci->base = L1->top;
    L1->ci->top = L1->top + LUA_MINSTACK;
    L1->size_ci = BASIC_CI_SIZE;
    L1->end_ci = L1->base_ci + L1->size_ci;
}

static void freestack(lua_State* L, lua_State* L1)
{
    luaM_freearray(L, L1->base_ci, L1->size_ci, CallInfo);
    luaM_freearray(L, L1->stack, L1->stacksize, TValue);
}

static void preinit_state(lua_State* L)
{
    L->stack = nullptr;
    L->stacksize = 0;
    L->errorJmp = nullptr;
    L->hook = nullptr;
    L->hookmask = 0;
    L->hookinit = 0;
    L->basehookcount = 0;
    L->allowhook = 1;
    resethookcount(L);
    L->openupval = nullptr;
    L->size_ci = 0;
    L->nCcalls = 0;
    L->base_ci = L->ci = nullptr;
    L->end_ci = nullptr;
    L->errfunc = 0;
    L->top = L->base = L->stack_last = nullptr;
    L->gclist = nullptr;
    L->metatableList = PointerList{nullptr, 0, 0};
    L->tableList = PointerList{nullptr, 0, 0};
    L->udataList = PointerList{nullptr, 0, 0};
    setnilvalue(gt(L));
}

void luaE_freelist(lua_State* L, PointerList* list)
{
    luaM_freearray(L, list->items, list->capacity, void*);
    *list = PointerList{nullptr, 0, 0};
}

static void freepersistencelists(lua_State* L, lua_State* L1)
{
    luaE_freelist(L, &L1->metatableList);
    luaE_freelist(L, &L1->tableList);
    luaE_freelist(L, &L1->udataList);
}

// ---------------------------------------------------------------------------------------
// Thread table
// ---------------------------------------------------------------------------------------

int luaE_threadnumber(lua_State* L, lua_State* thread)
{
    global_State* g = G(L);
    for (int i = 0; i < g->nthreads; i++)
    {
        if (g->threads[i] == thread)
        {
            return i + 1;
        }
    }
    return 0;
}

lua_State* luaE_threadbynumber(lua_State* L, int number)
{
    global_State* g = G(L);
    if (number < 1 || number > g->nthreads)
    {
        return nullptr;
    }
    return g->threads[number - 1];
}

int luaE_appendthread(lua_State* L, lua_State* thread)
{
    global_State* g = G(L);
    g->threads = static_cast<lua_State**>(
        luaM_growregistry(L, g->threads, &g->sizethreads, g->nthreads + 1LL, "Thread table size overflow"));
    g->threads[g->nthreads++] = thread;
    return g->nthreads;
}

void luaE_removethread(lua_State* L, lua_State* thread)
{
    global_State* g = G(L);
    int number = luaE_threadnumber(L, thread);
    if (number == 0)
    {
        return;
    }
    for (int i = number; i < g->nthreads; i++)
    {
        g->threads[i - 1] = g->threads[i];
    }
    g->nthreads--;
}

// ---------------------------------------------------------------------------------------
// Creating and freeing
// ---------------------------------------------------------------------------------------

lua_State* luaE_newthread(lua_State* L)
{
    lua_State* L1 = static_cast<lua_State*>(luaM_malloc(L, sizeof(lua_State)));
    luaC_link(L, L1, LUA_TTHREAD);
    preinit_state(L1);
    L1->l_G = L->l_G;
    stack_init(L1, L);
    setobj(gt(L1), gt(L));
    L1->hookmask = L->hookmask;    // a new thread runs under its creator's hooks
    L1->basehookcount = L->basehookcount;
    L1->hook = L->hook;
    resethookcount(L1);
    luaE_appendthread(L, L1);
    return L1;
}

void luaE_freethread(lua_State* L, lua_State* L1)
{
    luaE_removethread(L, L1);
    if (L1->stack != nullptr)
    {
        luaF_close(L1, L1->stack);
        freestack(L, L1);
    }
    freepersistencelists(L, L1);
    luaM_free(L, L1, sizeof(lua_State));
}

static int default_panic(lua_State*)
{
    return 0;
}

static void f_luaopen(lua_State* L, void*)
{
    global_State* g = static_cast<global_State*>(luaM_realloc(nullptr, nullptr, 0, sizeof(global_State)));
    if (g == nullptr)
    {
        luaD_throw(L, LUA_ERRMEM);
    }
    std::memset(static_cast<void*>(g), 0, sizeof(global_State));
    L->l_G = g;
    g->mainthread = L;
    g->nexthashid = 1;    // the main thread has 0
    g->GCthreshold = 0;    // unfinished state: no collection yet
    g->strt.size = 0;
    g->strt.nuse = 0;
    g->strt.hash = nullptr;
    setnilvalue(registry(L));
    setnilvalue(defaultmeta(L));
    luaZ_initbuffer(L, &g->buff);
    g->panic = default_panic;
    g->rootgc = nullptr;
    g->rootudata = nullptr;
    g->tmudata = nullptr;
    setnilvalue(gkey(g->dummynode));
    setnilvalue(gval(g->dummynode));
    g->dummynode->next = nullptr;
    g->nblocks = sizeof(lua_State) + sizeof(global_State);
    luaL_installdefaultfilelayer(L);
    stack_init(L, L);
    // the default metatable: an empty table that is its own metatable
    g->_defaultmeta.tt = LUA_TTABLE;
    sethvalue(defaultmeta(L), luaH_new(L, 0, 0));
    hvalue(defaultmeta(L))->metatable = hvalue(defaultmeta(L));
    sethvalue(gt(L), luaH_new(L, 0, 4));       // globals: 16 hash nodes
    sethvalue(registry(L), luaH_new(L, 4, 4));  // registry: array 4, 16 hash nodes
    luaS_resize(L, MINSTRTABSIZE);
    luaT_init(L);
    luaX_init(L);
    luaS_fix(luaS_newliteral(L, MEMERRMSG));
    g->GCthreshold = 4 * g->nblocks;
}

static void close_state(lua_State* L)
{
    luaF_close(L, L->stack);
    global_State* g = G(L);
    if (g != nullptr)
    {
        luaC_sweepall(L);
        luaS_freeall(L);
        luaZ_freebuffer(L, &g->buff);
        luaM_freearray(L, g->protos, g->sizeprotos, Proto*);
        luaM_freearray(L, g->cclosures, g->sizecclosures, CClosure*);
        luaM_freearray(L, g->threads, g->sizethreads, lua_State*);
        g->protos = nullptr;
        g->nprotos = g->sizeprotos = 0;
        g->cclosures = nullptr;
        g->ncclosures = g->sizecclosures = 0;
        g->threads = nullptr;
        g->nthreads = g->sizethreads = 0;
        g->protosWritten = 0;
        freepersistencelists(L, L);
    }
    if (L->stack != nullptr)
    {
        freestack(L, L);
    }
    if (g != nullptr)
    {
        luaM_drainpool(g);
        std::free(g);
    }
    std::free(L);
}

lua_State* lua_open(void)
{
    lua_State* L = static_cast<lua_State*>(std::malloc(sizeof(lua_State)));
    if (L == nullptr)
    {
        return nullptr;
    }
    L->tt = LUA_TTHREAD;
    L->marked = 0;
    L->hashid = 0;
    L->next = nullptr;
    preinit_state(L);
    L->l_G = nullptr;
    if (luaD_rawrunprotected(L, f_luaopen, nullptr) != 0)
    {
        close_state(L);
        L = nullptr;
    }
    return L;
}

static void callallgcTM(lua_State* L, void*)
{
    luaC_callallgcTM(L);
}

void lua_close(lua_State* L)
{
    L = G(L)->mainthread;    // only the whole state can be closed
    luaF_close(L, L->stack);
    luaC_separateudata(L);
    L->errfunc = 0;
    do
    {
        L->ci = L->base_ci;
        L->base = L->top = L->ci->base;
        L->nCcalls = 0;
    } while (luaD_rawrunprotected(L, callallgcTM, nullptr) != 0);
    close_state(L);
}
