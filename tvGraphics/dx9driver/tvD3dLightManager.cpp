#include "tvGraphics/dx9driver/tvD3dLightManager.h"

#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "tvGraphics/dx9driver/tvD3dTransformManager.h"
#include "ROZuv/Assert.h"

#include <cmath>
#include <cstring>

namespace {

// The fixed distance-fade ramp a camera without its own range gets: 100000 to 150000.
constexpr float FIXED_FADE_SCALE = -1.9999999e-05f;
constexpr float FIXED_FADE_END = 150000.0f;

uint32_t Channel_Byte(float value)
{
    // Truncated; out-of-range and NaN channels are held to 0..255 so the packing never
    // converts an unrepresentable float.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<uint32_t>(value * 255.0f) & 0xFF;
}

Vector4 Transform_Normalised(const Vector4& v, const D3DMATRIX& m)
{
    Vector4 out(v.X * m.m[0][0] + v.Y * m.m[1][0] + v.Z * m.m[2][0] + v.W * m.m[3][0],
                v.X * m.m[0][1] + v.Y * m.m[1][1] + v.Z * m.m[2][1] + v.W * m.m[3][1],
                v.X * m.m[0][2] + v.Y * m.m[1][2] + v.Z * m.m[2][2] + v.W * m.m[3][2],
                v.X * m.m[0][3] + v.Y * m.m[1][3] + v.Z * m.m[2][3] + v.W * m.m[3][3]);
    float length = std::sqrt(out.X * out.X + out.Y * out.Y + out.Z * out.Z + out.W * out.W);
    if (length > 0.0f) out = out * (1.0f / length);
    return out;
}

}   // namespace

uint32_t tvD3dLightManager::Pack_Color(const Vector3& c)
{
    return 0xFF000000u | (Channel_Byte(c.X) << 16) | (Channel_Byte(c.Y) << 8) | Channel_Byte(c.Z);
}

void tvD3dLightManager::Init()
{
    _Ambient = Vector3(0, 0, 0);
    _GlobalAmbient = Vector4(1, 1, 1, 1);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        _Direction[i] = Vector3(0, 0, 1);
        _Diffuse[i] = Vector3(1, 1, 1);
        _Specular[i] = Vector3(1, 1, 1);
        _Intensity[i] = 0.5f;
        _DiffuseConst[i] = Vector4(1, 1, 1, 1);
        _SpecularConst[i] = Vector4(1, 1, 1, 1);
        _DirectionConst[i] = Vector4(0, 0, 1, 0);
    }
    SH_Zero(_FillSet);
    _ViewDirty = _ObjectDirty = _AllDirty = _FillDirty = true;
    _FogEnable = false;
    _FogStart = 10000;
    _FogEnd = 15000;
    _FadeBegin = 10000;
    _FadeEnd = 15000;
    Update_Fog_Vals();
    Update_Fade_Vals();
    _FogColor = Vector3(1, 1, 1);
    _ShadowColor = Vector3(0.5f, 0.5f, 0.5f);
    _ShadowPacked = Pack_Color(_ShadowColor);
    _ShadowExtrusion = 200;
    _Time = 0;
    Release_Device_Objects();
    _CloudU = Vector4(100, 0, 0, 0);
    _CloudV = Vector4(0, 100, 0, 0);
    _FOWU = Vector4(100, 0, 0, 0);
    _FOWV = Vector4(0, 100, 0, 0);
    _CloudUShader = _CloudVShader = _FOWUShader = _FOWVShader = Vector4(0, 0, 0, 0);
    _InFixedFunction = false;
}

void tvD3dLightManager::Shutdown() { Release_Device_Objects(); }

void tvD3dLightManager::Release_Device_Objects()
{
    _CloudTexture = nullptr;
    _FOWTexture = nullptr;
    _ReflectionTexture = nullptr;
    _RefractionTexture = nullptr;
    _SkyCubeTexture = nullptr;
}

// --- Lights ------------------------------------------------------------------------

void tvD3dLightManager::Set_Light_Context(const tvLightContextValues& context)
{
    _Ambient = context.Ambient;
    _GlobalAmbient = Vector4(_Ambient.X, _Ambient.Y, _Ambient.Z, 1);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        _Direction[i] = context.Direction[i];
        _Diffuse[i] = context.Diffuse[i];
        _Specular[i] = context.Specular[i];
        _Intensity[i] = context.Intensity[i];
        _DirectionConst[i] = Vector4(_Direction[i].X, _Direction[i].Y, _Direction[i].Z, 0);
        Vector3 d = _Diffuse[i] * _Intensity[i];
        _DiffuseConst[i] = Vector4(d.X, d.Y, d.Z, 1);
        Vector3 s = _Specular[i] * _Intensity[i] * 2.0f;
        _SpecularConst[i] = Vector4(s.X, s.Y, s.Z, 0);
    }
    _FillSet = context.FillSet;
    _FillDirty = false;
    Extract(_FillSet, _FillMatrices);
    _ViewDirty = true;
    _AllDirty = true;
}

