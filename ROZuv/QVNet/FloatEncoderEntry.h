#pragma once
// One float quantiser of the network and replay format: values between Min and Max
// travel as unsigned integers of Bits bits on a grid of Step. Encoding clamps to the
// range and rounds to the nearest step (halves up); decoding snaps values within
// one step of zero to exactly 0. All arithmetic is single precision in a fixed
// order except where a step says double, so every machine gets the same bits.

#include <cstdint>

class FloatEncoderEntryClass
{
public:
    FloatEncoderEntryClass() : Min(0.0f), Max(0.0f), Step(0.0f), Bits(0) {}

    // Min 0, Max 1 (0 for 33 bits), Step 1: the raw setting of the first entry.
    void     Init_Bits(int bits);
    // The bit width follows from the range and the requested step; the effective
    // step is never larger than requested and the top code is never produced.
    void     Configure(float min, float max, float step);

    uint32_t Encode(float value) const;
    float    Decode(uint32_t units) const;
    int      Get_Bits() const { return Bits; }

    float   Min;
    float   Max;
    float   Step;
    int32_t Bits;
};
