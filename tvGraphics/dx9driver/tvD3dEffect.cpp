#include "tvGraphics/dx9driver/tvD3dEffect.h"

#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dEffectInstance.h"
#include "tvGraphics/dx9driver/tvD3dEffectManager.h"
#include "tvGraphics/dx9driver/tvD3dEffectStateManager.h"
#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "tvGraphics/dx9driver/tvD3dNames.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "tvGraphics/dx9driver/tvD3dTransformManager.h"
#include "tvGraphics/dx9driver/tvD3dVertexTypes.h"
#include "tvGraphics/tvRenderTask.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

constinit const RuntimeTypeStruct tvD3dEffect::RuntimeType = { "tvD3dEffect", &tvShaderInstance::RuntimeType };

namespace {

// The effect every name that cannot be loaded draws with: solid green, no programs.
// Lighting is switched on and vertex colours off, so every lit term is the material's
// green and neither a vertex colour nor a lighting state left by the effect drawn
// before shows through.
const char FALLBACK_SOURCE[] =
    "float4 m_solidColor = { 0.0f, 1.0f, 0.0f, 1.0f };\n"
    "technique TNoShader < string LOD = \"FIXEDFUNCTION\"; >\n"
    "{\n"
    "    pass P0\n"
    "    {\n"
    "        MaterialAmbient = <m_solidColor>;\n"
    "        MaterialDiffuse = <m_solidColor>;\n"
    "        MaterialSpecular = <m_solidColor>;\n"
    "        MaterialEmissive = <m_solidColor>;\n"
    "        Lighting = TRUE;\n"
    "        ColorVertex = FALSE;\n"
    "        ColorOp[0] = SELECTARG1;\n"
    "        ColorArg1[0] = DIFFUSE;\n"
    "        AlphaOp[0] = SELECTARG1;\n"
    "        AlphaArg1[0] = DIFFUSE;\n"
    "        ColorOp[1] = DISABLE;\n"
    "        AlphaOp[1] = DISABLE;\n"
    "        AlphaBlendEnable = FALSE;\n"
    "        SrcBlend = ONE;\n"
    "        DestBlend = ZERO;\n"
    "        VertexShader = NULL;\n"
    "        PixelShader = NULL;\n"
    "    }\n"
    "}\n";

struct NamedValue { const char* Name; int Value; };

const NamedValue RENDER_PHASES[] = {
    { "Opaque", 3 }, { "TerrainMesh", 1 }, { "Occluded", 4 }, { "Transparent", 8 },
    { "Shadow", 6 }, { "Fissure", 2 }, { "Water", 7 }, { "Heat", 11 },
};
const NamedValue VERTEX_PROCS[] = {
    { "Mesh", 1 }, { "RSkin", 2 }, { "Tree", 3 }, { "Grass", 4 }, { "ShadowVolume", 5 }, { "RSkinShadowVolume", 6 },
};
const NamedValue SHADER_LEVELS[] = { { "FIXEDFUNCTION", 0 }, { "DX8", 1 }, { "DX8ATI", 2 }, { "DX9", 3 } };

template <size_t N>
bool Find_Named(const NamedValue (&table)[N], const char* name, int& value)
{
    for (const NamedValue& entry : table) {
        if (tvD3d_Equal_No_Case(entry.Name, name)) {
            value = entry.Value;
            return true;
        }
    }
    return false;
}

const char* const LIGHT_SEMANTICS[5] = { "DIR_LIGHT_DIFFUSE_%d", "DIR_LIGHT_SPECULAR_%d", "DIR_LIGHT_VEC_%d",
                                         "DIR_LIGHT_VIEW_VEC_%d", "DIR_LIGHT_OBJ_VEC_%d" };

void Frame_Log(const char* format, const char* name, int value = 0)
{
    if (tvGraphicsDriver::Get_Frame_Log_Level() > 0) tvGraphicsDriver::Frame_Log_Print(format, name, value);
}

}   // namespace

const char* tvD3dEffect::Get_Fallback_Source() { return FALLBACK_SOURCE; }

