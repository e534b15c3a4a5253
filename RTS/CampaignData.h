#pragma once
// A campaign definition, read from one element of a campaign file through the campaign
// field table.
//
// So far only what the campaign data manager reads and writes: the name and its CRC
// (both set by the manager), the listing flags, the campaign set, the starting faction,
// the locations, trade routes and starting forces it resolves. The story system
// completes the rest.

#include "RTS/CampaignDataEntries.h"
#include "RTS/DatabaseFieldRecords.h"
#include "ROZuv/XMLDatabase.h"

#include <cstdint>
#include <string>
#include <vector>

class TradeRouteClass;

class CampaignDataClass : public CampaignDataEntriesClass, public CampaignFieldsStruct
{
public:
    // Reads the element's keys; a null cursor is reported and leaves the defaults.
    explicit CampaignDataClass(XMLDatabase* xml);
    virtual ~CampaignDataClass() = default;

    bool Get_Is_Listed() const { return Is_Listed; }
    bool Get_Is_Multiplayer() const { return Is_Multiplayer; }
    bool Get_Is_Quickmatch_Allowed() const { return Is_Quickmatch_Allowed; }
    // The CRC-32 of "Campaign_Set" as written; 0 without a set.
    uint32_t Get_Campaign_Set_CRC() const;
    const std::string& Get_Starting_Active_Player_Name() const { return Starting_Active_Player; }

    std::vector<TradeRouteClass*> TradeRoutes;   // resolved from Trade_Routes by the manager, not owned

    std::string Name;          // upper-cased, set by the manager
    uint32_t    NameCRC = 0;   // CRC-32 of Name, set by the manager
};
