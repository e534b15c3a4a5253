// The auxiliary library and the default file layer.

#include "interpreter/LuaAuxiliary.h"
#include "interpreter/LuaObjects.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#define abs_index(L, i) ((i) > 0 || (i) <= LUA_REGISTRYINDEX ? (i) : lua_gettop(L) + (i) + 1)

// Element 1 of a reference table heads its free list; the sizes table lives at 2.
#define FREELIST_REF 1
#define ARRAYSIZE_REF 2
#define RESERVED_REFS 2

// ---------------------------------------------------------------------------------------
// Errors and argument checks
// ---------------------------------------------------------------------------------------

int luaL_argerror(lua_State* L, int narg, const char* extramsg)
{
    lua_Debug ar;
    ar.name = nullptr;
    ar.namewhat = "";
    if (lua_getstack(L, 0, &ar))
    {
        lua_getinfo(L, "n", &ar);
    }
    if (std::strcmp(ar.namewhat, "method") == 0)
    {
        narg--;    // do not count `self'
        if (narg == 0)
        {
            return luaL_error(L, "calling `%s' on bad self (%s)", ar.name, extramsg);
        }
    }
    if (ar.name == nullptr)
    {
        ar.name = "?";
    }
    return luaL_error(L, "bad argument #%d to `%s' (%s)", narg, ar.name, extramsg);
}

int luaL_typerror(lua_State* L, int narg, const char* tname)
{
    const char* msg = lua_pushfstring(L, "%s expected, got %s", tname, lua_typename(L, lua_type(L, narg)));
    return luaL_argerror(L, narg, msg);
}

static void tag_error(lua_State* L, int narg, int tag)
{
    luaL_typerror(L, narg, lua_typename(L, tag));
}

void luaL_where(lua_State* L, int level)
{
    lua_Debug ar;
    if (lua_getstack(L, level, &ar))
    {
        lua_getinfo(L, "Sl", &ar);
        if (ar.currentline > 0)
        {
            lua_pushfstring(L, "%s:%d: ", ar.short_src, ar.currentline);
            return;
        }
    }
    lua_pushliteral(L, "");
}

int luaL_error(lua_State* L, const char* fmt, ...)
{
    va_list argp;
    va_start(argp, fmt);
    luaL_where(L, 1);
    lua_pushvfstring(L, fmt, argp);
    va_end(argp);
    lua_concat(L, 2);
    return lua_error(L);
}

int luaL_findstring(const char* name, const char* const list[])
{
    for (int i = 0; list[i]; i++)
    {
        if (std::strcmp(list[i], name) == 0)
        {
            return i;
        }
    }
    return -1;
}

int luaL_newmetatable(lua_State* L, const char* tname)
{
    lua_pushstring(L, tname);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isnil(L, -1))    // name already in use
    {
        return 0;
    }
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushstring(L, tname);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);    // registry.name = metatable
    lua_pushvalue(L, -1);
    lua_pushstring(L, tname);
    lua_rawset(L, LUA_REGISTRYINDEX);    // registry[metatable] = name
    return 1;
}

void luaL_getmetatable(lua_State* L, const char* tname)
{
    lua_pushstring(L, tname);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void* luaL_checkudata(lua_State* L, int ud, const char* tname)
{
    if (!lua_getmetatable(L, ud))
    {
        return nullptr;
    }
    lua_rawget(L, LUA_REGISTRYINDEX);    // name of the metatable
    const char* tn = lua_tostring(L, -1);
    if (tn != nullptr && std::strcmp(tn, tname) == 0)
    {
        lua_pop(L, 1);
        return lua_touserdata(L, ud);
    }
    lua_pop(L, 1);
    return nullptr;
}

void luaL_checkstack(lua_State* L, int space, const char* mes)
{
    if (!lua_checkstack(L, space))
    {
        luaL_error(L, "stack overflow (%s)", mes);
    }
}

void luaL_checktype(lua_State* L, int narg, int t)
{
    if (lua_type(L, narg) != t)
    {
        tag_error(L, narg, t);
    }
}

void luaL_checkany(lua_State* L, int narg)
{
    if (lua_type(L, narg) == LUA_TNONE)
    {
        luaL_argerror(L, narg, "value expected");
    }
}

const char* luaL_checklstring(lua_State* L, int narg, size_t* len)
{
    const char* s = lua_tostring(L, narg);
    if (s == nullptr)
    {
        tag_error(L, narg, LUA_TSTRING);
    }
    if (len != nullptr)
    {
        *len = lua_strlen(L, narg);
    }
    return s;
}

const char* luaL_optlstring(lua_State* L, int narg, const char* def, size_t* len)
{
    if (lua_isnoneornil(L, narg))
    {
        if (len != nullptr)
        {
            *len = (def != nullptr) ? std::strlen(def) : 0;
        }
        return def;
    }
    return luaL_checklstring(L, narg, len);
}

lua_Number luaL_checknumber(lua_State* L, int narg)
{
    lua_Number d = lua_tonumber(L, narg);
    if (d == 0 && !lua_isnumber(L, narg))
    {
        tag_error(L, narg, LUA_TNUMBER);
    }
    return d;
}

lua_Number luaL_optnumber(lua_State* L, int narg, lua_Number def)
{
    if (lua_isnoneornil(L, narg))
    {
        return def;
    }
    return luaL_checknumber(L, narg);
}

int luaL_getmetafield(lua_State* L, int obj, const char* event)
{
    if (!lua_getmetatable(L, obj))
    {
        return 0;
    }
    lua_pushstring(L, event);
    lua_rawget(L, -2);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 2);
        return 0;
    }
    lua_remove(L, -2);    // keep only the field
    return 1;
}

