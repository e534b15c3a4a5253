#pragma once
// The global lights and atmosphere every shader reads.
//
// One process-wide store behind static operations: the ambient colour, three
// directional lights (light 0 the key light) with the shader constants derived from
// them, the spherical-harmonic matrices of the fill lights and of all lights, fog and
// distance-fade ranges with their shader vectors, fog and shadow colours, the shadow
// extrusion distance, the render time, and five textures with their coordinate
// vectors. Derived values are recomputed only when asked for after what they come
// from changed. It also programs the device's fixed-function lights for level-0
// techniques. Render thread only; nothing locks.

#include "platform/GraphicsTypes.h"
#include "ROZuv/QVMath/Matrix4.h"
#include "ROZuv/QVMath/SHLighting.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/QVMath/Vector4.h"
#include "ROZuv/SmartPtr.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"


// What a scene's light context hands over (ambient, three lights, the fill set).
struct tvLightContextValues
{
    Vector3          Ambient{ 0, 0, 0 };
    Vector3          Direction[3] = { { 0, 0, 1 }, { 0, 0, 1 }, { 0, 0, 1 } };
    Vector3          Diffuse[3] = { { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 } };
    Vector3          Specular[3] = { { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 } };
    float            Intensity[3] = { 0.5f, 0.5f, 0.5f };
    SHLightingStruct FillSet{};
};

class tvD3dLightManager
{
public:
    enum { LIGHT_COUNT = 3 };

    static void Init();
    static void Shutdown();
    static void Release_Device_Objects();

    // Lights.
    static void Set_Light_Context(const tvLightContextValues& context);
    static void Set_Fill_Set(const SHLightingStruct& set);
    static void Invalidate_View_Lights() { _ViewDirty = true; }
    static void Invalidate_Object_Lights() { _ObjectDirty = true; }
    static void Get_Ambient(Vector3* colour);
    static void Get_Dir_Light(int index, Vector3* direction, Vector3* diffuse, Vector3* specular, float* intensity);
    static void Get_Dir_Light_Vector(int index, Vector3* direction);
    static const Vector4& Get_Global_Ambient() { return _GlobalAmbient; }
    static const Vector4& Get_Dir_Light_Diffuse(int index);
    static const Vector4& Get_Dir_Light_Specular(int index);
    static const Vector4& Get_Dir_Light_Vec(int index);
    static const Vector4& Get_Dir_Light_View_Vec(int index);   // brought up to date first
    static const Vector4& Get_Dir_Light_Obj_Vec(int index);
    static const Matrix4* Get_Sph_Light_All();                 // red, green, blue
    static const Matrix4* Get_Sph_Light_Fill();

    // Atmosphere and shadows.
    static void  Set_Fog_Enable(bool enable);
    static bool  Get_Fog_Enable() { return _FogEnable; }
    static void  Set_Fog_Color(const Vector3& colour);
    static void  Get_Fog_Color(Vector3* colour);
    static void  Set_Fog_Range(float start, float end);
    static void  Get_Fog_Range(float* start, float* end);
    static void  Set_Distance_Fade_Range(float begin, float end);
    static void  Get_Distance_Fade_Range(float* begin, float* end);
    static const Vector4& Get_Fog_Vals() { return _FogVals; }
    static const Vector4& Get_Distance_Fade_Vals() { return _FadeVals; }
    static uint32_t Set_Shadow_Color(const Vector3& colour);
    static void  Get_Shadow_Color(Vector3* colour);
    static void  Set_Shadow_Extrusion_Distance(float distance) { _ShadowExtrusion = distance; }
    static float Get_Shadow_Extrusion_Distance() { return _ShadowExtrusion; }
    static void  Set_Time(float seconds) { _Time = seconds; }
    static float Get_Time() { return _Time; }

