#include "tvGraphics/dx9driver/tvD3dEffectInstance.h"

#include "tvGraphics/DeferredCalls.h"
#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dEffectManager.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "platform/ThreadId.h"
#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Log.h"

constinit const RuntimeTypeStruct tvD3dEffectInstance::RuntimeType = { "tvD3dEffectInstance",
                                                                      &tvShaderInstance::RuntimeType };

template <> int tvD3dEffectParam<int>::Get_Type() const { return -1; }
template <> int tvD3dEffectParam<float>::Get_Type() const { return SHADER_PARAM_FLOAT; }
template <> int tvD3dEffectParam<Vector2>::Get_Type() const { return SHADER_PARAM_VECTOR2; }
template <> int tvD3dEffectParam<Vector3>::Get_Type() const { return SHADER_PARAM_VECTOR3; }
template <> int tvD3dEffectParam<Vector4>::Get_Type() const { return SHADER_PARAM_VECTOR4; }

namespace {


bool On_Device_Thread() { return Platform_Get_Current_Thread_Id() == tvD3dDevManager::Get_D3D_Thread_ID(); }

// The texture a material names, through the driver's texture search; null when it
// cannot be loaded (the parameter then stays unset).
tvTexture* Find_Texture(const std::string& file_name, int kind)
{
    if (kind == tvD3dEffect::TEXTURE_CUBE) return tvGraphicsDriver::Load_Cube_Texture(file_name.c_str());
    return tvGraphicsDriver::Load_Texture(file_name.c_str(), true, true);
}

// The flat normal map low-memory mode puts in place of discardable bump maps.
const char* const FLAT_BUMP = "Generic_Flat_B.tga";

void Resolve_Deferred(void* object) { static_cast<tvD3dEffectInstance*>(object)->Resolve_Effect(); }

}   // namespace

tvD3dEffectParamInterface::tvD3dEffectParamInterface(D3DXHANDLE handle, const std::string& name)
    : Handle(handle), NameCRC(CRC32_Text(name)), Name(name)
{
}

tvD3dEffectInstance::tvD3dEffectInstance(const tvD3dEffectInstance& other)
    : tvShaderInstance(other), m_effect(other.m_effect), m_effectName(other.m_effectName),
      m_cachedVersion(other.m_cachedVersion), m_instanceHash(other.m_instanceHash)
{
    for (const auto& param : other.m_params) m_params.push_back(param->Clone());
}

tvD3dEffectInstance::~tvD3dEffectInstance()
{
    if (m_pendingResolve) Cancel_Deferred_Calls(this);
}

void tvD3dEffectInstance::Set_Effect(tvD3dEffect* effect)
{
    m_effect = effect;
    if (effect != nullptr) {
        m_cachedVersion = effect->Get_Version();
        m_vertexProc = effect->Get_Vertex_Proc();
        m_renderPhase = effect->Get_Render_Phase();
    }
}

// --- Creation ----------------------------------------------------------------------

bool tvD3dEffectInstance::Load_From_Chunks(ChunkReaderClass& reader)
{
    m_params.clear();
    m_cachedVersion = 0;
    while (reader.Open_Chunk()) {
        const uint32_t id = reader.Cur_Chunk_ID();
        if (id == EFFECT_CHUNK_NAME) {
            std::string name;
            reader.Read_String(name);
            m_effectName = name;
            tvD3dEffect* effect = tvD3dEffectManager::Find_Effect(name.c_str());
            Set_Effect(effect);
            // On the loading worker an effect not loaded yet comes back as the fallback:
            // keep the material's values by name and resolve on the main thread.
            if (!On_Device_Thread() && effect == tvD3dEffectManager::Get_Fallback_Effect() && !m_pendingResolve) {
                m_pendingResolve = true;
                Queue_Deferred_Call(&Resolve_Deferred, this);
            }
        } else if (!m_effect) {
            // A parameter before the effect name has nothing to be looked up in.
            Debug_Printf("*** WARNING *** tvD3dEffectInstance - material parameter before the effect name skipped\n");
        } else if (id == EFFECT_CHUNK_INT || id == EFFECT_CHUNK_FLOAT || id == EFFECT_CHUNK_VECTOR3 ||
                   id == EFFECT_CHUNK_VECTOR4) {
            Read_Typed(reader, id);
        } else if (id == EFFECT_CHUNK_TEXTURE) {
            Read_Texture(reader);
        }
        reader.Close_Chunk();
    }
    Add_Tweakables(true);
    if (m_effect) {
        m_vertexProc = m_effect->Get_Vertex_Proc();
        m_renderPhase = m_effect->Get_Render_Phase();
    }
    return static_cast<bool>(m_effect);
}

