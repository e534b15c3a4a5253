#include "ROZuv/QVMath/DirectionTable.h"

#include <cmath>

#include "ROZuv/QVMath/HaltonSequence.h"

namespace
{
    constexpr int TABLE_SIZE = 256;

    Vector3 SphereTable[TABLE_SIZE];
    Vector3 HemisphereTable[TABLE_SIZE];
    Vector3 CosineHemisphereTable[TABLE_SIZE];
    // Filled lazily without a lock: the users (terrain normals) run on the main thread.
    bool TablesBuilt = false;

    void Build_Tables()
    {
        if (TablesBuilt) return;
        HaltonSequenceClass seq2(2, 0);
        HaltonSequenceClass seq3(3, 0);
        for (int k = 0; k < TABLE_SIZE - 1; ++k) {
            float a = seq2.Next();
            float b = seq3.Next();
            float phi = 6.2831855f * a;
            float c = Cos(phi);
            float s = Sin(phi);
            float ring = std::sqrt(b * (1.0f - b));
            SphereTable[k].Set(2.0f * c * ring, 2.0f * s * ring, 1.0f - 2.0f * b);
            float hemi = std::sqrt(1.0f - b * b);
            HemisphereTable[k].Set(c * hemi, s * hemi, b);
            float cosine = std::sqrt(1.0f - b);
            CosineHemisphereTable[k].Set(c * cosine, s * cosine, std::sqrt(b));
        }
        SphereTable[TABLE_SIZE - 1].Set(0.0f, 0.0f, 1.0f);
        HemisphereTable[TABLE_SIZE - 1].Set(0.0f, 0.0f, 1.0f);
        CosineHemisphereTable[TABLE_SIZE - 1].Set(0.0f, 0.0f, 1.0f);
        TablesBuilt = true;
    }

    // The first entry with the largest dot product wins.
    uint8_t Encode(const Vector3* table, const Vector3& direction)
    {
        Build_Tables();
        float best = -3.4028235e38f;
        int index = 0;
        for (int i = 0; i < TABLE_SIZE; ++i) {
            float d = Vector3::Dot_Product(direction, table[i]);
            if (best < d) {
                best = d;
                index = i;
            }
        }
        return (uint8_t)index;
    }
}

uint8_t Direction_To_Byte_Sphere(const Vector3& direction) { return Encode(SphereTable, direction); }
uint8_t Direction_To_Byte_Hemisphere(const Vector3& direction) { return Encode(HemisphereTable, direction); }
uint8_t Direction_To_Byte_Cosine_Hemisphere(const Vector3& direction) { return Encode(CosineHemisphereTable, direction); }

const Vector3& Byte_To_Direction_Sphere(uint8_t index) { Build_Tables(); return SphereTable[index]; }
const Vector3& Byte_To_Direction_Hemisphere(uint8_t index) { Build_Tables(); return HemisphereTable[index]; }
const Vector3& Byte_To_Direction_Cosine_Hemisphere(uint8_t index) { Build_Tables(); return CosineHemisphereTable[index]; }
