#pragma once
// The base of the hero-clash actions: a definition loaded from one XML element chosen
// by its name, owned by the record that lists it and deleted through the interface.

#include "RTS/XMLLoadableFactory.h"

class ActionClass : public IXMLLoadableClass
{
public:
    ~ActionClass() override = default;
};
