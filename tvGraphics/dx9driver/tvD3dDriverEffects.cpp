// The driver interface's operations on effects, materials, transforms and the global
// lights: each forwards to the effect manager, the effect instances, the transform
// manager or the light manager.
#include "tvGraphics/dx9driver/tvD3dDriver.h"

#include "tvGraphics/dx9driver/tvD3dEffectInstance.h"
#include "tvGraphics/dx9driver/tvD3dEffectManager.h"
#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "tvGraphics/dx9driver/tvD3dTransformManager.h"
#include "ROZuv/RuntimeType.h"

// --- Effects and materials ------------------------------------------------------------
// New instances carry no reference yet: the caller takes the first (as with textures).

tvD3dEffectInstance* tvGraphicsDriver::Create_Effect_Instance(ChunkReaderClass& reader)
{
    tvD3dEffectInstance* instance = new tvD3dEffectInstance();
    instance->Load_From_Chunks(reader);
    return instance;
}

tvD3dEffectInstance* tvGraphicsDriver::Create_Effect_Instance(const char* effect_name)
{
    tvD3dEffectInstance* instance = new tvD3dEffectInstance();
    if (!instance->Init_From_Name(effect_name)) {
        // Born without a reference: one taken and dropped destroys it.
        instance->Add_Ref(0);
        instance->Release_Ref(0);
        return nullptr;
    }
    return instance;
}

tvD3dEffectInstance* tvGraphicsDriver::Create_Gloss_Effect(bool skinned)
{
    return Create_Effect_Instance(skinned ? "RSkinGloss" : "MeshGloss");
}

void tvGraphicsDriver::Add_Shader_Directory(const char* directory) { tvD3dEffectManager::Add_Search_Path(directory); }
void tvGraphicsDriver::Clear_Shader_Directories() { tvD3dEffectManager::Clear_Search_Paths(); }
void tvGraphicsDriver::Load_All_Shaders() { tvD3dEffectManager::Preload_Effects(); }

void tvGraphicsDriver::Reload_Shaders(bool unconditional)
{
    if (_DevInitCalled) tvD3dEffectManager::Reload_Changed_Effects(unconditional);
}

bool tvGraphicsDriver::Compile_Effect_File(const char* source_path, const char* output_path)
{
    return tvD3dEffectManager::Compile_Effect_File(source_path, output_path);
}

bool tvGraphicsDriver::Get_Effect_Validation_Flag() { return tvD3dEffectManager::Are_Shadow_Volume_Effects_Valid(); }

// --- Transforms -----------------------------------------------------------------------

void tvGraphicsDriver::Set_World_Transform(const Matrix3D& transform) { tvD3dTransformManager::Set_World_Transform(transform); }

void tvGraphicsDriver::Set_Texture_Transform(int stage, int mode, const Matrix3D* transform)
{
    tvD3dTransformManager::Set_Texture_Transform(stage, mode, transform);
}

void tvGraphicsDriver::Set_Skeleton(const tvSkeleton* skeleton) { tvD3dTransformManager::Set_Skeleton(skeleton); }

// --- Lights and atmosphere -------------------------------------------------------------

void tvGraphicsDriver::Set_Light_Context(const tvLightContextValues& context) { tvD3dLightManager::Set_Light_Context(context); }
void tvGraphicsDriver::Set_Fill_Set(const SHLightingStruct& set) { tvD3dLightManager::Set_Fill_Set(set); }
void tvGraphicsDriver::Get_Ambient(Vector3* colour) { tvD3dLightManager::Get_Ambient(colour); }

void tvGraphicsDriver::Get_Dir_Light(int index, Vector3* direction, Vector3* diffuse, Vector3* specular, float* intensity)
{
    tvD3dLightManager::Get_Dir_Light(index, direction, diffuse, specular, intensity);
}

