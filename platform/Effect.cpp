#include "platform/Effect.h"
#include "platform/EffectParser.h"

#include <algorithm>
#include <cstring>

namespace {

EffectShaderCompilerClass* InstalledCompiler = nullptr;

// Compiled effects: "QVFXO001", the text's length (32-bit little-endian), the text.
const char     COMPILED_MAGIC[9] = "QVFXO001";
constexpr uint32_t COMPILED_HEADER = 12;

bool Same_No_Case(const std::string& a, const char* b) { return Effect_Same_No_Case(a, b); }


// Profile version as the caps encode it: "vs_2_0" -> 0x0200; 0 for no number.
uint32_t Profile_Version(const std::string& profile)
{
    if (profile.size() < 6) return 0;
    uint32_t major = static_cast<uint32_t>(profile[3] - '0');
    uint32_t minor = profile[5] == 'x' ? 1 : static_cast<uint32_t>(profile[5] - '0');
    return (major << 8) | minor;
}

const EffectValueStruct* As_Value(D3DXHANDLE handle)
{
    if (handle == nullptr) return nullptr;
    if (handle->Kind != EffectRecordStruct::PARAMETER && handle->Kind != EffectRecordStruct::ANNOTATION) return nullptr;
    return static_cast<const EffectValueStruct*>(handle);
}

const std::vector<std::unique_ptr<EffectAnnotationStruct>>* Annotations_Of(D3DXHANDLE handle)
{
    if (handle == nullptr) return nullptr;
    switch (handle->Kind) {
    case EffectRecordStruct::PARAMETER: return &static_cast<const EffectParameterStruct*>(handle)->Annotations;
    case EffectRecordStruct::TECHNIQUE: return &static_cast<const EffectTechniqueStruct*>(handle)->Annotations;
    case EffectRecordStruct::PASS:      return &static_cast<const EffectPassStruct*>(handle)->Annotations;
    default:                            return nullptr;
    }
}

bool Is_Texture_Type(D3DXPARAMETER_TYPE type) { return type >= D3DXPT_TEXTURE && type <= D3DXPT_TEXTURECUBE; }
bool Is_Sampler_Type(D3DXPARAMETER_TYPE type) { return type >= D3DXPT_SAMPLER && type <= D3DXPT_SAMPLERCUBE; }

// Registers a numeric parameter takes, and its vec4 rows in upload order.
uint32_t Register_Count(const EffectParameterStruct& parameter)
{
    const D3DXPARAMETER_DESC& d = parameter.Desc;
    uint32_t per_element = d.Class == D3DXPC_MATRIX_COLUMNS ? d.Columns : d.Rows;
    return per_element * std::max(1u, d.Elements);
}

}   // namespace

void Set_Effect_Shader_Compiler(EffectShaderCompilerClass* compiler) { InstalledCompiler = compiler; }
EffectShaderCompilerClass* Get_Effect_Shader_Compiler() { return InstalledCompiler; }

// --- Pool --------------------------------------------------------------------------

std::shared_ptr<std::vector<uint8_t>> EffectPoolClass::Find_Or_Add(const std::string& name,
                                                                   const std::vector<uint8_t>& initial)
{
    auto found = Values.find(name);
    if (found != Values.end() && found->second->size() == initial.size()) return found->second;
    auto value = std::make_shared<std::vector<uint8_t>>(initial);
    Values[name] = value;
    return value;
}

HRESULT Create_Effect_Pool(EffectPoolClass** pool)
{
    if (pool == nullptr) return D3DERR_INVALIDCALL;
    *pool = new EffectPoolClass();
    return D3D_OK;
}

// --- Creation ----------------------------------------------------------------------

EffectClass::EffectClass(GraphicsDeviceClass* device) : Device(device)
{
    if (Device != nullptr) Device->Add_Ref();
}

EffectClass::~EffectClass()
{
    if (StateManager != nullptr) StateManager->Release();
    Safe_Release(Pool);
    File.reset();
    Safe_Release(Device);
}