tvD3dEffect::tvD3dEffect() = default;

tvD3dEffect::~tvD3dEffect()
{
    m_engineParams.clear();
    m_tweakables.clear();
    for (TextureRecord& record : m_textures) {
        if (record.Texture != nullptr) record.Texture->Release_Ref(0);
    }
    m_textures.clear();
    Safe_Release(m_pEffect);
}

// --- Loading -----------------------------------------------------------------------

void tvD3dEffect::Clear_Handles()
{
    m_technique = nullptr;
    m_techniqueName.clear();
    m_skinHandle = nullptr;
    m_skinCount = 0;
    m_ambientHandle = nullptr;
    std::memset(m_lightHandles, 0, sizeof(m_lightHandles));
    m_engineParams.clear();
}

int tvD3dEffect::Load(const char* name, const char* path, uint64_t file_time)
{
    m_source.clear();
    FileClass file(path != nullptr ? path : "");
    if (file.Open(FILE_OPEN_GENERIC_READ)) {
        int size = file.Get_Size();
        if (size > 0) {
            m_source.resize(static_cast<size_t>(size));
            int read = file.Read(m_source.data(), size);
            m_source.resize(read > 0 ? static_cast<size_t>(read) : 0);
        }
        Debug_Printf("%s -- Loading Effect: %s\r\n", "tvD3dEffect::Load", path);
        file.Close();
    }

    // Textures given to the effect are kept across the reload and applied again to
    // the new parameters of the same names (the records are rebuilt below).
    std::vector<std::pair<std::string, tvTexture*>> kept;
    for (TextureRecord& record : m_textures) {
        if (record.Texture != nullptr) kept.push_back({ record.Name, record.Texture });
        record.Texture = nullptr;
    }
    m_textures.clear();
    Safe_Release(m_pEffect);
    Clear_Handles();

    ++m_loadCount;
    m_name = name != nullptr ? name : "";
    m_filePath = path != nullptr ? path : "";
    m_fileTime = file_time;

    int result = Create_From_Buffer(m_source.data(), static_cast<uint32_t>(m_source.size()), path);
    for (auto& [texture_name, texture] : kept) {
        int index = Get_Texture_Index(texture_name.c_str());
        if (index >= 0) Set_Texture(index, texture);
        texture->Release_Ref(0);
    }
    return result;
}

int tvD3dEffect::Create_From_Buffer(const void* data, uint32_t bytes, const char* path)
{
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    tvD3dIncludeHandler include(path != nullptr ? path : "");
    std::string errors;
    HRESULT hr = EffectClass::Create(device, data, bytes, &include, D3DXFX_NOT_CLONEABLE | D3DXSHADER_NO_PRESHADER,
                                     tvD3dEffectManager::Get_Effect_Pool(), &m_pEffect, &errors);
    if (FAILED(hr)) {
        Debug_Printf("*** WARNING *** tvD3dEffect::Load - Failed to load effect %s [%s]\n", m_name.c_str(),
                     path != nullptr ? path : "");
        Load_Fallback();
    }
    if (!errors.empty()) {
        Debug_Printf("*** WARNING *** tvD3dEffect::Load - Shader Compile Errors detected on effect %s [%s]\n",
                     m_name.c_str(), path != nullptr ? path : "");
        Debug_Printf("%s\r\n", errors.c_str());
    }
    Read_Effect_Variables();
    Collect_Tweakables();
    int result = Choose_Technique(tvD3dDevManager::Get_Shader_Level());
    return result < 0 ? result : 0;
}

void tvD3dEffect::Load_Fallback()
{
    Safe_Release(m_pEffect);
    HRESULT hr = EffectClass::Create(tvD3dDevManager::Get_D3D_Device(), FALLBACK_SOURCE,
                                     static_cast<uint32_t>(std::strlen(FALLBACK_SOURCE)), nullptr, 0, nullptr,
                                     &m_pEffect, nullptr);
    if (FAILED(hr)) {
        Debug_Printf("*** ERROR *** tvD3dEffect::Load - Failed to load _tvD3dMissingEffect as EXE Resource\n");
        QV_ASSERT(!"the fallback effect must compile");
    }
}

