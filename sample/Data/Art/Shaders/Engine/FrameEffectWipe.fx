// Linear-wipe transition: the previous scene stays on the far side of an edge that
// sweeps across the screen; VVec gives a point's signed distance from the edge and
// the gradient texture turns that distance into the previous scene's opacity.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
texture PrevSceneTexture < string UIName = "Previous scene"; >;
float   WipeFraction < string UIName = "Wipe fraction"; > = 0.0f;
float4  UVec < string UIName = "U vector"; > = { 1.0f, 0.0f, 0.0f, 0.0f };
float4  VVec < string UIName = "V vector"; > = { 0.0f, 1.0f, 0.0f, 0.0f };
texture GradientTexture < string UIName = "Gradient"; >;
float3  WipeDirection < string UIName = "Wipe direction"; > = { 0.0f, 1.0f, 0.0f };
sampler2D PrevSceneSampler = sampler_state { Texture = <PrevSceneTexture>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D GradientSampler = sampler_state { Texture = <GradientTexture>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

struct WIPE_VS_OUT { float4 Pos : POSITION; float2 UV : TEXCOORD0; float2 Edge : TEXCOORD1; };

WIPE_VS_OUT Wipe_VS(float3 pos : POSITION, float2 uv : TEXCOORD0)
{
    WIPE_VS_OUT o;
    o.Pos = mul(float4(pos, 1.0f), WorldViewProj);
    o.UV = uv;
    float4 p = float4(pos.xy, 0.0f, 1.0f);
    o.Edge = float2(dot(UVec, p), dot(VVec, p));   // along the edge, distance from it
    return o;
}

float4 Wipe_PS(float2 uv : TEXCOORD0, float2 edge : TEXCOORD1) : COLOR
{
    float opacity = tex2D(GradientSampler, float2(saturate(edge.y * 0.5f + 0.5f), 0.5f)).a;
    return float4(tex2D(PrevSceneSampler, uv).rgb, opacity);
}

#define WIPE_STATES ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; StencilEnable = FALSE; Lighting = FALSE; \
    ColorWriteEnable = 15; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;

technique Wipe < string LOD = "DX9"; >
{
    pass P0 { WIPE_STATES VertexShader = compile vs_2_0 Wipe_VS(); PixelShader = compile ps_2_0 Wipe_PS(); }
}

// Without programs the previous scene stays whole until the transition ends.
technique FixedFunction < string LOD = "FIXEDFUNCTION"; >
{
    pass P0
    {
        WIPE_STATES
        Texture[0] = <PrevSceneTexture>;
        ColorOp[0] = SELECTARG1; ColorArg1[0] = TEXTURE; AlphaOp[0] = SELECTARG1; AlphaArg1[0] = DIFFUSE;
        ColorOp[1] = DISABLE; AlphaOp[1] = DISABLE;
        VertexShader = NULL; PixelShader = NULL;
    }
}
