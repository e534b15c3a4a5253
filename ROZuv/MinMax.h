#pragma once
// Small clamping and ordering helpers shared by every subsystem.
//
// The argument order decides ties and inverted ranges, and callers rely on it:
//   - Clamp tests the lower bound first, so Clamp(5, 10, 0) gives 10;
//   - Min and Max both return their second argument when the two are equal.
// The float versions of Min and Max live with the math library; these are the
// integer forms plus a float Clamp that leaves a NaN value untouched.

inline int   Clamp(int value, int min, int max);
inline float Clamp(float value, float min, float max);
inline int   Min(int a, int b);
inline int   Max(int a, int b);

// ---------------------------------------------------------------------------------
// min when value < min, else max when value > max, else value.
inline int Clamp(int value, int min, int max)
{
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

// The same rule on floats. Both comparisons are false for NaN, so it comes back as is.
inline float Clamp(float value, float min, float max)
{
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

// a when a < b, else b (b on a tie).
inline int Min(int a, int b)
{
    return (a < b) ? a : b;
}

// a when b < a, else b (b on a tie).
inline int Max(int a, int b)
{
    return (b < a) ? a : b;
}