void tvD3dEffectInstance::Read_Typed(ChunkReaderClass& reader, uint32_t id)
{
    std::string name;
    unsigned char value[16] = {};
    const int size = id == EFFECT_CHUNK_VECTOR3 ? 12 : (id == EFFECT_CHUNK_VECTOR4 ? 16 : 4);
    bool have_value = false;
    while (reader.Open_Micro_Chunk()) {
        if (reader.Cur_Micro_Chunk_ID() == 1) reader.Read_String(name);
        // A value of the wrong size is malformed: the default stays.
        else if (reader.Cur_Micro_Chunk_ID() == 2 && reader.Cur_Micro_Chunk_Length() == size)
            have_value = reader.Read(value, size);
        reader.Close_Micro_Chunk();
    }
    D3DXHANDLE handle = m_effect->Get_Effect() != nullptr
                            ? m_effect->Get_Effect()->Get_Parameter_By_Name(nullptr, name.c_str()) : nullptr;
    if (handle == nullptr && !m_pendingResolve) return;   // the effect lacks it: dropped
    std::unique_ptr<tvD3dEffectParamInterface> param;
    switch (id) {
    case EFFECT_CHUNK_INT:     param = std::make_unique<tvD3dEffectParam<int>>(handle, name); break;
    case EFFECT_CHUNK_FLOAT:   param = std::make_unique<tvD3dEffectParam<float>>(handle, name); break;
    case EFFECT_CHUNK_VECTOR3: param = std::make_unique<tvD3dEffectParam<Vector3>>(handle, name); break;
    default:                   param = std::make_unique<tvD3dEffectParam<Vector4>>(handle, name); break;
    }
    if (have_value) param->Set_Value(value);
    m_params.push_back(std::move(param));
}

void tvD3dEffectInstance::Read_Texture(ChunkReaderClass& reader)
{
    std::string name, file_name;
    while (reader.Open_Micro_Chunk()) {
        if (reader.Cur_Micro_Chunk_ID() == 1) reader.Read_String(name);
        else if (reader.Cur_Micro_Chunk_ID() == 2) reader.Read_String(file_name);
        reader.Close_Micro_Chunk();
    }
    D3DXHANDLE handle = m_effect->Get_Effect() != nullptr
                            ? m_effect->Get_Effect()->Get_Parameter_By_Name(nullptr, name.c_str()) : nullptr;
    if (handle == nullptr && !m_pendingResolve) return;
    auto param = std::make_unique<tvD3dTextureEffectParam>(handle, name);
    param->FileName = file_name;
    if (handle != nullptr) {
        const int index = m_effect->Get_Texture_Index(name.c_str());
        const int kind = m_effect->Get_Texture_Kind(index);
        if (m_effect->Is_Discardable_Bump(index) && tvGraphicsDriver::Is_Low_Memory_Mode()) param->FileName = FLAT_BUMP;
        param->Texture = Find_Texture(param->FileName, kind);
    }
    m_params.push_back(std::move(param));
}

bool tvD3dEffectInstance::Init_From_Name(const char* name)
{
    m_params.clear();
    m_effectName = name != nullptr ? name : "";
    tvD3dEffect* effect = tvD3dEffectManager::Find_Effect(name);
    if (effect == nullptr) {
        Debug_Printf("tvD3dEffectInstance::Init_From_Name - no effect for %s\n", m_effectName.c_str());
        return false;
    }
    Set_Effect(effect);
    Add_Tweakables(false);
    return true;
}

