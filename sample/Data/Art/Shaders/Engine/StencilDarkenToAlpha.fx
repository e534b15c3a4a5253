// Soft shadows, first step: the shadowed pixels get alpha 0 (the quad's alpha) in
// the picture, colours untouched, for the blur to soften.
#include "PrimCommon.fxh"

float4 Alpha_PS(float4 color : COLOR0) : COLOR { return color; }

technique Shader < string LOD = "DX8"; >
{
    pass P0
    {
        ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; Lighting = FALSE;
        StencilEnable = TRUE; TwoSidedStencilMode = FALSE; StencilFunc = NOTEQUAL; StencilRef = 0;
        StencilPass = KEEP; StencilFail = KEEP; StencilZFail = KEEP;
        AlphaBlendEnable = FALSE; ColorWriteEnable = 8;
        VertexShader = compile vs_1_1 Prim_VS();
        PixelShader = compile ps_1_1 Alpha_PS();
    }
}
