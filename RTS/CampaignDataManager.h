#pragma once
// Every campaign definition, read at start-up from the files that
// ".\Data\XML\CampaignFiles.xml" lists, owned for the whole run and found by name
// (without regard to case), by name CRC, by campaign set and faction, and as the
// filtered lists of the menus.
//
// Campaigns are kept by the CRC-32 of the upper-cased name, so one record remains per
// name in any letter case: a campaign read later replaces the earlier one. Files are
// read in ascending order of the CRC-32 of each listed name as written, and the table
// is walked in key order, so which campaign stands for a set in a single-player list
// does not depend on the run. Main thread only.

#include "RTS/CampaignData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CampaignDataManagerClass
{
public:
    CampaignDataManagerClass() = default;
    ~CampaignDataManagerClass();   // expects System_Shutdown to have run

    // False when the list or a listed file cannot be parsed (campaigns read so far stay).
    bool System_Initialize(const std::string& campaign_data_files_database_filename);
    // Binds locations and starting forces to object types and the trade-route names to
    // trade routes; reports every name not found.
    void Fixup_References();
    void System_Shutdown();
    bool Is_Initialized() const { return Initialized; }

    CampaignDataClass* Find_Campaign_By_Name(const std::string& campaign_data_name) const;
    CampaignDataClass* Find_Campaign_By_CRC(uint32_t name_crc) const;
    // The campaigns of a menu: listed ones only when listed_only, multiplayer or
    // single-player ones (either while ListAllCampaigns), and one per campaign set in a
    // single-player list. Returns the count.
    int Get_Campaign_List(std::vector<CampaignDataClass*>& out, bool multiplayer, bool listed_only) const;
    CampaignDataClass* Get_First_Campaign(bool listed, bool multiplayer) const;
    // The first campaign of the set whose starting faction is the faction at that index
    // of the faction list.
    CampaignDataClass* Find_Campaign_For_Faction(uint32_t campaign_set_name_crc, int primary_faction_index) const;
    void Toggle_List_All_Campaigns() { ListAllCampaigns = !ListAllCampaigns; }
    int  Get_Count() const { return static_cast<int>(CampaignDataList.size()); }

private:
    bool                                   Initialized      = false;
    bool                                   ListAllCampaigns = false;
    std::map<uint32_t, CampaignDataClass*> CampaignDataList;   // upper-cased name CRC -> owned campaign
    std::string                            ListFileName;
    std::map<uint32_t, std::string>        XMLFileMap;         // listed name CRC -> listed name
};

extern CampaignDataManagerClass CampaignDataManager;
