// The bloom phase: glow added, depth tested, not written.
technique Phase < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        ZEnable = TRUE; ZWriteEnable = FALSE; ZFunc = LESSEQUAL; AlphaBlendEnable = TRUE;
        SrcBlend = ONE; DestBlend = ONE; StencilEnable = FALSE; ColorWriteEnable = 15;
    }
}
