// Save-game throughput: a save-shaped game state (about 40 MiB of 4- to 12-byte fields
// in micro chunks, the way game objects save themselves) saved and loaded through the
// save-game manager as the game runs it, against the floor of writing and reading the
// same bytes through one flat buffer in the same run. Goal: each of save and load at
// least 0.5 of its floor's speed.
//
// The save path: the manager's header, its chunk writer over a disk file with the
// manager's 4 KiB write buffer, its temporary file made durable and renamed over the
// old save. The floor writes the same bytes (header and all) from one buffer filled
// field by field with plain copies, and finishes the file the same way (written whole,
// forced to the disk, renamed), so both sides pay the same for durability; the floor
// without the forced write is printed for reference. The load path: the manager's two
// passes (the game information, then the whole file into a memory file whose chunks
// go to their owner, which reads every field). The floor reads the file into one
// buffer and walks the same layout with plain copies.

#include "bench/RatioReporter.h"

#include "Game/SaveLoadManager.h"
#include "ROZuv/ChunkFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One game object's saved fields: sizes as the object kinds write them.
constexpr int FIELD_SIZES[] = {4, 4, 8, 4, 12, 4, 8, 4, 4, 12, 4, 8, 4, 4, 8, 12, 4, 4, 8, 4, 12, 4, 4, 8};
constexpr int FIELDS = static_cast<int>(sizeof(FIELD_SIZES) / sizeof(FIELD_SIZES[0]));
constexpr int OBJECT_BYTES = 152;            // sum of FIELD_SIZES
constexpr int OBJECTS_PER_GROUP = 256;       // one object manager's chunk
constexpr int GROUPS = 768;
constexpr int OBJECTS = OBJECTS_PER_GROUP * GROUPS;
constexpr uint32_t GROUP_CHUNK = 1;
constexpr uint32_t OBJECT_CHUNK = 2;

static_assert([] {
    int sum = 0;
    for (int size : FIELD_SIZES) sum += size;
    return sum == OBJECT_BYTES;
}());

constexpr int Field_Offset(int field)
{
    int sum = 0;
    for (int f = 0; f < field; ++f) sum += FIELD_SIZES[f];
    return sum;
}

// A game object's load reads each field by its id into its member, whose size the
// code knows: one case per field, as the object kinds' load functions are written.
#define QV_FIELD_CASES(READ) \
    READ(0) READ(1) READ(2) READ(3) READ(4) READ(5) READ(6) READ(7) READ(8) READ(9) READ(10) READ(11) \
    READ(12) READ(13) READ(14) READ(15) READ(16) READ(17) READ(18) READ(19) READ(20) READ(21) READ(22) READ(23)
static_assert(FIELDS == 24, "one case per field");

