// The string library, with the pattern matcher.

#include "interpreter/LuaAuxiliary.h"
#include "interpreter/LuaLibraries.h"
#include "interpreter/LuaObjects.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#define uchar(c) (static_cast<unsigned char>(c))

// A negative position counts from the end.
static int posrelat(int pos, size_t len)
{
    return (pos >= 0) ? pos : static_cast<int>(len) + pos + 1;
}

static int str_len(lua_State* L)
{
    size_t l;
    luaL_checklstring(L, 1, &l);
    lua_pushnumber(L, static_cast<lua_Number>(l));
    return 1;
}

static int str_sub(lua_State* L)
{
    size_t l;
    const char* s = luaL_checklstring(L, 1, &l);
    int64_t start = posrelat(luaL_checklong(L, 2), l);
    int64_t end = posrelat(luaL_optlong(L, 3, -1), l);
    if (start < 1)
    {
        start = 1;
    }
    if (end > static_cast<int64_t>(l))
    {
        end = static_cast<int64_t>(l);
    }
    if (start <= end)
    {
        lua_pushlstring(L, s + start - 1, static_cast<size_t>(end - start + 1));
    }
    else
    {
        lua_pushliteral(L, "");
    }
    return 1;
}

static int str_lower(lua_State* L)
{
    size_t l;
    luaL_Buffer b;
    const char* s = luaL_checklstring(L, 1, &l);
    luaL_buffinit(L, &b);
    for (size_t i = 0; i < l; i++)
    {
        luaL_putchar(&b, std::tolower(uchar(s[i])));
    }
    luaL_pushresult(&b);
    return 1;
}

static int str_upper(lua_State* L)
{
    size_t l;
    luaL_Buffer b;
    const char* s = luaL_checklstring(L, 1, &l);
    luaL_buffinit(L, &b);
    for (size_t i = 0; i < l; i++)
    {
        luaL_putchar(&b, std::toupper(uchar(s[i])));
    }
    luaL_pushresult(&b);
    return 1;
}

static int str_rep(lua_State* L)
{
    size_t l;
    luaL_Buffer b;
    const char* s = luaL_checklstring(L, 1, &l);
    int n = luaL_checkint(L, 2);
    luaL_buffinit(L, &b);
    while (n-- > 0)
    {
        luaL_addlstring(&b, s, l);
    }
    luaL_pushresult(&b);
    return 1;
}

static int str_byte(lua_State* L)
{
    size_t l;
    const char* s = luaL_checklstring(L, 1, &l);
    int pos = posrelat(luaL_optlong(L, 2, 1), l);
    if (pos <= 0 || static_cast<size_t>(pos) > l)
    {
        return 0;
    }
    lua_pushnumber(L, uchar(s[pos - 1]));
    return 1;
}

static int str_char(lua_State* L)
{
    int n = lua_gettop(L);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (int i = 1; i <= n; i++)
    {
        int c = luaL_checkint(L, i);
        luaL_argcheck(L, uchar(c) == c, i, "invalid value");
        luaL_putchar(&b, uchar(c));
    }
    luaL_pushresult(&b);
    return 1;
}

static int writer(lua_State*, const void* b, size_t size, void* B)
{
    luaL_addlstring(static_cast<luaL_Buffer*>(B), static_cast<const char*>(b), size);
    return 1;
}

static int str_dump(lua_State* L)
{
    luaL_Buffer b;
    luaL_checktype(L, 1, LUA_TFUNCTION);
    luaL_buffinit(L, &b);
    if (!lua_dump(L, writer, &b))
    {
        luaL_error(L, "unable to dump given function");
    }
    luaL_pushresult(&b);
    return 1;
}

// ---------------------------------------------------------------------------------------
// Pattern matching
// ---------------------------------------------------------------------------------------

#define MAX_CAPTURES 32
#define CAP_UNFINISHED (-1)
#define CAP_POSITION (-2)
#define ESC '%'
#define SPECIALS "^$*+?.([%-"
// Each pattern item may recurse once; this bounds the native stack a pattern can use.
#define MAX_MATCH_DEPTH 5000

