// The host interface: stack access, pushes, table access, calls, and the engine's added
// operations on function ids, threads and stack offsets.

#include "interpreter/LuaDump.h"
#include "interpreter/LuaObjects.h"

static TValue* negindex(lua_State* L, int idx)
{
    if (idx > LUA_REGISTRYINDEX)
    {
        return L->top + idx;
    }
    switch (idx)
    {
        case LUA_REGISTRYINDEX:
            return registry(L);
        case LUA_GLOBALSINDEX:
            return gt(L);
        default:
        {
            TValue* func = L->base - 1;
            idx = LUA_GLOBALSINDEX - idx;
            if (ttisfunction(func) && clvalue(func)->isC && idx <= clvalue(func)->nupvalues)
            {
                return &static_cast<CClosure*>(clvalue(func))->upvalue()[idx - 1];
            }
            return nullptr;
        }
    }
}

// Translates an index; positions above the top give null.
static TValue* luaA_indexAcceptable(lua_State* L, int idx)
{
    if (idx > 0)
    {
        TValue* o = L->base + (idx - 1);
        return (o >= L->top) ? nullptr : o;
    }
    return negindex(L, idx);
}

// Translates an index that the caller promises is valid. Checking the promise costs
// every call of the interface, so only debug and sanitizer builds do: there an invalid
// index reads as nil; elsewhere, as in the language's own interface, it is the
// caller's fault.
#if !defined(NDEBUG) || LUAI_ASAN
#define QV_LUA_API_CHECK 1
#else
#define QV_LUA_API_CHECK 0
#endif
static TValue* luaA_index(lua_State* L, int idx)
{
    if (!QV_LUA_API_CHECK && idx > 0)
    {
        return L->base + (idx - 1);
    }
    TValue* o = luaA_indexAcceptable(L, idx);
    return (o != nullptr) ? o : const_cast<TValue*>(&luaO_nilobject);
}

void luaA_pushobject(lua_State* L, const TValue* o)
{
    setobj(L->top, o);
    incr_top(L);
}

// ---------------------------------------------------------------------------------------
// State and stack
// ---------------------------------------------------------------------------------------

lua_CFunction lua_atpanic(lua_State* L, lua_CFunction panicf)
{
    lua_CFunction old = G(L)->panic;
    G(L)->panic = panicf;
    return old;
}

lua_State* lua_newthread(lua_State* L)
{
    luaC_checkGC(L);
    lua_State* L1 = luaE_newthread(L);
    setthvalue(L->top, L1);
    api_incr_top(L);
    return L1;
}

int lua_checkstack(lua_State* L, int size)
{
    if ((L->top - L->base + size) > LUAI_MAXCSTACK)
    {
        return 0;
    }
    luaD_checkstack(L, size);
    if (L->ci->top < L->top + size)
    {
        L->ci->top = L->top + size;
    }
    return 1;
}

void lua_xmove(lua_State* from, lua_State* to, int n)
{
    if (from == to)
    {
        return;
    }
    from->top -= n;
    for (int i = 0; i < n; i++)
    {
        setobj(to->top, from->top + i);
        api_incr_top(to);
    }
}

int lua_gettop(lua_State* L)
{
    return static_cast<int>(L->top - L->base);
}

void lua_settop(lua_State* L, int idx)
{
    if (idx >= 0)
    {
        while (L->top < L->base + idx)
        {
            setnilvalue(L->top++);
        }
        L->top = L->base + idx;
    }
    else
    {
        L->top += idx + 1;
    }
}

void lua_remove(lua_State* L, int idx)
{
    StkId p = luaA_index(L, idx);
    while (++p < L->top)
    {
        setobj(p - 1, p);
    }
    L->top--;
}

void lua_insert(lua_State* L, int idx)
{
    StkId p = luaA_index(L, idx);
    for (StkId q = L->top; q > p; q--)
    {
        setobj(q, q - 1);
    }
    setobj(p, L->top);
}

