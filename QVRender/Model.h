#pragma once
// A game model instance.
//
// The least interface until the render layer is built: a reference-counted holder of
// one engine renderable, the emitter kinds, which select a model's particle emitters by
// the start of their names, and the creator of their "ModelEmitterType" converter
// (values 3 and 6 have no word).

#include "RTS/EnumConversion.h"
#include "RTS/EnumWordTable.h"
#include "tvGraphics/tvRenderable.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/SmartPtr.h"

#include <cstdint>

class ModelClass : public RefCountClass
{
public:
    enum EmitterType : int32_t
    {
        EMITTER_TYPE_FIRST = 0,
        EMITTER_TYPE_COUNT = 8,
    };

    // The model's one renderable (the model holds a reference), or null.
    void          Set_Renderable(tvRenderable* renderable) { Renderable = renderable; }
    tvRenderable* Get_Renderable() const { return Renderable.Get(); }

private:
    SmartPtr<tvRenderable> Renderable;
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