int luaL_callmeta(lua_State* L, int obj, const char* event)
{
    obj = abs_index(L, obj);
    if (!luaL_getmetafield(L, obj, event))
    {
        return 0;
    }
    lua_pushvalue(L, obj);
    lua_call(L, 1, 1);
    return 1;
}

void luaL_openlib(lua_State* L, const char* libname, const luaL_reg* l, int nup)
{
    if (libname != nullptr)
    {
        lua_pushstring(L, libname);
        lua_gettable(L, LUA_GLOBALSINDEX);
        if (lua_isnil(L, -1))
        {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushstring(L, libname);
            lua_pushvalue(L, -2);
            lua_settable(L, LUA_GLOBALSINDEX);
        }
        lua_insert(L, -(nup + 1));    // library table below the upvalues
    }
    for (; l->name; l++)
    {
        lua_pushstring(L, l->name);
        for (int i = 0; i < nup; i++)
        {
            lua_pushvalue(L, -(nup + 1));
        }
        lua_pushcclosure(L, l->func, nup);
        lua_settable(L, -(nup + 3));
    }
    lua_pop(L, nup);
}

// ---------------------------------------------------------------------------------------
// Table sizes
// ---------------------------------------------------------------------------------------

static int checkint(lua_State* L, int topop)
{
    int n = luaL_numbertoint(lua_tonumber(L, -1));
    if (n == 0 && !lua_isnumber(L, -1))
    {
        n = -1;
    }
    lua_pop(L, topop);
    return n;
}

// Pushes the registry's table of sizes (weak keys), making it when missing.
static void getsizes(lua_State* L)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, ARRAYSIZE_REF);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setmetatable(L, -2);    // its own metatable
        lua_pushliteral(L, "__mode");
        lua_pushliteral(L, "k");
        lua_rawset(L, -3);
        lua_pushvalue(L, -1);
        lua_rawseti(L, LUA_REGISTRYINDEX, ARRAYSIZE_REF);
    }
}

// table.insert and its kin ask for and set sizes on every call: for a table in a stack
// slot, the steps below are taken on the table directly, with the same results.

// What checkint makes of a size value: the number (numeric text converted) cut to an
// int, -1 when it is no number.
static int size_value(const TValue* v)
{
    TValue temp;
    const TValue* number = luaV_tonumber(v, &temp);
    return (number != nullptr) ? luaL_numbertoint(nvalue(number)) : -1;
}

// The table in stack slot t (an absolute index), or null.
static Table* slot_table(lua_State* L, int t)
{
    if (t <= 0)
    {
        return nullptr;
    }
    const TValue* o = L->base + (t - 1);
    return (o < L->top && ttistable(o)) ? hvalue(o) : nullptr;
}

// The registry's table of sizes, or null while it has not been made.
static Table* sizes_table(lua_State* L)
{
    const TValue* sizes = luaH_getnum(hvalue(registry(L)), ARRAYSIZE_REF);
    return ttistable(sizes) ? hvalue(sizes) : nullptr;
}

