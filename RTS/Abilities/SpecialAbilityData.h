#pragma once
// A unit's data for one of its special abilities ("Unit_Ability" elements): a
// reference-counted definition loaded from its XML element.
//
// So far only the values the game object reads: the unit ability type (1..76; 0 = none)
// and whether the ability may fire on its own. The ability framework fills them from the
// element's "Type" and "Supports_Autofire" keys.

#include "RTS/XMLLoadableFactory.h"
#include "ROZuv/RefCount.h"

#include <cstdint>

class SpecialAbilityDataClass : public IXMLLoadableClass, public RefCountClass
{
public:
    ~SpecialAbilityDataClass() override = default;

    int32_t Get_Ability_Type() const { return Type; }

    int32_t Type = 0;                  // the unit ability type
    bool    Supports_Autofire = false; // the owner's autofire default applies to it
};
