#pragma once
// One black-market item: its name (the element's "Name" attribute, identified by its
// CRC-32 as written, so case matters), price, tech level, faction, the abilities it
// unlocks (kept as the CRC-32 of each name as written) and the units that use it.

#include "RTS/DatabaseFieldRecords.h"
#include "ROZuv/XMLDatabase.h"

#include <cstdint>
#include <string>
#include <vector>

class BlackMarketItemClass : public BlackMarketItemFieldsStruct
{
public:
    explicit BlackMarketItemClass(XMLDatabase& xml);
    virtual ~BlackMarketItemClass() = default;

    uint32_t Get_Name_CRC() const { return NameCRC; }
    bool     Has_Ability_CRC(uint32_t crc) const;

private:
    uint32_t              NameCRC = 0;
    std::vector<uint32_t> AbilityCRCs;   // one per Ability_Names entry, in order
};
