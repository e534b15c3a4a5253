#include "RTS/CampaignDataManager.h"

#include "RTS/DatabaseListFile.h"
#include "RTS/DatabaseMap.h"
#include "RTS/Faction.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/TradeRouteManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

CampaignDataManagerClass CampaignDataManager;

namespace {

// Campaign names are upper-cased in a buffer of this size; look-ups take slightly longer ones.
constexpr size_t CAMPAIGN_NAME_SIZE = 256;
constexpr size_t LOOKUP_NAME_SIZE   = 260;

// Writes the message to the debug log and shows it in the warning box.
void Show_Error(const char* format, const std::string& campaign, const std::string& name)
{
    std::string message;
    String_Printf(message, format, campaign.c_str(), name.c_str());
    Debug_Printf("%s", message.c_str());
    Warning_Message_Popup(message.c_str());
}

void Fixup_Forces(const CampaignDataClass& campaign, DatabaseStartingForceListType& forces, const char* location_error,
                  const char* unit_error)
{
    for (int i = 0; i < forces.Count(); ++i) {
        CampaignDataClass::StartingForceClass& force = forces[i];
        QV_ASSERT(force.LocationTypeName.empty() == false);
        QV_ASSERT(force.ForceTypeName.empty() == false);
        const GameObjectTypeClass* loc_type   = GameObjectTypeManager::Find_Object_Type(force.LocationTypeName.c_str());
        const GameObjectTypeClass* force_type = GameObjectTypeManager::Find_Object_Type(force.ForceTypeName.c_str());
        if (loc_type == nullptr) {
            Show_Error(location_error, campaign.Name, force.LocationTypeName);
            Assert_Failed("loc_type != NULL", __FILE__, __LINE__);
        }
        if (force_type == nullptr) {
            Show_Error(unit_error, campaign.Name, force.ForceTypeName);
            Assert_Failed("force_type != NULL", __FILE__, __LINE__);
        }
        force.LocationType = loc_type;
        force.ForceType    = force_type;
    }
}

} // namespace

// --- The campaign record ------------------------------------------------------------------

CampaignDataClass::CampaignDataClass(XMLDatabase* xml)
{
    Is_Listed             = true;
    Is_Quickmatch_Allowed = true;
    if (xml == nullptr) {
        Assert_Failed("database_object_entry != NULL", __FILE__, __LINE__);
        return;
    }
    xml->Get_Attribute("Name", Name);
    Parse_Database_Record(*xml, "CampaignDataClass", Name, DB_TABLE_CAMPAIGN, static_cast<CampaignFieldsStruct*>(this));
}

uint32_t CampaignDataClass::Get_Campaign_Set_CRC() const
{
    return Campaign_Set.empty() ? 0 : CRC32_Text(Campaign_Set);
}

// --- The manager ------------------------------------------------------------------------------

CampaignDataManagerClass::~CampaignDataManagerClass()
{
    QV_ASSERT(Initialized == false);
    QV_ASSERT(CampaignDataList.empty() == true);
    for (auto& entry : CampaignDataList) {
        delete entry.second;
    }
}

bool CampaignDataManagerClass::System_Initialize(const std::string& campaign_data_files_database_filename)
{
    QV_ASSERT(campaign_data_files_database_filename.empty() == false);
    Debug_Printf("Creating campaign data entries from XML database file %s...\n",
                 campaign_data_files_database_filename.c_str());
    ListFileName = campaign_data_files_database_filename;
    XMLFileMap.clear();
    if (!DatabaseListFileClass::Read_List_By_CRC(ListFileName, XMLFileMap, "key == \"File\"")) {
        return false;
    }
    for (const auto& file : XMLFileMap) {
        QV_ASSERT(file.second.empty() == false);
        Debug_Printf("Creating campaign data entries from database file %s\n", file.second.c_str());
        const std::string path = std::string(DatabaseListFileClass::DATA_FOLDER) + file.second;
        XMLDatabase       xml;
        if (!SUCCEEDED(xml.Parse_File(path, true))) {
            Debug_Printf("Error: Can't create campaign data entries from database file %s\n", path.c_str());
            Assert_Failed("false", __FILE__, __LINE__);
            Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
            return false;
        }
        do {
            std::string name;
            xml.Get_Attribute("Name", name);
            if (name.size() >= CAMPAIGN_NAME_SIZE) {
                // Refused: the name does not fit the buffer it is upper-cased in.
                Assert_Failed("key_name.size() < sizeof( campaign_data_name )", __FILE__, __LINE__);
                continue;
            }
            auto* campaign    = new CampaignDataClass(&xml);
            campaign->Name    = Build_Uppercase_String(name);
            campaign->NameCRC = CRC32_Text(campaign->Name);
            auto found = CampaignDataList.find(campaign->NameCRC);
            if (found != CampaignDataList.end()) {
                delete found->second;
                found->second = campaign;
            } else {
                CampaignDataList.emplace(campaign->NameCRC, campaign);
            }
        } while (SUCCEEDED(xml.Next_Sibling()));
    }
    Initialized = true;
    return true;
}

