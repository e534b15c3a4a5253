// Alpha-blended primitives with scan lines: a line texture, named by its annotation,
// repeated down the primitive and multiplied in on stage 1.
#include "PrimCommon.fxh"
float ScanlineRepeat < string UIName = "Scan line repeat"; > = 64.0f;
texture ScanlineTexture < string texture_filename = "w_scanlines.tga"; >;
sampler2D ScanlineSampler : register(s1) = sampler_state
{
    Texture = <ScanlineTexture>;
    AddressU = WRAP;
    AddressV = WRAP;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
};

float4 Scanline_PS(float4 color : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(BaseSampler, uv) * tex2D(ScanlineSampler, float2(uv.x, uv.y * ScanlineRepeat)) * color;
}

technique Shader < string LOD = "DX8"; >
{
    pass P0
    {
        AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; ZWriteEnable = FALSE;
        Lighting = FALSE;
        VertexShader = compile vs_1_1 Prim_VS();
        PixelShader = compile ps_2_0 Scanline_PS();
    }
}

// Stage 1 reads the primitive's own coordinates; the renderer gives the stage its
// own coordinate set back when the kind ends.
technique FixedFunction < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; ZWriteEnable = FALSE;
        Lighting = FALSE;
        Texture[1] = <ScanlineTexture>;
        ColorOp[0] = MODULATE; ColorArg1[0] = TEXTURE; ColorArg2[0] = DIFFUSE;
        AlphaOp[0] = MODULATE; AlphaArg1[0] = TEXTURE; AlphaArg2[0] = DIFFUSE;
        TexCoordIndex[1] = 0;
        ColorOp[1] = MODULATE; ColorArg1[1] = TEXTURE; ColorArg2[1] = CURRENT;
        AlphaOp[1] = SELECTARG2; AlphaArg2[1] = CURRENT;
        VertexShader = NULL; PixelShader = NULL;
    }
}
