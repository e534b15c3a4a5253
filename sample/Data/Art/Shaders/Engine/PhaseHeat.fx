// The heat phase: distortion vectors blended into the neutral image, depth tested, not written.
technique Phase < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        ZEnable = TRUE; ZWriteEnable = FALSE; ZFunc = LESSEQUAL; AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; StencilEnable = FALSE; ColorWriteEnable = 15;
    }
}