void tvD3dEffect::Read_Effect_Variables()
{
    m_renderPhase = 3;
    m_vertexType = -1;
    if (m_pEffect == nullptr) return;
    D3DXEFFECT_DESC desc;
    m_pEffect->Get_Desc(desc);
    for (uint32_t i = 0; i < desc.Parameters; ++i) {
        D3DXHANDLE handle = m_pEffect->Get_Parameter(nullptr, i);
        D3DXPARAMETER_DESC pd;
        const char* value = nullptr;
        if (FAILED(m_pEffect->Get_Parameter_Desc(handle, pd)) || pd.Type != D3DXPT_STRING ||
            FAILED(m_pEffect->Get_String(handle, &value)))
            continue;
        int number = 0;
        if (tvD3d_Equal_No_Case(pd.Name, "_TAVRIN_RENDER_PHASE")) {
            m_renderPhase = Find_Named(RENDER_PHASES, value, number) ? number : 3;
        } else if (tvD3d_Equal_No_Case(pd.Name, "_TAVRIN_VERTEX_TYPE")) {
            m_vertexType = Find_Vertex_Type(value);
        } else if (tvD3d_Equal_No_Case(pd.Name, "_TAVRIN_VERTEX_PROC")) {
            if (Find_Named(VERTEX_PROCS, value, number)) m_vertexProc = number;
        }
    }
}

void tvD3dEffect::Collect_Tweakables()
{
    m_tweakables.clear();
    if (m_pEffect == nullptr) return;
    D3DXEFFECT_DESC desc;
    m_pEffect->Get_Desc(desc);
    for (uint32_t i = 0; i < desc.Parameters; ++i) {
        D3DXHANDLE handle = m_pEffect->Get_Parameter(nullptr, i);
        if (m_pEffect->Get_Annotation_By_Name(handle, "UIName") == nullptr) continue;
        Tweakable tweakable;
        tweakable.Handle = handle;
        m_pEffect->Get_Parameter_Desc(handle, tweakable.Desc);
        if (tweakable.Desc.Class <= D3DXPC_MATRIX_COLUMNS && tweakable.Desc.Bytes > 0) {
            tweakable.Default.resize(tweakable.Desc.Bytes);
            m_pEffect->Get_Value(handle, tweakable.Default.data(), ~0u);
        }
        m_tweakables.push_back(std::move(tweakable));
    }
}

const tvD3dEffect::Tweakable* tvD3dEffect::Get_Tweakable(int index) const
{
    return index >= 0 && index < Get_Tweakable_Count() ? &m_tweakables[index] : nullptr;
}

// --- Technique choice --------------------------------------------------------------

