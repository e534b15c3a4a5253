#include "ROZuv/CRC.h"

#include <array>

#if defined(__x86_64__) || defined(__i386__)
#define QV_CRC_HAS_CLMUL 1
#include <immintrin.h>
#endif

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

// Folds eight bytes (two little-endian words) into the running value.
constexpr uint32_t Fold_Eight(uint32_t c, uint32_t lo_word, uint32_t hi_word)
{
    const uint32_t lo = lo_word ^ c;
    return Slices[7][lo & 0xFFu] ^ Slices[6][(lo >> 8) & 0xFFu] ^
           Slices[5][(lo >> 16) & 0xFFu] ^ Slices[4][lo >> 24] ^
           Slices[3][hi_word & 0xFFu] ^ Slices[2][(hi_word >> 8) & 0xFFu] ^
           Slices[1][(hi_word >> 16) & 0xFFu] ^ Slices[0][hi_word >> 24];
}

// Long buffers run as three independent streams of STREAM_BLOCK bytes each, so the
// processor overlaps three chains of lookups instead of waiting on one. Without
// complements the running value is linear: the value after A then B equals the value
// after A carried over |B| zero bytes, XOR the value of B alone from 0. Carrying a
// value over STREAM_BLOCK zero bytes is a linear map of its 32 bits, tabulated per
// byte in Zero_Block.
constexpr int STREAM_BLOCK = 128;
constexpr int STREAM_COUNT = 3;

using CRC32ShiftTables = std::array<std::array<uint32_t, 256>, 4>;

// The map is linear, so only the 32 single bits are carried over the block; each
// table entry is the XOR of the images of its bits (which also keeps the work small
// enough for every compiler's constant evaluation).
constexpr CRC32ShiftTables Build_Zero_Block_Tables()
{
    std::array<uint32_t, 32> bit_image{};
    for (int bit = 0; bit < 32; ++bit) {
        uint32_t c = 1u << bit;
        for (int i = 0; i < STREAM_BLOCK; i += 8) c = Fold_Eight(c, 0, 0);
        bit_image[bit] = c;
    }
    CRC32ShiftTables tables{};
    for (int k = 0; k < 4; ++k) {
        for (uint32_t v = 0; v < 256; ++v) {
            uint32_t c = 0;
            for (int b = 0; b < 8; ++b) {
                if ((v >> b) & 1u) c ^= bit_image[8 * k + b];
            }
            tables[k][v] = c;
        }
    }
    return tables;
}

constexpr CRC32ShiftTables Zero_Block = Build_Zero_Block_Tables();

inline uint32_t Carry_Over_Zero_Block(uint32_t c)
{
    return Zero_Block[0][c & 0xFFu] ^ Zero_Block[1][(c >> 8) & 0xFFu] ^
           Zero_Block[2][(c >> 16) & 0xFFu] ^ Zero_Block[3][c >> 24];
}


// Folding with carry-less multiplication, for processors that have it. A 128-bit
// block of the message, read little-endian, is a polynomial whose first bit is its
// highest power; its upper 64 powers are the low quadword. Shifting a block T bits
// further down the message multiplies it by x^T, and modulo the CRC polynomial P
// that is a multiplication by the 32-bit constant x^T mod P: so four accumulators
// fold 64 bytes at a time (T = 512), then fold into one another (T = 128), and the
// remaining 128 bits are reduced by the table steps, which give the same residue.
// Constant layout: bit j holds the coefficient of x^(32 - j) of x^(T - 32) mod P,
// which places every product where the next block expects it.
constexpr uint64_t CRC32_POLYNOMIAL_NORMAL = 0x104C11DB7ull;

constexpr uint64_t Fold_Constant(int power)
{
    uint64_t r = 1;
    for (int i = 0; i < power - 32; ++i) {
        r <<= 1;
        if ((r >> 32) & 1u) r ^= CRC32_POLYNOMIAL_NORMAL;
    }
    uint64_t k = 0;
    for (int d = 0; d < 32; ++d) {
        if ((r >> d) & 1u) k |= uint64_t(1) << (32 - d);
    }
    return k;
}

constexpr uint64_t FOLD_512_HIGH = Fold_Constant(512 + 64); // for the low quadword
constexpr uint64_t FOLD_512_LOW  = Fold_Constant(512);      // for the high quadword
constexpr uint64_t FOLD_128_HIGH = Fold_Constant(128 + 64);
constexpr uint64_t FOLD_128_LOW  = Fold_Constant(128);
static_assert(FOLD_512_HIGH == 0x154442BD4ull && FOLD_128_LOW == 0x0CCAA009Eull, "fold constants");

constexpr int FOLD_BLOCK = 64;

#if defined(QV_CRC_HAS_CLMUL)
__attribute__((target("pclmul,sse2")))
inline __m128i Fold_Into(__m128i x, __m128i k, __m128i next)
{
    const __m128i from_low = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i from_high = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(from_low, from_high), next);
}

