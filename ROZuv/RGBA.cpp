#include "ROZuv/RGBA.h"

#include "ROZuv/Assert.h"
#include "ROZuv/MinMax.h"

namespace {

// Low 8 bits of a byte-valued argument, as a 0..1 component.
float Byte_To_Component(int value)
{
    return static_cast<float>(value & 0xFF) / 255.0f;
}

// c * 255 truncated toward zero, kept to its low 8 bits. Values that no int can hold
// (NaN, huge magnitudes) give 0 instead of undefined behaviour.
unsigned char Component_To_Byte(float component)
{
    const float scaled = component * 255.0f;
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return 0;
    return static_cast<unsigned char>(static_cast<int>(scaled) & 0xFF);
}

float Clamp_Unit(float value)
{
    return Clamp(value, 0.0f, 1.0f);
}

} // namespace

// Stores the four floats, then checks the upper bounds. The four checks share one
// source line, so ignoring one of them at run time ignores all four.
void RGBAClass::Set(float red, float green, float blue, float alpha)
{
    Red = red;
    Green = green;
    Blue = blue;
    Alpha = alpha;
    // clang-format off
    QV_ASSERT((*this).Get_Red() <= 1.0); QV_ASSERT((*this).Get_Green() <= 1.0); QV_ASSERT((*this).Get_Blue() <= 1.0f); QV_ASSERT((*this).Get_Alpha() <= 1.0f);
    // clang-format on
}

void RGBAClass::Set(int red, int green, int blue, int alpha)
{
    Red = Byte_To_Component(red);
    Green = Byte_To_Component(green);
    Blue = Byte_To_Component(blue);
    Alpha = Byte_To_Component(alpha);
}

void RGBAClass::Set_Red(int red)     { Red = Byte_To_Component(red); }
void RGBAClass::Set_Green(int green) { Green = Byte_To_Component(green); }
void RGBAClass::Set_Blue(int blue)   { Blue = Byte_To_Component(blue); }
void RGBAClass::Set_Alpha(int alpha) { Alpha = Byte_To_Component(alpha); }

// 0x00BBGGRR: the top byte is ignored and the colour is opaque.
void RGBAClass::Set_From_COLORREF(uint32_t value)
{
    Red = Byte_To_Component(static_cast<int>(value & 0xFF));
    Green = Byte_To_Component(static_cast<int>((value >> 8) & 0xFF));
    Blue = Byte_To_Component(static_cast<int>((value >> 16) & 0xFF));
    Alpha = 1.0f;
}

// 0xAARRGGBB.
void RGBAClass::Set_From_ARGB(uint32_t value)
{
    Blue = Byte_To_Component(static_cast<int>(value & 0xFF));
    Green = Byte_To_Component(static_cast<int>((value >> 8) & 0xFF));
    Red = Byte_To_Component(static_cast<int>((value >> 16) & 0xFF));
    Alpha = Byte_To_Component(static_cast<int>((value >> 24) & 0xFF));
}

void RGBAClass::Get(unsigned char* red, unsigned char* green, unsigned char* blue,
                    unsigned char* alpha) const
{
    QV_ASSERT(red != nullptr);
    QV_ASSERT(green != nullptr);
    QV_ASSERT(blue != nullptr);
    QV_ASSERT(alpha != nullptr);
    if (red) *red = Component_To_Byte(Red);
    if (green) *green = Component_To_Byte(Green);
    if (blue) *blue = Component_To_Byte(Blue);
    if (alpha) *alpha = Component_To_Byte(Alpha);
}

bool RGBAClass::operator==(const RGBAClass& other) const
{
    return Red == other.Red && Green == other.Green && Blue == other.Blue && Alpha == other.Alpha;
}

bool RGBAClass::operator!=(const RGBAClass& other) const
{
    return !(*this == other);
}

RGBAClass RGBAClass::operator+(const RGBAClass& other) const
{
    RGBAClass sum(*this);
    sum += other;
    return sum;
}

RGBAClass& RGBAClass::operator+=(const RGBAClass& other)
{
    Red = Clamp_Unit(Red + other.Red);
    Green = Clamp_Unit(Green + other.Green);
    Blue = Clamp_Unit(Blue + other.Blue);
    Alpha = Clamp_Unit(Alpha + other.Alpha);
    return *this;
}

RGBAClass RGBAClass::operator*(float scale) const
{
    RGBAClass product(*this);
    product *= scale;
    return product;
}

RGBAClass& RGBAClass::operator*=(float scale)
{
    Red = Clamp_Unit(Red * scale);
    Green = Clamp_Unit(Green * scale);
    Blue = Clamp_Unit(Blue * scale);
    Alpha = Clamp_Unit(Alpha * scale);
    return *this;
}
