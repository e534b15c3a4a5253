#include "ROZuv/StringHelpers.h"

#include "ROZuv/Assert.h"
#include "ROZuv/TextConvert.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

// Longest result String_Printf accepts, in characters.
constexpr int PRINTF_BUFFER_CHARS = 65536;

bool Is_Trim_Space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The classic locale's mapping: only a..z change.
char Upper_ASCII(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Writes the trimmed part of [begin, begin + length) into result.
void Trim_Into(std::string& result, const char* begin, size_t length)
{
    result.clear();
    size_t first = 0;
    while (first < length && Is_Trim_Space(begin[first])) ++first;
    if (first == length) return;
    size_t last = length - 1;
    while (last > first && Is_Trim_Space(begin[last])) --last;
    result.append(begin + first, last - first + 1);
}

} // namespace

const std::string& Build_Trimmed_String(const char* text)
{
    thread_local std::string result;
    if (text == nullptr) {
        result.clear();
        return result;
    }
    Trim_Into(result, text, std::strlen(text));
    return result;
}

const std::string& Build_Trimmed_String(const std::string& text)
{
    thread_local std::string result;
    Trim_Into(result, text.data(), text.size());
    return result;
}

void Trim_String(std::string& text)
{
    thread_local std::string scratch;
    Trim_Into(scratch, text.data(), text.size());
    text.swap(scratch);
}

const std::string& Build_Uppercase_String(const std::string& text)
{
    thread_local std::string result;
    result = text;
    Make_Uppercase(result);
    return result;
}

void Make_Uppercase(std::string& text)
{
    for (char& c : text) c = Upper_ASCII(c);
}

void String_To_Upper(std::string& str)
{
    char str_upr[1024];
    QV_ASSERT(str.size() < sizeof( str_upr ));
    if (str.size() >= sizeof(str_upr)) return;
    std::memcpy(str_upr, str.c_str(), str.size() + 1);
    for (size_t i = 0; i < str.size(); ++i) str_upr[i] = Upper_ASCII(str_upr[i]);
    str.assign(str_upr);
}

int String_Printf(std::string& output, const char* format, ...)
{
    if (format == nullptr) return 0;
    char buffer[PRINTF_BUFFER_CHARS + 1];
    va_list args;
    va_start(args, format);
    const int count = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (count < 0 || count > PRINTF_BUFFER_CHARS) {
        output = "String_Printf -- Failed!";
    } else if (count > 0) {
        output.assign(buffer, static_cast<size_t>(count));
    }
    return static_cast<int>(output.size());
}

int String_Printf(std::wstring& output, const wchar_t* format, ...)
{
    if (format == nullptr) return 0;
    wchar_t buffer[PRINTF_BUFFER_CHARS + 1];
    va_list args;
    va_start(args, format);
    // Reports -1 when the result does not fit.
    const int count = std::vswprintf(buffer, PRINTF_BUFFER_CHARS + 1, format, args);
    va_end(args);
    // The limit counts UTF-16 units, as the text is stored: characters beyond the
    // basic plane take two.
    if (count < 0 || UTF16_Length(buffer, static_cast<size_t>(count)) > static_cast<size_t>(PRINTF_BUFFER_CHARS)) {
        output = L"String_Printf -- Failed!";
    } else if (count > 0) {
        output.assign(buffer, static_cast<size_t>(count));
    }
    return static_cast<int>(output.size());
}

// A restarting scan: after a mismatch the next attempt starts one past the start of
// the failed one, so overlapping prefixes ("aab" in "aaab") are found.
int Find_Substring(const std::string& text, const std::string& needle, bool ignore_case, bool search_anywhere)
{
    size_t p = 0;
    size_t m = 0;
    while (p < text.size() && m < needle.size()) {
        char a = text[p];
        char b = needle[m];
        if (ignore_case) {
            a = Upper_ASCII(a);
            b = Upper_ASCII(b);
        }
        if (a == b) {
            ++m;
            ++p;
        } else {
            if (!search_anywhere) return -1;
            p = p - m + 1;
            m = 0;
        }
    }
    return (m == needle.size()) ? static_cast<int>(p - m) : -1;
}

int Find_Substring(const char* text, const char* needle, bool ignore_case, bool search_anywhere)
{
    return Find_Substring(std::string(text ? text : ""), std::string(needle ? needle : ""),
                          ignore_case, search_anywhere);
}

bool Is_Char_In_Set(char c, const char* set)
{
    if (set == nullptr) return false;
    for (const char* s = set; *s != '\0'; ++s) {
        if (*s == c) return true;
    }
    return false;
}

char* Next_Token(int& position, char* text, const char* delimiters)
{
    if (text == nullptr) return nullptr;
    char* p = text + position;
    while (*p != '\0' && Is_Char_In_Set(*p, delimiters)) {
        *p = '\0';
        ++p;
    }
    if (*p == '\0') return nullptr;

    char* token = p;
    while (*p != '\0' && !Is_Char_In_Set(*p, delimiters)) ++p;
    position = static_cast<int>(p - text);
    if (*p != '\0') {
        *p = '\0';
        ++position;
    }
    return token;
}

const char* Get_Base_File_Name(const char* path)
{
    thread_local std::string buffer;
    buffer.assign(path ? path : "");
    const size_t back = buffer.rfind('\\');
    const size_t slash = buffer.rfind('/');
    size_t start = 0;
    if (back != std::string::npos && (slash == std::string::npos || back > slash)) start = back + 1;
    else if (slash != std::string::npos) start = slash + 1;
    const size_t dot = buffer.rfind('.');
    if (dot != std::string::npos && dot >= start) buffer.resize(dot);
    return buffer.c_str() + start;
}

bool Replace_Numbered_Token(std::wstring& text, const std::wstring& replacement, int number)
{
    wchar_t placeholder[32];
    std::swprintf(placeholder, sizeof(placeholder) / sizeof(placeholder[0]), L"##%d", number);
    const size_t length = std::wcslen(placeholder);
    const size_t at = text.find(placeholder, 0, length);
    if (at == std::wstring::npos) return false;
    text.replace(at, length, replacement);
    return true;
}
