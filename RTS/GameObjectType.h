#pragma once
// One object type: a kind of unit, building, planet, projectile or effect, read from
// one XML entry. Only the name is kept so far; the object-type loader fills the rest.

#include <cstdint>
#include <string>

class GameObjectTypeClass
{
public:
    explicit GameObjectTypeClass(const std::string& name) : Name(name) {}
    virtual ~GameObjectTypeClass() = default;

    const std::string& Get_Name() const { return Name; }

    uint64_t CategoryMask   = 0;   // GameObjectCategoryType bits
    uint64_t Property_Flags = 0;   // GameObjectPropertiesType bits

private:
    std::string Name;   // as written in the XML
};
