#pragma once
// A game model (ModelClass): a reference-counted holder of one engine renderable and its
// hierarchy, the emitter kinds, and the model loader object types load their models with.
//
// The least interface until the rendering layer is built. With an asset manager (the
// graphics start-up makes one) Load_Model reads the model file through it and holds a
// copy of the file's hierarchical model; without one (a program without a screen, the
// tests) no model file is read and a model with an empty one-bone hierarchy stands for
// every file that exists, so object types load alike either way. A file that does not
// exist gives null (with the caller's warning); a test or the later renderer may install
// its own loader. The emitter kinds select a model's particle emitters by the start of
// their names (values 3 and 6 have no word).

#include "RTS/EnumConversion.h"
#include "RTS/EnumWordTable.h"
#include "ROZuv/File.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/SmartPtr.h"
#include "tvGraphics/tvAssetManager.h"
#include "tvGraphics/tvHModel.h"
#include "tvGraphics/tvRenderable.h"

#include <cstdint>
#include <functional>
#include <string>

class ModelClass : public RefCountClass
{
public:
    enum EmitterType : int32_t
    {
        EMITTER_TYPE_FIRST = 0,
        EMITTER_TYPE_COUNT = 8,
    };

    ModelClass() : HModel(new tvHModel) {}

    // The model's one renderable (the model holds a reference), or null.
    void          Set_Renderable(tvRenderable* renderable) { Renderable = renderable; }
    tvRenderable* Get_Renderable() const { return Renderable.Get(); }

    // The hierarchy: never null (an empty one-bone model until one is read).
    tvHModel*       Get_HModel() { return HModel.Get(); }
    const tvHModel* Get_HModel() const { return HModel.Get(); }
    void            Set_HModel(tvHModel* model) { if (model != nullptr) HModel = model; }
    // The file it was loaded from and the animation override it was loaded with.
    std::string File_Name;
    std::string Animation_Override;

private:
    SmartPtr<tvRenderable> Renderable;
    SmartPtr<tvHModel>     HModel;
};

inline constexpr EnumWordStruct MODEL_EMITTER_TYPE_WORDS[] = {
    {0, "Engines"}, {1, "Turbo_Engines"}, {2, "Ion_Stun"}, {4, "Sprint_Ability_Effect"},
    {5, "Power_To_Weapons_Effect"}, {7, "Missile_Shield"},
};

// Registered as "ModelEmitterType".
inline EnumConversionClass<ModelClass::EmitterType>* Create_ModelEmitterType_Converter()
{
    return Create_Converter<EnumConversionClass<ModelClass::EmitterType>, ModelClass::EmitterType>(
        "ModelEmitterType", MODEL_EMITTER_TYPE_WORDS);
}

namespace QVRender {

// Loader: (path, animation override or null) -> a new model (the caller takes the one
// reference) or null.
using ModelLoaderType = std::function<ModelClass*(const char* path, const char* animation_override)>;

inline ModelLoaderType& Model_Loader()
{
    static ModelLoaderType loader;
    return loader;
}

// Installs a loader; an empty one restores the headless default.
inline void Install_Model_Loader(ModelLoaderType loader) { Model_Loader() = std::move(loader); }

inline ModelClass* Load_Model(const char* path, const char* animation_override)
{
    if (path == nullptr || path[0] == '\0') {
        return nullptr;
    }
    if (Model_Loader()) {
        return Model_Loader()(path, animation_override);
    }
    ModelClass* model = nullptr;
    if (tvAssetManager* assets = Get_Asset_Manager()) {
        SmartPtr<tvRenderable> renderable(assets->Get_Renderable(path));
        if (!renderable) return nullptr;
        model = new ModelClass;
        model->Set_Renderable(renderable.Get());
        model->Set_HModel(QV_Dynamic_Cast<tvHModel>(renderable.Get()));
    } else {
        FileClass file;
        if (!file.Open(path, FILE_OPEN_GENERIC_READ)) {
            return nullptr;
        }
        file.Close();
        model = new ModelClass;
    }
    model->File_Name = path;
    model->Animation_Override = animation_override != nullptr ? animation_override : "";
    return model;
}

} // namespace QVRender
