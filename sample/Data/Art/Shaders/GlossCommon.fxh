// Gloss lighting of model meshes: the fill lights as spherical-harmonic quadratic
// forms, the key light as a lambert term with a specular highlight, the base
// texture's alpha as the gloss mask.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4   EyeObjPosition : EYE_OBJ_POSITION;
float4   KeyLightDir : DIR_LIGHT_OBJ_VEC_0;        // towards the key light, object space
float4   KeyLightColor : DIR_LIGHT_DIFFUSE_0;
float4   KeyLightSpecular : DIR_LIGHT_SPECULAR_0;
float4x4 FillLight[3] : SPH_LIGHT_FILL;           // red, green, blue
float4   LightScale : LIGHT_SCALE;

float4  Color < string UIName = "Color"; > = { 1.0f, 1.0f, 1.0f, 1.0f };
float4  Specular < string UIName = "Specular"; > = { 1.0f, 1.0f, 1.0f, 1.0f };
float   Shininess < string UIName = "Shininess"; > = 16.0f;
texture BaseTexture < string UIName = "BaseTexture"; >;
sampler2D BaseSampler = sampler_state
{
    Texture = <BaseTexture>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = WRAP; AddressV = WRAP;
};

struct GLOSS_VS_OUT
{
    float4 Pos      : POSITION;
    float4 Diffuse  : COLOR0;
    float4 Specular : COLOR1;
    float2 UV       : TEXCOORD0;
};

GLOSS_VS_OUT Gloss_Light(float3 pos, float3 normal, float2 uv)
{
    GLOSS_VS_OUT o;
    o.Pos = mul(float4(pos, 1.0f), WorldViewProj);
    float4 n = float4(normal, 1.0f);
    float3 fill = float3(dot(n, mul(FillLight[0], n)), dot(n, mul(FillLight[1], n)), dot(n, mul(FillLight[2], n)));
    float lambert = saturate(dot(normal, KeyLightDir.xyz));
    float3 eye = normalize(EyeObjPosition.xyz - pos);
    float highlight = pow(saturate(dot(normal, normalize(eye + KeyLightDir.xyz))), Shininess) * (lambert > 0.0f ? 1.0f : 0.0f);
    o.Diffuse = float4((max(fill, 0.0f) + KeyLightColor.rgb * lambert) * Color.rgb * LightScale.rgb, Color.a);
    o.Specular = float4(KeyLightSpecular.rgb * Specular.rgb * highlight, 0.0f);
    o.UV = uv;
    return o;
}

float4 Gloss_PS(float4 diffuse : COLOR0, float4 specular : COLOR1, float2 uv : TEXCOORD0) : COLOR
{
    float4 base = tex2D(BaseSampler, uv);
    return float4(base.rgb * diffuse.rgb + specular.rgb * base.a, diffuse.a);
}

// Level 0: the device lights the material colour; the texture modulates it.
#define GLOSS_FIXED_FUNCTION_STATES \
    Lighting = TRUE; ColorVertex = FALSE; SpecularEnable = FALSE; \
    MaterialDiffuse = <Color>; MaterialAmbient = <Color>; \
    Texture[0] = <BaseTexture>; \
    ColorOp[0] = MODULATE; ColorArg1[0] = TEXTURE; ColorArg2[0] = DIFFUSE; \
    AlphaOp[0] = SELECTARG1; AlphaArg1[0] = DIFFUSE; \
    ColorOp[1] = DISABLE; AlphaOp[1] = DISABLE; VertexShader = NULL; PixelShader = NULL;
