// Fake motion blur: the previous frame, zoomed towards the centre by the radial blur,
// blended over the new one by the blend factor.
#include "QuadCommon.fxh"
texture PrevFrameTexture;
sampler2D PrevFrameSampler = sampler_state { Texture = <PrevFrameTexture>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
float BlendFactor = 0.5f;
float RadialBlur = 0.0f;

float4 Blur_PS(float2 uv : TEXCOORD0) : COLOR
{
    float2 zoomed = 0.5f + (uv - 0.5f) * (1.0f - RadialBlur);
    return float4(tex2D(PrevFrameSampler, zoomed).rgb, BlendFactor);
}

technique Blur < string LOD = "DX9"; >
{
    pass P0
    {
        QUAD_STATES AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
        VertexShader = compile vs_2_0 Quad_VS(); PixelShader = compile ps_2_0 Blur_PS();
    }
}
