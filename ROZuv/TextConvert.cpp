#include "ROZuv/TextConvert.h"

#include "ROZuv/Assert.h"

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
constexpr char32_t MAX_CODE_POINT = 0x10FFFF;

bool Is_High_Surrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool Is_Low_Surrogate(uint32_t unit)  { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool Is_Surrogate(uint32_t unit)      { return unit >= 0xD800 && unit <= 0xDFFF; }

// Code page 437, bytes 0x80..0xFF.
constexpr char16_t Code_Page_437_Upper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};

// Appends the UTF-8 form of one code point. Surrogate values and values outside
// Unicode have no UTF-8 form and become U+FFFD.
void Append_UTF8(std::string& out, uint32_t cp)
{
    if (cp > MAX_CODE_POINT || Is_Surrogate(cp)) cp = REPLACEMENT_CHARACTER;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one UTF-8 sequence starting at text[i] and advances i past it. A broken
// sequence yields U+FFFD and consumes only its longest valid prefix (at least one
// byte), so the byte that broke it starts the next sequence.
uint32_t Decode_UTF8(const std::string& text, size_t& i)
{
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) { ++i; return lead; }

    int trail = 0;
    uint32_t cp = 0;
    uint8_t lo = 0x80, hi = 0xBF; // allowed range of the first trail byte
    if (lead >= 0xC2 && lead <= 0xDF)      { trail = 1; cp = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) { trail = 2; cp = lead & 0x0F;
                                             if (lead == 0xE0) lo = 0xA0;   // overlong
                                             if (lead == 0xED) hi = 0x9F; } // surrogates
    else if (lead >= 0xF0 && lead <= 0xF4) { trail = 3; cp = lead & 0x07;
                                             if (lead == 0xF0) lo = 0x90;   // overlong
                                             if (lead == 0xF4) hi = 0x8F; } // > 0x10FFFF
    else { ++i; return REPLACEMENT_CHARACTER; }

    ++i;
    for (int k = 0; k < trail; ++k) {
        if (i >= text.size()) return REPLACEMENT_CHARACTER;
        const uint8_t b = static_cast<uint8_t>(text[i]);
        if (b < lo || b > hi) return REPLACEMENT_CHARACTER;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return cp;
}

void Append_UTF16(std::u16string& out, uint32_t cp)
{
    if (cp > MAX_CODE_POINT) cp = REPLACEMENT_CHARACTER;
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Shared decoder of UTF-16 units; unit(k) returns the k-th unit.
template <typename UnitReader>
std::wstring Decode_UTF16(size_t count, UnitReader unit)
{
    std::wstring out;
    out.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        uint32_t u = unit(k);
        if (Is_High_Surrogate(u) && k + 1 < count && Is_Low_Surrogate(unit(k + 1))) {
            const uint32_t low = unit(k + 1);
            out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
            ++k;
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}

} // namespace

std::string Wide_To_UTF8_String(const wchar_t* text)
{
    std::string out;
    if (text == nullptr) return out;
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        Append_UTF8(out, static_cast<uint32_t>(*p));
    }
    return out;
}

std::wstring UTF8_To_Wide_String(const std::string& text)
{
    std::wstring out;
    if (text.empty()) return out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        out.push_back(static_cast<wchar_t>(Decode_UTF8(text, i)));
    }
    const int len = static_cast<int>(out.size());
    QV_ASSERT(len > 0);
    return out;
}

std::wstring OEM_To_Wide_String(const std::string& text)
{
    std::wstring out;
    if (text.empty()) return out;
    out.reserve(text.size());
    for (char c : text) {
        const uint8_t b = static_cast<uint8_t>(c);
        out.push_back(b < 0x80 ? static_cast<wchar_t>(b)
                               : static_cast<wchar_t>(Code_Page_437_Upper[b - 0x80]));
    }
    const int len = static_cast<int>(out.size());
    QV_ASSERT(len > 0);
    return out;
}

std::u16string Wide_To_UTF16(const std::wstring& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        Append_UTF16(out, static_cast<uint32_t>(c));
    }
    return out;
}

std::wstring UTF16_To_Wide(const char16_t* units, size_t count)
{
    if (units == nullptr || count == 0) return std::wstring();
    return Decode_UTF16(count, [units](size_t k) { return static_cast<uint32_t>(units[k]); });
}

std::wstring UTF16_To_Wide(const std::u16string& units)
{
    return UTF16_To_Wide(units.data(), units.size());
}

std::vector<uint8_t> Wide_To_UTF16LE(const std::wstring& text)
{
    const std::u16string units = Wide_To_UTF16(text);
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    return bytes;
}

std::wstring UTF16LE_To_Wide(const void* bytes, size_t unit_count)
{
    if (bytes == nullptr || unit_count == 0) return std::wstring();
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    return Decode_UTF16(unit_count, [b](size_t k) {
        return static_cast<uint32_t>(b[2 * k]) | (static_cast<uint32_t>(b[2 * k + 1]) << 8);
    });
}

size_t UTF16_Length(const std::wstring& text)
{
    return UTF16_Length(text.data(), text.size());
}

// Values outside Unicode are stored as U+FFFD, one unit.
size_t UTF16_Length(const wchar_t* text, size_t count)
{
    size_t units = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t cp = static_cast<uint32_t>(text[i]);
        units += (cp >= 0x10000 && cp <= MAX_CODE_POINT) ? 2 : 1;
    }
    return units;
}
