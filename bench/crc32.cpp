// CRC-32 throughput: the byte-wise and word-wise forms (and the word-wise form's
// table-only engine, used where the processor lacks carry-less multiplication) beside
// zlib's crc32 on the same buffers, then the ratio of each to zlib (above 1.0 means
// faster than zlib).

#include "ROZuv/CRC.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const std::vector<uint8_t>& Buffer(size_t size)
{
    static std::map<size_t, std::vector<uint8_t>> buffers;
    std::vector<uint8_t>& bytes = buffers[size];
    if (bytes.size() != size) {
        bytes.resize(size);
        uint32_t x = 0x9E3779B9u;
        for (uint8_t& b : bytes) {
            x = x * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(x >> 24);
        }
    }
    return bytes;
}

void BM_CRC32_Bytes(benchmark::State& state)
{
    const auto& bytes = Buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CRC32_Bytes(bytes.data(), static_cast<int>(bytes.size()), 0));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_CRC32_Bytes_Fast(benchmark::State& state)
{
    const auto& bytes = Buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CRC32_Bytes_Fast(bytes.data(), static_cast<int>(bytes.size()), 0));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_CRC32_Bytes_Sliced(benchmark::State& state)
{
    const auto& bytes = Buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CRC32_Bytes_Sliced(bytes.data(), static_cast<int>(bytes.size()), 0));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_zlib_crc32(benchmark::State& state)
{
    const auto& bytes = Buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

constexpr int64_t KIB = 1024;
constexpr int64_t MIB = 1024 * 1024;

BENCHMARK(BM_CRC32_Bytes)->Arg(KIB)->Arg(MIB);
BENCHMARK(BM_CRC32_Bytes_Fast)->Arg(KIB)->Arg(MIB);
BENCHMARK(BM_CRC32_Bytes_Sliced)->Arg(KIB)->Arg(MIB);
BENCHMARK(BM_zlib_crc32)->Arg(KIB)->Arg(MIB);

} // namespace

int main(int argc, char** argv)
{
    std::printf("carry-less multiply: %s\n", CRC32_Has_Carryless_Multiply() ? "yes" : "no");
    RatioReporter reporter;
    Run_Benchmarks(argc, argv, reporter);

    for (const char* size : {"1024", "1048576"}) {
        const std::string suffix = std::string("/") + size;
        const auto zlib = reporter.Times.find("BM_zlib_crc32" + suffix);
        if (zlib == reporter.Times.end()) continue;
        for (const char* ours : {"BM_CRC32_Bytes", "BM_CRC32_Bytes_Fast", "BM_CRC32_Bytes_Sliced"}) {
            const auto it = reporter.Times.find(ours + suffix);
            if (it == reporter.Times.end() || it->second <= 0.0) continue;
            std::printf("ratio zlib/%s at %s bytes: %.2f (above 1.0: faster than zlib)\n",
                        ours + 3, size, zlib->second / it->second);
        }
    }
    return 0;
}