HRESULT EffectClass::Create(GraphicsDeviceClass* device, const void* data, uint32_t bytes, EffectIncludeClass* include,
                            uint32_t, EffectPoolClass* pool, EffectClass** effect, std::string* errors)
{
    if (effect == nullptr) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    std::string messages;
    if (data == nullptr || bytes == 0) {
        if (errors != nullptr) *errors = "empty effect\n";
        return E_FAIL;
    }
    auto file = std::make_unique<EffectFileStruct>();
    std::string text(static_cast<const char*>(data), bytes);
    if (bytes >= COMPILED_HEADER && std::memcmp(data, COMPILED_MAGIC, 8) == 0) {
        const unsigned char* b = static_cast<const unsigned char*>(data);
        uint32_t length = static_cast<uint32_t>(b[8]) | (static_cast<uint32_t>(b[9]) << 8) |
                          (static_cast<uint32_t>(b[10]) << 16) | (static_cast<uint32_t>(b[11]) << 24);
        if (length != bytes - COMPILED_HEADER) {
            if (errors != nullptr) *errors = "truncated compiled effect\n";
            return E_FAIL;
        }
        text.assign(reinterpret_cast<const char*>(b + COMPILED_HEADER), length);
        include = nullptr;   // includes were spliced in when it was compiled
    }
    if (!Parse_Effect_File(text, include, *file, messages)) {
        if (errors != nullptr) *errors = messages;
        return E_FAIL;
    }
    EffectClass* created = new EffectClass(device);
    created->File = std::move(file);
    if (pool != nullptr) {
        created->Pool = pool;
        pool->Add_Ref();
    }
    // Constant registers: explicit ones first, then the rest in declaration order
    // into the gaps, so the compiled programs and the uploads agree.
    std::vector<bool> taken;
    auto take = [&](int first, uint32_t count) {
        if (taken.size() < first + count) taken.resize(first + count, false);
        for (uint32_t i = 0; i < count; ++i) taken[first + i] = true;
    };
    for (auto& parameter : created->File->Parameters) {
        if (parameter->Desc.Flags & D3DX_PARAMETER_SHARED && pool != nullptr && parameter->Value != nullptr)
            parameter->Value = pool->Find_Or_Add(parameter->Name, *parameter->Value);
        if (parameter->Desc.Class != D3DXPC_OBJECT && parameter->ExplicitRegister >= 0) {
            parameter->Register = parameter->ExplicitRegister;
            take(parameter->Register, Register_Count(*parameter));
        }
    }
    for (auto& parameter : created->File->Parameters) {
        if (parameter->Desc.Class == D3DXPC_OBJECT || parameter->Register >= 0 ||
            (parameter->Desc.Flags & D3DX_PARAMETER_STATIC))
            continue;
        uint32_t count = Register_Count(*parameter);
        int first = 0;
        while (true) {
            bool free = true;
            for (uint32_t i = 0; i < count && free; ++i) free = first + i >= taken.size() || !taken[first + i];
            if (free) break;
            ++first;
        }
        parameter->Register = first;
        take(first, count);
    }
    if (errors != nullptr) errors->clear();
    *effect = created;
    return D3D_OK;
}

HRESULT EffectClass::Compile(const void* data, uint32_t bytes, EffectIncludeClass* include, std::vector<uint8_t>& out,
                             std::string* errors)
{
    std::string messages;
    EffectFileStruct file;
    if (data == nullptr || bytes == 0 ||
        !Parse_Effect_File(std::string(static_cast<const char*>(data), bytes), include, file, messages)) {
        if (errors != nullptr) *errors = messages.empty() ? "empty effect\n" : messages;
        return E_FAIL;
    }
    uint32_t length = static_cast<uint32_t>(file.Source.size());
    out.assign(COMPILED_MAGIC, COMPILED_MAGIC + 8);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(length >> (8 * i)));
    out.insert(out.end(), file.Source.begin(), file.Source.end());
    return D3D_OK;
}

// --- Reflection --------------------------------------------------------------------

HRESULT EffectClass::Get_Desc(D3DXEFFECT_DESC& desc) const
{
    desc.Parameters = static_cast<uint32_t>(File->Parameters.size());
    desc.Techniques = static_cast<uint32_t>(File->Techniques.size());
    return D3D_OK;
}

D3DXHANDLE EffectClass::Get_Parameter(D3DXHANDLE parent, uint32_t index) const
{
    if (parent != nullptr || index >= File->Parameters.size()) return nullptr;
    return File->Parameters[index].get();
}

D3DXHANDLE EffectClass::Get_Parameter_By_Name(D3DXHANDLE parent, const char* name) const
{
    if (parent != nullptr || name == nullptr) return nullptr;
    for (const auto& parameter : File->Parameters)
        if (parameter->Name == name) return parameter.get();
    return nullptr;
}

D3DXHANDLE EffectClass::Get_Parameter_By_Semantic(D3DXHANDLE parent, const char* semantic) const
{
    if (parent != nullptr || semantic == nullptr) return nullptr;
    for (const auto& parameter : File->Parameters)
        if (Same_No_Case(parameter->Semantic, semantic)) return parameter.get();
    return nullptr;
}

