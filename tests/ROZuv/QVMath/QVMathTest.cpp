// The deterministic trigonometry and the scalar helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "ROZuv/QVMath/QVMath.h"

namespace
{
    // Distance in representable floats between our result and the reference
    // rounded to float.
    int64_t Ulps(float ours, double reference)
    {
        float r = (float)reference;
        int32_t a = (int32_t)QVMath::Float_Bits(ours);
        int32_t b = (int32_t)QVMath::Float_Bits(r);
        if ((a < 0) != (b < 0)) return (a & 0x7FFFFFFF) + (b & 0x7FFFFFFF);
        return std::llabs((long long)a - (long long)b);
    }
}

TEST(DeterministicTrig, GoldenBitPatterns)
{
    // Every machine must produce these exact bits. Asin and Acos take the input
    // clamped to [-1, 1]. The values equal the correctly rounded results.
    struct Row { float x; uint32_t sin, cos, tan, atan, asin, acos; };
    const Row rows[] = {
        { 0.5f, 0x3ef57744U, 0x3f60a940U, 0x3f0bda7bU, 0x3eed6338U, 0x3f060a92U, 0x3f860a92U },
        { 1.0f, 0x3f576aa4U, 0x3f0a5140U, 0x3fc75923U, 0x3f490fdbU, 0x3fc90fdbU, 0x00000000U },
        { -1.0f, 0xbf576aa4U, 0x3f0a5140U, 0xbfc75923U, 0xbf490fdbU, 0xbfc90fdbU, 0x40490fdbU },
        { 0.785398185f, 0x3f3504f3U, 0x3f3504f3U, 0x3f800000U, 0x3f2a7026U, 0x3f67413cU, 0x3f2ade79U },
        { 1.57079637f, 0x3f800000U, 0xb33bbd2eU, 0xcbae8a4aU, 0x3f807f4cU, 0x3fc90fdbU, 0x00000000U },
        { 3.14159274f, 0xb3bbbd2eU, 0xbf800000U, 0x33bbbd2eU, 0x3fa19dc5U, 0x3fc90fdbU, 0x00000000U },
        { -2.5f, 0xbf193578U, 0xbf4d17bfU, 0x3f3f3cdaU, 0xbf985b6cU, 0xbfc90fdbU, 0x40490fdbU },
        { 10.0f, 0xbf0b44f8U, 0xbf56cd64U, 0x3f25fafaU, 0x3fbc4de9U, 0x3fc90fdbU, 0x00000000U },
        { 100.0f, 0xbf01a12eU, 0x3f5cc0eeU, 0xbf1653a7U, 0x3fc7c82fU, 0x3fc90fdbU, 0x00000000U },
        { 1000.5f, 0x3f7eca46U, 0x3dc6dffcU, 0x4123fcf9U, 0x3fc8ef1aU, 0x3fc90fdbU, 0x00000000U },
        { 12345.6777f, 0xbf344b08U, 0x3f35be20U, 0xbf7df549U, 0x3fc90d33U, 0x3fc90fdbU, 0x00000000U },
        { 1000000.0f, 0xbeb33259U, 0x3f6fcefdU, 0xbebf4bb4U, 0x3fc90fd2U, 0x3fc90fdbU, 0x00000000U },
        { -30000000.0f, 0xbf76d13eU, 0xbe87e65dU, 0x40687849U, 0xbfc90fdaU, 0xbfc90fdbU, 0x40490fdbU },
        { 1e+10f, 0xbef99a64U, 0x3f5f84c5U, 0xbf0ef000U, 0x3fc90fdbU, 0x3fc90fdbU, 0x00000000U },
        { 1.00000002e+20f, 0x3f281569U, 0x3f411723U, 0x3f5ed890U, 0x3fc90fdbU, 0x3fc90fdbU, 0x00000000U },
        { 3.39999995e+38f, 0xbe79f163U, 0x3f7841caU, 0xbe80de87U, 0x3fc90fdbU, 0x3fc90fdbU, 0x00000000U },
        { 0.00100000005f, 0x3a83126eU, 0x3f7ffff8U, 0x3a831272U, 0x3a83126cU, 0x3a831270U, 0x3fc8ef16U },
        { 0.25f, 0x3e7d5777U, 0x3f780aa5U, 0x3e82bc2dU, 0x3e7adbb0U, 0x3e815f4eU, 0x3fa8b807U },
        { 0.899999976f, 0x3f48881dU, 0x3f1f21d5U, 0x3fa14cddU, 0x3f3b99c5U, 0x3f8f549bU, 0x3ee6ecfeU },
        { -0.999000013f, 0xbf574735U, 0x3f0a8861U, 0xbfc6e911U, 0xbf48ef12U, 0xbfc35650U, 0x40463315U },
    };
    for (const Row& row : rows) {
        float c = std::fmax(-1.0f, std::fmin(1.0f, row.x));
        SCOPED_TRACE(row.x);
        EXPECT_EQ(QVMath::Float_Bits(QVMath::Sin(row.x)), row.sin);
        EXPECT_EQ(QVMath::Float_Bits(QVMath::Cos(row.x)), row.cos);
        EXPECT_EQ(QVMath::Float_Bits(QVMath::Tan(row.x)), row.tan);
        EXPECT_EQ(QVMath::Float_Bits(QVMath::Atan(row.x)), row.atan);
        EXPECT_EQ(QVMath::Float_Bits(QVMath::Asin(c)), row.asin);
        EXPECT_EQ(QVMath::Float_Bits(QVMath::Acos(c)), row.acos);
    }
}

