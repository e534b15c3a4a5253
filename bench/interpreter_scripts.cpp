// The script interpreter against Debian's stock `lua5.1' on the same scripts, shaped
// like game AI code: recursive calls, loops with arithmetic, closures, array appends
// and reads, string-keyed hash inserts, look-ups and deletes, method calls through a
// metatable's "__index" table, and allocation-heavy string building.
//
// The stock interpreter runs as a separate program (it is only the yardstick) and
// times itself with os.clock; ours runs in process and is timed by the same processor
// clock (std::clock, which os.clock reads), so time the machine spends on other
// programs counts on neither side. Each script returns a value that both sides must
// agree on with the expected one. The repetitions of all benchmarks run interleaved
// in random order, and after the run each script's ratio of medians (stock / ours,
// above 1 is faster) is printed.

#include "bench/RatioReporter.h"
#include "interpreter/LuaAuxiliary.h"
#include "interpreter/LuaInterpreter.h"
#include "interpreter/LuaLibraries.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace
{
struct BenchScript
{
    const char* name;
    const char* body;        // the body of a function whose result is checked
    const char* expected;    // that result as `tostring' writes it
};

// Scripts use only what both interpreters share (no `#', no `%', no math library, no
// `^').
const BenchScript Scripts[] = {
    {"recursive_calls", "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end return fib(30)",
     "832040"},
    {"loop_arithmetic", "local s = 0 for i = 1, 5000000 do s = s + i * 2 - i / 4 end return s", "21875004375000"},
    {"closures",
     "local function make(i) return function(x) return x + i end end local s = 0 "
     "for i = 1, 300000 do local f = make(i) s = s + f(1) end return s",
     "45000450000"},
    {"array_appends_reads",
     "local s = 0 for round = 1, 8 do local t, n = {}, 0 for i = 1, 100000 do n = n + 1 t[n] = i end "
     "local u = {} for i = 1, 100000 do table.insert(u, i) end "
     "for i = 1, n do s = s + t[i] end for i = 1, table.getn(u) do s = s + u[i] end "
     "for i = n, 1, -1 do s = s - t[i] + 1 end end return s",
     "40001200000"},
    {"hash_insert_lookup_delete",
     "local keys = {} for i = 1, 40000 do keys[i] = 'unit' .. i end local s = 0 "
     "for round = 1, 6 do local h = {} for i = 1, 40000 do h[keys[i]] = i end "
     "for i = 1, 40000 do s = s + h[keys[i]] end for i = 1, 40000, 2 do h[keys[i]] = nil end "
     "for i = 1, 40000 do if h[keys[i]] then s = s + 1 end end "
     "for i = 2, 40000, 2 do h[keys[i]] = nil end if next(h) == nil then s = s + 1 end end return s",
     "4800240006"},
    {"method_calls",
     "local Unit = {} Unit.__index = Unit "
     "function Unit.new(x) local o = {x = x, hp = 100, speed = 2} setmetatable(o, Unit) return o end "
     "function Unit:move(dx) self.x = self.x + dx * self.speed end "
     "function Unit:damage(d) self.hp = self.hp - d return self.hp end "
     "function Unit:alive() return self.hp > 0 end "
     "local units = {} for i = 1, 100 do units[i] = Unit.new(i) end local alive = 0 "
     "for step = 1, 10000 do for i = 1, 100 do local u = units[i] u:move(1) u:damage(0) "
     "if u:alive() then alive = alive + 1 end end end return alive + units[100].x",
     "1020100"},
    {"string_building",
     "local total = 0 for round = 1, 2 do local parts = {} "
     "for i = 1, 50000 do parts[i] = 'unit' .. i .. ':' .. (i * 2) .. ';' end "
     "local s = table.concat(parts, ',') total = total + string.len(s) "
     "local x = '' for i = 1, 3000 do x = x .. 'ab' end total = total + string.len(x) "
     "for i = 1, 30000 do local k = string.format('%d/%s', i, 'x') total = total + string.len(k) end end return total",
     "2076474"},
};

std::string Wrapped(const BenchScript* script)
{
    return std::string("local function run() ") + script->body + " end ";
}

void BM_Ours(benchmark::State& state, const BenchScript* script)
{
    const std::string source = Wrapped(script) + "return run";
    for (auto _ : state)
    {
        lua_State* L = lua_open();
        luaopen_base(L);
        luaopen_string(L);
        luaopen_table(L);
        lua_settop(L, 0);
        if (luaL_loadbuffer(L, source.data(), source.size(), "=bench") != 0 || lua_pcall(L, 0, 1, 0) != 0)
        {
            state.SkipWithError("script does not load");
            lua_close(L);
            return;
        }
        std::clock_t start = std::clock();
        int status = lua_pcall(L, 0, 1, 0);
        double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        lua_getglobal(L, "tostring");
        lua_insert(L, -2);
        lua_call(L, 1, 1);
        std::string result = (status == 0 && lua_tostring(L, -1) != nullptr) ? lua_tostring(L, -1) : "(failed)";
        lua_close(L);
        if (result != script->expected)
        {
            state.SkipWithError(("ours: wrong result " + result).c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// Runs the script in `lua5.1', which writes the seconds the run took by os.clock and
// the result.
void BM_Stock(benchmark::State& state, const BenchScript* script)
{
    std::string program = Wrapped(script) + "local t0 = os.clock() local r = run() io.write(os.clock() - t0, ' ', tostring(r))";
    std::string command = "lua5.1 -e \"" + program + "\"";
    for (auto _ : state)
    {
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
        {
            state.SkipWithError("cannot run lua5.1");
            return;
        }
        double seconds = -1;
        char result[64] = "";
        if (std::fscanf(pipe, "%lf %63s", &seconds, result) != 2)
        {
            seconds = -1;
        }
        int status = pclose(pipe);
        if (status != 0 || seconds < 0)
        {
            state.SkipWithError("lua5.1 failed (is the lua5.1 package installed?)");
            return;
        }
        if (std::strcmp(result, script->expected) != 0)
        {
            state.SkipWithError((std::string("lua5.1: wrong result ") + result).c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void Register_All()
{
    for (const BenchScript& script : Scripts)
    {
        for (int stock = 0; stock < 2; stock++)
        {
            benchmark::RegisterBenchmark((std::string(stock ? "lua5.1/" : "ours/") + script.name).c_str(),
                                         stock ? BM_Stock : BM_Ours, &script)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(9)
                ->ReportAggregatesOnly(true);
        }
    }
}
}

int main(int argc, char** argv)
{
    Register_All();
    RatioReporter reporter;
    Run_Benchmarks_Interleaved(argc, argv, reporter);
    std::printf("\n%-28s %12s %12s %8s\n", "script", "ours (ms)", "lua5.1 (ms)", "ratio");
    for (const BenchScript& script : Scripts)
    {
        const double ours = Median_Of(reporter.Medians, std::string("ours/") + script.name);
        const double stock = Median_Of(reporter.Medians, std::string("lua5.1/") + script.name);
        if (ours <= 0.0 || stock <= 0.0)
        {
            std::printf("%-28s %12s\n", script.name, "(not run)");
            continue;
        }
        std::printf("%-28s %12.1f %12.1f %8.2f\n", script.name, ours, stock, stock / ours);
    }
    std::printf("ratio: lua5.1 / ours, medians of interleaved runs (above 1.0: ours is faster)\n");
    return 0;
}
