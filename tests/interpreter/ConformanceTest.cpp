// Small scripts and the exact output they must print: the language's behaviour, its
// libraries and its error texts, end to end through the compiler and the machine.

#include "tests/interpreter/ScriptFixtureState.inl"
#include "interpreter/LuaObjects.h"

#include <gtest/gtest.h>

namespace
{
struct ScriptCase
{
    const char* name;
    const char* script;
    const char* expected;
};

// Before every instruction, lowers the collection threshold so that every allocation
// point of the next instruction runs a full collection: any value the machine holds
// without the collector seeing it is then freed early and the case fails.
void Collect_Everywhere(lua_State* L, lua_Debug*)
{
    G(L)->GCthreshold = 0;
}

void Run_Cases(const ScriptCase* cases, size_t count)
{
    for (int stress = 0; stress < 2; stress++)
    {
        for (size_t i = 0; i < count; i++)
        {
            ScriptFixtureState state;
            if (stress)
            {
                lua_sethook(state.L, Collect_Everywhere, LUA_MASKCOUNT, 1);
            }
            int status = state.Run(cases[i].script);
            EXPECT_EQ(status, 0) << cases[i].name << (stress ? " (collecting everywhere)" : "") << ": " << state.Error;
            EXPECT_EQ(state.Output, cases[i].expected) << cases[i].name << (stress ? " (collecting everywhere)" : "");
        }
    }
}

const ScriptCase ArithmeticCases[] = {
    {"precedence", "print(1 + 2 * 3, (1 + 2) * 3, 7 - 2 - 1, 2 * -3)", "7\t9\t4\t-6\n"},
    {"division", "print(10 / 4, 1 / 0, -1 / 0)", "2.5\tinf\t-inf\n"},
    {"fourteen digits", "print(10 / 3 .. '', 0.1, 1e15, 123456789012345678)", "3.3333333333333\t0.1\t1e+15\t1.2345678901235e+17\n"},
    {"string coercion", "print('10' + 5, '3' * '4', 10 .. 20)", "15\t12\t1020\n"},
    {"comparison", "print(1 < 2, 2 <= 2, 'a' < 'b', 'abc' < 'abd', 'a' < 'ab', 3 > 2, 3 >= 4)",
     "true\ttrue\ttrue\ttrue\ttrue\ttrue\tfalse\n"},
    {"equality", "print(1 == 1.0, '1' == 1, nil == false, {} == {})", "true\tfalse\tfalse\tfalse\n"},
    {"logic", "print(nil or 'd', false and 1, 1 and 2, nil and nil, not nil, not 0)", "d\tfalse\t2\tnil\ttrue\tfalse\n"},
    {"numeric for", "local s = 0 for i = 1, 10 do s = s + i end print(s) for i = 3, 1, -1 do io = i end print(io)", "55\n1\n"},
    {"for with string limit", "local n = 0 for i = 1, '3' do n = n + 1 end print(n)", "3\n"},
    {"while and repeat", "local i, n = 0, 0 while i < 5 do i = i + 1 n = n + i end repeat i = i - 1 until i == 0 print(n, i)",
     "15\t0\n"},
    {"break", "local i = 0 while true do i = i + 1 if i == 7 then break end end print(i)", "7\n"},
    {"tonumber", "print(tonumber('ff', 16), tonumber('8', 8), tonumber('  10  ', 2), tonumber('0x10'), tonumber('z'))",
     "255\tnil\t2\t16\tnil\n"},
    {"tonumber 32-bit", "print(tonumber('-1', 10), tonumber('-1', 16), tonumber('100000000', 16))", "-1\t4294967295\t4294967295\n"},
    {"tostring", "print(tostring(0.1), tostring(nil), tostring(true), type(tostring({})))", "0.1\tnil\ttrue\tstring\n"},
    {"version", "print(_VERSION, _G._G == _G)", "Lua 5.0.2\ttrue\n"},
    {"no math library", "print(math, io, os, debug, string ~= nil, table ~= nil)", "nil\tnil\tnil\tnil\ttrue\ttrue\n"},
    {"__pow from globals", "function __pow(a, b) local r = 1 for i = 1, b do r = r * a end return r end print(2 ^ 3, 2 ^ 3 ^ 2)",
     "8\t512\n"},
    {"multiple assignment", "local a, b, c = 1, 2 a, b = b, a print(a, b, c)", "2\t1\tnil\n"},
    {"varargs", "local function f(...) return arg.n, arg[1], arg[arg.n] end print(f(4, 5, 6))", "3\t4\t6\n"},
    {"long strings and escapes", "print([[a\n[[b]] c]], 'x\\65\\n' == 'xA\\n', \"q\\\"\")", "a\n[[b]] c\ttrue\tq\"\n"},
};

const ScriptCase StringCases[] = {
    {"len sub", "local s = 'hello' print(string.len(s), string.sub(s, 2, -2), string.sub(s, -3), string.sub(s, 0), string.sub(s, 4, 2) == '')",
     "5\tell\tllo\thello\ttrue\n"},
    {"case rep byte char", "print(string.upper('aB'), string.lower('aB'), string.rep('ab', 3), string.rep('x', 0) == '', string.byte('A'), string.byte('A', 2), string.char(72, 105))",
     "AB\tab\tababab\ttrue\t65\tnil\tHi\n"},
    {"find plain and pattern", "print(string.find('a.b', '.', 1, true)) print(string.find('a.b', '.')) print(string.find('hello world', 'o w')) print(string.find('abc', 'x'))",
     "2\t2\n1\t1\n5\t7\nnil\n"},
    {"find captures", "print(string.find('key = value', '(%w+)%s*=%s*(%w+)')) print(string.find('abc', '()b()'))",
     "1\t11\tkey\tvalue\n2\t2\t2\t3\n"},
    {"find anchors and init", "print(string.find('aaa', '^a', 2)) print(string.find('abcabc', 'c$')) print(string.find('abc', 'b', -2))",
     "2\t2\n6\t6\n2\t2\n"},
    {"classes and sets", "print(string.find('x = 42;', '%d+')) print(string.find('Hello', '[%l]+')) print(string.find('a-z', '[^%a]')) print(string.find(' \\t x', '%S'))",
     "5\t6\n2\t5\n2\t2\n4\t4\n"},
    {"quantifiers", "print(string.find('aaab', 'a-b')) print(string.find('<a><b>', '<.->')) print(string.find('<a><b>', '<.*>')) print(string.find('ac', 'ab?c'))",
     "1\t4\n1\t3\n1\t6\n1\t2\n"},
    {"balance frontier backref", "print(string.find('f(a(b)c)d', '%b()')) print(string.find('THE (quick) fox', '%f[%a]%a+', 5)) print(string.find('say \"hi\" now', '([\"\\'])(.-)%1'))",
     "2\t8\n6\t10\n5\t8\t\"\thi\n"},
    {"gsub", "print(string.gsub('hello', 'l', 'L')) print(string.gsub('hello world', '(%w+)', '<%1>')) print(string.gsub('abc', '(%w)', '%1%1', 2)) print(string.gsub('abc', '', '-'))",
     "heLLo\t2\n<hello> <world>\t2\n" "aabbc\t2\n-a-b-c-\t4\n"},
    {"gsub function and anchor", "print(string.gsub('$x $y', '%$(%w+)', function(n) return n == 'x' and 'X' or nil end)) print(string.gsub('aaa', '^a', 'b'))",
     "X \t2\nbaa\t1\n"},
    {"gfind", "for w in string.gfind('one two  three', '%a+') do print(w) end for k, v in string.gfind('a=1, b=2', '(%w+)=(%w+)') do print(k, v) end",
     "one\ntwo\nthree\na\t1\nb\t2\n"},
    {"two gfind iterators at once", "local a = string.gfind('1 2 3', '%d') local b = string.gfind('x y', '%a') print(a(), b(), a(), b(), a())",
     "1\tx\t2\ty\t3\n"},
    {"format numbers", "print(string.format('[%5.2f] [%d] [%x] [%X] [%o] [%e] [%g]', 3.14159, 3.9, 255, 255, 8, 12345.678, 0.0001))",
     "[ 3.14] [3] [ff] [FF] [10] [1.234568e+04] [0.0001]\n"},
    {"format strings", "print(string.format('%q', 'a\\nb\"c\\\\'), string.format('%-5s|%5s|%.2s', 'ab', 'cd', 'xyz'), string.format('%%'))",
     "\"a\\\nb\\\"c\\\\\"\tab   |   cd|xy\t%\n"},
    {"format wide string kept whole", "local s = string.rep('x', 150) print(string.len(string.format('%99s', s)), string.len(string.format('%.3s', s)))",
     "150\t3\n"},
    {"format integer conversions", "print(string.format('%d %x %c', -7.9, -1, 65))", "-7 ffffffff A\n"},
    {"concat with numbers", "local t = {} for i = 1, 3 do t[i] = i end print(table.concat(t, ', '), table.concat(t, '', 3, 2) == '')", "1, 2, 3\ttrue\n"},
};

const ScriptCase TableCases[] = {
    {"constructor", "local t = {1, 2, 3, x = 'a', ['y z'] = 'b', [10] = 'c'; 4} print(t[1], t[4], t.x, t['y z'], t[10], table.getn(t))",
     "1\t4\ta\tb\tc\t4\n"},
    {"many positional items", "local t = {1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40} print(table.getn(t), t[32], t[33], t[40])",
     "40\t32\t33\t40\n"},
    {"open call in constructor", "local function f() return 1, 2, 3 end local t = {f()} local u = {f(), f()} print(table.getn(t), table.getn(u))",
     "3\t4\n"},
    {"insert remove", "local t = {} table.insert(t, 'a') table.insert(t, 1, 'b') table.insert(t, 'c') print(table.concat(t, ','), table.remove(t, 1), table.remove(t), table.getn(t))",
     "b,a,c\tb\tc\t1\n"},
    {"insert beyond the end", "local t = {} table.insert(t, 10, 'x') print(table.getn(t), t[10])", "10\tx\n"},
    {"remove from empty", "local t = {} print(table.remove(t), table.getn(t))", "nil\t0\n"},
    {"getn n field", "print(table.getn({n = 2, 1, 2, 3, 4}), table.getn({1, 2, nil, 4}))", "2\t2\n"},
    {"setn", "local t = {} table.setn(t, 5) print(table.getn(t))", "5\n"},
    {"sizes from n fields and the sizes table",
     "table.getn({}) local t = {n = '3', 1, 2, 3, 4} table.insert(t, 'x') "
     "local u = {n = -1, 'a', 'b'} local g = table.getn(u) table.setn(u, 7) "
     "print(table.getn(t), t.n, t[4], g, table.getn(u), u.n, table.getn({n = 'x', 1}))",
     "4\t4\tx\t2\t7\t-1\t1\n"},
    {"sort", "local t = {5, 2, 8, 1, 9, 3} table.sort(t) print(table.concat(t, ' ')) table.sort(t, function(a, b) return a > b end) print(table.concat(t, ' '))",
     "1 2 3 5 8 9\n9 8 5 3 2 1\n"},
    {"sort strings", "local t = {'pear', 'apple', 'fig'} table.sort(t) print(table.concat(t, ' '))", "apple fig pear\n"},
    {"foreach foreachi", "local t = {10, 20} table.foreachi(t, function(i, v) print(i, v) end) print(table.foreach({a = 1}, function(k, v) return k .. v end))",
     "1\t10\n2\t20\na1\n"},
    {"pairs and next", "local t = {a = 1} local n = 0 for k, v in pairs({1, 2, x = 3}) do n = n + v end print(n, next({}), next(t))",
     "6\tnil\ta\t1\n"},
    {"generic for over a table", "local s = 0 for k, v in {4, 5} do s = s + k * v end print(s)", "14\n"},
    {"unpack", "print(unpack({1, 2, 3})) print(pcall(unpack, {n = 5000}))", "1\t2\t3\nfalse\tstack overflow (table too big to unpack)\n"},
    {"rawget rawset rawequal", "local t = setmetatable({}, {__index = function() return 'meta' end}) print(t.x, rawget(t, 'x'), rawequal(t, t)) rawset(t, 'x', 1) print(t.x)",
     "meta\tnil\ttrue\n1\n"},
    {"large integer keys stay apart", "local t = {} t[1] = 'a' t[2] = nil t[20] = 'b' t[1.5] = 'c' t[-0] = 'z' print(t[1], t[20], t[1.5], t[0])", "a\tb\tc\tz\n"},
};

const ScriptCase ClosureCases[] = {
    {"counter", "local function counter() local n = 0 return function() n = n + 1 return n end end local c1, c2 = counter(), counter() print(c1(), c1(), c2())",
     "1\t2\t1\n"},
    {"shared upvalue", "local function pair() local v = 0 return function() v = v + 1 end, function() return v end end local inc, get = pair() inc() inc() print(get())",
     "2\n"},
    {"loop variables are fresh", "local fs = {} for i = 1, 3 do local j = i fs[i] = function() return j end end print(fs[1](), fs[2](), fs[3]())",
     "1\t2\t3\n"},
    {"nested upvalues", "local function a() local x = 1 return function() return function() x = x + 1 return x end end end print(a()()())",
     "2\n"},
    {"recursion", "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end print(fib(20))", "6765\n"},
    {"tail calls do not grow the stack", "local function loop(n) if n == 0 then return 'done' end return loop(n - 1) end print(loop(100000))",
     "done\n"},
    {"methods", "local obj = {v = 3} function obj:get(k) return self.v * k end print(obj:get(2), obj.get(obj, 3))", "6\t9\n"},
    {"setfenv", "local function f() return x end setfenv(f, {x = 'env'}) print(f(), x)", "env\tnil\n"},
};

const ScriptCase MetatableCases[] = {
    {"index and newindex", "local log = {} local t = setmetatable({}, {__index = {a = 1}, __newindex = function(t, k, v) rawset(t, k, v * 2) end}) t.b = 5 print(t.a, t.b)",
     "1\t10\n"},
    {"arithmetic and concat", "local mt = {} mt.__add = function(a, b) return 'add' end mt.__concat = function(a, b) return 'cat' end mt.__unm = function(a) return 'neg' end local v = setmetatable({}, mt) print(v + 1, 1 + v, v .. 'x', -v)",
     "add\tadd\tcat\tneg\n"},
    {"comparison", "local mt = {__lt = function(a, b) return a.v < b.v end, __le = function(a, b) return a.v <= b.v end, __eq = function(a, b) return a.v == b.v end} local function n(v) return setmetatable({v = v}, mt) end print(n(1) < n(2), n(2) <= n(2), n(3) > n(1), n(1) == n(1), n(1) ~= n(2))",
     "true\ttrue\ttrue\ttrue\ttrue\n"},
    {"call and tostring", "local t = setmetatable({}, {__call = function(self, a) return a * 2 end, __tostring = function() return 'T!' end}) print(t(21), tostring(t))",
     "42\tT!\n"},
    {"protected metatable", "local t = setmetatable({}, {__metatable = 'locked'}) print(getmetatable(t), pcall(setmetatable, t, {}))",
     "locked\tfalse\tcannot change a protected metatable\n"},
    {"weak values", "local t = setmetatable({}, {__mode = 'v'}) t[1] = {} t[2] = 'str' collectgarbage() print(t[1], t[2])", "nil\tstr\n"},
    {"weak keys", "local keep = {} local t = setmetatable({}, {__mode = 'k'}) t[{}] = 1 t[keep] = 2 collectgarbage() local n = 0 for k, v in pairs(t) do n = n + v end print(n)",
     "2\n"},
    {"newproxy", "local p = newproxy(true) getmetatable(p).__index = function() return 'px' end local q = newproxy(p) print(type(p), p.x, q.y, getmetatable(newproxy(false)))",
     "userdata\tpx\tpx\tnil\n"},
};

const ScriptCase CoroutineCases[] = {
    {"resume and yield", "local co = coroutine.create(function(a, b) local c = coroutine.yield(a + b) local d, e = coroutine.yield(c * 2) return d + e end) print(coroutine.resume(co, 1, 2)) print(coroutine.resume(co, 10)) print(coroutine.resume(co, 3, 4)) print(coroutine.status(co), coroutine.resume(co))",
     "true\t3\ntrue\t20\ntrue\t7\ndead\tfalse\tcannot resume dead coroutine\n"},
    {"status", "local co co = coroutine.create(function() print(coroutine.status(co)) coroutine.yield() end) print(coroutine.status(co)) coroutine.resume(co) print(coroutine.status(co))",
     "suspended\nrunning\nsuspended\n"},
    {"wrap generator", "local gen = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end) print(gen(), gen(), gen())", "1\t2\t3\n"},
    {"two wraps at once", "local a = coroutine.wrap(function() coroutine.yield('a1') coroutine.yield('a2') end) local b = coroutine.wrap(function() coroutine.yield('b1') end) print(a(), b(), a())",
     "a1\tb1\ta2\n"},
    {"error inside", "local co = coroutine.create(function() error('boom') end) print(coroutine.resume(co)) print(coroutine.status(co))",
     "false\ttest:1: boom\ndead\n"},
    {"yield across pcall", "local co = coroutine.create(function() return pcall(coroutine.yield, 1) end) print(coroutine.resume(co))",
     "true\tfalse\tattempt to yield across metamethod/C-call boundary\n"},
    {"yield from main", "print(pcall(coroutine.yield, 1))", "false\tattempt to yield across metamethod/C-call boundary\n"},
    {"nested coroutines", "local outer = coroutine.wrap(function() local inner = coroutine.wrap(function() coroutine.yield('in') end) coroutine.yield(inner()) coroutine.yield('out') end) print(outer(), outer())",
     "in\tout\n"},
    {"create needs a Lua function", "print(pcall(function() return coroutine.create(print) end))", "false\ttest:1: bad argument #1 to `create' (Lua function expected)\n"},
};

const ScriptCase ErrorCases[] = {
    {"pcall with a table error", "local ok, e = pcall(error, {code = 7}) print(ok, e.code)", "false\t7\n"},
    {"error levels", "local function f() error('lvl2', 2) end print(pcall(function() f() end)) print(pcall(error, 'plain', 0))",
     "false\ttest:1: lvl2\nfalse\tplain\n"},
    {"xpcall handler", "print(xpcall(function() error('x') end, function(m) return 'handled: ' .. m end))", "false\thandled: test:1: x\n"},
    {"call nil global", "print(pcall(function() undefinedfn() end))", "false\ttest:1: attempt to call global `undefinedfn' (a nil value)\n"},
    {"index nil local", "print(pcall(function() local t t.x = 1 end))", "false\ttest:1: attempt to index local `t' (a nil value)\n"},
    {"index field", "local a = {} print(pcall(function() return a.b.c end))", "false\ttest:1: attempt to index field `b' (a nil value)\n"},
    {"call method", "local o = {} print(pcall(function() o:nomethod() end))", "false\ttest:1: attempt to call method `nomethod' (a nil value)\n"},
    {"arithmetic", "print(pcall(function() return {} + 1 end))", "false\ttest:1: attempt to perform arithmetic on a table value\n"},
    {"concat", "print(pcall(function() local x = {} return 'a' .. x end))", "false\ttest:1: attempt to concatenate local `x' (a table value)\n"},
    {"compare", "print(pcall(function() return 1 < 'x' end)) print(pcall(function() return {} < {} end))",
     "false\ttest:1: attempt to compare number with string\nfalse\ttest:1: attempt to compare two table values\n"},
    {"pow without a handler", "print(pcall(function() return 2 ^ 3 end))", "false\ttest:1: `__pow' (`^' operator) is not a function\n"},
    {"for initial value", "print(pcall(function() for i = {}, 3 do end end))", "false\ttest:1: attempt to perform arithmetic on a table value\n"},
    {"for limit and step", "print(pcall(function() for i = 1, {} do end end)) print(pcall(function() for i = 1, 2, 'x' do end end))",
     "false\ttest:1: `for' limit must be a number\nfalse\ttest:1: attempt to perform arithmetic on a string value\n"},
    {"loop in gettable", "local t = {} setmetatable(t, {__index = t}) print(pcall(function() return t.missing end))", "false\ttest:1: loop in gettable\n"},
    {"loop in settable", "local t = {} setmetatable(t, {__newindex = t}) print(pcall(function() t.x = 1 end))", "false\ttest:1: loop in settable\n"},
    {"table index is nil", "print(pcall(function() local t = {} t[nil] = 1 end))", "false\ttest:1: table index is nil\n"},
    {"bad argument", "print(pcall(function() return string.rep() end)) print(pcall(function() return string.sub('x', {}) end)) print(pcall(function() return string.char(256) end))",
     "false\ttest:1: bad argument #1 to `rep' (string expected, got no value)\nfalse\ttest:1: bad argument #2 to `sub' (number expected, got table)\n"
     "false\ttest:1: bad argument #1 to `char' (invalid value)\n"},
    {"bad self", "local t = {f = string.rep} print(pcall(function() return t:f(2) end)) print(pcall(function() return ('x'):rep(2) end))",
     "false\ttest:1: calling `f' on bad self (string expected, got table)\nfalse\ttest:1: attempt to index a string value\n"},
    {"gsub capture index", "print(pcall(string.gsub, 'hello', 'l', '%1')) print(pcall(function() return string.gsub('x', 'x', {}) end))",
     "false\tinvalid capture index\nfalse\ttest:1: bad argument #3 to `gsub' (string or function expected)\n"},
    {"pattern errors", "print(pcall(string.find, 'a', '%')) print(pcall(string.find, 'a', '[a')) print(pcall(string.find, 'a', '(a')) print(pcall(string.find, 'a', '%f')) print(pcall(string.find, 'a', '%b'))",
     "false\tmalformed pattern (ends with `%')\nfalse\tmalformed pattern (missing `]')\nfalse\tunfinished capture\n"
     "false\tmissing `[' after `%f' in pattern\nfalse\tunbalanced pattern\n"},
    {"format errors", "print(pcall(string.format, '%y', 1)) print(pcall(string.format, '%1$d', 1)) print(pcall(string.format, '%123d', 1)) print(pcall(string.format, '%', 1))",
     "false\tinvalid option to `format'\nfalse\tobsolete option (d$) to `format'\nfalse\tinvalid format (width or precision too long)\nfalse\tinvalid option to `format'\n"},
    {"tonumber base", "print(pcall(function() return tonumber('1', 37) end))", "false\ttest:1: bad argument #2 to `tonumber' (base out of range)\n"},
    {"sort with a bad order", "print(pcall(table.sort, {3, 1, 2, 5, 4, 7, 6}, function() return true end))", "false\tinvalid order function for sorting\n"},
    {"concat non-strings", "print(pcall(function() return table.concat({1, {}}) end))", "false\ttest:1: bad argument #1 to `concat' (table contains non-strings)\n"},
    {"assert", "print(pcall(assert, false)) print(pcall(assert, nil, 'msg')) print(assert(1, 'unused'))",
     "false\tassertion failed!\nfalse\tmsg\n1\n"},
    {"stack overflow", "local function f() return 1 + f() end local ok, e = pcall(f) print(ok, string.find(e, 'stack overflow') ~= nil)",
     "false\ttrue\n"},
    {"error objects through coroutines", "local e = {} local co = coroutine.wrap(function() error(e) end) local ok, got = pcall(co) print(ok, got == e)", "false\ttrue\n"},
    {"loadstring", "local f = loadstring('return 1 + 1') print(f()) print(loadstring('x = ', 'chunk'))",
     "2\nnil\t[string \"chunk\"]:1: unexpected symbol near `<eof>'\n"},
    {"dump and load back", "local f = function(a) return a * 2 end local g = loadstring(string.dump(f)) print(g(21)) print(pcall(string.dump, print)) local up = 1 print(pcall(string.dump, function() return up end))",
     "42\nfalse\tunable to dump given function\nfalse\tunable to dump given function\n"},
    {"interpreter usable after errors", "for i = 1, 3 do pcall(error, i) end print('still fine')", "still fine\n"},
};

TEST(ConformanceTest, Arithmetic_And_Numbers)
{
    Run_Cases(ArithmeticCases, std::size(ArithmeticCases));
}

TEST(ConformanceTest, Strings_And_Patterns)
{
    Run_Cases(StringCases, std::size(StringCases));
}

TEST(ConformanceTest, Tables)
{
    Run_Cases(TableCases, std::size(TableCases));
}

TEST(ConformanceTest, Closures_And_Upvalues)
{
    Run_Cases(ClosureCases, std::size(ClosureCases));
}

TEST(ConformanceTest, Metatables)
{
    Run_Cases(MetatableCases, std::size(MetatableCases));
}

TEST(ConformanceTest, Coroutines)
{
    Run_Cases(CoroutineCases, std::size(CoroutineCases));
}

TEST(ConformanceTest, Errors_And_Pcall)
{
    Run_Cases(ErrorCases, std::size(ErrorCases));
}
}
