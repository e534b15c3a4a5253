#pragma once
// Effect files: our own reader and runner for the engine's ".fx" material files.
//
// An effect file is shader source plus structure around it: global parameters with
// semantics, annotations and default values, string globals, textures and their
// sampler states, and techniques made of passes, each pass a list of state
// assignments (render, sampler and texture-stage states, material colours, the
// vertex and pixel programs to compile). The parser reads that structure itself; the
// function bodies are only scanned for the names they use, so reflection (which
// parameter a technique uses, the annotations the engine chooses techniques by) never
// needs a compiler. Turning the shader bodies into device programs is the job of a
// shader compiler installed for the backend; without one (the recording backend) a
// program is a short text naming its profile and entry point.
//
// Running a pass sends every state through the state manager the effect was given
// (so the engine's state cache sees them), or straight to the device without one.
// Parameter values are uploaded to constant registers at Begin_Pass and
// Commit_Changes: register r of a parameter is its r-th vec4 (an explicit
// register(cN) is honoured); matrices are stored as the engine writes them (row
// vectors) and uploaded transposed into default (column-major) parameters, as they
// are into row_major ones.
//
// Parameters declared `shared` take their value from the pool the effect was
// created in, so every effect of one pool sees one value. Includes are read through
// the include callback; nothing else touches files. Bad input never crashes: a file
// that does not parse fails creation with a message in the error text.
//
// Handles are pointers to the effect's own records (or, where a name is accepted,
// the parameter's name looked up first); they stay valid for the effect's life.

#include "platform/GraphicsDevice.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

enum D3DXPARAMETER_CLASS : uint32_t
{
    D3DXPC_SCALAR = 0, D3DXPC_VECTOR = 1, D3DXPC_MATRIX_ROWS = 2, D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4, D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE : uint32_t
{
    D3DXPT_VOID = 0, D3DXPT_BOOL = 1, D3DXPT_INT = 2, D3DXPT_FLOAT = 3, D3DXPT_STRING = 4,
    D3DXPT_TEXTURE = 5, D3DXPT_TEXTURE1D = 6, D3DXPT_TEXTURE2D = 7, D3DXPT_TEXTURE3D = 8,
    D3DXPT_TEXTURECUBE = 9, D3DXPT_SAMPLER = 10, D3DXPT_SAMPLER1D = 11, D3DXPT_SAMPLER2D = 12,
    D3DXPT_SAMPLER3D = 13, D3DXPT_SAMPLERCUBE = 14, D3DXPT_PIXELSHADER = 15, D3DXPT_VERTEXSHADER = 16,
};

// Creation flags the engine passes (kept as flags; the reader needs none of them).
constexpr uint32_t D3DXSHADER_DEBUG             = 0x1;
constexpr uint32_t D3DXSHADER_SKIPOPTIMIZATION  = 0x4;
constexpr uint32_t D3DXSHADER_NO_PRESHADER      = 0x100;
constexpr uint32_t D3DXFX_NOT_CLONEABLE         = 0x800;
constexpr uint32_t D3DXFX_DONOTSAVESTATE        = 0x1;

// Parameter flags.
constexpr uint32_t D3DX_PARAMETER_SHARED        = 0x1;
constexpr uint32_t D3DX_PARAMETER_ROW_MAJOR     = 0x100;   // our own: declared row_major
constexpr uint32_t D3DX_PARAMETER_STATIC        = 0x200;   // our own: a static global (no upload)

struct EffectRecordStruct;
typedef const EffectRecordStruct* D3DXHANDLE;

struct D3DXPARAMETER_DESC
{
    const char*         Name = nullptr;
    const char*         Semantic = nullptr;     // null when none
    D3DXPARAMETER_CLASS Class = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE  Type = D3DXPT_FLOAT;
    uint32_t            Rows = 1;
    uint32_t            Columns = 1;
    uint32_t            Elements = 0;           // 0 when not an array
    uint32_t            Annotations = 0;
    uint32_t            StructMembers = 0;
    uint32_t            Flags = 0;
    uint32_t            Bytes = 0;              // value bytes; 0 for objects
};

struct D3DXTECHNIQUE_DESC
{
    const char* Name = nullptr;
    uint32_t    Passes = 0;
    uint32_t    Annotations = 0;
};

struct D3DXPASS_DESC
{
    const char* Name = nullptr;
    uint32_t    Annotations = 0;
};

struct D3DXEFFECT_DESC
{
    uint32_t Parameters = 0;
    uint32_t Techniques = 0;
};

// Reads an include: data for the name, or false (the effect then fails with a
// message naming the include).
class EffectIncludeClass
{
public:
    virtual ~EffectIncludeClass() = default;
    virtual HRESULT Open(const char* file_name, const void* parent, const void** data, uint32_t* bytes) = 0;
    virtual HRESULT Close(const void* data) = 0;
};

// Receives every state a pass sets (the engine forwards them into its state cache).
class EffectStateManagerClass
{
public:
    virtual uint32_t Add_Ref() = 0;
    virtual uint32_t Release() = 0;
    virtual HRESULT Set_Transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) = 0;
    virtual HRESULT Set_Material(const D3DMATERIAL9& material) = 0;
    virtual HRESULT Set_Light(uint32_t index, const D3DLIGHT9& light) = 0;
    virtual HRESULT Light_Enable(uint32_t index, bool enable) = 0;
    virtual HRESULT Set_Render_State(D3DRENDERSTATETYPE state, uint32_t value) = 0;
    virtual HRESULT Set_Texture(uint32_t stage, GraphicsTextureClass* texture) = 0;
    virtual HRESULT Set_Texture_Stage_State(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) = 0;
    virtual HRESULT Set_Sampler_State(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) = 0;
    virtual HRESULT Set_NPatch_Mode(float segments) = 0;
    virtual HRESULT Set_FVF(uint32_t fvf) = 0;
    virtual HRESULT Set_Vertex_Shader(GraphicsShaderClass* shader) = 0;
    virtual HRESULT Set_Vertex_Shader_Constant_F(uint32_t start, const float* data, uint32_t count) = 0;
    virtual HRESULT Set_Vertex_Shader_Constant_I(uint32_t start, const int* data, uint32_t count) = 0;
    virtual HRESULT Set_Vertex_Shader_Constant_B(uint32_t start, const int* data, uint32_t count) = 0;
    virtual HRESULT Set_Pixel_Shader(GraphicsShaderClass* shader) = 0;
    virtual HRESULT Set_Pixel_Shader_Constant_F(uint32_t start, const float* data, uint32_t count) = 0;
    virtual HRESULT Set_Pixel_Shader_Constant_I(uint32_t start, const int* data, uint32_t count) = 0;
    virtual HRESULT Set_Pixel_Shader_Constant_B(uint32_t start, const int* data, uint32_t count) = 0;

protected:
    virtual ~EffectStateManagerClass() = default;
};

