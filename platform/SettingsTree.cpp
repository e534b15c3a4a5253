#include "platform/SettingsTree.h"

#include "ROZuv/ByteOrder.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

const char* const SettingsTreeClass::HEADER = "; Quorvane settings 1";
const char* const SettingsTreeClass::UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";

namespace
{

char Ascii_Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool Needs_Escape(unsigned char c)
{
    return c < 0x20 || c == 0x7F || c == '%' || c == '"' || c == '[' || c == ']';
}

void Append_Escaped(std::string& out, const char* bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < count; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (Needs_Escape(c)) {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
}

int Hex_Digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes Append_Escaped; false on a broken escape or a byte that must have been escaped.
bool Unescape(const std::string& in, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c == '%') {
            if (i + 2 >= in.size()) return false;
            int hi = Hex_Digit(in[i + 1]);
            int lo = Hex_Digit(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            *out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (Needs_Escape(c)) {
            return false;
        } else {
            *out += static_cast<char>(c);
        }
    }
    return true;
}

bool Is_Blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Trim_Blanks(const std::string& text, bool leading, bool trailing)
{
    size_t begin = 0;
    size_t end = text.size();
    if (leading) while (begin < end && Is_Blank(text[begin])) ++begin;
    if (trailing) while (end > begin && Is_Blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// "aa,bb,cc" (or nothing) into bytes.
bool Parse_Hex_Bytes(const std::string& text, std::vector<uint8_t>* out)
{
    out->clear();
    if (text.empty()) return true;
    size_t i = 0;
    for (;;) {
        if (i + 2 > text.size()) return false;
        int hi = Hex_Digit(text[i]);
        int lo = Hex_Digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<uint8_t>(hi * 16 + lo));
        i += 2;
        if (i == text.size()) return true;
        if (text[i] != ',') return false;
        ++i;
    }
}

void Append_Hex_Bytes(std::string& out, const std::vector<uint8_t>& data)
{
    char buffer[4];
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(buffer, sizeof(buffer), i == 0 ? "%02x" : ",%02x", data[i]);
        out += buffer;
    }
}

// A text value is written in its readable form when it is one run of non-zero bytes
// followed by exactly one zero byte.
bool Is_Plain_Text(const std::vector<uint8_t>& data)
{
    if (data.empty() || data.back() != 0) return false;
    return std::memchr(data.data(), 0, data.size() - 1) == nullptr;
}

bool Parse_Value_Line(const std::string& line, SettingsValueStruct* value, std::string* reason)
{
    // "name"=type:data
    size_t close = line.find('"', 1);
    if (close == std::string::npos) { *reason = "unterminated value name"; return false; }
    if (!Unescape(line.substr(1, close - 1), &value->Name)) { *reason = "bad value name"; return false; }
    if (close + 1 >= line.size() || line[close + 1] != '=') { *reason = "missing '='"; return false; }
    std::string rest = line.substr(close + 2);
    size_t colon = rest.find(':');
    if (colon == std::string::npos) { *reason = "missing value type"; return false; }
    std::string kind = rest.substr(0, colon);
    std::string data = rest.substr(colon + 1);
    // Blanks after numbers and bytes are a hand edit's; after a text they are the text's.
    if (kind != "sz") data = Trim_Blanks(data, false, true);

    if (kind == "dword") {
        if (data.size() != 8) { *reason = "a dword needs 8 hex digits"; return false; }
        uint32_t number = 0;
        for (char c : data) {
            int digit = Hex_Digit(c);
            if (digit < 0) { *reason = "bad hex digit"; return false; }
            number = number * 16u + static_cast<uint32_t>(digit);
        }
        value->Type = SETTINGS_TYPE_DWORD;
        value->Data.resize(4);
        Write_UInt32_LE(value->Data.data(), number);
        return true;
    }
    if (kind == "sz") {
        std::string text;
        if (!Unescape(data, &text) || text.find('\0') != std::string::npos) {
            *reason = "bad text";
            return false;
        }
        value->Type = SETTINGS_TYPE_SZ;
        value->Data.assign(text.begin(), text.end());
        value->Data.push_back(0);
        return true;
    }
    if (kind == "hex") {
        value->Type = SETTINGS_TYPE_BINARY;
    } else if (kind.size() > 5 && kind.compare(0, 4, "hex(") == 0 && kind.back() == ')') {
        uint32_t type = 0;
        for (size_t i = 4; i + 1 < kind.size(); ++i) {
            if (kind[i] < '0' || kind[i] > '9' || type > 100000000u) {
                *reason = "bad value type";
                return false;
            }
            type = type * 10u + static_cast<uint32_t>(kind[i] - '0');
        }
        value->Type = static_cast<SettingsValueType>(type);
    } else {
        *reason = "unknown value type";
        return false;
    }
    if (!Parse_Hex_Bytes(data, &value->Data)) { *reason = "bad hex bytes"; return false; }
    return true;
}

} // namespace

bool Settings_Names_Equal(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Ascii_Upper(a[i]) != Ascii_Upper(b[i])) return false;
    }
    return true;
}

std::string SettingsTreeClass::Normalise_Path(const char* path)
{
    std::string result;
    if (path == nullptr) return result;
    std::string component;
    for (const char* p = path;; ++p) {
        if (*p == '\\' || *p == '\0') {
            if (!component.empty()) {
                if (!result.empty()) result += '\\';
                result += component;
                component.clear();
            }
            if (*p == '\0') break;
        } else {
            component += *p;
        }
    }
    return result;
}

