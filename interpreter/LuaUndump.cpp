// Reads the binary chunk layout (see LuaDump.h and LuaUndump.h).

#include "interpreter/LuaDump.h"
#include "interpreter/LuaUndump.h"

#include <climits>
#include <type_traits>

// Nested functions deeper than the compiler can produce are refused before they
// exhaust the native stack.
#define MAXLOADDEPTH (LUA_MAXPARSERLEVEL + 50)

// First allocation for an array whose count came from the stream; it doubles from
// there while elements keep arriving.
#define LOADCHUNK 256

const char* luaU_chunkname(const char* name)
{
    if (name == nullptr)
    {
        return "?";
    }
    if (*name == '@' || *name == '=')
    {
        return name + 1;
    }
    if (*name == '\033')
    {
        return "binary string";
    }
    return name;
}

void luaU_initload(LoadState* S, lua_State* L, ZIO* Z, Mbuffer* b, const char* name)
{
    S->L = L;
    S->Z = Z;
    S->b = b;
    S->name = luaU_chunkname(name);
    S->swap = 0;
    S->keepIds = 0;
    S->depth = 0;
    S->replaced = nullptr;
    S->nreplaced = 0;
    S->sizereplaced = 0;
}

void luaU_error(LoadState* S, const char* what)
{
    luaG_runerror(S->L, "%s in %s", what, S->name);
}

void luaU_loadblock(LoadState* S, void* b, size_t size)
{
    if (luaZ_read(S->Z, b, size) != 0)
    {
        luaU_error(S, "unexpected end of file");
    }
}

// A multi-byte value, reversed when the writer's byte order differs.
static void load_value(LoadState* S, void* b, size_t size)
{
    luaU_loadblock(S, b, size);
    if (S->swap)
    {
        unsigned char* p = static_cast<unsigned char*>(b);
        for (size_t i = 0; i < size / 2; i++)
        {
            unsigned char t = p[i];
            p[i] = p[size - 1 - i];
            p[size - 1 - i] = t;
        }
    }
}

int luaU_loadbyte(LoadState* S)
{
    int c = zgetc(S->Z);
    if (c == EOZ)
    {
        luaU_error(S, "unexpected end of file");
    }
    return c;
}

int luaU_loadint(LoadState* S)
{
    int x;
    load_value(S, &x, sizeof(x));
    if (x < 0)
    {
        luaU_error(S, "bad integer");
    }
    return x;
}

uint64_t luaU_loadsize(LoadState* S)
{
    uint64_t x;
    load_value(S, &x, sizeof(x));
    return x;
}

lua_Number luaU_loadnumber(LoadState* S)
{
    lua_Number x;
    load_value(S, &x, sizeof(x));
    return x;
}

TString* luaU_loadstring(LoadState* S)
{
    uint64_t size = luaU_loadsize(S);
    if (size == 0)
    {
        return nullptr;
    }
    if (size - 1 > static_cast<uint64_t>(SIZE_MAX / 2))
    {
        luaU_error(S, "unexpected end of file");    // no stream holds that much
    }
    // Grow the buffer as the bytes arrive, so a huge size in a short stream fails at
    // the stream's end.
    size_t total = static_cast<size_t>(size);
    size_t have = 0;
    while (have < total)
    {
        size_t step = total - have;
        size_t room = luaZ_sizebuffer(S->b);
        if (room < have + step)
        {
            size_t want = (room < LUA_MINBUFFER) ? LUA_MINBUFFER : room * 2;
            if (want > total)
            {
                want = total;
            }
            luaZ_openspace(S->L, S->b, want);
            room = luaZ_sizebuffer(S->b);
        }
        if (step > room - have)
        {
            step = room - have;
        }
        luaU_loadblock(S, luaZ_buffer(S->b) + have, step);
        have += step;
    }
    // the stored size counts the terminating zero
    return luaS_newlstr(S->L, luaZ_buffer(S->b), total - 1);
}

// Makes room for element `i' of an array of `n' being read. The array grows in steps,
// so that memory follows the bytes actually read; new entries are set to `empty'.
template <typename T>
static void room_for(LoadState* S, T*& array, int& size, int i, int n, const T& empty)
{
    if (i < size)
    {
        return;
    }
    int capacity = (size == 0) ? LOADCHUNK : size * 2;
    if (size > n / 2 || capacity > n)
    {
        capacity = n;
    }
    luaM_reallocvector(S->L, array, size, capacity, T);
    for (int j = size; j < capacity; j++)
    {
        array[j] = empty;
    }
    size = capacity;
}