HRESULT EffectClass::Get_Parameter_Desc(D3DXHANDLE handle, D3DXPARAMETER_DESC& desc) const
{
    const EffectValueStruct* value = As_Value(handle);
    if (value == nullptr) return D3DERR_INVALIDCALL;
    desc = value->Desc;
    desc.Name = value->Name.c_str();
    desc.Semantic = nullptr;
    if (handle->Kind == EffectRecordStruct::PARAMETER) {
        const auto* parameter = static_cast<const EffectParameterStruct*>(handle);
        if (!parameter->Semantic.empty()) desc.Semantic = parameter->Semantic.c_str();
        desc.Annotations = static_cast<uint32_t>(parameter->Annotations.size());
    }
    return D3D_OK;
}

D3DXHANDLE EffectClass::Get_Annotation(D3DXHANDLE object, uint32_t index) const
{
    const auto* annotations = Annotations_Of(object);
    if (annotations == nullptr || index >= annotations->size()) return nullptr;
    return (*annotations)[index].get();
}

D3DXHANDLE EffectClass::Get_Annotation_By_Name(D3DXHANDLE object, const char* name) const
{
    const auto* annotations = Annotations_Of(object);
    if (annotations == nullptr) return nullptr;
    for (const auto& annotation : *annotations)
        if (Same_No_Case(annotation->Name, name)) return annotation.get();
    return nullptr;
}

D3DXHANDLE EffectClass::Get_Technique(uint32_t index) const
{
    return index < File->Techniques.size() ? File->Techniques[index].get() : nullptr;
}

D3DXHANDLE EffectClass::Get_Technique_By_Name(const char* name) const
{
    for (const auto& technique : File->Techniques)
        if (name != nullptr && technique->Name == name) return technique.get();
    return nullptr;
}

HRESULT EffectClass::Get_Technique_Desc(D3DXHANDLE handle, D3DXTECHNIQUE_DESC& desc) const
{
    if (handle == nullptr || handle->Kind != EffectRecordStruct::TECHNIQUE) return D3DERR_INVALIDCALL;
    const auto* technique = static_cast<const EffectTechniqueStruct*>(handle);
    desc.Name = technique->Name.c_str();
    desc.Passes = static_cast<uint32_t>(technique->Passes.size());
    desc.Annotations = static_cast<uint32_t>(technique->Annotations.size());
    return D3D_OK;
}

D3DXHANDLE EffectClass::Get_Pass(D3DXHANDLE handle, uint32_t index) const
{
    if (handle == nullptr || handle->Kind != EffectRecordStruct::TECHNIQUE) return nullptr;
    const auto* technique = static_cast<const EffectTechniqueStruct*>(handle);
    return index < technique->Passes.size() ? technique->Passes[index].get() : nullptr;
}

HRESULT EffectClass::Get_Pass_Desc(D3DXHANDLE handle, D3DXPASS_DESC& desc) const
{
    if (handle == nullptr || handle->Kind != EffectRecordStruct::PASS) return D3DERR_INVALIDCALL;
    const auto* pass = static_cast<const EffectPassStruct*>(handle);
    desc.Name = pass->Name.c_str();
    desc.Annotations = static_cast<uint32_t>(pass->Annotations.size());
    return D3D_OK;
}

bool EffectClass::Is_Parameter_Used(D3DXHANDLE handle, D3DXHANDLE technique_handle) const
{
    const EffectParameterStruct* parameter = Find_Parameter(handle);
    if (parameter == nullptr || technique_handle == nullptr || technique_handle->Kind != EffectRecordStruct::TECHNIQUE)
        return false;
    const auto* technique = static_cast<const EffectTechniqueStruct*>(technique_handle);
    for (const auto& pass : technique->Passes) {
        std::set<std::string> names;
        for (const auto& assignment : pass->Assignments) {
            if (assignment.Kind == EffectAssignmentStruct::PARAMETER) names.insert(assignment.Name);
            if (assignment.Kind == EffectAssignmentStruct::SHADER) {
                std::set<std::string> used = Collect_Program_Names(*File, assignment.Request.Entry, nullptr);
                names.insert(used.begin(), used.end());
                names.insert(assignment.Request.Arguments.begin(), assignment.Request.Arguments.end());
            }
        }
        if (names.count(parameter->Name) != 0) return true;
        // A texture is used through the samplers that read it.
        if (Is_Texture_Type(parameter->Desc.Type)) {
            for (const auto& sampler : File->Parameters)
                if (sampler->SamplerTexture == parameter->Name && names.count(sampler->Name) != 0) return true;
        }
    }
    return false;
}

