#pragma once
// The table of the 26 standard colours that debug displays, console commands, the
// player list and the GUI pick by index, and the conversion between an index and its
// name ("COLOR_RED" <-> 2).
//
// One global table, TheColors, is built before any other static object runs (it is
// constant-initialised), and the system itself never changes it afterwards. Each shade
// row runs normal, bright, dark; plain gray (96) sits between dark gray (64) and
// bright gray (128).

#include "ROZuv/RGBA.h"

#include <string>

// Index of a standard colour. COLOR_NONE and COLOR_TOTAL have no table entry.
enum ColorType
{
    COLOR_NONE = -1,
    COLOR_FIRST = 0,
    COLOR_BLACK = 0,
    COLOR_WHITE,
    COLOR_RED,
    COLOR_ORANGE,
    COLOR_YELLOW,
    COLOR_GREEN,
    COLOR_CYAN,
    COLOR_BLUE,
    COLOR_PURPLE,
    COLOR_GRAY,
    COLOR_BRIGHT_RED,
    COLOR_BRIGHT_ORANGE,
    COLOR_BRIGHT_YELLOW,
    COLOR_BRIGHT_GREEN,
    COLOR_BRIGHT_CYAN,
    COLOR_BRIGHT_BLUE,
    COLOR_BRIGHT_PURPLE,
    COLOR_BRIGHT_GRAY,
    COLOR_DARK_RED,
    COLOR_DARK_ORANGE,
    COLOR_DARK_YELLOW,
    COLOR_DARK_GREEN,
    COLOR_DARK_CYAN,
    COLOR_DARK_BLUE,
    COLOR_DARK_PURPLE,
    COLOR_DARK_GRAY,
    COLOR_TOTAL
};

class ColorsClass
{
public:
    constexpr ColorsClass();

    // Entry access. Each asserts COLOR_FIRST <= index < COLOR_TOTAL; an index outside
    // the table reads opaque white and writes nothing, so a caller's bad index never
    // touches memory beyond the table.
    const RGBAClass* Get_Color(int color_index) const;
    void             Get_Color(int color_index, RGBAClass& color) const;
    void             Set_Color(int color_index, const RGBAClass& color);

    // "COLOR_NONE" for -1 and the table names for 0..25. Any other index gives
    // "UNKNOWN(<index>)" in one static buffer that the next such call overwrites.
    static const char* Get_Color_Name(int color_index);

    // Exact, case-sensitive match against the 28 names "COLOR_NONE" .. "COLOR_TOTAL";
    // -1 for "COLOR_NONE" and for any text that is none of them.
    static int Get_Color_From_Name(const std::string& name);

private:
    RGBAClass Colors[COLOR_TOTAL];
};

extern ColorsClass TheColors;

// ---------------------------------------------------------------------------------

constexpr ColorsClass::ColorsClass()
    : Colors{}
{
    // Byte values of red, green and blue, in index order; every entry is opaque.
    constexpr unsigned char table[COLOR_TOTAL][3] = {
        {0, 0, 0},       {255, 255, 255}, {223, 0, 0},     {223, 111, 0},   {223, 223, 0},
        {0, 223, 0},     {0, 223, 223},   {0, 0, 223},     {223, 0, 223},   {96, 96, 96},
        {255, 0, 0},     {255, 127, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
        {0, 0, 255},     {255, 0, 255},   {128, 128, 128}, {191, 0, 0},     {191, 95, 0},
        {191, 191, 0},   {0, 191, 0},     {0, 191, 191},   {0, 0, 191},     {191, 0, 191},
        {64, 64, 64},
    };
    for (int index = 0; index < COLOR_TOTAL; ++index) {
        Colors[index] = RGBAClass(table[index][0], table[index][1], table[index][2],
                                  static_cast<unsigned char>(255));
    }
}