// One program a pass asks for: "compile <profile> <entry>(<literal arguments>)".
struct EffectShaderRequestStruct
{
    bool                     Pixel = false;       // pixel program, else vertex program
    std::string              Profile;             // "vs_2_0"
    std::string              Entry;               // the function's name
    std::vector<std::string> Arguments;           // literal arguments, as written
    // The effect's parameters (registers as laid out) and the sampler registers of
    // the pass, for a compiler that maps them onto the device's constants.
    std::vector<const struct EffectParameterStruct*> Parameters;
    std::map<std::string, int>                       SamplerRegisters;
};

// Turns a program request into device program code. The source is the whole effect
// text with includes spliced in. The default (no compiler installed) writes
// "<profile> <entry>" and refuses only entry points that are missing or use asm.
class EffectShaderCompilerClass
{
public:
    virtual ~EffectShaderCompilerClass() = default;
    virtual bool Compile(const std::string& source, const EffectShaderRequestStruct& request,
                         std::string& code, std::string& errors) = 0;
};
void                       Set_Effect_Shader_Compiler(EffectShaderCompilerClass* compiler);
EffectShaderCompilerClass* Get_Effect_Shader_Compiler();

// Values of `shared` parameters, one per name, for every effect created in the pool.
class EffectPoolClass : public GraphicsObjectClass
{
public:
    std::shared_ptr<std::vector<uint8_t>> Find_Or_Add(const std::string& name, const std::vector<uint8_t>& initial);

private:
    std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> Values;
};
HRESULT Create_Effect_Pool(EffectPoolClass** pool);

struct EffectFileStruct;

class EffectClass : public GraphicsObjectClass
{
public:
    // Parses an effect file (the D3DX creation call). errors (may be null) receives the
    // reasons for a failure, one line each. The file's structure is read here; programs
    // are compiled when a technique is validated or first run.
    static HRESULT Create(GraphicsDeviceClass* device, const void* data, uint32_t bytes, EffectIncludeClass* include,
                          uint32_t flags, EffectPoolClass* pool, EffectClass** effect, std::string* errors);

    // The compiled form (".fxo"): the checked file with its includes spliced in,
    // behind a magic and a length. Create reads both forms.
    static HRESULT Compile(const void* data, uint32_t bytes, EffectIncludeClass* include, std::vector<uint8_t>& out,
                           std::string* errors);

