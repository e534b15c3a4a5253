#pragma once
// Little-endian fields of the stored formats (archives, chunk files, text databases,
// texture tables, the relaunch channel). Formats are read and written field by field
// through these, never by casting a struct, so they are the same on every machine.

#include <cstdint>
#include <string>

inline uint16_t Read_UInt16_LE(const unsigned char* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline uint32_t Read_UInt32_LE(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

inline void Write_UInt32_LE(unsigned char* bytes, uint32_t value)
{
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
    bytes[2] = static_cast<unsigned char>(value >> 16);
    bytes[3] = static_cast<unsigned char>(value >> 24);
}

// Appends the four bytes of a value to a byte string.
inline void Append_UInt32_LE(std::string& bytes, uint32_t value)
{
    unsigned char field[4];
    Write_UInt32_LE(field, value);
    bytes.append(reinterpret_cast<const char*>(field), 4);
}