int tvD3dEffect::Choose_Technique(int shader_level)
{
    m_technique = nullptr;
    m_techniqueName.clear();
    m_engineParams.clear();
    m_passCount = m_visiblePassCount = 0;
    m_cleanupPass = -1;
    if (m_pEffect == nullptr) return 1;
    const uint32_t vendor = tvD3dDevManager::Get_Adapter_Identifier().VendorId;
    D3DXEFFECT_DESC desc;
    m_pEffect->Get_Desc(desc);
    for (uint32_t t = 0; t < desc.Techniques && m_technique == nullptr; ++t) {
        D3DXHANDLE technique = m_pEffect->Get_Technique(t);
        D3DXTECHNIQUE_DESC td;
        m_pEffect->Get_Technique_Desc(technique, td);
        if (tvD3d_Equal_No_Case(td.Name, "max_viewport")) continue;

        int level = LEVEL_DX9;
        const char* lod = nullptr;
        if (SUCCEEDED(m_pEffect->Get_String(m_pEffect->Get_Annotation_By_Name(technique, "LOD"), &lod)) &&
            !Find_Named(SHADER_LEVELS, lod, level))
            level = LEVEL_DX9;
        if (level > shader_level) continue;

        int water = 0;
        if (SUCCEEDED(m_pEffect->Get_Int(m_pEffect->Get_Annotation_By_Name(technique, "WaterLOD"), &water)) &&
            water > tvD3dDevManager::Get_Water_Level())
            continue;

        bool filtered = false;
        for (int f = 0; f <= 9; ++f) {
            char name[32];
            std::snprintf(name, sizeof(name), "VENDOR_FILTER_%d", f);
            int id = 0;
            if (FAILED(m_pEffect->Get_Int(m_pEffect->Get_Annotation_By_Name(technique, name), &id))) break;
            if (static_cast<uint32_t>(id) == vendor) filtered = true;
        }
        if (filtered) continue;

        bool flag = false;
        m_swvp = SUCCEEDED(m_pEffect->Get_Bool(m_pEffect->Get_Annotation_By_Name(technique, "SWVP"), &flag)) && flag;
        if (m_swvp) tvD3dDevManager::Set_Software_Vertex_Processing(true);
        flag = false;
        m_cpuSkin = SUCCEEDED(m_pEffect->Get_Bool(m_pEffect->Get_Annotation_By_Name(technique, "CPUSKIN"), &flag)) && flag;

        HRESULT valid = m_pEffect->Validate_Technique(technique);
        if (m_swvp) tvD3dDevManager::Set_Software_Vertex_Processing(false);
        if (valid == S_OK) {
            m_shaderLevel = level;
            m_technique = technique;
        }
    }
    if (m_technique == nullptr) {
        Debug_Printf("  WARNING: Effect %s failed to validate (error = %d)!\n", m_name.c_str(), 0);
        return 1;
    }
    Debug_Printf(" Effect %s validated\n", m_name.c_str());
    HRESULT hr = m_pEffect->Set_Technique(m_technique);
    if (FAILED(hr)) return hr;
    D3DXTECHNIQUE_DESC td;
    m_pEffect->Get_Technique_Desc(m_technique, td);
    m_techniqueName = td.Name;
    m_passCount = m_visiblePassCount = static_cast<int>(td.Passes);
    bool cleanup = false;
    if (td.Passes > 1 &&
        SUCCEEDED(m_pEffect->Get_Bool(m_pEffect->Get_Annotation_By_Name(m_pEffect->Get_Pass(m_technique, td.Passes - 1),
                                                                        "TavrinCleanup"), &cleanup)) &&
        cleanup) {
        m_cleanupPass = static_cast<int>(td.Passes) - 1;
        m_visiblePassCount = m_cleanupPass;
    }
    Bind_Semantics();
    Build_Texture_Table();
    return 0;
}

void tvD3dEffect::Bind_Semantics()
{
    m_engineParams.clear();
    m_skinHandle = nullptr;
    m_skinCount = 0;
    m_ambientHandle = nullptr;
    std::memset(m_lightHandles, 0, sizeof(m_lightHandles));
    D3DXEFFECT_DESC desc;
    m_pEffect->Get_Desc(desc);
    for (uint32_t i = 0; i < desc.Parameters; ++i) {
        D3DXHANDLE handle = m_pEffect->Get_Parameter(nullptr, i);
        D3DXPARAMETER_DESC pd;
        m_pEffect->Get_Parameter_Desc(handle, pd);
        if (pd.Semantic == nullptr || !m_pEffect->Is_Parameter_Used(handle, m_technique)) continue;
        if (auto param = Create_Engine_Param(handle, pd)) {
            m_engineParams.push_back(std::move(param));
            continue;
        }
        bool matrix = pd.Class == D3DXPC_MATRIX_ROWS || pd.Class == D3DXPC_MATRIX_COLUMNS;
        if (matrix && tvD3d_Equal_No_Case(pd.Semantic, "SKINMATRIXARRAY")) {
            m_skinHandle = handle;
            m_skinCount = static_cast<int>(pd.Elements);
        } else if (pd.Class == D3DXPC_VECTOR) {
            if (tvD3d_Equal_No_Case(pd.Semantic, "GLOBAL_AMBIENT")) {
                m_ambientHandle = handle;
                continue;
            }
            bool bound = false;
            for (int light = 0; light < 3 && !bound; ++light) {
                for (int kind = 0; kind < 5 && !bound; ++kind) {
                    char name[40];
                    std::snprintf(name, sizeof(name), LIGHT_SEMANTICS[kind], light);
                    if (tvD3d_Equal_No_Case(pd.Semantic, name)) {
                        m_lightHandles[kind][light] = handle;
                        bound = true;
                    }
                }
            }
        }
    }
}

