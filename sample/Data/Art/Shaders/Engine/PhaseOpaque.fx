// The opaque phases: depth tested and written, no blending.
technique Phase < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        ZEnable = TRUE; ZWriteEnable = TRUE; ZFunc = LESSEQUAL; AlphaBlendEnable = FALSE;
        StencilEnable = FALSE; ColorWriteEnable = 15;
    }
}
