// Allocation with exact byte accounting, the buffered input stream, and the small
// helpers shared by every layer (number conversion, formatted messages, chunk ids).

#include "interpreter/LuaObjects.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

const TValue luaO_nilobject = {LUA_TNIL, {nullptr}};

const char* const luaT_typenames[] = {"nil", "boolean", "userdata", "number", "string", "table",
                                      "function", "userdata", "thread", "proto", "upval"};

const uint8_t luaP_opmodes[NUM_OPCODES] = {36, 97, 32, 36, 32, 97, 52, 65, 0, 24, 32, 52,
                                           56, 56, 56, 56, 56, 36, 36, 52, 2, 152, 152, 152,
                                           164, 0, 0, 0, 2, 128, 2, 1, 1, 0, 33};

const char* const luaP_opnames[NUM_OPCODES] = {
    "MOVE", "LOADK", "LOADBOOL", "LOADNIL", "GETUPVAL", "GETGLOBAL", "GETTABLE", "SETGLOBAL",
    "SETUPVAL", "SETTABLE", "NEWTABLE", "SELF", "ADD", "SUB", "MUL", "DIV", "POW", "UNM", "NOT",
    "CONCAT", "JMP", "EQ", "LT", "LE", "TEST", "CALL", "TAILCALL", "RETURN", "FORLOOP",
    "TFORLOOP", "TFORPREP", "SETLIST", "SETLISTO", "CLOSE", "CLOSURE"};

// ---------------------------------------------------------------------------------------
// Memory
// ---------------------------------------------------------------------------------------

// Small blocks (closures, upvalues, short strings, tables, nodes of small tables) are
// made and freed by the hundred thousand in scripts that build things: a freed one
// waits in a list of its size class for the next of that class, which costs far less
// than the C library's heap. Every pooled block comes from malloc with its class's
// full size, so it may also be handed to realloc or free as it is. The lists hold at
// most LUAI_POOLLIMIT bytes; under AddressSanitizer a waiting block is poisoned, so a
// use after free is still caught.
// The classes are the sizes the C library's chunks hold (24, 40, 56, ... bytes): a
// pooled block costs no more memory than one the library would hand out.
#define LUAI_POOLMAX (LUAI_POOLSTEP * LUAI_POOLCLASSES + 8)
#define LUAI_POOLLIMIT (8u << 20)

#if LUAI_ASAN
#include <sanitizer/asan_interface.h>
#define pool_poison(b, n) ASAN_POISON_MEMORY_REGION((b), (n))
#define pool_unpoison(b, n) ASAN_UNPOISON_MEMORY_REGION((b), (n))
#else
#define pool_poison(b, n) ((void)(b), (void)(n))
#define pool_unpoison(b, n) ((void)(b), (void)(n))
#endif

static inline int pool_class(lu_mem size)
{
    return (size <= 24) ? 0 : static_cast<int>((size + 7) / LUAI_POOLSTEP) - 1;
}

static inline lu_mem class_size(int c)
{
    return static_cast<lu_mem>(c) * LUAI_POOLSTEP + 24;
}

static void* pool_obtain(global_State* g, lu_mem size)
{
    int c = pool_class(size);
    void* block = g->pool[c];
    if (block != nullptr)
    {
        pool_unpoison(block, class_size(c));
        g->pool[c] = *static_cast<void**>(block);
        g->pooled -= class_size(c);
        return block;
    }
    return std::malloc(class_size(c));
}

static void pool_release(global_State* g, void* block, lu_mem size)
{
    int c = pool_class(size);
    if (g->pooled + class_size(c) > LUAI_POOLLIMIT)
    {
        std::free(block);
        return;
    }
    *static_cast<void**>(block) = g->pool[c];
    pool_poison(block, class_size(c));
    g->pool[c] = block;
    g->pooled += class_size(c);
}

void luaM_drainpool(global_State* g)
{
    for (int c = 0; c < LUAI_POOLCLASSES; c++)
    {
        while (g->pool[c] != nullptr)
        {
            void* block = g->pool[c];
            pool_unpoison(block, class_size(c));
            g->pool[c] = *static_cast<void**>(block);
            std::free(block);
        }
    }
    g->pooled = 0;
}