struct MatchState
{
    const char* src_init;    // start of the subject
    const char* src_end;     // end ('\0') of the subject
    lua_State* L;
    int level;               // captures in use
    int depth;               // recursion of match()
    struct
    {
        const char* init;
        int64_t len;
    } capture[MAX_CAPTURES];
};

static int check_capture(MatchState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == CAP_UNFINISHED)
    {
        return luaL_error(ms->L, "invalid capture index");
    }
    return l;
}

static int capture_to_close(MatchState* ms)
{
    int level = ms->level;
    for (level--; level >= 0; level--)
    {
        if (ms->capture[level].len == CAP_UNFINISHED)
        {
            return level;
        }
    }
    return luaL_error(ms->L, "invalid pattern capture");
}

static const char* classend(MatchState* ms, const char* p)
{
    switch (*p++)
    {
        case ESC:
            if (*p == '\0')
            {
                luaL_error(ms->L, "malformed pattern (ends with `%%')");
            }
            return p + 1;
        case '[':
            if (*p == '^')
            {
                p++;
            }
            do    // look for the `]'
            {
                if (*p == '\0')
                {
                    luaL_error(ms->L, "malformed pattern (missing `]')");
                }
                if (*(p++) == ESC && *p != '\0')
                {
                    p++;    // skip escapes such as `%]'
                }
            } while (*p != ']');
            return p + 1;
        default:
            return p;
    }
}

static int match_class(int c, int cl)
{
    int res;
    switch (std::tolower(cl))
    {
        case 'a': res = std::isalpha(c); break;
        case 'c': res = std::iscntrl(c); break;
        case 'd': res = std::isdigit(c); break;
        case 'l': res = std::islower(c); break;
        case 'p': res = std::ispunct(c); break;
        case 's': res = std::isspace(c); break;
        case 'u': res = std::isupper(c); break;
        case 'w': res = std::isalnum(c); break;
        case 'x': res = std::isxdigit(c); break;
        case 'z': res = (c == 0); break;
        default: return (cl == c);
    }
    return std::islower(cl) ? res : !res;
}

static int matchbracketclass(int c, const char* p, const char* ec)
{
    int sig = 1;
    if (*(p + 1) == '^')
    {
        sig = 0;
        p++;
    }
    while (++p < ec)
    {
        if (*p == ESC)
        {
            p++;
            if (match_class(c, uchar(*p)))
            {
                return sig;
            }
        }
        else if ((*(p + 1) == '-') && (p + 2 < ec))
        {
            p += 2;
            if (uchar(*(p - 2)) <= c && c <= uchar(*p))
            {
                return sig;
            }
        }
        else if (uchar(*p) == c)
        {
            return sig;
        }
    }
    return !sig;
}

static int singlematch(int c, const char* p, const char* ep)
{
    switch (*p)
    {
        case '.':
            return 1;
        case ESC:
            return match_class(c, uchar(*(p + 1)));
        case '[':
            return matchbracketclass(c, p, ep - 1);
        default:
            return (uchar(*p) == c);
    }
}

static const char* match(MatchState* ms, const char* s, const char* p);

static const char* matchbalance(MatchState* ms, const char* s, const char* p)
{
    if (*p == 0 || *(p + 1) == 0)
    {
        luaL_error(ms->L, "unbalanced pattern");
    }
    if (*s != *p)
    {
        return nullptr;
    }
    int b = *p;
    int e = *(p + 1);
    int cont = 1;
    while (++s < ms->src_end)
    {
        if (*s == e)
        {
            if (--cont == 0)
            {
                return s + 1;
            }
        }
        else if (*s == b)
        {
            cont++;
        }
    }
    return nullptr;
}

