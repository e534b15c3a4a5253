#include "ROZuv/QVMath/SHLighting.h"

#include <cmath>
#include <cstdlib>

namespace
{
    const float FACTORIALS[8] = { 1.0f, 1.0f, 2.0f, 6.0f, 24.0f, 120.0f, 720.0f, 5040.0f };

    const float PRESET_GRACE_CATHEDRAL[9][3] = {
        { 0.78908f, 0.4371f, 0.54161f }, { 0.39499f, 0.34989f, 0.60488f }, { -0.33974f, -0.18236f, -0.2694f },
        { -0.29213f, -0.05562f, 0.00944f }, { -0.11141f, -0.0509f, -0.12231f }, { -0.2624f, -0.22401f, -0.47479f },
        { -0.1557f, -0.09471f, -0.14733f }, { 0.56014f, 0.21444f, 0.13915f }, { 0.21205f, -0.05432f, -0.30374f },
    };
    const float PRESET_EUCALYPTUS_GROVE[9][3] = {
        { 0.38f, 0.43f, 0.45f }, { 0.29f, 0.36f, 0.41f }, { 0.04f, 0.03f, 0.01f },
        { -0.1f, -0.1f, -0.09f }, { -0.06f, -0.06f, -0.04f }, { 0.01f, -0.01f, -0.05f },
        { -0.09f, -0.13f, -0.15f }, { -0.06f, -0.05f, -0.04f }, { 0.02f, 0.0f, -0.05f },
    };
    const float PRESET_ST_PETERS[9][3] = {
        { 0.36f, 0.26f, 0.23f }, { 0.18f, 0.14f, 0.13f }, { -0.02f, -0.01f, 0.0f },
        { 0.03f, 0.02f, 0.01f }, { 0.02f, 0.01f, 0.0f }, { -0.05f, -0.03f, -0.01f },
        { -0.09f, -0.08f, -0.07f }, { 0.01f, 0.0f, 0.0f }, { -0.08f, -0.06f, 0.0f },
    };

    SHSampleStruct Samples[SH_SAMPLE_COUNT];
    bool SamplesBuilt = false;     // filled lazily on the main thread

    void Build_Samples()
    {
        if (SamplesBuilt) return;
        for (int i = 0; i < 100; ++i) {
            for (int j = 0; j < 100; ++j) {
                float r1 = (float)(std::rand() & 0x7FFF) / 32767.0f;
                float r2 = (float)(std::rand() & 0x7FFF) / 32767.0f;
                float x = ((float)i + r1) * 0.01f;
                float y = ((float)j + r2) * 0.01f;
                SHSampleStruct& s = Samples[i + 100 * j];
                s.Theta = 2.0f * QVMath::Acos(std::sqrt(1.0f - x));
                s.Phi = 6.2831855f * y;
                s.Direction.Set(Sin(s.Theta) * Cos(s.Phi), Sin(s.Theta) * Sin(s.Phi), Cos(s.Theta));
                SH_Basis(s.Direction, s.Basis);
            }
        }
        SamplesBuilt = true;
    }

    void Set_Preset(SHLightingStruct& sh, const float (*preset)[3])
    {
        for (int i = 0; i < 9; ++i) sh.L[i].Set(preset[i][0], preset[i][1], preset[i][2]);
        SH_Convolve(sh);
    }

    void Channel_Matrix(const float* L, Matrix4* m)
    {
        (*m)[0].Set(0.546274f * L[8], 0.546274f * L[4], 0.546274f * L[7], 0.2443015f * L[3]);
        (*m)[1].Set(0.546274f * L[4], -0.546274f * L[8], 0.546274f * L[5], 0.2443015f * L[1]);
        (*m)[2].Set(0.546274f * L[7], 0.546274f * L[5], 0.946176f * L[6], 0.2443015f * L[2]);
        (*m)[3].Set(0.2443015f * L[3], 0.2443015f * L[1], 0.2443015f * L[2], 0.282095f * L[0] - 0.315392f * L[6]);
    }
}

void SH_Zero(SHLightingStruct& sh)
{
    for (int i = 0; i < 9; ++i) sh.L[i].Set(0.0f, 0.0f, 0.0f);
}

void SH_Add_Ambient(SHLightingStruct& sh, const Vector3& colour)
{
    sh.L[0] += colour * (1.0f / 0.282095f);
}

void SH_Add_Directional_Light(SHLightingStruct& sh, const Vector3& d, const Vector3& colour, float intensity)
{
    Vector3 c = colour * intensity;
    sh.L[0] += c * 0.282095f * 3.141593f;
    sh.L[1] += c * 0.488603f * 2.094395f * d.Y;
    sh.L[2] += c * 0.488603f * 2.094395f * d.Z;
    sh.L[3] += c * 0.488603f * 2.094395f * d.X;
    sh.L[4] += c * 1.092548f * 0.785398f * d.Y * d.X;
    sh.L[5] += c * 1.092548f * 0.785398f * d.Z * d.Y;
    sh.L[6] += c * 0.315392f * 0.785398f * (3.0f * d.Z * d.Z - 1.0f);
    sh.L[7] += c * 1.092548f * 0.785398f * d.X * d.Z;
    sh.L[8] += c * 0.546274f * 0.785398f * (d.X * d.X - d.Y * d.Y);
}

