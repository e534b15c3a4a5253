#include "ROZuv/QVNet/FloatEncoderEntry.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "ROZuv/Assert.h"

void FloatEncoderEntryClass::Init_Bits(int bits)
{
    Step = 1.0f;
    Min = 0.0f;
    Max = bits == 33 ? 0.0f : 1.0f;
    Bits = bits;
}

void FloatEncoderEntryClass::Configure(float min, float max, float step)
{
    Min = min;
    Max = max;
    QV_ASSERT(Max - Min > FLT_EPSILON);
    QV_ASSERT(step > FLT_EPSILON);

    float floating_units = (float)(std::ceil((double)((Max - Min) / step - FLT_EPSILON)) + 1.0);
    QV_ASSERT(floating_units <= (float)UINT_MAX + FLT_EPSILON);
    uint32_t units = floating_units >= 4294967296.0f ? UINT_MAX : (uint32_t)floating_units;

    uint64_t max_units = 0;
    int bits = 0;
    while (max_units < units && bits < 64) {
        max_units += (uint64_t)1 << bits;
        ++bits;
    }
    QV_ASSERT(max_units > 0);
    QV_ASSERT(bits > 0 && bits < 32);
    Bits = bits;
    Step = (Max - Min) / (float)(max_units - 1);
}

uint32_t FloatEncoderEntryClass::Encode(float value) const
{
    if (value > Max) value = Max;
    if (value < Min) value = Min;
    float q = (value - Min) / Step;
    // Only a NaN gets past the clamp; it has no place on the grid and takes the
    // range's first code rather than an undefined conversion.
    if (!(q >= 0.0f)) return 0;
    return (uint32_t)((double)q + 0.5);
}

float FloatEncoderEntryClass::Decode(uint32_t units) const
{
    float retval = (float)units * Step;
    retval = retval + Min;
    QV_ASSERT(retval >= Min - Step);
    QV_ASSERT(retval <= Max + Step);
    if (std::fabs(retval) < Step) return 0.0f;
    return retval;
}
