#pragma once
// Console reporter of the math benchmarks that also keeps each run's time per
// iteration by benchmark name, so a program can print ratios between runs after
// the usual table (Run_Benchmarks runs them all through one).

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class MathRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                Times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }

    std::map<std::string, double> Times;
};

// Runs the benchmarks the command line selects; the reporter keeps their times.
inline void Run_Benchmarks(int argc, char** argv, MathRatioReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
