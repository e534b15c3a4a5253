// Primitive vertices (position, colour, one coordinate pair) through the current
// world, view and projection; the texture is whatever the drawing code set on
// stage 0.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
sampler2D BaseSampler : register(s0);

struct PRIM_VS_OUT
{
    float4 Pos   : POSITION;
    float4 Color : COLOR0;
    float2 UV    : TEXCOORD0;
};

PRIM_VS_OUT Prim_VS(float3 pos : POSITION, float4 color : COLOR0, float2 uv : TEXCOORD0)
{
    PRIM_VS_OUT o;
    o.Pos = mul(float4(pos, 1.0f), WorldViewProj);
    o.Color = color;
    o.UV = uv;
    return o;
}

float4 Prim_PS(float4 color : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(BaseSampler, uv) * color;
}
