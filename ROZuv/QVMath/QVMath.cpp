// Deterministic trigonometry. Arguments are reduced exactly (a three-part split of
// pi/2 for moderate arguments, the bits of 2/pi for large ones), the polynomials are
// evaluated in double precision in the written order and the result is rounded
// once to float. No step depends on the C library's transcendental functions.
#include "ROZuv/QVMath/QVMath.h"

#include <cmath>
#include <limits>

namespace
{
    // pi/2 split so that k * PIO2_1 and k * PIO2_2 are exact for k below 2^20.
    constexpr double PIO2_1 = 1.57079632673412561417e+00;
    constexpr double PIO2_2 = 6.07710050630396597660e-11;
    constexpr double PIO2_3 = 2.02226624871116645580e-21;
    constexpr double PIO2_3T = 8.47842766036889956997e-32;
    constexpr double PIO2 = 1.57079632679489661923;
    constexpr double PI = 3.14159265358979323846;
    constexpr double PIO4 = 0.78539816339744830962;
    constexpr double TWO_OVER_PI = 0.63661977236758134308;

    // 2/pi in 24-bit chunks, most significant first: enough for the largest float.
    constexpr uint32_t TWO_OVER_PI_BITS[] = {
        0xA2F983, 0x6E4E44, 0x1529FC, 0x2757D1, 0xF534DD, 0xC0DB62,
        0x95993C, 0x439041, 0xFE5163, 0xABDEBB, 0xC561B7, 0x246E3A,
    };

    // Moderate arguments reduce with the split constant; above this the bits of
    // 2/pi take over.
    constexpr double SPLIT_LIMIT = 524288.0;    // 2^19

    // Reduces a finite float to r in [-pi/4, pi/4] and the quadrant n (0..3) so that
    // x = r + n * pi/2 modulo 2 pi.
    double Reduce(float x, int& quadrant)
    {
        double xd = (double)x;
        double ax = xd < 0.0 ? -xd : xd;
        if (ax <= PIO4) {
            quadrant = 0;
            return xd;
        }
        if (ax < SPLIT_LIMIT) {
            double k = std::floor(xd * TWO_OVER_PI + 0.5);
            double r = xd - k * PIO2_1;
            r = r - k * PIO2_2;
            r = r - k * PIO2_3;
            r = r - k * PIO2_3T;
            long long ki = (long long)k;
            quadrant = (int)(ki & 3);
            return r;
        }

        // |x| = m * 2^e with a 24-bit integer m. Only the chunks of 2/pi whose
        // product with x is not a multiple of 4 matter.
        uint32_t bits = QVMath::Float_Bits(x);
        int exponent = (int)((bits >> 23) & 0xFF);
        uint64_t m = (bits & 0x7FFFFF) | 0x800000;
        int e = exponent - 150;
        int first = 0;
        while (e - 24 * (first + 1) >= 2) ++first;
        int s = e - 24 * (first + 1);
        unsigned __int128 q = 0;
        for (int j = 0; j < 4; ++j) {
            unsigned __int128 p = (unsigned __int128)(m * (uint64_t)TWO_OVER_PI_BITS[first + j]);
            q += p << (24 * (3 - j));
        }
        // x * 2/pi = q * 2^(s - 72): the binary point sits fraction_bits from the bottom.
        int fraction_bits = 72 - s;
        int n = (int)((q >> fraction_bits) & 3);
        unsigned __int128 mask = (((unsigned __int128)1) << fraction_bits) - 1;
        unsigned __int128 frac = q & mask;
        uint64_t top = (uint64_t)(frac >> (fraction_bits - 64));
        double f = (double)top * 0x1p-64;
        if (f >= 0.5) {
            f -= 1.0;
            n = (n + 1) & 3;
        }
        double r = f * PIO2;
        if (x < 0.0f) {
            r = -r;
            n = (4 - n) & 3;
        }
        quadrant = n;
        return r;
    }

