// Game object: containers and contents.
//
// The least form until the container topic is built: the containing planet is the
// first object behaving like a planet among the object and its containers.

#include "RTS/GameObject.h"

GameObjectClass* GameObjectClass::Get_Containing_Planet() const
{
    // A container chain is short; the bound keeps a broken (cyclic) chain from hanging.
    const GameObjectClass* object = this;
    for (int depth = 0; object != nullptr && depth < 64; ++depth) {
        if (object->Behaves_Like(BEHAVIOR_PLANET)) return const_cast<GameObjectClass*>(object);
        object = object->Get_Parent_Container_Object();
    }
    return nullptr;
}