const std::string& Folder()
{
    static std::string folder = [] {
        char pattern[] = "/tmp/qv_save_bench_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

std::string Save_Path()
{
    return Folder() + "/Quorvane/Quellmere - Morrowvane/Save/Bench." + SaveLoadManagerClass::Get_Save_File_Extension();
}
std::string Floor_Path() { return Folder() + "/floor.bin"; }

// The game state that is saved, and the one a load fills.
std::vector<unsigned char>& Source()
{
    static std::vector<unsigned char> state = [] {
        std::vector<unsigned char> bytes(static_cast<size_t>(OBJECTS) * OBJECT_BYTES);
        uint32_t x = 0x9E3779B9u;
        for (unsigned char& b : bytes) {
            x = x * 1664525u + 1013904223u;
            b = static_cast<unsigned char>(x >> 24);
        }
        return bytes;
    }();
    return state;
}
std::vector<unsigned char>& Target()
{
    static std::vector<unsigned char> state(static_cast<size_t>(OBJECTS) * OBJECT_BYTES);
    return state;
}

bool Save_Objects(ChunkWriterClass* writer)
{
    const unsigned char* field = Source().data();
    bool ok = true;
    for (int g = 0; g < GROUPS; ++g) {
        ok = writer->Begin_Chunk(GROUP_CHUNK) && ok;
        for (int o = 0; o < OBJECTS_PER_GROUP; ++o) {
            ok = writer->Begin_Chunk(OBJECT_CHUNK) && ok;
            for (int f = 0; f < FIELDS; ++f) {
                ok = writer->Begin_Micro_Chunk(f) && ok;
                ok = writer->Write(field, FIELD_SIZES[f]) && ok;
                ok = writer->End_Micro_Chunk() && ok;
                field += FIELD_SIZES[f];
            }
            ok = writer->End_Chunk() && ok;
        }
        ok = writer->End_Chunk() && ok;
    }
    return ok;
}

bool Load_Objects(ChunkReaderClass* reader)
{
    unsigned char* object = Target().data();
    bool ok = true;
    while (reader->Open_Chunk()) {
        while (reader->Open_Chunk()) {
            while (reader->Open_Micro_Chunk()) {
                switch (reader->Cur_Micro_Chunk_ID()) {
#define QV_READ_FIELD(f) \
                case f: ok = reader->Read(object + Field_Offset(f), FIELD_SIZES[f]) && ok; break;
                    QV_FIELD_CASES(QV_READ_FIELD)
#undef QV_READ_FIELD
                default: break;
                }
                reader->Close_Micro_Chunk();
            }
            object += OBJECT_BYTES;
            reader->Close_Chunk();
        }
        reader->Close_Chunk();
    }
    return ok;
}

void Prepare_Manager()
{
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    setenv("XDG_DATA_HOME", Folder().c_str(), 1);
    TheSaveLoadManager.Register_Chunk_Owner(SaveLoadManagerClass::CHUNK_GAME_MODES, Save_Objects, Load_Objects);
    TheSaveLoadManager.Register_Chunk_Owner(SaveLoadManagerClass::CHUNK_SIGNAL_DISPATCHER, nullptr, nullptr);
}

void Put32(unsigned char* at, uint32_t value) { std::memcpy(at, &value, 4); }

// The same bytes as the save path writes, filled into one buffer: the save's file
// image taken once, then every field copied into its place again, so the floor pays
// one plain copy per field and one header per chunk as the format needs.
std::vector<unsigned char>& Floor_Image()
{
    static std::vector<unsigned char> image = [] {
        Prepare_Manager();
        TheSaveLoadManager.Save(0, L"Bench");
        FILE* in = std::fopen(Save_Path().c_str(), "rb");
        std::vector<unsigned char> bytes;
        if (in != nullptr) {
            std::fseek(in, 0, SEEK_END);
            bytes.resize(static_cast<size_t>(std::ftell(in)));
            std::fseek(in, 0, SEEK_SET);
            if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) bytes.clear();
            std::fclose(in);
        }
        return bytes;
    }();
    return image;
}

// Offset of the game-mode chunk's first group in the file image.
size_t Objects_Offset()
{
    static size_t offset = [] {
        const std::vector<unsigned char>& image = Floor_Image();
        size_t at = SaveLoadManagerClass::HEADER_SIZE;
        while (at + 8 <= image.size()) {
            uint32_t id, size;
            std::memcpy(&id, &image[at], 4);
            std::memcpy(&size, &image[at + 4], 4);
            if (id == SaveLoadManagerClass::CHUNK_GAME_MODES) return at + 8;
            at += 8 + (size & 0x7FFFFFFFu);
        }
        return size_t(0);
    }();
    return offset;
}

// Fills the objects' part of the flat image field by field.
void Fill_Floor(unsigned char* image)
{
    const unsigned char* field = Source().data();
    unsigned char* out = image + Objects_Offset();
    const uint32_t object_size = FIELDS * 2 + OBJECT_BYTES;
    for (int g = 0; g < GROUPS; ++g) {
        Put32(out, GROUP_CHUNK);
        Put32(out + 4, (OBJECTS_PER_GROUP * (object_size + 8)) | 0x80000000u);
        out += 8;
        for (int o = 0; o < OBJECTS_PER_GROUP; ++o) {
            Put32(out, OBJECT_CHUNK);
            Put32(out + 4, object_size);
            out += 8;
            for (int f = 0; f < FIELDS; ++f) {
                out[0] = static_cast<unsigned char>(f);
                out[1] = static_cast<unsigned char>(FIELD_SIZES[f]);
                std::memcpy(out + 2, field, static_cast<size_t>(FIELD_SIZES[f]));
                out += 2 + FIELD_SIZES[f];
                field += FIELD_SIZES[f];
            }
        }
    }
}

bool Write_Floor(const unsigned char* bytes, size_t size, bool durable)
{
    const std::string temporary = Floor_Path() + ".writing";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes, size) == static_cast<ssize_t>(size);
    if (durable) ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(temporary.c_str(), Floor_Path().c_str()) == 0;
}

