// Run-time error texts, positions and names of faulty values, and the debug interface
// (stack levels, function information, locals, hooks).

#include "interpreter/LuaObjects.h"

#define isLua(ci) (!((ci)->state & CI_C))
#define ci_func(ci) (clvalue((ci)->base - 1))

static Proto* getluaproto(CallInfo* ci)
{
    return isLua(ci) ? static_cast<LClosure*>(ci_func(ci))->p : nullptr;
}

int luaG_currentpc(CallInfo* ci)
{
    if (!isLua(ci) || ci->savedpc == nullptr)
    {
        return -1;
    }
    Proto* p = getluaproto(ci);
    return static_cast<int>(ci->savedpc - p->code) - 1;
}

int luaG_currentline(lua_State*, CallInfo* ci)
{
    int pc = luaG_currentpc(ci);
    if (pc < 0)
    {
        return -1;
    }
    Proto* p = getluaproto(ci);
    if (p->lineinfo == nullptr || pc >= p->sizelineinfo)
    {
        return -1;
    }
    return p->lineinfo[pc];
}

// ---------------------------------------------------------------------------------------
// Hooks and stack levels
// ---------------------------------------------------------------------------------------

int lua_sethook(lua_State* L, lua_Hook func, int mask, int count)
{
    if (func == nullptr || mask == 0)
    {
        mask = 0;
        func = nullptr;
    }
    L->hook = func;
    L->basehookcount = count;
    resethookcount(L);
    L->hookmask = static_cast<lu_byte>(mask);
    L->hookinit = 0;
    return 1;
}

lua_Hook lua_gethook(lua_State* L)
{
    return L->hook;
}

int lua_gethookmask(lua_State* L)
{
    return L->hookmask;
}

int lua_gethookcount(lua_State* L)
{
    return L->basehookcount;
}

int lua_getstack(lua_State* L, int level, lua_Debug* ar)
{
    CallInfo* ci;
    for (ci = L->ci; level > 0 && ci > L->base_ci; ci--)
    {
        level--;
        if (isLua(ci))
        {
            level -= ci->tailcalls;    // lost tail calls count as levels
        }
    }
    if (level > 0 || ci == L->base_ci)
    {
        return 0;
    }
    ar->i_ci = (level < 0) ? 0 : static_cast<int>(ci - L->base_ci);
    return 1;
}

const char* lua_getlocal(lua_State* L, const lua_Debug* ar, int n)
{
    CallInfo* ci = L->base_ci + ar->i_ci;
    Proto* fp = getluaproto(ci);
    const char* name = nullptr;
    if (fp != nullptr)
    {
        name = luaF_getlocalname(fp, n, luaG_currentpc(ci));
        if (name != nullptr)
        {
            luaA_pushobject(L, ci->base + (n - 1));
        }
    }
    return name;
}

const char* lua_setlocal(lua_State* L, const lua_Debug* ar, int n)
{
    CallInfo* ci = L->base_ci + ar->i_ci;
    Proto* fp = getluaproto(ci);
    L->top--;
    if (fp == nullptr)
    {
        return nullptr;
    }
    const char* name = luaF_getlocalname(fp, n, luaG_currentpc(ci));
    if (name == nullptr || name[0] == '(')    // no name, or a hidden local
    {
        return nullptr;
    }
    setobj(ci->base + (n - 1), L->top);
    return name;
}

// ---------------------------------------------------------------------------------------
// Names of values
// ---------------------------------------------------------------------------------------

// Symbolic execution of the code up to `lastpc': the last instruction before it that
// sets register `reg', following the forward jumps that do not pass `lastpc' (so a
// value that either arm of `a or b' may have set is last set by the test, and has no
// name). When nothing sets it, the function's final return, which names nothing.
// Loaded code has been checked, so operands are in range.
static Instruction symbexec(const Proto* p, int lastpc, int reg)
{
    int last = p->sizecode - 1;
    for (int pc = 0; pc < lastpc && pc < p->sizecode; pc++)
    {
        Instruction i = p->code[pc];
        OpCode op = GET_OPCODE(i);
        int a = GETARG_A(i);
        int b = 0;
        if (getOpMode(op) == iABC)
        {
            b = GETARG_B(i);
        }
        else if (getOpMode(op) == iABx)
        {
            b = GETARG_Bx(i);
        }
        else
        {
            b = GETARG_sBx(i);
        }
        if (testOpMode(op, OpModesetA) && a == reg)
        {
            last = pc;
        }
        switch (op)
        {
            case OP_LOADNIL:
                if (a <= reg && reg <= b)
                {
                    last = pc;
                }
                break;
            case OP_SELF:
                if (reg == a + 1)
                {
                    last = pc;
                }
                break;
            case OP_TFORLOOP:
            case OP_FORLOOP:
            case OP_JMP:
            {
                if (op == OP_TFORLOOP && reg >= a)
                {
                    last = pc;
                }
                int dest = pc + 1 + b;
                if (pc < dest && dest <= lastpc)
                {
                    pc += b;
                }
                break;
            }
            case OP_CALL:
            case OP_TAILCALL:
                if (reg >= a)
                {
                    last = pc;
                }
                break;
            default:
                break;
        }
    }
    return p->code[last];
}