// Reallocates a block. size 0 frees. A failure raises the memory error when a state is
// given (returns null during state creation, when there is none). Every call moves the
// allocated count by size - oldsize, which keeps the collector's threshold honest; the
// old size must therefore be exact, and the pool relies on it too.
void* luaM_realloc(lua_State* L, void* block, lu_mem oldsize, lu_mem size)
{
    global_State* g = (L != nullptr) ? G(L) : nullptr;
    if (g == nullptr)
    {
        // no global state yet (the state's own creation): the plain heap, uncounted
        if (size == 0)
        {
            std::free(block);
            return nullptr;
        }
        void* newblock = std::realloc(block, size);
        if (newblock == nullptr && L != nullptr)
        {
            luaD_throw(L, LUA_ERRMEM);
        }
        return newblock;
    }
    int oldsmall = block != nullptr && oldsize != 0 && oldsize <= LUAI_POOLMAX;
    if (size == 0)
    {
        if (oldsmall)
        {
            pool_release(g, block, oldsize);
        }
        else
        {
            std::free(block);
        }
        block = nullptr;
    }
    else if (size <= LUAI_POOLMAX)
    {
        // a small block always has its class's full size, even shrunk from a large one
        if (!oldsmall || pool_class(oldsize) != pool_class(size))
        {
            void* newblock = pool_obtain(g, size);
            if (newblock == nullptr)
            {
                luaD_throw(L, LUA_ERRMEM);
            }
            if (block != nullptr)
            {
                std::memcpy(newblock, block, (oldsize < size) ? oldsize : size);
                if (oldsmall)
                {
                    pool_release(g, block, oldsize);
                }
                else
                {
                    std::free(block);
                }
            }
            block = newblock;
        }
    }
    else
    {
        // a large block, or a small one growing large: the C library moves it
        void* newblock = std::realloc(block, size);
        if (newblock == nullptr)
        {
            luaD_throw(L, LUA_ERRMEM);
        }
        block = newblock;
    }
    g->nblocks -= oldsize;
    g->nblocks += size;
    return block;
}

// Doubles an array's capacity (at least 4). Near the limit it grows to the limit once;
// at the limit it raises `errormsg'.
void* luaM_growaux(lua_State* L, void* block, int* size, int size_elems, int limit, const char* errormsg)
{
    int newsize;
    if (*size >= limit / 2)
    {
        if (*size < limit - 4)
        {
            newsize = limit;
        }
        else
        {
            luaG_runerror(L, "%s", errormsg);
        }
    }
    else
    {
        newsize = (*size) * 2;
        if (newsize < 4)
        {
            newsize = 4;
        }
    }
    void* newblock = luaM_realloc(L, block, static_cast<lu_mem>(*size) * static_cast<lu_mem>(size_elems),
                                  static_cast<lu_mem>(newsize) * static_cast<lu_mem>(size_elems));
    *size = newsize;
    return newblock;
}

void* luaM_growregistry(lua_State* L, void* array, int* size, long long needed, const char* errormsg)
{
    if (needed <= *size)
    {
        return array;
    }
    if (needed > MAX_INT)
    {
        luaG_runerror(L, "%s", errormsg);
    }
    int newsize = (*size == 0) ? 16 : *size;
    while (newsize < needed)
    {
        newsize = (newsize > MAX_INT / 2) ? MAX_INT : newsize * 2;
    }
    void** grown = static_cast<void**>(luaM_realloc(L, array, static_cast<lu_mem>(*size) * sizeof(void*),
                                                    static_cast<lu_mem>(newsize) * sizeof(void*)));
    for (int i = *size; i < newsize; i++)
    {
        grown[i] = nullptr;
    }
    *size = newsize;
    return grown;
}

// ---------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------

int luaO_log2(unsigned int x)
{
    int l = -1;
    while (x != 0)
    {
        x >>= 1;
        l++;
    }
    return l;
}

// Encodes a size as a "floating point byte" (eeeeexxx: xxx * 2^eeeee), rounding up.
int luaO_int2fb(unsigned int x)
{
    int m = 0;
    while (x >= (1u << 3))
    {
        x = (x + 1) >> 1;
        m++;
    }
    return (m << 3) | static_cast<int>(x);
}

int luaO_rawequalObj(const TValue* t1, const TValue* t2)
{
    if (ttype(t1) != ttype(t2))
    {
        return 0;
    }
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
        default:
            return gcvalue(t1) == gcvalue(t2);
    }
}

// Text to number through the runtime's conversion; trailing white space is allowed,
// anything else makes the text no number.
int luaO_str2d(const char* s, lua_Number* result)
{
    char* endptr = nullptr;
    lua_Number res = std::strtod(s, &endptr);
    if (endptr == s)
    {
        return 0;
    }
    while (std::isspace(static_cast<unsigned char>(*endptr)))
    {
        endptr++;
    }
    if (*endptr != '\0')
    {
        return 0;
    }
    *result = res;
    return 1;
}

void luaO_number2str(lua_Number n, char* buffer)
{
    std::snprintf(buffer, 32, "%.14g", n);
}

static void pushstr(lua_State* L, const char* str)
{
    setsvalue(L->top, luaS_new(L, str));
    incr_top(L);
}