void tvD3dEffect::Build_Texture_Table()
{
    for (TextureRecord& record : m_textures) {
        if (record.Texture != nullptr) record.Texture->Release_Ref(0);
    }
    m_textures.clear();
    m_reflectionIndex = m_refractionIndex = -1;
    D3DXEFFECT_DESC desc;
    m_pEffect->Get_Desc(desc);
    for (uint32_t i = 0; i < desc.Parameters; ++i) {
        D3DXHANDLE handle = m_pEffect->Get_Parameter(nullptr, i);
        D3DXPARAMETER_DESC pd;
        m_pEffect->Get_Parameter_Desc(handle, pd);
        if (pd.Type < D3DXPT_TEXTURE || pd.Type > D3DXPT_TEXTURECUBE) continue;
        TextureRecord record;
        record.Name = pd.Name;
        record.m_texHandle = handle;
        bool used = m_pEffect->Is_Parameter_Used(handle, m_technique);
        record.Flags = used ? 1 : 0;
        const int index = static_cast<int>(m_textures.size());
        if (used && pd.Semantic != nullptr) {
            if (tvD3d_Equal_No_Case(pd.Semantic, "REFLECTION")) m_reflectionIndex = index;
            if (tvD3d_Equal_No_Case(pd.Semantic, "REFRACTION")) m_refractionIndex = index;
        }
        const char* type = nullptr;
        if (SUCCEEDED(m_pEffect->Get_String(m_pEffect->Get_Annotation_By_Name(handle, "Type"), &type))) {
            if (tvD3d_Equal_No_Case(type, "CUBE")) record.Kind = TEXTURE_CUBE;
            if (tvD3d_Equal_No_Case(type, "VOLUME")) record.Kind = TEXTURE_VOLUME;
        }
        bool bump = false;
        if (SUCCEEDED(m_pEffect->Get_Bool(m_pEffect->Get_Annotation_By_Name(handle, "DiscardableBump"), &bump)) && bump)
            record.Flags |= 2;
        m_textures.push_back(record);
    }
}

// --- Texture table -----------------------------------------------------------------

int tvD3dEffect::Get_Texture_Index(const char* name) const
{
    for (size_t i = 0; i < m_textures.size(); ++i)
        if (tvD3d_Equal_No_Case(m_textures[i].Name.c_str(), name)) return static_cast<int>(i);
    return -1;
}

int tvD3dEffect::Get_Texture_Kind(int index) const
{
    return index >= 0 && index < Get_Texture_Count() ? m_textures[index].Kind : 0;
}

bool tvD3dEffect::Is_Discardable_Bump(int index) const
{
    return index >= 0 && index < Get_Texture_Count() && (m_textures[index].Flags & 2) != 0;
}

bool tvD3dEffect::Is_Texture_Used(int index) const
{
    return index >= 0 && index < Get_Texture_Count() && (m_textures[index].Flags & 1) != 0;
}

tvTexture* tvD3dEffect::Get_Texture(int index) const
{
    return index >= 0 && index < Get_Texture_Count() ? m_textures[index].Texture : nullptr;
}

void tvD3dEffect::Set_Texture(int index, tvTexture* texture)
{
    if (index < 0 || index >= Get_Texture_Count()) return;
    TextureRecord& record = m_textures[index];
    if (texture != nullptr) texture->Add_Ref(0);
    if (record.Texture != nullptr) record.Texture->Release_Ref(0);
    record.Texture = texture;
    if (m_pEffect != nullptr)
        m_pEffect->Set_Texture(record.m_texHandle, texture != nullptr ? texture->Get_D3D_Texture() : nullptr);
}

