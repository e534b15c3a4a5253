// The asset manager: keys, model files, the caches and texture reloads.

#include "tvGraphics/tvAssetManager.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/RAMFile.h"
#include "tvGraphics/tvAnim.h"
#include "tvGraphics/tvEmitter.h"
#include "tvGraphics/tvHModel.h"
#include "tvGraphics/tvLightSource.h"
#include "tvGraphics/tvModelLoadContext.h"
#include "tvGraphics/tvRenderableMesh.h"
#include "tvGraphics/tvSkeleton.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dMesh.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"

#include <strings.h>

namespace {

tvAssetManager* TheAssetManager = nullptr;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Lower_Case(std::string text)
{
    for (char& c : text) c = Lower(c);
    return text;
}

bool Same_No_Case(const char* a, const std::string& b) { return a != nullptr && strcasecmp(a, b.c_str()) == 0; }

template <class T>
void Release_All(std::vector<T*>& list)
{
    for (T* entry : list) {
        if (entry != nullptr) entry->Release_Ref(0);
    }
    list.clear();
}

} // namespace

tvAssetManager* Get_Asset_Manager() { return TheAssetManager; }

std::string Asset_Base_Name(const char* name)
{
    if (name == nullptr) return std::string();
    std::string text(name, strnlen(name, tvAssetManager::NAME_BUFFER - 1));
    size_t start = 0;
    for (size_t i = text.size(); i-- > 0;) {
        if (text[i] == '/' || text[i] == '\\') {
            start = i + 1;
            break;
        }
        if (text[i] == '.') text.resize(i);
    }
    return Lower_Case(text.substr(start));
}

std::string Strip_Extension(const char* path)
{
    if (path == nullptr) return std::string();
    std::string text(path);
    const size_t dot = text.rfind('.');
    if (dot != std::string::npos) text.resize(dot);
    return Lower_Case(text);
}

std::string Strip_Directory(const char* path)
{
    if (path == nullptr) return std::string();
    const std::string text(path);
    const size_t slash = text.find_last_of("/\\");
    return Lower_Case(slash == std::string::npos ? text : text.substr(slash + 1));
}

tvAssetManager::tvAssetManager() { TheAssetManager = this; }

tvAssetManager::~tvAssetManager()
{
    Free_All();
    if (TheAssetManager == this) TheAssetManager = nullptr;
}

// ---------------------------------------------------------------------------------
// Models and renderables.

tvRenderable* tvAssetManager::Copy_Of(const std::string& key)
{
    if (tvRenderable* copy = Find_Renderable_Copy(key.c_str())) return copy;
    const auto found = Registered.find(key);
    return found != Registered.end() ? found->second->Clone() : nullptr;
}

tvRenderable* tvAssetManager::Get_Renderable(const char* path)
{
    if (path == nullptr || path[0] == '\0') return nullptr;
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const std::string key = Asset_Base_Name(path);
    tvRenderable*     result = Copy_Of(key);
    if (result != nullptr || !AutoLoad) return result;
    for (const std::string& loading : Loading) {
        if (loading == key) {
            Debug_Printf("Model file %s names itself, through its own proxies or those of a file it pulled in; "
                         "the proxy is left out\r\n", path);
            return nullptr;
        }
    }
    bool loaded = Load_Model_File(path);
    if (!loaded) {
        const std::string in_directory = ModelDirectory + key + ".TVO";
        loaded = Load_Model_File(in_directory.c_str());
    }
    return loaded ? Copy_Of(key) : nullptr;
}

bool tvAssetManager::Load_Model_File(const char* path)
{
    if (path == nullptr || strnlen(path, PATH_BUFFER) >= static_cast<size_t>(PATH_BUFFER)) return false;
    std::lock_guard<std::recursive_mutex> guard(Lock);
    FileClass   file;
    std::string opened = path;
    bool        open = file.Open(path, FILE_OPEN_GENERIC_READ);
    for (size_t i = 0; !open && i < SearchPaths.size(); ++i) {
        opened = SearchPaths[i] + path;
        open = opened.size() < static_cast<size_t>(PATH_BUFFER) && file.Open(opened, FILE_OPEN_GENERIC_READ);
    }
    if (!open) return false;
    RAMFileClass memory(path);
    memory.Read_From_File(file);
    file.Close();
    memory.Open(FILE_OPEN_GENERIC_READ);
    bool result;
    {
        ChunkReaderClass reader(&memory);
        result = Load_Model_Chunks(reader, opened.c_str());
    }
    memory.Close();
    return result;
}

