// The occluded phase: what stands behind nearer geometry, drawn only there, blended, depth kept.
technique Phase < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        ZEnable = TRUE; ZWriteEnable = FALSE; ZFunc = GREATER; AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; StencilEnable = FALSE; ColorWriteEnable = 15;
    }
}
