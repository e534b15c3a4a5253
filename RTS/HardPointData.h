#pragma once
// One hard-point definition: a destructible, targetable part of a ship or structure,
// shared by every hard point of its kind. Read from one XML element; its keys fill
// the members of HardPointFieldsStruct. The hard-point behaviour gives them effect.

#include "RTS/DatabaseFieldRecords.h"
#include "ROZuv/XMLDatabase.h"

#include <cstdint>
#include <string>

class GameObjectTypeClass;

// Hard-point types 0..12 by name, compared without regard to case; -1 for an unknown or
// null name. The name of a type ("" outside 0..12) is for warnings.
int         Hard_Point_Type_From_Name(const char* name);
const char* Hard_Point_Type_Name(int type);

class HardPointDataClass : public HardPointFieldsStruct
{
public:
    // Reads the element's keys (the cursor is back on the element afterwards).
    explicit HardPointDataClass(XMLDatabase& xml);

    const std::string& Get_Name() const { return Name; }
    uint32_t           Get_Name_CRC() const { return NameCRC; }

    std::string                Name;                          // upper-cased by the manager
    uint32_t                   NameCRC = 0;                   // CRC-32 of the upper-cased name
    const GameObjectTypeClass* DeathExplosionType = nullptr;  // resolved from Death_Explosion_Particles
};
