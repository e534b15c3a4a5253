#include "ROZuv/Colors.h"

#include "ROZuv/Assert.h"

#include <cstdio>

constinit ColorsClass TheColors;

namespace {

// Names of the values from COLOR_NONE (-1) to COLOR_TOTAL (26), in value order.
constexpr int ColorNameCount = COLOR_TOTAL + 2;
constexpr const char* ColorNames[ColorNameCount] = {
    "COLOR_NONE",
    "COLOR_BLACK",
    "COLOR_WHITE",
    "COLOR_RED",
    "COLOR_ORANGE",
    "COLOR_YELLOW",
    "COLOR_GREEN",
    "COLOR_CYAN",
    "COLOR_BLUE",
    "COLOR_PURPLE",
    "COLOR_GRAY",
    "COLOR_BRIGHT_RED",
    "COLOR_BRIGHT_ORANGE",
    "COLOR_BRIGHT_YELLOW",
    "COLOR_BRIGHT_GREEN",
    "COLOR_BRIGHT_CYAN",
    "COLOR_BRIGHT_BLUE",
    "COLOR_BRIGHT_PURPLE",
    "COLOR_BRIGHT_GRAY",
    "COLOR_DARK_RED",
    "COLOR_DARK_ORANGE",
    "COLOR_DARK_YELLOW",
    "COLOR_DARK_GREEN",
    "COLOR_DARK_CYAN",
    "COLOR_DARK_BLUE",
    "COLOR_DARK_PURPLE",
    "COLOR_DARK_GRAY",
    "COLOR_TOTAL",
};

// What an out-of-table index reads: the default colour, opaque white.
constexpr RGBAClass OutOfTableColor;

// The text an unknown index is reported as; shared by every call.
char UnknownColorName[32];

bool Is_Table_Index(int color_index)
{
    return color_index >= COLOR_FIRST && color_index < COLOR_TOTAL;
}

} // namespace

const RGBAClass* ColorsClass::Get_Color(int color_index) const
{
    QV_ASSERT(color_index >= COLOR_FIRST);
    QV_ASSERT(color_index < COLOR_TOTAL);
    if (!Is_Table_Index(color_index)) return &OutOfTableColor;
    return &Colors[color_index];
}

void ColorsClass::Get_Color(int color_index, RGBAClass& color) const
{
    QV_ASSERT(color_index >= COLOR_FIRST);
    QV_ASSERT(color_index < COLOR_TOTAL);
    color = Is_Table_Index(color_index) ? Colors[color_index] : OutOfTableColor;
}

void ColorsClass::Set_Color(int color_index, const RGBAClass& color)
{
    QV_ASSERT(color_index >= COLOR_FIRST);
    QV_ASSERT(color_index < COLOR_TOTAL);
    if (!Is_Table_Index(color_index)) return;
    Colors[color_index] = color;
}

const char* ColorsClass::Get_Color_Name(int color_index)
{
    if (color_index >= COLOR_NONE && color_index < COLOR_TOTAL) {
        return ColorNames[color_index - COLOR_NONE];
    }
    std::snprintf(UnknownColorName, sizeof(UnknownColorName), "UNKNOWN(%d)", color_index);
    return UnknownColorName;
}

int ColorsClass::Get_Color_From_Name(const std::string& name)
{
    for (int slot = 0; slot < ColorNameCount; ++slot) {
        if (name == ColorNames[slot]) return slot + COLOR_NONE;
    }
    return COLOR_NONE;
}