void lua_replace(lua_State* L, int idx)
{
    setobj(luaA_index(L, idx), L->top - 1);
    L->top--;
}

void lua_pushvalue(lua_State* L, int idx)
{
    setobj(L->top, luaA_index(L, idx));
    api_incr_top(L);
}

// ---------------------------------------------------------------------------------------
// Access
// ---------------------------------------------------------------------------------------

int lua_type(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    return (o == nullptr) ? LUA_TNONE : ttype(o);
}

const char* lua_typename(lua_State*, int t)
{
    return (t == LUA_TNONE) ? "no value" : luaT_typenames[t];
}

int lua_iscfunction(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    return (o != nullptr) && ttisfunction(o) && clvalue(o)->isC;
}

int lua_isnumber(lua_State* L, int idx)
{
    TValue n;
    const TValue* o = luaA_indexAcceptable(L, idx);
    return (o != nullptr && tonumber(o, &n));
}

int lua_isstring(lua_State* L, int idx)
{
    int t = lua_type(L, idx);
    return (t == LUA_TSTRING || t == LUA_TNUMBER);
}

int lua_isuserdata(lua_State* L, int idx)
{
    const TValue* o = luaA_indexAcceptable(L, idx);
    return (o != nullptr && (ttisuserdata(o) || ttislightuserdata(o)));
}

int lua_rawequal(lua_State* L, int index1, int index2)
{
    StkId o1 = luaA_indexAcceptable(L, index1);
    StkId o2 = luaA_indexAcceptable(L, index2);
    return (o1 == nullptr || o2 == nullptr) ? 0 : luaO_rawequalObj(o1, o2);
}

int lua_equal(lua_State* L, int index1, int index2)
{
    StkId o1 = luaA_indexAcceptable(L, index1);
    StkId o2 = luaA_indexAcceptable(L, index2);
    return (o1 == nullptr || o2 == nullptr) ? 0 : equalobj(L, o1, o2);
}

int lua_lessthan(lua_State* L, int index1, int index2)
{
    StkId o1 = luaA_indexAcceptable(L, index1);
    StkId o2 = luaA_indexAcceptable(L, index2);
    return (o1 == nullptr || o2 == nullptr) ? 0 : luaV_lessthan(L, o1, o2);
}

lua_Number lua_tonumber(lua_State* L, int idx)
{
    TValue n;
    const TValue* o = luaA_indexAcceptable(L, idx);
    if (o != nullptr && tonumber(o, &n))
    {
        return nvalue(o);
    }
    return 0;
}

int lua_toboolean(lua_State* L, int idx)
{
    const TValue* o = luaA_indexAcceptable(L, idx);
    return (o != nullptr) && !l_isfalse(o);
}

const char* lua_tostring(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    if (o == nullptr)
    {
        return nullptr;
    }
    if (ttisstring(o))
    {
        return getstr(tsvalue(o));
    }
    if (luaV_tostring(L, o))
    {
        return getstr(tsvalue(o));
    }
    return nullptr;
}

size_t lua_strlen(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    if (o == nullptr)
    {
        return 0;
    }
    if (ttisstring(o))
    {
        return tsvalue(o)->len;
    }
    if (luaV_tostring(L, o))
    {
        return tsvalue(o)->len;
    }
    return 0;
}

lua_CFunction lua_tocfunction(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    return (o == nullptr || !ttisfunction(o) || !clvalue(o)->isC) ? nullptr : static_cast<CClosure*>(clvalue(o))->f;
}

void* lua_touserdata(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    if (o == nullptr)
    {
        return nullptr;
    }
    switch (ttype(o))
    {
        case LUA_TUSERDATA:
            return udata_block(uvalue(o));
        case LUA_TLIGHTUSERDATA:
            return pvalue(o);
        default:
            return nullptr;
    }
}

lua_State* lua_tothread(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    return (o == nullptr || !ttisthread(o)) ? nullptr : thvalue(o);
}

