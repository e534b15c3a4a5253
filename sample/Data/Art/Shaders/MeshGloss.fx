// The default material of rigid model meshes.
string _TAVRIN_RENDER_PHASE = "Opaque";
string _TAVRIN_VERTEX_TYPE = "tvD3dVertNU2";
string _TAVRIN_VERTEX_PROC = "Mesh";
#include "GlossCommon.fxh"

GLOSS_VS_OUT Mesh_VS(float3 pos : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0)
{
    return Gloss_Light(pos, normal, uv);
}

technique Gloss < string LOD = "DX9"; >
{
    pass P0 { VertexShader = compile vs_2_0 Mesh_VS(); PixelShader = compile ps_2_0 Gloss_PS(); }
}

technique FixedFunction < string LOD = "FIXEDFUNCTION"; >
{
    pass P0 { GLOSS_FIXED_FUNCTION_STATES }
}