    // Textures and their coordinate vectors (the shader copies are what effects read).
    static void       Set_Cloud_Texture(tvTexture* texture);
    static tvTexture* Get_Cloud_Texture() { return _CloudTexture.Get(); }
    static void       Set_FOW_Texture(tvTexture* texture);
    static tvTexture* Get_FOW_Texture() { return _FOWTexture.Get(); }
    static void       Set_Reflection_Texture(tvTexture* texture);
    static tvTexture* Get_Reflection_Texture() { return _ReflectionTexture.Get(); }
    static void       Set_Refraction_Texture(tvTexture* texture);
    static tvTexture* Get_Refraction_Texture() { return _RefractionTexture.Get(); }
    static void       Set_Sky_Cube_Texture(tvTexture* texture);
    static tvTexture* Get_Sky_Cube_Texture() { return _SkyCubeTexture.Get(); }
    static void Set_Cloud_Tex_U(const Vector4& v) { _CloudU = _CloudUShader = v; }
    static void Set_Cloud_Tex_V(const Vector4& v) { _CloudV = _CloudVShader = v; }
    static void Set_FOW_Tex_U(const Vector4& v) { _FOWU = _FOWUShader = v; }
    static void Set_FOW_Tex_V(const Vector4& v) { _FOWV = _FOWVShader = v; }
    static const Vector4& Get_Cloud_Tex_U() { return _CloudU; }
    static const Vector4& Get_Cloud_Tex_V() { return _CloudV; }
    static const Vector4& Get_FOW_Tex_U() { return _FOWU; }
    static const Vector4& Get_FOW_Tex_V() { return _FOWV; }
    static const Vector4& Get_Cloud_Tex_U_Shader() { return _CloudUShader; }
    static const Vector4& Get_Cloud_Tex_V_Shader() { return _CloudVShader; }
    static const Vector4& Get_FOW_Tex_U_Shader() { return _FOWUShader; }
    static const Vector4& Get_FOW_Tex_V_Shader() { return _FOWVShader; }

    static void Apply_Fixed_Function_Lights();

    // 0xFF000000 | r << 16 | g << 8 | b, each channel truncated from 0..1 x 255.
    static uint32_t Pack_Color(const Vector3& colour);

private:
    static void Update_Fog_Vals();
    static void Update_Fade_Vals();
    static void Update_Directions(bool object_space);
    static void Update_Sph_Sets();
    static void Extract(const SHLightingStruct& set, Matrix4* out);
    static int  Clamp_Index(int index) { return index < 0 ? 0 : (index >= LIGHT_COUNT ? LIGHT_COUNT - 1 : index); }

    static inline Vector3  _Ambient{ 0, 0, 0 };
    static inline Vector4  _GlobalAmbient{ 1, 1, 1, 1 };
    static inline Vector3  _Direction[LIGHT_COUNT];
    static inline Vector3  _Diffuse[LIGHT_COUNT];
    static inline Vector3  _Specular[LIGHT_COUNT];
    static inline float    _Intensity[LIGHT_COUNT];
    static inline Vector4  _DiffuseConst[LIGHT_COUNT];
    static inline Vector4  _SpecularConst[LIGHT_COUNT];
    static inline Vector4  _DirectionConst[LIGHT_COUNT];
    static inline Vector4  _ViewDirection[LIGHT_COUNT];
    static inline Vector4  _ObjectDirection[LIGHT_COUNT];
    static inline SHLightingStruct _FillSet{};
    static inline SHLightingStruct _AllSet{};
    static inline Matrix4  _FillMatrices[3];
    static inline Matrix4  _AllMatrices[3];
    static inline bool     _ViewDirty = true, _ObjectDirty = true, _AllDirty = true, _FillDirty = true;
    static inline bool     _FogEnable = false;
    static inline float    _FogStart = 10000, _FogEnd = 15000;
    static inline Vector4  _FogVals{ 0, 0, 0, 0 };
    static inline float    _FadeBegin = 10000, _FadeEnd = 15000;
    static inline Vector4  _FadeVals{ 0, 0, 0, 0 };
    static inline Vector3  _FogColor{ 1, 1, 1 };
    static inline Vector3  _ShadowColor{ 0.5f, 0.5f, 0.5f };
    static inline uint32_t _ShadowPacked = 0;
    static inline float    _ShadowExtrusion = 200;
    static inline float    _Time = 0;
    static inline SmartPtr<tvTexture> _CloudTexture, _FOWTexture, _ReflectionTexture, _RefractionTexture, _SkyCubeTexture;
    static inline Vector4  _CloudU, _CloudV, _FOWU, _FOWV;
    static inline Vector4  _CloudUShader, _CloudVShader, _FOWUShader, _FOWVShader;
    static inline bool     _InFixedFunction = false;   // re-entry guard
};
