#pragma once
// The asset manager: the engine's one cache of loaded art.
//
// Renderables (hierarchical models, lone meshes or lights), animations and particle
// emitters read from model files, and textures read through the driver, are cached by
// their asset key (the file part of a name, cut at its first dot, in lower case).
// Callers never get a cached prototype but a copy made by its Clone, so every unit
// has its own pose and flags while meshes, skeleton constants, animations and
// textures are shared through reference counts. Model files are found by path,
// through the search paths, or in the model directory (the directory of the model
// file whose reading started last, restored when a nested proxy load ends).
//
// Model files are outside input (mods): a proxy that names a file being read (its own
// or one that pulled it in) is refused, so no load recurses without end; a file whose
// one object is named unlike the file is remembered, so asking for the file again
// copies that object instead of reading and registering it again.
//
// Threads: the main thread and, while a battle loads, the loading worker use the
// caches; one lock guards them (device work of what the worker reads is deferred to
// the main thread by the textures and meshes themselves). Texture reloads run on the
// main thread only.

#include "ROZuv/SmartPtr.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class ChunkReaderClass;
class tvAnim;
class tvEmitter;
class tvRenderable;
class tvTexture;

class tvAssetManager
{
public:
    // Buffers of the names and the paths the loader builds (the keys keep 1,023
    // characters; a path of 260 or more is refused).
    static constexpr int NAME_BUFFER = 1024;
    static constexpr int PATH_BUFFER = 260;

    // Registers itself as the engine's asset manager (Get_Asset_Manager).
    tvAssetManager();
    virtual ~tvAssetManager();
    tvAssetManager(const tvAssetManager&) = delete;
    tvAssetManager& operator=(const tvAssetManager&) = delete;

    // Models and renderables. A new copy (the caller takes the first reference) or null.
    tvRenderable* Get_Renderable(const char* path);
    bool          Load_Model_File(const char* path);
    bool          Load_Model_Chunks(ChunkReaderClass& reader, const char* file_path);
    tvRenderable* Find_Renderable_Copy(const char* key);
    void          Add_Renderable(tvRenderable* renderable);
    int           Get_Renderable_Count() const;
    const char*   Get_Renderable_Name(int index) const;   // null outside the list

    // Animations: the cached animation itself (shared), or null.
    tvAnim*     Find_Animation(const char* path);
    void        Add_Animation(tvAnim* anim);
    int         Get_Animation_Count() const;
    const char* Get_Animation_Name(int index) const;

    // Emitters.
    void        Add_Emitter(tvEmitter* emitter);
    tvEmitter*  Find_Emitter(const char* name);
    tvEmitter*  Find_Emitter_By_Id(int id);
    const char* Get_Emitter_Name(int index) const;
    int         Get_Emitter_Count() const;
    void        Create_Emitter(const char* name);
    bool        Remove_Emitter_By_Id(int id);
    bool        Save_Emitter(int id, const char* file_path);

    // Search paths: prefixes tried when a model file does not open by its own path.
    void Add_Search_Path(const char* text);
    void Clear_Search_Paths();

    // Textures: kind 0 two-dimensional, 1 cube. The pointer carries no reference.
    tvTexture* Get_Texture(const char* name, bool allow_default, bool mipmaps, int kind);
    tvTexture* Find_Texture(const char* key);
    int        Get_Texture_Count() const;
    void       Reload_Changed_Textures(bool all);
    void       Reload_All_Textures();
    void       Process_Texture_Reloads(int count);
    int        Get_Queued_Texture_Reloads() const;

    // Releasing.
    void Release_Unreferenced();
    void Free_All();

    void        Set_Auto_Load(bool on) { AutoLoad = on; }
    const char* Get_Model_Directory() const { return ModelDirectory.c_str(); }

private:
    tvRenderable* Copy_Of(const std::string& key);

    mutable std::recursive_mutex     Lock;             // the caches, against the loading worker
    std::vector<tvRenderable*>       Renderables;      // prototypes, one reference each
    std::vector<tvAnim*>             Anims;            // one reference each
    std::vector<tvEmitter*>          Emitters;         // one reference each
    std::map<std::string, tvTexture*> Textures;        // by key, one reference each
    std::vector<SmartPtr<tvTexture>> ReloadQueue;      // processed from the back
    std::string                      ModelDirectory;   // drive and directory of the last model file read
    bool                             AutoLoad = true;
    std::vector<std::string>         SearchPaths;
    std::vector<std::string>         Loading;          // keys of the files being read, outermost first
    // Files whose one registered object has another name: file key -> that object.
    std::map<std::string, tvRenderable*> Registered;   // no reference (the prototype lists hold it)
};

// The engine's asset manager; null before one is made.
tvAssetManager* Get_Asset_Manager();

// Asset keys and the two related forms of a path.
std::string Asset_Base_Name(const char* name);
std::string Strip_Extension(const char* path);
std::string Strip_Directory(const char* path);
