// Cost of the random-number generator's draws: nanoseconds per call.

#include "ROZuv/Random.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Random_Get_Int_Range(benchmark::State& state)
{
    RandomClass random(0xF0F0F0F0u);
    const int high = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(random.Get(0, high));
    }
}

void BM_Random_Next(benchmark::State& state)
{
    RandomClass random(0xF0F0F0F0u);
    for (auto _ : state) {
        benchmark::DoNotOptimize(random.Next());
    }
}

void BM_Random_Get_Float_Range(benchmark::State& state)
{
    RandomClass random(0xF0F0F0F0u);
    for (auto _ : state) {
        benchmark::DoNotOptimize(random.Get(-1.0f, 1.0f));
    }
}

// Ranges 0..5 (a die), 0..99 (a percentage), 0..4096 (just past a power of two, so
// about half the draws are rejected) and 0..32766 (the widest range).
BENCHMARK(BM_Random_Get_Int_Range)->Arg(5)->Arg(99)->Arg(4096)->Arg(32766);
BENCHMARK(BM_Random_Next);
BENCHMARK(BM_Random_Get_Float_Range);

} // namespace

BENCHMARK_MAIN();