// The name of constant `c' as a key: "?" for a register or a constant that is no string.
static const char* kname(const Proto* p, int c)
{
    c -= MAXSTACK;
    if (c >= 0 && c < p->sizek && ttisstring(&p->k[c]))
    {
        return getstr(tsvalue(&p->k[c]));
    }
    return "?";
}

static const char* getobjname(CallInfo* ci, int stackpos, const char** name)
{
    if (!isLua(ci))
    {
        return nullptr;
    }
    Proto* p = getluaproto(ci);
    int pc = luaG_currentpc(ci);
    *name = luaF_getlocalname(p, stackpos + 1, pc);
    if (*name != nullptr)
    {
        return "local";
    }
    if (p->sizecode <= 0)
    {
        return nullptr;
    }
    Instruction i = symbexec(p, pc, stackpos);
    switch (GET_OPCODE(i))
    {
        case OP_GETGLOBAL:
        {
            int g = GETARG_Bx(i);
            if (g < p->sizek && ttisstring(&p->k[g]))
            {
                *name = getstr(tsvalue(&p->k[g]));
                return "global";
            }
            return nullptr;
        }
        case OP_MOVE:
        {
            int a = GETARG_A(i);
            int b = GETARG_B(i);
            if (b < a)
            {
                return getobjname(ci, b, name);
            }
            return nullptr;
        }
        case OP_GETTABLE:
            *name = kname(p, GETARG_C(i));
            return "field";
        case OP_SELF:
            *name = kname(p, GETARG_C(i));
            return "method";
        default:
            return nullptr;
    }
}

static const char* getfuncname(CallInfo* ci, const char** name)
{
    if ((isLua(ci) && ci->tailcalls > 0) || !isLua(ci - 1))
    {
        return nullptr;
    }
    ci--;
    int pc = luaG_currentpc(ci);
    Proto* p = getluaproto(ci);
    if (pc < 0 || pc >= p->sizecode)
    {
        return nullptr;
    }
    Instruction i = p->code[pc];
    if (GET_OPCODE(i) == OP_CALL || GET_OPCODE(i) == OP_TAILCALL)
    {
        return getobjname(ci, GETARG_A(i), name);
    }
    return nullptr;
}

// A function's name when its caller gives none: the key of a global holding it, the
// first that `next' reaches (globals keys being strings, all in the hash part).
static const char* travglobals(lua_State* L, const TValue* o)
{
    if (!ttistable(gt(L)))
    {
        return nullptr;
    }
    Table* g = hvalue(gt(L));
    for (int i = 0; i < sizenode(g); i++)
    {
        Node* n = gnode(g, i);
        if (ttisstring(gkey(n)) && luaO_rawequalObj(o, gval(n)))
        {
            return getstr(tsvalue(gkey(n)));
        }
    }
    return nullptr;
}

static void funcinfo(lua_Debug* ar, StkId func)
{
    Closure* cl = clvalue(func);
    if (cl->isC)
    {
        ar->source = "=[C]";
        ar->linedefined = -1;
        ar->what = "C";
    }
    else
    {
        Proto* p = static_cast<LClosure*>(cl)->p;
        ar->source = getstr(p->source);
        ar->linedefined = p->lineDefined;
        ar->what = (ar->linedefined == 0) ? "main" : "Lua";
    }
    luaO_chunkid(ar->short_src, ar->source, LUA_IDSIZE);
}

static void info_tailcall(lua_Debug* ar)
{
    ar->name = ar->namewhat = "";
    ar->what = "tail";
    ar->linedefined = ar->currentline = -1;
    ar->source = "=(tail call)";
    luaO_chunkid(ar->short_src, ar->source, LUA_IDSIZE);
    ar->nups = 0;
}

