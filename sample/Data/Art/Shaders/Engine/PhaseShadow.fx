// The shadow phase: shadow volumes count into the stencil (depth-fail, both faces at once), nothing else is written.
technique Phase < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        ZEnable = TRUE; ZWriteEnable = FALSE; ZFunc = LESS; AlphaBlendEnable = FALSE; ColorWriteEnable = 0;
        CullMode = NONE; StencilEnable = TRUE; TwoSidedStencilMode = TRUE; StencilRef = 1;
        StencilMask = 0xFFFFFFFF; StencilWriteMask = 0xFFFFFFFF;
        StencilFunc = ALWAYS; StencilPass = KEEP; StencilFail = KEEP; StencilZFail = DECR;
        CCW_StencilFunc = ALWAYS; CCW_StencilPass = KEEP; CCW_StencilFail = KEEP; CCW_StencilZFail = INCR;
    }
}
