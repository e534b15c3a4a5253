// The two techniques of a primitive effect: programs from DX8 on, the texture
// stages at level 0. The including file defines PRIM_STATES, its blending and
// depth writes.
technique Shader < string LOD = "DX8"; >
{
    pass P0
    {
        PRIM_STATES
        Lighting = FALSE;
        VertexShader = compile vs_1_1 Prim_VS();
        PixelShader = compile ps_1_1 Prim_PS();
    }
}

technique FixedFunction < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        PRIM_STATES
        Lighting = FALSE;
        ColorOp[0] = MODULATE;
        ColorArg1[0] = TEXTURE;
        ColorArg2[0] = DIFFUSE;
        AlphaOp[0] = MODULATE;
        AlphaArg1[0] = TEXTURE;
        AlphaArg2[0] = DIFFUSE;
        ColorOp[1] = DISABLE;
        AlphaOp[1] = DISABLE;
        VertexShader = NULL;
        PixelShader = NULL;
    }
}