    // Taylor kernels on [-pi/4, pi/4]; the truncation error is below 1e-13.
    double Sin_Kernel(double r)
    {
        double z = r * r;
        double p = -1.0 / 6227020800.0;
        p = p * z + 1.0 / 39916800.0;
        p = p * z - 1.0 / 362880.0;
        p = p * z + 1.0 / 5040.0;
        p = p * z - 1.0 / 120.0;
        p = p * z + 1.0 / 6.0;
        return r - r * z * p;
    }

    double Cos_Kernel(double r)
    {
        double z = r * r;
        double p = 1.0 / 87178291200.0;
        p = p * z - 1.0 / 479001600.0;
        p = p * z + 1.0 / 3628800.0;
        p = p * z - 1.0 / 40320.0;
        p = p * z + 1.0 / 720.0;
        p = p * z - 1.0 / 24.0;
        p = p * z + 0.5;
        return 1.0 - z * p;
    }

    // atan for |t| <= tan(pi/8); the series' truncation error is below 1e-13.
    double Atan_Kernel(double t)
    {
        // t - t^3/3 + t^5/5 - ... = t - t * z * P(z), P(z) = 1/3 - z/5 + z^2/7 - ...
        double z = t * t;
        double p = -1.0 / 29.0;
        for (int j = 12; j >= 0; --j) {
            double c = 1.0 / (double)(2 * j + 3);
            p = p * z + ((j & 1) ? -c : c);
        }
        return t - t * z * p;
    }

    constexpr double TAN_PI_8 = 0.41421356237309504880;

    // atan of a non-negative double, reduced onto the kernel's range.
    double Atan_Positive(double a)
    {
        if (a > 1.0) return PIO2 - Atan_Positive(1.0 / a);
        if (a > TAN_PI_8) return PIO4 + Atan_Kernel((a - 1.0) / (a + 1.0));
        return Atan_Kernel(a);
    }

    double Atan2_Double(double y, double x)
    {
        double ay = y < 0.0 ? -y : y;
        double ax = x < 0.0 ? -x : x;
        bool y_negative = std::signbit(y);
        bool x_negative = std::signbit(x);
        double result;
        if (ay == 0.0) {
            result = x_negative ? PI : 0.0;
        } else if (ax == 0.0) {
            result = PIO2;
        } else if (std::isinf(ax) && std::isinf(ay)) {
            result = x_negative ? 3.0 * PIO4 : PIO4;
        } else if (std::isinf(ax)) {
            result = x_negative ? PI : 0.0;
        } else if (std::isinf(ay)) {
            result = PIO2;
        } else {
            double a = ay <= ax ? Atan_Positive(ay / ax) : PIO2 - Atan_Positive(ax / ay);
            result = x_negative ? PI - a : a;
        }
        return y_negative ? -result : result;
    }
}

namespace
{
    // ln 2 split so that k * LN2_HI is exact for the exponents a double can reach.
    constexpr double LN2_HI = 6.93147180369123816490e-01;
    constexpr double LN2_LO = 1.90821492927058770002e-10;
    constexpr double INV_LN2 = 1.44269504088896338700e+00;
    constexpr double LN2 = 0.69314718055994530942;

    // e^t in double: t = k ln2 + r with |r| <= ln2 / 2, a Taylor polynomial for
    // e^r (truncation below 1e-17), then an exact scaling by 2^k.
    double Exp_Double(double t)
    {
        if (std::isnan(t)) return t;
        if (t > 710.0) return std::numeric_limits<double>::infinity();
        if (t < -746.0) return 0.0;
        double k = std::floor(t * INV_LN2 + 0.5);
        double r = t - k * LN2_HI;
        r = r - k * LN2_LO;
        // 1 + r (1 + r/2 (1 + r/3 (... (1 + r/13))))
        double e = 1.0;
        for (int n = 13; n >= 1; --n) e = 1.0 + e * r / (double)n;
        return std::ldexp(e, (int)k);
    }

    // ln(a) for a finite a > 0: a = m 2^e with m in [sqrt(1/2), sqrt(2)),
    // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172.
    double Log_Double(double a)
    {
        int e;
        double m = std::frexp(a, &e);     // m in [0.5, 1)
        if (m < 0.70710678118654752440) {
            m = m * 2.0;
            e = e - 1;
        }
        double s = (m - 1.0) / (m + 1.0);
        double z = s * s;
        double series = 1.0 / 23.0;
        for (int n = 21; n >= 1; n -= 2) series = series * z + 1.0 / (double)n;
        return (double)e * LN2 + 2.0 * s * series;
    }