SettingsKeyStruct* SettingsTreeClass::Find_Key(const std::string& path)
{
    for (SettingsKeyStruct& key : Keys) {
        if (Settings_Names_Equal(key.Path, path)) return &key;
    }
    return nullptr;
}

const SettingsKeyStruct* SettingsTreeClass::Find_Key(const std::string& path) const
{
    for (const SettingsKeyStruct& key : Keys) {
        if (Settings_Names_Equal(key.Path, path)) return &key;
    }
    return nullptr;
}

SettingsKeyStruct* SettingsTreeClass::Create_Key(const std::string& path)
{
    // Parents first, so that every prefix of a key exists as a key of its own.
    size_t slash = path.find('\\');
    while (slash != std::string::npos) {
        std::string parent = path.substr(0, slash);
        if (Find_Key(parent) == nullptr) Keys.push_back(SettingsKeyStruct{parent, {}});
        slash = path.find('\\', slash + 1);
    }
    SettingsKeyStruct* key = Find_Key(path);
    if (key != nullptr) return key;
    Keys.push_back(SettingsKeyStruct{path, {}});
    return &Keys.back();
}

const SettingsValueStruct* SettingsTreeClass::Find_Value(const SettingsKeyStruct& key, const char* name)
{
    std::string wanted = name ? name : "";
    for (const SettingsValueStruct& value : key.Values) {
        if (Settings_Names_Equal(value.Name, wanted)) return &value;
    }
    return nullptr;
}

void SettingsTreeClass::Set_Value(SettingsKeyStruct& key, const char* name, SettingsValueType type,
                                  const void* data, uint32_t size)
{
    std::string wanted = name ? name : "";
    SettingsValueStruct* target = nullptr;
    for (SettingsValueStruct& value : key.Values) {
        if (Settings_Names_Equal(value.Name, wanted)) { target = &value; break; }
    }
    if (target == nullptr) {
        key.Values.push_back(SettingsValueStruct{wanted, type, {}});
        target = &key.Values.back();
    }
    target->Type = type;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    target->Data.assign(bytes, bytes + (bytes ? size : 0));
}

std::string SettingsTreeClass::To_Text() const
{
    std::string text = HEADER;
    text += '\n';
    for (const SettingsKeyStruct& key : Keys) {
        text += '[';
        Append_Escaped(text, key.Path.data(), key.Path.size());
        text += "]\n";
        for (const SettingsValueStruct& value : key.Values) {
            text += '"';
            Append_Escaped(text, value.Name.data(), value.Name.size());
            text += "\"=";
            if (value.Type == SETTINGS_TYPE_DWORD && value.Data.size() == 4) {
                char buffer[16];
                std::snprintf(buffer, sizeof(buffer), "dword:%08x", Read_UInt32_LE(value.Data.data()));
                text += buffer;
            } else if (value.Type == SETTINGS_TYPE_SZ && Is_Plain_Text(value.Data)) {
                text += "sz:";
                Append_Escaped(text, reinterpret_cast<const char*>(value.Data.data()), value.Data.size() - 1);
            } else if (value.Type == SETTINGS_TYPE_BINARY) {
                text += "hex:";
                Append_Hex_Bytes(text, value.Data);
            } else {
                char buffer[24];
                std::snprintf(buffer, sizeof(buffer), "hex(%u):", static_cast<unsigned>(value.Type));
                text += buffer;
                Append_Hex_Bytes(text, value.Data);
            }
            text += '\n';
        }
    }
    return text;
}

bool SettingsTreeClass::From_Text(const std::string& text, int* bad_line, std::string* reason)
{
    Keys.clear();
    // An index, not a pointer: creating keys moves them.
    size_t current = SIZE_MAX;
    int line_number = 0;
    // Editors that save UTF-8 with a byte-order mark put one before the header.
    size_t start = text.compare(0, 3, UTF8_BYTE_ORDER_MARK) == 0 ? 3 : 0;
    std::string local_reason;
    std::string* why = reason ? reason : &local_reason;

    auto fail = [&](const std::string& message) {
        Keys.clear();
        if (bad_line) *bad_line = line_number;
        *why = message;
        return false;
    };

    while (start < text.size() || line_number == 0) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Leading blanks never mean anything; trailing ones do only inside a text value.
        line = Trim_Blanks(line, true, false);
        if (!line.empty() && line[0] != '"') line = Trim_Blanks(line, false, true);

        if (line_number == 1) {
            if (line != HEADER) return fail("not a settings file");
            continue;
        }
        if (line.empty() || line[0] == ';') continue;

        if (line[0] == '[') {
            std::string path;
            if (line.back() != ']' || line.size() < 2 || !Unescape(line.substr(1, line.size() - 2), &path)) {
                return fail("bad key line");
            }
            std::string normal = Normalise_Path(path.c_str());
            if (normal != path || path.find('\0') != std::string::npos) return fail("bad key path");
            Create_Key(normal);
            current = static_cast<size_t>(Find_Key(normal) - Keys.data());
            continue;
        }
        if (line[0] == '"') {
            if (current == SIZE_MAX) return fail("value outside a key");
            SettingsValueStruct value;
            std::string message;
            if (!Parse_Value_Line(line, &value, &message)) return fail(message);
            // A value given twice (a hand edit that added rather than changed a line):
            // the last one wins, as it would have overwritten the first.
            Set_Value(Keys[current], value.Name.c_str(), value.Type, value.Data.data(),
                      static_cast<uint32_t>(value.Data.size()));
            continue;
        }
        return fail("unrecognised line");
    }
    return true;
}
