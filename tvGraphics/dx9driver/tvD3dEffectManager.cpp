#include "tvGraphics/dx9driver/tvD3dEffectManager.h"

#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dEffect.h"
#include "tvGraphics/dx9driver/tvD3dEffectStateManager.h"
#include "platform/FileSystem.h"
#include "platform/ThreadId.h"
#include "ROZuv/Assert.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/MegaFileManager.h"

#include <cstring>

// --- Include handler ---------------------------------------------------------------

tvD3dIncludeHandler::tvD3dIncludeHandler(const char* effect_path)
{
    std::string path = effect_path != nullptr ? effect_path : "";
    size_t slash = path.find_last_of("/\\");
    m_baseDirectory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

// True when an include name stays inside the folder tree it is resolved in.
bool Is_Safe_Include_Name(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.size() > 1 && name[1] == ':') return false;   // drive letter
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

}   // namespace

HRESULT tvD3dIncludeHandler::Open(const char* file_name, const void*, const void** data, uint32_t* bytes)
{
    if (data == nullptr || bytes == nullptr) return E_FAIL;
    *data = nullptr;
    *bytes = 0;
    std::string name = file_name != nullptr ? file_name : "";
    std::string path = m_baseDirectory + name;
    if (!Is_Safe_Include_Name(name) || path.size() > tvD3dEffectManager::MAX_NAME) {
        Debug_Printf("*** WARNING *** tvD3dIncludeHandler - include refused: %s\n", name.c_str());
        return E_FAIL;
    }
    FileClass file(path);
    if (file.Open(FILE_OPEN_GENERIC_READ)) {
        int size = file.Get_Size();
        if (size > 0) {
            char* buffer = new char[static_cast<size_t>(size)];
            int read = file.Read(buffer, size);
            if (read > 0) {
                *data = buffer;
                *bytes = static_cast<uint32_t>(read);
            } else {
                delete[] buffer;
            }
        }
        file.Close();
    }
    return S_OK;   // a missing include compiles as an empty file
}

HRESULT tvD3dIncludeHandler::Close(const void* data)
{
    delete[] static_cast<const char*>(data);
    return S_OK;
}

// --- Manager -----------------------------------------------------------------------

void tvD3dEffectManager::Init()
{
    if (_Initialized) return;
    // The device's own translator compiles the programs of every effect loaded from
    // here on (none on the recording backend, which keeps the program text).
    GraphicsSystemClass* system = tvD3dDevManager::Get_D3D();
    Set_Effect_Shader_Compiler(system != nullptr ? system->Get_Effect_Shader_Compiler() : nullptr);
    _StateManager = new tvD3dEffectStateManager();
    Create_Effect_Pool(&_Pool);
    _Fallback = new tvD3dEffect();
    _Fallback->Add_Ref(0);
    _Fallback->Load_Fallback();
    {
        std::lock_guard<std::recursive_mutex> lock(_EffectsLock);
        _Fallback->Add_Ref(0);
        _Effects.push_back(_Fallback);
    }
    Give_State_Manager(_Fallback);
    _Initialized = true;
    _Global = Find_Effect("Engine\\Global");
    _Global->Add_Ref(0);
    _Engine = Find_Effect("TavrinEngine");
    _Engine->Add_Ref(0);
}

void tvD3dEffectManager::Shutdown()
{
    if (!_Initialized) return;
    _Global->Release_Ref(0);
    _Engine->Release_Ref(0);
    _Fallback->Release_Ref(0);
    _Global = _Engine = _Fallback = nullptr;
    std::vector<tvD3dEffect*> effects;
    {
        std::lock_guard<std::recursive_mutex> lock(_EffectsLock);
        effects.swap(_Effects);
    }
    for (tvD3dEffect* effect : effects) effect->Release_Ref(0);
    if (_StateManager != nullptr) _StateManager->Release();
    _StateManager = nullptr;
    Safe_Release(_Pool);
    Set_Effect_Shader_Compiler(nullptr);
    _Initialized = false;
    _ShadowVolumesValid = false;
}

