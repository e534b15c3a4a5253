#pragma once
// A unit's data for one of its special abilities ("Unit_Ability" elements): a
// reference-counted definition loaded from its XML element.

#include "RTS/XMLLoadableFactory.h"
#include "ROZuv/RefCount.h"

class SpecialAbilityDataClass : public IXMLLoadableClass, public RefCountClass
{
public:
    ~SpecialAbilityDataClass() override = default;
};
