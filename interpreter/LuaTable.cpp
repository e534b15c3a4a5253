// Tables: an array part for the keys 1..n and a hash part of chained scatter nodes with
// Brent's variation (a colliding node out of its main position is moved away). The
// array part's size is the largest power of two n for which at least half of the slots
// 1..n would be used. The hash part grows as soon as its last free node is taken, so a
// table is never full. `next' walks the array part, then the nodes in order: where a
// key lands therefore decides the order scripts see, and saved states hold it.
//
// Keys that are tables, functions, userdata or threads hash by the number the state
// gave the object at creation, never by its address, so every machine (and every
// reload of a saved state) visits them in one order.

#include "interpreter/LuaObjects.h"

#include <bit>
#include <cmath>

#define MAXASIZE (1 << MAXBITS)
#define toobig(x) (((static_cast<unsigned int>(x) - 1) >> MAXBITS) != 0)

// floor(log2(x)), and -1 for 0: one bit scan, where a rehash asks it for every used slot.
static int floor_log2(unsigned int x)
{
    return static_cast<int>(std::bit_width(x)) - 1;
}

static Node* hashpow2(const Table* t, lu_hash n)
{
    return gnode(t, static_cast<int>(n & static_cast<lu_hash>(sizenode(t) - 1)));
}

static Node* hashmod(const Table* t, lu_hash n)
{
    return gnode(t, static_cast<int>(n % static_cast<lu_hash>((sizenode(t) - 1) | 1)));
}

static Node* hashnum(const Table* t, lua_Number n)
{
    unsigned int a[sizeof(lua_Number) / sizeof(unsigned int)];
    n += 1;    // normalise -0 to +0
    std::memcpy(a, &n, sizeof(a));
    for (size_t i = 1; i < sizeof(a) / sizeof(a[0]); i++)
    {
        a[0] += a[i];
    }
    return hashmod(t, static_cast<lu_hash>(a[0]));
}

static Node* hashpointer(const Table* t, const void* p)
{
    return hashmod(t, static_cast<lu_hash>(reinterpret_cast<uintptr_t>(p)));
}

static Node* hashobject(const Table* t, const GCObject* o)
{
    return hashmod(t, static_cast<lu_hash>(o->hashid));
}

static Node* mainposition(const Table* t, const TValue* key)
{
    switch (ttype(key))
    {
        case LUA_TNUMBER:
            return hashnum(t, nvalue(key));
        case LUA_TSTRING:
            return hashpow2(t, tsvalue(key)->hash);
        case LUA_TBOOLEAN:
            return hashpow2(t, static_cast<lu_hash>(bvalue(key)));
        case LUA_TLIGHTUSERDATA:
            return hashpointer(t, pvalue(key));    // the host's value: it chose it
        default:
            return hashobject(t, gcvalue(key));
    }
}

// The array index of a key, or -1 when the key cannot live in an array part.
static int arrayindex(const TValue* key)
{
    if (ttisnumber(key))
    {
        lua_Number n = nvalue(key);
        if (n >= 1 && n <= MAXASIZE)
        {
            int k = static_cast<int>(n);
            if (static_cast<lua_Number>(k) == n)
            {
                return k;
            }
        }
    }
    return -1;
}

// Index of a key for traversal: -1 for nil, the array slot, or the array size plus the node.
static int luaH_index(lua_State* L, Table* t, StkId key)
{
    if (ttisnil(key))
    {
        return -1;
    }
    int i = arrayindex(key);
    if (0 < i && i <= t->sizearray)
    {
        return i - 1;
    }
    const TValue* v = luaH_get(t, key);
    if (v == &luaO_nilobject)
    {
        luaG_runerror(L, "invalid key for `next'");
    }
    Node* n = reinterpret_cast<Node*>(const_cast<TValue*>(v) - 1);    // i_val follows i_key
    return static_cast<int>(n - t->node) + t->sizearray;
}

