#include "ROZuv/Colors.h"

#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct StandardColorStruct
{
    int         Index;
    const char* Name;
    int         Red, Green, Blue;
};

const StandardColorStruct StandardColors[] = {
    {0, "COLOR_BLACK", 0, 0, 0},
    {1, "COLOR_WHITE", 255, 255, 255},
    {2, "COLOR_RED", 223, 0, 0},
    {3, "COLOR_ORANGE", 223, 111, 0},
    {4, "COLOR_YELLOW", 223, 223, 0},
    {5, "COLOR_GREEN", 0, 223, 0},
    {6, "COLOR_CYAN", 0, 223, 223},
    {7, "COLOR_BLUE", 0, 0, 223},
    {8, "COLOR_PURPLE", 223, 0, 223},
    {9, "COLOR_GRAY", 96, 96, 96},
    {10, "COLOR_BRIGHT_RED", 255, 0, 0},
    {11, "COLOR_BRIGHT_ORANGE", 255, 127, 0},
    {12, "COLOR_BRIGHT_YELLOW", 255, 255, 0},
    {13, "COLOR_BRIGHT_GREEN", 0, 255, 0},
    {14, "COLOR_BRIGHT_CYAN", 0, 255, 255},
    {15, "COLOR_BRIGHT_BLUE", 0, 0, 255},
    {16, "COLOR_BRIGHT_PURPLE", 255, 0, 255},
    {17, "COLOR_BRIGHT_GRAY", 128, 128, 128},
    {18, "COLOR_DARK_RED", 191, 0, 0},
    {19, "COLOR_DARK_ORANGE", 191, 95, 0},
    {20, "COLOR_DARK_YELLOW", 191, 191, 0},
    {21, "COLOR_DARK_GREEN", 0, 191, 0},
    {22, "COLOR_DARK_CYAN", 0, 191, 191},
    {23, "COLOR_DARK_BLUE", 0, 0, 191},
    {24, "COLOR_DARK_PURPLE", 191, 0, 191},
    {25, "COLOR_DARK_GRAY", 64, 64, 64},
};

} // namespace

// Every entry of the global table: its index, its name both ways, and its value.
TEST(ColorsTest, StandardTableValuesAndNames)
{
    static_assert(COLOR_TOTAL == 26 && COLOR_FIRST == 0 && COLOR_NONE == -1);
    ASSERT_EQ(std::size(StandardColors), static_cast<size_t>(COLOR_TOTAL));
    for (const StandardColorStruct& row : StandardColors) {
        EXPECT_EQ(ColorsClass::Get_Color_From_Name(row.Name), row.Index) << row.Name;
        EXPECT_STREQ(ColorsClass::Get_Color_Name(row.Index), row.Name);
        const RGBAClass expected(row.Red, row.Green, row.Blue, 255);
        EXPECT_TRUE(*TheColors.Get_Color(row.Index) == expected) << row.Name;
        RGBAClass copy(0.0f, 0.0f, 0.0f, 0.0f);
        TheColors.Get_Color(row.Index, copy);
        EXPECT_TRUE(copy == expected) << row.Name;
    }
}

TEST(ColorsTest, NamesOutsideTheTable)
{
    EXPECT_STREQ(ColorsClass::Get_Color_Name(-1), "COLOR_NONE");
    EXPECT_STREQ(ColorsClass::Get_Color_Name(26), "UNKNOWN(26)");
    EXPECT_STREQ(ColorsClass::Get_Color_Name(-2), "UNKNOWN(-2)");

    const char* first = ColorsClass::Get_Color_Name(100);
    const std::string kept = first;
    ColorsClass::Get_Color_Name(7000);
    EXPECT_EQ(kept, "UNKNOWN(100)");
    EXPECT_STREQ(first, "UNKNOWN(7000)") << "unknown names share one buffer";

    EXPECT_EQ(ColorsClass::Get_Color_From_Name("COLOR_NONE"), -1);
    EXPECT_EQ(ColorsClass::Get_Color_From_Name("COLOR_TOTAL"), 26);
    EXPECT_EQ(ColorsClass::Get_Color_From_Name("color_red"), -1) << "matching is case-sensitive";
    EXPECT_EQ(ColorsClass::Get_Color_From_Name("COLOR_RED "), -1);
    EXPECT_EQ(ColorsClass::Get_Color_From_Name(""), -1);
}

TEST(ColorsTest, SetColorChangesOnlyThatEntry)
{
    ColorsClass colors;
    const RGBAClass tint(0.1f, 0.2f, 0.3f, 0.4f);
    colors.Set_Color(COLOR_DARK_GRAY, tint);
    EXPECT_TRUE(*colors.Get_Color(COLOR_DARK_GRAY) == tint);
    EXPECT_TRUE(*colors.Get_Color(COLOR_BRIGHT_GRAY) == *TheColors.Get_Color(COLOR_BRIGHT_GRAY));
    EXPECT_TRUE(*TheColors.Get_Color(COLOR_DARK_GRAY) == RGBAClass(64, 64, 64, 255))
        << "a separate table leaves the global one alone";
}

TEST(ColorsTest, IndexOutsideTheTableIsReportedAndHarmless)
{
    ColorsClass colors;
    const RGBAClass tint(0.1f, 0.2f, 0.3f, 0.4f);
    struct CaseStruct
    {
        int         Index;
        const char* Expression;
    };
    const CaseStruct cases[] = {
        {COLOR_NONE, "color_index >= COLOR_FIRST"},
        {COLOR_TOTAL, "color_index < COLOR_TOTAL"},
        {1000, "color_index < COLOR_TOTAL"},
    };
    for (const CaseStruct& row : cases) {
        ScriptedMessageBox boxes;
        colors.Set_Color(row.Index, tint);
        RGBAClass copy(0.0f, 0.0f, 0.0f, 0.0f);
        colors.Get_Color(row.Index, copy);
        const RGBAClass* entry = colors.Get_Color(row.Index);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(copy == *entry) << "index " << row.Index;
        EXPECT_FALSE(*entry == tint) << "index " << row.Index << " wrote outside the table";
        EXPECT_EQ(boxes.Failed_Expressions(), std::vector<std::string>(3, row.Expression))
            << "index " << row.Index;
    }
    for (const StandardColorStruct& row : StandardColors) {
        EXPECT_TRUE(*colors.Get_Color(row.Index) == *TheColors.Get_Color(row.Index)) << row.Name;
    }
}