// Formats a message on the stack: only %%, %c, %d, %f and %s exist.
const char* luaO_pushvfstring(lua_State* L, const char* fmt, va_list argp)
{
    int n = 1;
    pushstr(L, "");
    for (;;)
    {
        const char* e = std::strchr(fmt, '%');
        if (e == nullptr)
        {
            break;
        }
        setsvalue(L->top, luaS_newlstr(L, fmt, static_cast<size_t>(e - fmt)));
        incr_top(L);
        switch (*(e + 1))
        {
            case 's':
            {
                const char* s = va_arg(argp, char*);
                pushstr(L, s != nullptr ? s : "(null)");
                break;
            }
            case 'c':
            {
                char buff[2];
                buff[0] = static_cast<char>(va_arg(argp, int));
                buff[1] = '\0';
                pushstr(L, buff);
                break;
            }
            case 'd':
                setnvalue(L->top, static_cast<lua_Number>(va_arg(argp, int)));
                incr_top(L);
                break;
            case 'f':
                setnvalue(L->top, static_cast<lua_Number>(va_arg(argp, double)));
                incr_top(L);
                break;
            case '%':
                pushstr(L, "%");
                break;
            default:
            {
                char buff[3] = {'%', *(e + 1), '\0'};
                pushstr(L, buff);
                break;
            }
        }
        n += 2;
        fmt = e + 2;
    }
    pushstr(L, fmt);
    luaV_concat(L, n + 1, static_cast<int>(L->top - L->base) - 1);
    L->top -= n;
    return getstr(tsvalue(L->top - 1));
}

const char* luaO_pushfstring(lua_State* L, const char* fmt, ...)
{
    va_list argp;
    va_start(argp, fmt);
    const char* msg = luaO_pushvfstring(L, fmt, argp);
    va_end(argp);
    return msg;
}

// The printable name of a chunk in at most `bufflen' characters (with the zero byte).
void luaO_chunkid(char* out, const char* source, int bufflen)
{
    if (*source == '=')
    {
        std::strncpy(out, source + 1, static_cast<size_t>(bufflen));
        out[bufflen - 1] = '\0';
        return;
    }
    if (*source == '@')
    {
        source++;
        int room = bufflen - static_cast<int>(sizeof(" `...' "));
        int l = static_cast<int>(std::strlen(source));
        out[0] = '\0';
        if (l > room)
        {
            source += (l - room);
            std::strcat(out, "...");
        }
        std::strcat(out, source);
        return;
    }
    int len = static_cast<int>(std::strcspn(source, "\n"));
    int room = bufflen - static_cast<int>(sizeof(" [string \"...\"] "));
    if (len > room)
    {
        len = room;
    }
    std::strcpy(out, "[string \"");
    if (source[len] != '\0')
    {
        std::strncat(out, source, static_cast<size_t>(len));
        std::strcat(out, "...");
    }
    else
    {
        std::strcat(out, source);
    }
    std::strcat(out, "\"]");
}

// ---------------------------------------------------------------------------------------
// Input stream
// ---------------------------------------------------------------------------------------

void luaZ_init(ZIO* z, lua_Chunkreader reader, void* data, const char* name)
{
    z->reader = reader;
    z->data = data;
    z->name = name;
    z->L = nullptr;
    z->n = 0;
    z->p = nullptr;
}

// Reads the next block; a null or empty block is the end of the stream.
int luaZ_fill(ZIO* z)
{
    size_t size = 0;
    const char* buff = z->reader(z->L, z->data, &size);
    if (buff == nullptr || size == 0)
    {
        z->n = 0;
        return EOZ;
    }
    z->n = size - 1;
    z->p = buff;
    return char2int(*(z->p++));
}

int luaZ_lookahead(ZIO* z)
{
    if (z->n == 0)
    {
        int c = luaZ_fill(z);
        if (c == EOZ)
        {
            return c;
        }
        z->n++;
        z->p--;
    }
    return char2int(*z->p);
}

size_t luaZ_read(ZIO* z, void* b, size_t n)
{
    char* out = static_cast<char*>(b);
    while (n != 0)
    {
        if (luaZ_lookahead(z) == EOZ)
        {
            return n;
        }
        size_t m = (n <= z->n) ? n : z->n;
        std::memcpy(out, z->p, m);
        z->n -= m;
        z->p += m;
        out += m;
        n -= m;
    }
    return 0;
}

char* luaZ_openspace(lua_State* L, Mbuffer* buff, size_t n)
{
    if (n > buff->size)
    {
        if (n < LUA_MINBUFFER)
        {
            n = LUA_MINBUFFER;
        }
        luaZ_resizebuffer(L, buff, n);
    }
    return buff->buffer;
}
