// Bloom: the bright part of the scene (pass 0), blurred wider at every iteration
// (pass 1, a quarter of the screen in size), added back onto the scene (pass 2).
#include "QuadCommon.fxh"
texture SceneTexture;
sampler2D SceneSampler = sampler_state
{
    Texture = <SceneTexture>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP;
};
float BloomStrength = 1.0f;
float BloomCutoff = 0.7f;
float BloomSize = 1.0f;
float BloomIteration = 0.0f;

float4 Reduce_PS(float2 uv : TEXCOORD0) : COLOR
{
    float3 c = tex2D(SceneSampler, uv).rgb;
    return float4(saturate((c - BloomCutoff) / max(1.0f - BloomCutoff, 0.001f)), 1.0f);
}

float4 Iterate_PS(float2 uv : TEXCOORD0) : COLOR
{
    float2 d = Resolution.zw * 2.0f * BloomSize * (BloomIteration + 0.5f);
    float4 sum = tex2D(SceneSampler, uv + float2(-d.x, -d.y)) + tex2D(SceneSampler, uv + float2(d.x, -d.y)) +
                 tex2D(SceneSampler, uv + float2(-d.x, d.y)) + tex2D(SceneSampler, uv + float2(d.x, d.y));
    return sum * 0.25f;
}

float4 Composite_PS(float2 uv : TEXCOORD0) : COLOR
{
    return float4(tex2D(SceneSampler, uv).rgb * BloomStrength, 1.0f);
}

technique Bloom < string LOD = "DX9"; >
{
    pass Reduce { QUAD_STATES AlphaBlendEnable = FALSE; VertexShader = compile vs_2_0 Quad_VS(); PixelShader = compile ps_2_0 Reduce_PS(); }
    pass Iterate { QUAD_STATES AlphaBlendEnable = FALSE; VertexShader = compile vs_2_0 Quad_VS(); PixelShader = compile ps_2_0 Iterate_PS(); }
    pass Composite
    {
        QUAD_STATES AlphaBlendEnable = TRUE; SrcBlend = ONE; DestBlend = ONE;
        VertexShader = compile vs_2_0 Quad_VS(); PixelShader = compile ps_2_0 Composite_PS();
    }
}