// A count, then that many 32-bit words: line information (ints, which may not be
// negative) and code (instructions, checked as a whole afterwards).
template <typename T>
static void load_words(LoadState* S, T*& array, int& size)
{
    static_assert(sizeof(T) == 4, "words of four bytes");
    int n = luaU_loadint(S);
    for (int i = 0; i < n; i++)
    {
        room_for(S, array, size, i, n, T(0));
        T x;
        load_value(S, &x, sizeof(x));
        if constexpr (std::is_signed_v<T>)
        {
            if (x < 0)
            {
                luaU_error(S, "bad integer");
            }
        }
        array[i] = x;
    }
}

static TString* load_name(LoadState* S)
{
    TString* s = luaU_loadstring(S);
    if (s == nullptr)
    {
        luaU_error(S, "bad code");    // debug names are always present
    }
    return s;
}

static void load_locals(LoadState* S, Proto* f)
{
    int n = luaU_loadint(S);
    for (int i = 0; i < n; i++)
    {
        room_for(S, f->locvars, f->sizelocvars, i, n, LocVar{nullptr, 0, 0});
        f->locvars[i].varname = load_name(S);
        f->locvars[i].startpc = luaU_loadint(S);
        f->locvars[i].endpc = luaU_loadint(S);
    }
}

static void load_upvalue_names(LoadState* S, Proto* f)
{
    int n = luaU_loadint(S);
    if (n != 0 && n != f->nups)
    {
        luaG_runerror(S->L, "bad nupvalues in %s: read %d; expected %d", S->name, n, static_cast<int>(f->nups));
    }
    f->upvalues = luaM_newvector(S->L, n, TString*);
    for (int i = 0; i < n; i++)
    {
        f->upvalues[i] = nullptr;
    }
    f->sizeupvalues = n;
    for (int i = 0; i < n; i++)
    {
        f->upvalues[i] = load_name(S);
    }
}

static void load_constants(LoadState* S, Proto* f)
{
    int n = luaU_loadint(S);
    TValue nil;
    setnilvalue(&nil);
    for (int i = 0; i < n; i++)
    {
        room_for(S, f->k, f->sizek, i, n, nil);
        TValue* o = &f->k[i];
        int t = luaU_loadbyte(S);
        switch (t)
        {
            case LUA_TNIL:
                setnilvalue(o);
                break;
            case LUA_TNUMBER:
                setnvalue(o, luaU_loadnumber(S));
                break;
            case LUA_TSTRING:
            {
                TString* s = luaU_loadstring(S);
                if (s == nullptr)
                {
                    luaU_error(S, "bad code");
                }
                setsvalue(o, s);
                break;
            }
            default:
                luaG_runerror(S->L, "bad constant type (%d) in %s", t, S->name);
        }
    }
    n = luaU_loadint(S);
    for (int i = 0; i < n; i++)
    {
        room_for(S, f->p, f->sizep, i, n, static_cast<Proto*>(nullptr));
        f->p[i] = luaU_loadfunction(S, f->source);
    }
}

Proto* luaU_loadfunction(LoadState* S, TString* parentSource)
{
    if (++S->depth > MAXLOADDEPTH)
    {
        luaU_error(S, "bad code");
    }
    TString* source = luaU_loadstring(S);
    if (source == nullptr)
    {
        source = (parentSource != nullptr) ? parentSource : luaS_newliteral(S->L, "=?");
    }
    int lineDefined = luaU_loadint(S);
    int id = luaU_loadint(S);
    if (S->keepIds && id > LUA_MAXLOADEDPROTOID)
    {
        luaU_error(S, "bad integer");
    }
    Proto* previous = S->keepIds ? luaF_protobyid(S->L, id) : nullptr;    // a free slot holds none
    luaM_growvector(S->L, S->replaced, S->nreplaced, S->sizereplaced, ProtoReplacement, MAX_INT,
                    "Proto size overflow");
    Proto* f = luaF_newproto(S->L, S->keepIds ? id : 0);
    S->replaced[S->nreplaced++] = ProtoReplacement{f->id, previous};
    f->source = source;
    f->lineDefined = lineDefined;
    f->nups = static_cast<lu_byte>(luaU_loadbyte(S));
    f->numparams = static_cast<lu_byte>(luaU_loadbyte(S));
    f->is_vararg = static_cast<lu_byte>(luaU_loadbyte(S));
    f->maxstacksize = static_cast<lu_byte>(luaU_loadbyte(S));
    load_words(S, f->lineinfo, f->sizelineinfo);
    load_locals(S, f);
    load_upvalue_names(S, f);
    load_constants(S, f);
    load_words(S, f->code, f->sizecode);
    if (!luaU_checkcode(S->L, f))
    {
        luaU_error(S, "bad code");
    }
    S->depth--;
    return f;
}

