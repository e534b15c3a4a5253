#pragma once
// One effect file as the engine draws with it.
//
// tvD3dEffect owns the parsed effect, picks the first technique the hardware and the
// detail settings allow (level, water level, vendor filters; "max_viewport" never),
// reads the engine's own string variables (render phase, vertex type, vertex
// processing kind), binds the parameters whose semantics the engine feeds (engine
// parameters, skin matrices, ambient and light 0), keeps a table of the effect's
// textures and applies all of that at Begin. Every load (first load, hot reload,
// level change) replaces the effect inside the same object and raises the version,
// so instances look their handles up again. A file that does not load gets the
// built-in solid-green fallback. Effects are default-pool device resources: a
// device reset drops and re-applies their textures and chooses the technique again.
//
// Device thread only.

#include "platform/Effect.h"
#include "tvGraphics/tvShaderInstance.h"
#include "tvGraphics/dx9driver/tvD3dResource.h"

#include <memory>
#include <string>
#include <vector>

class tvD3dEffect;
class tvTexture;

// An engine-fed parameter: knows its handle and where its value comes from.
class tvD3dEngineParamInterface
{
public:
    virtual ~tvD3dEngineParamInterface() = default;
    virtual void Apply(tvD3dEffect* effect) = 0;
};

// The engine parameter for a semantic the engine feeds, or null (case-insensitive).
std::unique_ptr<tvD3dEngineParamInterface> Create_Engine_Param(D3DXHANDLE handle, const D3DXPARAMETER_DESC& desc);

class tvD3dEffect : public tvShaderInstance, public tvD3dResource
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "tvD3dEffect", parent tvShaderInstance

    // Shader levels of the "LOD" annotation.
    enum { LEVEL_FIXEDFUNCTION = 0, LEVEL_DX8 = 1, LEVEL_DX8ATI = 2, LEVEL_DX9 = 3 };
    enum { TEXTURE_2D = 0, TEXTURE_CUBE = 1, TEXTURE_VOLUME = 2 };

    struct TextureRecord
    {
        tvTexture*  Texture = nullptr;   // counted
        std::string Name;
        D3DXHANDLE  m_texHandle = nullptr;
        int         Kind = TEXTURE_2D;
        int         Flags = 0;           // bit 0 used by the chosen technique, bit 1 discardable bump
    };
    struct Tweakable
    {
        D3DXHANDLE           Handle = nullptr;
        D3DXPARAMETER_DESC   Desc;
        std::vector<uint8_t> Default;    // empty for objects
    };

    tvD3dEffect();
    ~tvD3dEffect() override;

    int  Load(const char* name, const char* path, uint64_t file_time);
    void Load_Fallback();

    // tvShaderInstance.
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }
    const char* Get_Name() const override { return m_name.c_str(); }
    bool        Is_CPU_Skinned() const override { return m_cpuSkin == 1; }
    int         Begin(tvRenderContext* context, tvRenderTask* task) override;
    void        Begin_Pass(int pass) override;
    void        End_Pass() override;
    void        End() override;
    int         Get_Version() const override { return m_loadCount; }

    // tvD3dResource.
    bool Release_Resource() override;
    bool Restore_Resource() override;

    // Parameters.
    void Set_Value(D3DXHANDLE handle, const void* data, uint32_t bytes);
    void Set_Float(D3DXHANDLE handle, float value);
    void Set_Vector(D3DXHANDLE handle, const float* vector4);
    void Set_Matrix(D3DXHANDLE handle, const D3DMATRIX& matrix);
    void Set_Texture_Param(D3DXHANDLE handle, tvTexture* texture);
    void Commit_Changes();
    const char* Get_Technique_Name() const;
    D3DXHANDLE  Find_Parameter_By_Crc(uint32_t crc) const;

    // Texture table (out-of-range indices: 0 / false / nothing).
    int  Get_Texture_Count() const { return static_cast<int>(m_textures.size()); }
    int  Get_Texture_Index(const char* name) const;
    int  Get_Texture_Kind(int index) const;
    bool Is_Discardable_Bump(int index) const;
    bool Is_Texture_Used(int index) const;
    void Set_Texture(int index, tvTexture* texture);
    tvTexture* Get_Texture(int index) const;
    void Load_Annotated_Textures();
    int  Get_Reflection_Index() const { return m_reflectionIndex; }
    int  Get_Refraction_Index() const { return m_refractionIndex; }

    // Tweakables (parameters with a "UIName").
    int                Get_Tweakable_Count() const { return static_cast<int>(m_tweakables.size()); }
    const Tweakable*   Get_Tweakable(int index) const;

    // Engine values: applied at Begin (and per instance in batched drawing).
    void             Apply_Engine_Values(tvRenderContext* context, tvRenderTask* task);
    tvRenderContext* Get_Current_Render_Context() const { return m_currentContext; }
    tvRenderTask*    Get_Current_Render_Task() const { return m_currentTask; }
    int              Get_Engine_Param_Count() const { return static_cast<int>(m_engineParams.size()); }

    int  Choose_Technique(int shader_level);
    int  Get_Shader_Level_Of_Technique() const { return m_shaderLevel; }
    int  Get_Vertex_Type() const { return m_vertexType; }
    int  Get_Pass_Count() const { return m_passCount; }
    int  Get_Visible_Pass_Count() const { return m_visiblePassCount; }
    int  Get_Cleanup_Pass() const { return m_cleanupPass; }
    bool Has_Technique() const { return m_technique != nullptr; }
    const std::string& Get_File_Path() const { return m_filePath; }
    uint64_t           Get_File_Time() const { return m_fileTime; }
    EffectClass*       Get_Effect() const { return m_pEffect; }
    void               Dump_Params();

    // Batched drawing: tasks whose shader is an instance of this effect are queued,
    // then drawn inside one Begin/End, sorted by their instances' hashes so tasks with
    // the same mesh and textures follow each other. The flag is on only inside a
    // batch's own passes; the queue holds no reference (tasks live for the render).
    void        Add_Batched_Task(tvRenderTask* task);
    void        Render_Batch(tvRenderContext& context);
    int         Get_Batched_Task_Count() const { return static_cast<int>(m_batch.size()); }
    static bool Is_Batching() { return _Batching; }

    // The built-in fallback's source text.
    static const char* Get_Fallback_Source();