    // Reflection. Index-based getters return null past the end.
    HRESULT    Get_Desc(D3DXEFFECT_DESC& desc) const;
    D3DXHANDLE Get_Parameter(D3DXHANDLE parent, uint32_t index) const;   // parent must be null
    D3DXHANDLE Get_Parameter_By_Name(D3DXHANDLE parent, const char* name) const;
    D3DXHANDLE Get_Parameter_By_Semantic(D3DXHANDLE parent, const char* semantic) const;
    HRESULT    Get_Parameter_Desc(D3DXHANDLE parameter, D3DXPARAMETER_DESC& desc) const;
    D3DXHANDLE Get_Annotation(D3DXHANDLE object, uint32_t index) const;  // of a parameter, technique or pass
    D3DXHANDLE Get_Annotation_By_Name(D3DXHANDLE object, const char* name) const;   // case-insensitive
    D3DXHANDLE Get_Technique(uint32_t index) const;
    D3DXHANDLE Get_Technique_By_Name(const char* name) const;
    HRESULT    Get_Technique_Desc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC& desc) const;
    D3DXHANDLE Get_Pass(D3DXHANDLE technique, uint32_t index) const;
    HRESULT    Get_Pass_Desc(D3DXHANDLE pass, D3DXPASS_DESC& desc) const;
    // True when a pass of the technique sets the parameter, or one of its programs
    // (through the functions it calls, the samplers it reads) names it.
    bool       Is_Parameter_Used(D3DXHANDLE parameter, D3DXHANDLE technique) const;

    // Values (parameters and annotations alike).
    HRESULT Get_Value(D3DXHANDLE parameter, void* data, uint32_t bytes) const;   // bytes ~0u: the whole value
    HRESULT Get_Bool(D3DXHANDLE parameter, bool* value) const;
    HRESULT Get_Int(D3DXHANDLE parameter, int* value) const;
    HRESULT Get_Float(D3DXHANDLE parameter, float* value) const;
    HRESULT Get_String(D3DXHANDLE parameter, const char** value) const;
    HRESULT Get_Texture(D3DXHANDLE parameter, GraphicsTextureClass** texture) const;   // not counted
    HRESULT Set_Value(D3DXHANDLE parameter, const void* data, uint32_t bytes);
    HRESULT Set_Bool(D3DXHANDLE parameter, bool value);
    HRESULT Set_Int(D3DXHANDLE parameter, int value);
    HRESULT Set_Float(D3DXHANDLE parameter, float value);
    HRESULT Set_Vector(D3DXHANDLE parameter, const float* vector4);
    HRESULT Set_Matrix(D3DXHANDLE parameter, const D3DMATRIX& matrix);
    HRESULT Set_Matrix_Array(D3DXHANDLE parameter, const D3DMATRIX* matrices, uint32_t count);
    HRESULT Set_Matrix_Pointer_Array(D3DXHANDLE parameter, const D3DMATRIX* const* matrices, uint32_t count);
    HRESULT Set_Texture(D3DXHANDLE parameter, GraphicsTextureClass* texture);

    // Running.
    HRESULT    Validate_Technique(D3DXHANDLE technique);
    HRESULT    Set_Technique(D3DXHANDLE technique);
    D3DXHANDLE Get_Current_Technique() const { return CurrentTechnique; }
    HRESULT    Begin(uint32_t* passes, uint32_t flags);
    HRESULT    Begin_Pass(uint32_t pass);
    HRESULT    Commit_Changes();
    HRESULT    End_Pass();
    HRESULT    End();
    HRESULT    Set_State_Manager(EffectStateManagerClass* manager);
    EffectStateManagerClass* Get_State_Manager() const { return StateManager; }
    HRESULT    On_Lost_Device();
    HRESULT    On_Reset_Device();

    // The program code made for a pass (empty when the pass sets none); tests and the
    // compiled form read it.
    std::string Get_Pass_Program(D3DXHANDLE pass, bool pixel) const;

private:
    EffectClass(GraphicsDeviceClass* device);
    ~EffectClass() override;

    bool    Compile_Pass(struct EffectPassStruct& pass, std::string* errors);
    std::vector<std::pair<int, const struct EffectParameterStruct*>> Assign_Samplers(const std::set<std::string>& names) const;
    HRESULT Apply_Assignments(struct EffectPassStruct& pass);
    void    Upload_Constants(const struct EffectPassStruct& pass);
    void    Apply_Samplers(const struct EffectPassStruct& pass);
    const struct EffectParameterStruct* Find_Parameter(D3DXHANDLE handle) const;
    struct EffectParameterStruct*       Find_Parameter(D3DXHANDLE handle);

    GraphicsDeviceClass*              Device;
    EffectStateManagerClass*          StateManager = nullptr;   // counted
    EffectPoolClass*                  Pool = nullptr;           // counted
    std::unique_ptr<EffectFileStruct> File;
    D3DXHANDLE                        CurrentTechnique = nullptr;
    int                               ActivePass = -1;          // pass between Begin_Pass and End_Pass
    bool                              InBegin = false;
};