void tvD3dLightManager::Set_Fill_Set(const SHLightingStruct& set)
{
    _FillSet = set;
    _FillDirty = false;
    Extract(_FillSet, _FillMatrices);
    _AllDirty = true;
}

void tvD3dLightManager::Get_Ambient(Vector3* colour)
{
    if (colour != nullptr) *colour = _Ambient;
}

void tvD3dLightManager::Get_Dir_Light(int index, Vector3* direction, Vector3* diffuse, Vector3* specular, float* intensity)
{
    index = Clamp_Index(index);
    if (direction != nullptr) *direction = _Direction[index];
    if (diffuse != nullptr) *diffuse = _Diffuse[index];
    if (specular != nullptr) *specular = _Specular[index];
    if (intensity != nullptr) *intensity = _Intensity[index];
}

void tvD3dLightManager::Get_Dir_Light_Vector(int index, Vector3* direction)
{
    const Vector4& v = _DirectionConst[Clamp_Index(index)];
    if (direction != nullptr) *direction = Vector3(v.X, v.Y, v.Z);
}

const Vector4& tvD3dLightManager::Get_Dir_Light_Diffuse(int index) { return _DiffuseConst[Clamp_Index(index)]; }
const Vector4& tvD3dLightManager::Get_Dir_Light_Specular(int index) { return _SpecularConst[Clamp_Index(index)]; }
const Vector4& tvD3dLightManager::Get_Dir_Light_Vec(int index) { return _DirectionConst[Clamp_Index(index)]; }

const Vector4& tvD3dLightManager::Get_Dir_Light_View_Vec(int index)
{
    if (_ViewDirty) Update_Directions(false);
    return _ViewDirection[Clamp_Index(index)];
}

const Vector4& tvD3dLightManager::Get_Dir_Light_Obj_Vec(int index)
{
    if (_ObjectDirty) Update_Directions(true);
    return _ObjectDirection[Clamp_Index(index)];
}

void tvD3dLightManager::Update_Directions(bool object_space)
{
    const D3DMATRIX& m = object_space ? tvD3dTransformManager::Get_Inverse_World_Matrix()
                                      : tvD3dTransformManager::Get_View_Matrix();
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        if (object_space) _ObjectDirection[i] = Transform_Normalised(_DirectionConst[i], m);
        else _ViewDirection[i] = Transform_Normalised(_DirectionConst[i], m);
    }
    (object_space ? _ObjectDirty : _ViewDirty) = false;
}

void tvD3dLightManager::Extract(const SHLightingStruct& set, Matrix4* out)
{
    Matrix4 extracted[3];
    SH_To_Shader_Matrices(set, &extracted[0], &extracted[1], &extracted[2]);
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) out[k][r][c] = extracted[k][c][r];
}

void tvD3dLightManager::Update_Sph_Sets()
{
    if (_FillDirty) {
        SH_Zero(_FillSet);
        SH_Add_Ambient(_FillSet, _Ambient);
        for (int i = 1; i < LIGHT_COUNT; ++i) SH_Add_Directional_Light(_FillSet, _Direction[i], _Diffuse[i], _Intensity[i]);
        Extract(_FillSet, _FillMatrices);
        _FillDirty = false;
    }
    if (_AllDirty) {
        _AllSet = _FillSet;
        SH_Add_Directional_Light(_AllSet, _Direction[0], _Diffuse[0], _Intensity[0]);
        Extract(_AllSet, _AllMatrices);
        _AllDirty = false;
    }
}

const Matrix4* tvD3dLightManager::Get_Sph_Light_All()
{
    Update_Sph_Sets();
    return _AllMatrices;
}

const Matrix4* tvD3dLightManager::Get_Sph_Light_Fill()
{
    Update_Sph_Sets();
    return _FillMatrices;
}

// --- Atmosphere --------------------------------------------------------------------

void tvD3dLightManager::Update_Fog_Vals()
{
    // An empty range (start == end) has no ramp; a neutral vector (everything fully
    // fogged at every distance would be a division by zero) keeps fog off it.
    if (_FogStart == _FogEnd) {
        _FogVals = Vector4(0, 1, 0, 0);
        return;
    }
    float scale = 1.0f / (_FogStart - _FogEnd);
    _FogVals = Vector4(scale, -_FogEnd * scale, 0, 0);
}