const EffectParameterStruct* EffectClass::Find_Parameter(D3DXHANDLE handle) const
{
    if (handle == nullptr || handle->Kind != EffectRecordStruct::PARAMETER) return nullptr;
    return static_cast<const EffectParameterStruct*>(handle);
}

EffectParameterStruct* EffectClass::Find_Parameter(D3DXHANDLE handle)
{
    // Handles are the effect's own records; only this effect's ones are written to.
    for (auto& parameter : File->Parameters)
        if (parameter.get() == handle) return parameter.get();
    return nullptr;
}

// --- Values ------------------------------------------------------------------------

HRESULT EffectClass::Get_Value(D3DXHANDLE handle, void* data, uint32_t bytes) const
{
    const EffectValueStruct* value = As_Value(handle);
    if (value == nullptr || data == nullptr || value->Value == nullptr) return D3DERR_INVALIDCALL;
    uint32_t size = static_cast<uint32_t>(value->Value->size());
    if (bytes != ~0u && bytes < size) return D3DERR_INVALIDCALL;
    std::memcpy(data, value->Value->data(), size);
    return D3D_OK;
}

HRESULT EffectClass::Get_Bool(D3DXHANDLE handle, bool* out) const
{
    int value = 0;
    HRESULT hr = Get_Int(handle, &value);
    if (SUCCEEDED(hr) && out != nullptr) *out = value != 0;
    return hr;
}

HRESULT EffectClass::Get_Int(D3DXHANDLE handle, int* out) const
{
    const EffectValueStruct* value = As_Value(handle);
    if (value == nullptr || out == nullptr || value->Value == nullptr || value->Value->size() < 4) return D3DERR_INVALIDCALL;
    if (value->Desc.Type == D3DXPT_FLOAT) {
        float number;
        std::memcpy(&number, value->Value->data(), 4);
        *out = static_cast<int>(number);
    } else {
        std::memcpy(out, value->Value->data(), 4);
    }
    return D3D_OK;
}

HRESULT EffectClass::Get_Float(D3DXHANDLE handle, float* out) const
{
    const EffectValueStruct* value = As_Value(handle);
    if (value == nullptr || out == nullptr || value->Value == nullptr || value->Value->size() < 4) return D3DERR_INVALIDCALL;
    if (value->Desc.Type == D3DXPT_FLOAT) {
        std::memcpy(out, value->Value->data(), 4);
    } else {
        int32_t number;
        std::memcpy(&number, value->Value->data(), 4);
        *out = static_cast<float>(number);
    }
    return D3D_OK;
}

HRESULT EffectClass::Get_String(D3DXHANDLE handle, const char** out) const
{
    const EffectValueStruct* value = As_Value(handle);
    if (value == nullptr || out == nullptr || value->Desc.Type != D3DXPT_STRING) return D3DERR_INVALIDCALL;
    *out = value->String.c_str();
    return D3D_OK;
}

HRESULT EffectClass::Get_Texture(D3DXHANDLE handle, GraphicsTextureClass** out) const
{
    const EffectParameterStruct* parameter = Find_Parameter(handle);
    if (parameter == nullptr || out == nullptr || !Is_Texture_Type(parameter->Desc.Type)) return D3DERR_INVALIDCALL;
    *out = parameter->Texture;
    return D3D_OK;
}

HRESULT EffectClass::Set_Value(D3DXHANDLE handle, const void* data, uint32_t bytes)
{
    EffectParameterStruct* parameter = Find_Parameter(handle);
    if (parameter == nullptr || data == nullptr || parameter->Value == nullptr) return D3DERR_INVALIDCALL;
    uint32_t size = std::min<uint32_t>(bytes, static_cast<uint32_t>(parameter->Value->size()));
    if (size == 0) return D3DERR_INVALIDCALL;
    std::memcpy(parameter->Value->data(), data, size);
    return D3D_OK;
}

HRESULT EffectClass::Set_Bool(D3DXHANDLE handle, bool value) { return Set_Int(handle, value ? 1 : 0); }

HRESULT EffectClass::Set_Int(D3DXHANDLE handle, int value)
{
    const EffectParameterStruct* parameter = Find_Parameter(handle);
    if (parameter != nullptr && parameter->Desc.Type == D3DXPT_FLOAT) return Set_Float(handle, static_cast<float>(value));
    return Set_Value(handle, &value, 4);
}

