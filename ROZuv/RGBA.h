#pragma once
// The colour value of the whole system: player and faction colours, text and GUI
// colours, particle and lighting tints, colours read from data.
//
// Four floats, red, green, blue, alpha, nominally 0..1. Only the checking setter
// looks at the range, and only at the upper bound; everything else stores what it is
// given, so out-of-range values pass through plain constructors untouched.
//
// Byte conversions: a byte b becomes b / 255; a component c becomes the byte of
// c * 255 truncated toward zero (1.0 gives 255, 0.999 gives 254). The arithmetic
// operators clamp every component (alpha included) to 0..1; there is no
// premultiplied alpha.

#include <cstdint>

class RGBAClass
{
public:
    // Construction. The default colour is opaque white.
    constexpr RGBAClass();
    constexpr RGBAClass(const RGBAClass& other) = default;
    constexpr RGBAClass(float red, float green, float blue, float alpha);                  // no checks
    constexpr RGBAClass(unsigned char red, unsigned char green, unsigned char blue,
                        unsigned char alpha);                                              // b / 255
    constexpr RGBAClass(int red, int green, int blue, int alpha);                          // v / 255, not masked
    constexpr RGBAClass& operator=(const RGBAClass& other) = default;

    // Setters. The float form asserts each component <= 1 and keeps the values even
    // when an assertion fires; the byte forms use the low 8 bits of each value.
    void Set(float red, float green, float blue, float alpha);
    void Set(int red, int green, int blue, int alpha);
    void Set_Red(int red);
    void Set_Green(int green);
    void Set_Blue(int blue);
    void Set_Alpha(int alpha);
    void Set_From_COLORREF(uint32_t value);   // 0x00BBGGRR; alpha becomes 1 whatever the top byte holds
    void Set_From_ARGB(uint32_t value);       // 0xAARRGGBB

    // Queries.
    float Get_Red() const   { return Red; }
    float Get_Green() const { return Green; }
    float Get_Blue() const  { return Blue; }
    float Get_Alpha() const { return Alpha; }
    void  Get(unsigned char* red, unsigned char* green, unsigned char* blue,
              unsigned char* alpha) const;    // each output must be non-null

    // Exact comparison of all four floats; a NaN component makes colours unequal.
    bool operator==(const RGBAClass& other) const;
    bool operator!=(const RGBAClass& other) const;

    // Component-wise arithmetic, each result clamped to 0..1.
    RGBAClass  operator+(const RGBAClass& other) const;
    RGBAClass& operator+=(const RGBAClass& other);
    RGBAClass  operator*(float scale) const;
    RGBAClass& operator*=(float scale);

private:
    float Red;
    float Green;
    float Blue;
    float Alpha;
};

// ---------------------------------------------------------------------------------
// The constructors are constexpr so that colour tables built from them are ready
// before any other static object can look at them.

constexpr RGBAClass::RGBAClass()
    : Red(1.0f), Green(1.0f), Blue(1.0f), Alpha(1.0f)
{
}

constexpr RGBAClass::RGBAClass(float red, float green, float blue, float alpha)
    : Red(red), Green(green), Blue(blue), Alpha(alpha)
{
}

constexpr RGBAClass::RGBAClass(unsigned char red, unsigned char green, unsigned char blue,
                               unsigned char alpha)
    : Red(static_cast<float>(red) / 255.0f),
      Green(static_cast<float>(green) / 255.0f),
      Blue(static_cast<float>(blue) / 255.0f),
      Alpha(static_cast<float>(alpha) / 255.0f)
{
}

constexpr RGBAClass::RGBAClass(int red, int green, int blue, int alpha)
    : Red(static_cast<float>(red) / 255.0f),
      Green(static_cast<float>(green) / 255.0f),
      Blue(static_cast<float>(blue) / 255.0f),
      Alpha(static_cast<float>(alpha) / 255.0f)
{
}
