#include "ROZuv/Random.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/SyncLog.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t RANDOM_MULTIPLIER = 1103515245u; // 0x41C64E6D
constexpr uint32_t RANDOM_INCREMENT = 3039u;        // 0xBDF

// The largest range an integer draw can cover: one step gives 15 bits.
constexpr uint32_t RANDOM_RANGE_CLAMP = RandomClass::RandomMax - 1;

// Chance draws 7 bits and keeps 0..100 (101 values), rejecting 101..127.
constexpr int CHANCE_MASK = 0x7F;
constexpr int CHANCE_LIMIT = 100;

std::string& Random_Log_File_Name()
{
    static std::string name = "_RandomHistory.txt";
    return name;
}

} // namespace

// Each instance starts from the same seed; the game and start-up reseed them.
RandomClass SyncRandom(0xF0F0F0F0u);
RandomClass UnsyncRandom(0xF0F0F0F0u);
RandomClass CinematicRandom(0xF0F0F0F0u);
RandomClass PerceptionRandom(0xF0F0F0F0u);

int RandomClass::Next()
{
    Seed = Seed * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    return static_cast<int>((Seed >> 10) & 0x7FFFu);
}

int RandomClass::Get()
{
    const uint32_t seed_before = Seed;
    const int value = Next();
    if (Is_Sync_Logging_Enabled()) Log_Random_Draw(*this, 0, -1, seed_before, Seed, value);
    return value;
}

// Rejection over a power-of-two mask keeps every value of 0..range equally likely
// without a division.
int RandomClass::Get(int low, int high)
{
    const uint32_t seed_before = Seed;
    if (low > high) {
        const int swap = low;
        low = high;
        high = swap;
    }
    if (low == high) return low;

    uint32_t range = static_cast<uint32_t>(high) - static_cast<uint32_t>(low);
    if (range >= static_cast<uint32_t>(RandomMax)) {
        Assert_Failed("range >= RandomMax", __FILE__, __LINE__);
        range = RANDOM_RANGE_CLAMP;
    }

    // All bits up to and including the highest set bit of range (at most 0x4000).
    const uint32_t top_bit = 0x80000000u >> __builtin_clz(range);
    const uint32_t mask = top_bit * 2u - 1u;

    uint32_t value;
    do {
        value = static_cast<uint32_t>(Next()) & mask;
    } while (value > range);

    const int result = static_cast<int>(static_cast<uint32_t>(low) + value);
    if (Is_Sync_Logging_Enabled()) Log_Random_Draw(*this, low, high, seed_before, Seed, result);
    return result;
}

float RandomClass::Get(float low, float high)
{
    QV_ASSERT(low <= high);
    if (low > high) {
        const float swap = low;
        low = high;
        high = swap;
    }
    const uint32_t seed_before = Seed;
    const int value = Next();
    const float d = static_cast<float>(value) / static_cast<float>(RandomMax);
    if (Is_Sync_Logging_Enabled()) Log_Random_Draw(*this, 0, -1, seed_before, Seed, value);
    const float span = high - low;
    const float scaled = span * d;
    return scaled + low;
}

bool RandomClass::Chance(int percent)
{
    if (percent == 0) return false;
    if (percent == 100) return true;
    const uint32_t seed_before = Seed;
    int value;
    do {
        value = Next() & CHANCE_MASK;
    } while (value > CHANCE_LIMIT);
    if (Is_Sync_Logging_Enabled()) Log_Random_Draw(*this, 0, -1, seed_before, Seed, value);
    return value < percent;
}

float RandomClass::Get_Bell_Curve(unsigned count)
{
    if (count == 0) return 0.0f;
    const bool was_logging = Is_Sync_Logging_Enabled();
    Set_Sync_Logging_Enabled(false);
    float sum = 0.0f;
    for (unsigned i = 0; i < count; ++i) {
        if (i == count - 1) Set_Sync_Logging_Enabled(was_logging);
        sum += Get(0.0f, 1.0f);
    }
    const float half = static_cast<float>(count) * 0.5f;
    return (sum - half) / half;
}

void Log_Random_Draw(const RandomClass& generator, int low, int high,
                     uint32_t seed_before, uint32_t seed_after, int result)
{
    if (&generator != &SyncRandom) return;
    if ((Get_Sync_Log_Filter() & SYNC_LOG_RANDOM) == 0) return;

    char line[160];
    std::snprintf(line, sizeof(line),
                  "\n\nRandomClass::Get -- low:%d, high:%d, pre_seed:%8.8X, post_seed:%8.8X, result:%d\n",
                  low, high, seed_before, seed_after, result);
    std::string stack;
    Build_Call_Stack_Text(stack);
    const std::string text = line + stack;
    Debug_Print_To_File(Get_Random_Log_File_Name(), "%s", text.c_str());
}

void Set_Random_Log_File_Name(const char* name)
{
    Random_Log_File_Name() = name ? name : "";
}

const char* Get_Random_Log_File_Name()
{
    return Random_Log_File_Name().c_str();
}
