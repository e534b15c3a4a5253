#pragma once
// A material: one shared effect plus this material's own parameter values.
//
// Each sub-mesh carries one instance, read from the model file's material chunks or
// made for an effect name; game code changes values by parameter index. Begin writes
// the values into the effect and then begins it. Parameters are found by the CRC of
// their names, so an effect reload only makes the instance look its handles up
// again. Materials read on the loading worker whose effect is not loaded yet get
// the fallback for the moment and resolve the real effect on the main thread (a
// deferred call), never staying on the fallback.
//
// Values change and draws run on the device thread only.

#include "tvGraphics/dx9driver/tvD3dEffect.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "ROZuv/QVMath/Vector2.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/QVMath/Vector4.h"
#include "ROZuv/SmartPtr.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

class ChunkReaderClass;

// Material chunk ids.
enum
{
    EFFECT_CHUNK_NAME = 0x10101, EFFECT_CHUNK_INT = 0x10102, EFFECT_CHUNK_FLOAT = 0x10103,
    EFFECT_CHUNK_VECTOR3 = 0x10104, EFFECT_CHUNK_TEXTURE = 0x10105, EFFECT_CHUNK_VECTOR4 = 0x10106,
};

class tvD3dEffectParamInterface
{
public:
    tvD3dEffectParamInterface(D3DXHANDLE handle, const std::string& name);
    virtual ~tvD3dEffectParamInterface() = default;
    virtual std::unique_ptr<tvD3dEffectParamInterface> Clone() const = 0;
    virtual int  Get_Type() const = 0;
    virtual void Apply(tvD3dEffect* effect) = 0;
    virtual void Set_Value(const void*) {}

    D3DXHANDLE         Handle;
    uint32_t           NameCRC;   // Calculate_CRC32 of the name, seed 0
    std::string        Name;
};

// Typed values: T is int, float, Vector2, Vector3 or Vector4.
template <class T>
class tvD3dEffectParam : public tvD3dEffectParamInterface
{
public:
    using tvD3dEffectParamInterface::tvD3dEffectParamInterface;
    std::unique_ptr<tvD3dEffectParamInterface> Clone() const override { return std::make_unique<tvD3dEffectParam<T>>(*this); }
    int  Get_Type() const override;
    void Apply(tvD3dEffect* effect) override { effect->Set_Value(Handle, Bytes, sizeof(T)); }
    void Set_Value(const void* value) override { std::memcpy(Bytes, value, sizeof(T)); }
    unsigned char Bytes[sizeof(T)] = {};   // the value as the effect takes it
};

class tvD3dTextureEffectParam : public tvD3dEffectParamInterface
{
public:
    using tvD3dEffectParamInterface::tvD3dEffectParamInterface;
    std::unique_ptr<tvD3dEffectParamInterface> Clone() const override { return std::make_unique<tvD3dTextureEffectParam>(*this); }
    int  Get_Type() const override { return SHADER_PARAM_TEXTURE; }
    void Apply(tvD3dEffect* effect) override { effect->Set_Texture_Param(Handle, Texture.Get()); }
    void Set_Value(const void* value) override { Texture = static_cast<tvTexture*>(const_cast<void*>(value)); }
    SmartPtr<tvTexture> Texture;
    std::string         FileName;   // as the material named it
};

class tvD3dEffectInstance : public tvShaderInstance
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "tvD3dEffectInstance", parent tvShaderInstance

    tvD3dEffectInstance() = default;
    tvD3dEffectInstance(const tvD3dEffectInstance& other);
    ~tvD3dEffectInstance() override;

    bool Load_From_Chunks(ChunkReaderClass& reader);
    bool Init_From_Name(const char* name);

    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }
    tvShaderInstance* Clone() override { return new tvD3dEffectInstance(*this); }
    const char* Get_Name() const override { return m_effect ? m_effect->Get_Name() : "unknown"; }
    bool        Is_CPU_Skinned() const override { return m_effect && m_effect->Is_CPU_Skinned(); }
    int         Get_Version() const override { return m_effect ? m_effect->Get_Version() : 0; }
    int         Begin(tvRenderContext* context, tvRenderTask* task) override;
    void        Begin_Pass(int pass) override;
    void        End_Pass() override;
    void        End() override;
    void        Set_Owner_Mesh(uint64_t mesh) override;
    int         Get_Parameter_Count() override { return static_cast<int>(m_params.size()); }
    int         Get_Parameter_Type(int index) override;
    const char* Get_Parameter_Name(int index) override;
    int         Get_Parameter_Index(const char* name) override;
    void        Set_Parameter_Float(int index, float value) override;
    void        Set_Parameter_Vector3(int index, const Vector3* value) override;
    void        Set_Parameter_Vector4(int index, const Vector4* value) override;
    void        Set_Parameter_Matrix3D(int index, const Matrix3D* value) override;
    void        Set_Parameter_Matrix4(int index, const Matrix4* value) override;
    void        Set_Parameter_Texture(int index, tvTexture* texture) override;

    uint32_t     Get_Instance_Hash() const { return m_instanceHash; }
    tvD3dEffect* Get_Effect() const { return m_effect.Get(); }
    // Resolves an effect left on the fallback by the loading worker (main thread).
    void         Resolve_Effect();

private:
    void Refresh_Handles();
    bool Check_Index(int index, int type, const char* condition);   // reports and refuses
    void Add_Tweakables(bool skip_present);
    void Read_Typed(ChunkReaderClass& reader, uint32_t id);
    void Read_Texture(ChunkReaderClass& reader);
    void Set_Effect(tvD3dEffect* effect);

    SmartPtr<tvD3dEffect> m_effect;
    std::string           m_effectName;        // as the material named it
    bool                  m_pendingResolve = false;
    std::vector<std::unique_ptr<tvD3dEffectParamInterface>> m_params;
    int                   m_cachedVersion = 0;
    uint32_t              m_instanceHash = 0;
};
