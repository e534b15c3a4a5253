#pragma once
// One object type: a kind of unit, building, planet, projectile or effect, read from
// one XML entry. Only the name is kept so far; the object-type loader fills the rest.

#include "RTS/EnumConversion.h"
#include "RTS/EnumWordTable.h"
#include "ROZuv/CRC.h"
#include "ROZuv/StringHelpers.h"

#include <cstdint>
#include <string>

// Whether an object of a type may be sold: the type's "Is_Sellable" word.
enum SellableTypeEnum : int32_t
{
    SELLABLE_DEFAULT = 0,
    SELLABLE_ALWAYS  = 1,
    SELLABLE_NEVER   = 2,
};

inline constexpr EnumWordStruct SELLABLE_TYPE_WORDS[] = {
    {SELLABLE_DEFAULT, "Sellable_Default"}, {SELLABLE_ALWAYS, "Sellable_Always"}, {SELLABLE_NEVER, "Sellable_Never"},
};

class GameObjectTypeClass
{
public:
    explicit GameObjectTypeClass(const std::string& name) : Name(name) {}
    virtual ~GameObjectTypeClass() = default;

    const std::string& Get_Name() const { return Name; }
    // The CRC-32 of the upper-cased name: the key types are found and saved by.
    uint32_t Get_Name_CRC() const { return Compute_Name_CRC(Name); }
    static uint32_t Compute_Name_CRC(const std::string& name)
    {
        const std::string& upper = Build_Uppercase_String(name);
        return CRC32_Bytes(upper.data(), static_cast<int>(upper.size()), 0);
    }

    // The "SellableType" converter, made once by the database conversion system.
    static EnumConversionClass<SellableTypeEnum>* Create_SellableType_Converter()
    {
        return Create_Converter<EnumConversionClass<SellableTypeEnum>, SellableTypeEnum>("SellableType",
                                                                                       SELLABLE_TYPE_WORDS);
    }

    uint64_t CategoryMask   = 0;   // GameObjectCategoryType bits
    uint64_t Property_Flags = 0;   // GameObjectPropertiesType bits

private:
    std::string Name;   // as written in the XML
};
