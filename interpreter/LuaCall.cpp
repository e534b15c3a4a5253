// The stack, calls, protected calls and coroutines. Errors are non-local exits to the
// innermost protected call (luaD_rawrunprotected); everything between holds no
// resources of its own, so unwinding by longjmp loses nothing.

#include "interpreter/LuaObjects.h"
#include "interpreter/LuaUndump.h"

#include <cstdint>
#include <cstdlib>

// Nested resumes each use native stack; beyond this a resume fails like a deep call.
#define MAX_NESTED_RESUMES 200

struct lua_longjmp
{
    lua_longjmp* previous;
    jmp_buf b;
    volatile int status;
};

void luaD_seterrorobj(lua_State* L, int errcode, StkId oldtop)
{
    switch (errcode)
    {
        case LUA_ERRMEM:
            setsvalue(oldtop, luaS_newliteral(L, MEMERRMSG));
            break;
        case LUA_ERRERR:
            setsvalue(oldtop, luaS_newliteral(L, "error in error handling"));
            break;
        case LUA_ERRSYNTAX:
        case LUA_ERRRUN:
            setobj(oldtop, L->top - 1);
            break;
        default:
            break;
    }
    L->top = oldtop + 1;
}

void luaD_throw(lua_State* L, int errcode)
{
    if (L->errorJmp != nullptr)
    {
        L->errorJmp->status = errcode;
        longjmp(L->errorJmp->b, 1);
    }
    if (G(L) != nullptr && G(L)->panic != nullptr)
    {
        G(L)->panic(L);
    }
    std::exit(EXIT_FAILURE);
}

int luaD_rawrunprotected(lua_State* L, Pfunc f, void* ud)
{
    lua_longjmp lj;
    lj.status = 0;
    lj.previous = L->errorJmp;
    L->errorJmp = &lj;
    if (setjmp(lj.b) == 0)
    {
        f(L, ud);
    }
    L->errorJmp = lj.previous;
    return lj.status;
}

