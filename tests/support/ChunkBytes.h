#pragma once
// Hand-made chunk files for tests: chunks, micro chunks and little-endian fields as
// byte strings, so a test can build exactly the file it needs, lies included.

#include <cstdint>
#include <cstring>
#include <string>

namespace ChunkBytes {

inline std::string U32(uint32_t value)
{
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

inline std::string I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }

inline std::string U64(uint64_t value) { return U32(static_cast<uint32_t>(value)) + U32(static_cast<uint32_t>(value >> 32)); }

inline std::string F32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return U32(bits);
}

// UTF-16LE units of ASCII or BMP text and the terminating zero unit.
inline std::string Wide(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
    }
    return out + std::string(2, '\0');
}

// A chunk with its header; `holds_chunks` sets bit 31 of the size word.
inline std::string Chunk(uint32_t id, const std::string& body, bool holds_chunks = false)
{
    return U32(id) + U32(static_cast<uint32_t>(body.size()) | (holds_chunks ? 0x80000000u : 0u)) + body;
}

inline std::string Micro(uint8_t id, const std::string& data)
{
    return std::string(1, static_cast<char>(id)) + std::string(1, static_cast<char>(data.size())) + data;
}

} // namespace ChunkBytes