static void check_size(LoadState* S, const char* what, int expected)
{
    int read = luaU_loadbyte(S);
    if (read != expected)
    {
        luaG_runerror(S->L, "virtual machine mismatch in %s: size of %s is %d but read %d", S->name, what,
                      expected, read);
    }
}

void luaU_loadheader(LoadState* S)
{
    char signature[4];
    luaU_loadblock(S, signature, sizeof(signature));
    if (std::memcmp(signature, LUA_CHUNK_SIGNATURE, sizeof(signature)) != 0)
    {
        luaU_error(S, "bad signature");
    }
    int version = luaU_loadbyte(S);
    if (version < LUA_CHUNK_VERSION)
    {
        luaG_runerror(S->L, "%s too old: read version %d.%d; expected at least %d.%d", S->name, version >> 4,
                      version & 15, LUA_CHUNK_VERSION >> 4, LUA_CHUNK_VERSION & 15);
    }
    if (version > LUA_CHUNK_VERSION)
    {
        luaG_runerror(S->L, "%s too new: read version %d.%d; expected at most %d.%d", S->name, version >> 4,
                      version & 15, LUA_CHUNK_VERSION >> 4, LUA_CHUNK_VERSION & 15);
    }
    const int one = 1;
    int littleEndianHost = *reinterpret_cast<const char*>(&one);
    int littleEndianWriter = (luaU_loadbyte(S) == 1);
    S->swap = (littleEndianHost != littleEndianWriter);
    check_size(S, "int", sizeof(int));
    check_size(S, "size_t", sizeof(uint64_t));
    check_size(S, "Instruction", sizeof(Instruction));
    check_size(S, "OP", SIZE_OP);
    check_size(S, "A", SIZE_A);
    check_size(S, "B", SIZE_B);
    check_size(S, "C", SIZE_C);
    check_size(S, "number", sizeof(lua_Number));
    lua_Number x = luaU_loadnumber(S);
    // compare the whole part only; out-of-range values cannot be converted at all
    if (!(x > -2147483648.0 && x < 2147483648.0) || static_cast<int>(x) != 31415926)
    {
        luaU_error(S, "unknown number format");
    }
}

void luaU_releaseprotos(LoadState* S, int failed)
{
    if (failed)
    {
        for (int i = S->nreplaced - 1; i >= 0; i--)
        {
            G(S->L)->protos[S->replaced[i].id - 1] = S->replaced[i].previous;
        }
    }
    luaM_freearray(S->L, S->replaced, S->sizereplaced, ProtoReplacement);
    S->replaced = nullptr;
    S->nreplaced = 0;
    S->sizereplaced = 0;
}

struct UndumpCall
{
    LoadState* S;
    Proto* main;
};

static void f_undump(lua_State*, void* ud)
{
    UndumpCall* call = static_cast<UndumpCall*>(ud);
    luaU_loadheader(call->S);
    call->main = luaU_loadfunction(call->S, nullptr);
    if (call->main->nups != 0)
    {
        luaU_error(call->S, "bad code");    // a loaded chunk is closed without upvalues
    }
}

Proto* luaU_undump(lua_State* L, ZIO* Z, Mbuffer* buff)
{
    LoadState S;
    luaU_initload(&S, L, Z, buff, zname(Z));
    UndumpCall call{&S, nullptr};
    int status = luaD_rawrunprotected(L, f_undump, &call);
    luaU_releaseprotos(&S, status != 0);
    if (status != 0)
    {
        luaD_throw(L, status);
    }
    return call.main;
}
