#pragma once
// Console reporter of the benchmark programs that also keeps each run's time per
// iteration by benchmark name, so a program can print ratios between runs (ours
// against a well-known library doing the same job) after the usual table.
// Run_Benchmarks runs them all through one.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                Times[run.benchmark_name()] = run.GetAdjustedRealTime();
                CpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
    }

    std::map<std::string, double> Times;      // wall time per iteration
    std::map<std::string, double> CpuTimes;   // processor time per iteration
};

// Runs the benchmarks the command line selects; the reporter keeps their times.
inline void Run_Benchmarks(int argc, char** argv, RatioReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