bool tvAssetManager::Load_Model_Chunks(ChunkReaderClass& reader, const char* file_path)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const std::string path = file_path != nullptr ? file_path : "";
    const size_t      slash = path.find_last_of("/\\");
    const std::string outer_directory = ModelDirectory;
    ModelDirectory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string key = Asset_Base_Name(path.c_str());
    Loading.push_back(key);

    tvModelLoadContext context;
    context.Set_Name(key);
    tvSkeleton* skeleton = nullptr;   // the file's, until a model takes it
    while (reader.Open_Chunk()) {
        switch (reader.Cur_Chunk_ID()) {
        case TV_CHUNK_SKELETON: {
            tvSkeleton* read = new tvSkeleton;
            if (read->Load(reader, &context)) {
                if (skeleton != nullptr && context.Get_Skeleton() == skeleton) delete skeleton;
                skeleton = read;
                context.Set_Skeleton(read);
            } else {
                delete read;
            }
            break;
        }
        case TV_CHUNK_RAWANIM: {
            SmartPtr<tvRawAnim> anim(new tvRawAnim);
            if (anim->Load(reader, &context)) context.Add_Anim(anim.Get());
            break;
        }
        case TV_CHUNK_QUANTANIM: {
            SmartPtr<tvQuantizedAnim> anim(new tvQuantizedAnim);
            if (anim->Load(reader, &context)) context.Add_Anim(anim.Get());
            break;
        }
        case TV_CHUNK_RENDERABLE_MESH: {
            // A mesh that is refused keeps its number: later sub-object records count it.
            SmartPtr<tvRenderableMesh> mesh(new tvRenderableMesh);
            context.Add_Renderable(mesh->Load(reader, &context) ? mesh.Get() : nullptr);
            break;
        }
        case TV_CHUNK_HMODEL: {
            SmartPtr<tvHModel> model(new tvHModel);
            if (model->Load(reader, &context)) context.Set_Model(model.Get());
            break;
        }
        case TV_CHUNK_EMITTER: {
            SmartPtr<tvEmitter> emitter(new tvEmitter);
            if (emitter->Load(reader, &context)) {
                emitter->Set_File_Name(reader.Get_File_Name() != nullptr ? reader.Get_File_Name() : "");
                context.Add_Emitter(emitter.Get());
            }
            if (tvEmitter* first = context.Get_Emitter(0)) first->Set_File_Name(Strip_Extension(path.c_str()) + ".tvo");
            break;
        }
        case TV_CHUNK_LIGHT_SOURCE: {
            SmartPtr<tvLightSource> light(new tvLightSource);
            if (light->Load(reader, &context)) context.Add_Renderable(light.Get());
            break;
        }
        default: break;
        }
        reader.Close_Chunk();
    }

    tvRenderable* registered = nullptr;
    if (context.Get_Model() != nullptr) {
        registered = context.Get_Model();
    } else if (context.Get_Renderable_Count() == 1 && context.Get_Renderable(0) != nullptr) {
        registered = context.Get_Renderable(0);
    } else if (context.Get_Emitter_Count() == 1) {
        Add_Emitter(context.Get_Emitter(0));
    } else if (context.Get_Renderable_Count() != 0 || context.Get_Emitter_Count() != 0) {
        QV_ASSERT(context.Get_Renderable_Count() == 0 && context.Get_Emitter_Count() == 0);
    }
    if (registered != nullptr) {
        Add_Renderable(registered);
        if (!Same_No_Case(registered->Get_Name(), key)) Registered[key] = registered;
    }
    if (context.Get_Anim_Count() > 0) Add_Animation(context.Get_Anim(0));
    // A skeleton no model took goes with the file.
    if (skeleton != nullptr && context.Get_Skeleton() == skeleton) delete skeleton;
    context.Set_Skeleton(nullptr);

    Loading.pop_back();
    if (!Loading.empty()) ModelDirectory = outer_directory;   // a proxy's file ends: back to the outer file's
    return true;
}

tvRenderable* tvAssetManager::Find_Renderable_Copy(const char* key)
{
    if (key == nullptr) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(Lock);
    for (tvRenderable* renderable : Renderables) {
        if (strcasecmp(renderable->Get_Name(), key) == 0) return renderable->Clone();
    }
    for (tvEmitter* emitter : Emitters) {
        if (strcasecmp(emitter->Get_Name(), key) == 0) return emitter->Clone();
    }
    return nullptr;
}

void tvAssetManager::Add_Renderable(tvRenderable* renderable)
{
    if (renderable == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(Lock);
    renderable->Add_Ref(0);
    Renderables.push_back(renderable);
}

int tvAssetManager::Get_Renderable_Count() const
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    return static_cast<int>(Renderables.size());
}

