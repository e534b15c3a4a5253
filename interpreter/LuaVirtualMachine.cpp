// The virtual machine: executes prototype instructions. Calls between Lua functions
// stay inside one luaV_execute loop (the caller's call record carries CI_CALLING);
// host functions run through luaD_precall. The running instruction's successor is
// stored in the call record before each instruction, so errors, hooks and the debug
// interface always see the current position.

#include "interpreter/LuaObjects.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------------------

const TValue* luaV_tonumber(const TValue* obj, TValue* n)
{
    lua_Number num;
    if (ttisnumber(obj))
    {
        return obj;
    }
    if (ttisstring(obj) && luaO_str2d(getstr(tsvalue(obj)), &num))
    {
        setnvalue(n, num);
        return n;
    }
    return nullptr;
}

// Writes a whole number of magnitude below 10^14 as plain digits ending just before
// `end', which is exactly what "%.14g" prints for it (fourteen significant digits hold
// it whole, so there is no exponent and no point). Scripts turn loop counters into keys
// and text all the time, and the C library's general float formatting costs several
// times more. Returns where the text starts, or nullptr for any other number
// (fractions, -0, huge values, infinities, NaN), which goes through "%.14g".
static char* format_whole_number(lua_Number n, char* end)
{
    if (!(n > -1e14 && n < 1e14))
    {
        return nullptr;
    }
    long long whole = static_cast<long long>(n);
    if (static_cast<lua_Number>(whole) != n || (whole == 0 && std::signbit(n)))
    {
        return nullptr;
    }
    unsigned long long magnitude = (whole < 0) ? static_cast<unsigned long long>(-whole)
                                               : static_cast<unsigned long long>(whole);
    char* p = end;
    do
    {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (whole < 0)
    {
        *--p = '-';
    }
    return p;
}

int luaV_tostring(lua_State* L, StkId obj)
{
    if (!ttisnumber(obj))
    {
        return 0;
    }
    char s[32];
    char* end = s + sizeof(s);
    char* text = format_whole_number(nvalue(obj), end);
    if (text == nullptr)
    {
        luaO_number2str(nvalue(obj), s);
        text = s;
        end = s + std::strlen(s);
    }
    setsvalue(obj, luaS_newlstr(L, text, static_cast<size_t>(end - text)));
    return 1;
}

// ---------------------------------------------------------------------------------------
// Metamethod calls
// ---------------------------------------------------------------------------------------

// Calls f(p1, p2) for one result, left at the stack top (just above it, popped).
static void callTMres(lua_State* L, const TValue* f, const TValue* p1, const TValue* p2)
{
    TValue fv = *f;
    TValue a = *p1;
    TValue b = *p2;
    luaD_checkstack(L, 3);
    setobj(L->top, &fv);
    setobj(L->top + 1, &a);
    setobj(L->top + 2, &b);
    L->top += 3;
    luaD_call(L, L->top - 3, 1);
    L->top--;
}

static void callTM(lua_State* L, const TValue* f, const TValue* p1, const TValue* p2, const TValue* p3)
{
    TValue fv = *f;
    TValue a = *p1;
    TValue b = *p2;
    TValue c = *p3;
    luaD_checkstack(L, 4);
    setobj(L->top, &fv);
    setobj(L->top + 1, &a);
    setobj(L->top + 2, &b);
    setobj(L->top + 3, &c);
    L->top += 4;
    luaD_call(L, L->top - 4, 0);
}

static const TValue* luaV_index(lua_State* L, const TValue* t, TValue* key, int loop)
{
    const TValue* tm = fasttm(L, hvalue(t)->metatable, TM_INDEX);
    if (tm == nullptr)
    {
        return &luaO_nilobject;
    }
    if (ttisfunction(tm))
    {
        callTMres(L, tm, t, key);
        return L->top;
    }
    return luaV_gettable(L, tm, key, loop);
}

static const TValue* luaV_getnotable(lua_State* L, const TValue* t, TValue* key, int loop)
{
    const TValue* tm = luaT_gettmbyobj(L, t, TM_INDEX);
    if (ttisnil(tm))
    {
        luaG_typeerror(L, t, "index");
    }
    if (ttisfunction(tm))
    {
        callTMres(L, tm, t, key);
        return L->top;
    }
    return luaV_gettable(L, tm, key, loop);
}

const TValue* luaV_gettable(lua_State* L, const TValue* t, TValue* key, int loop)
{
    if (loop > MAXTAGLOOP)
    {
        luaG_runerror(L, "loop in gettable");
    }
    if (ttistable(t))
    {
        const TValue* v = luaH_getfast(hvalue(t), key);
        if (!ttisnil(v))
        {
            return v;
        }
        return luaV_index(L, t, key, loop + 1);
    }
    return luaV_getnotable(L, t, key, loop + 1);
}

void luaV_settable(lua_State* L, const TValue* t, TValue* key, StkId val)
{
    const TValue* tm;
    int loop = 0;
    do
    {
        if (ttistable(t))
        {
            Table* h = hvalue(t);
            TValue* oldval = luaH_set(L, h, key);
            if (!ttisnil(oldval) || (tm = fasttm(L, h->metatable, TM_NEWINDEX)) == nullptr)
            {
                setobj(oldval, val);
                return;
            }
        }
        else if (ttisnil(tm = luaT_gettmbyobj(L, t, TM_NEWINDEX)))
        {
            luaG_typeerror(L, t, "index");
        }
        if (ttisfunction(tm))
        {
            callTM(L, tm, t, key, val);
            return;
        }
        t = tm;
    } while (++loop <= MAXTAGLOOP);
    luaG_runerror(L, "loop in settable");
}

static int call_binTM(lua_State* L, const TValue* p1, const TValue* p2, StkId res, TMS event)
{
    ptrdiff_t result = savestack(L, res);
    const TValue* tm = luaT_gettmbyobj(L, p1, event);
    if (ttisnil(tm))
    {
        tm = luaT_gettmbyobj(L, p2, event);
    }
    if (!ttisfunction(tm))
    {
        return 0;
    }
    callTMres(L, tm, p1, p2);
    res = restorestack(L, result);
    setobj(res, L->top);
    return 1;
}

static const TValue* get_compTM(lua_State* L, Table* mt1, Table* mt2, TMS event)
{
    const TValue* tm1 = fasttm(L, mt1, event);
    if (tm1 == nullptr)
    {
        return nullptr;
    }
    if (mt1 == mt2)
    {
        return tm1;
    }
    const TValue* tm2 = fasttm(L, mt2, event);
    if (tm2 == nullptr)
    {
        return nullptr;
    }
    if (luaO_rawequalObj(tm1, tm2))
    {
        return tm1;
    }
    return nullptr;
}

static int call_orderTM(lua_State* L, const TValue* p1, const TValue* p2, TMS event)
{
    const TValue* tm1 = luaT_gettmbyobj(L, p1, event);
    if (ttisnil(tm1))
    {
        return -1;
    }
    const TValue* tm2 = luaT_gettmbyobj(L, p2, event);
    if (!luaO_rawequalObj(tm1, tm2))
    {
        return -1;
    }
    callTMres(L, tm1, p1, p2);
    return !l_isfalse(L->top);
}

// Orders strings by the C library's collation, piece by piece across embedded zeros;
// at a tie the shorter string is less.
static int luaV_strcmp(const TString* ls, const TString* rs)
{
    const char* l = getstr(ls);
    size_t ll = ls->len;
    const char* r = getstr(rs);
    size_t lr = rs->len;
    for (;;)
    {
        int temp = std::strcoll(l, r);
        if (temp != 0)
        {
            return temp;
        }
        size_t len = std::strlen(l);
        if (len == lr)
        {
            return (len == ll) ? 0 : 1;
        }
        if (len == ll)
        {
            return -1;
        }
        len++;
        l += len;
        ll -= len;
        r += len;
        lr -= len;
    }
}

int luaV_lessthan(lua_State* L, const TValue* l, const TValue* r)
{
    int res;
    if (ttype(l) != ttype(r))
    {
        return luaG_ordererror(L, l, r);
    }
    if (ttisnumber(l))
    {
        return nvalue(l) < nvalue(r);
    }
    if (ttisstring(l))
    {
        return luaV_strcmp(tsvalue(l), tsvalue(r)) < 0;
    }
    if ((res = call_orderTM(L, l, r, TM_LT)) != -1)
    {
        return res;
    }
    return luaG_ordererror(L, l, r);
}

static int luaV_lessequal(lua_State* L, const TValue* l, const TValue* r)
{
    int res;
    if (ttype(l) != ttype(r))
    {
        return luaG_ordererror(L, l, r);
    }
    if (ttisnumber(l))
    {
        return nvalue(l) <= nvalue(r);
    }
    if (ttisstring(l))
    {
        return luaV_strcmp(tsvalue(l), tsvalue(r)) <= 0;
    }
    if ((res = call_orderTM(L, l, r, TM_LE)) != -1)
    {
        return res;
    }
    if ((res = call_orderTM(L, r, l, TM_LT)) != -1)
    {
        return !res;
    }
    return luaG_ordererror(L, l, r);
}

int luaV_equalval(lua_State* L, const TValue* t1, const TValue* t2)
{
    const TValue* tm;
    switch (ttype(t1))
    {
        case LUA_TNIL:
            return 1;
        case LUA_TNUMBER:
            return nvalue(t1) == nvalue(t2);
        case LUA_TBOOLEAN:
            return bvalue(t1) == bvalue(t2);
        case LUA_TLIGHTUSERDATA:
            return pvalue(t1) == pvalue(t2);
        case LUA_TUSERDATA:
            if (uvalue(t1) == uvalue(t2))
            {
                return 1;
            }
            tm = get_compTM(L, uvalue(t1)->metatable, uvalue(t2)->metatable, TM_EQ);
            break;
        case LUA_TTABLE:
            if (hvalue(t1) == hvalue(t2))
            {
                return 1;
            }
            tm = get_compTM(L, hvalue(t1)->metatable, hvalue(t2)->metatable, TM_EQ);
            break;
        default:
            return gcvalue(t1) == gcvalue(t2);
    }
    if (tm == nullptr)
    {
        return 0;
    }
    callTMres(L, tm, t1, t2);
    return !l_isfalse(L->top);
}

void luaV_concat(lua_State* L, int total, int last)
{
    do
    {
        StkId top = L->base + last + 1;
        int n = 2;
        if (!tostring(L, top - 2) || !tostring(L, top - 1))
        {
            if (!call_binTM(L, top - 2, top - 1, top - 2, TM_CONCAT))
            {
                luaG_concaterror(L, top - 2, top - 1);
            }
        }
        else if (tsvalue(top - 1)->len > 0)
        {
            lu_mem tl = static_cast<lu_mem>(tsvalue(top - 1)->len) + static_cast<lu_mem>(tsvalue(top - 2)->len);
            while (n < total && tostring(L, top - n - 1))
            {
                tl += tsvalue(top - n - 1)->len;
                n++;
            }
            char* buffer = luaZ_openspace(L, &G(L)->buff, tl);
            tl = 0;
            for (int i = n; i > 0; i--)
            {
                size_t l = tsvalue(top - i)->len;
                std::memcpy(buffer + tl, getstr(tsvalue(top - i)), l);
                tl += l;
            }
            setsvalue(top - n, luaS_newlstr(L, buffer, tl));
        }
        total -= n - 1;
        last -= n - 1;
    } while (total > 1);
}

static void Arith(lua_State* L, StkId ra, const TValue* rb, const TValue* rc, TMS op)
{
    TValue tempb, tempc;
    const TValue* b;
    const TValue* c;
    if ((b = luaV_tonumber(rb, &tempb)) != nullptr && (c = luaV_tonumber(rc, &tempc)) != nullptr)
    {
        switch (op)
        {
            case TM_ADD:
                setnvalue(ra, nvalue(b) + nvalue(c));
                break;
            case TM_SUB:
                setnvalue(ra, nvalue(b) - nvalue(c));
                break;
            case TM_MUL:
                setnvalue(ra, nvalue(b) * nvalue(c));
                break;
            case TM_DIV:
                setnvalue(ra, nvalue(b) / nvalue(c));
                break;
            case TM_POW:
            {
                // `^' is whatever the script stored as global "__pow" (there is no math library)
                const TValue* f = luaH_getstr(hvalue(gt(L)), G(L)->tmname[TM_POW]);
                ptrdiff_t res = savestack(L, ra);
                if (!ttisfunction(f))
                {
                    luaG_runerror(L, "`__pow' (`^' operator) is not a function");
                }
                callTMres(L, f, b, c);
                ra = restorestack(L, res);
                setobj(ra, L->top);
                break;
            }
            default:
                break;
        }
    }
    else if (!call_binTM(L, rb, rc, ra, op))
    {
        luaG_aritherror(L, rb, rc);
    }
}

// ---------------------------------------------------------------------------------------
// Calls between script functions
// ---------------------------------------------------------------------------------------

// The common case of luaD_precall without the trip through it: a script function with
// fixed parameters, room on the stack for its frame and a free call record. It leaves
// exactly the state luaD_precall leaves. Anything else (host functions, varargs, a
// stack or call list to grow, `__call') returns false and goes through luaD_precall.
static inline bool enter_script_function(lua_State* L, StkId func)
{
    if (!ttisfunction(func) || clvalue(func)->isC)
    {
        return false;
    }
    Proto* p = static_cast<LClosure*>(clvalue(func))->p;
    ptrdiff_t room = reinterpret_cast<char*>(L->stack_last) - reinterpret_cast<char*>(L->top);
    if (p->is_vararg || L->ci + 1 >= L->end_ci || room <= static_cast<ptrdiff_t>(p->maxstacksize * sizeof(TValue)))
    {
        return false;
    }
    CallInfo* ci = ++L->ci;
    L->base = ci->base = func + 1;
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
    return true;
}

// luaD_poscall without the trip through it when no return hook is set: moves `wanted'
// results (all for LUA_MULTRET) from `firstResult' down to the function's slot, pads
// with nils and leaves the top above them.
static inline void return_results(lua_State* L, int wanted, StkId firstResult)
{
    if (L->hookmask & LUA_MASKRET)
    {
        luaD_poscall(L, wanted, firstResult);
        return;
    }
    luaD_moveresults(L, wanted, firstResult);
}

// ---------------------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------------------

// Runs the count and line hooks before the instruction at `cur'; 1 when a hook yielded.
static int traceexec(lua_State* L, const Instruction* cur)
{
    lu_byte mask = L->hookmask;
    if ((mask & LUA_MASKCOUNT) && L->hookcount == 0)    // a count of 0 never fires
    {
        resethookcount(L);
        luaD_callhook(L, LUA_HOOKCOUNT, -1);
        if (L->ci->state & CI_YIELD)
        {
            return 1;
        }
    }
    if (mask & LUA_MASKLINE)
    {
        CallInfo* ci = L->ci;
        Proto* p = static_cast<LClosure*>(clvalue(ci->base - 1))->p;
        int npc = static_cast<int>(cur - p->code);
        int newline = (npc < p->sizelineinfo) ? p->lineinfo[npc] : -1;
        const Instruction* last = ci->lastpc;
        if (last == nullptr || cur <= last ||
            newline != p->lineinfo[static_cast<int>(last - p->code)])
        {
            luaD_callhook(L, LUA_HOOKLINE, newline);
            ci = L->ci;
        }
        ci->lastpc = cur;
        if (ci->state & CI_YIELD)
        {
            return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// The dispatch loop
// ---------------------------------------------------------------------------------------

#define RA(i) (base + GETARG_A(i))
#define RB(i) (base + GETARG_B(i))
#define RKB(i) ((GETARG_B(i) < MAXSTACK) ? RB(i) : k + GETARG_B(i) - MAXSTACK)
#define RC(i) (base + GETARG_C(i))
#define RKC(i) ((GETARG_C(i) < MAXSTACK) ? RC(i) : k + GETARG_C(i) - MAXSTACK)
#define KBx(i) (k + GETARG_Bx(i))
#define dojump(pc, i) ((pc) += (i))
// A comparison is followed by a jump: taken when the result is what the comparison's
// A asks for, skipped otherwise.
#define compare_jump(res) \
    { if ((res) != GETARG_A(i)) pc++; else dojump(pc, GETARG_sBx(*pc) + 1); }
// Anything that may raise an error, call out or collect first stores the position, so
// messages, hooks and the debug interface see the running instruction.
#define savepc() (L->ci->savedpc = pc)
#define Protect(x) { savepc(); x; base = L->base; }

// Dispatch: with GCC, a table of label addresses, and each instruction fetches and jumps
// to its successor itself; only while a line or count hook is set does it go back to the
// loop head, which runs the hook first. Elsewhere a plain switch.
#if defined(__GNUC__)
#define vmdispatch(o) goto* dispatch[o];
#define vmcase(l) L_##l:
#define vmbreak \
    { \
        if (L->hookmask & (LUA_MASKLINE | LUA_MASKCOUNT)) \
        { \
            continue; \
        } \
        i = *pc++; \
        ra = RA(i); \
        goto* dispatch[GET_OPCODE(i)]; \
    }
#define VM_DISPATCH_TABLE \
    static void* const dispatch[NUM_OPCODES] = { \
        &&L_OP_MOVE, \
        &&L_OP_LOADK, \
        &&L_OP_LOADBOOL, \
        &&L_OP_LOADNIL, \
        &&L_OP_GETUPVAL, \
        &&L_OP_GETGLOBAL, \
        &&L_OP_GETTABLE, \
        &&L_OP_SETGLOBAL, \
        &&L_OP_SETUPVAL, \
        &&L_OP_SETTABLE, \
        &&L_OP_NEWTABLE, \
        &&L_OP_SELF, \
        &&L_OP_ADD, \
        &&L_OP_SUB, \
        &&L_OP_MUL, \
        &&L_OP_DIV, \
        &&L_OP_POW, \
        &&L_OP_UNM, \
        &&L_OP_NOT, \
        &&L_OP_CONCAT, \
        &&L_OP_JMP, \
        &&L_OP_EQ, \
        &&L_OP_LT, \
        &&L_OP_LE, \
        &&L_OP_TEST, \
        &&L_OP_CALL, \
        &&L_OP_TAILCALL, \
        &&L_OP_RETURN, \
        &&L_OP_FORLOOP, \
        &&L_OP_TFORLOOP, \
        &&L_OP_TFORPREP, \
        &&L_OP_SETLIST, \
        &&L_OP_SETLISTO, \
        &&L_OP_CLOSE, \
        &&L_OP_CLOSURE, \
    };
#else
#define vmdispatch(o) switch (o)
#define vmcase(l) case l:
#define vmbreak break
#define VM_DISPATCH_TABLE
#endif

StkId luaV_execute(lua_State* L)
{
    VM_DISPATCH_TABLE
    LClosure* cl;
    TValue* k;
    StkId base;
    const Instruction* pc;

callentry:
    if ((L->hookmask & LUA_MASKCALL) && L->ci->savedpc == static_cast<LClosure*>(clvalue(L->ci->base - 1))->p->code)
    {
        luaD_callhook(L, LUA_HOOKCALL, -1);
    }
retentry:
    L->ci->state = CI_HASFRAME;
    pc = L->ci->savedpc;
    cl = static_cast<LClosure*>(clvalue(L->ci->base - 1));
    base = L->base;
    k = cl->p->k;
    Instruction i;
    StkId ra;
    for (;;)
    {
        i = *pc++;
        if (L->hookmask & (LUA_MASKLINE | LUA_MASKCOUNT))
        {
            savepc();
            L->hookcount--;
            if (traceexec(L, pc - 1))
            {
                L->ci->savedpc = pc - 1;
                L->ci->state = CI_YIELD | CI_SAVEDPC;
                return nullptr;
            }
            base = L->base;
        }
        ra = RA(i);
        vmdispatch(GET_OPCODE(i))
        {
            vmcase(OP_MOVE)
                setobj(ra, RB(i));
                vmbreak;
            vmcase(OP_LOADK)
                setobj(ra, KBx(i));
                vmbreak;
            vmcase(OP_LOADBOOL)
                setbvalue(ra, GETARG_B(i));
                if (GETARG_C(i))
                {
                    pc++;
                }
                vmbreak;
            vmcase(OP_LOADNIL)
            {
                TValue* rb = RB(i);
                do
                {
                    setnilvalue(rb--);
                } while (rb >= ra);
                vmbreak;
            }
            vmcase(OP_GETUPVAL)
                setobj(ra, cl->upvals()[GETARG_B(i)]->v);
                vmbreak;
            vmcase(OP_GETGLOBAL)
            {
                TValue* rb = KBx(i);
                const TValue* v = luaH_getstrinline(hvalue(&cl->g), tsvalue(rb));
                if (!ttisnil(v))
                {
                    setobj(ra, v);
                }
                else
                {
                    Protect(v = luaV_gettable(L, &cl->g, rb, 0));
                    setobj(RA(i), v);
                }
                vmbreak;
            }
            vmcase(OP_GETTABLE)
            {
                StkId rb = RB(i);
                TValue* rc = RKC(i);
                const TValue* v;
                if (ttistable(rb))
                {
                    v = luaH_getfast(hvalue(rb), rc);
                    if (!ttisnil(v))
                    {
                        setobj(ra, v);
                        vmbreak;
                    }
                    Protect(v = luaV_index(L, rb, rc, 1));    // the raw read is done
                }
                else
                {
                    Protect(v = luaV_getnotable(L, rb, rc, 1));
                }
                setobj(RA(i), v);
                vmbreak;
            }
            vmcase(OP_SETGLOBAL)
                Protect(luaV_settable(L, &cl->g, KBx(i), ra));
                vmbreak;
            vmcase(OP_SETUPVAL)
            {
                UpVal* uv = cl->upvals()[GETARG_B(i)];
                setobj(uv->v, ra);
                vmbreak;
            }
            vmcase(OP_SETTABLE)
            {
                TValue* rb = RKB(i);
                TValue* rc = RKC(i);
                if (ttistable(ra))
                {
                    Table* h = hvalue(ra);
                    TValue* slot = const_cast<TValue*>(luaH_getfast(h, rb));
                    if (!ttisnil(slot))
                    {
                        setobj(slot, rc);
                        vmbreak;
                    }
                    // An empty slot that exists (the array part, or a key whose value was
                    // cleared): what luaV_settable does after luaH_set finds it.
                    if (slot != &luaO_nilobject)
                    {
                        h->flags = 0;
                        if (fasttm(L, h->metatable, TM_NEWINDEX) == nullptr)
                        {
                            setobj(slot, rc);
                            vmbreak;
                        }
                    }
                }
                Protect(luaV_settable(L, ra, rb, rc));
                vmbreak;
            }
            vmcase(OP_NEWTABLE)
            {
                int b = GETARG_B(i);
                sethvalue(ra, luaH_new(L, fb2int(b), GETARG_C(i)));
                Protect(luaC_checkGC(L));
                vmbreak;
            }
            vmcase(OP_SELF)
            {
                StkId rb = RB(i);
                TValue* rc = RKC(i);
                setobj(ra + 1, rb);
                const TValue* v;
                if (ttistable(rb))
                {
                    v = luaH_getfast(hvalue(rb), rc);
                    if (!ttisnil(v))
                    {
                        setobj(ra, v);
                        vmbreak;
                    }
                    Protect(v = luaV_index(L, rb, rc, 1));    // the raw read is done
                }
                else
                {
                    Protect(v = luaV_getnotable(L, rb, rc, 1));
                }
                setobj(RA(i), v);
                vmbreak;
            }
            vmcase(OP_ADD)
            {
                TValue* rb = RKB(i);
                TValue* rc = RKC(i);
                if (ttisnumber(rb) && ttisnumber(rc))
                {
                    setnvalue(ra, nvalue(rb) + nvalue(rc));
                }
                else
                {
                    Protect(Arith(L, ra, rb, rc, TM_ADD));
                }
                vmbreak;
            }
            vmcase(OP_SUB)
            {
                TValue* rb = RKB(i);
                TValue* rc = RKC(i);
                if (ttisnumber(rb) && ttisnumber(rc))
                {
                    setnvalue(ra, nvalue(rb) - nvalue(rc));
                }
                else
                {
                    Protect(Arith(L, ra, rb, rc, TM_SUB));
                }
                vmbreak;
            }
            vmcase(OP_MUL)
            {
                TValue* rb = RKB(i);
                TValue* rc = RKC(i);
                if (ttisnumber(rb) && ttisnumber(rc))
                {
                    setnvalue(ra, nvalue(rb) * nvalue(rc));
                }
                else
                {
                    Protect(Arith(L, ra, rb, rc, TM_MUL));
                }
                vmbreak;
            }
            vmcase(OP_DIV)
            {
                TValue* rb = RKB(i);
                TValue* rc = RKC(i);
                if (ttisnumber(rb) && ttisnumber(rc))
                {
                    setnvalue(ra, nvalue(rb) / nvalue(rc));
                }
                else
                {
                    Protect(Arith(L, ra, rb, rc, TM_DIV));
                }
                vmbreak;
            }
            vmcase(OP_POW)
                Protect(Arith(L, ra, RKB(i), RKC(i), TM_POW));
                vmbreak;
            vmcase(OP_UNM)
            {
                const TValue* rb = RB(i);
                TValue temp;
                if (tonumber(rb, &temp))
                {
                    setnvalue(ra, -nvalue(rb));
                }
                else
                {
                    setnilvalue(&temp);
                    Protect(if (!call_binTM(L, RB(i), &temp, ra, TM_UNM)) luaG_aritherror(L, RB(i), &temp));
                }
                vmbreak;
            }
            vmcase(OP_NOT)
            {
                int res = l_isfalse(RB(i));
                setbvalue(ra, res);
                vmbreak;
            }
            vmcase(OP_CONCAT)
            {
                int b = GETARG_B(i);
                int c = GETARG_C(i);
                Protect(luaV_concat(L, c - b + 1, c); luaC_checkGC(L));
                setobj(RA(i), base + b);
                vmbreak;
            }
            vmcase(OP_JMP)
                dojump(pc, GETARG_sBx(i));
                vmbreak;
            vmcase(OP_EQ)
            {
                int res;
                Protect(res = equalobj(L, RKB(i), RKC(i)));
                compare_jump(res);
                vmbreak;
            }
            vmcase(OP_LT)
            {
                TValue* rb = RKB(i);
                TValue* rc = RKC(i);
                int res;
                if (ttisnumber(rb) && ttisnumber(rc))
                {
                    res = nvalue(rb) < nvalue(rc);
                }
                else
                {
                    Protect(res = luaV_lessthan(L, rb, rc));
                }
                compare_jump(res);
                vmbreak;
            }
            vmcase(OP_LE)
            {
                TValue* rb = RKB(i);
                TValue* rc = RKC(i);
                int res;
                if (ttisnumber(rb) && ttisnumber(rc))
                {
                    res = nvalue(rb) <= nvalue(rc);
                }
                else
                {
                    Protect(res = luaV_lessequal(L, rb, rc));
                }
                compare_jump(res);
                vmbreak;
            }
            vmcase(OP_TEST)
            {
                TValue* rb = RB(i);
                if (l_isfalse(rb) == GETARG_C(i))
                {
                    pc++;
                }
                else
                {
                    setobj(ra, rb);
                    dojump(pc, GETARG_sBx(*pc) + 1);
                }
                vmbreak;
            }
            vmcase(OP_CALL)
            vmcase(OP_TAILCALL)
            {
                int b = GETARG_B(i);
                if (b != 0)
                {
                    L->top = ra + b;    // else the previous instruction set the top
                }
                savepc();
                if (!enter_script_function(L, ra))
                {
                    StkId firstResult = luaD_precall(L, ra);
                    if (firstResult != nullptr)
                    {
                        if (firstResult > L->top)    // the host function yielded
                        {
                            (L->ci - 1)->savedpc = pc;
                            (L->ci - 1)->state = CI_SAVEDPC;
                            return nullptr;
                        }
                        int nresults = (GET_OPCODE(i) == OP_CALL) ? GETARG_C(i) - 1 : LUA_MULTRET;
                        luaD_poscall(L, nresults, firstResult);
                        if (nresults >= 0)
                        {
                            L->top = L->ci->top;
                        }
                        base = L->base;
                        vmbreak;
                    }
                }
                if (GET_OPCODE(i) == OP_CALL)
                {
                    CallInfo* caller = L->ci - 1;
                    caller->savedpc = pc;
                    caller->state = CI_SAVEDPC | CI_CALLING;
                }
                else
                {
                    // move the new frame down over the caller's
                    CallInfo* callerci = L->ci - 1;
                    StkId func = callerci->base - 1;
                    StkId pfunc = L->ci->base - 1;
                    if (L->openupval != nullptr)
                    {
                        luaF_close(L, callerci->base);
                    }
                    int aux;
                    for (aux = 0; pfunc + aux < L->top; aux++)
                    {
                        setobj(func + aux, pfunc + aux);
                    }
                    callerci->top = L->top = func + aux;
                    callerci->savedpc = L->ci->savedpc;
                    callerci->tailcalls++;
                    callerci->lastpc = nullptr;
                    callerci->state = (callerci->state & CI_CALLING) | CI_SAVEDPC;
                    L->ci--;
                    L->base = L->ci->base;
                }
                goto callentry;
            }
            vmcase(OP_RETURN)
            {
                CallInfo* previous = L->ci - 1;
                int b = GETARG_B(i);
                if (b != 0)
                {
                    L->top = ra + b - 1;
                }
                if (L->openupval != nullptr && static_cast<UpVal*>(L->openupval)->v >= base)
                {
                    luaF_close(L, base);
                }
                L->ci->state = CI_SAVEDPC;
                L->ci->savedpc = pc;
                if (!(previous->state & CI_CALLING))
                {
                    return ra;
                }
                int nresults = GETARG_C(*(previous->savedpc - 1)) - 1;
                return_results(L, nresults, ra);
                if (nresults >= 0)
                {
                    L->top = L->ci->top;
                }
                goto retentry;
            }
            vmcase(OP_FORLOOP)
            {
                if (ttisnumber(ra) && ttisnumber(ra + 1) && ttisnumber(ra + 2))
                {
                    lua_Number step = nvalue(ra + 2);
                    lua_Number idx = nvalue(ra) + step;
                    lua_Number limit = nvalue(ra + 1);
                    if (step > 0 ? idx <= limit : idx >= limit)
                    {
                        dojump(pc, GETARG_sBx(i));
                        chgnvalue(ra, idx);
                    }
                    vmbreak;
                }
                savepc();
                const TValue* plimit = ra + 1;
                const TValue* pstep = ra + 2;
                if (!ttisnumber(ra))
                {
                    luaG_runerror(L, "`for' initial value must be a number");
                }
                if (!tonumber(plimit, ra + 1))
                {
                    luaG_runerror(L, "`for' limit must be a number");
                }
                if (!tonumber(pstep, ra + 2))
                {
                    luaG_runerror(L, "`for' step must be a number");
                }
                lua_Number step = nvalue(pstep);
                lua_Number idx = nvalue(ra) + step;
                lua_Number limit = nvalue(plimit);
                if (step > 0 ? idx <= limit : idx >= limit)
                {
                    dojump(pc, GETARG_sBx(i));
                    chgnvalue(ra, idx);
                }
                vmbreak;
            }
            vmcase(OP_TFORLOOP)
            {
                int nvar = GETARG_C(i) + 1;
                // The generator is called above the loop variables and leaves its nvar
                // results there, but the frame keeps only three slots beyond them: make
                // room first (a grown stack moves, so the frame's base is reloaded).
                L->top = ra + nvar + 2;
                Protect(luaD_checkstack(L, nvar + 3));
                ra = RA(i);
                StkId cb = ra + nvar + 2;
                setobj(cb, ra);
                setobj(cb + 1, ra + 1);
                setobj(cb + 2, ra + 2);
                L->top = cb + 3;
                Protect(luaD_call(L, cb, nvar));
                L->top = L->ci->top;
                ra = RA(i) + 2;
                cb = ra + nvar;
                do
                {
                    nvar--;
                    setobj(ra + nvar, cb + nvar);
                } while (nvar > 0);
                if (ttisnil(ra))
                {
                    pc++;
                }
                else
                {
                    dojump(pc, GETARG_sBx(*pc) + 1);
                }
                vmbreak;
            }
            vmcase(OP_TFORPREP)
            {
                if (ttistable(ra))
                {
                    setobj(ra + 1, ra);
                    setobj(ra, luaH_getstr(hvalue(gt(L)), luaS_newliteral(L, "next")));
                }
                dojump(pc, GETARG_sBx(i));
                vmbreak;
            }
            vmcase(OP_SETLIST)
            vmcase(OP_SETLISTO)
            {
                savepc();
                Table* h = hvalue(ra);
                int bc = GETARG_Bx(i);
                int n;
                if (GET_OPCODE(i) == OP_SETLIST)
                {
                    n = (bc & (LFIELDS_PER_FLUSH - 1)) + 1;
                }
                else
                {
                    n = static_cast<int>(L->top - ra) - 1;
                    L->top = L->ci->top;
                }
                bc &= ~(LFIELDS_PER_FLUSH - 1);
                for (; n > 0; n--)
                {
                    setobj(luaH_setnum(L, h, bc + n), ra + n);
                }
                vmbreak;
            }
            vmcase(OP_CLOSE)
                luaF_close(L, ra);
                vmbreak;
            vmcase(OP_CLOSURE)
            {
                Proto* p = cl->p->p[GETARG_Bx(i)];
                int nup = p->nups;
                LClosure* ncl = static_cast<LClosure*>(luaF_newLclosure(L, nup, &cl->g));
                ncl->p = p;
                for (int j = 0; j < nup; j++, pc++)
                {
                    if (GET_OPCODE(*pc) == OP_GETUPVAL)
                    {
                        ncl->upvals()[j] = cl->upvals()[GETARG_B(*pc)];
                    }
                    else
                    {
                        ncl->upvals()[j] = luaF_findupval(L, base + GETARG_B(*pc));
                    }
                }
                savepc();
                setclvalue(ra, ncl);
                Protect(luaC_checkGC(L));
                vmbreak;
            }
        }
    }
}
