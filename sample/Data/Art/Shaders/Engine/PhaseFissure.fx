// The fissure phase: opaque cracks in the ground, depth tested and written.
technique Phase < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        ZEnable = TRUE; ZWriteEnable = TRUE; ZFunc = LESSEQUAL; AlphaBlendEnable = FALSE;
        StencilEnable = FALSE; ColorWriteEnable = 15;
    }
}
