#pragma once
// Spherical-harmonic lighting, bands 0 to 2: nine coefficients per colour channel.
// Scenes zero a set, add their ambient colour and each directional light (lights
// enter already convolved with the clamped cosine, so the result is irradiance),
// and hand the shaders one 4x4 quadratic form per channel: for a unit normal n,
// (n, 1) M (n, 1) is the lighting in that direction. The general machinery
// (Legendre polynomials, projection over a stratified sample table, presets) sits
// beside that per-frame path. Coefficient order: L0 band 0; L1-L3 band 1 in y, z, x;
// L4-L8 band 2 in xy, yz, 3z^2 - 1, xz, x^2 - y^2.

#include "ROZuv/QVMath/Matrix4.h"
#include "ROZuv/QVMath/Vector3.h"

struct SHLightingStruct
{
    Vector3 L[9];       // red, green, blue in X, Y, Z
};

struct SHSampleStruct
{
    float   Theta;      // polar angle from +Z
    float   Phi;        // azimuth from +X towards +Y
    Vector3 Direction;
    float   Basis[9];
};

// A lighting function for projection: direction in, colour out.
typedef void (*SHLightingFunction)(const Vector3& direction, Vector3* colour);

enum { SH_SAMPLE_COUNT = 10000 };

void   SH_Zero(SHLightingStruct& sh);
void   SH_Add_Ambient(SHLightingStruct& sh, const Vector3& colour);
void   SH_Add_Directional_Light(SHLightingStruct& sh, const Vector3& direction, const Vector3& colour, float intensity);
void   SH_Add(SHLightingStruct& a, const SHLightingStruct& b);
void   SH_To_Shader_Matrices(const SHLightingStruct& sh, Matrix4* red, Matrix4* green, Matrix4* blue);
// Multiplies the bands by the clamped-cosine factors pi, 2pi/3, pi/4.
void   SH_Convolve(SHLightingStruct& sh);
// Monte-Carlo projection over the sample table.
void   SH_Project(SHLightingStruct& sh, SHLightingFunction function);
void   SH_Project_Convolved(SHLightingStruct& sh, SHLightingFunction function);
void   SH_Evaluate(const SHLightingStruct& sh, const Vector3& direction, Vector3* out);
void   SH_Evaluate_Angles(const SHLightingStruct& sh, float theta, float phi, Vector3* out);
void   SH_Set_Grace_Cathedral(SHLightingStruct& sh);
void   SH_Set_Eucalyptus_Grove(SHLightingStruct& sh);
void   SH_Set_St_Peters(SHLightingStruct& sh);
// Sample 0-9999 of the table, built on first use.
const SHSampleStruct& SH_Get_Sample(int index);
void   SH_Basis(const Vector3& direction, float* out);
float  SH_K(int l, int m);
float  SH_Legendre(int l, int m, float x);
double SH_Real(int l, int m, float theta, float phi);
