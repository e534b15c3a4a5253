// Heat distortion: the scene copy read through the distortion image, whose neutral
// colour (0.5, 0.5, 1) moves nothing.
#include "QuadCommon.fxh"
texture SceneTexture;
texture DistortionTexture;
sampler2D SceneSampler = sampler_state { Texture = <SceneTexture>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D DistortionSampler = sampler_state { Texture = <DistortionTexture>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };
float DistortionScale = 0.05f;

float4 Heat_PS(float2 uv : TEXCOORD0) : COLOR
{
    float2 shift = (tex2D(DistortionSampler, uv).rg - 0.5f) * DistortionScale;
    return float4(tex2D(SceneSampler, uv + shift).rgb, 1.0f);
}

technique Heat < string LOD = "DX9"; >
{
    pass P0 { QUAD_STATES AlphaBlendEnable = FALSE; VertexShader = compile vs_2_0 Quad_VS(); PixelShader = compile ps_2_0 Heat_PS(); }
}
