// Writes compiled functions in the binary chunk layout (see LuaDump.h).

#include "interpreter/LuaDump.h"

void luaU_dumpblock(DumpState* D, const void* b, size_t size)
{
    if (size > 0)
    {
        D->writer(D->L, b, size, D->data);
    }
}

void luaU_dumpbyte(DumpState* D, int x)
{
    char c = static_cast<char>(x);
    luaU_dumpblock(D, &c, 1);
}

void luaU_dumpint(DumpState* D, int x)
{
    luaU_dumpblock(D, &x, sizeof(x));
}

void luaU_dumpsize(DumpState* D, size_t x)
{
    uint64_t v = static_cast<uint64_t>(x);
    luaU_dumpblock(D, &v, sizeof(v));
}

void luaU_dumpnumber(DumpState* D, lua_Number x)
{
    luaU_dumpblock(D, &x, sizeof(x));
}

void luaU_dumpstring(DumpState* D, const TString* s)
{
    if (s == nullptr)
    {
        luaU_dumpsize(D, 0);
        return;
    }
    size_t size = s->len + 1;    // the terminating zero travels with the text
    luaU_dumpsize(D, size);
    luaU_dumpblock(D, getstr(s), size);
}

// One byte: 1 on a little-endian machine.
static int host_byte_order()
{
    const int one = 1;
    return *reinterpret_cast<const char*>(&one);
}

void luaU_dumpheader(DumpState* D)
{
    luaU_dumpblock(D, LUA_CHUNK_SIGNATURE, 4);
    luaU_dumpbyte(D, LUA_CHUNK_VERSION);
    luaU_dumpbyte(D, host_byte_order());
    luaU_dumpbyte(D, sizeof(int));
    luaU_dumpbyte(D, sizeof(uint64_t));
    luaU_dumpbyte(D, sizeof(Instruction));
    luaU_dumpbyte(D, SIZE_OP);
    luaU_dumpbyte(D, SIZE_A);
    luaU_dumpbyte(D, SIZE_B);
    luaU_dumpbyte(D, SIZE_C);
    luaU_dumpbyte(D, sizeof(lua_Number));
    luaU_dumpnumber(D, LUA_CHUNK_TESTNUMBER);
}

static void dump_debug(DumpState* D, const Proto* f)
{
    luaU_dumpint(D, f->sizelineinfo);
    luaU_dumpblock(D, f->lineinfo, sizeof(int) * static_cast<size_t>(f->sizelineinfo));
    luaU_dumpint(D, f->sizelocvars);
    for (int i = 0; i < f->sizelocvars; i++)
    {
        luaU_dumpstring(D, f->locvars[i].varname);
        luaU_dumpint(D, f->locvars[i].startpc);
        luaU_dumpint(D, f->locvars[i].endpc);
    }
    luaU_dumpint(D, f->sizeupvalues);
    for (int i = 0; i < f->sizeupvalues; i++)
    {
        luaU_dumpstring(D, f->upvalues[i]);
    }
}

static void dump_constants(DumpState* D, const Proto* f)
{
    luaU_dumpint(D, f->sizek);
    for (int i = 0; i < f->sizek; i++)
    {
        const TValue* o = &f->k[i];
        luaU_dumpbyte(D, ttype(o));
        switch (ttype(o))
        {
            case LUA_TNUMBER:
                luaU_dumpnumber(D, nvalue(o));
                break;
            case LUA_TSTRING:
                luaU_dumpstring(D, tsvalue(o));
                break;
            default:    // nil: the type byte alone
                break;
        }
    }
    luaU_dumpint(D, f->sizep);
    for (int i = 0; i < f->sizep; i++)
    {
        luaU_dumpfunction(D, f->p[i], f->source);
    }
}

void luaU_dumpfunction(DumpState* D, const Proto* f, const TString* parentSource)
{
    luaU_dumpstring(D, (f->source == parentSource) ? nullptr : f->source);
    luaU_dumpint(D, f->lineDefined);
    luaU_dumpint(D, f->id);
    luaU_dumpbyte(D, f->nups);
    luaU_dumpbyte(D, f->numparams);
    luaU_dumpbyte(D, f->is_vararg);
    luaU_dumpbyte(D, f->maxstacksize);
    dump_debug(D, f);
    dump_constants(D, f);
    luaU_dumpint(D, f->sizecode);
    luaU_dumpblock(D, f->code, sizeof(Instruction) * static_cast<size_t>(f->sizecode));
}

void luaU_dump(lua_State* L, const Proto* f, lua_Chunkwriter w, void* data)
{
    DumpState D{L, w, data};
    luaU_dumpheader(&D);
    luaU_dumpfunction(&D, f, nullptr);
}

int luaU_dumptop(lua_State* L, lua_Chunkwriter w, void* data)
{
    if (L->top <= L->base)
    {
        return 0;
    }
    const TValue* o = L->top - 1;
    if (!ttisfunction(o) || clvalue(o)->isC || clvalue(o)->nupvalues != 0)
    {
        return 0;
    }
    luaU_dump(L, static_cast<LClosure*>(clvalue(o))->p, w, data);
    return 1;
}
