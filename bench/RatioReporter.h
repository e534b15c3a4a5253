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
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                Medians[run.run_name.function_name] = run.GetAdjustedRealTime();
                CpuMedians[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
    }

    std::map<std::string, double> Times;        // wall time per iteration (the last run)
    std::map<std::string, double> CpuTimes;     // processor time per iteration (the last run)
    // Of benchmarks run with repetitions, by function name: the median wall and
    // processor times per iteration.
    std::map<std::string, double> Medians;
    std::map<std::string, double> CpuMedians;
};

// Runs the benchmarks the command line selects; the reporter keeps their times.
inline void Run_Benchmarks(int argc, char** argv, RatioReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

// As Run_Benchmarks, with the repetitions of all benchmarks run in random order, so
// that a machine whose load drifts slows each side alike, unless the command line
// says otherwise (its flags come later and win).
inline void Run_Benchmarks_Interleaved(int argc, char** argv, RatioReporter& reporter)
{
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleave);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    Run_Benchmarks(count, arguments.data(), reporter);
}

// The median time per iteration of a benchmark run with repetitions; 0 when it did
// not run.
inline double Median_Of(const std::map<std::string, double>& medians, const std::string& name)
{
    const auto found = medians.find(name);
    return found != medians.end() ? found->second : 0.0;
}
