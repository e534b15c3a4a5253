#include "RTS/FactionList.h"

#include "RTS/Allegiance.h"
#include "RTS/AudioEvents/MusicEventManager.h"
#include "RTS/Faction.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/PlayerList.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Edition.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/XMLDatabase.h"

#include <algorithm>
#include <strings.h>

FactionListClass FactionList;
FactionTypeConverterClass* TheFactionTypeConverter = nullptr;

namespace {

// The folder the list file's names are taken from.
const char* const DATA_FOLDER = ".\\Data\\XML\\";
// The longest faction name the records take, with its terminator.
constexpr size_t FACTION_NAME_SIZE = 256;

} // namespace

bool FactionListClass::Initialize(const std::string& list_file_name)
{
    // Left-overs of a failed start are freed rather than read twice.
    if (Factions.Count() > 0 || Initialized) Shutdown();
    QV_ASSERT(list_file_name.empty() == false);
    Debug_Printf("Creating faction list entries from XML database file %s...\n", list_file_name.c_str());
    ListFileName = list_file_name;
    if (!Read_List_File(list_file_name)) return false;
    for (const DataFileStruct& file : DataFiles) {
        if (!Read_Data_File(file)) return false;
    }
    Initialized = true;
    for (int index = 0; index < Factions.Count(); ++index) {
        FactionClass* faction = Factions[index];
        if (faction == nullptr) {
            Assert_Failed("faction != NULL", __FILE__, __LINE__);
            continue;
        }
        faction->PrimaryEnemy = nullptr;
        if (!faction->Primary_Enemy.empty()) {
            faction->PrimaryEnemy = Find_Faction_By_Name(faction->Primary_Enemy);
            if (faction->PrimaryEnemy == nullptr) Assert_Failed("faction->PrimaryEnemy != NULL", __FILE__, __LINE__);
        }
    }
    TheFactionTypeConverter = new FactionTypeConverterClass();
    for (int index = 0; index < Factions.Count(); ++index) {
        if (Factions[index] != nullptr) TheFactionTypeConverter->Add_Faction(Factions[index]->Get_Name(), Factions[index]);
    }
    return true;
}

bool FactionListClass::Read_List_File(const std::string& list_file_name)
{
    XMLDatabase list;
    if (!SUCCEEDED(list.Parse_File(list_file_name, true))) {
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        return false;
    }
    DataFiles.clear();
    do {
        std::string key;
        std::string value;
        if (!SUCCEEDED(list.Get_Key(&key))) Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        // Another key is reported and its file still used.
        if (key != "File") Assert_Failed("key == \"File\"", __FILE__, __LINE__);
        if (!SUCCEEDED(list.Get_Value(&value))) Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        const std::string path = DATA_FOLDER + value;
        FileClass file;
        if (file.Open(path.c_str(), FILE_OPEN_GENERIC_READ)) {
            DataFiles.push_back({value});
            file.Close();
        } else {
            Debug_Printf("Error: Unable to open listed XML file '%s'\n", path.c_str());
            Assert_Failed("false", __FILE__, __LINE__);
        }
    } while (SUCCEEDED(list.Next_Sibling()));
    return true;
}

bool FactionListClass::Read_Data_File(const DataFileStruct& file)
{
    Debug_Printf("Creating data entries from database file %s\n", file.FileName.c_str());
    QV_ASSERT(file.FileName.size() > 0);
    const std::string path = DATA_FOLDER + file.FileName;
    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(path, true))) {
        Debug_Printf("Error: Can't create data entries from database file %s\n", path.c_str());
        Assert_Failed("false", __FILE__, __LINE__);
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        return false;
    }
    do {
        std::string key_name;
        xml.Get_Attribute("Name", key_name);
        // A longer name is reported and kept whole: nothing here has a fixed buffer.
        if (key_name.size() >= FACTION_NAME_SIZE) {
            Assert_Failed("key_name.size() < sizeof( faction_data_name )", __FILE__, __LINE__);
        }
        FactionClass* faction = new FactionClass(&xml);
        faction->Set_Name(key_name);
        Factions.Add(faction);
    } while (SUCCEEDED(xml.Next_Sibling()));
    return true;
}