HRESULT EffectClass::Set_Float(D3DXHANDLE handle, float value)
{
    const EffectParameterStruct* parameter = Find_Parameter(handle);
    if (parameter != nullptr && parameter->Desc.Type != D3DXPT_FLOAT) {
        int integer = static_cast<int>(value);
        return Set_Value(handle, &integer, 4);
    }
    return Set_Value(handle, &value, 4);
}

HRESULT EffectClass::Set_Vector(D3DXHANDLE handle, const float* vector4)
{
    if (vector4 == nullptr) return D3DERR_INVALIDCALL;
    return Set_Value(handle, vector4, 16);
}

// Matrices smaller than 4x4 (float4x3, float3x3) take their rows and columns of the
// 4x4 they are given, not its first bytes.
HRESULT EffectClass::Set_Matrix(D3DXHANDLE handle, const D3DMATRIX& matrix)
{
    const D3DMATRIX* pointer = &matrix;
    return Set_Matrix_Pointer_Array(handle, &pointer, 1);
}

HRESULT EffectClass::Set_Matrix_Array(D3DXHANDLE handle, const D3DMATRIX* matrices, uint32_t count)
{
    if (matrices == nullptr) return D3DERR_INVALIDCALL;
    std::vector<const D3DMATRIX*> pointers(count);
    for (uint32_t i = 0; i < count; ++i) pointers[i] = &matrices[i];
    return Set_Matrix_Pointer_Array(handle, pointers.data(), count);
}

HRESULT EffectClass::Set_Matrix_Pointer_Array(D3DXHANDLE handle, const D3DMATRIX* const* matrices, uint32_t count)
{
    EffectParameterStruct* parameter = Find_Parameter(handle);
    if (parameter == nullptr || matrices == nullptr || parameter->Value == nullptr ||
        parameter->Desc.Type != D3DXPT_FLOAT || parameter->Desc.Class == D3DXPC_OBJECT)
        return D3DERR_INVALIDCALL;
    // Each element of the parameter takes Rows x Columns floats of the 4x4 it is given.
    const D3DXPARAMETER_DESC& d = parameter->Desc;
    uint32_t elements = std::min(count, std::max(1u, d.Elements));
    float* out = reinterpret_cast<float*>(parameter->Value->data());
    for (uint32_t e = 0; e < elements; ++e) {
        if (matrices[e] == nullptr) continue;
        for (uint32_t r = 0; r < d.Rows; ++r)
            for (uint32_t c = 0; c < d.Columns; ++c) out[(e * d.Rows + r) * d.Columns + c] = matrices[e]->m[r][c];
    }
    return D3D_OK;
}

HRESULT EffectClass::Set_Texture(D3DXHANDLE handle, GraphicsTextureClass* texture)
{
    EffectParameterStruct* parameter = Find_Parameter(handle);
    if (parameter == nullptr || !Is_Texture_Type(parameter->Desc.Type)) return D3DERR_INVALIDCALL;
    if (texture != nullptr) texture->Add_Ref();
    Safe_Release(parameter->Texture);
    parameter->Texture = texture;
    return D3D_OK;
}

// --- Programs ----------------------------------------------------------------------

bool EffectClass::Compile_Pass(EffectPassStruct& pass, std::string* errors)
{
    if (pass.Compiled) return !pass.CompileFailed;
    pass.Compiled = true;
    for (const auto& assignment : pass.Assignments) {
        if (assignment.Kind != EffectAssignmentStruct::SHADER) continue;
        const EffectShaderRequestStruct& request = assignment.Request;
        std::string code, message;
        bool uses_asm = false;
        std::set<std::string> names = Collect_Program_Names(*File, request.Entry, &uses_asm);
        bool ok = File->Functions.count(request.Entry) != 0 && !uses_asm;
        if (!ok) {
            message = uses_asm ? "asm blocks are not supported (" + request.Entry + ")"
                               : "missing entry point " + request.Entry;
        } else if (InstalledCompiler != nullptr) {
            EffectShaderRequestStruct full = request;
            for (const auto& parameter : File->Parameters) full.Parameters.push_back(parameter.get());
            if (request.Pixel)
                for (const auto& [reg, sampler] : Assign_Samplers(names)) full.SamplerRegisters[sampler->Name] = reg;
            ok = InstalledCompiler->Compile(File->Source, full, code, message);
        } else {
            code = request.Profile + " " + request.Entry;
        }
        if (!ok) {
            pass.CompileFailed = true;
            if (errors != nullptr) *errors += message + "\n";
            return false;
        }
        GraphicsShaderClass* shader = nullptr;
        HRESULT hr = request.Pixel ? Device->Create_Pixel_Shader(code.data(), static_cast<uint32_t>(code.size()), &shader)
                                   : Device->Create_Vertex_Shader(code.data(), static_cast<uint32_t>(code.size()), &shader);
        if (FAILED(hr)) {
            pass.CompileFailed = true;
            return false;
        }
        names.insert(request.Arguments.begin(), request.Arguments.end());
        if (request.Pixel) {
            Safe_Release(pass.PixelShader);
            pass.PixelShader = shader;
            pass.PixelCode = code;
            pass.PixelNames = names;
        } else {
            Safe_Release(pass.VertexShader);
            pass.VertexShader = shader;
            pass.VertexCode = code;
            pass.VertexNames = names;
        }
    }
    pass.Samplers = Assign_Samplers(pass.PixelNames);
    return true;
}

