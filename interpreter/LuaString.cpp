// Interned strings and full userdata blocks. Equal string contents are always one
// object, so string equality everywhere is a pointer comparison.

#include "interpreter/LuaObjects.h"

void luaS_freeall(lua_State* L)
{
    luaM_freearray(L, G(L)->strt.hash, G(L)->strt.size, GCObject*);
    G(L)->strt.hash = nullptr;
    G(L)->strt.size = 0;
}

// The hash: starts at the length and folds in every step-th byte from the end, so long
// strings hash in bounded time (100 bytes: every fourth byte).
lu_hash luaS_hash(const char* str, size_t l)
{
    lu_hash h = static_cast<lu_hash>(l);
    size_t step = (l >> 5) + 1;
    for (size_t l1 = l; l1 >= step; l1 -= step)
    {
        h = h ^ ((h << 5) + (h >> 2) + static_cast<unsigned char>(str[l1 - 1]));
    }
    return h;
}

void luaS_resize(lua_State* L, int newsize)
{
    GCObject** newhash = luaM_newvector(L, newsize, GCObject*);
    Stringtable* tb = &G(L)->strt;
    for (int i = 0; i < newsize; i++)
    {
        newhash[i] = nullptr;
    }
    for (int i = 0; i < tb->size; i++)
    {
        GCObject* p = tb->hash[i];
        while (p != nullptr)
        {
            GCObject* next = p->next;
            lu_hash h = static_cast<TString*>(p)->hash;
            int h1 = static_cast<int>(h & static_cast<lu_hash>(newsize - 1));
            p->next = newhash[h1];
            newhash[h1] = p;
            p = next;
        }
    }
    luaM_freearray(L, tb->hash, tb->size, GCObject*);
    tb->size = newsize;
    tb->hash = newhash;
}

static TString* newlstr(lua_State* L, const char* str, size_t l, lu_hash h)
{
    TString* ts = static_cast<TString*>(luaM_malloc(L, sizestring(l)));
    ts->len = l;
    ts->hash = h;
    ts->marked = 0;
    ts->tt = LUA_TSTRING;
    ts->reserved = 0;
    std::memcpy(getstr(ts), str, l);
    getstr(ts)[l] = '\0';
    Stringtable* tb = &G(L)->strt;
    int bucket = static_cast<int>(h & static_cast<lu_hash>(tb->size - 1));
    ts->next = tb->hash[bucket];
    tb->hash[bucket] = ts;
    tb->nuse++;
    if (tb->nuse > static_cast<lu_hash>(tb->size) && tb->size <= (1 << 30) / 2)
    {
        luaS_resize(L, tb->size * 2);
    }
    return ts;
}

TString* luaS_newlstr(lua_State* L, const char* str, size_t l)
{
    lu_hash h = luaS_hash(str, l);
    for (GCObject* o = G(L)->strt.hash[h & static_cast<lu_hash>(G(L)->strt.size - 1)]; o != nullptr; o = o->next)
    {
        TString* ts = static_cast<TString*>(o);
        if (ts->len == l && std::memcmp(str, getstr(ts), l) == 0)
        {
            return ts;
        }
    }
    return newlstr(L, str, l, h);
}

Udata* luaS_newudata(lua_State* L, size_t s)
{
    Udata* u = static_cast<Udata*>(luaM_malloc(L, sizeudata(s)));
    u->marked = 0;    // not yet finalised
    u->tt = LUA_TUSERDATA;
    u->len = s;
    u->hashid = G(L)->nexthashid++;
    u->metatable = hvalue(defaultmeta(L));
    u->next = G(L)->rootudata;
    G(L)->rootudata = u;
    return u;
}