void tvD3dEffect::Reapply_Textures()
{
    for (TextureRecord& record : m_textures) {
        if (m_pEffect != nullptr)
            m_pEffect->Set_Texture(record.m_texHandle,
                                   record.Texture != nullptr ? record.Texture->Get_D3D_Texture() : nullptr);
    }
}

void tvD3dEffect::Load_Annotated_Textures()
{
    if (m_pEffect == nullptr) return;
    for (int i = 0; i < Get_Texture_Count(); ++i) {
        D3DXHANDLE handle = m_textures[i].m_texHandle;
        D3DXPARAMETER_DESC pd;
        m_pEffect->Get_Parameter_Desc(handle, pd);
        const char* file_name = nullptr;
        for (uint32_t a = 0; a < pd.Annotations; ++a) {
            D3DXHANDLE annotation = m_pEffect->Get_Annotation(handle, a);
            D3DXPARAMETER_DESC ad;
            m_pEffect->Get_Parameter_Desc(annotation, ad);
            const char* value = nullptr;
            if ((tvD3d_Equal_No_Case(ad.Name, "texture_filename") || tvD3d_Equal_No_Case(ad.Name, "name")) &&
                SUCCEEDED(m_pEffect->Get_String(annotation, &value)))
                file_name = value;
        }
        if (pd.Type != D3DXPT_TEXTURE || file_name == nullptr) continue;
        tvD3dTexture2D* texture = tvGraphicsDriver::Load_Texture(file_name, true, true);
        if (texture != nullptr) Set_Texture(i, texture);   // the record takes the reference
    }
}

// --- Parameters --------------------------------------------------------------------

void tvD3dEffect::Set_Value(D3DXHANDLE handle, const void* data, uint32_t bytes)
{
    if (m_pEffect != nullptr) m_pEffect->Set_Value(handle, data, bytes);
}

void tvD3dEffect::Set_Float(D3DXHANDLE handle, float value)
{
    if (m_pEffect != nullptr) m_pEffect->Set_Float(handle, value);
}

void tvD3dEffect::Set_Vector(D3DXHANDLE handle, const float* vector4)
{
    if (m_pEffect != nullptr) m_pEffect->Set_Vector(handle, vector4);
}

void tvD3dEffect::Set_Matrix(D3DXHANDLE handle, const D3DMATRIX& matrix)
{
    if (m_pEffect != nullptr) m_pEffect->Set_Matrix(handle, matrix);
}

void tvD3dEffect::Set_Texture_Param(D3DXHANDLE handle, tvTexture* texture)
{
    if (m_pEffect != nullptr) m_pEffect->Set_Texture(handle, texture != nullptr ? texture->Get_D3D_Texture() : nullptr);
}

void tvD3dEffect::Commit_Changes()
{
    if (m_pEffect != nullptr) m_pEffect->Commit_Changes();
}

const char* tvD3dEffect::Get_Technique_Name() const
{
    return m_technique != nullptr ? m_techniqueName.c_str() : nullptr;
}

D3DXHANDLE tvD3dEffect::Find_Parameter_By_Crc(uint32_t crc) const
{
    if (m_pEffect == nullptr) return nullptr;
    D3DXEFFECT_DESC desc;
    m_pEffect->Get_Desc(desc);
    for (uint32_t i = 0; i < desc.Parameters; ++i) {
        D3DXHANDLE handle = m_pEffect->Get_Parameter(nullptr, i);
        D3DXPARAMETER_DESC pd;
        m_pEffect->Get_Parameter_Desc(handle, pd);
        if (Calculate_CRC32(pd.Name, static_cast<int>(std::strlen(pd.Name)), 0) == crc) return handle;
    }
    return nullptr;
}

// --- Drawing -----------------------------------------------------------------------

