// The script interpreter against Debian's stock `lua5.1' on the same scripts: recursive
// calls, loops with arithmetic, table inserts and lookups, string building, closures.
// The stock interpreter runs as a separate program (it is only the yardstick) and
// times itself with os.clock; ours runs in process and is timed by the same processor
// clock (std::clock, which os.clock reads), so time the machine spends on other
// programs counts on neither side. After the run each script's ratio (ours / stock,
// below 1 is faster) is printed.

#include "interpreter/LuaAuxiliary.h"
#include "interpreter/LuaInterpreter.h"
#include "interpreter/LuaLibraries.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

namespace
{
struct BenchScript
{
    const char* name;
    const char* source;
};

// Scripts use only what both interpreters share (no `#', no math library, no `^').
const BenchScript Scripts[] = {
    {"recursive_calls", "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end local r = fib(27)"},
    {"loop_arithmetic", "local s = 0 for i = 1, 5000000 do s = s + i * 2 - i / 3 end"},
    {"table_inserts_lookups",
     "local t = {} for i = 1, 300000 do t[i] = i end local s = 0 for i = 1, 300000 do s = s + t[i] end "
     "local h = {} for i = 1, 100000 do h['k' .. i] = i end for i = 1, 100000 do s = s + h['k' .. i] end"},
    {"string_building",
     "local parts = {} for i = 1, 100000 do parts[i] = tostring(i) end local s = table.concat(parts, ',') "
     "local x = '' for i = 1, 4000 do x = x .. 'ab' end local n = 0 for w in string.gfind(s, '%d+') do n = n + 1 end"},
    {"closures",
     "local function make(i) return function(x) return x + i end end local s = 0 "
     "for i = 1, 300000 do local f = make(i) s = s + f(1) end"},
};

std::map<std::string, double> OursSeconds;
std::map<std::string, double> StockSeconds;

void Keep_Fastest(std::map<std::string, double>& table, const std::string& name, double seconds)
{
    auto it = table.find(name);
    if (it == table.end() || seconds < it->second)
    {
        table[name] = seconds;
    }
}

void BM_Ours(benchmark::State& state, const BenchScript* script)
{
    for (auto _ : state)
    {
        lua_State* L = lua_open();
        luaopen_base(L);
        luaopen_string(L);
        luaopen_table(L);
        lua_settop(L, 0);
        std::clock_t start = std::clock();
        int status = lua_dostring(L, script->source);
        double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        lua_close(L);
        if (status != 0)
        {
            state.SkipWithError("script failed");
            return;
        }
        state.SetIterationTime(seconds);
        Keep_Fastest(OursSeconds, script->name, seconds);
    }
}

// Runs the script in `lua5.1', which prints the seconds the run took by os.clock.
void BM_Stock(benchmark::State& state, const BenchScript* script)
{
    std::string program = std::string("local t0 = os.clock() ") + script->source + " io.write(os.clock() - t0)";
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
        if (std::fscanf(pipe, "%lf", &seconds) != 1)
        {
            seconds = -1;
        }
        int status = pclose(pipe);
        if (status != 0 || seconds < 0)
        {
            state.SkipWithError("lua5.1 failed (is the lua5.1 package installed?)");
            return;
        }
        state.SetIterationTime(seconds);
        Keep_Fastest(StockSeconds, script->name, seconds);
    }
}

void Register_All()
{
    for (const BenchScript& script : Scripts)
    {
        benchmark::RegisterBenchmark((std::string("ours/") + script.name).c_str(), BM_Ours, &script)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark((std::string("lua5.1/") + script.name).c_str(), BM_Stock, &script)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
}
}

int main(int argc, char** argv)
{
    Register_All();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-24s %12s %12s %8s\n", "script", "ours (ms)", "lua5.1 (ms)", "ratio");
    for (const BenchScript& script : Scripts)
    {
        auto ours = OursSeconds.find(script.name);
        auto stock = StockSeconds.find(script.name);
        if (ours == OursSeconds.end() || stock == StockSeconds.end() || stock->second <= 0)
        {
            std::printf("%-24s %12s\n", script.name, "(not run)");
            continue;
        }
        std::printf("%-24s %12.1f %12.1f %8.2f\n", script.name, ours->second * 1000, stock->second * 1000,
                    ours->second / stock->second);
    }
    return 0;
}
