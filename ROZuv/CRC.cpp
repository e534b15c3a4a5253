#include "ROZuv/CRC.h"

#include <array>

namespace {

constexpr uint32_t CRC32_POLYNOMIAL = 0xEDB88320u;

// Slices for the word-wise form: slice 0 is the plain table; slice k advances a byte
// that still has k more bytes to pass through, so eight bytes fold with eight
// independent lookups instead of eight dependent ones.
constexpr int CRC32_SLICES = 8;
using CRC32SliceTables = std::array<std::array<uint32_t, 256>, CRC32_SLICES>;

constexpr CRC32SliceTables Build_Slice_Tables()
{
    CRC32SliceTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1u) ? (c >> 1) ^ CRC32_POLYNOMIAL : (c >> 1);
        }
        tables[0][i] = c;
    }
    for (int k = 1; k < CRC32_SLICES; ++k) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t prev = tables[k - 1][i];
            tables[k][i] = tables[0][prev & 0xFFu] ^ (prev >> 8);
        }
    }
    return tables;
}

constexpr CRC32SliceTables Slices = Build_Slice_Tables();

static_assert(Slices[0][1] == 0x77073096u, "reflected IEEE 802.3 table");

inline uint32_t Load_LE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

const std::array<uint32_t, 256> CRC32_Table = Slices[0];

uint32_t CRC32_Update_Byte(uint8_t byte, uint32_t crc)
{
    return CRC32_Table[(byte ^ crc) & 0xFFu] ^ (crc >> 8);
}

uint32_t CRC32_Update_Int(int value, uint32_t crc)
{
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        crc = CRC32_Update_Byte(static_cast<uint8_t>(bits & 0xFFu), crc);
        bits >>= 8;
    }
    return crc;
}

uint32_t CRC32_Bytes(const void* data, int length, uint32_t seed)
{
    if (length <= 0) return seed;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t c = ~seed;
    for (int i = 0; i < length; ++i) {
        c = CRC32_Update_Byte(bytes[i], c);
    }
    return ~c;
}

// Folding a word into the running value is the same as four byte steps: the low
// byte meets the running value's low byte first. Eight bytes at a time use the
// slices; a trailing word and the last bytes take the plain steps.
uint32_t CRC32_Bytes_Fast(const void* data, int length, uint32_t seed)
{
    if (length <= 0) return seed;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t c = ~seed;
    int left = length;
    while (left >= 8) {
        uint32_t lo = Load_LE32(p) ^ c;
        uint32_t hi = Load_LE32(p + 4);
        c = Slices[7][lo & 0xFFu] ^ Slices[6][(lo >> 8) & 0xFFu] ^
            Slices[5][(lo >> 16) & 0xFFu] ^ Slices[4][lo >> 24] ^
            Slices[3][hi & 0xFFu] ^ Slices[2][(hi >> 8) & 0xFFu] ^
            Slices[1][(hi >> 16) & 0xFFu] ^ Slices[0][hi >> 24];
        p += 8;
        left -= 8;
    }
    if (left >= 4) {
        c = CRC32_Update_Int(static_cast<int>(Load_LE32(p)), c);
        p += 4;
        left -= 4;
    }
    while (left > 0) {
        c = CRC32_Update_Byte(*p++, c);
        --left;
    }
    return ~c;
}

uint32_t Calculate_CRC32(const void* data, int length, uint32_t seed)
{
    return CRC32_Bytes_Fast(data, length, seed);
}
