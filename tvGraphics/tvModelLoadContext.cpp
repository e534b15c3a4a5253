// The model load context: references in, references out.

#include "tvGraphics/tvModelLoadContext.h"

#include "tvGraphics/tvAnim.h"
#include "tvGraphics/tvEmitter.h"
#include "tvGraphics/tvHModel.h"
#include "tvGraphics/tvRenderable.h"

namespace {

template <class T>
void Release_All(std::vector<T*>& list)
{
    for (T*& entry : list) {
        if (entry != nullptr) entry->Release_Ref(0);
        entry = nullptr;
    }
    list.clear();
}

template <class T>
T* Entry(const std::vector<T*>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

} // namespace

tvModelLoadContext::tvModelLoadContext() : Skeleton(nullptr), Model(nullptr)
{
    Renderables.reserve(RESERVED_RENDERABLES);
}

tvModelLoadContext::~tvModelLoadContext()
{
    Release_All(Renderables);
    Release_All(Anims);
    Release_All(Emitters);
    Set_Model(nullptr);
}

void tvModelLoadContext::Set_Model(tvHModel* model)
{
    if (model == Model) return;
    if (model != nullptr) model->Add_Ref(0);
    if (Model != nullptr) Model->Release_Ref(0);
    Model = model;
}

tvHModel* tvModelLoadContext::Get_Model() const { return Model; }

void tvModelLoadContext::Add_Renderable(tvRenderable* renderable)
{
    if (renderable != nullptr) renderable->Add_Ref(0);
    Renderables.push_back(renderable);
}

tvRenderable* tvModelLoadContext::Get_Renderable(int index) const { return Entry(Renderables, index); }

void tvModelLoadContext::Add_Anim(tvAnim* anim)
{
    if (anim == nullptr) return;
    anim->Add_Ref(0);
    Anims.push_back(anim);
}

tvAnim* tvModelLoadContext::Get_Anim(int index) const { return Entry(Anims, index); }

void tvModelLoadContext::Add_Emitter(tvEmitter* emitter)
{
    if (emitter == nullptr) return;
    emitter->Add_Ref(0);
    Emitters.push_back(emitter);
}

tvEmitter* tvModelLoadContext::Get_Emitter(int index) const { return Entry(Emitters, index); }
