#pragma once
// Behaviour types and the behaviour-name table, as object types use them: the names
// their XML lists give, the behaviour type each name stands for, and the implied names
// added to a type's general list. Creating behaviour instances belongs to the game
// objects and is not here yet.

#include <cstdint>

class GameObjectTypeClass;

enum BehaviorType : int32_t
{
    BEHAVIOR_NONE                   = -1,
    BEHAVIOR_FIRST                  = 0,
    BEHAVIOR_LOCO                   = 1,
    BEHAVIOR_SELECTABLE             = 2,
    BEHAVIOR_PLANET                 = 3,
    BEHAVIOR_FLEET                  = 4,
    BEHAVIOR_TRANSPORT              = 5,
    BEHAVIOR_PRODUCTION             = 6,
    BEHAVIOR_PROJECTILE             = 8,
    BEHAVIOR_WEAPON                 = 10,
    BEHAVIOR_PARTICLE               = 12,
    BEHAVIOR_LAND_OBSTACLE          = 20,
    BEHAVIOR_TEAM                   = 22,
    BEHAVIOR_SQUASH                 = 38,
    BEHAVIOR_TACTICAL_BUILD_OBJECTS = 41,
    BEHAVIOR_TACTICAL_SUPER_WEAPON  = 44,
    BEHAVIOR_DUMMY_GROUND_STRUCTURE = 95,
    BEHAVIOR_DUMMY_ORBITAL_STRUCTURE = 96,
    BEHAVIOR_COUNT                  = 106,
};

struct BehaviorNameEntry
{
    const char* Name;                                          // upper case
    int32_t     Type;                                          // the one type the entry is of
    bool (*Object_Type_Filter)(const GameObjectTypeClass&);    // implied for accepted types; may be null
};

class BehaviorClass
{
public:
    // The table in its search order (116 rows); count receives the number of rows.
    static const BehaviorNameEntry* Get_Name_Table(int& count);
    // The first row whose name equals name without regard to case, or null.
    static const BehaviorNameEntry* Find_Name_Entry(const char* name);
    // Whether the row is of the behaviour type (each row answers exactly one type).
    static bool Is_Type(const BehaviorNameEntry& entry, int32_t type) { return entry.Type == type; }
};
