// Alpha-fade transition: the previous scene over the new one, as opaque as the quad's
// alpha, which fades out over the transition.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
texture PrevSceneTexture < string UIName = "Previous scene"; >;
sampler2D PrevSceneSampler = sampler_state { Texture = <PrevSceneTexture>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };

struct FADE_VS_OUT { float4 Pos : POSITION; float4 Color : COLOR0; float2 UV : TEXCOORD0; };

FADE_VS_OUT Fade_VS(float3 pos : POSITION, float4 color : COLOR0, float2 uv : TEXCOORD0)
{
    FADE_VS_OUT o;
    o.Pos = mul(float4(pos, 1.0f), WorldViewProj);
    o.Color = color;
    o.UV = uv;
    return o;
}

float4 Fade_PS(float4 color : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    return float4(tex2D(PrevSceneSampler, uv).rgb, color.a);
}

#define FADE_STATES ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; StencilEnable = FALSE; Lighting = FALSE; \
    ColorWriteEnable = 15; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;

technique Fade < string LOD = "DX8"; >
{
    pass P0 { FADE_STATES VertexShader = compile vs_1_1 Fade_VS(); PixelShader = compile ps_1_1 Fade_PS(); }
}

technique FixedFunction < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        FADE_STATES
        Texture[0] = <PrevSceneTexture>;
        ColorOp[0] = SELECTARG1; ColorArg1[0] = TEXTURE; AlphaOp[0] = SELECTARG1; AlphaArg1[0] = DIFFUSE;
        ColorOp[1] = DISABLE; AlphaOp[1] = DISABLE;
        VertexShader = NULL; PixelShader = NULL;
    }
}
