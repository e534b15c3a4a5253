// Lit primitive vertices (position, normal, colour, one coordinate pair): the colour
// lit by the key light and the ambient level; the texture is the one on stage 0.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4   KeyLightDir   : DIR_LIGHT_OBJ_VEC_0;   // towards the key light, object space
float4   KeyLightColor : DIR_LIGHT_DIFFUSE_0;
float4   AmbientColor  : GLOBAL_AMBIENT;
sampler2D BaseSampler : register(s0);

struct LIT_VS_OUT
{
    float4 Pos      : POSITION;
    float4 Color    : COLOR0;
    float2 UV       : TEXCOORD0;
    float3 LightDir : TEXCOORD1;
};

LIT_VS_OUT Lit_VS(float3 pos : POSITION, float3 normal : NORMAL, float4 color : COLOR0, float2 uv : TEXCOORD0)
{
    LIT_VS_OUT o;
    o.Pos = mul(float4(pos, 1.0f), WorldViewProj);
    float lit = saturate(dot(normal, KeyLightDir.xyz));
    o.Color = float4(color.rgb * (AmbientColor.rgb + KeyLightColor.rgb * lit), color.a);
    o.UV = uv;
    o.LightDir = KeyLightDir.xyz;
    return o;
}

float4 Lit_PS(float4 color : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(BaseSampler, uv) * color;
}

// The device lights the vertex colour at level 0; the renderer switches vertex
// colours off again when the kind ends.
#define LIT_FIXED_FUNCTION_STATES \
    Lighting = TRUE; ColorVertex = TRUE; DiffuseMaterialSource = COLOR1; AmbientMaterialSource = COLOR1; \
    ColorOp[0] = MODULATE; ColorArg1[0] = TEXTURE; ColorArg2[0] = DIFFUSE; \
    AlphaOp[0] = MODULATE; AlphaArg1[0] = TEXTURE; AlphaArg2[0] = DIFFUSE; \
    ColorOp[1] = DISABLE; AlphaOp[1] = DISABLE; VertexShader = NULL; PixelShader = NULL;
