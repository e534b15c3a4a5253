// The default material of skinned model meshes: each vertex follows one bone. The
// packed normal carries the bone index in w (normal scaled by 16384), the packed
// coordinates are scaled by 4096. At level 0 the mesh is skinned on the CPU.
string _TAVRIN_RENDER_PHASE = "Opaque";
string _TAVRIN_VERTEX_TYPE = "tvD3dVertRSkinNU2";
string _TAVRIN_VERTEX_PROC = "RSkin";
#include "GlossCommon.fxh"
float4x3 SkinMatrices[60] : SKINMATRIXARRAY;   // one Matrix3D row per register

GLOSS_VS_OUT RSkin_VS(float3 pos : POSITION, float4 packed_normal : NORMAL, float2 packed_uv : TEXCOORD0)
{
    float4x3 bone = SkinMatrices[(int)packed_normal.w];
    float3 skinned = mul(float4(pos, 1.0f), bone);
    float3 normal = normalize(mul(packed_normal.xyz / 16384.0f, (float3x3)bone));
    return Gloss_Light(skinned, normal, packed_uv / 4096.0f);
}

technique Gloss < string LOD = "DX9"; >
{
    pass P0 { VertexShader = compile vs_2_0 RSkin_VS(); PixelShader = compile ps_2_0 Gloss_PS(); }
}

technique FixedFunction < string LOD = "FIXEDFUNCTION"; bool CPUSKIN = true; >
{
    pass P0 { GLOSS_FIXED_FUNCTION_STATES }
}
