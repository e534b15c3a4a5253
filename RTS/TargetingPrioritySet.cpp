#include "RTS/TargetingPrioritySet.h"

#include "RTS/DatabaseMap.h"
#include "RTS/GameObjectType.h"
#include "ROZuv/Assert.h"
#include "ROZuv/QVDebug/ProfileScope.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

DatabaseUIntConversionClass* Hard_Point_Type_Converter()
{
    return DatabaseUIntConversionClass::Find_Converter("HardPointType");
}

#define OFFSET(member) offsetof(TargetingPrioritySetClass, member)
} // namespace

// The field table: six keys.
extern const DatabaseMapEntryStruct TargetingPrioritySetFields[] = {
    DB_Field("Unit_Exclusions", DB_MAP_NAME_LIST, OFFSET(UnitExclusions)),
    DB_Field("Attack_Priorities", DB_MAP_WEIGHTED_TYPE_LIST, OFFSET(Priorities)),
    DB_Converted("Hard_Point_Priorities", DB_MAP_ENUM_LIST, OFFSET(HardPointPriorities), &Hard_Point_Type_Converter),
    DB_Converted("Hard_Point_Exclusions", DB_MAP_ENUM_LIST, OFFSET(HardPointExclusions), &Hard_Point_Type_Converter),
    DB_Converted("Category_Exclusions", DB_MAP_CONVERTED_MASK, OFFSET(CategoryExclusions),
                 &Database_Converter<TheGameObjectCategoryTypeConverterPtr>),
    DB_Converted("Property_Exclusions", DB_MAP_CONVERTED_MASK, OFFSET(PropertyExclusions),
                 &Database_Converter<TheGameObjectPropertiesTypeConverterPtr>),
};
extern const int TargetingPrioritySetFieldCount = static_cast<int>(std::size(TargetingPrioritySetFields));
#undef OFFSET

static_assert(sizeof(SmartPtr<WeightedTypeListClass>) == sizeof(WeightedTypeListClass*),
              "the weighted-list code writes through the smart pointer's one pointer");

TargetingPrioritySetClass::TargetingPrioritySetClass(const std::string& name)
    : Name(name), Priorities(new WeightedTypeListClass), CategoryExclusions(0), PropertyExclusions(0)
{
}

void TargetingPrioritySetClass::Reset()
{
    Priorities = new WeightedTypeListClass;
    UnitExclusions = MultiNameReferenceClass();
    CategoryExclusions = 0;
    PropertyExclusions = 0;
    HardPointPriorities.clear();
    HardPointExclusions.clear();
}

bool TargetingPrioritySetClass::Parse_Database_Entry(XMLDatabase& xml)
{
    return Parse_Database_Entry_Children(
        xml, "TargetingPrioritySetClass", Name, "!SUCCEEDED(hr)",
        "!TheDatabaseMapper.Map_DB_Data_To_TargetingPrioritySetClass(key, value, this, &xml)",
        [](void* set, const std::string& key, const std::string& value, XMLDatabase& cursor) {
            return TheDatabaseMapper.Map_DB_Data_To_TargetingPrioritySetClass(key, value, set, &cursor, false);
        },
        this);
}

float TargetingPrioritySetClass::Get_Priority(const GameObjectTypeClass* potential_type) const
{
    ProfileScopeClass scope("TargetingPrioritySetClass::Get_Priority");
    if (Priorities.Get() == nullptr) {
        Assert_Failed("!Priorities", __FILE__, __LINE__);
        return TARGETING_PRIORITY_NONE;
    }
    if (potential_type == nullptr) {
        Assert_Failed("!potential_type", __FILE__, __LINE__);
        return TARGETING_PRIORITY_NONE;
    }
    const uint64_t categories     = potential_type->CategoryMask;
    const uint64_t properties     = potential_type->Property_Flags;
    float          best           = TARGETING_PRIORITY_NONE;
    bool           property_match = false;
    const WeightedTypeListClass& list = *Priorities;
    for (int i = 0; i < list.Get_Count(); ++i) {
        const WeightedTypeListClass::EntryStruct& entry = list.Get_Entry(i);
        const float weight = static_cast<float>(entry.Weight);
        if (entry.Type.Get() == potential_type) {
            return weight;
        }
        if ((entry.Categories & categories) != 0) {
            best = weight < best ? weight : best;
        } else if ((entry.Properties & properties) != 0) {
            best = property_match && best < weight ? best : weight;
            property_match = true;
        }
    }
    if (UnitExclusions.Contains(potential_type)) {
        return TARGETING_PRIORITY_EXCLUDED;
    }
    if (!property_match && (CategoryExclusions & categories) != 0) {
        return TARGETING_PRIORITY_EXCLUDED;
    }
    if ((PropertyExclusions & properties) != 0) {
        return TARGETING_PRIORITY_EXCLUDED;
    }
    return best;
}

float TargetingPrioritySetClass::Get_Hard_Point_Priority(int hard_point_type) const
{
    for (size_t i = 0; i < HardPointPriorities.size(); ++i) {
        if (HardPointPriorities[i] == hard_point_type) {
            return static_cast<float>(i + 1);
        }
    }
    for (int32_t excluded : HardPointExclusions) {
        if (excluded == hard_point_type) {
            return TARGETING_PRIORITY_EXCLUDED;
        }
    }
    return TARGETING_PRIORITY_NONE;
}

void TargetingPrioritySetClass::Fixup_Exclusions()
{
    UnitExclusions.Fixup();
}
