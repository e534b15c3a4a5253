#pragma once
// A weighted list of object kinds for scripts and AI: each entry names a game-object
// category, a property, or one object type, with a weight. Reference counted.

#include "RTS/DatabaseConversionSystem.h"
#include "RTS/ReferenceClasses.h"
#include "ROZuv/RefCount.h"

#include <cstdint>
#include <string>
#include <vector>

class WeightedTypeListClass : public RefCountClass
{
public:
    struct EntryStruct
    {
        double             Weight     = 0.0;
        uint64_t           Categories = 0;   // GameObjectCategoryType bits
        NameReferenceClass Type;
        uint64_t           Properties = 0;   // GameObjectPropertiesType bits
    };

    // The name is tried as a category word, then as a property word, and otherwise
    // becomes the entry's object-type reference.
    void Add(const std::string& name, double weight)
    {
        EntryStruct entry;
        entry.Weight = weight;
        uint64_t bits = 0;
        if (TheGameObjectCategoryTypeConverterPtr != nullptr &&
            TheGameObjectCategoryTypeConverterPtr->String_To_UInt(name, bits)) {
            entry.Categories = bits;
        } else if (TheGameObjectPropertiesTypeConverterPtr != nullptr &&
                   TheGameObjectPropertiesTypeConverterPtr->String_To_UInt(name, bits)) {
            entry.Properties = bits;
        } else {
            entry.Type.Set_Name(name);
        }
        Entries.push_back(entry);
    }
    void Clear() { Entries.clear(); }
    int  Get_Count() const { return static_cast<int>(Entries.size()); }
    const EntryStruct& Get_Entry(int index) const { return Entries[static_cast<size_t>(index)]; }

private:
    std::vector<EntryStruct> Entries;   // in the order added
};
