// The `security' library (see LuaSecurityLibrary.h).

#include "interpreter/LuaSecurityLibrary.h"

#include "interpreter/LuaAuxiliary.h"
#include "interpreter/LuaObjects.h"

#include <cstdio>

// Values and tables deeper than this add nothing to a checksum.
#define CRC_MAXLEVEL 4

// ---------------------------------------------------------------------------------------
// CRC-32
// ---------------------------------------------------------------------------------------

struct CrcTable
{
    uint32_t entries[256];
    CrcTable()
    {
        for (uint32_t i = 0; i < 256; i++)
        {
            uint32_t c = i;
            for (int k = 0; k < 8; k++)
            {
                c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            }
            entries[i] = c;
        }
    }
};

static const CrcTable s_crcTable;

uint32_t security_crc32(const void* bytes, size_t length, uint32_t running)
{
    if (length == 0)
    {
        return running;
    }
    const uint32_t* table = s_crcTable.entries;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    uint32_t crc = ~running;
    while (length >= 4)
    {
        crc = table[(crc ^ p[0]) & 0xFF] ^ (crc >> 8);
        crc = table[(crc ^ p[1]) & 0xFF] ^ (crc >> 8);
        crc = table[(crc ^ p[2]) & 0xFF] ^ (crc >> 8);
        crc = table[(crc ^ p[3]) & 0xFF] ^ (crc >> 8);
        p += 4;
        length -= 4;
    }
    while (length-- > 0)
    {
        crc = table[(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

// Multi-byte values are checksummed least significant byte first on every machine.
static uint32_t crc_number(lua_Number n, uint32_t running)
{
    uint64_t bits;
    std::memcpy(&bits, &n, sizeof(bits));
    unsigned char bytes[8];
    for (int i = 0; i < 8; i++)
    {
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    return security_crc32(bytes, sizeof(bytes), running);
}

// ---------------------------------------------------------------------------------------
// Value, table, prototype and state checksums
// ---------------------------------------------------------------------------------------

static int is_plain_key(const TValue* key)
{
    return ttisboolean(key) || ttisnumber(key) || ttisstring(key);
}

uint32_t security_crcproto(lua_State* L, const Proto* p, uint32_t running, int* counter)
{
    for (int i = 0; i < p->sizecode; i++)
    {
        Instruction word = p->code[i];
        unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                  static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
        running = security_crc32(bytes, sizeof(bytes), running);
    }
    for (int i = 0; i < p->sizek; i++)
    {
        running = security_crcvalue(L, &p->k[i], running, counter);
    }
    for (int i = 0; i < p->sizep; i++)
    {
        if (p->p[i] != nullptr)
        {
            running = security_crcproto(L, p->p[i], running, counter);
        }
    }
    return running;
}

uint32_t security_crctable(lua_State* L, Table* t, uint32_t running, int* counter)
{
    uint32_t entry = running;
    TValue kv[2];
    setnilvalue(&kv[0]);
    while (luaH_next(L, t, kv))
    {
        if (!is_plain_key(&kv[0]))
        {
            return entry;
        }
        running = security_crcvalue(L, &kv[0], running, counter);
        running = security_crcvalue(L, &kv[1], running, counter);
    }
    return running;
}

uint32_t security_crcvalue(lua_State* L, const TValue* v, uint32_t running, int* counter)
{
    int level = *counter;
    if (level >= CRC_MAXLEVEL)
    {
        return running;
    }
    *counter = level + 1;
    switch (ttype(v))
    {
        case LUA_TBOOLEAN:
            running += bvalue(v) ? 1 : 2;
            break;
        case LUA_TNUMBER:
            running = crc_number(nvalue(v), running);
            break;
        case LUA_TSTRING:
            running = security_crc32(getstr(tsvalue(v)), tsvalue(v)->len, running);
            break;
        case LUA_TTABLE:
            if (ttistable(gt(L)) && hvalue(v) == hvalue(gt(L)))
            {
                running += LUA_TTABLE + 5;    // the globals are counted once, by the state checksum
            }
            else
            {
                running = security_crctable(L, hvalue(v), running, counter);
            }
            break;
        case LUA_TFUNCTION:
            if (clvalue(v)->isC)
            {
                running += LUA_TFUNCTION + 5;
            }
            else
            {
                running = security_crcproto(L, static_cast<LClosure*>(clvalue(v))->p, running, counter);
            }
            break;
        default:    // nil, light userdata, userdata, thread: the type alone
            running += static_cast<uint32_t>(ttype(v)) + 5;
            break;
    }
    *counter = level;
    return running;
}

uint32_t security_crcstate(lua_State* L, uint32_t seed)
{
    uint32_t running = seed;
    int counter = 0;
    // The first free slot is part of the sum; give it the same content on every machine.
    setnilvalue(L->top);
    for (StkId o = L->stack; o <= L->top; o++)
    {
        if (ttisfunction(o) && !clvalue(o)->isC)
        {
            running += LUA_TFUNCTION + 5;
        }
        else
        {
            running = security_crcvalue(L, o, running, &counter);
        }
    }
    if (ttistable(gt(L)))
    {
        uint32_t stackPart = running;
        TValue kv[2];
        setnilvalue(&kv[0]);
        while (luaH_next(L, hvalue(gt(L)), kv))
        {
            if (!is_plain_key(&kv[0]))
            {
                return stackPart;
            }
            running = security_crcvalue(L, &kv[0], running, &counter);
            running = security_crcvalue(L, &kv[1], running, &counter);
        }
    }
    return running;
}

// ---------------------------------------------------------------------------------------
// MD5
// ---------------------------------------------------------------------------------------

struct Md5Context
{
    uint32_t state[4];
    uint64_t length;           // bytes taken so far
    unsigned char block[64];   // the partial block
};

static const uint32_t s_md5Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee,
    0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
    0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa,
    0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05,
    0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039,
    0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

static const int s_md5Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

static uint32_t rotate_left(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

static void md5_block(Md5Context* ctx, const unsigned char* data)
{
    uint32_t m[16];
    for (int i = 0; i < 16; i++)
    {
        m[i] = static_cast<uint32_t>(data[4 * i]) | (static_cast<uint32_t>(data[4 * i + 1]) << 8) |
               (static_cast<uint32_t>(data[4 * i + 2]) << 16) | (static_cast<uint32_t>(data[4 * i + 3]) << 24);
    }
    uint32_t a = ctx->state[0];
    uint32_t b = ctx->state[1];
    uint32_t c = ctx->state[2];
    uint32_t d = ctx->state[3];
    for (int i = 0; i < 64; i++)
    {
        int round = i / 16;
        uint32_t f;
        int g;
        switch (round)
        {
            case 0:
                f = (b & c) | (~b & d);
                g = i;
                break;
            case 1:
                f = (b & d) | (c & ~d);
                g = (5 * i + 1) % 16;
                break;
            case 2:
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
                break;
            default:
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
                break;
        }
        uint32_t rotated = rotate_left(a + f + s_md5Sines[i] + m[g], s_md5Shifts[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    ctx->state[0] += a;
    ctx->state[1] += b;
    ctx->state[2] += c;
    ctx->state[3] += d;
}

static void md5_init(Md5Context* ctx)
{
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
    ctx->length = 0;
}

static void md5_update(Md5Context* ctx, const unsigned char* data, size_t length)
{
    size_t used = static_cast<size_t>(ctx->length % 64);
    ctx->length += length;
    while (length > 0)
    {
        size_t take = 64 - used;
        if (take > length)
        {
            take = length;
        }
        std::memcpy(ctx->block + used, data, take);
        used += take;
        data += take;
        length -= take;
        if (used == 64)
        {
            md5_block(ctx, ctx->block);
            used = 0;
        }
    }
}

static void md5_finish(Md5Context* ctx, unsigned char digest[16])
{
    uint64_t bits = ctx->length * 8;
    unsigned char pad[72] = {0x80};
    size_t used = static_cast<size_t>(ctx->length % 64);
    size_t padLength = (used < 56) ? 56 - used : 120 - used;
    md5_update(ctx, pad, padLength);
    unsigned char tail[8];
    for (int i = 0; i < 8; i++)
    {
        tail[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    md5_update(ctx, tail, sizeof(tail));
    for (int i = 0; i < 4; i++)
    {
        for (int k = 0; k < 4; k++)
        {
            digest[4 * i + k] = static_cast<unsigned char>(ctx->state[i] >> (8 * k));
        }
    }
}

void security_md5(const char* bytes, size_t length, char out[33])
{
    Md5Context ctx;
    md5_init(&ctx);
    md5_update(&ctx, reinterpret_cast<const unsigned char*>(bytes), length);
    unsigned char digest[16];
    md5_finish(&ctx, digest);
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; i++)
    {
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 15];
    }
    out[32] = '\0';
}

// ---------------------------------------------------------------------------------------
// Script functions
// ---------------------------------------------------------------------------------------

static void push_checksum(lua_State* L, uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%8.8X", value);
    lua_pushstring(L, text);
}

static int security_crcstate_function(lua_State* L)
{
    push_checksum(L, security_crcstate(L, 0));
    return 1;
}

// The seed: the second argument truncated toward zero, low 32 bits; a value that has no
// 64-bit integer part (not a number, out of range) counts as 0.
static uint32_t seed_argument(lua_State* L)
{
    if (lua_gettop(L) < 2)
    {
        return 0;
    }
    lua_Number d = lua_tonumber(L, 2);
    if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0))
    {
        return 0;
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(d)));
}

static int security_crc_function(lua_State* L)
{
    luaL_checkany(L, 1);
    uint32_t seed = seed_argument(L);
    int counter = 0;
    push_checksum(L, security_crcvalue(L, L->base, seed, &counter));
    return 1;
}

static int security_dumpstrtable_function(lua_State* L)
{
    const Stringtable* strt = &G(L)->strt;
    for (int i = 0; i < strt->size; i++)
    {
        for (GCObject* o = strt->hash[i]; o != nullptr; o = o->next)
        {
            std::printf("Str: [%s]\n", getstr(static_cast<TString*>(o)));
        }
    }
    return 0;
}

static int security_md5_function(lua_State* L)
{
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    char digest[33];
    security_md5(text, length, digest);
    lua_pushstring(L, digest);
    return 1;
}

static const luaL_reg s_securityFunctions[] = {
    {"crcstate", security_crcstate_function},
    {"crc", security_crc_function},
    {"dumpstrtable", security_dumpstrtable_function},
    {"md5", security_md5_function},
    {nullptr, nullptr},
};

int luaopen_security(lua_State* L)
{
    luaL_openlib(L, "security", s_securityFunctions, 0);
    return 1;
}
