#pragma once
// A game scene: the models one view of the game shows.
//
// The least interface until the render layer is built: the model list alone (no engine
// scene, camera or fog yet). The list holds a reference on each model.

#include "QVRender/Model.h"
#include "ROZuv/SmartPtr.h"

#include <algorithm>
#include <vector>

class SceneClass
{
public:
    virtual ~SceneClass() = default;

    // Adds the model at the head of the list unless it is already there.
    virtual void Add_Model(ModelClass* model)
    {
        if (model != nullptr && !Contains_Model(model)) {
            ModelList.insert(ModelList.begin(), SmartPtr<ModelClass>(model));
        }
    }
    // Removes the model and drops the list's reference (which may delete it).
    virtual void Remove_Model(ModelClass* model)
    {
        auto found = std::find_if(ModelList.begin(), ModelList.end(),
                                  [model](const SmartPtr<ModelClass>& entry) { return entry.Get() == model; });
        if (model != nullptr && found != ModelList.end()) {
            ModelList.erase(found);
        }
    }
    bool Contains_Model(const ModelClass* model) const
    {
        return std::any_of(ModelList.begin(), ModelList.end(),
                           [model](const SmartPtr<ModelClass>& entry) { return entry.Get() == model; });
    }
    int Get_Model_Count() const { return static_cast<int>(ModelList.size()); }

private:
    std::vector<SmartPtr<ModelClass>> ModelList;   // newest first
};
