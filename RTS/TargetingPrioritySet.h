#pragma once
// A targeting priority set: the named rule by which a unit orders the targets it may
// attack. Per candidate object type it gives a priority (smaller is more wanted), -1
// for never and TARGETING_PRIORITY_NONE when the set says nothing about the type; per
// hard-point type of a target it does the same for the hard points to aim at.
//
// A type named directly in the attack priorities gets that weight before any
// exclusion is looked at. Otherwise category matches take the smallest weight, the
// first property match replaces it and later matches take the smallest again; then
// unit, category (only without a property match) and property exclusions give -1.
//
// Sets are read from XML by TargetingPrioritySetManagerClass and queried by the units'
// targeting during the simulation frame (main thread).

#include "RTS/ReferenceClasses.h"
#include "RTS/WeightedTypeList.h"
#include "ROZuv/SmartPtr.h"
#include "ROZuv/XMLDatabase.h"

#include <cstdint>
#include <string>
#include <vector>

class GameObjectTypeClass;

// The priority of a target the set says nothing about: after every priority the data gives.
inline constexpr float TARGETING_PRIORITY_NONE     = 1e18f;
inline constexpr float TARGETING_PRIORITY_EXCLUDED = -1.0f;

class TargetingPrioritySetClass
{
public:
    // An empty weighted list, no exclusions.
    explicit TargetingPrioritySetClass(const std::string& name);

    // Reads the set's keys from the element under the cursor; false (asserted) when it
    // has no children. The cursor is back on the element afterwards.
    bool  Parse_Database_Entry(XMLDatabase& xml);
    // Back to a new set of the same name (a reload reads the set afresh).
    void  Reset();

    float Get_Priority(const GameObjectTypeClass* potential_type) const;
    float Get_Hard_Point_Priority(int hard_point_type) const;
    void  Fixup_Exclusions();

    const std::string& Get_Name() const { return Name; }

    // Members, filled through the set's field table.
    std::string                     Name;                  // as written
    SmartPtr<WeightedTypeListClass> Priorities;            // Attack_Priorities
    MultiNameReferenceClass         UnitExclusions;        // Unit_Exclusions
    uint64_t                        CategoryExclusions;    // Category_Exclusions
    uint64_t                        PropertyExclusions;    // Property_Exclusions
    std::vector<int32_t>            HardPointPriorities;   // Hard_Point_Priorities, in order of preference
    std::vector<int32_t>            HardPointExclusions;   // Hard_Point_Exclusions
};