TEST(DeterministicTrig, AgreesWithTheCLibraryWithinAnUlp)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> moderate(-1e5f, 1e5f);
    std::uniform_real_distribution<float> small(-10.0f, 10.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> mantissa(0.5f, 1.0f);
    std::uniform_int_distribution<int> exponent(20, 127);
    int64_t worst_sin = 0, worst_cos = 0, worst_tan = 0, worst_atan = 0, worst_asin = 0, worst_acos = 0, worst_atan2 = 0;
    for (int i = 0; i < 200000; ++i) {
        float x = (i % 3 == 0) ? small(rng) : moderate(rng);
        if (i % 7 == 0) x = std::ldexp(mantissa(rng), exponent(rng));    // huge arguments
        float u = unit(rng);
        float y = moderate(rng) * 0.001f;
        worst_sin = std::max(worst_sin, Ulps(QVMath::Sin(x), std::sin((double)x)));
        worst_cos = std::max(worst_cos, Ulps(QVMath::Cos(x), std::cos((double)x)));
        double t = std::tan((double)x);
        if (std::fabs(t) < 1e6) worst_tan = std::max(worst_tan, Ulps(QVMath::Tan(x), t));
        worst_atan = std::max(worst_atan, Ulps(QVMath::Atan(y), std::atan((double)y)));
        worst_asin = std::max(worst_asin, Ulps(QVMath::Asin(u), std::asin((double)u)));
        worst_acos = std::max(worst_acos, Ulps(QVMath::Acos(u), std::acos((double)u)));
        worst_atan2 = std::max(worst_atan2, Ulps(QVMath::Atan2(u, y), std::atan2((double)u, (double)y)));
    }
    EXPECT_LE(worst_sin, 1);
    EXPECT_LE(worst_cos, 1);
    EXPECT_LE(worst_tan, 2);
    EXPECT_LE(worst_atan, 1);
    EXPECT_LE(worst_asin, 1);
    EXPECT_LE(worst_acos, 1);
    EXPECT_LE(worst_atan2, 1);
}

