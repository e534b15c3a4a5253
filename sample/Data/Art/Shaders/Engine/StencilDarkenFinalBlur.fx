// Soft shadows, second step: the copy of the picture (on stages 0 to 3) darkened by
// the shadow colour as far as its blurred alpha says: four taps around each pixel.
#include "PrimCommon.fxh"
float4 Resolution : RESOLUTION_CONSTANTS;   // width, height, half a texel across and down

float4 Blur_PS(float4 color : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    float2 step = Resolution.zw * 2.0f;
    float lit = tex2D(BaseSampler, uv + float2(-step.x, -step.y)).a + tex2D(BaseSampler, uv + float2(step.x, -step.y)).a +
                tex2D(BaseSampler, uv + float2(-step.x, step.y)).a + tex2D(BaseSampler, uv + float2(step.x, step.y)).a;
    float3 scene = tex2D(BaseSampler, uv).rgb;
    return float4(scene * lerp(color.rgb, float3(1.0f, 1.0f, 1.0f), lit * 0.25f), 1.0f);
}

#define BLUR_STATES \
    ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; Lighting = FALSE; StencilEnable = FALSE; \
    AlphaBlendEnable = FALSE; ColorWriteEnable = 15;

technique Shader < string LOD = "DX9"; >
{
    pass P0 { BLUR_STATES VertexShader = compile vs_2_0 Prim_VS(); PixelShader = compile ps_2_0 Blur_PS(); }
}

// Level 0 darkens with the hard stencil test already: the copy goes back unchanged.
technique FixedFunction < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        BLUR_STATES
        ColorOp[0] = SELECTARG1; ColorArg1[0] = TEXTURE; AlphaOp[0] = SELECTARG1; AlphaArg1[0] = TEXTURE;
        ColorOp[1] = DISABLE; AlphaOp[1] = DISABLE;
        VertexShader = NULL; PixelShader = NULL;
    }
}