    bool Is_Integer(float y) { return std::floor(y) == y; }
    bool Is_Odd_Integer(float y)
    {
        if (!Is_Integer(y) || QVMath::Fabs(y) >= 16777216.0f) return false;  // above 2^24 every float is even
        return ((long long)y & 1) != 0;
    }
}

namespace QVMath
{
    float Exp(float x)
    {
        return (float)Exp_Double((double)x);
    }

    float Log(float x)
    {
        if (std::isnan(x)) return x;
        if (x < 0.0f) return std::numeric_limits<float>::quiet_NaN();
        if (x == 0.0f) return -std::numeric_limits<float>::infinity();
        if (std::isinf(x)) return x;
        return (float)Log_Double((double)x);
    }

    float Pow(float x, float y)
    {
        const float inf = std::numeric_limits<float>::infinity();
        if (y == 0.0f || x == 1.0f) return 1.0f;
        if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<float>::quiet_NaN();
        bool odd = Is_Odd_Integer(y);
        float ax = Fabs(x);
        if (std::isinf(y)) {
            if (ax == 1.0f) return 1.0f;
            return ((ax > 1.0f) == (y > 0.0f)) ? inf : 0.0f;
        }
        if (x == 0.0f) {
            float magnitude = y > 0.0f ? 0.0f : inf;
            return (odd && std::signbit(x)) ? -magnitude : magnitude;
        }
        if (std::isinf(x)) {
            float magnitude = y > 0.0f ? inf : 0.0f;
            return (odd && x < 0.0f) ? -magnitude : magnitude;
        }
        if (x < 0.0f && !Is_Integer(y)) return std::numeric_limits<float>::quiet_NaN();
        double r = Exp_Double((double)y * Log_Double((double)ax));
        return (float)((x < 0.0f && odd) ? -r : r);
    }

    float Sin(float x)
    {
        if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
        int n;
        double r = Reduce(x, n);
        double v;
        switch (n) {
            case 0: v = Sin_Kernel(r); break;
            case 1: v = Cos_Kernel(r); break;
            case 2: v = -Sin_Kernel(r); break;
            default: v = -Cos_Kernel(r); break;
        }
        return (float)v;
    }

    float Cos(float x)
    {
        if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
        int n;
        double r = Reduce(x, n);
        double v;
        switch (n) {
            case 0: v = Cos_Kernel(r); break;
            case 1: v = -Sin_Kernel(r); break;
            case 2: v = -Cos_Kernel(r); break;
            default: v = Sin_Kernel(r); break;
        }
        return (float)v;
    }

    float Tan(float x)
    {
        if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
        int n;
        double r = Reduce(x, n);
        double s = Sin_Kernel(r);
        double c = Cos_Kernel(r);
        return (float)((n & 1) ? -c / s : s / c);
    }

    float Atan(float x)
    {
        if (std::isnan(x)) return x;
        double xd = (double)x;
        if (std::isinf(xd)) return (float)(xd < 0.0 ? -PIO2 : PIO2);
        double a = Atan_Positive(xd < 0.0 ? -xd : xd);
        return (float)(std::signbit(xd) ? -a : a);
    }

    float Atan2(float y, float x)
    {
        if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<float>::quiet_NaN();
        return (float)Atan2_Double((double)y, (double)x);
    }

    float Asin(float x)
    {
        if (!(x >= -1.0f && x <= 1.0f)) return std::numeric_limits<float>::quiet_NaN();
        double xd = (double)x;
        // (1 - x)(1 + x) is exact in double for a float x.
        double c = std::sqrt((1.0 - xd) * (1.0 + xd));
        return (float)Atan2_Double(xd, c);
    }

    float Acos(float x)
    {
        if (!(x >= -1.0f && x <= 1.0f)) return std::numeric_limits<float>::quiet_NaN();
        double xd = (double)x;
        double s = std::sqrt((1.0 - xd) * (1.0 + xd));
        return (float)Atan2_Double(s, xd);
    }
}