const char* tvAssetManager::Get_Renderable_Name(int index) const
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    QV_ASSERT(index < (int)Renderables.size());
    if (index < 0 || index >= static_cast<int>(Renderables.size())) return nullptr;
    return Renderables[static_cast<size_t>(index)]->Get_Name();
}

// ---------------------------------------------------------------------------------
// Animations and emitters.

tvAnim* tvAssetManager::Find_Animation(const char* path)
{
    if (path == nullptr) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const std::string key = Asset_Base_Name(path);
    for (tvAnim* anim : Anims) {
        if (strcasecmp(anim->Get_Name(), key.c_str()) == 0) return anim;
    }
    return nullptr;
}

void tvAssetManager::Add_Animation(tvAnim* anim)
{
    if (anim == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(Lock);
    anim->Add_Ref(0);
    Anims.push_back(anim);
}

int tvAssetManager::Get_Animation_Count() const
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    return static_cast<int>(Anims.size());
}

const char* tvAssetManager::Get_Animation_Name(int index) const
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    QV_ASSERT(index < (int)Anims.size());
    if (index < 0 || index >= static_cast<int>(Anims.size())) return nullptr;
    return Anims[static_cast<size_t>(index)]->Get_Name();
}

void tvAssetManager::Add_Emitter(tvEmitter* emitter)
{
    if (emitter == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(Lock);
    for (tvEmitter* cached : Emitters) {
        if (std::string(cached->Get_Name()) == emitter->Get_Name()) return;
    }
    emitter->Add_Ref(0);
    Emitters.push_back(emitter);
}

tvEmitter* tvAssetManager::Find_Emitter(const char* name)
{
    if (name == nullptr) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const std::string key = Asset_Base_Name(name);
    for (tvEmitter* emitter : Emitters) {
        if (strcasecmp(emitter->Get_Name(), key.c_str()) == 0) return emitter;
    }
    return nullptr;
}

tvEmitter* tvAssetManager::Find_Emitter_By_Id(int id)
{
    QV_ASSERT(id>=0);
    std::lock_guard<std::recursive_mutex> guard(Lock);
    for (tvEmitter* emitter : Emitters) {
        if (emitter->Get_Emitter_ID() == id) return emitter;
    }
    return nullptr;
}

int tvAssetManager::Get_Emitter_Count() const
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    return static_cast<int>(Emitters.size());
}

const char* tvAssetManager::Get_Emitter_Name(int index) const
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    QV_ASSERT(index < (int)Emitters.size());
    if (index < 0 || index >= static_cast<int>(Emitters.size())) return nullptr;
    return Emitters[static_cast<size_t>(index)]->Get_Name();
}

void tvAssetManager::Create_Emitter(const char* name)
{
    SmartPtr<tvEmitter> emitter(new tvEmitter);
    emitter->Set_Name(Asset_Base_Name(name));
    Add_Emitter(emitter.Get());
}