static const char* max_expand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    int64_t i = 0;
    while ((s + i) < ms->src_end && singlematch(uchar(*(s + i)), p, ep))
    {
        i++;
    }
    while (i >= 0)    // try the longest repetition first
    {
        const char* res = match(ms, (s + i), ep + 1);
        if (res != nullptr)
        {
            return res;
        }
        i--;
    }
    return nullptr;
}

static const char* min_expand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;)
    {
        const char* res = match(ms, s, ep + 1);
        if (res != nullptr)
        {
            return res;
        }
        if (s < ms->src_end && singlematch(uchar(*s), p, ep))
        {
            s++;
        }
        else
        {
            return nullptr;
        }
    }
}

static const char* start_capture(MatchState* ms, const char* s, const char* p, int what)
{
    int level = ms->level;
    if (level >= MAX_CAPTURES)
    {
        luaL_error(ms->L, "too many captures");
    }
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = match(ms, s, p);
    if (res == nullptr)
    {
        ms->level--;
    }
    return res;
}

static const char* end_capture(MatchState* ms, const char* s, const char* p)
{
    int l = capture_to_close(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = match(ms, s, p);
    if (res == nullptr)
    {
        ms->capture[l].len = CAP_UNFINISHED;
    }
    return res;
}

static const char* match_capture(MatchState* ms, const char* s, int l)
{
    l = check_capture(ms, l);
    size_t len = static_cast<size_t>(ms->capture[l].len);
    if (static_cast<size_t>(ms->src_end - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
    {
        return s + len;
    }
    return nullptr;
}

static const char* do_match(MatchState* ms, const char* s, const char* p)
{
init:
    switch (*p)
    {
        case '(':
            if (*(p + 1) == ')')
            {
                return start_capture(ms, s, p + 2, CAP_POSITION);
            }
            return start_capture(ms, s, p + 1, CAP_UNFINISHED);
        case ')':
            return end_capture(ms, s, p + 1);
        case ESC:
            switch (*(p + 1))
            {
                case 'b':
                    s = matchbalance(ms, s, p + 2);
                    if (s == nullptr)
                    {
                        return nullptr;
                    }
                    p += 4;
                    goto init;
                case 'f':
                {
                    p += 2;
                    if (*p != '[')
                    {
                        luaL_error(ms->L, "missing `[' after `%%f' in pattern");
                    }
                    const char* ep = classend(ms, p);
                    char previous = (s == ms->src_init) ? '\0' : *(s - 1);
                    if (matchbracketclass(uchar(previous), p, ep - 1) || !matchbracketclass(uchar(*s), p, ep - 1))
                    {
                        return nullptr;
                    }
                    p = ep;
                    goto init;
                }
                default:
                    if (std::isdigit(uchar(*(p + 1))))
                    {
                        s = match_capture(ms, s, uchar(*(p + 1)));
                        if (s == nullptr)
                        {
                            return nullptr;
                        }
                        p += 2;
                        goto init;
                    }
                    goto dflt;
            }
        case '\0':
            return s;    // end of pattern: match
        case '$':
            if (*(p + 1) == '\0')
            {
                return (s == ms->src_end) ? s : nullptr;
            }
            goto dflt;
        default:
        dflt:
        {
            const char* ep = classend(ms, p);
            int m = s < ms->src_end && singlematch(uchar(*s), p, ep);
            switch (*ep)
            {
                case '?':
                {
                    const char* res;
                    if (m && ((res = match(ms, s + 1, ep + 1)) != nullptr))
                    {
                        return res;
                    }
                    p = ep + 1;
                    goto init;
                }
                case '*':
                    return max_expand(ms, s, p, ep);
                case '+':
                    return (m ? max_expand(ms, s + 1, p, ep) : nullptr);
                case '-':
                    return min_expand(ms, s, p, ep);
                default:
                    if (!m)
                    {
                        return nullptr;
                    }
                    s++;
                    p = ep;
                    goto init;
            }
        }
    }
}

static const char* match(MatchState* ms, const char* s, const char* p)
{
    if (++ms->depth > MAX_MATCH_DEPTH)
    {
        luaL_error(ms->L, "pattern too complex");
    }
    const char* res = do_match(ms, s, p);
    ms->depth--;
    return res;
}

static const char* lmemfind(const char* s1, size_t l1, const char* s2, size_t l2)
{
    if (l2 == 0)
    {
        return s1;
    }
    if (l2 > l1)
    {
        return nullptr;
    }
    l2--;    // the first character is found by memchr
    l1 = l1 - l2;
    const char* init;
    while (l1 > 0 && (init = static_cast<const char*>(std::memchr(s1, *s2, l1))) != nullptr)
    {
        init++;
        if (std::memcmp(init, s2 + 1, l2) == 0)
        {
            return init - 1;
        }
        l1 -= static_cast<size_t>(init - s1);
        s1 = init;
    }
    return nullptr;
}

static void push_onecapture(MatchState* ms, int i)
{
    int64_t l = ms->capture[i].len;
    if (l == CAP_UNFINISHED)
    {
        luaL_error(ms->L, "unfinished capture");
    }
    if (l == CAP_POSITION)
    {
        lua_pushnumber(ms->L, static_cast<lua_Number>(ms->capture[i].init - ms->src_init + 1));
    }
    else
    {
        lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(l));
    }
}

static int push_captures(MatchState* ms, const char* s, const char* e)
{
    luaL_checkstack(ms->L, ms->level, "too many captures");
    if (ms->level == 0 && s != nullptr)
    {
        lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));    // the whole match
        return 1;
    }
    for (int i = 0; i < ms->level; i++)
    {
        push_onecapture(ms, i);
    }
    return ms->level;
}