const void* lua_topointer(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    if (o == nullptr)
    {
        return nullptr;
    }
    switch (ttype(o))
    {
        case LUA_TTABLE:
        case LUA_TFUNCTION:
        case LUA_TTHREAD:
            return gcvalue(o);
        case LUA_TUSERDATA:
        case LUA_TLIGHTUSERDATA:
            return lua_touserdata(L, idx);
        default:
            return nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// Push
// ---------------------------------------------------------------------------------------

void lua_pushnil(lua_State* L)
{
    setnilvalue(L->top);
    api_incr_top(L);
}

void lua_pushnumber(lua_State* L, lua_Number n)
{
    setnvalue(L->top, n);
    api_incr_top(L);
}

void lua_pushlstring(lua_State* L, const char* s, size_t len)
{
    luaC_checkGC(L);
    setsvalue(L->top, luaS_newlstr(L, s, len));
    api_incr_top(L);
}

void lua_pushstring(lua_State* L, const char* s)
{
    if (s == nullptr)
    {
        lua_pushnil(L);
    }
    else
    {
        lua_pushlstring(L, s, std::strlen(s));
    }
}

const char* lua_pushvfstring(lua_State* L, const char* fmt, va_list argp)
{
    luaC_checkGC(L);
    return luaO_pushvfstring(L, fmt, argp);
}

const char* lua_pushfstring(lua_State* L, const char* fmt, ...)
{
    luaC_checkGC(L);
    va_list argp;
    va_start(argp, fmt);
    const char* ret = luaO_pushvfstring(L, fmt, argp);
    va_end(argp);
    return ret;
}

void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n)
{
    luaC_checkGC(L);
    CClosure* cl = static_cast<CClosure*>(luaF_newCclosure(L, n, fn));
    L->top -= n;
    while (n--)
    {
        setobj(&cl->upvalue()[n], L->top + n);
    }
    setclvalue(L->top, cl);
    api_incr_top(L);
}

// A host closure that is never shared with another push of the same function. The
// libraries use it where each call must own its upvalues (coroutine.wrap, string.gfind):
// with the shared closure a second wrap would silently redirect the first one. The
// closure is still registered, so it has an id like every host closure.
void luaA_pushfreshcclosure(lua_State* L, lua_CFunction fn, int n)
{
    luaC_checkGC(L);
    CClosure* cl = static_cast<CClosure*>(luaF_newuniqueCclosure(L, n, fn));
    L->top -= n;
    while (n--)
    {
        setobj(&cl->upvalue()[n], L->top + n);
    }
    setclvalue(L->top, cl);
    api_incr_top(L);
}

void lua_pushboolean(lua_State* L, int b)
{
    setbvalue(L->top, (b != 0));
    api_incr_top(L);
}

void lua_pushlightuserdata(lua_State* L, void* p)
{
    setpvalue(L->top, p);
    api_incr_top(L);
}

// ---------------------------------------------------------------------------------------
// Get
// ---------------------------------------------------------------------------------------

void lua_gettable(lua_State* L, int idx)
{
    StkId t = luaA_index(L, idx);
    const TValue* v = luaV_gettable(L, t, L->top - 1, 0);
    setobj(L->top - 1, v);
}

void lua_rawget(lua_State* L, int idx)
{
    StkId t = luaA_index(L, idx);
    setobj(L->top - 1, luaH_get(hvalue(t), L->top - 1));
}

void lua_rawgeti(lua_State* L, int idx, int n)
{
    StkId o = luaA_index(L, idx);
    setobj(L->top, luaH_getnum(hvalue(o), n));
    api_incr_top(L);
}

void lua_newtable(lua_State* L)
{
    luaC_checkGC(L);
    sethvalue(L->top, luaH_new(L, 0, 0));
    api_incr_top(L);
}

int lua_getmetatable(lua_State* L, int objindex)
{
    const TValue* obj = luaA_indexAcceptable(L, objindex);
    Table* mt = nullptr;
    if (obj != nullptr)
    {
        if (ttistable(obj))
        {
            mt = hvalue(obj)->metatable;
        }
        else if (ttisuserdata(obj))
        {
            mt = uvalue(obj)->metatable;
        }
    }
    if (mt == nullptr || mt == hvalue(defaultmeta(L)))
    {
        return 0;
    }
    sethvalue(L->top, mt);
    api_incr_top(L);
    return 1;
}

void lua_getfenv(lua_State* L, int idx)
{
    StkId o = luaA_index(L, idx);
    if (ttisfunction(o) && !clvalue(o)->isC)
    {
        setobj(L->top, &static_cast<LClosure*>(clvalue(o))->g);
    }
    else
    {
        setobj(L->top, gt(L));
    }
    api_incr_top(L);
}

// ---------------------------------------------------------------------------------------
// Set
// ---------------------------------------------------------------------------------------

void lua_settable(lua_State* L, int idx)
{
    StkId t = luaA_index(L, idx);
    luaV_settable(L, t, L->top - 2, L->top - 1);
    L->top -= 2;
}

void lua_rawset(lua_State* L, int idx)
{
    StkId t = luaA_index(L, idx);
    setobj(luaH_set(L, hvalue(t), L->top - 2), L->top - 1);
    L->top -= 2;
}

void lua_rawseti(lua_State* L, int idx, int n)
{
    StkId o = luaA_index(L, idx);
    setobj(luaH_setnum(L, hvalue(o), n), L->top - 1);
    L->top--;
}

int lua_setmetatable(lua_State* L, int objindex)
{
    TValue* obj = luaA_index(L, objindex);
    TValue* mt = (!ttisnil(L->top - 1)) ? L->top - 1 : defaultmeta(L);
    int res = 1;
    if (!ttistable(mt))
    {
        L->top--;
        return 0;
    }
    switch (ttype(obj))
    {
        case LUA_TTABLE:
            hvalue(obj)->metatable = hvalue(mt);
            break;
        case LUA_TUSERDATA:
            uvalue(obj)->metatable = hvalue(mt);
            break;
        default:
            res = 0;
            break;
    }
    L->top--;
    return res;
}

int lua_setfenv(lua_State* L, int idx)
{
    StkId o = luaA_index(L, idx);
    L->top--;
    if (!ttistable(L->top))
    {
        return 0;
    }
    if (ttisfunction(o) && !clvalue(o)->isC)
    {
        static_cast<LClosure*>(clvalue(o))->g = *(L->top);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Calls and loading
// ---------------------------------------------------------------------------------------

void lua_call(lua_State* L, int nargs, int nresults)
{
    StkId func = L->top - (nargs + 1);
    luaD_call(L, func, nresults);
}

struct CallS
{
    StkId func;
    int nresults;
};

static void f_call(lua_State* L, void* ud)
{
    CallS* c = static_cast<CallS*>(ud);
    luaD_call(L, c->func, c->nresults);
}

int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc)
{
    ptrdiff_t func = (errfunc == 0) ? 0 : savestack(L, luaA_index(L, errfunc));
    CallS c;
    c.func = L->top - (nargs + 1);
    c.nresults = nresults;
    return luaD_pcall(L, f_call, &c, savestack(L, c.func), func);
}

struct CCallS
{
    lua_CFunction func;
    void* ud;
};

static void f_Ccall(lua_State* L, void* ud)
{
    CCallS* c = static_cast<CCallS*>(ud);
    Closure* cl = luaF_newCclosure(L, 0, c->func);
    setclvalue(L->top, cl);
    incr_top(L);
    setpvalue(L->top, c->ud);
    incr_top(L);
    luaD_call(L, L->top - 2, 0);
}

int lua_cpcall(lua_State* L, lua_CFunction func, void* ud)
{
    CCallS c;
    c.func = func;
    c.ud = ud;
    return luaD_pcall(L, f_Ccall, &c, savestack(L, L->top), 0);
}

int lua_load(lua_State* L, lua_Chunkreader reader, void* data, const char* chunkname)
{
    if (chunkname == nullptr)
    {
        chunkname = "?";
    }
    ZIO z;
    luaZ_init(&z, reader, data, chunkname);
    z.L = L;
    int c = luaZ_lookahead(&z);
    return luaD_protectedparser(L, &z, (c == 0x1B));
}

int lua_dump(lua_State* L, lua_Chunkwriter writer, void* data)
{
    return luaU_dumptop(L, writer, data);
}

// ---------------------------------------------------------------------------------------
// Garbage collection
// ---------------------------------------------------------------------------------------

int lua_getgcthreshold(lua_State* L)
{
    return static_cast<int>(G(L)->GCthreshold >> 10);
}

int lua_getgccount(lua_State* L)
{
    return static_cast<int>(G(L)->nblocks >> 10);
}

void lua_setgcthreshold(lua_State* L, int newthreshold)
{
    if (newthreshold < 0)
    {
        newthreshold = 0;
    }
    if (newthreshold > (MAX_INT >> 10))
    {
        newthreshold = MAX_INT >> 10;
    }
    G(L)->GCthreshold = static_cast<lu_mem>(newthreshold) << 10;
    luaC_checkGC(L);
}

// ---------------------------------------------------------------------------------------
// Miscellaneous
// ---------------------------------------------------------------------------------------

const char* lua_version(void)
{
    return LUA_VERSION;
}

int lua_error(lua_State* L)
{
    luaG_errormsg(L);
}

int lua_next(lua_State* L, int idx)
{
    StkId t = luaA_index(L, idx);
    int more = luaH_next(L, hvalue(t), L->top - 1);
    if (more)
    {
        api_incr_top(L);
    }
    else
    {
        L->top -= 1;
    }
    return more;
}

void lua_concat(lua_State* L, int n)
{
    if (n >= 2)
    {
        luaC_checkGC(L);
        luaV_concat(L, n, static_cast<int>(L->top - L->base) - 1);
        L->top -= (n - 1);
    }
    else if (n == 0)
    {
        lua_pushlstring(L, "", 0);
    }
}

void* lua_newuserdata(lua_State* L, size_t size)
{
    luaC_checkGC(L);
    Udata* u = luaS_newudata(L, size);
    setuvalue(L->top, u);
    api_incr_top(L);
    return udata_block(u);
}

int lua_pushupvalues(lua_State* L)
{
    CClosure* func = static_cast<CClosure*>(clvalue(L->base - 1));
    int n = func->nupvalues;
    luaD_checkstack(L, n + LUA_MINSTACK);
    for (int i = 0; i < n; i++)
    {
        setobj(L->top, &func->upvalue()[i]);
        L->top++;
    }
    return n;
}

static const char* aux_upvalue(lua_State* L, int funcindex, int n, TValue** val)
{
    StkId fi = luaA_index(L, funcindex);
    if (!ttisfunction(fi))
    {
        return nullptr;
    }
    Closure* f = clvalue(fi);
    if (f->isC)
    {
        if (n > f->nupvalues || n < 1)
        {
            return nullptr;
        }
        *val = &static_cast<CClosure*>(f)->upvalue()[n - 1];
        return "";
    }
    LClosure* lf = static_cast<LClosure*>(f);
    Proto* p = lf->p;
    if (n > p->sizeupvalues || n < 1 || n > lf->nupvalues || lf->upvals()[n - 1] == nullptr)
    {
        return nullptr;
    }
    *val = lf->upvals()[n - 1]->v;
    return getstr(p->upvalues[n - 1]);
}

const char* lua_getupvalue(lua_State* L, int funcindex, int n)
{
    TValue* val = nullptr;
    const char* name = aux_upvalue(L, funcindex, n, &val);
    if (name != nullptr)
    {
        setobj(L->top, val);
        api_incr_top(L);
    }
    return name;
}

const char* lua_setupvalue(lua_State* L, int funcindex, int n)
{
    TValue* val = nullptr;
    const char* name = aux_upvalue(L, funcindex, n, &val);
    if (name != nullptr)
    {
        L->top--;
        setobj(val, L->top);
    }
    return name;
}

// ---------------------------------------------------------------------------------------
// The engine's additions
// ---------------------------------------------------------------------------------------

int64_t lua_stackoffset(lua_State* L, int idx)
{
    if (idx == 0)
    {
        return 0;
    }
    StkId o = (idx > 0) ? L->base + (idx - 1) : negindex(L, idx);
    if (o == nullptr)
    {
        return 0;
    }
    return static_cast<int64_t>(savestack(L, o));
}

void lua_pushudataobj(lua_State* L, void* udataBlock)
{
    Udata* u = static_cast<Udata*>(udataBlock) - 1;
    setuvalue(L->top, u);
    api_incr_top(L);
}

void lua_pushclosureobj(lua_State* L, Closure* cl)
{
    setclvalue(L->top, cl);
    api_incr_top(L);
}

void lua_pushthreadobj(lua_State* L, lua_State* thread)
{
    setthvalue(L->top, thread);
    api_incr_top(L);
}

lua_State* lua_mainthread(lua_State* L)
{
    return G(L)->mainthread;
}

int lua_issamestate(lua_State* L1, lua_State* L2)
{
    return G(L1) == G(L2);
}

uint32_t lua_getfunctionid(lua_State*, Closure* cl)
{
    if (cl == nullptr)
    {
        return 0;
    }
    if (cl->isC)
    {
        return static_cast<uint32_t>(static_cast<CClosure*>(cl)->id) | 0x80000000u;
    }
    Proto* p = static_cast<LClosure*>(cl)->p;
    return (p != nullptr) ? static_cast<uint32_t>(p->id) : 0;
}

// A Lua id gives a new closure over the prototype, fixed for the life of the state. Its
// upvalue slots hold closed upvalues with nil, so code that reads them cannot crash.
Closure* lua_getfunctionbyid(lua_State* L, uint32_t id)
{
    if (id & 0x80000000u)
    {
        return luaF_cclosurebyid(L, static_cast<int>(id & 0x7FFFFFFFu));
    }
    Proto* p = luaF_protobyid(L, static_cast<int>(id));
    if (p == nullptr)
    {
        return nullptr;
    }
    Closure* cl = luaF_newclosedLclosure(L, p);
    cl->marked |= static_cast<lu_byte>(1u << FIXEDBIT);
    return cl;
}

int lua_samefunction(lua_State*, Closure* a, Closure* b)
{
    if (a == nullptr || b == nullptr || a->isC != b->isC)
    {
        return 0;
    }
    if (a->isC)
    {
        return static_cast<CClosure*>(a)->f == static_cast<CClosure*>(b)->f;
    }
    return static_cast<LClosure*>(a)->p == static_cast<LClosure*>(b)->p;
}

static int copylines(const Proto* p, int* buffer, int count)
{
    for (int i = 0; i < p->sizelineinfo; i++)
    {
        if (buffer != nullptr)
        {
            buffer[count] = p->lineinfo[i];
        }
        count++;
    }
    for (int i = 0; i < p->sizep; i++)
    {
        if (p->p[i] != nullptr)
        {
            count = copylines(p->p[i], buffer, count);
        }
    }
    return count;
}

int lua_getlines(lua_State* L, int* buffer)
{
    StkId o = L->top - 1;
    if (L->top <= L->base || !ttisfunction(o) || clvalue(o)->isC)
    {
        return 0;
    }
    return copylines(static_cast<LClosure*>(clvalue(o))->p, buffer, 0);
}
