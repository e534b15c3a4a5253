#pragma once
// The game constants. So far only the damage-type names, in table order, which the
// death-clone values of object types look up by the CRC-32 of the name as written.

#include <cstdint>
#include <vector>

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

private:
    std::vector<uint32_t> DamageTypeNameCRCs;   // in the order of the damage-versus-armour table
};

inline GameConstantsClass TheGameConstants;
