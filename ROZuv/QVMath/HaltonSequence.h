#pragma once
// Low-discrepancy sequence: Next returns the radical inverse of Index in Base (the
// base-Base digits of Index mirrored behind the point, 0 for Index 0) and then
// advances Index.

#include <cstdint>

class HaltonSequenceClass
{
public:
    explicit HaltonSequenceClass(uint32_t base = 2, uint32_t index = 0) : Base(base), Index(index) {}

    float Next()
    {
        float result = 0.0f;
        float inv_base = 1.0f / (float)Base;
        float digit_scale = inv_base;
        for (uint32_t i = Index; i > 0; i /= Base) {
            result += (float)(i % Base) * digit_scale;
            digit_scale *= inv_base;
        }
        ++Index;
        return result;
    }

    uint32_t Base;
    uint32_t Index;
};