// Running value after the given number (at least one) of whole 64-byte blocks,
// continued from running value c.
__attribute__((target("pclmul,sse2")))
uint32_t Fold_Blocks(const uint8_t* p, int blocks, uint32_t c)
{
    const __m128i* q = reinterpret_cast<const __m128i*>(p);
    __m128i x0 = _mm_xor_si128(_mm_loadu_si128(q), _mm_cvtsi32_si128(static_cast<int>(c)));
    __m128i x1 = _mm_loadu_si128(q + 1);
    __m128i x2 = _mm_loadu_si128(q + 2);
    __m128i x3 = _mm_loadu_si128(q + 3);
    const __m128i k512 = _mm_set_epi64x(static_cast<long long>(FOLD_512_LOW), static_cast<long long>(FOLD_512_HIGH));
    for (int b = 1; b < blocks; ++b) {
        q += 4;
        x0 = Fold_Into(x0, k512, _mm_loadu_si128(q));
        x1 = Fold_Into(x1, k512, _mm_loadu_si128(q + 1));
        x2 = Fold_Into(x2, k512, _mm_loadu_si128(q + 2));
        x3 = Fold_Into(x3, k512, _mm_loadu_si128(q + 3));
    }
    const __m128i k128 = _mm_set_epi64x(static_cast<long long>(FOLD_128_LOW), static_cast<long long>(FOLD_128_HIGH));
    x1 = Fold_Into(x0, k128, x1);
    x2 = Fold_Into(x1, k128, x2);
    x3 = Fold_Into(x2, k128, x3);

    alignas(16) uint8_t rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), x3);
    uint32_t r = Fold_Eight(0, Load_LE32(rest), Load_LE32(rest + 4));
    return Fold_Eight(r, Load_LE32(rest + 8), Load_LE32(rest + 12));
}
#endif

// The sliced tail shared by both engines: parallel streams, eight bytes, a word,
// then single bytes.
uint32_t Sliced_Update(const uint8_t* p, int left, uint32_t c)
{
    while (left >= STREAM_COUNT * STREAM_BLOCK) {
        const uint8_t* p1 = p + STREAM_BLOCK;
        const uint8_t* p2 = p + 2 * STREAM_BLOCK;
        uint32_t c1 = 0;
        uint32_t c2 = 0;
        for (int i = 0; i < STREAM_BLOCK; i += 8) {
            c = Fold_Eight(c, Load_LE32(p + i), Load_LE32(p + i + 4));
            c1 = Fold_Eight(c1, Load_LE32(p1 + i), Load_LE32(p1 + i + 4));
            c2 = Fold_Eight(c2, Load_LE32(p2 + i), Load_LE32(p2 + i + 4));
        }
        c = Carry_Over_Zero_Block(Carry_Over_Zero_Block(c) ^ c1) ^ c2;
        p += STREAM_COUNT * STREAM_BLOCK;
        left -= STREAM_COUNT * STREAM_BLOCK;
    }
    while (left >= 8) {
        c = Fold_Eight(c, Load_LE32(p), Load_LE32(p + 4));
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
    return c;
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

bool CRC32_Has_Carryless_Multiply()
{
#if defined(QV_CRC_HAS_CLMUL)
    // Keys computed by static initialisers may get here before the processor model
    // is set up, hence the explicit initialisation.
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    }();
    return supported;
#else
    return false;
#endif
}

// Folding a word into the running value is the same as four byte steps: the low
// byte meets the running value's low byte first, so the sliced steps give the byte
// form's result.
uint32_t CRC32_Bytes_Sliced(const void* data, int length, uint32_t seed)
{
    if (length <= 0) return seed;
    return ~Sliced_Update(static_cast<const uint8_t*>(data), length, ~seed);
}

uint32_t CRC32_Bytes_Folded(const void* data, int length, uint32_t seed)
{
    if (length <= 0) return seed;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t c = ~seed;
#if defined(QV_CRC_HAS_CLMUL)
    const int blocks = length / FOLD_BLOCK;
    if (blocks > 0 && CRC32_Has_Carryless_Multiply()) {
        c = Fold_Blocks(p, blocks, c);
        p += blocks * FOLD_BLOCK;
        length -= blocks * FOLD_BLOCK;
    }
#endif
    return ~Sliced_Update(p, length, c);
}

uint32_t CRC32_Bytes_Fast(const void* data, int length, uint32_t seed)
{
    return CRC32_Bytes_Folded(data, length, seed);
}

uint32_t Calculate_CRC32(const void* data, int length, uint32_t seed)
{
    return CRC32_Bytes_Fast(data, length, seed);
}

uint32_t CRC32_Text(const std::string& text)
{
    return Calculate_CRC32(text.data(), static_cast<int>(text.size()), 0);
}
