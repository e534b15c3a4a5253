#pragma once
// ASCII-only case folding for the driver's names (formats, shader levels, texture
// paths): never the user's locale.

#include <string>

inline char tvD3d_Lower_Char(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool tvD3d_Equal_No_Case(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr) return false;
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (tvD3d_Lower_Char(*a) != tvD3d_Lower_Char(*b)) return false;
    }
    return *a == *b;
}

inline std::string tvD3d_Lower_Case(std::string text)
{
    for (char& c : text) c = tvD3d_Lower_Char(c);
    return text;
}
