// The shared float quantisers of the network and replay format.
#include <gtest/gtest.h>

#include <cmath>

#include "ROZuv/FloatEncoder.h"

namespace
{
    // The game-mode manager's set-up of entries 1 to 11.
    void Configure_Game_Encoders(FloatEncoderClass& encoder)
    {
        const float ranges[12][3] = {
            { 0, 0, 0 },
            { -10000, 10000, 0.1f }, { -10000, 10000, 0.1f }, { -10000, 10000, 0.1f },
            { -1000000, 1000000, 0.1f }, { 0, 86400, 0.01f }, { -360, 360, 0.1f }, { 0, 2, 0.1f },
            { 0, 1000000, 0.1f }, { -360, 360, 0.1f }, { -360, 360, 0.1f }, { -360, 360, 0.1f },
        };
        for (int i = 1; i < 12; ++i) encoder.Get_Encoder(i).Configure(ranges[i][0], ranges[i][1], ranges[i][2]);
    }
}

TEST(FloatEncoder, ConstructionSetsOnlyEntryZero)
{
    FloatEncoderClass encoder;
    EXPECT_EQ(encoder.Get_Bits(0), 32);
    EXPECT_EQ(encoder.Get_Encoder(0).Step, 1.0f);
    EXPECT_EQ(encoder.Get_Encoder(0).Max, 1.0f);
    for (int i = 1; i < 12; ++i) {
        EXPECT_EQ(encoder.Get_Bits(i), 0) << i;
        EXPECT_EQ(encoder.Get_Encoder(i).Step, 0.0f) << i;
    }
    EXPECT_EQ(TheFloatEncoder.Get_Bits(0), 32);
    EXPECT_EQ(encoder.Encode(0.3f, 0), 0u);
    EXPECT_EQ(encoder.Encode(0.5f, 0), 1u);
    EXPECT_EQ(encoder.Encode(5.0f, 0), 1u);
    EXPECT_EQ(encoder.Decode(1, 0), 1.0f);
}

TEST(FloatEncoder, BitWidthsAndSteps)
{
    FloatEncoderClass encoder;
    Configure_Game_Encoders(encoder);
    struct Row { int index; int bits; float step; };
    const Row rows[] = {
        { 1, 18, 20000.0f / 262142.0f }, { 2, 18, 20000.0f / 262142.0f }, { 3, 18, 20000.0f / 262142.0f },
        { 4, 25, 2000000.0f / 33554430.0f }, { 5, 24, 86400.0f / 16777214.0f }, { 6, 13, 720.0f / 8190.0f },
        { 7, 5, 2.0f / 30.0f }, { 8, 24, 1000000.0f / 16777214.0f }, { 9, 13, 720.0f / 8190.0f },
        { 10, 13, 720.0f / 8190.0f }, { 11, 13, 720.0f / 8190.0f },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(encoder.Get_Bits(row.index), row.bits) << row.index;
        EXPECT_FLOAT_EQ(encoder.Get_Encoder(row.index).Step, row.step) << row.index;
        // The effective step is never above the requested one, and the range's top
        // is code 2^bits - 2.
        EXPECT_EQ(encoder.Encode(encoder.Get_Encoder(row.index).Max, row.index), (1u << row.bits) - 2u) << row.index;
    }
}

TEST(FloatEncoder, KnownCodes)
{
    FloatEncoderClass encoder;
    Configure_Game_Encoders(encoder);
    EXPECT_EQ(encoder.Encode(0.0f, 1), 131071u);
    EXPECT_EQ(encoder.Decode(131071u, 1), 0.0f);
    EXPECT_EQ(encoder.Encode(0.05f, 1), 131072u);
    EXPECT_EQ(encoder.Decode(131072u, 1), 0.0f);      // within one step of zero
    EXPECT_EQ(encoder.Encode(-10000.0f, 1), 0u);
    EXPECT_EQ(encoder.Encode(10000.0f, 1), 262142u);
    EXPECT_EQ(encoder.Encode(20000.0f, 1), 262142u);
    EXPECT_EQ(encoder.Decode(262142u, 1), 10000.0f);
    EXPECT_EQ(encoder.Encode(90.0f, 6), 5119u);
    EXPECT_NEAR(encoder.Decode(5119u, 6), 90.022f, 1e-3f);
}

TEST(FloatEncoder, EncodeDecodeSnapsAndClamps)
{
    FloatEncoderClass encoder;
    Configure_Game_Encoders(encoder);
    EXPECT_EQ(encoder.Encode_Decode(25000.0f, 1), 10000.0f);
    EXPECT_EQ(encoder.Encode_Decode(-25000.0f, 1), -10000.0f);
    EXPECT_EQ(encoder.Encode_Decode(0.03f, 1), 0.0f);
    EXPECT_EQ(encoder.Encode_Decode(-0.03f, 6), 0.0f);
    EXPECT_EQ(encoder.Encode(NAN, 1), 0u);    // no place on the grid: the first code
    for (int index = 1; index < 12; ++index) {
        const FloatEncoderEntryClass& e = encoder.Get_Encoder(index);
        for (int k = 0; k <= 64; ++k) {
            float value = e.Min + (e.Max - e.Min) * (float)k / 64.0f + e.Step * 0.3f;
            float once = encoder.Encode_Decode(value, index);
            // On the grid: within half a step of the value (plus the rounding of
            // value - Min in single precision), in range.
            EXPECT_GE(once, e.Min) << index;
            EXPECT_LE(once, e.Max) << index;
            if (value <= e.Max) {
                EXPECT_LE(std::fabs(once - value), e.Step * 0.5f + (e.Max - e.Min) * 2.4e-7f) << index;
            }
        }
    }
}

TEST(FloatEncoder, EncodeDecodeIsIdempotentWhereTheGridIsCoarserThanFloats)
{
    // Where the step is well above the float spacing of the values, a second pass
    // returns the same float. (For the wide encoders the grid is finer than the
    // spacing of large floats, so there it need not hold.)
    FloatEncoderClass encoder;
    Configure_Game_Encoders(encoder);
    for (int index : { 1, 2, 3, 6, 7, 9, 10, 11 }) {
        const FloatEncoderEntryClass& e = encoder.Get_Encoder(index);
        for (int k = 0; k <= 1000; ++k) {
            float value = e.Min + (e.Max - e.Min) * (float)k / 1000.0f + e.Step * 0.37f;
            float once = encoder.Encode_Decode(value, index);
            EXPECT_EQ(encoder.Encode_Decode(once, index), once) << index << " " << value;
        }
    }
}
