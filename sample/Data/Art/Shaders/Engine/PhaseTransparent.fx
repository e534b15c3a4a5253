// The transparent phase: blended back to front, depth tested, not written.
technique Phase < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        ZEnable = TRUE; ZWriteEnable = FALSE; ZFunc = LESSEQUAL; AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; StencilEnable = FALSE; ColorWriteEnable = 15;
    }
}