void SH_Add(SHLightingStruct& a, const SHLightingStruct& b)
{
    for (int i = 0; i < 9; ++i) a.L[i] += b.L[i];
}

void SH_To_Shader_Matrices(const SHLightingStruct& sh, Matrix4* red, Matrix4* green, Matrix4* blue)
{
    Matrix4* out[3] = { red, green, blue };
    for (int channel = 0; channel < 3; ++channel) {
        float L[9];
        for (int i = 0; i < 9; ++i) L[i] = sh.L[i][channel];
        Channel_Matrix(L, out[channel]);
    }
}

void SH_Convolve(SHLightingStruct& sh)
{
    sh.L[0] *= 3.141593f;
    for (int i = 1; i <= 3; ++i) sh.L[i] *= 2.094395f;
    for (int i = 4; i <= 8; ++i) sh.L[i] *= 0.785398f;
}

void SH_Project(SHLightingStruct& sh, SHLightingFunction function)
{
    SH_Zero(sh);
    Build_Samples();
    for (int s = 0; s < SH_SAMPLE_COUNT; ++s) {
        Vector3 colour(0.0f, 0.0f, 0.0f);
        function(Samples[s].Direction, &colour);
        for (int k = 0; k < 9; ++k) sh.L[k] += colour * Samples[s].Basis[k];
    }
    for (int k = 0; k < 9; ++k) sh.L[k] *= 12.566371f / (float)SH_SAMPLE_COUNT;
}

void SH_Project_Convolved(SHLightingStruct& sh, SHLightingFunction function)
{
    SH_Project(sh, function);
    SH_Convolve(sh);
}

void SH_Evaluate(const SHLightingStruct& sh, const Vector3& direction, Vector3* out)
{
    float basis[9];
    SH_Basis(direction, basis);
    Vector3 sum(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 9; ++i) sum += sh.L[i] * basis[i];
    *out = sum;
}

void SH_Evaluate_Angles(const SHLightingStruct& sh, float theta, float phi, Vector3* out)
{
    Vector3 direction(Sin(theta) * Cos(phi), Sin(theta) * Sin(phi), Cos(theta));
    SH_Evaluate(sh, direction, out);
}

void SH_Set_Grace_Cathedral(SHLightingStruct& sh) { Set_Preset(sh, PRESET_GRACE_CATHEDRAL); }
void SH_Set_Eucalyptus_Grove(SHLightingStruct& sh) { Set_Preset(sh, PRESET_EUCALYPTUS_GROVE); }
void SH_Set_St_Peters(SHLightingStruct& sh) { Set_Preset(sh, PRESET_ST_PETERS); }

const SHSampleStruct& SH_Get_Sample(int index)
{
    Build_Samples();
    return Samples[index];
}

void SH_Basis(const Vector3& d, float* out)
{
    out[0] = 0.282095f;
    out[1] = 0.488603f * d.Y;
    out[2] = 0.488603f * d.Z;
    out[3] = 0.488603f * d.X;
    out[4] = 1.092548f * d.X * d.Y;
    out[5] = 1.092548f * d.Y * d.Z;
    out[6] = 0.315392f * (3.0f * d.Z * d.Z - 1.0f);
    out[7] = 1.092548f * d.X * d.Z;
    out[8] = 0.546274f * (d.X * d.X - d.Y * d.Y);
}

float SH_K(int l, int m)
{
    float numerator = (float)(2 * l + 1) * FACTORIALS[l - m];
    float denominator = 12.566371f * FACTORIALS[l + m];
    return std::sqrt(numerator / denominator);
}

float SH_Legendre(int l, int m, float x)
{
    float pmm = 1.0f;
    if (m > 0) {
        float s = std::sqrt((1.0f - x) * (1.0f + x));
        float f = 1.0f;
        for (int i = 0; i < m; ++i) {
            pmm = pmm * (-f * s);
            f = f + 2.0f;
        }
    }
    if (l == m) return pmm;
    float pmm1 = x * (float)(2 * m + 1) * pmm;
    if (l == m + 1) return pmm1;
    float p = 0.0f;
    for (int ll = m + 2; ll <= l; ++ll) {
        p = ((float)(2 * ll - 1) * x * pmm1 - (float)(ll + m - 1) * pmm) / (float)(ll - m);
        pmm = pmm1;
        pmm1 = p;
    }
    return p;
}

double SH_Real(int l, int m, float theta, float phi)
{
    // Lighting for rendering only: the library cosine is fine here.
    const double sqrt2 = std::sqrt(2.0);
    float c = Cos(theta);
    if (m == 0) return (double)SH_K(l, 0) * (double)SH_Legendre(l, 0, c);
    if (m > 0) return sqrt2 * (double)SH_K(l, m) * std::cos((double)m * phi) * (double)SH_Legendre(l, m, c);
    return sqrt2 * (double)SH_K(l, -m) * std::sin((double)(-m) * phi) * (double)SH_Legendre(l, -m, c);
}