void CampaignDataManagerClass::Fixup_References()
{
    for (auto& entry : CampaignDataList) {
        CampaignDataClass& campaign = *entry.second;
        if (campaign.Name.empty()) {
            Assert_Failed("campaign_data->Name.empty() == false", __FILE__, __LINE__);
        }
        if (campaign.NameCRC == 0) {
            Assert_Failed("campaign_data->NameCRC != 0", __FILE__, __LINE__);
        }
        campaign.Locations.Fixup();
        for (int i = 0; i < campaign.Home_Location.Count(); ++i) {
            campaign.Home_Location[i].Value.Fixup();
        }
        for (const std::string& route_name : campaign.Trade_Routes) {
            QV_ASSERT(route_name.empty() == false);
            TradeRouteClass* trade_route = TradeRouteManager.Find_Trade_Route(route_name);
            if (trade_route != nullptr) {
                campaign.TradeRoutes.push_back(trade_route);
            } else {
                Show_Error("Error: Campaign XML entry '%s' references unknown XML trade route '%s'.\n", campaign.Name,
                           route_name);
                Assert_Failed("trade_route != NULL", __FILE__, __LINE__);
            }
        }
        Fixup_Forces(campaign, campaign.Starting_Forces,
                     "Error: Campaign XML entry '%s' references unknown XML starting force location type '%s'.\n",
                     "Error: Campaign XML entry '%s' references unknown XML starting force unit type '%s'.\n");
        Fixup_Forces(campaign, campaign.Special_Case_Production,
                     "Error: Campaign XML entry '%s' references unknown XML SpecialCaseProduction location type '%s'.\n",
                     "Error: Campaign XML entry '%s' references unknown XML SpecialCaseProduction unit type '%s'.\n");
    }
}

void CampaignDataManagerClass::System_Shutdown()
{
    if (Initialized) {
        for (auto& entry : CampaignDataList) {
            delete entry.second;
        }
        CampaignDataList.clear();
    }
    Initialized      = false;
    ListAllCampaigns = false;
    ListFileName.clear();
    XMLFileMap.clear();
}

CampaignDataClass* CampaignDataManagerClass::Find_Campaign_By_Name(const std::string& campaign_data_name) const
{
    QV_ASSERT(Initialized == true);
    if (CampaignDataList.empty() || campaign_data_name.empty()) {
        return nullptr;
    }
    if (campaign_data_name.size() >= LOOKUP_NAME_SIZE) {
        Assert_Failed("campaign_data_name.size() < sizeof( name_string )", __FILE__, __LINE__);
        return nullptr;
    }
    return Find_Campaign_By_CRC(CRC32_Text(Build_Uppercase_String(campaign_data_name)));
}

CampaignDataClass* CampaignDataManagerClass::Find_Campaign_By_CRC(uint32_t name_crc) const
{
    QV_ASSERT(Initialized == true);
    auto found = CampaignDataList.find(name_crc);
    return found != CampaignDataList.end() ? found->second : nullptr;
}

int CampaignDataManagerClass::Get_Campaign_List(std::vector<CampaignDataClass*>& out, bool multiplayer,
                                                bool listed_only) const
{
    out.clear();
    if (CampaignDataList.empty()) {
        Assert_Failed("CampaignDataList.size() < 1", __FILE__, __LINE__);
        return 0;
    }
    for (const auto& entry : CampaignDataList) {
        CampaignDataClass* campaign = entry.second;
        if (listed_only && !campaign->Get_Is_Listed()) {
            continue;
        }
        if (campaign->Get_Is_Multiplayer() != multiplayer && !ListAllCampaigns) {
            continue;
        }
        if (!multiplayer) {
            bool set_present = false;
            for (const CampaignDataClass* kept : out) {
                if (kept->Get_Campaign_Set_CRC() == campaign->Get_Campaign_Set_CRC()) {
                    set_present = true;
                    break;
                }
            }
            if (set_present) {
                continue;
            }
        }
        out.push_back(campaign);
    }
    return static_cast<int>(out.size());
}

CampaignDataClass* CampaignDataManagerClass::Get_First_Campaign(bool listed, bool multiplayer) const
{
    QV_ASSERT(Initialized == true);
    if (CampaignDataList.empty()) {
        return nullptr;
    }
    if (listed || multiplayer) {
        for (const auto& entry : CampaignDataList) {
            if ((!listed || entry.second->Get_Is_Listed()) && (!multiplayer || entry.second->Get_Is_Multiplayer())) {
                return entry.second;
            }
        }
    }
    return CampaignDataList.begin()->second;
}

CampaignDataClass* CampaignDataManagerClass::Find_Campaign_For_Faction(uint32_t campaign_set_name_crc,
                                                                     int primary_faction_index) const
{
    QV_ASSERT(campaign_set_name_crc);
    if (primary_faction_index < 0) {
        Assert_Failed("primary_faction_index >= 0", __FILE__, __LINE__);
        return nullptr;
    }
    if (primary_faction_index >= FactionList.Get_Num_Factions()) {
        Assert_Failed("primary_faction_index < FactionList.Get_Num_Factions()", __FILE__, __LINE__);
        return nullptr;
    }
    const FactionClass* faction = FactionList.Get_Faction_By_Index(primary_faction_index);
    for (const auto& entry : CampaignDataList) {
        CampaignDataClass* campaign = entry.second;
        if (campaign->Get_Campaign_Set_CRC() == campaign_set_name_crc &&
            FactionList.Find_Faction_By_Name(campaign->Get_Starting_Active_Player_Name()) == faction) {
            return campaign;
        }
    }
    return nullptr;
}
