// Function objects and the two registries that give them stable ids.
// Host closures: one closure per (host function, upvalue count), numbered by its
// position in the append-only host-closure registry, so an engine that registers its
// functions in a fixed order sees the same ids in every run. Prototypes: numbered by
// the prototype registry, where a new prototype takes the first empty slot. Neither
// registry keeps its objects alive; the collector empties their slots.

#include "interpreter/LuaObjects.h"

// ---------------------------------------------------------------------------------------
// Host-closure registry
// ---------------------------------------------------------------------------------------

CClosure* luaF_cclosurebyid(lua_State* L, int id)
{
    global_State* g = G(L);
    if (id < 1 || id > g->ncclosures)
    {
        return nullptr;
    }
    return g->cclosures[id - 1];
}

CClosure* luaF_findcclosure(lua_State* L, lua_CFunction f, int nelems)
{
    global_State* g = G(L);
    for (int i = 0; i < g->ncclosures; i++)
    {
        CClosure* c = g->cclosures[i];
        if (c != nullptr && c->f == f && c->nupvalues == nelems)
        {
            return c;
        }
    }
    return nullptr;
}

int luaF_registercclosure(lua_State* L, CClosure* c)
{
    global_State* g = G(L);
    g->cclosures = static_cast<CClosure**>(
        luaM_growregistry(L, g->cclosures, &g->sizecclosures, g->ncclosures + 1LL, "Closure size overflow"));
    g->cclosures[g->ncclosures++] = c;
    c->id = g->ncclosures;
    return c->id;
}

Closure* luaF_newCclosure(lua_State* L, int nelems, lua_CFunction f)
{
    CClosure* c = luaF_findcclosure(L, f, nelems);
    if (c != nullptr)
    {
        return c;
    }
    return luaF_newuniqueCclosure(L, nelems, f);
}

Closure* luaF_newuniqueCclosure(lua_State* L, int nelems, lua_CFunction f)
{
    CClosure* c = static_cast<CClosure*>(luaM_malloc(L, sizeCclosure(nelems)));
    c->isC = 1;
    c->f = f;
    c->nupvalues = static_cast<lu_byte>(nelems);
    c->gclist = nullptr;
    c->id = 0;
    for (int i = 0; i < nelems; i++)
    {
        setnilvalue(&c->upvalue()[i]);
    }
    luaC_link(L, c, LUA_TFUNCTION);
    luaF_registercclosure(L, c);
    return c;
}

Closure* luaF_newclosedLclosure(lua_State* L, Proto* p)
{
    LClosure* cl = static_cast<LClosure*>(luaF_newLclosure(L, p->nups, gt(L)));
    cl->p = p;
    for (int i = 0; i < p->nups; i++)
    {
        UpVal* uv = luaM_new(L, UpVal);
        uv->v = &uv->value;
        setnilvalue(&uv->value);
        luaC_link(L, uv, LUA_TUPVAL);
        cl->upvals()[i] = uv;
    }
    return cl;
}

// ---------------------------------------------------------------------------------------
// Prototype registry
// ---------------------------------------------------------------------------------------

Proto* luaF_protobyid(lua_State* L, int id)
{
    global_State* g = G(L);
    if (id < 1 || id > g->nprotos)
    {
        return nullptr;
    }
    return g->protos[id - 1];
}

Proto* luaF_protoatpc(lua_State* L, const Instruction* pc)
{
    global_State* g = G(L);
    for (int i = 0; i < g->nprotos; i++)
    {
        Proto* p = g->protos[i];
        if (p != nullptr && pc >= p->code && pc <= p->code + p->sizecode)
        {
            return p;
        }
    }
    return nullptr;
}

// Stores `p' under `id' (0 or -1: the first empty slot, else after the count).
int luaF_registerproto(lua_State* L, Proto* p, int id)
{
    global_State* g = G(L);
    if (id == 0 || id == -1)
    {
        id = g->nprotos + 1;
        for (int i = 0; i < g->nprotos; i++)
        {
            if (g->protos[i] == nullptr)
            {
                id = i + 1;
                break;
            }
        }
    }
    if (id < 1)
    {
        luaG_runerror(L, "Proto size overflow");
    }
    g->protos = static_cast<Proto**>(luaM_growregistry(L, g->protos, &g->sizeprotos, id, "Proto size overflow"));
    if (g->nprotos < id)
    {
        for (int i = g->nprotos; i < id - 1; i++)
        {
            g->protos[i] = nullptr;
        }
        g->nprotos = id;
    }
    g->protos[id - 1] = p;
    p->id = id;
    return id;
}

