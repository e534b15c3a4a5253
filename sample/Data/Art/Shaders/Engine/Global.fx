// The device state every scene starts from (one pass, run at each scene begin).
technique Global < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        ZEnable = TRUE; ZWriteEnable = TRUE; ZFunc = LESSEQUAL;
        AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE; StencilEnable = FALSE; TwoSidedStencilMode = FALSE;
        ColorWriteEnable = 15; Lighting = FALSE; SpecularEnable = FALSE;
        MinFilter[0] = LINEAR; MagFilter[0] = LINEAR; MipFilter[0] = LINEAR;
        MinFilter[1] = LINEAR; MagFilter[1] = LINEAR; MipFilter[1] = LINEAR;
        MinFilter[2] = LINEAR; MagFilter[2] = LINEAR; MipFilter[2] = LINEAR;
        MinFilter[3] = LINEAR; MagFilter[3] = LINEAR; MipFilter[3] = LINEAR;
    }
}
