#include "ROZuv/RGBA.h"

#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct ComponentsStruct
{
    float Red, Green, Blue, Alpha;
};

void Expect_Components(const RGBAClass& color, ComponentsStruct expected, const std::string& what)
{
    EXPECT_FLOAT_EQ(color.Get_Red(), expected.Red) << what;
    EXPECT_FLOAT_EQ(color.Get_Green(), expected.Green) << what;
    EXPECT_FLOAT_EQ(color.Get_Blue(), expected.Blue) << what;
    EXPECT_FLOAT_EQ(color.Get_Alpha(), expected.Alpha) << what;
}

} // namespace

TEST(RGBATest, ConstructionFromFloatsBytesAndIntegers)
{
    Expect_Components(RGBAClass(), {1.0f, 1.0f, 1.0f, 1.0f}, "default is opaque white");
    Expect_Components(RGBAClass(2.0f, -1.0f, 0.25f, 0.5f), {2.0f, -1.0f, 0.25f, 0.5f},
                      "floats are stored unchecked");
    Expect_Components(RGBAClass(static_cast<unsigned char>(255), static_cast<unsigned char>(0),
                                static_cast<unsigned char>(51), static_cast<unsigned char>(128)),
                      {1.0f, 0.0f, 0.2f, 128.0f / 255.0f}, "bytes divide by 255");
    Expect_Components(RGBAClass(300, 0, 255, -255), {300.0f / 255.0f, 0.0f, 1.0f, -1.0f},
                      "integers divide by 255 without masking");
}

TEST(RGBATest, ByteSettersUseTheLowEightBits)
{
    RGBAClass color;
    color.Set(300, 255, 256, 0);
    Expect_Components(color, {44.0f / 255.0f, 1.0f, 0.0f, 0.0f}, "Set of four bytes");

    color.Set_Red(300);
    color.Set_Green(-1);
    color.Set_Blue(127);
    color.Set_Alpha(511);
    Expect_Components(color, {44.0f / 255.0f, 1.0f, 127.0f / 255.0f, 1.0f}, "component setters");
}

TEST(RGBATest, PackedLayouts)
{
    RGBAClass color(0.0f, 0.0f, 0.0f, 0.0f);
    color.Set_From_COLORREF(0x00FF8000u);
    Expect_Components(color, {0.0f, 128.0f / 255.0f, 1.0f, 1.0f}, "COLORREF 0x00FF8000");
    color.Set_From_COLORREF(0x12000011u);
    Expect_Components(color, {17.0f / 255.0f, 0.0f, 0.0f, 1.0f}, "COLORREF ignores the top byte");

    color.Set_From_ARGB(0x80FF0000u);
    Expect_Components(color, {1.0f, 0.0f, 0.0f, 128.0f / 255.0f}, "ARGB 0x80FF0000");
    color.Set_From_ARGB(0x01020304u);
    Expect_Components(color, {2.0f / 255.0f, 3.0f / 255.0f, 4.0f / 255.0f, 1.0f / 255.0f},
                      "ARGB byte order");
}

TEST(RGBATest, GetTruncatesTowardZero)
{
    struct CaseStruct
    {
        float         Component;
        unsigned char Byte;
    };
    const CaseStruct cases[] = {
        {1.0f, 255}, {0.999f, 254}, {0.0f, 0}, {0.5f, 127}, {128.0f / 255.0f, 128}, {-0.001f, 0},
    };
    for (const CaseStruct& row : cases) {
        const RGBAClass color(row.Component, row.Component, row.Component, row.Component);
        unsigned char red = 7, green = 7, blue = 7, alpha = 7;
        color.Get(&red, &green, &blue, &alpha);
        EXPECT_EQ(red, row.Byte) << "component " << row.Component;
        EXPECT_EQ(green, row.Byte) << "component " << row.Component;
        EXPECT_EQ(blue, row.Byte) << "component " << row.Component;
        EXPECT_EQ(alpha, row.Byte) << "component " << row.Component;
    }
}

TEST(RGBATest, CheckedSetKeepsValuesAndReportsEachUpperBound)
{
    struct CaseStruct
    {
        ComponentsStruct Value;
        const char*      Expression;   // null: no report expected
    };
    const CaseStruct cases[] = {
        {{1.5f, 0.0f, 0.0f, 0.0f}, "(*this).Get_Red() <= 1.0"},
        {{0.0f, 1.5f, 0.0f, 0.0f}, "(*this).Get_Green() <= 1.0"},
        {{0.0f, 0.0f, 1.5f, 0.0f}, "(*this).Get_Blue() <= 1.0f"},
        {{0.0f, 0.0f, 0.0f, 1.5f}, "(*this).Get_Alpha() <= 1.0f"},
        {{-0.5f, 1.0f, 0.0f, 1.0f}, nullptr},
    };
    for (const CaseStruct& row : cases) {
        ScriptedMessageBox boxes;
        RGBAClass color;
        color.Set(row.Value.Red, row.Value.Green, row.Value.Blue, row.Value.Alpha);
        Expect_Components(color, row.Value, "values stay stored");
        if (row.Expression) {
            EXPECT_EQ(boxes.Failed_Expressions(), std::vector<std::string>{row.Expression});
        } else {
            EXPECT_TRUE(boxes.Failed_Expressions().empty()) << "a negative component is not checked";
        }
    }
}

TEST(RGBATest, ArithmeticClampsEveryComponent)
{
    const RGBAClass white;
    const RGBAClass half(0.5f, 0.5f, 0.5f, 0.5f);
    const RGBAClass odd(0.2f, 0.7f, 0.0f, 0.3f);

    Expect_Components(odd + white, {1.0f, 1.0f, 1.0f, 1.0f}, "adding white saturates");
    Expect_Components(white * 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}, "scaling touches alpha too");
    Expect_Components(odd * -2.0f, {0.0f, 0.0f, 0.0f, 0.0f}, "negative results clamp to 0");
    Expect_Components(half + RGBAClass(-1.0f, 0.25f, 0.0f, 0.0f), {0.0f, 0.75f, 0.5f, 0.5f},
                      "sum per component");

    RGBAClass accumulated = half;
    accumulated += half;
    accumulated += half;
    Expect_Components(accumulated, {1.0f, 1.0f, 1.0f, 1.0f}, "+= clamps");
    accumulated *= 0.25f;
    Expect_Components(accumulated, {0.25f, 0.25f, 0.25f, 0.25f}, "*= scales");
    accumulated *= 100.0f;
    Expect_Components(accumulated, {1.0f, 1.0f, 1.0f, 1.0f}, "*= clamps");
}

TEST(RGBATest, ComparisonIsExact)
{
    const RGBAClass a(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(a == RGBAClass(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_FALSE(a != RGBAClass(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(a != RGBAClass(0.1f, 0.2f, 0.3f, std::nextafter(0.4f, 1.0f)));

    const RGBAClass with_nan(0.1f, std::nanf(""), 0.3f, 0.4f);
    EXPECT_FALSE(with_nan == with_nan);
    EXPECT_TRUE(with_nan != with_nan);
}
