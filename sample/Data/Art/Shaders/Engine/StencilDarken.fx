// Shadow darkening: the screen quad in the shadow colour multiplies the picture
// wherever the shadow volumes left the stencil count above zero.
#include "PrimCommon.fxh"

float4 Shadow_PS(float4 color : COLOR0) : COLOR { return float4(color.rgb, 1.0f); }

#define DARKEN_STATES \
    ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; Lighting = FALSE; \
    StencilEnable = TRUE; TwoSidedStencilMode = FALSE; StencilFunc = NOTEQUAL; StencilRef = 0; \
    StencilPass = KEEP; StencilFail = KEEP; StencilZFail = KEEP; \
    AlphaBlendEnable = TRUE; SrcBlend = DESTCOLOR; DestBlend = ZERO; ColorWriteEnable = 7;

technique Shader < string LOD = "DX8"; >
{
    pass P0 { DARKEN_STATES VertexShader = compile vs_1_1 Prim_VS(); PixelShader = compile ps_1_1 Shadow_PS(); }
}

technique FixedFunction < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        DARKEN_STATES
        ColorOp[0] = SELECTARG1; ColorArg1[0] = DIFFUSE; AlphaOp[0] = SELECTARG1; AlphaArg1[0] = DIFFUSE;
        ColorOp[1] = DISABLE; AlphaOp[1] = DISABLE;
        VertexShader = NULL; PixelShader = NULL;
    }
}