// Samplers a pixel program reads, explicit registers first, then in order.
std::vector<std::pair<int, const EffectParameterStruct*>> EffectClass::Assign_Samplers(const std::set<std::string>& names) const
{
    std::vector<std::pair<int, const EffectParameterStruct*>> samplers;
    std::vector<bool> taken(16, false);
    for (const auto& parameter : File->Parameters) {
        if (Is_Sampler_Type(parameter->Desc.Type) && names.count(parameter->Name) &&
            parameter->ExplicitSampler >= 0 && parameter->ExplicitSampler < 16) {
            samplers.push_back({ parameter->ExplicitSampler, parameter.get() });
            taken[parameter->ExplicitSampler] = true;
        }
    }
    for (const auto& parameter : File->Parameters) {
        if (!Is_Sampler_Type(parameter->Desc.Type) || !names.count(parameter->Name) ||
            (parameter->ExplicitSampler >= 0 && parameter->ExplicitSampler < 16))
            continue;
        int free = 0;
        while (free < 16 && taken[free]) ++free;
        if (free == 16) break;
        taken[free] = true;
        samplers.push_back({ free, parameter.get() });
    }
    return samplers;
}

std::string EffectClass::Get_Pass_Program(D3DXHANDLE handle, bool pixel) const
{
    if (handle == nullptr || handle->Kind != EffectRecordStruct::PASS) return std::string();
    const auto* pass = static_cast<const EffectPassStruct*>(handle);
    return pixel ? pass->PixelCode : pass->VertexCode;
}

// --- Running -----------------------------------------------------------------------

HRESULT EffectClass::Validate_Technique(D3DXHANDLE handle)
{
    if (handle == nullptr || handle->Kind != EffectRecordStruct::TECHNIQUE) return D3DERR_INVALIDCALL;
    auto* technique = const_cast<EffectTechniqueStruct*>(static_cast<const EffectTechniqueStruct*>(handle));
    D3DCAPS9 caps;
    if (Device == nullptr || FAILED(Device->Get_Device_Caps(caps))) return E_FAIL;
    for (auto& pass : technique->Passes) {
        for (const auto& assignment : pass->Assignments) {
            if (assignment.Kind != EffectAssignmentStruct::SHADER) continue;
            uint32_t wanted = Profile_Version(assignment.Request.Profile);
            uint32_t have = (assignment.Request.Pixel ? caps.PixelShaderVersion : caps.VertexShaderVersion) & 0xFFFF;
            if (wanted == 0 || wanted > have) return E_FAIL;
        }
        if (!Compile_Pass(*pass, nullptr)) return E_FAIL;
    }
    return D3D_OK;
}

