// Alpha-blended decal primitives with a bump map on stage 1 lit by the key light.
// Without pixel programs the technique "t0" draws them lit per vertex.
#include "LitCommon.fxh"
sampler2D BumpSampler : register(s1);

float4 Bump_PS(float4 color : COLOR0, float2 uv : TEXCOORD0, float3 light : TEXCOORD1) : COLOR
{
    float3 normal = tex2D(BumpSampler, uv).xyz * 2.0f - 1.0f;
    float4 base = tex2D(BaseSampler, uv);
    float lit = saturate(dot(normal, normalize(light)));
    return float4(base.rgb * color.rgb * (AmbientColor.rgb + KeyLightColor.rgb * lit), base.a * color.a);
}

technique Bump < string LOD = "DX9"; >
{
    pass P0
    {
        AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; ZWriteEnable = FALSE;
        Lighting = FALSE;
        VertexShader = compile vs_2_0 Lit_VS();
        PixelShader = compile ps_2_0 Bump_PS();
    }
}

technique t0 < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; ZWriteEnable = FALSE;
        LIT_FIXED_FUNCTION_STATES
    }
}