void luaL_setn(lua_State* L, int t, int n)
{
    t = abs_index(L, t);
    Table* h = slot_table(L, t);
    if (h != nullptr)
    {
        TString* field = luaS_newliteral(L, "n");
        if (size_value(luaH_getstr(h, field)) >= 0)
        {
            TValue key;
            setsvalue(&key, field);
            setnvalue(luaH_set(L, h, &key), static_cast<lua_Number>(n));
            return;
        }
        Table* sizes = sizes_table(L);
        if (sizes != nullptr)
        {
            TValue key = *(L->base + (t - 1));
            setnvalue(luaH_set(L, sizes, &key), static_cast<lua_Number>(n));
            return;
        }
    }
    lua_pushliteral(L, "n");
    lua_rawget(L, t);
    if (checkint(L, 1) >= 0)
    {
        lua_pushliteral(L, "n");
        lua_pushnumber(L, static_cast<lua_Number>(n));
        lua_rawset(L, t);
    }
    else
    {
        getsizes(L);
        lua_pushvalue(L, t);
        lua_pushnumber(L, static_cast<lua_Number>(n));
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
}

int luaL_getn(lua_State* L, int t)
{
    int n;
    t = abs_index(L, t);
    Table* h = slot_table(L, t);
    Table* sizes = (h != nullptr) ? sizes_table(L) : nullptr;
    if (sizes != nullptr)
    {
        if ((n = size_value(luaH_getstr(h, luaS_newliteral(L, "n")))) >= 0)
        {
            return n;
        }
        if ((n = size_value(luaH_get(sizes, L->base + (t - 1)))) >= 0)
        {
            return n;
        }
        for (n = 1; !ttisnil(luaH_getnum(h, n)); n++)
        {
        }
        return n - 1;
    }
    lua_pushliteral(L, "n");
    lua_rawget(L, t);
    if ((n = checkint(L, 1)) >= 0)
    {
        return n;
    }
    getsizes(L);
    lua_pushvalue(L, t);
    lua_rawget(L, -2);
    if ((n = checkint(L, 2)) >= 0)
    {
        return n;
    }
    for (n = 1;; n++)
    {
        lua_rawgeti(L, t, n);
        if (lua_isnil(L, -1))
        {
            break;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return n - 1;
}

// ---------------------------------------------------------------------------------------
// String buffers
// ---------------------------------------------------------------------------------------

#define bufflen(B) (static_cast<size_t>((B)->p - (B)->buffer))
#define bufffree(B) (static_cast<size_t>(LUAL_BUFFERSIZE - bufflen(B)))
#define LIMIT (LUA_MINSTACK / 2)

static int emptybuffer(luaL_Buffer* B)
{
    size_t l = bufflen(B);
    if (l == 0)
    {
        return 0;
    }
    lua_pushlstring(B->L, B->buffer, l);
    B->p = B->buffer;
    B->lvl++;
    return 1;
}

static void adjuststack(luaL_Buffer* B)
{
    if (B->lvl > 1)
    {
        lua_State* L = B->L;
        int toget = 1;
        size_t toplen = lua_strlen(L, -1);
        do
        {
            size_t l = lua_strlen(L, -(toget + 1));
            if (B->lvl - toget + 1 >= LIMIT || toplen > l)
            {
                toplen += l;
                toget++;
            }
            else
            {
                break;
            }
        } while (toget < B->lvl);
        lua_concat(L, toget);
        B->lvl = B->lvl - toget + 1;
    }
}

char* luaL_prepbuffer(luaL_Buffer* B)
{
    if (emptybuffer(B))
    {
        adjuststack(B);
    }
    return B->buffer;
}

void luaL_addlstring(luaL_Buffer* B, const char* s, size_t l)
{
    while (l > 0)
    {
        size_t room = bufffree(B);
        if (room == 0)
        {
            luaL_prepbuffer(B);
            room = bufffree(B);
        }
        size_t n = (l < room) ? l : room;
        std::memcpy(B->p, s, n);
        B->p += n;
        s += n;
        l -= n;
    }
}

void luaL_addstring(luaL_Buffer* B, const char* s)
{
    luaL_addlstring(B, s, std::strlen(s));
}

void luaL_pushresult(luaL_Buffer* B)
{
    emptybuffer(B);
    lua_concat(B->L, B->lvl);
    B->lvl = 1;
}

void luaL_addvalue(luaL_Buffer* B)
{
    lua_State* L = B->L;
    size_t vl = lua_strlen(L, -1);
    if (vl <= bufffree(B))
    {
        std::memcpy(B->p, lua_tostring(L, -1), vl);
        B->p += vl;
        lua_pop(L, 1);
    }
    else
    {
        if (emptybuffer(B))
        {
            lua_insert(L, -2);    // the buffer's piece goes below the new value
        }
        B->lvl++;
        adjuststack(B);
    }
}

void luaL_buffinit(lua_State* L, luaL_Buffer* B)
{
    B->L = L;
    B->p = B->buffer;
    B->lvl = 0;
}

// ---------------------------------------------------------------------------------------
// References
// ---------------------------------------------------------------------------------------

int luaL_ref(lua_State* L, int t)
{
    t = abs_index(L, t);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        return LUA_REFNIL;
    }
    lua_rawgeti(L, t, FREELIST_REF);
    int ref = luaL_numbertoint(lua_tonumber(L, -1));
    lua_pop(L, 1);
    if (ref != 0)
    {
        lua_rawgeti(L, t, ref);
        lua_rawseti(L, t, FREELIST_REF);
    }
    else
    {
        ref = luaL_getn(L, t);
        if (ref < RESERVED_REFS)
        {
            ref = RESERVED_REFS;
        }
        ref++;
        luaL_setn(L, t, ref);
    }
    lua_rawseti(L, t, ref);
    return ref;
}

void luaL_unref(lua_State* L, int t, int ref)
{
    if (ref >= 0)
    {
        t = abs_index(L, t);
        lua_rawgeti(L, t, FREELIST_REF);
        lua_rawseti(L, t, ref);
        lua_pushnumber(L, static_cast<lua_Number>(ref));
        lua_rawseti(L, t, FREELIST_REF);
    }
}

// ---------------------------------------------------------------------------------------
// The default file layer: standard streams, a 512-byte read area per handle, and the
// handle allocated through the state so it counts against the state's memory.
// ---------------------------------------------------------------------------------------

#define FILEBUFFERSIZE 512

struct DefaultFileHandle
{
    std::FILE* f;
    char buffer[FILEBUFFERSIZE];
};

// The record is allocated before the file is opened: a memory error raised by the
// allocation then leaves no open file behind.
static void* default_open(lua_FileLayer* layer, const char* name, const char* mode)
{
    DefaultFileHandle* h = static_cast<DefaultFileHandle*>(luaM_realloc(layer->state, nullptr, 0, sizeof(DefaultFileHandle)));
    h->f = (name == nullptr) ? stdin : std::fopen(name, mode);
    if (h->f == nullptr)
    {
        int reason = errno;    // kept for `error'
        luaM_realloc(layer->state, h, sizeof(DefaultFileHandle), 0);
        errno = reason;
        return nullptr;
    }
    return h;
}

static int default_close(lua_FileLayer* layer, void* handle)
{
    DefaultFileHandle* h = static_cast<DefaultFileHandle*>(handle);
    int status = 0;
    if (h->f != stdin)
    {
        status = std::fclose(h->f);
    }
    luaM_realloc(layer->state, h, sizeof(DefaultFileHandle), 0);
    return status;
}

static const char* default_read(lua_FileLayer*, void* handle, size_t* size)
{
    DefaultFileHandle* h = static_cast<DefaultFileHandle*>(handle);
    if (std::feof(h->f))
    {
        return nullptr;
    }
    size_t n = std::fread(h->buffer, 1, FILEBUFFERSIZE, h->f);
    if (n == 0)
    {
        return nullptr;
    }
    *size = n;
    return h->buffer;
}

static int default_peek(lua_FileLayer*, void* handle)
{
    DefaultFileHandle* h = static_cast<DefaultFileHandle*>(handle);
    int c = std::getc(h->f);
    std::ungetc(c, h->f);
    return c;
}

static const char* default_error(lua_FileLayer*, void* handle)
{
    if (handle == nullptr)
    {
        return std::strerror(errno);
    }
    DefaultFileHandle* h = static_cast<DefaultFileHandle*>(handle);
    return std::ferror(h->f) ? std::strerror(errno) : nullptr;
}

int luaL_setfilelayer(lua_State* L, const lua_FileLayer* layer)
{
    lua_FileLayer* target = &G(L)->filelayer;
    if (layer == nullptr)
    {
        target->open = default_open;
        target->close = default_close;
        target->read = default_read;
        target->peek = default_peek;
        target->error = default_error;
        target->spare = nullptr;
        target->userdata = nullptr;
    }
    else
    {
        *target = *layer;
    }
    target->state = G(L)->mainthread;
    return 1;
}

lua_FileLayer* luaL_getfilelayer(lua_State* L)
{
    return &G(L)->filelayer;
}

void luaL_installdefaultfilelayer(lua_State* L)
{
    luaL_setfilelayer(L, nullptr);
}

// ---------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------

struct FileReadState
{
    lua_FileLayer* layer;
    void* handle;
};

static const char* getF(lua_State*, void* ud, size_t* size)
{
    FileReadState* rs = static_cast<FileReadState*>(ud);
    return rs->layer->read(rs->layer, rs->handle, size);
}

static int errfile(lua_State* L, int fnameindex, const char* reason)
{
    const char* filename = lua_tostring(L, fnameindex) + 1;
    lua_pushfstring(L, "cannot read %s: %s", filename, (reason != nullptr) ? reason : "");
    lua_remove(L, fnameindex);
    return LUA_ERRFILE;
}

int luaL_loadfile(lua_State* L, const char* filename)
{
    lua_FileLayer* layer = &G(L)->filelayer;
    int fnameindex = lua_gettop(L) + 1;
    void* handle;
    if (filename == nullptr)
    {
        lua_pushliteral(L, "=stdin");
        handle = layer->open(layer, nullptr, "r");
    }
    else
    {
        lua_pushfstring(L, "@%s", filename);
        handle = layer->open(layer, filename, "r");
    }
    if (handle == nullptr)
    {
        return errfile(L, fnameindex, layer->error(layer, nullptr));
    }
    int c = static_cast<signed char>(layer->peek(layer, handle) & 0xFF);
    bool printable = (c >= 0) && (std::isspace(c) || std::isprint(c));
    if (!printable && filename != nullptr)
    {
        // binary chunk (or an empty file): reopen in binary mode
        layer->close(layer, handle);
        handle = layer->open(layer, filename, "rb");
        if (handle == nullptr)
        {
            return errfile(L, fnameindex, layer->error(layer, nullptr));
        }
    }
    FileReadState rs{layer, handle};
    int status = lua_load(L, getF, &rs, lua_tostring(L, -1));
    const char* readerror = layer->error(layer, handle);
    layer->close(layer, handle);
    if (readerror != nullptr)
    {
        lua_settop(L, fnameindex);    // drop whatever the load pushed
        return errfile(L, fnameindex, readerror);
    }
    lua_remove(L, fnameindex);
    return status;
}

struct LoadS
{
    const char* s;
    size_t size;
};

static const char* getS(lua_State*, void* ud, size_t* size)
{
    LoadS* ls = static_cast<LoadS*>(ud);
    if (ls->size == 0)
    {
        return nullptr;
    }
    *size = ls->size;
    ls->size = 0;
    return ls->s;
}

int luaL_loadbuffer(lua_State* L, const char* buff, size_t size, const char* name)
{
    LoadS ls;
    ls.s = buff;
    ls.size = size;
    return lua_load(L, getS, &ls, name);
}

// ---------------------------------------------------------------------------------------
// Running chunks
// ---------------------------------------------------------------------------------------

static void callalert(lua_State* L, int status)
{
    if (status == 0)
    {
        return;
    }
    lua_getglobal(L, "_ALERT");
    if (lua_isfunction(L, -1))
    {
        lua_insert(L, -2);
        lua_call(L, 1, 0);
    }
    else
    {
        const char* msg = lua_tostring(L, -2);
        std::fprintf(stderr, "%s\n", (msg != nullptr) ? msg : "(error object is not a string)");
        lua_pop(L, 2);
    }
}

static int aux_do(lua_State* L, int status)
{
    if (status == 0)
    {
        status = lua_pcall(L, 0, LUA_MULTRET, 0);
    }
    callalert(L, status);
    return status;
}

int lua_dofile(lua_State* L, const char* filename)
{
    return aux_do(L, luaL_loadfile(L, filename));
}

int lua_dobuffer(lua_State* L, const char* buff, size_t size, const char* name)
{
    return aux_do(L, luaL_loadbuffer(L, buff, size, name));
}

int lua_dostring(lua_State* L, const char* str)
{
    return lua_dobuffer(L, str, std::strlen(str), str);
}