void tvD3dEffect::Apply_Engine_Values(tvRenderContext* context, tvRenderTask* task)
{
    m_currentContext = context;
    m_currentTask = task;
    if (m_shaderLevel == LEVEL_FIXEDFUNCTION) tvD3dTransformManager::Apply_Transforms(false);
    for (auto& param : m_engineParams) param->Apply(this);
    Apply_Skin_Matrices();
    if (m_ambientHandle != nullptr) Set_Vector(m_ambientHandle, &tvD3dLightManager::Get_Global_Ambient().X);
    const Vector4* light0[5] = {
        &tvD3dLightManager::Get_Dir_Light_Diffuse(0), &tvD3dLightManager::Get_Dir_Light_Specular(0),
        &tvD3dLightManager::Get_Dir_Light_Vec(0), nullptr, nullptr,
    };
    for (int kind = 0; kind < 5; ++kind) {
        if (m_lightHandles[kind][0] == nullptr) continue;
        const Vector4* value = light0[kind];
        if (kind == 3) value = &tvD3dLightManager::Get_Dir_Light_View_Vec(0);
        if (kind == 4) value = &tvD3dLightManager::Get_Dir_Light_Obj_Vec(0);
        Set_Vector(m_lightHandles[kind][0], &value->X);
    }
    m_currentContext = nullptr;
    m_currentTask = nullptr;
}

// Outside batched drawing the palette goes through the effect's parameter; inside, the
// bone table's matrices go straight to the vertex constants from register 0, three
// registers each, never more than the effect's palette holds.
void tvD3dEffect::Apply_Skin_Matrices()
{
    if (m_skinHandle == nullptr || m_skinCount <= 0) return;
    if (!_Batching) {
        m_pEffect->Set_Matrix_Pointer_Array(m_skinHandle, tvD3dTransformManager::Get_Skin_Matrix_Pointers(m_skinCount),
                                            static_cast<uint32_t>(m_skinCount));
        return;
    }
    int count = 0;
    const Matrix3D* matrices = tvD3dTransformManager::Get_Skin_Matrices(m_skinCount, &count);
    count = std::min(count, m_skinCount);
    if (count > 0) tvD3dDevManager::Set_Vertex_Shader_Constant_F(0, &matrices[0][0].X, static_cast<uint32_t>(3 * count));
}

void tvD3dEffect::Add_Batched_Task(tvRenderTask* task)
{
    if (task != nullptr) m_batch.push_back(task);
}

void tvD3dEffect::Render_Batch(tvRenderContext& context)
{
    if (m_batch.empty()) return;
    // Only effect-instance tasks are queued (the renderer checks the exact type).
    auto hash = [](const tvRenderTask* task) {
        return static_cast<const tvD3dEffectInstance*>(task->Get_Shader())->Get_Instance_Hash();
    };
    // Stable, so tasks of one instance keep their list order and pictures repeat.
    std::stable_sort(m_batch.begin(), m_batch.end(),
                     [&](const tvRenderTask* a, const tvRenderTask* b) { return hash(a) < hash(b); });
    _Batching = true;
    const int passes = Begin(nullptr, nullptr);
    for (int pass = 0; pass < passes; ++pass) {
        Begin_Pass(pass);
        for (tvRenderTask* task : m_batch) task->Execute(context);
        End_Pass();
    }
    End();
    _Batching = false;
    m_batch.clear();
}

int tvD3dEffect::Begin(tvRenderContext* context, tvRenderTask* task)
{
    Frame_Log("%s Begin\n", m_name.c_str());
    m_savedFog = tvD3dLightManager::Get_Fog_Enable();
    if (m_technique == nullptr || m_pEffect == nullptr) {
        Frame_Log("** no valid technique, exiting\n", "");
        return 0;
    }
    m_swvpOn = m_swvp != 0 && (tvD3dDevManager::Get_Vertex_Shader_Version() & 0xFFFF) < 0x0101;
    if (m_swvpOn) tvD3dDevManager::Set_Software_Vertex_Processing(true);
    if (!_Batching) Apply_Engine_Values(context, task);
    uint32_t passes = 0;
    m_pEffect->Begin(&passes, D3DXFX_DONOTSAVESTATE);
    return m_visiblePassCount;
}