void tvGraphicsDriver::Get_Dir_Light_Vector(int index, Vector3* direction) { tvD3dLightManager::Get_Dir_Light_Vector(index, direction); }
void tvGraphicsDriver::Set_Shadow_Extrusion_Distance(float distance) { tvD3dLightManager::Set_Shadow_Extrusion_Distance(distance); }
float tvGraphicsDriver::Get_Shadow_Extrusion_Distance() { return tvD3dLightManager::Get_Shadow_Extrusion_Distance(); }
uint32_t tvGraphicsDriver::Set_Shadow_Color(const Vector3& colour) { return tvD3dLightManager::Set_Shadow_Color(colour); }
void tvGraphicsDriver::Get_Shadow_Color(Vector3* colour) { tvD3dLightManager::Get_Shadow_Color(colour); }
void tvGraphicsDriver::Set_Fog_Enable(bool enable) { tvD3dLightManager::Set_Fog_Enable(enable); }
bool tvGraphicsDriver::Get_Fog_Enable() { return tvD3dLightManager::Get_Fog_Enable(); }
void tvGraphicsDriver::Set_Fog_Color(const Vector3& colour) { tvD3dLightManager::Set_Fog_Color(colour); }
void tvGraphicsDriver::Get_Fog_Color(Vector3* colour) { tvD3dLightManager::Get_Fog_Color(colour); }
void tvGraphicsDriver::Set_Fog_Range(float start, float end) { tvD3dLightManager::Set_Fog_Range(start, end); }
void tvGraphicsDriver::Get_Fog_Range(float* start, float* end) { tvD3dLightManager::Get_Fog_Range(start, end); }
void tvGraphicsDriver::Set_Time(float seconds) { tvD3dLightManager::Set_Time(seconds); }
float tvGraphicsDriver::Get_Time() { return tvD3dLightManager::Get_Time(); }
void tvGraphicsDriver::Set_Reflection_Texture(tvTexture* texture) { tvD3dLightManager::Set_Reflection_Texture(texture); }
tvTexture* tvGraphicsDriver::Get_Reflection_Texture() { return tvD3dLightManager::Get_Reflection_Texture(); }
void tvGraphicsDriver::Set_Refraction_Texture(tvTexture* texture) { tvD3dLightManager::Set_Refraction_Texture(texture); }
tvTexture* tvGraphicsDriver::Get_Refraction_Texture() { return tvD3dLightManager::Get_Refraction_Texture(); }

void tvGraphicsDriver::Set_Sky_Cube_Texture(tvTexture* texture)
{
    const bool cube = texture != nullptr && Is_Derived_Type(texture->Get_Runtime_Type(), &tvD3dTextureCube::RuntimeType);
    tvD3dLightManager::Set_Sky_Cube_Texture(cube ? texture : nullptr);
}

tvTexture* tvGraphicsDriver::Get_Sky_Cube_Texture() { return tvD3dLightManager::Get_Sky_Cube_Texture(); }
void tvGraphicsDriver::Set_FOW_Texture(tvTexture* texture) { tvD3dLightManager::Set_FOW_Texture(texture); }
tvTexture* tvGraphicsDriver::Get_FOW_Texture() { return tvD3dLightManager::Get_FOW_Texture(); }
void tvGraphicsDriver::Set_FOW_Tex_U(const Vector4& u) { tvD3dLightManager::Set_FOW_Tex_U(u); }
const Vector4& tvGraphicsDriver::Get_FOW_Tex_U() { return tvD3dLightManager::Get_FOW_Tex_U(); }
void tvGraphicsDriver::Set_FOW_Tex_V(const Vector4& v) { tvD3dLightManager::Set_FOW_Tex_V(v); }
const Vector4& tvGraphicsDriver::Get_FOW_Tex_V() { return tvD3dLightManager::Get_FOW_Tex_V(); }
void tvGraphicsDriver::Set_Cloud_Texture(tvTexture* texture) { tvD3dLightManager::Set_Cloud_Texture(texture); }
tvTexture* tvGraphicsDriver::Get_Cloud_Texture() { return tvD3dLightManager::Get_Cloud_Texture(); }
void tvGraphicsDriver::Set_Cloud_Tex_U(const Vector4& u) { tvD3dLightManager::Set_Cloud_Tex_U(u); }
const Vector4& tvGraphicsDriver::Get_Cloud_Tex_U() { return tvD3dLightManager::Get_Cloud_Tex_U(); }
void tvGraphicsDriver::Set_Cloud_Tex_V(const Vector4& v) { tvD3dLightManager::Set_Cloud_Tex_V(v); }
const Vector4& tvGraphicsDriver::Get_Cloud_Tex_V() { return tvD3dLightManager::Get_Cloud_Tex_V(); }