void FactionListClass::Post_Load_Fixup()
{
    QV_ASSERT(Initialized == true);
    auto resolve = [](FactionClass& faction, const DatabaseStringDynamicVectorType& names,
                      std::vector<GameObjectTypeClass*>& types) {
        types.clear();
        for (int i = 0; i < names.Count(); ++i) {
            GameObjectTypeClass* type = GameObjectTypeManager::Find_Object_Type(names[i].c_str());
            if (type == nullptr) {
                Debug_Printf("ERROR: Faction %s: Can't find referenced type '%s'!\n", faction.Get_Name().c_str(),
                             names[i].c_str());
                Assert_Failed("type != NULL", __FILE__, __LINE__);
                continue;
            }
            types.push_back(type);
        }
    };
    auto resolve_music = [](FactionClass& faction, const DatabaseValueTextPairListType& entries,
                            std::vector<MusicEventClass*>* lists, const char* message) {
        for (int environment = 0; environment < FactionClass::MUSIC_ENVIRONMENTS; ++environment) lists[environment].clear();
        for (const DatabaseValueTextPairStruct& entry : entries) {
            if (entry.Value < 0 || entry.Value >= FactionClass::MUSIC_ENVIRONMENTS) continue;
            MusicEventClass* event = TheMusicEventManager.Find_Music_Event(entry.Text);
            if (event == nullptr) {
                std::string text;
                String_Printf(text, message, faction.Get_Name().c_str(), entry.Text.c_str());
                Warning_Message_Popup(text.c_str());
                continue;
            }
            lists[entry.Value].push_back(event);
        }
    };
    const bool bombardment = Get_Edition().Players.FactionsHaveBombardmentLists;
    for (int index = 0; index < Factions.Count(); ++index) {
        FactionClass* faction = Factions[index];
        if (faction == nullptr) {
            Assert_Failed("faction != NULL", __FILE__, __LINE__);
            continue;
        }
        resolve(*faction, faction->Land_Skirmish_AI_Default_Forces, faction->LandSkirmishAIDefaultForceTypes);
        resolve(*faction, faction->Space_Skirmish_AI_Default_Forces, faction->SpaceSkirmishAIDefaultForceTypes);
        if (bombardment) {
            resolve(*faction, faction->Bombardment_Required_Orbital_Ships, faction->BombardmentRequiredOrbitalShipTypes);
            resolve(*faction, faction->Bombardment_Projectile, faction->BombardmentProjectileTypes);
            resolve(*faction, faction->Bombardment_Particle, faction->BombardmentParticleTypes);
        }
        resolve_music(*faction, faction->Music_Event_List_Ambient, faction->AmbientMusicEvents,
                      "Error: Faction %s: Can't find ambient map music event named '%s'\n");
        resolve_music(*faction, faction->Music_Event_List_Battle, faction->BattleMusicEvents,
                      "Error: Faction %s: Can't find battle map music event named '%s'\n");
        DatabaseNamePairListType* pairs[] = {
            &faction->SFXEvent_Unit_Type_Spotted,           &faction->SFXEvent_Tactical_Lose_Friendly_Control,
            &faction->SFXEvent_Tactical_Gain_Friendly_Control, &faction->SFXEvent_Tactical_Lose_Enemy_Control,
            &faction->SFXEvent_Tactical_Gain_Enemy_Control,
        };
        // The sound of each pair is found by name when it plays.
        for (DatabaseNamePairListType* list : pairs) {
            for (DatabaseNamePairStruct& pair : *list) {
                pair.FirstObject = GameObjectTypeManager::Find_Object_Type(pair.First.c_str());
            }
        }
    }
}

void FactionListClass::Shutdown()
{
    if (TheFactionTypeConverter != nullptr) {
        TheFactionTypeConverter->Clear();
        delete TheFactionTypeConverter;
        TheFactionTypeConverter = nullptr;
    }
    for (int index = Factions.Count() - 1; index >= 0; --index) {
        FactionClass* faction = Factions[index];
        if (std::find(Borrowed.begin(), Borrowed.end(), faction) == Borrowed.end()) delete faction;
        Factions.Delete(index);
    }
    Borrowed.clear();
    Initialized = false;
    ListFileName.clear();
    DataFiles.clear();
}

void FactionListClass::Add_Faction(FactionClass* faction)
{
    Factions.Add(faction);
    Borrowed.push_back(faction);
    Initialized = true;
}

FactionClass* FactionListClass::Get_Faction_By_Index(int index) const
{
    return index >= 0 && index < Factions.Count() ? Factions[index] : nullptr;
}

int FactionListClass::Get_Faction_Index(const FactionClass* faction) const
{
    for (int index = 0; index < Factions.Count(); ++index) {
        if (Factions[index] == faction) return index;
    }
    return -1;
}

FactionClass* FactionListClass::Find_Faction_By_Name(const std::string& name) const
{
    QV_ASSERT(Initialized == true);
    for (int index = 0; index < Factions.Count(); ++index) {
        FactionClass* faction = Factions[index];
        if (faction != nullptr && strcasecmp(faction->Get_Name().c_str(), name.c_str()) == 0) return faction;
    }
    return nullptr;
}

FactionClass* FactionListClass::Get_Neutral_Faction() const
{
    QV_ASSERT(Initialized == true);
    for (int index = 0; index < Factions.Count(); ++index) {
        if (Factions[index] != nullptr && Factions[index]->Is_Neutral()) return Factions[index];
    }
    return nullptr;
}

int FactionListClass::Get_Num_Playable_Factions() const
{
    int count = 0;
    for (int index = 0; index < Factions.Count(); ++index) {
        if (Factions[index] != nullptr && Factions[index]->Is_Playable()) ++count;
    }
    return count;
}

FactionClass* FactionListClass::Get_Playable_Faction_By_Index(int n) const
{
    if (n < 0) return nullptr;
    for (int index = 0; index < Factions.Count(); ++index) {
        if (Factions[index] != nullptr && Factions[index]->Is_Playable() && n-- == 0) return Factions[index];
    }
    return nullptr;
}

FactionClass* FactionListClass::Get_Allegiance_Faction(const AllegianceClass& allegiance) const
{
    QV_ASSERT(Initialized == true);
    const int id = allegiance.Get_Current_Player_ID();
    if (id != -1 && id >= 0 && id < PlayerListClass::Get_Max_Players()) {
        for (int index = 0; index < PlayerList.Get_Num_Players(); ++index) {
            const PlayerClass* player = PlayerList.Get_Player_At(index);
            if (player != nullptr && player->Get_ID() == id) return player->Get_Faction();
        }
    }
    return Get_Neutral_Faction();
}