void tvD3dEffectManager::Render_All_Batches(tvRenderContext& context)
{
    std::vector<tvD3dEffect*> effects;
    {
        std::lock_guard<std::recursive_mutex> lock(_EffectsLock);
        effects = _Effects;
    }
    for (tvD3dEffect* effect : effects) effect->Render_Batch(context);
}

int tvD3dEffectManager::Get_Effect_Count()
{
    std::lock_guard<std::recursive_mutex> lock(_EffectsLock);
    return static_cast<int>(_Effects.size());
}

std::string tvD3dEffectManager::Normalize_Name(const char* name)
{
    std::string out = name != nullptr ? name : "";
    if (out.size() > MAX_NAME) out.resize(MAX_NAME);
    for (size_t i = out.size(); i-- > 0;) {
        if (out[i] == '/' || out[i] == '\\') break;
        if (out[i] == '.') out.resize(i);
    }
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

tvD3dEffect* tvD3dEffectManager::Find_Effect(const char* name)
{
    std::string normal = Normalize_Name(name);
    {
        std::lock_guard<std::recursive_mutex> lock(_EffectsLock);
        for (tvD3dEffect* effect : _Effects)
            if (normal == effect->Get_Name()) return effect;
    }
    tvD3dEffect* loaded = nullptr;
    if (_Initialized && Platform_Get_Current_Thread_Id() == tvD3dDevManager::Get_D3D_Thread_ID()) {
        loaded = Load_Effect(normal, ".fx");
        if (loaded == nullptr) loaded = Load_Effect(normal, ".fxo");
    }
    return loaded != nullptr ? loaded : _Fallback;
}

void tvD3dEffectManager::Give_State_Manager(tvD3dEffect* effect)
{
    if (effect->Get_Effect() != nullptr) effect->Get_Effect()->Set_State_Manager(_StateManager);
}

tvD3dEffect* tvD3dEffectManager::Load_Effect(const std::string& name, const char* extension)
{
    QV_ASSERT(Platform_Get_Current_Thread_Id() == tvD3dDevManager::Get_D3D_Thread_ID());
    std::string path;
    uint64_t    file_time = 0;
    std::vector<std::string> candidates{ name + extension };
    for (const std::string& directory : _SearchPaths) candidates.push_back(directory + name + extension);
    for (const std::string& candidate : candidates) {
        // Names the manager could not build within its limit are not tried.
        if (candidate.size() > MAX_NAME) continue;
        FileClass file(candidate);
        if (file.Open(FILE_OPEN_GENERIC_READ)) {
            file_time = file.Get_File_Time();
            file.Close();
            path = candidate;
            break;
        }
    }
    tvD3dEffect* effect = nullptr;
    if (!path.empty()) {
        effect = new tvD3dEffect();
        effect->Add_Ref(0);
        if (effect->Load(name.c_str(), path.c_str(), file_time) != 0) {
            effect->Release_Ref(0);
            effect = nullptr;
        } else {
            std::lock_guard<std::recursive_mutex> lock(_EffectsLock);
            _Effects.push_back(effect);   // the list takes over the creation reference
            Give_State_Manager(effect);
        }
    }
    Update_Shadow_Volume_Flag();
    return effect;
}

void tvD3dEffectManager::Add_Search_Path(const char* directory)
{
    if (directory != nullptr) _SearchPaths.push_back(directory);
}

void tvD3dEffectManager::Clear_Search_Paths() { _SearchPaths.clear(); }

void tvD3dEffectManager::Preload_Effects()
{
    if (TheMegaFileManager == nullptr) return;
    for (const char* pattern : { "*.fx", "*.fxo" }) {
        for (const std::string& directory : std::vector<std::string>(_SearchPaths)) {
            FindFileDataStruct found;
            FindHandleType handle = TheMegaFileManager->Subfile_Find_First(directory + pattern, &found);
            if (handle == INVALID_HANDLE_VALUE) continue;
            do {
                Find_Effect(found.cFileName);
            } while (TheMegaFileManager->Subfile_Find_Next(handle, &found));
            TheMegaFileManager->Subfile_Find_Close(handle);
        }
    }
}

void tvD3dEffectManager::Reload_Changed_Effects(bool unconditional)
{
    QV_ASSERT(Platform_Get_Current_Thread_Id() == tvD3dDevManager::Get_D3D_Thread_ID());
    std::vector<tvD3dEffect*> effects;
    {
        std::lock_guard<std::recursive_mutex> lock(_EffectsLock);
        effects = _Effects;
    }
    for (tvD3dEffect* effect : effects) {
        if (effect == _Fallback) continue;
        effect->Add_Ref(0);
        FileClass file(effect->Get_File_Path());
        if (file.Open(FILE_OPEN_GENERIC_READ)) {
            uint64_t time = file.Get_File_Time();
            file.Close();
            if (unconditional || time != effect->Get_File_Time()) {
                Debug_Printf("Reloading shader: %s\r\n", effect->Get_File_Path().c_str());
                std::string name = effect->Get_Name();
                std::string path = effect->Get_File_Path();
                effect->Load(name.c_str(), path.c_str(), time);
                Give_State_Manager(effect);
            }
        }
        effect->Release_Ref(0);
    }
    Update_Shadow_Volume_Flag();
}

void tvD3dEffectManager::Reload_All_Effects()
{
    ++_ReloadCount;
    if (!_Initialized) return;
    std::vector<tvD3dEffect*> effects;
    {
        std::lock_guard<std::recursive_mutex> lock(_EffectsLock);
        effects = _Effects;
    }
    for (tvD3dEffect* effect : effects) {
        if (_Global != nullptr) {
            _Global->Begin(nullptr, nullptr);
            _Global->Begin_Pass(0);
            _Global->End_Pass();
            _Global->End();
        }
        if (effect == _Fallback) continue;
        std::string name = effect->Get_Name();
        std::string path = effect->Get_File_Path();
        effect->Load(name.c_str(), path.c_str(), effect->Get_File_Time());
        Give_State_Manager(effect);
    }
    Update_Shadow_Volume_Flag();
}

void tvD3dEffectManager::Update_Shadow_Volume_Flag()
{
    bool all = true, any = false;
    std::lock_guard<std::recursive_mutex> lock(_EffectsLock);
    for (tvD3dEffect* effect : _Effects) {
        if (effect->Get_Vertex_Proc() == 5 || effect->Get_Vertex_Proc() == 6) {
            any = true;
            all = all && effect->Has_Technique();
        }
    }
    _ShadowVolumesValid = any && all;
}

bool tvD3dEffectManager::Compile_Effect_File(const char* source_path, const char* output_path)
{
    FileClass source(source_path != nullptr ? source_path : "");
    if (!source.Open(FILE_OPEN_GENERIC_READ)) return false;
    std::vector<uint8_t> text(static_cast<size_t>(std::max(0, source.Get_Size())));
    int read = text.empty() ? 0 : source.Read(text.data(), static_cast<int>(text.size()));
    source.Close();
    text.resize(read > 0 ? static_cast<size_t>(read) : 0);
    tvD3dIncludeHandler include(source_path);
    std::vector<uint8_t> compiled;
    if (FAILED(EffectClass::Compile(text.data(), static_cast<uint32_t>(text.size()), &include, compiled, nullptr)))
        return false;
    FileClass output(output_path != nullptr ? output_path : "");
    if (!output.Open(FILE_OPEN_GENERIC_WRITE)) return false;
    bool ok = output.Write(compiled.data(), static_cast<int>(compiled.size())) == static_cast<int>(compiled.size());
    output.Close();
    return ok;
}