void Walk_Floor(const unsigned char* image, size_t size)
{
    unsigned char* object = Target().data();
    size_t at = Objects_Offset();
    for (int g = 0; g < GROUPS && at < size; ++g) {
        uint32_t group_size;
        std::memcpy(&group_size, image + at + 4, 4);
        const size_t group_end = at + 8 + (group_size & 0x7FFFFFFFu);
        at += 8;
        while (at < group_end) {
            uint32_t object_size;
            std::memcpy(&object_size, image + at + 4, 4);
            const size_t object_end = at + 8 + object_size;
            at += 8;
            while (at < object_end) {
                const int length = image[at + 1];
                switch (image[at]) {
#define QV_COPY_FIELD(f) \
                case f: std::memcpy(object + Field_Offset(f), image + at + 2, FIELD_SIZES[f]); break;
                    QV_FIELD_CASES(QV_COPY_FIELD)
#undef QV_COPY_FIELD
                default: break;
                }
                at += 2 + static_cast<size_t>(length);
            }
            object += OBJECT_BYTES;
        }
    }
}

void BM_Save_Game_Write(benchmark::State& state)
{
    Prepare_Manager();
    for (auto _ : state) {
        if (!TheSaveLoadManager.Save(0, L"Bench")) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Floor_Image().size()));
}

void Floor_Write(benchmark::State& state, bool durable)
{
    std::vector<unsigned char> image = Floor_Image();
    for (auto _ : state) {
        Fill_Floor(image.data());
        if (!Write_Floor(image.data(), image.size(), durable)) state.SkipWithError("floor write failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
}
void BM_Floor_Write(benchmark::State& state) { Floor_Write(state, true); }
void BM_Floor_Write_Not_Durable(benchmark::State& state) { Floor_Write(state, false); }

void BM_Save_Game_Load(benchmark::State& state)
{
    Prepare_Manager();
    Floor_Image();
    for (auto _ : state) {
        if (!TheSaveLoadManager.Load(0, Save_Path().c_str(), nullptr)) state.SkipWithError("load failed");
    }
    if (Target() != Source()) state.SkipWithError("the load did not restore the state");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Floor_Image().size()));
}

void BM_Floor_Load(benchmark::State& state)
{
    const size_t size = Floor_Image().size();
    Write_Floor(Floor_Image().data(), size, false);
    std::vector<unsigned char> image(size);
    for (auto _ : state) {
        const int fd = ::open(Floor_Path().c_str(), O_RDONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && ::read(fd, image.data(), size) == static_cast<ssize_t>(size);
        if (fd >= 0) ::close(fd);
        if (!ok) state.SkipWithError("floor read failed");
        Walk_Floor(image.data(), size);
        benchmark::DoNotOptimize(Target().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

constexpr double MIN_SECONDS = 0.5;
constexpr int REPETITIONS = 7;
#define QV_SAVE_BENCHMARK(function) \
    BENCHMARK(function)->Unit(benchmark::kMillisecond)->MinTime(MIN_SECONDS)->Repetitions(REPETITIONS) \
        ->ReportAggregatesOnly(true)
QV_SAVE_BENCHMARK(BM_Save_Game_Write);
QV_SAVE_BENCHMARK(BM_Floor_Write);
QV_SAVE_BENCHMARK(BM_Floor_Write_Not_Durable);
QV_SAVE_BENCHMARK(BM_Save_Game_Load);
QV_SAVE_BENCHMARK(BM_Floor_Load);

} // namespace

int main(int argc, char** argv)
{
    std::printf("save file: %.1f MiB, %d fields\n", static_cast<double>(Floor_Image().size()) / (1024.0 * 1024.0),
                OBJECTS * FIELDS);
    RatioReporter reporter;
    Run_Benchmarks_Interleaved(argc, argv, reporter);
    struct RatioLine
    {
        const char* Ours;
        const char* Floor;
        const char* Note;
    };
    const RatioLine lines[] = {
        {"BM_Save_Game_Write", "BM_Floor_Write", "target at least 0.50"},
        {"BM_Save_Game_Write", "BM_Floor_Write_Not_Durable", "for reference: the floor without forcing the disk"},
        {"BM_Save_Game_Load", "BM_Floor_Load", "target at least 0.50"}};
    for (const RatioLine& line : lines) {
        const double our_time = Median_Of(reporter.Medians, line.Ours);
        const double floor_time = Median_Of(reporter.Medians, line.Floor);
        if (our_time <= 0.0 || floor_time <= 0.0) continue;
        std::printf("ratio %s speed / %s speed: %.2f (%s)\n", line.Ours + 3, line.Floor + 3, floor_time / our_time,
                    line.Note);
    }
    std::remove(Save_Path().c_str());
    std::remove(Floor_Path().c_str());
    std::string command = "rm -rf '" + Folder() + "'";
    if (Folder().rfind("/tmp/qv_save_bench_", 0) == 0 && std::system(command.c_str()) != 0) std::printf("cleanup failed\n");
    return 0;
}