private:
    int  Create_From_Buffer(const void* data, uint32_t bytes, const char* path);
    void Clear_Handles();
    void Apply_Skin_Matrices();
    void Read_Effect_Variables();
    void Collect_Tweakables();
    void Bind_Semantics();
    void Build_Texture_Table();
    void Reapply_Textures();

    std::string  m_name;
    std::string  m_filePath;
    uint64_t     m_fileTime = 0;
    std::vector<uint8_t> m_source;
    EffectClass* m_pEffect = nullptr;
    D3DXHANDLE   m_technique = nullptr;
    std::string  m_techniqueName;
    int          m_swvp = 0;
    int          m_cpuSkin = 0;
    int          m_shaderLevel = LEVEL_DX9;
    int          m_vertexType = -1;
    int          m_passCount = 0;
    int          m_visiblePassCount = 0;
    int          m_cleanupPass = -1;
    bool         m_swvpOn = false;             // Begin turned software vertex processing on
    D3DXHANDLE   m_skinHandle = nullptr;
    int          m_skinCount = 0;
    bool         m_savedFog = false;
    D3DXHANDLE   m_ambientHandle = nullptr;
    D3DXHANDLE   m_lightHandles[5][3] = {};    // diffuse, specular, vec, view vec, obj vec x lights 0..2
    std::vector<std::unique_ptr<tvD3dEngineParamInterface>> m_engineParams;
    std::vector<TextureRecord> m_textures;
    int          m_reflectionIndex = -1;
    int          m_refractionIndex = -1;
    std::vector<Tweakable> m_tweakables;
    int          m_loadCount = 0;
    tvRenderContext* m_currentContext = nullptr;
    tvRenderTask*    m_currentTask = nullptr;

    static inline bool _Batching = false;
    std::vector<tvRenderTask*> m_batch;   // queued for batched drawing, in queuing order
};
