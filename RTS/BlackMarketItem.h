#pragma once
// One black-market item: its name (the element's "Name" attribute, identified by its
// CRC-32 as written, so case matters), price, tech level, faction, the abilities it
// unlocks (kept as the CRC-32 of each name as written) and the units that use it. Keys
// may be grouped in sub-elements; the two name lists accumulate over repeated keys.
//
// An item without tutorial values has 0 there: the tutorial look-ups then give 0.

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

    const std::string& Get_Name() const { return Name; }
    uint32_t           Get_Name_CRC() const { return NameCRC; }
    const FactionClass* Get_Faction() const { return Faction.Get(); }
    float              Get_Uncommon_Price_Multiplier() const { return Uncommon_Price_Multiplier; }
    const std::string& Get_Icon_Name() const { return Icon_Name; }
    const std::string& Get_Localized_Name() const { return Localized_Name; }
    const std::string& Get_Localized_Description() const { return Localized_Description; }
    const std::vector<uint32_t>& Get_Ability_Name_CRCs() const { return AbilityCRCs; }

    // The tutorial values when the buying player is the tutorial's player.
    int  Get_Tech_Level(bool tutorial) const { return tutorial ? Tutorial_Tech_Level : Tech_Level; }
    int  Get_Base_Cost_Credits(bool tutorial) const { return tutorial ? Tutorial_Base_Cost_Credits : Base_Cost_Credits; }
    // Whether crc is the CRC-32 of one of the ability names as written.
    bool Has_Ability_CRC(uint32_t crc) const;

private:
    uint32_t              NameCRC = 0;
    std::vector<uint32_t> AbilityCRCs;   // one per Ability_Names entry, in order
};