HRESULT EffectClass::Set_Technique(D3DXHANDLE handle)
{
    if (handle == nullptr || handle->Kind != EffectRecordStruct::TECHNIQUE) return D3DERR_INVALIDCALL;
    for (const auto& technique : File->Techniques) {
        if (technique.get() == handle) {
            CurrentTechnique = handle;
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT EffectClass::Begin(uint32_t* passes, uint32_t)
{
    if (CurrentTechnique == nullptr) return D3DERR_INVALIDCALL;
    InBegin = true;
    if (passes != nullptr) *passes = static_cast<uint32_t>(static_cast<const EffectTechniqueStruct*>(CurrentTechnique)->Passes.size());
    return D3D_OK;
}

HRESULT EffectClass::Begin_Pass(uint32_t index)
{
    if (!InBegin || CurrentTechnique == nullptr) return D3DERR_INVALIDCALL;
    auto* technique = const_cast<EffectTechniqueStruct*>(static_cast<const EffectTechniqueStruct*>(CurrentTechnique));
    if (index >= technique->Passes.size()) return D3DERR_INVALIDCALL;
    EffectPassStruct& pass = *technique->Passes[index];
    if (!Compile_Pass(pass, nullptr)) return E_FAIL;
    ActivePass = static_cast<int>(index);
    HRESULT hr = Apply_Assignments(pass);
    Apply_Samplers(pass);
    Upload_Constants(pass);
    return hr;
}

HRESULT EffectClass::Commit_Changes()
{
    if (ActivePass < 0 || CurrentTechnique == nullptr) return D3DERR_INVALIDCALL;
    auto* technique = static_cast<const EffectTechniqueStruct*>(CurrentTechnique);
    const EffectPassStruct& pass = *technique->Passes[ActivePass];
    Apply_Samplers(pass);
    Upload_Constants(pass);
    return D3D_OK;
}

HRESULT EffectClass::End_Pass()
{
    if (ActivePass < 0) return D3DERR_INVALIDCALL;
    ActivePass = -1;
    return D3D_OK;
}

HRESULT EffectClass::End()
{
    if (!InBegin) return D3DERR_INVALIDCALL;
    InBegin = false;
    ActivePass = -1;
    return D3D_OK;
}

HRESULT EffectClass::Set_State_Manager(EffectStateManagerClass* manager)
{
    if (manager != nullptr) manager->Add_Ref();
    if (StateManager != nullptr) StateManager->Release();
    StateManager = manager;
    return D3D_OK;
}

HRESULT EffectClass::On_Lost_Device() { return D3D_OK; }
HRESULT EffectClass::On_Reset_Device() { return D3D_OK; }

HRESULT EffectClass::Apply_Assignments(EffectPassStruct& pass)
{
    D3DMATERIAL9 material{};
    bool         material_set = false;
    for (const auto& assignment : pass.Assignments) {
        int      kind = 0;
        uint32_t number = 0;
        Find_Effect_State(assignment.State, kind, number);
        const EffectParameterStruct* parameter = nullptr;
        if (assignment.Kind == EffectAssignmentStruct::PARAMETER)
            parameter = static_cast<const EffectParameterStruct*>(Get_Parameter_By_Name(nullptr, assignment.Name.c_str()));
        uint32_t value = assignment.Literal;
        if (parameter != nullptr && parameter->Value != nullptr && parameter->Value->size() >= 4)
            std::memcpy(&value, parameter->Value->data(), 4);
        switch (kind) {
        case 0:
            if (StateManager != nullptr) StateManager->Set_Render_State(static_cast<D3DRENDERSTATETYPE>(number), value);
            else Device->Set_Render_State(static_cast<D3DRENDERSTATETYPE>(number), value);
            break;
        case 1:
            if (StateManager != nullptr)
                StateManager->Set_Texture_Stage_State(assignment.Index, static_cast<D3DTEXTURESTAGESTATETYPE>(number), value);
            else Device->Set_Texture_Stage_State(assignment.Index, static_cast<D3DTEXTURESTAGESTATETYPE>(number), value);
            break;
        case 2:
            if (StateManager != nullptr)
                StateManager->Set_Sampler_State(assignment.Index, static_cast<D3DSAMPLERSTATETYPE>(number), value);
            else Device->Set_Sampler_State(assignment.Index, static_cast<D3DSAMPLERSTATETYPE>(number), value);
            break;
        case 3: {
            float colour[4] = { 0, 0, 0, 0 };
            if (parameter != nullptr && parameter->Value != nullptr)
                std::memcpy(colour, parameter->Value->data(), std::min<size_t>(16, parameter->Value->size()));
            else if (assignment.IsVector) std::memcpy(colour, assignment.Vector, 16);
            else std::memcpy(colour, &value, 4);
            D3DCOLORVALUE c{ colour[0], colour[1], colour[2], colour[3] };
            if (number == 0) material.Diffuse = c;
            else if (number == 1) material.Ambient = c;
            else if (number == 2) material.Specular = c;
            else if (number == 3) material.Emissive = c;
            else material.Power = colour[0];
            material_set = true;
            break;
        }
        case 4: {
            GraphicsTextureClass* texture = parameter != nullptr ? parameter->Texture : nullptr;
            if (StateManager != nullptr) StateManager->Set_Texture(assignment.Index, texture);
            else Device->Set_Texture(assignment.Index, texture);
            break;
        }
        case 5:
        case 6: {
            GraphicsShaderClass* shader = assignment.Kind == EffectAssignmentStruct::SHADER
                                              ? (kind == 5 ? pass.VertexShader : pass.PixelShader) : nullptr;
            if (kind == 5) {
                if (StateManager != nullptr) StateManager->Set_Vertex_Shader(shader);
                else Device->Set_Vertex_Shader(shader);
            } else {
                if (StateManager != nullptr) StateManager->Set_Pixel_Shader(shader);
                else Device->Set_Pixel_Shader(shader);
            }
            break;
        }
        case 7:
            if (StateManager != nullptr) StateManager->Set_FVF(value);
            else Device->Set_FVF(value);
            break;
        default:
            break;
        }
    }
    if (material_set) {
        if (StateManager != nullptr) StateManager->Set_Material(material);
        else Device->Set_Material(material);
    }
    return D3D_OK;
}

void EffectClass::Apply_Samplers(const EffectPassStruct& pass)
{
    for (const auto& [sampler, parameter] : pass.Samplers) {
        // A sampler that names no texture reads whatever the drawing code put on its
        // stage; one that names a texture parameter binds it (null included).
        if (!parameter->SamplerTexture.empty()) {
            const EffectParameterStruct* texture = static_cast<const EffectParameterStruct*>(
                Get_Parameter_By_Name(nullptr, parameter->SamplerTexture.c_str()));
            GraphicsTextureClass* bound = texture != nullptr ? texture->Texture : nullptr;
            if (StateManager != nullptr) StateManager->Set_Texture(sampler, bound);
            else Device->Set_Texture(sampler, bound);
        }
        for (const auto& state : parameter->SamplerStates) {
            int kind = 0;
            uint32_t number = 0;
            if (!Find_Effect_State(state.State, kind, number) || kind != 2) continue;
            if (StateManager != nullptr)
                StateManager->Set_Sampler_State(sampler, static_cast<D3DSAMPLERSTATETYPE>(number), state.Literal);
            else Device->Set_Sampler_State(sampler, static_cast<D3DSAMPLERSTATETYPE>(number), state.Literal);
        }
    }
}

void EffectClass::Upload_Constants(const EffectPassStruct& pass)
{
    for (int stage = 0; stage < 2; ++stage) {
        const std::set<std::string>& names = stage == 0 ? pass.VertexNames : pass.PixelNames;
        if ((stage == 0 ? pass.VertexShader : pass.PixelShader) == nullptr) continue;
        for (const auto& parameter : File->Parameters) {
            if (parameter->Register < 0 || parameter->Value == nullptr || !names.count(parameter->Name)) continue;
            const D3DXPARAMETER_DESC& d = parameter->Desc;
            uint32_t elements = std::max(1u, d.Elements);
            bool     columns = d.Class == D3DXPC_MATRIX_COLUMNS;
            uint32_t per_element = columns ? d.Columns : d.Rows;
            std::vector<float> registers(elements * per_element * 4, 0.0f);
            const uint8_t* bytes = parameter->Value->data();
            for (uint32_t e = 0; e < elements; ++e) {
                for (uint32_t r = 0; r < d.Rows; ++r) {
                    for (uint32_t c = 0; c < d.Columns; ++c) {
                        size_t at = ((e * d.Rows + r) * d.Columns + c) * 4;
                        float value;
                        if (d.Type == D3DXPT_FLOAT) {
                            std::memcpy(&value, bytes + at, 4);
                        } else {
                            int32_t integer;
                            std::memcpy(&integer, bytes + at, 4);
                            value = static_cast<float>(integer);
                        }
                        // Default matrices hold one column per register.
                        uint32_t reg = columns ? c : r;
                        uint32_t comp = columns ? r : c;
                        registers[(e * per_element + reg) * 4 + comp] = value;
                    }
                }
            }
            uint32_t count = elements * per_element;
            if (stage == 0) {
                if (StateManager != nullptr) StateManager->Set_Vertex_Shader_Constant_F(parameter->Register, registers.data(), count);
                else Device->Set_Vertex_Shader_Constant_F(parameter->Register, registers.data(), count);
            } else {
                if (StateManager != nullptr) StateManager->Set_Pixel_Shader_Constant_F(parameter->Register, registers.data(), count);
                else Device->Set_Pixel_Shader_Constant_F(parameter->Register, registers.data(), count);
            }
        }
    }
}