void tvD3dEffect::Begin_Pass(int pass)
{
    Frame_Log("%s Begin_Pass(%d)\n", m_name.c_str(), pass);
    if (m_technique != nullptr && m_pEffect != nullptr) m_pEffect->Begin_Pass(static_cast<uint32_t>(pass));
}

void tvD3dEffect::End_Pass()
{
    Frame_Log("%s End_Pass\n", m_name.c_str());
    if (m_technique != nullptr && m_pEffect != nullptr) m_pEffect->End_Pass();
}

void tvD3dEffect::End()
{
    if (m_technique == nullptr || m_pEffect == nullptr) return;
    if (m_cleanupPass >= 0) {
        m_pEffect->Begin_Pass(static_cast<uint32_t>(m_cleanupPass));
        m_pEffect->End_Pass();
    }
    Frame_Log("%s End\n\n", m_name.c_str());
    m_pEffect->End();
    if (m_swvpOn) {
        tvD3dDevManager::Set_Vertex_Shader(nullptr);
        tvD3dDevManager::Set_Software_Vertex_Processing(false);
        m_swvpOn = false;
    }
    tvD3dLightManager::Set_Fog_Enable(m_savedFog);
    tvD3dDevManager::Apply_Cull_Mode();
}

// --- Device loss -------------------------------------------------------------------

bool tvD3dEffect::Release_Resource()
{
    // The effect lets go of the device textures but the records keep the engine
    // textures, so the restore can give them back.
    if (m_pEffect == nullptr) return true;
    for (TextureRecord& record : m_textures) m_pEffect->Set_Texture(record.m_texHandle, nullptr);
    return m_pEffect->On_Lost_Device() == S_OK;
}

bool tvD3dEffect::Restore_Resource()
{
    if (m_pEffect == nullptr) return true;
    HRESULT hr = m_pEffect->On_Reset_Device();
    std::vector<std::pair<std::string, tvTexture*>> kept;
    for (TextureRecord& record : m_textures) {
        if (record.Texture != nullptr) kept.push_back({ record.Name, record.Texture });
        record.Texture = nullptr;
    }
    int chosen = Choose_Technique(tvD3dDevManager::Get_Shader_Level());
    if (m_pEffect->Get_State_Manager() == nullptr && tvD3dEffectManager::Get_State_Manager() != nullptr)
        m_pEffect->Set_State_Manager(tvD3dEffectManager::Get_State_Manager());
    for (auto& [name, texture] : kept) {
        int index = Get_Texture_Index(name.c_str());
        if (index >= 0) Set_Texture(index, texture);
        texture->Release_Ref(0);
    }
    Reapply_Textures();
    return SUCCEEDED(hr) && chosen == 0;
}

void tvD3dEffect::Dump_Params()
{
    if (m_pEffect == nullptr) return;
    Debug_Printf("------------------------------------------\n");
    Debug_Printf("Dump_Params for effect: %s\n", m_name.c_str());
    Debug_Printf("------------------------------------------\n");
    D3DXEFFECT_DESC desc;
    m_pEffect->Get_Desc(desc);
    for (uint32_t i = 0; i < desc.Parameters; ++i) {
        D3DXHANDLE handle = m_pEffect->Get_Parameter(nullptr, i);
        D3DXPARAMETER_DESC pd;
        m_pEffect->Get_Parameter_Desc(handle, pd);
        Debug_Printf("Parameter %u: %s, semantic = %s, handle = 0x%p\n", i, pd.Name,
                     pd.Semantic != nullptr ? pd.Semantic : "(null)", static_cast<const void*>(handle));
        for (uint32_t a = 0; a < pd.Annotations; ++a) {
            D3DXPARAMETER_DESC ad;
            m_pEffect->Get_Parameter_Desc(m_pEffect->Get_Annotation(handle, a), ad);
            Debug_Printf("  annotation %u: %s\n", a, ad.Name);
        }
    }
}
