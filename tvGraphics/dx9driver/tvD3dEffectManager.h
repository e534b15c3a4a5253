#pragma once
// The effect manager: owns every loaded effect and finds them by name.
//
// Names are normalised (extension dropped from the last component, upper case) and
// loaded from ".fx" sources, else ".fxo" compiled effects, from the current directory
// and then the shader search directories; a name that cannot be loaded gets the
// built-in solid-green fallback. Effects share one pool (shared parameters) and one
// state manager. A loaded name stays loaded: reloads (changed files, new detail
// levels) replace the compiled effect inside the same object, so pointers held
// elsewhere stay valid.
//
// Everything runs on the device thread, except that Find_Effect may be called from
// the loading worker: it then only returns effects already loaded (else the
// fallback) and never loads. The effect list is guarded by a mutex so such a lookup
// never walks it while the device thread appends.

#include "platform/Effect.h"

#include <mutex>
#include <string>
#include <vector>

class tvD3dEffect;
class tvRenderContext;
class tvD3dEffectStateManager;

// Resolves the includes of an effect file through the file layer (archives too),
// against the folder of the effect file being compiled. Names that climb out of the
// data tree (absolute paths, drive letters, ".." components) or that are too long
// are refused; a missing include reads as an empty file.
class tvD3dIncludeHandler : public EffectIncludeClass
{
public:
    explicit tvD3dIncludeHandler(const char* effect_path);
    HRESULT Open(const char* file_name, const void* parent, const void** data, uint32_t* bytes) override;
    HRESULT Close(const void* data) override;
    const std::string& Get_Base_Directory() const { return m_baseDirectory; }

private:
    std::string m_baseDirectory;   // folder of the effect file, with its separator
};

class tvD3dEffectManager
{
public:
    // Longest name the manager builds (directory + name + extension).
    enum { MAX_NAME = 259 };

    static void Init();
    static void Shutdown();
    static bool Is_Initialized() { return _Initialized; }

    // Never null after Init. The caller takes its own reference.
    static tvD3dEffect* Find_Effect(const char* name);
    static std::string  Normalize_Name(const char* name);

    static void Add_Search_Path(const char* directory);
    static void Clear_Search_Paths();
    static void Preload_Effects();
    static void Reload_Changed_Effects(bool unconditional);
    static void Reload_All_Effects();
    static bool Compile_Effect_File(const char* source_path, const char* output_path);

    static EffectPoolClass*          Get_Effect_Pool() { return _Pool; }
    static tvD3dEffectStateManager*  Get_State_Manager() { return _StateManager; }
    static bool                      Are_Shadow_Volume_Effects_Valid() { return _ShadowVolumesValid; }
    static tvD3dEffect*              Get_Fallback_Effect() { return _Fallback; }
    static int                       Get_Effect_Count();
    // Every effect's batch in list order (the renderer, after queuing a phase's tasks).
    static void                      Render_All_Batches(tvRenderContext& context);
    static int                       Get_Reload_Count() { return _ReloadCount; }
    static void Frame_Log_Started() {}
    static void Frame_Log_Stopped() {}

private:
    static tvD3dEffect* Load_Effect(const std::string& name, const char* extension);
    static void         Give_State_Manager(tvD3dEffect* effect);
    static void         Update_Shadow_Volume_Flag();

    static inline std::vector<tvD3dEffect*>  _Effects;          // one reference each, load order
    static inline std::recursive_mutex       _EffectsLock;      // guards _Effects
    static inline std::vector<std::string>   _SearchPaths;
    static inline tvD3dEffectStateManager*   _StateManager = nullptr;
    static inline EffectPoolClass*           _Pool = nullptr;
    static inline tvD3dEffect*               _Fallback = nullptr;   // counted
    static inline tvD3dEffect*               _Global = nullptr;     // "Engine\Global", counted
    static inline tvD3dEffect*               _Engine = nullptr;     // "TavrinEngine", counted
    static inline bool                       _Initialized = false;
    static inline bool                       _ShadowVolumesValid = false;
    static inline int                        _ReloadCount = 0;  // Reload_All_Effects calls
};
