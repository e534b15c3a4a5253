#pragma once
// The game constants. So far the damage-type names, in table order, which the
// death-clone values of object types look up by the CRC-32 of the name as written; the
// quick-match map exclusions; and the ship-name files of object types.

#include "RTS/ReferenceClasses.h"

#include <cstdint>
#include <string>
#include <vector>

// One pair of "ShipNameTextFiles": an object type by name and its name file.
struct ShipNameTextFileStruct
{
    NameReferenceClass Type;
    std::string        File_Name;
};

class GameConstantsClass
{
public:
    // The position of the damage type whose name has this CRC, or -1.
    int Find_Damage_Type_Index(uint32_t name_crc) const
    {
        for (size_t i = 0; i < DamageTypeNameCRCs.size(); ++i) {
            if (DamageTypeNameCRCs[i] == name_crc) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    std::vector<uint32_t>& Get_Damage_Type_Name_CRCs() { return DamageTypeNameCRCs; }
    // Parts of map paths that quick matches never draw.
    std::vector<std::string>& Get_Quickmatch_Map_Exclusion_List() { return QuickmatchMapExclusionList; }
    // The ship-name files, in the order of the text.
    std::vector<ShipNameTextFileStruct>& Get_Ship_Name_Text_Files() { return ShipNameTextFiles; }

private:
    std::vector<uint32_t> DamageTypeNameCRCs;   // in the order of the damage-versus-armour table
    std::vector<std::string> QuickmatchMapExclusionList;
    std::vector<ShipNameTextFileStruct> ShipNameTextFiles;
};

inline GameConstantsClass TheGameConstants;
