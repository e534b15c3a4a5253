// Text lookups per second on a database of 20,000 entries: by ID (one CRC-32 and a
// binary search), by CRC, and of an ID the store answers (Set_Text).
#include "ROZuv/CRC.h"
#include "ROZuv/GameText.h"
#include "ROZuv/Log.h"
#include "ROZuv/TextConvert.h"
#include "platform/Process.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int ENTRIES = 20000;

std::vector<std::string> Ids;
std::vector<uint32_t>    Crcs;
GameTextClass            Text;

void Append_UInt32(std::string& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
}

// Writes an English runtime file of ENTRIES texts, sorted by CRC, and loads it.
bool Load_Database(const std::string& folder)
{
    struct Record
    {
        uint32_t     Crc;
        std::string  Id;
        std::wstring Text;
    };
    std::vector<Record> records;
    for (int i = 0; i < ENTRIES; ++i) {
        std::string id = "TEXT_BENCHMARK_ENTRY_" + std::to_string(i);
        records.push_back({Calculate_CRC32(id.data(), static_cast<int>(id.size()), 0), id,
                           L"Localised text number " + std::to_wstring(i)});
    }
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.Crc < b.Crc; });

    std::string bytes;
    Append_UInt32(bytes, ENTRIES);
    std::vector<std::vector<uint8_t>> texts;
    for (const Record& record : records) {
        texts.push_back(Wide_To_UTF16LE(record.Text));
        Append_UInt32(bytes, record.Crc);
        Append_UInt32(bytes, static_cast<uint32_t>(texts.back().size() / 2));
        Append_UInt32(bytes, static_cast<uint32_t>(record.Id.size()));
    }
    for (const std::vector<uint8_t>& text : texts) bytes.append(text.begin(), text.end());
    for (const Record& record : records) bytes += record.Id;
    std::ofstream(folder + "/Bench_ENGLISH.DAT", std::ios::binary) << bytes;

    for (int i = 0; i < ENTRIES; ++i) {
        Ids.push_back("TEXT_BENCHMARK_ENTRY_" + std::to_string((i * 7919) % ENTRIES));
        Crcs.push_back(Calculate_CRC32(Ids.back().data(), static_cast<int>(Ids.back().size()), 0));
    }
    return Text.System_Initialize(LANGUAGE_ENGLISH, (folder + "/Bench.txt").c_str());
}

void BM_Get_Text_By_Id(benchmark::State& state)
{
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Text.Get_Text(Ids[next].c_str()).size());
        if (++next == Ids.size()) next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Get_Text_By_Crc(benchmark::State& state)
{
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Text.Get_Text(Crcs[next]).size());
        if (++next == Crcs.size()) next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Find_Text_Copy(benchmark::State& state)
{
    size_t next = 0;
    std::wstring out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Text.Find_Text(Ids[next].c_str(), out));
        if (++next == Ids.size()) next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Get_Text_By_Id);
BENCHMARK(BM_Get_Text_By_Crc);
BENCHMARK(BM_Find_Text_Copy);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Set_Logging_Enabled(false);
    std::string folder = (std::filesystem::temp_directory_path() / ("text_lookup_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    std::string start = Platform_Get_Current_Folder();
    Platform_Set_Current_Folder(folder);   // "_Missing_Text.txt" lands here
    bool loaded = Load_Database(folder);
    if (loaded) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        std::printf("the benchmark database did not load\n");
    }
    Text.System_Shutdown();
    Platform_Set_Current_Folder(start);
    std::filesystem::remove_all(folder);
    benchmark::Shutdown();
    return loaded ? 0 : 1;
}
