// Chunk file throughput: writing and reading a 64 MiB nested chunk file through
// ChunkWriterClass / ChunkReaderClass on a disk FileClass, beside a plain buffered
// copy of the same bytes (stdio, 64 KiB blocks) as the physical limit, then the ratio
// of each chunk run to its copy (at least 0.8 is the goal; 1.0 is the copy's speed),
// from the median wall times of interleaved repetitions.
//
// Each direction runs twice: straight on a disk file (a 256 KiB write buffer; reads
// through the file layer's read-ahead), and through a memory file as save games do
// (assembled in memory and written out at once; loaded in one read and walked there).
// The goal is for the chunk file itself, streamed; the memory-file read is shown for
// reference, as it passes over the bytes twice by design (the whole file is loaded
// into fresh memory first, then walked) where the copy passes once.
//
// The file has the shape of a large save: 64 top-level chunks, each holding 16
// containers; a container holds one chunk of 8 small fields in micro chunks and four
// 16 KiB data chunks written in 4 KiB pieces.

#include "bench/RatioReporter.h"

#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/RAMFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int TOP_CHUNKS = 64;
constexpr int CONTAINERS = 16;
constexpr int FIELDS = 8;
constexpr int FIELD_BYTES = 16;
constexpr int LEAVES = 4;
constexpr int LEAF_BYTES = 16384;
constexpr int PIECE_BYTES = 4096;
constexpr int COPY_BLOCK = 65536;
constexpr uint32_t WRITE_BUFFER = 262144;   // the save writer's choice: recent headers patch in memory