void tvD3dLightManager::Update_Fade_Vals()
{
    float scale, offset;
    if (_FadeBegin > -1.0f && _FadeEnd > -1.0f && _FadeBegin != _FadeEnd) {
        scale = 1.0f / (_FadeBegin - _FadeEnd);
        offset = -_FadeEnd * scale;
    } else if (_FadeBegin > -1.0f && _FadeEnd > -1.0f) {
        scale = 0.0f;   // empty range: neutral, nothing faded
        offset = 1.0f;
    } else {
        scale = FIXED_FADE_SCALE;
        offset = -FIXED_FADE_END * scale;
    }
    _FadeVals = Vector4(scale, offset, 0, 0);
}

void tvD3dLightManager::Set_Fog_Enable(bool enable)
{
    _FogEnable = enable;
    if (tvD3dDevManager::Get_D3D_Device() != nullptr) tvD3dDevManager::Set_Render_State(D3DRS_FOGENABLE, enable ? 1 : 0);
}

void tvD3dLightManager::Set_Fog_Color(const Vector3& colour)
{
    _FogColor = colour;
    if (tvD3dDevManager::Get_D3D_Device() != nullptr) tvD3dDevManager::Set_Render_State(D3DRS_FOGCOLOR, Pack_Color(colour));
}

void tvD3dLightManager::Get_Fog_Color(Vector3* colour)
{
    if (colour == nullptr) {
        Assert_Failed("set_fog_color", __FILE__, __LINE__);
        return;
    }
    *colour = _FogColor;
}

void tvD3dLightManager::Set_Fog_Range(float start, float end)
{
    _FogStart = start;
    _FogEnd = end;
    Update_Fog_Vals();
    if (tvD3dDevManager::Get_D3D_Device() != nullptr) {
        tvD3dDevManager::Set_Render_State_Float(D3DRS_FOGSTART, start);
        tvD3dDevManager::Set_Render_State_Float(D3DRS_FOGEND, end);
    }
}

void tvD3dLightManager::Get_Fog_Range(float* start, float* end)
{
    if (start != nullptr) *start = _FogStart;
    if (end != nullptr) *end = _FogEnd;
}

void tvD3dLightManager::Set_Distance_Fade_Range(float begin, float end)
{
    _FadeBegin = begin;
    _FadeEnd = end;
    Update_Fade_Vals();
}

void tvD3dLightManager::Get_Distance_Fade_Range(float* begin, float* end)
{
    if (begin != nullptr) *begin = _FadeBegin;
    if (end != nullptr) *end = _FadeEnd;
}

uint32_t tvD3dLightManager::Set_Shadow_Color(const Vector3& colour)
{
    _ShadowColor = colour;
    _ShadowPacked = Pack_Color(colour);
    return _ShadowPacked;
}

void tvD3dLightManager::Get_Shadow_Color(Vector3* colour)
{
    if (colour != nullptr) *colour = _ShadowColor;
}

void tvD3dLightManager::Set_Cloud_Texture(tvTexture* texture) { _CloudTexture = texture; }
void tvD3dLightManager::Set_FOW_Texture(tvTexture* texture) { _FOWTexture = texture; }
void tvD3dLightManager::Set_Reflection_Texture(tvTexture* texture) { _ReflectionTexture = texture; }
void tvD3dLightManager::Set_Refraction_Texture(tvTexture* texture) { _RefractionTexture = texture; }
void tvD3dLightManager::Set_Sky_Cube_Texture(tvTexture* texture) { _SkyCubeTexture = texture; }

// --- Fixed function ----------------------------------------------------------------

void tvD3dLightManager::Apply_Fixed_Function_Lights()
{
    if (_InFixedFunction) return;
    _InFixedFunction = true;
    tvD3dDevManager::Set_Render_State(D3DRS_LIGHTING, 1);
    tvD3dDevManager::Set_Render_State(D3DRS_AMBIENT, 0);
    for (int i = 0; i < LIGHT_COUNT; ++i) tvD3dDevManager::Light_Enable(i, true);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        D3DLIGHT9 light{};
        light.Type = 3;   // directional
        light.Diffuse = { _DiffuseConst[i].X, _DiffuseConst[i].Y, _DiffuseConst[i].Z, 1 };
        light.Specular = { _SpecularConst[i].X, _SpecularConst[i].Y, _SpecularConst[i].Z, 0 };
        light.Ambient = i == 0 ? D3DCOLORVALUE{ _GlobalAmbient.X, _GlobalAmbient.Y, _GlobalAmbient.Z, 1 }
                               : D3DCOLORVALUE{ 0, 0, 0, 0 };
        light.Position = { 0, 0, 0 };
        light.Direction = { -_Direction[i].X, -_Direction[i].Y, -_Direction[i].Z };
        light.Range = 1e6f;
        light.Falloff = 1;
        light.Attenuation0 = 0;
        light.Attenuation1 = 1.0f / light.Range;
        light.Attenuation2 = 0;
        light.Theta = light.Phi = 3.1415f;
        tvD3dDevManager::Set_Light(i, light);
    }
    _InFixedFunction = false;
}
