// The renderer's full-screen quad: positions only, -1..1 across the target;
// coordinates follow from them, moved by half a texel so texels meet pixels.
float4 Resolution : RESOLUTION_CONSTANTS;   // width, height, half a texel across and down

struct QUAD_VS_OUT
{
    float4 Pos : POSITION;
    float2 UV  : TEXCOORD0;
};

QUAD_VS_OUT Quad_VS(float2 pos : POSITION)
{
    QUAD_VS_OUT o;
    o.Pos = float4(pos, 0.5f, 1.0f);
    o.UV = float2(pos.x * 0.5f + 0.5f, 0.5f - pos.y * 0.5f) + Resolution.zw;
    return o;
}

#define QUAD_STATES ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; StencilEnable = FALSE; \
    AlphaTestEnable = FALSE; ColorWriteEnable = 15;