bool tvAssetManager::Remove_Emitter_By_Id(int id)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    for (size_t i = 0; i < Emitters.size(); ++i) {
        if (Emitters[i]->Get_Emitter_ID() == id) {
            Emitters[i]->Release_Ref(0);
            Emitters.erase(Emitters.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

bool tvAssetManager::Save_Emitter(int id, const char* file_path)
{
    if (file_path == nullptr) return false;
    std::lock_guard<std::recursive_mutex> guard(Lock);
    FileClass file;
    if (!file.Open(file_path, FILE_OPEN_GENERIC_WRITE)) return false;
    bool ok = true;
    {
        ChunkWriterClass writer(&file);
        for (tvEmitter* emitter : Emitters) {
            if (emitter->Get_Emitter_ID() != id) continue;
            emitter->Set_Name(Asset_Base_Name(file_path));
            emitter->Set_File_Name(Strip_Extension(file_path) + ".tvo");
            ok = writer.Begin_Chunk(TV_CHUNK_EMITTER);
            ok = emitter->Save(writer) && ok;
            ok = writer.End_Chunk() && ok;
            break;
        }
    }
    file.Close();
    return ok;
}

void tvAssetManager::Add_Search_Path(const char* text)
{
    if (text == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(Lock);
    SearchPaths.emplace_back(text);
}

void tvAssetManager::Clear_Search_Paths()
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    SearchPaths.clear();
}

// ---------------------------------------------------------------------------------
// Textures.

tvTexture* tvAssetManager::Get_Texture(const char* name, bool allow_default, bool mipmaps, int kind)
{
    if (name == nullptr || name[0] == '\0' || strnlen(name, NAME_BUFFER) >= static_cast<size_t>(NAME_BUFFER)) {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(Lock);
    std::string upper(name);
    for (char& c : upper) c = Upper(c);
    const std::string key = Asset_Base_Name(upper.c_str());
    const auto found = Textures.find(key);
    if (found != Textures.end()) return found->second;
    tvTexture* texture = nullptr;
    if (kind == 0) texture = tvGraphicsDriver::Load_Texture(upper.c_str(), allow_default, mipmaps);
    else if (kind == 1) texture = tvGraphicsDriver::Load_Cube_Texture(upper.c_str());
    if (texture != nullptr) {
        texture->Add_Ref(0);
        Textures[key] = texture;
    }
    return texture;
}

tvTexture* tvAssetManager::Find_Texture(const char* key)
{
    if (key == nullptr) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(Lock);
    const auto found = Textures.find(key);
    return found != Textures.end() ? found->second : nullptr;
}

int tvAssetManager::Get_Texture_Count() const
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    return static_cast<int>(Textures.size());
}

void tvAssetManager::Reload_Changed_Textures(bool all)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    for (const auto& entry : Textures) {
        tvTexture*        texture = entry.second;
        const std::string name = tvGraphicsDriver::Get_Texture_File_Name(texture);
        if (name.empty()) continue;
        FileClass file;
        bool      open = file.Open(name, FILE_OPEN_GENERIC_READ);
        if (!open) {
            size_t cut = std::string::npos;
            for (size_t i = 1; i < name.size(); ++i) {
                if (name[i] == '.' && name[i - 1] != '.') {
                    cut = i;
                    break;
                }
            }
            if (cut != std::string::npos) open = file.Open(name.substr(0, cut) + ".dds", FILE_OPEN_GENERIC_READ);
        }
        if (!open) continue;
        const uint64_t time = file.Get_File_Time();
        file.Close();
        const tvD3dTexture* loaded = QV_Dynamic_Cast<tvD3dTexture>(texture);
        if (all || loaded == nullptr || loaded->Get_File_Time() != time) tvGraphicsDriver::Reload_Texture(texture);
    }
}

void tvAssetManager::Reload_All_Textures()
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    ReloadQueue.clear();
    for (const auto& entry : Textures) ReloadQueue.emplace_back(entry.second);
    Process_Texture_Reloads(100);
}

void tvAssetManager::Process_Texture_Reloads(int count)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    for (int i = 0; i < count && !ReloadQueue.empty(); ++i) {
        tvGraphicsDriver::Reload_Texture(ReloadQueue.back().Get());
        ReloadQueue.pop_back();
    }
}

int tvAssetManager::Get_Queued_Texture_Reloads() const
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    return static_cast<int>(ReloadQueue.size());
}

// ---------------------------------------------------------------------------------
// Releasing.

void tvAssetManager::Release_Unreferenced()
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    ReloadQueue.clear();
    // A model prototype is unused when its first mesh is held by the prototype alone
    // (no copy of the model is alive).
    std::vector<tvRenderable*> kept;
    for (tvRenderable* renderable : Renderables) {
        bool unused = false;
        if (const tvHModel* model = QV_Dynamic_Cast<tvHModel>(renderable)) {
            const tvRenderableMesh* mesh = QV_Dynamic_Cast<tvRenderableMesh>(model->Get_Sub_Object(0));
            const tvD3dMesh*        first = mesh != nullptr ? mesh->Get_Mesh(0) : nullptr;
            unused = first != nullptr && first->Get_Reference_Count() == 1;
        }
        if (!unused) {
            kept.push_back(renderable);
            continue;
        }
        for (auto it = Registered.begin(); it != Registered.end();) {
            it = it->second == renderable ? Registered.erase(it) : std::next(it);
        }
        renderable->Release_Ref(0);
    }
    Renderables.swap(kept);
    std::map<std::string, tvTexture*> kept_textures;
    for (const auto& entry : Textures) {
        if (entry.second->Get_Reference_Count() > 1) {
            kept_textures.insert(entry);
        } else {
            entry.second->Release_Ref(0);
        }
    }
    Textures.swap(kept_textures);
}

void tvAssetManager::Free_All()
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    Registered.clear();
    Release_All(Renderables);
    for (const auto& entry : Textures) entry.second->Release_Ref(0);
    Textures.clear();
    ReloadQueue.clear();
    Release_All(Anims);
    Release_All(Emitters);
    Free_Shared_Particle_Constants();
}
