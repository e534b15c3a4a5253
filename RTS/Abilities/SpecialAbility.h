#pragma once
// The base of every special ability: a reference-counted definition loaded from one
// XML element chosen by its name. The ability kinds and their behaviour are added by
// the ability code.

#include "RTS/XMLLoadableFactory.h"
#include "ROZuv/RefCount.h"

class SpecialAbilityClass : public IXMLLoadableClass, public RefCountClass
{
public:
    ~SpecialAbilityClass() override = default;
};
