// Archive lookups per second on one archive of 20,000 entries: the name normalisation,
// CRC and binary search of a lookup alone, then the archive manager's whole open and
// close of a sub-file by name (which adds a reader on the archive file), both with
// names spelled the way data files write them.

#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Log.h"
#include "ROZuv/MegaFile.h"
#include "ROZuv/MegaFileManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int ENTRY_COUNT = 20000;

std::string Stored_Name(int index)
{
    char name[64];
    std::snprintf(name, sizeof(name), "DATA\\ART\\TEXTURES\\T_%05d.TGA", index);
    return name;
}

// How a data file names the same entry.
std::string Spelled_Name(int index)
{
    char name[64];
    std::snprintf(name, sizeof(name), ".\\Data\\Art\\Textures\\t_%05d.tga", index);
    return name;
}

void Put_32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// Writes the archive once per run and returns its path.
const std::string& Archive_Path()
{
    static const std::string path = [] {
        char folder[] = "/tmp/megafile-bench-XXXXXX";
        const char* made = mkdtemp(folder);
        std::string file = std::string(made != nullptr ? made : "/tmp") + "/big.meg";
        std::string header;
        Put_32(header, ENTRY_COUNT);
        Put_32(header, ENTRY_COUNT);
        std::vector<std::pair<uint32_t, int>> keys;
        for (int i = 0; i < ENTRY_COUNT; ++i) {
            std::string name = Stored_Name(i);
            header.push_back(static_cast<char>(name.size()));
            header.push_back(0);
            header += name;
            keys.emplace_back(Calculate_CRC32(name.data(), static_cast<int>(name.size()), 0), i);
        }
        std::sort(keys.begin(), keys.end());
        uint32_t data_start = static_cast<uint32_t>(header.size()) + 20u * ENTRY_COUNT;
        for (int position = 0; position < ENTRY_COUNT; ++position) {
            Put_32(header, keys[position].first);
            Put_32(header, static_cast<uint32_t>(position));
            Put_32(header, 4);
            Put_32(header, data_start + 4u * static_cast<uint32_t>(keys[position].second));
            Put_32(header, static_cast<uint32_t>(keys[position].second));
        }
        header.append(4u * ENTRY_COUNT, 'x');
        FILE* out = std::fopen(file.c_str(), "wb");
        if (out != nullptr) {
            std::fwrite(header.data(), 1, header.size(), out);
            std::fclose(out);
        }
        return file;
    }();
    return path;
}

std::vector<std::string> Lookup_Names()
{
    std::vector<std::string> names;
    for (int i = 0; i < ENTRY_COUNT; i += 7) {
        names.push_back(Spelled_Name(i));
    }
    return names;
}

void BM_Archive_Find_Subfile_Index(benchmark::State& state)
{
    IgnoreAsserts = true;
    MegaFileClass archive;
    if (!archive.Open(Archive_Path(), MEGAFILE_OPEN_FROM_DISK)) {
        state.SkipWithError("archive did not open");
        return;
    }
    std::vector<std::string> names = Lookup_Names();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(archive.Find_Subfile_Index(names[next]));
        next = next + 1 == names.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
    archive.Close();
}

void BM_Manager_Subfile_Open_Close(benchmark::State& state)
{
    IgnoreAsserts = true;
    Set_Logging_Enabled(false);
    MegaFileManagerClass manager;
    TheMegaFileManager = &manager;
    manager.Add_Megafile(Archive_Path(), MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
    std::vector<std::string> names = Lookup_Names();
    size_t next = 0;
    for (auto _ : state) {
        SubFileHandle handle = manager.Subfile_Open(names[next]);
        manager.Subfile_Close(handle);
        next = next + 1 == names.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
    manager.Remove_All_Megafiles();
    TheMegaFileManager = nullptr;
}

}

BENCHMARK(BM_Archive_Find_Subfile_Index);
BENCHMARK(BM_Manager_Subfile_Open_Close);
BENCHMARK_MAIN();
