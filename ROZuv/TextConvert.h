#pragma once
// Conversions between the three forms text takes in this system.
//
//  - Narrow text is UTF-8 (std::string, char texts).
//  - Wide text in memory is std::wstring: one wchar_t (32 bits) per Unicode code point.
//  - Every stored or transmitted wide form (text databases, settings values, chunk
//    files, save games, packets) is UTF-16LE, and its length fields count UTF-16
//    units. Those boundaries convert with the one pair Wide_To_UTF16LE /
//    UTF16LE_To_Wide (bytes) or Wide_To_UTF16 / UTF16_To_Wide (units), so every file
//    and wire format stays byte-exact.
//
// Round trips are lossless for any UTF-16 input: a surrogate pair becomes one code
// point, and a lone surrogate unit is kept as its own value in memory and written back
// unchanged. Invalid UTF-8 decodes to U+FFFD per broken sequence; a wide value outside
// Unicode (above 0x10FFFF) encodes as U+FFFD. None of these functions fails.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// UTF-8 of a zero-terminated wide text; null gives the empty string.
std::string Wide_To_UTF8_String(const wchar_t* text);

// Wide text of UTF-8; the empty string gives the empty wide string.
std::wstring UTF8_To_Wide_String(const std::string& text);

// Wide text of the OEM code page (code page 437): bytes below 0x80 are ASCII, the
// upper half maps to the accented letters, box drawing and symbols of that page.
std::wstring OEM_To_Wide_String(const std::string& text);

// UTF-16 units of wide text (host order), for length fields and in-memory tables.
std::u16string Wide_To_UTF16(const std::wstring& text);

// Wide text of count UTF-16 units (host order); null or 0 gives the empty string.
std::wstring UTF16_To_Wide(const char16_t* units, size_t count);
std::wstring UTF16_To_Wide(const std::u16string& units);

// UTF-16LE bytes of wide text, without a terminator: two bytes per unit.
std::vector<uint8_t> Wide_To_UTF16LE(const std::wstring& text);

// Wide text of unit_count little-endian UTF-16 units at bytes (2 * unit_count bytes,
// no alignment needed); null or 0 gives the empty string.
std::wstring UTF16LE_To_Wide(const void* bytes, size_t unit_count);

// Number of UTF-16 units the wide text (or its first count characters) takes when stored.
size_t UTF16_Length(const std::wstring& text);
size_t UTF16_Length(const wchar_t* text, size_t count);
