#pragma once
// Scalar helpers of the math library and its deterministic trigonometry.
//
// The lock-step simulation must compute the same bits on every machine, and the C
// library's transcendental functions differ between library versions and
// processors. Every rotation, facing, direction table and angle helper therefore
// goes through the functions below: each one reduces its argument exactly, then
// evaluates a fixed polynomial in double precision in a fixed order and rounds once
// to float. Only IEEE basic operations and sqrt are used, so the results depend on
// nothing but the input bits. Rendering-only code may still use the C library.
//
// All math is single precision; the world is Z-up; these take radians.

#include <cstdint>

namespace QVMath
{
    // Deterministic transcendental functions, accurate to about one float ulp.
    float Sin(float x);
    float Cos(float x);
    float Tan(float x);
    float Asin(float x);        // NaN outside [-1, 1]
    float Acos(float x);        // NaN outside [-1, 1]
    float Atan(float x);
    float Atan2(float y, float x);  // signed zeros and infinities as IEEE atan2
    float Exp(float x);
    float Log(float x);         // NaN below 0, -infinity at 0
    float Pow(float x, float y);    // special values as the C library's pow

    inline float Fabs(float x);
    // True when the exponent bits are not all ones: the value is finite.
    inline bool  Is_Valid_Float(float x);

    // True when the two differ by strictly less than the tolerance either way;
    // a zero tolerance is therefore never met.
    inline bool Is_Equal_Float(float a, float b, float tolerance)
    {
        return tolerance > a - b && tolerance > b - a;
    }

    inline uint32_t Float_Bits(float x)
    {
        uint32_t bits;
        __builtin_memcpy(&bits, &x, sizeof(bits));
        return bits;
    }

    inline float Bits_Float(uint32_t bits)
    {
        float x;
        __builtin_memcpy(&x, &bits, sizeof(x));
        return x;
    }

    // Clears the sign bit: -0 becomes +0, a NaN stays a NaN.
    inline float Fabs(float x) { return Bits_Float(Float_Bits(x) & 0x7FFFFFFFu); }
    inline bool  Is_Valid_Float(float x) { return (Float_Bits(x) & 0x7F800000u) != 0x7F800000u; }
}

// Ties return the second argument in both.
inline float Max(float a, float b) { return a > b ? a : b; }
inline float Min(float a, float b) { return a >= b ? b : a; }

// a + (b - a) * t, t not clamped.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The rotation helpers of the whole library. Arguments below 2^-68 (exponent field
// 58 or less, zero and denormals included) skip the evaluation.
inline float Cos(float x)
{
    if (((QVMath::Float_Bits(x) >> 23) & 0xFF) <= 58) return 1.0f;
    return QVMath::Cos(x);
}

inline float Sin(float x)
{
    if (((QVMath::Float_Bits(x) >> 23) & 0xFF) <= 58) return x;
    return QVMath::Sin(x);
}

// Reciprocal square root from the bit-pattern guess and two Newton steps. Used
// wherever the library normalises without needing the length.
inline float Fast_Inv_Sqrt(float x)
{
    int32_t i = (int32_t)QVMath::Float_Bits(x);
    float y = QVMath::Bits_Float((uint32_t)(0x5F375A86 - (i >> 1)));
    y = y * (1.5f - 0.5f * x * y * y);
    y = y * (1.5f - 0.5f * x * y * y);
    return y;
}