int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar)
{
    StkId f;
    CallInfo* ci;
    int status = 1;
    TValue fvalue;
    if (*what == '>')
    {
        fvalue = *(L->top - 1);
        if (!ttisfunction(&fvalue))
        {
            luaG_runerror(L, "value for `lua_getinfo' is not a function");
        }
        L->top--;
        f = &fvalue;
        ci = nullptr;
        what++;
    }
    else if (ar->i_ci != 0)
    {
        ci = L->base_ci + ar->i_ci;
        f = ci->base - 1;
    }
    else
    {
        ci = nullptr;    // a lost tail call: nothing is known about it
        f = nullptr;
    }
    for (; *what; what++)
    {
        switch (*what)
        {
            case 'S':
                if (f == nullptr)
                {
                    info_tailcall(ar);
                }
                else
                {
                    funcinfo(ar, f);
                }
                break;
            case 'l':
                ar->currentline = (ci != nullptr) ? luaG_currentline(L, ci) : -1;
                break;
            case 'u':
                ar->nups = (f != nullptr) ? clvalue(f)->nupvalues : 0;
                break;
            case 'n':
                if (f == nullptr)
                {
                    ar->namewhat = ar->name = "";    // a lost tail call
                    break;
                }
                ar->namewhat = (ci != nullptr) ? getfuncname(ci, &ar->name) : nullptr;
                if (ar->namewhat == nullptr)
                {
                    ar->name = travglobals(L, f);
                    ar->namewhat = (ar->name != nullptr) ? "global" : "";
                }
                break;
            case 'f':
                if (f == nullptr)
                {
                    setnilvalue(L->top);
                    incr_top(L);
                }
                else
                {
                    luaA_pushobject(L, f);
                }
                break;
            default:
                status = 0;
                break;
        }
    }
    return status;
}

// ---------------------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------------------

static int isinstack(CallInfo* ci, const TValue* o)
{
    for (StkId p = ci->base; p < ci->top; p++)
    {
        if (o == p)
        {
            return 1;
        }
    }
    return 0;
}

void luaG_typeerror(lua_State* L, const TValue* o, const char* op)
{
    const char* name = nullptr;
    const char* t = luaT_typenames[ttype(o)];
    const char* kind = isinstack(L->ci, o) ? getobjname(L->ci, static_cast<int>(o - L->base), &name) : nullptr;
    if (kind != nullptr)
    {
        luaG_runerror(L, "attempt to %s %s `%s' (a %s value)", op, kind, name, t);
    }
    luaG_runerror(L, "attempt to %s a %s value", op, t);
}

void luaG_concaterror(lua_State* L, StkId p1, StkId p2)
{
    if (ttisstring(p1) || ttisnumber(p1))
    {
        p1 = p2;
    }
    luaG_typeerror(L, p1, "concatenate");
}

void luaG_aritherror(lua_State* L, const TValue* p1, const TValue* p2)
{
    TValue temp;
    if (luaV_tonumber(p1, &temp) == nullptr)
    {
        p2 = p1;    // first operand is the wrong one
    }
    luaG_typeerror(L, p2, "perform arithmetic on");
}

int luaG_ordererror(lua_State* L, const TValue* p1, const TValue* p2)
{
    const char* t1 = luaT_typenames[ttype(p1)];
    const char* t2 = luaT_typenames[ttype(p2)];
    if (t1[2] == t2[2])
    {
        luaG_runerror(L, "attempt to compare two %s values", t1);
    }
    luaG_runerror(L, "attempt to compare %s with %s", t1, t2);
}

static void addinfo(lua_State* L, const char* msg)
{
    CallInfo* ci = L->ci;
    if (isLua(ci))
    {
        char buff[LUA_IDSIZE];
        int line = luaG_currentline(L, ci);
        luaO_chunkid(buff, getstr(getluaproto(ci)->source), LUA_IDSIZE);
        luaO_pushfstring(L, "%s:%d: %s", buff, line, msg);
    }
}

void luaG_errormsg(lua_State* L)
{
    if (L->errfunc != 0)
    {
        StkId errfunc = restorestack(L, L->errfunc);
        if (!ttisfunction(errfunc))
        {
            luaD_throw(L, LUA_ERRERR);
        }
        setobj(L->top, L->top - 1);
        setobj(L->top - 1, errfunc);
        incr_top(L);
        luaD_call(L, L->top - 2, 1);
    }
    luaD_throw(L, LUA_ERRRUN);
}

void luaG_runerror(lua_State* L, const char* fmt, ...)
{
    va_list argp;
    va_start(argp, fmt);
    const char* msg = luaO_pushvfstring(L, fmt, argp);
    va_end(argp);
    addinfo(L, msg);
    luaG_errormsg(L);
}
