#include "ROZuv/CRC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const char CHECK_TEXT[] = "123456789";
constexpr uint32_t CHECK_VALUE = 0xCBF43926u;

std::vector<uint8_t> Pattern_Bytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    uint32_t x = 0x12345678u;
    for (auto& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

// Bit-at-a-time reference, independent of any table.
uint32_t Reference_CRC32(const uint8_t* p, int length, uint32_t seed)
{
    uint32_t c = ~seed;
    for (int i = 0; i < length; ++i) {
        c ^= p[i];
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
    }
    return ~c;
}

} // namespace

TEST(CRC32Test, TableIsTheReflectedIeeeTable)
{
    EXPECT_EQ(CRC32_Table[0], 0u);
    EXPECT_EQ(CRC32_Table[1], 0x77073096u);
    EXPECT_EQ(CRC32_Table[128], 0xEDB88320u);
    EXPECT_EQ(CRC32_Table[255], 0x2D02EF8Du);
}

TEST(CRC32Test, StandardCheckValueFromSeedZero)
{
    EXPECT_EQ(CRC32_Bytes(CHECK_TEXT, 9, 0), CHECK_VALUE);
    EXPECT_EQ(CRC32_Bytes_Fast(CHECK_TEXT, 9, 0), CHECK_VALUE);
    EXPECT_EQ(Calculate_CRC32(CHECK_TEXT, 9, 0), CHECK_VALUE);
}

TEST(CRC32Test, EmptyRangeReturnsTheSeed)
{
    for (uint32_t seed : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        EXPECT_EQ(CRC32_Bytes(CHECK_TEXT, 0, seed), seed) << std::hex << seed;
        EXPECT_EQ(CRC32_Bytes_Fast(CHECK_TEXT, 0, seed), seed) << std::hex << seed;
        EXPECT_EQ(CRC32_Bytes(nullptr, 0, seed), seed) << std::hex << seed;
    }
}

TEST(CRC32Test, SeedsChainOverConcatenation)
{
    const std::vector<uint8_t> data = Pattern_Bytes(300);
    for (int split : {0, 1, 7, 64, 299, 300}) {
        const uint32_t first = CRC32_Bytes(data.data(), split, 0);
        const uint32_t chained = CRC32_Bytes_Fast(data.data() + split, 300 - split, first);
        EXPECT_EQ(chained, CRC32_Bytes(data.data(), 300, 0)) << "split " << split;
    }
}

struct EngineCase { const char* name; uint32_t (*crc)(const void*, int, uint32_t); };
const EngineCase Word_Engines[] = {
    {"fast", CRC32_Bytes_Fast},
    {"sliced", CRC32_Bytes_Sliced},
    {"folded", CRC32_Bytes_Folded},
};

// Word-wise and byte-wise forms agree for every length and start alignment, and both
// equal a bit-at-a-time reference over the same bytes.
TEST(CRC32Test, FastFormMatchesByteFormForEveryLengthAndAlignment)
{
    const std::vector<uint8_t> data = Pattern_Bytes(64 + 16);
    for (uint32_t seed : {0u, 0xA5A5A5A5u}) {
        for (int offset = 0; offset < 8; ++offset) {
            for (int length = 0; length <= 64; ++length) {
                const uint8_t* p = data.data() + offset;
                const uint32_t bytewise = CRC32_Bytes(p, length, seed);
                ASSERT_EQ(Reference_CRC32(p, length, seed), bytewise)
                    << "reference, seed " << seed << " offset " << offset << " length " << length;
                for (const EngineCase& engine : Word_Engines) {
                    ASSERT_EQ(engine.crc(p, length, seed), bytewise)
                        << engine.name << ", seed " << seed << " offset " << offset << " length " << length;
                }
            }
        }
    }
}

// Long buffers take the parallel paths: lengths around their block sizes (64-byte
// folds, 3 x 128-byte streams) and well past them, at every alignment of 16.
TEST(CRC32Test, LongBuffersMatchByteForm)
{
    const int lengths[] = {127, 128, 129, 191, 192, 383, 384, 385, 447, 448, 449, 1000, 1024, 4109, 65541};
    const std::vector<uint8_t> data = Pattern_Bytes(65541 + 16);
    for (int length : lengths) {
        for (int offset = 0; offset < 16; ++offset) {
            const uint8_t* p = data.data() + offset;
            const uint32_t bytewise = CRC32_Bytes(p, length, 0x31415926u);
            for (const EngineCase& engine : Word_Engines) {
                ASSERT_EQ(engine.crc(p, length, 0x31415926u), bytewise)
                    << engine.name << ", offset " << offset << " length " << length;
            }
        }
    }
    std::printf("carry-less multiply %s\n", CRC32_Has_Carryless_Multiply() ? "used" : "not available");
}

TEST(CRC32Test, RawStepsCarryNoComplement)
{
    EXPECT_EQ(CRC32_Update_Int(0, 0), 0u);
    EXPECT_EQ(CRC32_Update_Byte(1, 0), 0x77073096u);

    // An int folds as its four bytes, lowest first.
    const int value = 0x04030201;
    uint32_t by_bytes = 0x1234u;
    for (uint8_t b : {1, 2, 3, 4}) by_bytes = CRC32_Update_Byte(b, by_bytes);
    EXPECT_EQ(CRC32_Update_Int(value, 0x1234u), by_bytes);

    // The block form is the raw steps between two complements.
    uint32_t raw = ~0u;
    for (int i = 0; i < 9; ++i) raw = CRC32_Update_Byte(static_cast<uint8_t>(CHECK_TEXT[i]), raw);
    EXPECT_EQ(~raw, CHECK_VALUE);
}