static void initmatch(MatchState* ms, lua_State* L, const char* s, size_t l)
{
    ms->L = L;
    ms->src_init = s;
    ms->src_end = s + l;
    ms->level = 0;
    ms->depth = 0;
}

static int str_find(lua_State* L)
{
    size_t l1, l2;
    const char* s = luaL_checklstring(L, 1, &l1);
    const char* p = luaL_checklstring(L, 2, &l2);
    int64_t init = static_cast<int64_t>(posrelat(luaL_optlong(L, 3, 1), l1)) - 1;
    if (init < 0)
    {
        init = 0;
    }
    else if (static_cast<size_t>(init) > l1)
    {
        init = static_cast<int64_t>(l1);
    }
    if (lua_toboolean(L, 4) || std::strpbrk(p, SPECIALS) == nullptr)
    {
        const char* s2 = lmemfind(s + init, l1 - static_cast<size_t>(init), p, l2);
        if (s2 != nullptr)
        {
            lua_pushnumber(L, static_cast<lua_Number>(s2 - s + 1));
            lua_pushnumber(L, static_cast<lua_Number>(s2 - s + static_cast<ptrdiff_t>(l2)));
            return 2;
        }
    }
    else
    {
        MatchState ms;
        int anchor = (*p == '^') ? (p++, 1) : 0;
        const char* s1 = s + init;
        initmatch(&ms, L, s, l1);
        do
        {
            ms.level = 0;
            ms.depth = 0;
            const char* res = match(&ms, s1, p);
            if (res != nullptr)
            {
                lua_pushnumber(L, static_cast<lua_Number>(s1 - s + 1));
                lua_pushnumber(L, static_cast<lua_Number>(res - s));
                return push_captures(&ms, nullptr, nullptr) + 2;
            }
        } while (s1++ < ms.src_end && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

static int gfind_aux(lua_State* L)
{
    MatchState ms;
    const char* s = lua_tostring(L, lua_upvalueindex(1));
    size_t ls = lua_strlen(L, lua_upvalueindex(1));
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    initmatch(&ms, L, s, ls);
    lua_Number start = lua_tonumber(L, lua_upvalueindex(3));
    if (start < 0 || start > static_cast<lua_Number>(ls) + 1)
    {
        return 0;
    }
    for (const char* src = s + static_cast<size_t>(start); src <= ms.src_end; src++)
    {
        ms.level = 0;
        ms.depth = 0;
        const char* e = match(&ms, src, p);
        if (e != nullptr)
        {
            int64_t newstart = e - s;
            if (e == src)
            {
                newstart++;    // an empty match moves on at least one place
            }
            lua_pushnumber(L, static_cast<lua_Number>(newstart));
            lua_replace(L, lua_upvalueindex(3));
            return push_captures(&ms, src, e);
        }
    }
    return 0;
}

static int gfind(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushnumber(L, 0);
    luaA_pushfreshcclosure(L, gfind_aux, 3);    // each iterator owns its position
    return 1;
}

static void add_s(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    lua_State* L = ms->L;
    if (lua_isstring(L, 3))
    {
        const char* news = lua_tostring(L, 3);
        size_t l = lua_strlen(L, 3);
        for (size_t i = 0; i < l; i++)
        {
            if (news[i] != ESC)
            {
                luaL_putchar(b, news[i]);
            }
            else
            {
                i++;    // skip the ESC
                if (!std::isdigit(uchar(news[i])))
                {
                    luaL_putchar(b, news[i]);
                }
                else
                {
                    int level = check_capture(ms, uchar(news[i]));
                    push_onecapture(ms, level);
                    luaL_addvalue(b);
                }
            }
        }
    }
    else
    {
        lua_pushvalue(L, 3);
        int n = push_captures(ms, s, e);
        lua_call(L, n, 1);
        if (lua_isstring(L, -1))
        {
            luaL_addvalue(b);
        }
        else
        {
            lua_pop(L, 1);    // not a string: nothing is added
        }
    }
}

static int str_gsub(lua_State* L)
{
    size_t srcl;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checkstring(L, 2);
    int max_s = luaL_optint(L, 4, static_cast<lua_Number>(srcl) + 1);
    int anchor = (*p == '^') ? (p++, 1) : 0;
    int n = 0;
    MatchState ms;
    luaL_Buffer b;
    luaL_argcheck(L, lua_gettop(L) >= 3 && (lua_isstring(L, 3) || lua_isfunction(L, 3)), 3,
                  "string or function expected");
    luaL_buffinit(L, &b);
    initmatch(&ms, L, src, srcl);
    while (n < max_s)
    {
        ms.level = 0;
        ms.depth = 0;
        const char* e = match(&ms, src, p);
        if (e != nullptr)
        {
            n++;
            add_s(&ms, &b, src, e);
        }
        if (e != nullptr && e > src)
        {
            src = e;
        }
        else if (src < ms.src_end)
        {
            luaL_putchar(&b, *src++);
        }
        else
        {
            break;
        }
        if (anchor)
        {
            break;
        }
    }
    luaL_addlstring(&b, src, static_cast<size_t>(ms.src_end - src));
    luaL_pushresult(&b);
    lua_pushnumber(L, static_cast<lua_Number>(n));
    return 2;
}

// ---------------------------------------------------------------------------------------
// format
// ---------------------------------------------------------------------------------------

#define MAX_ITEM 512
#define MAX_FORMAT 20

static void addquoted(lua_State* L, luaL_Buffer* b, int arg)
{
    size_t l;
    const char* s = luaL_checklstring(L, arg, &l);
    luaL_putchar(b, '"');
    while (l--)
    {
        switch (*s)
        {
            case '"':
            case '\\':
            case '\n':
                luaL_putchar(b, '\\');
                luaL_putchar(b, *s);
                break;
            case '\0':
                luaL_addlstring(b, "\\000", 4);
                break;
            default:
                luaL_putchar(b, *s);
                break;
        }
        s++;
    }
    luaL_putchar(b, '"');
}

static const char* scanformat(lua_State* L, const char* strfrmt, char* form, int* hasprecision)
{
    const char* p = strfrmt;
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr)
    {
        p++;    // flags
    }
    if (std::isdigit(uchar(*p)))
    {
        p++;    // width, two digits at most
    }
    if (std::isdigit(uchar(*p)))
    {
        p++;
    }
    if (*p == '.')
    {
        p++;
        *hasprecision = 1;
        if (std::isdigit(uchar(*p)))
        {
            p++;
        }
        if (std::isdigit(uchar(*p)))
        {
            p++;
        }
    }
    if (std::isdigit(uchar(*p)))
    {
        luaL_error(L, "invalid format (width or precision too long)");
    }
    if (p - strfrmt + 2 > MAX_FORMAT)    // +2 for the `%' and the conversion
    {
        luaL_error(L, "invalid format (too long)");
    }
    form[0] = '%';
    std::memcpy(form + 1, strfrmt, static_cast<size_t>(p - strfrmt + 1));
    form[p - strfrmt + 2] = 0;
    return p;
}

// The low 32 bits of the number truncated to a 64-bit integer (out of range: the
// x86 conversion's "integer indefinite").
static unsigned int tounsigned32(lua_Number d)
{
    int64_t v = (d > -9223372036854775808.0 && d < 9223372036854775808.0) ? static_cast<int64_t>(d) : INT64_MIN;
    return static_cast<unsigned int>(static_cast<uint64_t>(v) & 0xFFFFFFFFu);
}

static int str_format(lua_State* L)
{
    int arg = 1;
    size_t sfl;
    const char* strfrmt = luaL_checklstring(L, arg, &sfl);
    const char* strfrmt_end = strfrmt + sfl;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (strfrmt < strfrmt_end)
    {
        if (*strfrmt != '%')
        {
            luaL_putchar(&b, *strfrmt++);
            continue;
        }
        if (*++strfrmt == '%')
        {
            luaL_putchar(&b, *strfrmt++);
            continue;
        }
        char form[MAX_FORMAT + 1];
        char buff[MAX_ITEM];
        int hasprecision = 0;
        if (std::isdigit(uchar(*strfrmt)) && *(strfrmt + 1) == '$')
        {
            return luaL_error(L, "obsolete option (d$) to `format'");
        }
        arg++;
        strfrmt = scanformat(L, strfrmt, form, &hasprecision);
        switch (*strfrmt++)
        {
            case 'c':
            case 'd':
            case 'i':
                std::snprintf(buff, MAX_ITEM, form, luaL_checkint(L, arg));
                break;
            case 'o':
            case 'u':
            case 'x':
            case 'X':
                std::snprintf(buff, MAX_ITEM, form, tounsigned32(luaL_checknumber(L, arg)));
                break;
            case 'e':
            case 'E':
            case 'f':
            case 'g':
            case 'G':
                std::snprintf(buff, MAX_ITEM, form, luaL_checknumber(L, arg));
                break;
            case 'q':
                addquoted(L, &b, arg);
                continue;
            case 's':
            {
                size_t l;
                const char* s = luaL_checklstring(L, arg, &l);
                if (!hasprecision && l >= 100)
                {
                    lua_pushvalue(L, arg);    // too long to format: keep it whole
                    luaL_addvalue(&b);
                    continue;
                }
                std::snprintf(buff, MAX_ITEM, form, s);
                break;
            }
            default:
                return luaL_error(L, "invalid option to `format'");
        }
        luaL_addlstring(&b, buff, std::strlen(buff));
    }
    luaL_pushresult(&b);
    return 1;
}

static const luaL_reg strlib[] = {
    {"len", str_len},
    {"sub", str_sub},
    {"lower", str_lower},
    {"upper", str_upper},
    {"char", str_char},
    {"rep", str_rep},
    {"byte", str_byte},
    {"format", str_format},
    {"dump", str_dump},
    {"find", str_find},
    {"gfind", gfind},
    {"gsub", str_gsub},
    {nullptr, nullptr}};

int luaopen_string(lua_State* L)
{
    luaL_openlib(L, "string", strlib, 0);
    return 1;
}
