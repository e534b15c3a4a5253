// Spherical-harmonic lighting.
#include <gtest/gtest.h>

#include <cmath>

#include "ROZuv/QVMath/SHLighting.h"

namespace
{
    // (n, 1) M (n, 1)
    float Quadratic_Form(const Matrix4& m, const Vector3& n)
    {
        const float v[4] = { n.X, n.Y, n.Z, 1.0f };
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) sum += v[i] * m[i][j] * v[j];
        }
        return sum;
    }

    void Constant_White(const Vector3&, Vector3* colour) { colour->Set(1.0f, 1.0f, 1.0f); }
    void Sky_From_Above(const Vector3& d, Vector3* colour)
    {
        float up = d.Z > 0.0f ? d.Z : 0.0f;
        colour->Set(up, 0.5f * up, 0.0f);
    }

    const Vector3 NORMALS[] = {
        Vector3(0, 0, 1), Vector3(0, 0, -1), Vector3(1, 0, 0), Vector3(0, -1, 0),
        Vector3(0.6f, 0.0f, 0.8f), Vector3(0.48f, 0.6f, 0.64f),
    };
}

TEST(SHLighting, AmbientEvaluatesToItsColourEverywhere)
{
    SHLightingStruct sh;
    SH_Zero(sh);
    SH_Add_Ambient(sh, Vector3(1, 1, 1));
    Matrix4 red, green, blue;
    SH_To_Shader_Matrices(sh, &red, &green, &blue);
    for (const Vector3& n : NORMALS) {
        EXPECT_NEAR(Quadratic_Form(red, n), 1.0f, 1e-5f);
        EXPECT_NEAR(Quadratic_Form(blue, n), 1.0f, 1e-5f);
    }
}

TEST(SHLighting, DirectionalLightGivesTheClampedCosine)
{
    SHLightingStruct sh;
    SH_Zero(sh);
    SH_Add_Directional_Light(sh, Vector3(0, 0, 1), Vector3(1, 1, 1), 1.0f);
    Matrix4 red, green, blue;
    SH_To_Shader_Matrices(sh, &red, &green, &blue);
    const float above = 0.282095f * 0.282095f * 3.141593f + 0.488603f * 0.488603f * 2.094395f
                      + 0.315392f * 0.315392f * 0.785398f * 4.0f;
    EXPECT_NEAR(Quadratic_Form(red, Vector3(0, 0, 1)), above, 1e-5f);
    EXPECT_NEAR(above, 1.0625f, 1e-3f);
    EXPECT_NEAR(Quadratic_Form(green, Vector3(0, 0, -1)), 0.0625f, 1e-3f);

    // The matrices agree with direct evaluation of the coefficients.
    SH_Add_Directional_Light(sh, Vector3(0.6f, 0.0f, -0.8f), Vector3(0.2f, 0.5f, 1.0f), 2.0f);
    SH_Add_Ambient(sh, Vector3(0.1f, 0.2f, 0.3f));
    SH_To_Shader_Matrices(sh, &red, &green, &blue);
    for (const Vector3& n : NORMALS) {
        Vector3 direct;
        SH_Evaluate(sh, n, &direct);
        EXPECT_NEAR(Quadratic_Form(red, n), direct.X, 1e-4f);
        EXPECT_NEAR(Quadratic_Form(green, n), direct.Y, 1e-4f);
        EXPECT_NEAR(Quadratic_Form(blue, n), direct.Z, 1e-4f);
    }
}

TEST(SHLighting, ProjectionRecoversKnownFunctions)
{
    SHLightingStruct sh;
    SH_Project(sh, Constant_White);
    // A constant projects onto band 0 only: L0 = 4pi * 0.282095.
    EXPECT_NEAR(sh.L[0].X, 12.566371f * 0.282095f, 0.01f);
    for (int i = 1; i < 9; ++i) EXPECT_NEAR(sh.L[i].X, 0.0f, 0.05f) << i;
    Vector3 value;
    SH_Evaluate(sh, Vector3(0, 0, 1), &value);
    EXPECT_NEAR(value.X, 1.0f, 0.05f);

    SH_Project(sh, Sky_From_Above);
    SH_Evaluate(sh, Vector3(0, 0, 1), &value);
    EXPECT_GT(value.X, 0.8f);
    SH_Evaluate_Angles(sh, 3.1415927f, 0.0f, &value);
    EXPECT_LT(value.X, 0.2f);
    EXPECT_NEAR(value.Y, 0.5f * value.X, 1e-5f);
}

TEST(SHLighting, SampleTable)
{
    for (int index : { 0, 1, 4999, 9999 }) {
        const SHSampleStruct& s = SH_Get_Sample(index);
        EXPECT_NEAR(s.Direction.Length(), 1.0f, 1e-5f);
        EXPECT_GE(s.Theta, 0.0f);
        EXPECT_LE(s.Theta, 3.1415927f);
        EXPECT_EQ(s.Basis[0], 0.282095f);
        EXPECT_FLOAT_EQ(s.Basis[2], 0.488603f * s.Direction.Z);
    }
}

TEST(SHLighting, PolynomialsAndConstants)
{
    EXPECT_EQ(SH_Legendre(0, 0, 0.3f), 1.0f);
    EXPECT_EQ(SH_Legendre(1, 1, 0.0f), -1.0f);
    EXPECT_FLOAT_EQ(SH_Legendre(2, 0, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(SH_Legendre(2, 0, 0.5f), 0.5f * (3.0f * 0.25f - 1.0f));
    EXPECT_FLOAT_EQ(SH_Legendre(3, 1, 0.5f), -1.5f * (5.0f * 0.25f - 1.0f) * std::sqrt(0.75f));
    EXPECT_NEAR(SH_K(0, 0), 0.282095f, 1e-6f);
    // The real harmonics match the fixed basis constants.
    EXPECT_NEAR(SH_Real(1, 0, 0.0f, 0.0f), 0.488603, 1e-5);
    EXPECT_NEAR(SH_Real(2, 2, 1.5707964f, 0.0f), 0.546274, 1e-5);
}

TEST(SHLighting, PresetsAreConvolved)
{
    SHLightingStruct sh;
    SH_Set_Grace_Cathedral(sh);
    EXPECT_FLOAT_EQ(sh.L[0].X, 0.78908f * 3.141593f);
    EXPECT_FLOAT_EQ(sh.L[1].Z, 0.60488f * 2.094395f);
    EXPECT_FLOAT_EQ(sh.L[8].Z, -0.30374f * 0.785398f);
    SH_Set_Eucalyptus_Grove(sh);
    EXPECT_FLOAT_EQ(sh.L[0].Z, 0.45f * 3.141593f);
    SH_Set_St_Peters(sh);
    EXPECT_FLOAT_EQ(sh.L[6].Y, -0.08f * 0.785398f);
    SHLightingStruct twice = sh;
    SH_Add(twice, sh);
    EXPECT_FLOAT_EQ(twice.L[6].Y, 2.0f * sh.L[6].Y);
}