static void restore_stack_limit(lua_State* L)
{
    L->stack_last = L->stack + L->stacksize - 1 - EXTRA_STACK;
    if (L->size_ci > LUA_MAXCALLS)
    {
        int inuse = static_cast<int>(L->ci - L->base_ci);
        if (inuse + 1 < LUA_MAXCALLS)
        {
            luaD_reallocCI(L, LUA_MAXCALLS);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Stack
// ---------------------------------------------------------------------------------------

static void correctstack(lua_State* L, TValue* oldstack)
{
    ptrdiff_t diff = reinterpret_cast<char*>(L->stack) - reinterpret_cast<char*>(oldstack);
    auto fix = [diff](StkId p) { return reinterpret_cast<StkId>(reinterpret_cast<uintptr_t>(p) + diff); };
    L->top = fix(L->top);
    for (GCObject* up = L->openupval; up != nullptr; up = up->next)
    {
        static_cast<UpVal*>(up)->v = fix(static_cast<UpVal*>(up)->v);
    }
    for (CallInfo* ci = L->base_ci; ci <= L->ci; ci++)
    {
        ci->top = fix(ci->top);
        ci->base = fix(ci->base);
    }
    L->base = fix(L->base);
}

void luaD_reallocstack(lua_State* L, int newsize)
{
    TValue* oldstack = L->stack;
    int oldsize = L->stacksize;
    luaM_reallocvector(L, L->stack, oldsize, newsize, TValue);
    for (int i = oldsize; i < newsize; i++)
    {
        setnilvalue(L->stack + i);
    }
    L->stacksize = newsize;
    L->stack_last = L->stack + newsize - 1 - EXTRA_STACK;
    correctstack(L, oldstack);
}

void luaD_reallocCI(lua_State* L, int newsize)
{
    CallInfo* oldci = L->base_ci;
    luaM_reallocvector(L, L->base_ci, L->size_ci, newsize, CallInfo);
    L->size_ci = static_cast<unsigned short>(newsize);
    L->ci = (L->ci - oldci) + L->base_ci;
    L->end_ci = L->base_ci + L->size_ci;
}

void luaD_growstack(lua_State* L, int n)
{
    if (n <= L->stacksize)
    {
        luaD_reallocstack(L, 2 * L->stacksize);
    }
    else
    {
        luaD_reallocstack(L, L->stacksize + n + EXTRA_STACK);
    }
}

static CallInfo* growCI(lua_State* L)
{
    if (L->size_ci > LUA_MAXCALLS)    // overflow while handling an overflow
    {
        luaD_throw(L, LUA_ERRERR);
    }
    luaD_reallocCI(L, 2 * L->size_ci);
    if (L->size_ci > LUA_MAXCALLS)
    {
        luaG_runerror(L, "stack overflow");
    }
    return ++L->ci;
}

static inline CallInfo* next_ci(lua_State* L)
{
    return (L->ci + 1 >= L->end_ci) ? growCI(L) : ++L->ci;
}

// ---------------------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------------------

void luaD_callhook(lua_State* L, int event, int line)
{
    lua_Hook hook = L->hook;
    if (hook == nullptr || !L->allowhook)
    {
        return;
    }
    ptrdiff_t top = savestack(L, L->top);
    ptrdiff_t ci_top = savestack(L, L->ci->top);
    lua_Debug ar;
    ar.event = event;
    ar.currentline = line;
    ar.i_ci = (event == LUA_HOOKTAILRET) ? 0 : static_cast<int>(L->ci - L->base_ci);
    luaD_checkstack(L, LUA_MINSTACK);
    L->ci->top = L->top + LUA_MINSTACK;
    L->allowhook = 0;
    hook(L, &ar);
    L->allowhook = 1;
    L->ci->top = restorestack(L, ci_top);
    L->top = restorestack(L, top);
}

// ---------------------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------------------

// Gathers the arguments beyond the fixed parameters into the table `arg' (count in "n").
static void adjust_varargs(lua_State* L, int nfixargs, StkId base)
{
    int actual = static_cast<int>(L->top - base);
    if (actual < nfixargs)
    {
        luaD_checkstack(L, nfixargs - actual);
        for (; actual < nfixargs; ++actual)
        {
            setnilvalue(L->top++);
        }
    }
    actual -= nfixargs;
    Table* htab = luaH_new(L, actual, 1);
    for (int i = 0; i < actual; i++)
    {
        setobj(luaH_setnum(L, htab, i + 1), L->top - actual + i);
    }
    TValue nname;
    setsvalue(&nname, luaS_newliteral(L, "n"));
    setnvalue(luaH_set(L, htab, &nname), static_cast<lua_Number>(actual));
    L->top -= actual;
    sethvalue(L->top, htab);
    incr_top(L);
}

static StkId tryfuncTM(lua_State* L, StkId func)
{
    const TValue* tm = luaT_gettmbyobj(L, func, TM_CALL);
    ptrdiff_t funcr = savestack(L, func);
    if (!ttisfunction(tm))
    {
        luaG_typeerror(L, func, "call");
    }
    TValue tmv = *tm;
    for (StkId p = L->top; p > func; p--)
    {
        setobj(p, p - 1);
    }
    incr_top(L);
    func = restorestack(L, funcr);
    setobj(func, &tmv);
    return func;
}

// Prepares a call of the function at `func'. A Lua function gets its frame and null is
// returned (the caller runs it); a host function runs here and the address of its first
// result is returned, or an address above the top when it yielded.
StkId luaD_precall(lua_State* L, StkId func)
{
    if (!ttisfunction(func))
    {
        func = tryfuncTM(L, func);
    }
    ptrdiff_t funcr = savestack(L, func);
    Closure* cl = clvalue(func);
    if (!cl->isC)
    {
        Proto* p = static_cast<LClosure*>(cl)->p;
        if (p->is_vararg)
        {
            adjust_varargs(L, p->numparams, func + 1);
        }
        luaD_checkstack(L, p->maxstacksize);
        CallInfo* ci = next_ci(L);
        L->base = ci->base = restorestack(L, funcr) + 1;
        ci->top = L->base + p->maxstacksize;
        ci->savedpc = p->code;
        ci->tailcalls = 0;
        ci->lastpc = nullptr;
        ci->state = CI_SAVEDPC;
        while (L->top < ci->top)
        {
            setnilvalue(L->top++);
        }
        L->top = ci->top;
        return nullptr;
    }
    luaD_checkstack(L, LUA_MINSTACK);
    CallInfo* ci = next_ci(L);
    L->base = ci->base = restorestack(L, funcr) + 1;
    ci->top = L->top + LUA_MINSTACK;
    ci->state = CI_C;
    ci->savedpc = nullptr;
    ci->tailcalls = 0;
    if (L->hookmask & LUA_MASKCALL)
    {
        luaD_callhook(L, LUA_HOOKCALL, -1);
    }
    int n = static_cast<CClosure*>(clvalue(L->base - 1))->f(L);
    if (n < 0)
    {
        return L->top + 1;    // yielded
    }
    return L->top - n;
}

static StkId callrethooks(lua_State* L, StkId firstResult)
{
    ptrdiff_t fr = savestack(L, firstResult);
    luaD_callhook(L, LUA_HOOKRET, -1);
    if (!(L->ci->state & CI_C))
    {
        while (L->ci->tailcalls--)
        {
            luaD_callhook(L, LUA_HOOKTAILRET, -1);
        }
    }
    return restorestack(L, fr);
}

void luaD_poscall(lua_State* L, int wanted, StkId firstResult)
{
    if (L->hookmask & LUA_MASKRET)
    {
        firstResult = callrethooks(L, firstResult);
    }
    luaD_moveresults(L, wanted, firstResult);
}

// Calls the function at `func' with the arguments above it (a host-side call: it counts
// against the nested host-call limit and yields may not cross it).
void luaD_call(lua_State* L, StkId func, int nResults)
{
    if (++L->nCcalls >= LUA_MAXCCALLS)
    {
        if (L->nCcalls == LUA_MAXCCALLS)
        {
            luaG_runerror(L, "C stack overflow");
        }
        else if (L->nCcalls >= (LUA_MAXCCALLS + (LUA_MAXCCALLS >> 3)))
        {
            luaD_throw(L, LUA_ERRERR);
        }
    }
    StkId firstResult = luaD_precall(L, func);
    if (firstResult == nullptr)
    {
        firstResult = luaV_execute(L);
    }
    luaD_poscall(L, nResults, firstResult);
    L->nCcalls--;
    luaC_checkGC(L);
}

int luaD_pcall(lua_State* L, Pfunc func, void* u, ptrdiff_t old_top, ptrdiff_t ef)
{
    unsigned short oldnCcalls = L->nCcalls;
    ptrdiff_t old_ci = saveci(L, L->ci);
    lu_byte old_allowhooks = L->allowhook;
    ptrdiff_t old_errfunc = L->errfunc;
    L->errfunc = ef;
    int status = luaD_rawrunprotected(L, func, u);
    if (status != 0)
    {
        StkId oldtop = restorestack(L, old_top);
        luaF_close(L, oldtop);
        luaD_seterrorobj(L, status, oldtop);
        L->nCcalls = oldnCcalls;
        L->ci = restoreci(L, old_ci);
        L->base = L->ci->base;
        L->allowhook = old_allowhooks;
        restore_stack_limit(L);
    }
    L->errfunc = old_errfunc;
    return status;
}

// ---------------------------------------------------------------------------------------
// Coroutines
// ---------------------------------------------------------------------------------------

static void resume(lua_State* L, void* ud)
{
    int nargs = *static_cast<int*>(ud);
    CallInfo* ci = L->ci;
    StkId firstResult;
    if (ci == L->base_ci)
    {
        firstResult = luaD_precall(L, L->top - (nargs + 1));
        if (firstResult != nullptr)    // a host function ran to its end (or yielded)
        {
            if (firstResult <= L->top)
            {
                luaD_poscall(L, LUA_MULTRET, firstResult);
            }
            return;
        }
    }
    else if (ci->state & CI_C)
    {
        // finish the CALL that the host function's yield interrupted
        CallInfo* caller = ci - 1;
        Instruction call = *(caller->savedpc - 1);
        int nresults = GETARG_C(call) - 1;
        luaD_poscall(L, nresults, L->top - nargs);
        if (nresults >= 0)
        {
            L->top = L->ci->top;
        }
    }
    else
    {
        ci->state &= ~CI_YIELD;    // yielded inside a hook: continue
    }
    firstResult = luaV_execute(L);
    if (firstResult != nullptr)
    {
        luaD_poscall(L, LUA_MULTRET, firstResult);
    }
}

static int resume_error(lua_State* L, const char* msg)
{
    L->top = L->ci->base;
    setsvalue(L->top, luaS_new(L, msg));
    incr_top(L);
    return LUA_ERRRUN;
}

int lua_resumeex(lua_State* L, int nargs, int64_t errfuncOffset)
{
    if (L->ci == L->base_ci)
    {
        if (nargs >= L->top - L->base)
        {
            return resume_error(L, "cannot resume dead coroutine");
        }
    }
    else if (!(L->ci->state & CI_YIELD))
    {
        return resume_error(L, "cannot resume non-suspended coroutine");
    }
    if (G(L)->resumeDepth >= MAX_NESTED_RESUMES)
    {
        return resume_error(L, "C stack overflow");
    }
    G(L)->resumeDepth++;
    lu_byte old_allowhooks = L->allowhook;
    ptrdiff_t old_errfunc = L->errfunc;
    L->errfunc = static_cast<ptrdiff_t>(errfuncOffset);
    int status = luaD_rawrunprotected(L, resume, &nargs);
    if (status != 0)
    {
        L->ci = L->base_ci;
        L->base = L->ci->base;
        L->nCcalls = 0;
        luaF_close(L, L->base);
        luaD_seterrorobj(L, status, L->base);
        L->allowhook = old_allowhooks;
        restore_stack_limit(L);
    }
    L->errfunc = old_errfunc;
    G(L)->resumeDepth--;
    return status;
}

int lua_resume(lua_State* L, int nargs)
{
    return lua_resumeex(L, nargs, 0);
}

int lua_yield(lua_State* L, int nresults)
{
    CallInfo* ci = L->ci;
    if (L->nCcalls > 0)
    {
        luaG_runerror(L, "attempt to yield across metamethod/C-call boundary");
    }
    if (ci->state & CI_C)
    {
        if ((ci - 1)->state & CI_C)
        {
            luaG_runerror(L, "cannot yield a C function");
        }
        if (L->top - nresults > L->base)
        {
            for (int i = 0; i < nresults; i++)
            {
                setobj(L->base + i, L->top - nresults + i);
            }
            L->top = L->base + nresults;
        }
    }
    ci->state |= CI_YIELD;
    return -1;
}

// ---------------------------------------------------------------------------------------
// Protected parser
// ---------------------------------------------------------------------------------------

struct SParser
{
    ZIO* z;
    Mbuffer buff;
    int bin;
};

static void f_parser(lua_State* L, void* ud)
{
    SParser* p = static_cast<SParser*>(ud);
    luaC_checkGC(L);
    Proto* tf = p->bin ? luaU_undump(L, p->z, &p->buff) : luaY_parser(L, p->z, &p->buff);
    // anchor the prototype on the stack while the closure is made
    Closure* cl = luaF_newLclosure(L, 0, gt(L));
    static_cast<LClosure*>(cl)->p = tf;
    setclvalue(L->top, cl);
    incr_top(L);
}

int luaD_protectedparser(lua_State* L, ZIO* z, int bin)
{
    SParser p;
    ptrdiff_t oldtopr = savestack(L, L->top);
    p.z = z;
    p.bin = bin;
    luaZ_initbuffer(L, &p.buff);
    int status = luaD_rawrunprotected(L, f_parser, &p);
    luaZ_freebuffer(L, &p.buff);
    if (status != 0)
    {
        StkId oldtop = restorestack(L, oldtopr);
        luaD_seterrorobj(L, status, oldtop);
    }
    return status;
}