Proto* luaF_newproto(lua_State* L, int id)
{
    Proto* f = luaM_new(L, Proto);
    f->k = nullptr;
    f->sizek = 0;
    f->p = nullptr;
    f->sizep = 0;
    f->code = nullptr;
    f->sizecode = 0;
    f->sizelineinfo = 0;
    f->sizeupvalues = 0;
    f->nups = 0;
    f->upvalues = nullptr;
    f->numparams = 0;
    f->is_vararg = 0;
    f->maxstacksize = 0;
    f->lineinfo = nullptr;
    f->sizelocvars = 0;
    f->locvars = nullptr;
    f->lineDefined = 0;
    f->source = nullptr;
    f->gclist = nullptr;
    f->id = 0;
    f->marked = 0;
    f->tt = LUA_TPROTO;
    f->next = nullptr;
    // Register before linking: a registry overflow must not leave a half-made object
    // on the collector's list (the block itself is then lost, which only happens when
    // two thousand million prototypes exist).
    luaF_registerproto(L, f, id);
    luaC_link(L, f, LUA_TPROTO);
    return f;
}

void luaF_freeproto(lua_State* L, Proto* f)
{
    global_State* g = G(L);
    if (f->id >= 1 && f->id <= g->nprotos && g->protos[f->id - 1] == f)
    {
        g->protos[f->id - 1] = nullptr;
    }
    luaM_freearray(L, f->code, f->sizecode, Instruction);
    luaM_freearray(L, f->p, f->sizep, Proto*);
    luaM_freearray(L, f->k, f->sizek, TValue);
    luaM_freearray(L, f->lineinfo, f->sizelineinfo, int);
    luaM_freearray(L, f->locvars, f->sizelocvars, LocVar);
    luaM_freearray(L, f->upvalues, f->sizeupvalues, TString*);
    luaM_freelem(L, f);
}

// ---------------------------------------------------------------------------------------
// Lua closures and upvalues
// ---------------------------------------------------------------------------------------

Closure* luaF_newLclosure(lua_State* L, int nelems, TValue* e)
{
    LClosure* c = static_cast<LClosure*>(luaM_malloc(L, sizeLclosure(nelems)));
    c->isC = 0;
    c->g = *e;
    c->nupvalues = static_cast<lu_byte>(nelems);
    c->gclist = nullptr;
    c->p = nullptr;
    for (int i = 0; i < nelems; i++)
    {
        c->upvals()[i] = nullptr;
    }
    luaC_link(L, c, LUA_TFUNCTION);
    return c;
}

void luaF_freeclosure(lua_State* L, Closure* c)
{
    if (c->isC)
    {
        CClosure* cc = static_cast<CClosure*>(c);
        global_State* g = G(L);
        if (cc->id >= 1 && cc->id <= g->ncclosures && g->cclosures[cc->id - 1] == cc)
        {
            g->cclosures[cc->id - 1] = nullptr;
        }
        luaM_free(L, c, sizeCclosure(c->nupvalues));
    }
    else
    {
        luaM_free(L, c, sizeLclosure(c->nupvalues));
    }
}

// The open upvalue of a stack slot, made when missing. Open upvalues are kept in a
// list sorted from the top of the stack down, so closing a level stops early.
UpVal* luaF_findupval(lua_State* L, StkId level)
{
    GCObject** pp = &L->openupval;
    UpVal* p;
    while ((p = static_cast<UpVal*>(*pp)) != nullptr && p->v >= level)
    {
        if (p->v == level)
        {
            return p;
        }
        pp = &p->next;
    }
    UpVal* v = luaM_new(L, UpVal);
    v->tt = LUA_TUPVAL;
    v->marked = 1;    // open upvalues are never collected while open
    v->v = level;
    setnilvalue(&v->value);
    v->next = *pp;
    *pp = v;
    return v;
}

void luaF_close(lua_State* L, StkId level)
{
    UpVal* p;
    while ((p = static_cast<UpVal*>(L->openupval)) != nullptr && p->v >= level)
    {
        setobj(&p->value, p->v);
        p->v = &p->value;
        L->openupval = p->next;
        luaC_link(L, p, LUA_TUPVAL);
    }
}

// The name of the n-th active local variable at instruction `pc', or null.
const char* luaF_getlocalname(const Proto* f, int local_number, int pc)
{
    for (int i = 0; i < f->sizelocvars && f->locvars[i].startpc <= pc; i++)
    {
        if (pc < f->locvars[i].endpc)
        {
            local_number--;
            if (local_number == 0)
            {
                return getstr(f->locvars[i].varname);
            }
        }
    }
    return nullptr;
}
