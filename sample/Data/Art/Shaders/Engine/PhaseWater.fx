// The water phase: blended over the ground below, depth tested, not written.
technique Phase < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        ZEnable = TRUE; ZWriteEnable = FALSE; ZFunc = LESSEQUAL; AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; StencilEnable = FALSE; ColorWriteEnable = 15;
    }
}