void tvD3dEffectInstance::Add_Tweakables(bool skip_present)
{
    if (!m_effect) return;
    for (int i = 0; i < m_effect->Get_Tweakable_Count(); ++i) {
        const tvD3dEffect::Tweakable* tweakable = m_effect->Get_Tweakable(i);
        const D3DXPARAMETER_DESC& d = tweakable->Desc;
        const std::string name = d.Name != nullptr ? d.Name : "";
        if (skip_present && Get_Parameter_Index(name.c_str()) != -1) continue;
        std::unique_ptr<tvD3dEffectParamInterface> param;
        if (d.Class == D3DXPC_SCALAR) param = std::make_unique<tvD3dEffectParam<float>>(tweakable->Handle, name);
        else if (d.Class == D3DXPC_VECTOR && d.Columns == 2) param = std::make_unique<tvD3dEffectParam<Vector2>>(tweakable->Handle, name);
        else if (d.Class == D3DXPC_VECTOR && d.Columns == 3) param = std::make_unique<tvD3dEffectParam<Vector3>>(tweakable->Handle, name);
        else if (d.Class == D3DXPC_VECTOR && d.Columns == 4) param = std::make_unique<tvD3dEffectParam<Vector4>>(tweakable->Handle, name);
        else if (d.Class == D3DXPC_OBJECT && d.Type == D3DXPT_TEXTURE) param = std::make_unique<tvD3dTextureEffectParam>(tweakable->Handle, name);
        if (!param) continue;
        // Default buffers smaller than the parameter's value (arrays) are not used.
        if (d.Class != D3DXPC_OBJECT && tweakable->Default.size() >= 4 * d.Columns) param->Set_Value(tweakable->Default.data());
        m_params.push_back(std::move(param));
    }
}

void tvD3dEffectInstance::Resolve_Effect()
{
    m_pendingResolve = false;
    tvD3dEffect* effect = tvD3dEffectManager::Find_Effect(m_effectName.c_str());
    if (effect == m_effect.Get()) return;
    Set_Effect(effect);
    m_cachedVersion = -1;   // every handle looked up again in the new effect
    Refresh_Handles();
    for (auto& param : m_params) {
        if (param->Get_Type() != SHADER_PARAM_TEXTURE || param->Handle == nullptr) continue;
        auto* texture = static_cast<tvD3dTextureEffectParam*>(param.get());
        const int index = m_effect->Get_Texture_Index(texture->Name.c_str());
        if (m_effect->Is_Discardable_Bump(index) && tvGraphicsDriver::Is_Low_Memory_Mode()) texture->FileName = FLAT_BUMP;
        texture->Texture = Find_Texture(texture->FileName, m_effect->Get_Texture_Kind(index));
    }
    Add_Tweakables(true);
}

// --- Handles and parameters --------------------------------------------------------

void tvD3dEffectInstance::Refresh_Handles()
{
    if (!m_effect || m_effect->Get_Version() == m_cachedVersion) return;
    for (auto& param : m_params) param->Handle = m_effect->Find_Parameter_By_Crc(param->NameCRC);
    m_cachedVersion = m_effect->Get_Version();
}

bool tvD3dEffectInstance::Check_Index(int index, int type, const char* condition)
{
    Refresh_Handles();
    if (index < 0 || index >= static_cast<int>(m_params.size())) {
        QV_ASSERT(index >= 0 && index < (int)m_params.size());
        return false;
    }
    if (m_params[index]->Get_Type() != type) {
        Assert_Failed(condition, __FILE__, __LINE__);
        return false;
    }
    return true;
}

int tvD3dEffectInstance::Get_Parameter_Type(int param_index)
{
    Refresh_Handles();
    QV_ASSERT(param_index >= 0);
    QV_ASSERT(param_index < (int)m_params.size());
    if (param_index < 0 || param_index >= static_cast<int>(m_params.size())) return -1;
    return m_params[param_index]->Get_Type();
}

const char* tvD3dEffectInstance::Get_Parameter_Name(int param_index)
{
    Refresh_Handles();
    QV_ASSERT(param_index >= 0);
    QV_ASSERT(param_index < (int)m_params.size());
    if (param_index < 0 || param_index >= static_cast<int>(m_params.size())) return nullptr;
    D3DXHANDLE handle = m_params[param_index]->Handle;
    if (handle == nullptr || !m_effect || m_effect->Get_Effect() == nullptr) return nullptr;
    D3DXPARAMETER_DESC desc;
    if (FAILED(m_effect->Get_Effect()->Get_Parameter_Desc(handle, desc))) return nullptr;
    return desc.Name;
}