const std::string& Folder()
{
    static std::string folder = [] {
        char pattern[] = "/tmp/qv_chunk_bench_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

// The file both read runs read, written once: how a file was written changes how fast
// the system hands it out again, so the write runs write files of their own.
std::string Chunk_Path() { return Folder() + "/nested.chk"; }
std::string Chunk_Out_Path() { return Folder() + "/written.chk"; }
std::string Copy_Path() { return Folder() + "/copy.bin"; }

const std::vector<unsigned char>& Piece()
{
    static std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> data(PIECE_BYTES);
        uint32_t x = 0x9E3779B9u;
        for (unsigned char& b : data) {
            x = x * 1664525u + 1013904223u;
            b = static_cast<unsigned char>(x >> 24);
        }
        return data;
    }();
    return bytes;
}

bool Write_Chunks(FileClass& file)
{
    ChunkWriterClass writer(&file);
    const unsigned char* piece = Piece().data();
    bool ok = true;
    for (int top = 0; top < TOP_CHUNKS; ++top) {
        ok &= writer.Begin_Chunk(1);
        for (int c = 0; c < CONTAINERS; ++c) {
            ok &= writer.Begin_Chunk(2);
            ok &= writer.Begin_Chunk(4);
            for (int f = 0; f < FIELDS; ++f) {
                ok &= writer.Begin_Micro_Chunk(f);
                ok &= writer.Write(piece + 16 * f, FIELD_BYTES);
                ok &= writer.End_Micro_Chunk();
            }
            ok &= writer.End_Chunk();
            for (int leaf = 0; leaf < LEAVES; ++leaf) {
                ok &= writer.Begin_Chunk(3);
                for (int at = 0; at < LEAF_BYTES; at += PIECE_BYTES) ok &= writer.Write(piece, PIECE_BYTES);
                ok &= writer.End_Chunk();
            }
            ok &= writer.End_Chunk();
        }
        ok &= writer.End_Chunk();
    }
    return ok;
}

bool Write_Chunk_File(const std::string& path)
{
    FileClass file(path);
    if (!file.Open(FILE_OPEN_GENERIC_WRITE)) return false;
    file.Set_Write_Buffer_Size(WRITE_BUFFER);
    const bool ok = Write_Chunks(file);
    return file.Close() && ok;
}

// As a save game is written: assembled in a memory file, then written out at once.
bool Write_Chunk_File_Through_Memory(const std::string& path)
{
    RAMFileClass memory;
    if (!memory.Open(FILE_OPEN_GENERIC_WRITE)) return false;
    const bool ok = Write_Chunks(memory);
    memory.Close();
    FileClass file(path);
    if (!file.Open(FILE_OPEN_GENERIC_WRITE)) return false;
    memory.Write_To_File(file);
    return file.Close() && ok;
}

// Walks every chunk and reads every byte of content; returns a checksum of sorts.
uint64_t Read_Chunks(FileClass& file)
{
    ChunkReaderClass reader(&file);
    std::vector<unsigned char> buffer(PIECE_BYTES);
    uint64_t sum = 0;
    while (reader.Open_Chunk()) {
        while (reader.Open_Chunk()) {
            while (reader.Open_Chunk()) {
                if (reader.Cur_Chunk_ID() == 4) {
                    while (reader.Open_Micro_Chunk()) {
                        reader.Read(buffer.data(), reader.Cur_Micro_Chunk_Length());
                        sum += buffer[0];
                        reader.Close_Micro_Chunk();
                    }
                } else {
                    while (reader.Read(buffer.data(), PIECE_BYTES)) sum += buffer[7];
                }
                reader.Close_Chunk();
            }
            reader.Close_Chunk();
        }
        reader.Close_Chunk();
    }
    return sum;
}

uint64_t Read_Chunk_File(const std::string& path)
{
    FileClass file(path);
    return Read_Chunks(file);
}

// As a save game is read: loaded into a memory file in one read, then walked there.
uint64_t Read_Chunk_File_Through_Memory(const std::string& path)
{
    FileClass file(path);
    if (!file.Open(FILE_OPEN_GENERIC_READ)) return 0;
    RAMFileClass memory;
    memory.Read_From_File(file);
    file.Close();
    return Read_Chunks(memory);
}

const std::vector<unsigned char>& Image()
{
    static std::vector<unsigned char> image = [] {
        std::vector<unsigned char> bytes;
        if (!Write_Chunk_File(Chunk_Path())) return bytes;
        FILE* in = std::fopen(Chunk_Path().c_str(), "rb");
        if (in == nullptr) return bytes;
        unsigned char block[COPY_BLOCK];
        size_t got;
        while ((got = std::fread(block, 1, sizeof(block), in)) > 0) bytes.insert(bytes.end(), block, block + got);
        std::fclose(in);
        return bytes;
    }();
    return image;
}

void BM_Chunk_Write(benchmark::State& state)
{
    const int64_t size = static_cast<int64_t>(Image().size());
    for (auto _ : state) {
        if (!Write_Chunk_File(Chunk_Out_Path())) state.SkipWithError("chunk write failed");
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_Chunk_Write_Memory(benchmark::State& state)
{
    const int64_t size = static_cast<int64_t>(Image().size());
    for (auto _ : state) {
        if (!Write_Chunk_File_Through_Memory(Chunk_Out_Path())) state.SkipWithError("chunk write failed");
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_Copy_Write(benchmark::State& state)
{
    const std::vector<unsigned char>& image = Image();
    // The bytes on a cache-line boundary, as the memory file's large block: the system
    // copies from a misaligned buffer slower, which would lower the limit.
    unsigned char* bytes = static_cast<unsigned char*>(std::aligned_alloc(64, (image.size() + 63) / 64 * 64));
    std::copy(image.begin(), image.end(), bytes);
    for (auto _ : state) {
        FILE* out = std::fopen(Copy_Path().c_str(), "wb");
        if (out == nullptr) {
            state.SkipWithError("copy open failed");
            break;
        }
        for (size_t at = 0; at < image.size(); at += COPY_BLOCK) {
            const size_t count = std::min<size_t>(COPY_BLOCK, image.size() - at);
            std::fwrite(bytes + at, 1, count, out);
        }
        std::fclose(out);
    }
    std::free(bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
}

void BM_Chunk_Read(benchmark::State& state)
{
    const int64_t size = static_cast<int64_t>(Image().size());
    for (auto _ : state) benchmark::DoNotOptimize(Read_Chunk_File(Chunk_Path()));
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_Chunk_Read_Memory(benchmark::State& state)
{
    const int64_t size = static_cast<int64_t>(Image().size());
    for (auto _ : state) benchmark::DoNotOptimize(Read_Chunk_File_Through_Memory(Chunk_Path()));
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_Copy_Read(benchmark::State& state)
{
    const int64_t size = static_cast<int64_t>(Image().size());
    // On a cache-line boundary, as the file layer's read-ahead buffer: the system
    // copies into a misaligned buffer far slower, which would lower the limit.
    unsigned char* block = static_cast<unsigned char*>(std::aligned_alloc(64, COPY_BLOCK));
    for (auto _ : state) {
        FILE* in = std::fopen(Chunk_Path().c_str(), "rb");
        if (in == nullptr) {
            state.SkipWithError("copy open failed");
            break;
        }
        uint64_t sum = 0;
        size_t got;
        while ((got = std::fread(block, 1, COPY_BLOCK, in)) > 0) sum += block[got - 1];
        std::fclose(in);
        benchmark::DoNotOptimize(sum);
    }
    std::free(block);
    state.SetBytesProcessed(state.iterations() * size);
}

// File input and output on a shared machine is noisy, and the load drifts while the
// benchmarks run one after the other: each runs in several short repetitions, the
// repetitions of all of them interleaved in random order, and each time is the median
// of its repetitions. So a chunk run and its copy meet the same conditions.
constexpr double MIN_SECONDS = 0.5;
constexpr int REPETITIONS = 7;
#define QV_CHUNK_BENCHMARK(function) \
    BENCHMARK(function)->Unit(benchmark::kMillisecond)->MinTime(MIN_SECONDS)->Repetitions(REPETITIONS) \
        ->ReportAggregatesOnly(true)
QV_CHUNK_BENCHMARK(BM_Chunk_Write);
QV_CHUNK_BENCHMARK(BM_Chunk_Write_Memory);
QV_CHUNK_BENCHMARK(BM_Copy_Write);
QV_CHUNK_BENCHMARK(BM_Chunk_Read);
QV_CHUNK_BENCHMARK(BM_Chunk_Read_Memory);
QV_CHUNK_BENCHMARK(BM_Copy_Read);

} // namespace

int main(int argc, char** argv)
{
    std::printf("chunk file: %.1f MiB\n", static_cast<double>(Image().size()) / (1024.0 * 1024.0));
    RatioReporter reporter;
    Run_Benchmarks_Interleaved(argc, argv, reporter);
    struct RatioLine
    {
        const char* Ours;
        const char* Copy;
        const char* Note;
    };
    const RatioLine lines[] = {
        {"BM_Chunk_Write", "BM_Copy_Write", "target at least 0.80"},
        {"BM_Chunk_Write_Memory", "BM_Copy_Write", "target at least 0.80"},
        {"BM_Chunk_Read", "BM_Copy_Read", "target at least 0.80"},
        {"BM_Chunk_Read_Memory", "BM_Copy_Read", "for reference: loads the whole file, then walks it"}};
    for (const RatioLine& line : lines) {
        const double our_time = Median_Of(reporter.Medians, line.Ours);
        const double copy_time = Median_Of(reporter.Medians, line.Copy);
        if (our_time <= 0.0 || copy_time <= 0.0) continue;
        std::printf("ratio %s speed / %s speed: %.2f (%s)\n", line.Ours + 3, line.Copy + 3, copy_time / our_time,
                    line.Note);
    }
    std::remove(Chunk_Path().c_str());
    std::remove(Chunk_Out_Path().c_str());
    std::remove(Copy_Path().c_str());
    rmdir(Folder().c_str());
    return 0;
}