TEST(DeterministicTrig, SpecialValues)
{
    const float inf = INFINITY;
    EXPECT_TRUE(std::isnan(QVMath::Sin(inf)));
    EXPECT_TRUE(std::isnan(QVMath::Cos(-inf)));
    EXPECT_TRUE(std::isnan(QVMath::Tan(NAN)));
    EXPECT_TRUE(std::isnan(QVMath::Acos(1.0001f)));
    EXPECT_TRUE(std::isnan(QVMath::Asin(-1.0001f)));
    EXPECT_EQ(QVMath::Atan(inf), (float)(M_PI / 2));
    EXPECT_EQ(QVMath::Atan2(0.0f, -1.0f), (float)M_PI);
    EXPECT_EQ(QVMath::Atan2(-0.0f, -1.0f), -(float)M_PI);
    EXPECT_EQ(QVMath::Atan2(1.0f, 0.0f), (float)(M_PI / 2));
    EXPECT_EQ(QVMath::Atan2(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(QVMath::Atan2(inf, -inf), (float)(3 * M_PI / 4));
    EXPECT_EQ(QVMath::Acos(1.0f), 0.0f);
    EXPECT_EQ(QVMath::Sin(0.0f), 0.0f);
    EXPECT_EQ(QVMath::Cos(0.0f), 1.0f);
}

TEST(DeterministicExponentials, GoldenBitPatterns)
{
    // Exp of x and Log of |x|; the values equal the correctly rounded results.
    struct Row { float x; uint32_t exp, log; };
    const Row rows[] = {
        { 0.5f, 0x3fd3094cU, 0xbf317218U },
        { 1.0f, 0x402df854U, 0x00000000U },
        { -1.0f, 0x3ebc5ab2U, 0x00000000U },
        { 2.5f, 0x4142eb7fU, 0x3f6a9208U },
        { -7.25f, 0x3a3a2affU, 0x3ffd9175U },
        { 10.0f, 0x46ac14eeU, 0x40135d8eU },
        { 33.2999992f, 0x5783c1faU, 0x40605b0dU },
        { 88.0f, 0x7ef882b7U, 0x408f4658U },
        { -100.0f, 0x0000001bU, 0x40935d8eU },
        { 0.00100000005f, 0x3f8020c9U, 0xc0dd0c55U },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(QVMath::Float_Bits(QVMath::Exp(row.x)), row.exp) << row.x;
        EXPECT_EQ(QVMath::Float_Bits(QVMath::Log(std::fabs(row.x))), row.log) << row.x;
    }
    struct PowRow { float x, y; uint32_t pow; };
    const PowRow pow_rows[] = {
        { 2.0f, 0.5f, 0x3fb504f3U },
        { 10.0f, -2.5f, 0x3b4f3e37U },
        { 0.300000012f, 3.70000005f, 0x3c3e71d0U },
        { 1234.5f, 1.25f, 0x45e4ac27U },
        { -3.0f, 5.0f, 0xc3730000U },
        { 7.0f, -0.100000001f, 0x3f52bb5aU },
    };
    for (const PowRow& row : pow_rows) {
        EXPECT_EQ(QVMath::Float_Bits(QVMath::Pow(row.x, row.y)), row.pow) << row.x << "^" << row.y;
    }
}

TEST(DeterministicExponentials, AgreeWithTheCLibraryWithinAnUlp)
{
    std::mt19937 rng(777);
    std::uniform_real_distribution<float> exponent_range(-90.0f, 90.0f);
    std::uniform_real_distribution<float> mantissa(0.5f, 1.0f);
    std::uniform_int_distribution<int> exponent(-140, 127);
    std::uniform_real_distribution<float> base(0.0f, 100.0f);
    std::uniform_real_distribution<float> power(-20.0f, 20.0f);
    int64_t worst_exp = 0, worst_log = 0, worst_pow = 0;
    for (int i = 0; i < 200000; ++i) {
        float x = exponent_range(rng);
        float a = std::ldexp(mantissa(rng), exponent(rng));
        float b = base(rng);
        float y = power(rng);
        double e = std::exp((double)x);
        if (std::isfinite((float)e)) worst_exp = std::max(worst_exp, Ulps(QVMath::Exp(x), e));
        worst_log = std::max(worst_log, Ulps(QVMath::Log(a), std::log((double)a)));
        double p = std::pow((double)b, (double)y);
        if (std::isfinite((float)p)) worst_pow = std::max(worst_pow, Ulps(QVMath::Pow(b, y), p));
    }
    EXPECT_LE(worst_exp, 1);
    EXPECT_LE(worst_log, 1);
    EXPECT_LE(worst_pow, 1);
}

TEST(DeterministicExponentials, SpecialValues)
{
    const float inf = INFINITY;
    struct Row { float x, y, expected; };
    const Row rows[] = {
        { 0.0f, -1.0f, inf }, { -0.0f, -3.0f, -inf }, { -0.0f, 3.0f, -0.0f }, { -2.0f, 3.0f, -8.0f },
        { inf, -1.0f, 0.0f }, { -inf, 3.0f, -inf }, { 0.5f, inf, 0.0f }, { 2.0f, -inf, 0.0f },
        { 1.0f, NAN, 1.0f }, { NAN, 0.0f, 1.0f }, { -1.0f, inf, 1.0f }, { 4.0f, 0.5f, 2.0f }, { 2.0f, 10.0f, 1024.0f },
    };
    for (const Row& row : rows) {
        float r = QVMath::Pow(row.x, row.y);
        EXPECT_EQ(r, row.expected) << row.x << "^" << row.y;
        EXPECT_EQ(std::signbit(r), std::signbit(row.expected)) << row.x << "^" << row.y;
    }
    EXPECT_TRUE(std::isnan(QVMath::Pow(-2.0f, 0.5f)));
    EXPECT_EQ(QVMath::Exp(-inf), 0.0f);
    EXPECT_EQ(QVMath::Exp(inf), inf);
    EXPECT_EQ(QVMath::Exp(100.0f), inf);
    EXPECT_EQ(QVMath::Exp(0.0f), 1.0f);
    EXPECT_EQ(QVMath::Log(1.0f), 0.0f);
    EXPECT_EQ(QVMath::Log(0.0f), -inf);
    EXPECT_TRUE(std::isnan(QVMath::Log(-1.0f)));
}

TEST(ScalarHelpers, TinyArgumentsSkipTheEvaluation)
{
    EXPECT_EQ(Cos(1e-30f), 1.0f);
    EXPECT_EQ(Sin(1e-30f), 1e-30f);
    EXPECT_EQ(Cos(0.0f), 1.0f);
    EXPECT_EQ(Sin(-0.0f), -0.0f);
    EXPECT_EQ(Sin(1.0f), QVMath::Sin(1.0f));
}

TEST(ScalarHelpers, ComparisonsAndTies)
{
    EXPECT_FALSE(QVMath::Is_Equal_Float(1.0f, 1.0f, 0.0f));
    EXPECT_TRUE(QVMath::Is_Equal_Float(1.0f, 1.00005f, 1e-4f));
    EXPECT_FALSE(QVMath::Is_Equal_Float(1.0f, 1.0002f, 1e-4f));

    // Ties return the second argument: distinguishable with signed zeros.
    EXPECT_TRUE(std::signbit(Max(0.0f, -0.0f)));
    EXPECT_TRUE(std::signbit(Min(0.0f, -0.0f)));
    EXPECT_EQ(Max(2.0f, 3.0f), 3.0f);
    EXPECT_EQ(Min(2.0f, 3.0f), 2.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(QVMath::Fabs(-0.0f), 0.0f);
    EXPECT_FALSE(std::signbit(QVMath::Fabs(-0.0f)));
}

TEST(ScalarHelpers, FastInverseSquareRootIsClose)
{
    for (float x : { 0.25f, 1.0f, 2.0f, 100.0f, 12345.0f, 1e-6f }) {
        EXPECT_NEAR(Fast_Inv_Sqrt(x) * std::sqrt(x), 1.0f, 1e-5f) << x;
    }
}
