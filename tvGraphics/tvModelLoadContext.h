#pragma once
// What one model file yields while the asset manager reads it.
//
// Each top-level chunk of a model file makes one object: a skeleton, an animation, a
// mesh renderable, a light, an emitter or the hierarchical model that ties them
// together. The context collects them for the length of the load; the model's loader
// takes the skeleton and the renderables from it, animations take their name from it,
// and at the end the asset manager registers what the counts say the file yields.
// Destroying the context drops its references; the skeleton pointer is not owned
// (the model that takes it over owns it, else the asset manager deletes it).

#include "ROZuv/SmartPtr.h"

#include <string>
#include <vector>

class tvAnim;
class tvEmitter;
class tvHModel;
class tvRenderable;
class tvSkeleton;

class tvModelLoadContext
{
public:
    // Room for the renderables of a large model file, reserved at once.
    static constexpr int RESERVED_RENDERABLES = 256;

    tvModelLoadContext();
    ~tvModelLoadContext();
    tvModelLoadContext(const tvModelLoadContext&) = delete;
    tvModelLoadContext& operator=(const tvModelLoadContext&) = delete;

    void               Set_Name(const std::string& name) { Name = name; }
    const std::string& Get_Name() const { return Name; }

    void        Set_Skeleton(tvSkeleton* skeleton) { Skeleton = skeleton; }
    tvSkeleton* Get_Skeleton() const { return Skeleton; }

    void      Set_Model(tvHModel* model);
    tvHModel* Get_Model() const;

    // Appends the renderable, null included: a mesh that failed keeps its number.
    void          Add_Renderable(tvRenderable* renderable);
    int           Get_Renderable_Count() const { return static_cast<int>(Renderables.size()); }
    tvRenderable* Get_Renderable(int index) const;   // null outside the list

    void    Add_Anim(tvAnim* anim);                  // nothing for null
    int     Get_Anim_Count() const { return static_cast<int>(Anims.size()); }
    tvAnim* Get_Anim(int index) const;               // null outside the list

    void       Add_Emitter(tvEmitter* emitter);      // nothing for null
    int        Get_Emitter_Count() const { return static_cast<int>(Emitters.size()); }
    tvEmitter* Get_Emitter(int index) const;         // null outside the list

private:
    std::string                 Name;          // asset name; animations take it as theirs
    tvSkeleton*                 Skeleton;      // the skeleton read last; not owned
    tvHModel*                   Model;         // one reference when set
    std::vector<tvRenderable*>  Renderables;   // one reference per non-null entry
    std::vector<tvAnim*>        Anims;         // one reference each
    std::vector<tvEmitter*>     Emitters;      // one reference each
};
