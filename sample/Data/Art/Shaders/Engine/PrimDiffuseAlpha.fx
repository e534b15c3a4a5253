// Alpha-blended primitives lit by the scene's key light (lit primitive vertices).
#include "LitCommon.fxh"

technique Shader < string LOD = "DX8"; >
{
    pass P0
    {
        AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
        Lighting = FALSE;
        VertexShader = compile vs_1_1 Lit_VS();
        PixelShader = compile ps_1_1 Lit_PS();
    }
}

technique FixedFunction < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
        LIT_FIXED_FUNCTION_STATES
    }
}