int luaH_next(lua_State* L, Table* t, StkId key)
{
    int i = luaH_index(L, t, key);
    for (i++; i < t->sizearray; i++)
    {
        if (!ttisnil(&t->array[i]))
        {
            setnvalue(key, static_cast<lua_Number>(i + 1));
            setobj(key + 1, &t->array[i]);
            return 1;
        }
    }
    for (i -= t->sizearray; i < sizenode(t); i++)
    {
        if (!ttisnil(gval(gnode(t, i))))
        {
            setobj(key, gkey(gnode(t, i)));
            setobj(key + 1, gval(gnode(t, i)));
            return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Rehash
// ---------------------------------------------------------------------------------------

// nums[i]: the candidate keys in 2^(i-1) < k <= 2^i (nums[0]: the key 1); `narray' in:
// all candidates, out: the array size. The array takes the largest power of two n that
// candidates fill at least half of.
static void computesizes(int nums[], int ntotal, int* narray, int* nhash)
{
    int a = nums[0];    // candidates up to 2^(i-1)
    int na = a;         // candidates that go to the array part
    int n = (na == 0) ? -1 : 0;
    for (int i = 1; a < *narray && *narray >= twoto(i - 1); i++)
    {
        if (nums[i] > 0)
        {
            a += nums[i];
            if (a >= twoto(i - 1))
            {
                n = i;
                na = a;
            }
        }
    }
    *nhash = ntotal - na;
    *narray = (n == -1) ? 0 : twoto(n);
}

static void countkey(const TValue* key, int nums[], int* narray)
{
    int k = arrayindex(key);
    if (k >= 0)
    {
        nums[floor_log2(static_cast<unsigned int>(k - 1)) + 1]++;
        (*narray)++;
    }
}

// New sizes from the keys in use (with `extrakey' when not null, a key about to be
// added to an empty hash part), then the resize.
static void rehash(lua_State* L, Table* t, const TValue* extrakey)
{
    int nums[MAXBITS + 1];
    for (int i = 0; i <= MAXBITS; i++)
    {
        nums[i] = 0;
    }
    int totaluse = 0;
    int narray = 0;
    for (int i = 0; i < t->sizearray; i++)
    {
        if (!ttisnil(&t->array[i]))
        {
            nums[floor_log2(static_cast<unsigned int>(i)) + 1]++;
            narray++;
            totaluse++;
        }
    }
    for (int i = sizenode(t) - 1; i >= 0; i--)
    {
        Node* n = gnode(t, i);
        if (!ttisnil(gval(n)))
        {
            countkey(gkey(n), nums, &narray);
            totaluse++;
        }
    }
    if (extrakey != nullptr)
    {
        countkey(extrakey, nums, &narray);
        totaluse++;
    }
    int nhsize = 0;
    computesizes(nums, totaluse, &narray, &nhsize);
    luaH_resize(L, t, narray, floor_log2(static_cast<unsigned int>(nhsize)) + 1);
}

static void setarrayvector(lua_State* L, Table* t, int size)
{
    luaM_reallocvector(L, t->array, t->sizearray, size, TValue);
    for (int i = t->sizearray; i < size; i++)
    {
        setnilvalue(&t->array[i]);
    }
    t->sizearray = size;
}

static void setnodevector(lua_State* L, Table* t, int lsize)
{
    if (lsize > MAXBITS)
    {
        luaG_runerror(L, "table overflow");
    }
    if (lsize == 0)
    {
        t->node = G(L)->dummynode;    // the shared empty hash part
    }
    else
    {
        int size = twoto(lsize);
        t->node = luaM_newvector(L, size, Node);
        for (int i = 0; i < size; i++)
        {
            t->node[i].next = nullptr;
            setnilvalue(gkey(gnode(t, i)));
            setnilvalue(gval(gnode(t, i)));
        }
    }
    t->lsizenode = static_cast<lu_byte>(lsize);
    t->firstfree = gnode(t, twoto(lsize) - 1);
}

void luaH_resize(lua_State* L, Table* t, int nasize, int nhsize)
{
    int oldasize = t->sizearray;
    int oldhsize = t->lsizenode;
    Node* nold = t->node;
    Node* dummy = G(L)->dummynode;
    if (nasize > oldasize)
    {
        setarrayvector(L, t, nasize);
    }
    // A failure allocating the new nodes must leave the table usable.
    t->node = dummy;
    t->lsizenode = 0;
    t->firstfree = dummy;
    setnodevector(L, t, nhsize);
    if (nasize < oldasize)
    {
        t->sizearray = nasize;
        for (int i = nasize; i < oldasize; i++)
        {
            if (!ttisnil(&t->array[i]))
            {
                setobj(luaH_setnum(L, t, i + 1), &t->array[i]);
            }
        }
        luaM_reallocvector(L, t->array, oldasize, nasize, TValue);
    }
    for (int i = twoto(oldhsize) - 1; i >= 0; i--)
    {
        Node* old = nold + i;
        if (!ttisnil(gval(old)))
        {
            setobj(luaH_set(L, t, gkey(old)), gval(old));
        }
    }
    if (nold != dummy)
    {
        luaM_freearray(L, nold, twoto(oldhsize), Node);
    }
}

Table* luaH_new(lua_State* L, int narray, int lnhash)
{
    Table* t = luaM_new(L, Table);
    luaC_link(L, t, LUA_TTABLE);
    t->metatable = hvalue(defaultmeta(L));
    t->flags = static_cast<lu_byte>(~0);
    t->array = nullptr;
    t->sizearray = 0;
    t->lsizenode = 0;
    t->node = G(L)->dummynode;
    t->firstfree = t->node;
    t->gclist = nullptr;
    setarrayvector(L, t, narray);
    setnodevector(L, t, lnhash);
    return t;
}

void luaH_free(lua_State* L, Table* t)
{
    if (t->node != G(L)->dummynode)
    {
        luaM_freearray(L, t->node, sizenode(t), Node);
    }
    luaM_freearray(L, t->array, t->sizearray, TValue);
    luaM_freelem(L, t);
}

// Inserts a key that is not in the table. A key whose main position is taken goes to the
// first free node; when that insertion took the last free node, the table grows with
// the new key counted (held by a false value meanwhile).
static TValue* newkey(lua_State* L, Table* t, const TValue* key)
{
    if (t->node == G(L)->dummynode)
    {
        // the shared empty part takes no key: size the table as if it held this one
        TValue k = *key;    // the key may live in the part being resized
        rehash(L, t, &k);
        return luaH_set(L, t, &k);
    }
    Node* mp = mainposition(t, key);
    if (!ttisnil(gval(mp)))
    {
        Node* othern = mainposition(t, gkey(mp));
        Node* n = t->firstfree;
        if (othern != mp)
        {
            while (othern->next != mp)
            {
                othern = othern->next;
            }
            othern->next = n;
            *n = *mp;
            mp->next = nullptr;
            setnilvalue(gval(mp));
        }
        else
        {
            n->next = mp->next;
            mp->next = n;
            mp = n;
        }
    }
    setobj(gkey(mp), key);
    for (;;)
    {
        if (ttisnil(gkey(t->firstfree)))
        {
            return gval(mp);
        }
        if (t->firstfree == t->node)
        {
            break;
        }
        t->firstfree--;
    }
    TValue k = *key;
    setbvalue(gval(mp), 0);    // counted as used by the rehash
    rehash(L, t, nullptr);
    TValue* v = const_cast<TValue*>(luaH_get(t, &k));
    setnilvalue(v);
    return v;
}

static const TValue* luaH_getany(Table* t, const TValue* key)
{
    if (ttisnil(key))
    {
        return &luaO_nilobject;
    }
    Node* n = mainposition(t, key);
    do
    {
        if (luaO_rawequalObj(gkey(n), key))
        {
            return gval(n);
        }
        n = n->next;
    } while (n != nullptr);
    return &luaO_nilobject;
}

const TValue* luaH_getnum(Table* t, int key)
{
    if (static_cast<unsigned int>(key) - 1u < static_cast<unsigned int>(t->sizearray))
    {
        return &t->array[key - 1];
    }
    lua_Number nk = static_cast<lua_Number>(key);
    Node* n = hashnum(t, nk);
    do
    {
        if (ttisnumber(gkey(n)) && nvalue(gkey(n)) == nk)
        {
            return gval(n);
        }
        n = n->next;
    } while (n != nullptr);
    return &luaO_nilobject;
}

const TValue* luaH_getstr(Table* t, TString* key)
{
    Node* n = hashpow2(t, key->hash);
    do
    {
        if (ttisstring(gkey(n)) && tsvalue(gkey(n)) == key)
        {
            return gval(n);
        }
        n = n->next;
    } while (n != nullptr);
    return &luaO_nilobject;
}

const TValue* luaH_get(Table* t, const TValue* key)
{
    switch (ttype(key))
    {
        case LUA_TSTRING:
            return luaH_getstr(t, tsvalue(key));
        case LUA_TNUMBER:
        {
            lua_Number n = nvalue(key);
            if (n >= -2147483647.0 && n <= 2147483647.0)
            {
                int k = static_cast<int>(n);
                if (static_cast<lua_Number>(k) == n)
                {
                    if (static_cast<unsigned int>(k) - 1u < static_cast<unsigned int>(t->sizearray))
                    {
                        return &t->array[k - 1];    // the array part, without the call
                    }
                    return luaH_getnum(t, k);
                }
            }
            return luaH_getany(t, key);
        }
        default:
            return luaH_getany(t, key);
    }
}

TValue* luaH_set(lua_State* L, Table* t, const TValue* key)
{
    const TValue* p = luaH_get(t, key);
    t->flags = 0;
    if (p != &luaO_nilobject)
    {
        return const_cast<TValue*>(p);
    }
    if (ttisnil(key))
    {
        luaG_runerror(L, "table index is nil");
    }
    if (ttisnumber(key) && std::isnan(nvalue(key)))
    {
        luaG_runerror(L, "table index is NaN");
    }
    return newkey(L, t, key);
}

TValue* luaH_setnum(lua_State* L, Table* t, int key)
{
    const TValue* p = luaH_getnum(t, key);
    t->flags = 0;
    if (p != &luaO_nilobject)
    {
        return const_cast<TValue*>(p);
    }
    TValue k;
    setnvalue(&k, static_cast<lua_Number>(key));
    return newkey(L, t, &k);
}