int tvD3dEffectInstance::Get_Parameter_Index(const char* name)
{
    if (name == nullptr) return -1;
    const uint32_t crc = CRC32_Text(name);
    for (size_t i = 0; i < m_params.size(); ++i)
        if (m_params[i]->NameCRC == crc) return static_cast<int>(i);
    return -1;
}

void tvD3dEffectInstance::Set_Parameter_Float(int index, float value)
{
    if (Check_Index(index, SHADER_PARAM_FLOAT, "m_params[index]->Get_Type() == SHADER_PARAM_FLOAT")) m_params[index]->Set_Value(&value);
}

void tvD3dEffectInstance::Set_Parameter_Vector3(int index, const Vector3* value)
{
    if (value != nullptr && Check_Index(index, SHADER_PARAM_VECTOR3, "m_params[index]->Get_Type() == SHADER_PARAM_VECTOR3")) m_params[index]->Set_Value(value);
}

void tvD3dEffectInstance::Set_Parameter_Vector4(int index, const Vector4* value)
{
    if (value != nullptr && Check_Index(index, SHADER_PARAM_VECTOR4, "m_params[index]->Get_Type() == SHADER_PARAM_VECTOR4")) m_params[index]->Set_Value(value);
}

// No parameter of the matrix kinds is ever created, so these only report.
void tvD3dEffectInstance::Set_Parameter_Matrix3D(int index, const Matrix3D*) { Check_Index(index, SHADER_PARAM_MATRIX3D, "m_params[index]->Get_Type() == SHADER_PARAM_MATRIX3D"); }
void tvD3dEffectInstance::Set_Parameter_Matrix4(int index, const Matrix4*) { Check_Index(index, SHADER_PARAM_MATRIX4, "m_params[index]->Get_Type() == SHADER_PARAM_MATRIX4"); }

void tvD3dEffectInstance::Set_Parameter_Texture(int index, tvTexture* texture)
{
    if (Check_Index(index, SHADER_PARAM_TEXTURE, "m_params[index]->Get_Type() == SHADER_PARAM_TEXTURE")) m_params[index]->Set_Value(texture);
}

void tvD3dEffectInstance::Set_Owner_Mesh(uint64_t mesh)
{
    tvShaderInstance::Set_Owner_Mesh(mesh);
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(mesh >> (8 * i));
    uint32_t hash = Calculate_CRC32(bytes, 8, 0);
    for (const auto& param : m_params) {
        if (param->Get_Type() != SHADER_PARAM_TEXTURE) continue;
        uint64_t identity = reinterpret_cast<uintptr_t>(static_cast<tvD3dTextureEffectParam*>(param.get())->Texture.Get());
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(identity >> (8 * i));
        hash = Calculate_CRC32(bytes, 8, hash);
    }
    m_instanceHash = hash;
}

// --- Drawing -----------------------------------------------------------------------

int tvD3dEffectInstance::Begin(tvRenderContext* context, tvRenderTask* task)
{
    if (!m_effect) return 0;
    Refresh_Handles();
    for (auto& param : m_params)
        if (param->Handle != nullptr) param->Apply(m_effect.Get());
    if (tvD3dEffect::Is_Batching()) {
        m_effect->Apply_Engine_Values(context, task);
        m_effect->Commit_Changes();
        return 1;
    }
    return m_effect->Begin(context, task);
}

void tvD3dEffectInstance::Begin_Pass(int pass)
{
    if (m_effect && !tvD3dEffect::Is_Batching()) m_effect->Begin_Pass(pass);
}

void tvD3dEffectInstance::End_Pass()
{
    if (m_effect && !tvD3dEffect::Is_Batching()) m_effect->End_Pass();
}

void tvD3dEffectInstance::End()
{
    if (m_effect && !tvD3dEffect::Is_Batching()) m_effect->End();
}
