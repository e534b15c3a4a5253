#include "RTS/DynamicEnumConversion.h"

#include "ROZuv/XMLDatabase.h"

bool Read_Dynamic_Enum_File(const std::string& path, const char* open_error_format,
                            std::vector<DynamicEnumEntryStruct>& entries)
{
    entries.clear();
    XMLDatabase xml;
    XMLResultType result = xml.Parse_File(path, true);
    if (FAILED(result)) {
        Debug_Printf(open_error_format, path.c_str());
        Debug_Printf("Error: Can't create database data from file %s\n", path.c_str());
        QV_ASSERT(SUCCEEDED(result));
        return false;
    }
    do {
        DynamicEnumEntryStruct entry;
        XMLResultType iter_result = xml.Get_Key(&entry.Word);
        QV_ASSERT(SUCCEEDED( iter_result ));
        iter_result = xml.Get_Value(&entry.Text);
        QV_ASSERT(SUCCEEDED( iter_result ));
        entry.Text = Build_Trimmed_String(entry.Text);
        entries.push_back(entry);
    } while (SUCCEEDED(xml.Next_Sibling()));
    return true;
}

namespace {

bool Is_Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int Hex_Digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

int32_t Parse_Dynamic_Enum_Value(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && Is_Blank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated unsigned so an over-long number wraps instead of overflowing.
    uint32_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
        ++i;
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
}

uint64_t Parse_Dynamic_Bitfield_Mask(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && Is_Blank(text[i])) ++i;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        i += 2;
    }
    uint64_t value = 0;
    for (int digit = 0; i < text.size() && (digit = Hex_Digit(text[i])) >= 0; ++i) {
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    return value;
}

uint64_t Lowest_Free_Bit(uint64_t used_bits)
{
    for (int bit = 0; bit < DYNAMIC_BITFIELD_MAX_BITS; ++bit) {
        const uint64_t single = static_cast<uint64_t>(1) << bit;
        if ((used_bits & single) == 0) {
            return single;
        }
    }
    return 0;
}
