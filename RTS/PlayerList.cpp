#include "RTS/PlayerList.h"

#include "RTS/AI/AIPlayer.h"
#include "RTS/Broadcaster.h"
#include "RTS/Faction.h"
#include "RTS/GameConstants.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameScoringManager.h"
#include "RTS/Player.h"
#include "RTS/ScheduledEventQueue.h"
#include "RTS/TacticalBuildQueue.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Colors.h"
#include "ROZuv/Edition.h"
#include "ROZuv/GameText.h"
#include "ROZuv/Log.h"
#include "ROZuv/SaveLoadTemplates.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/TextConvert.h"

#include <cstring>
#include <strings.h>

// Never destroyed: players outlive everything that may still name them at exit.
PlayerListClass& PlayerList = *new PlayerListClass();
PlayerListClass& DefaultPlayerList = *new PlayerListClass();

DynamicVectorClass<InternetPlayerStruct>* PlayerListClass::RequiredPlayers = nullptr;
DynamicVectorClass<RGBAClass>             PlayerListClass::MultiplayerColorList;

const int PlayerListClass::PlayerColorList[PLAYER_COLOR_COUNT] = {
    7, 2, 5, 3, 6, 8, 4, 9, 10, 11, 12, 13, 14, 15, 16, 17,
    2, 7, 5, 3, 6, 8, 4, 9, 10, 11, 12, 13, 14, 15, 16, 17,
};

namespace {

// Chunks and micro chunks of the player list's save.
enum : uint32_t
{
    CHUNK_LIST_DATA = 0,
    CHUNK_PLAYER    = 1,
};
enum
{
    MICRO_LOCAL_PLAYER_INDEX = 0,
};

const char* Faction_Name(const PlayerClass* player)
{
    return player != nullptr && player->Get_Faction() != nullptr ? player->Get_Faction()->Get_Name().c_str() : "";
}

const char* Faction_Name(const FactionClass* faction)
{
    return faction != nullptr ? faction->Get_Name().c_str() : "";
}

std::string Narrow_Name(const PlayerClass* player)
{
    return Wide_To_UTF8_String(player->Get_Name()->c_str());
}

} // namespace

PlayerListClass::PlayerListClass() = default;

// ---- Creation and storage ------------------------------------------------------------------

int PlayerListClass::Add_Player(const std::wstring& name, bool human, int id, int color_index,
                                const char* faction_name, const IPAddressClass* address)
{
    if (static_cast<int>(Players.size()) >= MAX_PLAYERS) {
        Assert_Failed("(int)Players.size() < MaxPlayers", __FILE__, __LINE__);
        return -1;
    }
    QV_ASSERT(name.size() > 0);
    const int network_id = id == -1 ? Find_Free_ID() : id;
    if (network_id < 0 || network_id >= MAX_PLAYERS) {
        Assert_Failed("network_id >= 0 && network_id < MaxPlayers", __FILE__, __LINE__);
        return -1;
    }
    for (const SmartPtr<PlayerClass>& player : Players) {
        QV_ASSERT(player.Get() != nullptr);
        if (player.Get() != nullptr && player->NetworkID == network_id) {
            Assert_Failed("Players[i]->NetworkID != network_id", __FILE__, __LINE__);
            return -1;
        }
    }
    PlayerClass* player = new PlayerClass(name);
    player->NetworkID = network_id;
    player->ColorIndex = color_index;
    player->Faction = faction_name != nullptr ? FactionList.Find_Faction_By_Name(faction_name)
                                              : FactionList.Get_Faction_By_Index(0);
    player->IsHuman = human;
    player->Credits = 0.0f;
    if (address != nullptr) player->NetworkAddress = *address;
    if (GameModeManager.Is_Multiplayer_Tactical_Game()) player->TacticalBuildQueue = new TacticalBuildQueue(network_id);
    Players.emplace_back(player);
    const int position = static_cast<int>(Players.size()) - 1;
    player->Index = position;
    Debug_Printf("Added player %s to PlayerList. ID = %d, color = %s\n", Narrow_Name(player).c_str(), network_id,
                 ColorsClass::Get_Color_Name(color_index));
    Rebuild_Players_By_ID();
    return position;
}

int PlayerListClass::Find_Free_ID() const
{
    if (static_cast<int>(Players.size()) >= MAX_PLAYERS) {
        Assert_Failed("(int)Players.size() < MaxPlayers", __FILE__, __LINE__);
        return -1;
    }
    bool used[MAX_PLAYERS] = {};
    for (const SmartPtr<PlayerClass>& player : Players) {
        QV_ASSERT(player.Get() != nullptr);
        if (player.Get() == nullptr) continue;
        const int id = player->Get_ID();
        QV_ASSERT(id >= 0);
        QV_ASSERT(id < MAX_PLAYERS);
        if (id >= 0 && id < MAX_PLAYERS) used[id] = true;
    }
    for (int id = 0; id < MAX_PLAYERS; ++id) {
        if (!used[id]) return id;
    }
    Assert_Failed("false", __FILE__, __LINE__);
    return -1;
}

void PlayerListClass::Rebuild_Players_By_ID()
{
    PlayersByID.Delete_All();
    std::vector<bool> taken(Players.size(), false);
    for (size_t pass = 0; pass < Players.size(); ++pass) {
        int lowest_index = -1;
        int lowest_id = 0x7FFF;
        for (size_t i = 0; i < Players.size(); ++i) {
            const PlayerClass* player = Players[i].Get();
            if (taken[i] || player == nullptr) continue;
            if (player->Get_ID() < lowest_id) {
                lowest_id = player->Get_ID();
                lowest_index = static_cast<int>(i);
            }
        }
        if (lowest_index == -1) {
            Assert_Failed("lowest_index != -1", __FILE__, __LINE__);
            break;
        }
        taken[static_cast<size_t>(lowest_index)] = true;
        PlayersByID.Add(Players[static_cast<size_t>(lowest_index)].Get());
    }
    for (int index = 0; index < PlayersByID.Count(); ++index) PlayersByID[index]->Index = index;
}

void PlayerListClass::Reset(bool skip_scoring)
{
    Players.clear();
    LocalPlayerIndex = 0;
    PlayersByID.Delete_All();
    if (!skip_scoring || Get_Edition().Players.ResetAlwaysTellsScoring) {
        TheGameScoringManagerClass::Get().Player_List_Reset();
    }
    const RGBAClass colors[] = {
        TheGameConstants.Get_MP_Color_Blue(),   TheGameConstants.Get_MP_Color_Red(),
        TheGameConstants.Get_MP_Color_Green(),  TheGameConstants.Get_MP_Color_Orange(),
        TheGameConstants.Get_MP_Color_Cyan(),   TheGameConstants.Get_MP_Color_Purple(),
        TheGameConstants.Get_MP_Color_Yellow(), TheGameConstants.Get_MP_Color_Gray(),
        TheGameConstants.Get_MP_Color_Eight(),
    };
    MultiplayerColorList.Delete_All();
    const int count = Get_Edition().Players.MultiplayerColorCount;
    for (int index = 0; index < count && index < static_cast<int>(std::size(colors)); ++index) {
        MultiplayerColorList.Add(colors[index]);
    }
}

void PlayerListClass::Service()
{
    // Each player's own per-frame work comes with the player economy; the list keeps
    // the id order it runs in.
    for (int index = 0; index < PlayersByID.Count(); ++index) {
        PlayerClass* player = PlayersByID[index];
        QV_ASSERT(player);
        if (player != nullptr && player->Get_AI_Player() != nullptr) player->Get_AI_Player()->Service();
    }
}

uint32_t PlayerListClass::Calculate_CRC(uint32_t seed) const
{
    uint32_t crc = seed;
    for (int index = 0; index < PlayersByID.Count(); ++index) {
        const PlayerClass* player = PlayersByID[index];
        if (player == nullptr || !player->Is_Active()) continue;
        uint32_t bits = 0;
        const float credits = player->Get_Credits();
        std::memcpy(&bits, &credits, 4);
        for (int byte = 0; byte < 4; ++byte) crc = CRC32_Update_Byte(static_cast<uint8_t>(bits >> (8 * byte)), crc);
    }
    return crc;
}

bool PlayerListClass::Save(ChunkWriterClass* writer, bool flag) const
{
    if (writer == nullptr) {
        Assert_Failed("writer != NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = writer->Begin_Chunk(CHUNK_LIST_DATA);
    ok = Write_Micro_Chunk_Value(*writer, MICRO_LOCAL_PLAYER_INDEX, LocalPlayerIndex) && ok;
    ok = writer->End_Chunk() && ok;
    for (const SmartPtr<PlayerClass>& player : Players) {
        if (player.Get() == nullptr) continue;
        ok = writer->Begin_Chunk(CHUNK_PLAYER) && ok;
        ok = player->Save(writer, flag) && ok;
        ok = writer->End_Chunk() && ok;
    }
    return ok;
}

bool PlayerListClass::Load(ChunkReaderClass* reader, bool flag)
{
    if (reader == nullptr) {
        Assert_Failed("reader != NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = true;
    while (reader->Open_Chunk()) {
        const uint32_t id = reader->Cur_Chunk_ID();
        if (id == CHUNK_LIST_DATA) {
            while (reader->Open_Micro_Chunk()) {
                if (reader->Cur_Micro_Chunk_ID() == MICRO_LOCAL_PLAYER_INDEX) {
                    ok = Read_Micro_Chunk_Value(*reader, LocalPlayerIndex) && ok;
                }
                reader->Close_Micro_Chunk();
            }
        } else if (id == CHUNK_PLAYER) {
            SmartPtr<PlayerClass> player(new PlayerClass());
            bool loaded = player->Load(reader, flag);
            const int player_id = player->Get_ID();
            if (loaded && (player_id < 0 || player_id >= MAX_PLAYERS)) {
                Assert_Failed("id >= 0 && id < MaxPlayers", __FILE__, __LINE__);
                loaded = false;
            }
            for (size_t i = 0; loaded && i < Players.size(); ++i) {
                if (Players[i].Get() != nullptr && Players[i]->Get_ID() == player_id) {
                    Assert_Failed("Players[i]->NetworkID != network_id", __FILE__, __LINE__);
                    loaded = false;
                }
            }
            if (loaded) {
                Players.push_back(player);
                player->Register_Loaded_Player();
            } else {
                Debug_Printf("PlayerListClass::Load - dropped player %s (ID %d): its saved data did not load\n",
                             Narrow_Name(player.Get()).c_str(), player_id);
                ok = false;
            }
        } else {
            Debug_Printf("Unknown chunk ID %08X when reading player data\n", id);
        }
        reader->Close_Chunk();
    }
    Rebuild_Players_By_ID();
    return ok;
}

// ---- Look-ups ------------------------------------------------------------------------------

int PlayerListClass::Position_By_ID(int id) const
{
    if (id < 0) return -1;
    // Gap-free lists hold the id at its own position; otherwise search the sorted ids.
    if (id < PlayersByID.Count() && PlayersByID[id] != nullptr && PlayersByID[id]->Get_ID() == id) return id;
    int low = 0;
    int high = PlayersByID.Count() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int middle_id = PlayersByID[middle]->Get_ID();
        if (middle_id == id) return middle;
        if (middle_id < id) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return -1;
}

PlayerClass* PlayerListClass::Get_Player_By_ID(int id) const
{
    const int position = Position_By_ID(id);
    if (position == -1) {
        Assert_Failed("id < 0 || id >= PlayersByID.Get_Count()", __FILE__, __LINE__);
        return nullptr;
    }
    return PlayersByID[position];
}

PlayerClass* PlayerListClass::Get_Player_By_Index(int index) const
{
    if (index < 0) {
        Assert_Failed("index >= 0", __FILE__, __LINE__);
        return nullptr;
    }
    if (index >= PlayersByID.Count()) {
        Assert_Failed("index < PlayersByID.Get_Count()", __FILE__, __LINE__);
        return nullptr;
    }
    return PlayersByID[index];
}

PlayerClass* PlayerListClass::Get_Player_At(int index) const
{
    if (index < 0) {
        Assert_Failed("index >= 0", __FILE__, __LINE__);
        return nullptr;
    }
    if (index >= static_cast<int>(Players.size())) {
        Assert_Failed("index < (int)Players.size()", __FILE__, __LINE__);
        return nullptr;
    }
    return Players[static_cast<size_t>(index)].Get();
}

PlayerClass* PlayerListClass::Get_Local_Player() const
{
    if (Players.empty()) return nullptr;
    if (LocalPlayerIndex < 0) {
        Assert_Failed("LocalPlayerIndex >= 0", __FILE__, __LINE__);
        return nullptr;
    }
    if (LocalPlayerIndex >= static_cast<int>(Players.size())) {
        Assert_Failed("LocalPlayerIndex < (int) Players.size()", __FILE__, __LINE__);
        return nullptr;
    }
    return Players[static_cast<size_t>(LocalPlayerIndex)].Get();
}

int PlayerListClass::Get_Local_Player_ID() const
{
    if (Players.empty()) return -1;
    const PlayerClass* player = Get_Local_Player();
    if (player == nullptr) {
        Assert_Failed("player != NULL", __FILE__, __LINE__);
        return -1;
    }
    return player->Get_ID();
}

PlayerClass* PlayerListClass::Get_Player_By_Faction(const FactionClass* faction) const
{
    for (int index = 0; index < PlayersByID.Count(); ++index) {
        PlayerClass* player = PlayersByID[index];
        if (player != nullptr && player->Get_Faction() == faction) return player;
    }
    return nullptr;
}

PlayerClass* PlayerListClass::Get_Neutral_Player() const
{
    for (const SmartPtr<PlayerClass>& player : Players) {
        if (player.Get() != nullptr && player->Is_Neutral()) return player.Get();
    }
    return nullptr;
}

PlayerClass* PlayerListClass::Get_First_Human_Player() const
{
    for (const SmartPtr<PlayerClass>& player : Players) {
        if (player.Get() != nullptr && player->Is_Human()) return player.Get();
    }
    return nullptr;
}

PlayerClass* PlayerListClass::Get_Player_By_Lobby_Entry(int lobby_entry_index) const
{
    if (lobby_entry_index == -1) return nullptr;
    for (const SmartPtr<PlayerClass>& player : Players) {
        if (player.Get() != nullptr && player->LobbyEntryIndex == lobby_entry_index) return player.Get();
    }
    return nullptr;
}

PlayerClass* PlayerListClass::Get_Player_By_Team(int team) const
{
    if (team < 0) return nullptr;
    for (int index = 0; index < PlayersByID.Count(); ++index) {
        PlayerClass* player = PlayersByID[index];
        QV_ASSERT(player);
        if (player != nullptr && player->Get_Team() == team) return player;
    }
    return nullptr;
}

FactionClass* PlayerListClass::Get_Faction_By_Team(int team) const
{
    for (int index = 0; index < PlayersByID.Count(); ++index) {
        PlayerClass* player = PlayersByID[index];
        QV_ASSERT(player);
        if (player != nullptr && player->Get_Team() == team) return player->Get_Faction();
    }
    return nullptr;
}

PlayerClass* PlayerListClass::Get_Zurrel_Player() const
{
    QV_ASSERT(GameModeManager.Is_Multiplayer_Skirmish() == false);
    QV_ASSERT(GameModeManager.Is_Single_Player_Skirmish() == false);
    for (int index = 0; index < PlayersByID.Count(); ++index) {
        PlayerClass* player = PlayersByID[index];
        QV_ASSERT(player);
        if (player != nullptr && player->Get_Faction() != nullptr && player->Get_Faction()->Get_Benefits_From_Zurrel()) {
            return player;
        }
    }
    return nullptr;
}

int PlayerListClass::Get_Index_Within_Faction(int player_id) const
{
    const int position = Position_By_ID(player_id);
    if (position == -1) return -1;
    const FactionClass* faction = PlayersByID[position]->Get_Faction();
    int count = 0;
    for (int index = 0; index < position; ++index) {
        if (PlayersByID[index] != nullptr && PlayersByID[index]->Get_Faction() == faction) ++count;
    }
    return count;
}

// An id no player holds counts nothing and gives -1, as the faction count does.
int PlayerListClass::Get_Index_Within_Team(int player_id) const
{
    if (player_id == -1) {
        Assert_Failed("false", __FILE__, __LINE__);
        return -1;
    }
    const int position = Position_By_ID(player_id);
    if (position == -1) return -1;
    const int team = PlayersByID[position]->Get_Team();
    int count = 0;
    for (int index = 0; index < position; ++index) {
        if (PlayersByID[index] != nullptr && PlayersByID[index]->Get_Team() == team) ++count;
    }
    return count;
}

int PlayerListClass::Get_Num_Human_Players() const
{
    int count = 0;
    for (const SmartPtr<PlayerClass>& player : Players) {
        if (player.Get() != nullptr && player->Is_Human() && player->Is_Active()) ++count;
    }
    return count;
}

int PlayerListClass::Get_Num_Active_Players() const
{
    int count = 0;
    for (const SmartPtr<PlayerClass>& player : Players) {
        if (player.Get() != nullptr && player->Is_Active() && (player->Is_Human() || player->Has_AI_Player())) ++count;
    }
    return count;
}

// Editor players carry -1: they show standard colour 0. Indices past the fixed table
// wrap around it, so no table is ever read outside its bounds.
RGBAClass PlayerListClass::Get_Player_Color(int color_index)
{
    if (color_index >= 0 && color_index < MultiplayerColorList.Count()) return MultiplayerColorList[color_index];
    int standard = 0;
    if (color_index >= 0) {
        QV_ASSERT(color_index < PLAYER_COLOR_COUNT);
        standard = PlayerColorList[color_index % PLAYER_COLOR_COUNT];
    }
    return *TheColors.Get_Color(standard);
}

// ---- Players from the game set-up -----------------------------------------------------------

namespace {

bool Name_In_Names(const DatabaseStringDynamicVectorType& names, const std::string& name)
{
    for (int index = 0; index < names.Count(); ++index) {
        if (strcasecmp(names[index].c_str(), name.c_str()) == 0) return true;
    }
    return false;
}

// The faction a set-up record names (an index among the playable factions).
FactionClass* Record_Faction(const InternetPlayerStruct& record)
{
    return FactionList.Get_Playable_Faction_By_Index(record.Faction);
}

std::string Address_Text(const IPAddressClass& address)
{
    const uint32_t ip = address.Get_Address();
    std::string text;
    String_Printf(text, "%d.%d.%d.%d:%u", static_cast<int>((ip >> 24) & 0xFF), static_cast<int>((ip >> 16) & 0xFF),
                  static_cast<int>((ip >> 8) & 0xFF), static_cast<int>(ip & 0xFF), static_cast<unsigned>(address.Get_Port()));
    return text;
}

} // namespace

// A bubble sort, so records of equal keys keep their order; afterwards a record's
// position is its player's id.
void PlayerListClass::Sort_Required_Players() const
{
    if (RequiredPlayers == nullptr) return;
    DynamicVectorClass<InternetPlayerStruct>& records = *RequiredPlayers;
    const bool by_faction = GameModeManager.Get_Multiplayer_Game_Type() == SKIRMISH_GAME_TYPE_CAMPAIGN;
    for (int pass = 0; pass < records.Count(); ++pass) {
        for (int y = 0; y + 1 < records.Count(); ++y) {
            const int index1 = by_faction ? records[y].Faction : records[y].LobbySlotIndex;
            const int index2 = by_faction ? records[y + 1].Faction : records[y + 1].LobbySlotIndex;
            if (index1 == index2) {
                Assert_Failed(by_faction ? "RequiredPlayers->Get_At(y).Faction != RequiredPlayers->Get_At(y + 1).Faction"
                                         : "index1 != index2",
                              __FILE__, __LINE__);
            }
            if (index2 < index1) std::swap(records[y], records[y + 1]);
        }
    }
}

void PlayerListClass::Add_Required_Player(const InternetPlayerStruct& record, int id, bool host_from_record)
{
    const FactionClass* faction = Record_Faction(record);
    if (faction == nullptr) Assert_Failed("faction != NULL", __FILE__, __LINE__);
    const int position = Add_Player(record.Name, !record.IsAI, id, record.Color, Faction_Name(faction), &record.ConnectAddress);
    PlayerClass* player = position >= 0 ? Players[static_cast<size_t>(position)].Get() : nullptr;
    if (player == nullptr) {
        Assert_Failed("player != NULL", __FILE__, __LINE__);
        return;
    }
    player->IsHost = host_from_record ? record.IsHostPlayer : false;
    player->IsAI = record.IsAI;
    player->AIDifficulty = record.AIDifficulty;
    player->LobbyEntryIndex = record.PlayersIndex;
    player->ClanID = record.ClanID;
    player->Team = record.Team;
}

void PlayerListClass::Create_Default_Players(bool skip_required)
{
    const EditionPlayerRulesStruct& rules = Get_Edition().Players;
    Reset(skip_required);
    std::vector<bool> faction_used(static_cast<size_t>(FactionList.Get_Num_Factions()), false);
    auto mark = [&](const FactionClass* faction) {
        const int index = FactionList.Get_Faction_Index(faction);
        if (index >= 0) faction_used[static_cast<size_t>(index)] = true;
    };
    int next_id = 0;
    if (RequiredPlayers != nullptr && (!skip_required || rules.DefaultPlayersOfBaseEdition)) {
        Sort_Required_Players();
        const DynamicVectorClass<InternetPlayerStruct>& records = *RequiredPlayers;
        for (int position = 0; position < records.Count(); ++position) {
            const InternetPlayerStruct& record = records[position];
            Debug_Printf("PlayerListClass::Create_Default_Players -- RequiredPlayer: %d, %s(%s), Local: %d, %s\n", position,
                         Wide_To_UTF8_String(record.Name.c_str()).c_str(), Faction_Name(Record_Faction(record)),
                         record.IsLocal ? 1 : 0, Address_Text(record.PublicAddress).c_str());
        }
        int local_player_id = -1;
        for (int position = 0; position < records.Count() && local_player_id == -1; ++position) {
            if (records[position].IsLocal && !records[position].IsAI) local_player_id = position;
        }
        if (local_player_id == -1) {
            Assert_Failed("local_player != NULL", __FILE__, __LINE__);
        } else {
            QV_ASSERT(LocalPlayerIndex == 0);
            const InternetPlayerStruct& local = records[local_player_id];
            const FactionClass* faction = Record_Faction(local);
            if (Add_Player(local.Name, true, local_player_id, local.Color, Faction_Name(faction), nullptr) >= 0) {
                PlayerClass* player = Players[static_cast<size_t>(LocalPlayerIndex)].Get();
                player->LobbyEntryIndex = local.PlayersIndex;
                player->IsHost = local.IsHostPlayer;
                player->ClanID = local.ClanID;
                player->Team = local.Team;
            }
            mark(faction);
            for (int position = 0; position < records.Count(); ++position) {
                if (position == local_player_id) continue;
                mark(Record_Faction(records[position]));
                Add_Required_Player(records[position], position, false);
            }
            QV_ASSERT((int)Players.size() == records.Count());
            next_id = records.Count();
        }
    }
    for (int index = 0; index < FactionList.Get_Num_Factions(); ++index) {
        if (faction_used[static_cast<size_t>(index)]) continue;
        const FactionClass* faction = FactionList.Get_Faction_By_Index(index);
        if (faction == nullptr) {
            Assert_Failed("faction", __FILE__, __LINE__);
            continue;
        }
        // A faction without a display text still gives its player a name.
        const std::wstring name = !faction->Get_Display_Name().empty() ? faction->Get_Display_Name()
                                                                         : UTF8_To_Wide_String(faction->Get_Name());
        const bool human = rules.DefaultPlayersOfBaseEdition && index == 0;
        const int color = GameModeManager.Is_Editor_Mode() ? -1 : index + 10;
        Add_Player(name, human, next_id++, color, faction->Get_Name().c_str(), nullptr);
    }
    Rebuild_Players_By_ID();
    Set_Diplomacy_From_Factions();
}

void PlayerListClass::Create_Required_Players()
{
    QV_ASSERT(Players.size() == 0);
    if (RequiredPlayers == nullptr) {
        Assert_Failed("RequiredPlayers != NULL", __FILE__, __LINE__);
        return;
    }
    DynamicVectorClass<InternetPlayerStruct>& records = *RequiredPlayers;
    static const char* const AI_NAME_TEXTS[] = {"TEXT_AI_EASY_PLAYER_NAME", "TEXT_AI_MEDIUM_PLAYER_NAME",
                                                "TEXT_AI_HARD_PLAYER_NAME"};
    for (int position = 0; position < records.Count(); ++position) {
        InternetPlayerStruct& record = records[position];
        if (!record.IsAI) continue;
        const char* text_id = "TEXT_AI_PLAYER_NAME";
        if (record.AIDifficulty >= 0 && record.AIDifficulty < 3) {
            text_id = AI_NAME_TEXTS[record.AIDifficulty];
        } else {
            Assert_Failed("false", __FILE__, __LINE__);
        }
        std::wstring text;
        TheGameText.Find_Text(text_id, text);
        std::wstring number;
        String_Printf(number, L" %d", record.LobbySlotIndex);
        record.Name = text + number;
    }
    Sort_Required_Players();
    int local_player_id = -1;
    for (int position = 0; position < records.Count() && local_player_id == -1; ++position) {
        if (records[position].IsLocal && !records[position].IsAI) local_player_id = position;
    }
    if (local_player_id == -1) {
        Assert_Failed("local_player != NULL", __FILE__, __LINE__);
        return;
    }
    QV_ASSERT(LocalPlayerIndex == 0);
    const InternetPlayerStruct& local = records[local_player_id];
    if (Add_Player(local.Name, true, local_player_id, local.Color, Faction_Name(Record_Faction(local)), nullptr) >= 0) {
        PlayerClass* player = Players[static_cast<size_t>(LocalPlayerIndex)].Get();
        player->LobbyEntryIndex = local.PlayersIndex;
        player->IsHost = local.IsHostPlayer;
        player->ClanID = local.ClanID;
        player->Team = local.Team;
    }
    for (int position = 0; position < records.Count(); ++position) {
        if (position != local_player_id) Add_Required_Player(records[position], position, true);
    }
    QV_ASSERT((int)Players.size() == records.Count());
    int next_id = records.Count();
    for (int index = 0; index < FactionList.Get_Num_Factions(); ++index) {
        const FactionClass* faction = FactionList.Get_Faction_By_Index(index);
        if (faction == nullptr) {
            Assert_Failed("faction == NULL", __FILE__, __LINE__);
            continue;
        }
        if (!faction->Create_Player_In_Multiplayer_Games) continue;
        if (faction->Is_Playable()) {
            Assert_Failed("faction->Is_Playable() == true", __FILE__, __LINE__);
            continue;
        }
        const int position = Add_Player(UTF8_To_Wide_String(faction->Get_Name()), false, next_id++, 9,
                                        faction->Get_Name().c_str(), nullptr);
        if (position >= 0) {
            Players[static_cast<size_t>(position)]->IsHost = false;
            Players[static_cast<size_t>(position)]->Team = -1;
        }
    }
    Rebuild_Players_By_ID();
}

void PlayerListClass::Set_Diplomacy_From_Factions()
{
    // The expansion walks the players in id order, the base edition in creation order.
    std::vector<PlayerClass*> order;
    if (Get_Edition().Players.DefaultPlayersOfBaseEdition) {
        for (const SmartPtr<PlayerClass>& player : Players) order.push_back(player.Get());
    } else {
        for (int index = 0; index < PlayersByID.Count(); ++index) order.push_back(PlayersByID[index]);
    }
    auto line = [](const char* format, const PlayerClass* p, const PlayerClass* q) {
        Debug_Printf(format, Narrow_Name(p).c_str(), Faction_Name(p), Narrow_Name(q).c_str(), Faction_Name(q));
    };
    for (PlayerClass* p : order) {
        if (p == nullptr) continue;
        const FactionClass* f = p->Get_Faction();
        p->Set_Ally_Status(p->Get_ID(), PLAYER_ALLY_FRIEND);
        line("Player %s(%s) is friendly towards %s(%s)\n", p, p);
        for (PlayerClass* q : order) {
            if (q == nullptr || q == p) continue;
            const FactionClass* g = q->Get_Faction();
            if ((f != nullptr && f->Is_Neutral()) || (g != nullptr && g->Is_Neutral())) {
                p->Set_Ally_Status(q->Get_ID(), PLAYER_ALLY_NEUTRAL);
                line("Player %s(%s) is neutral towards %s(%s)\n", p, q);
            } else if (f == g) {
                p->Set_Ally_Status(q->Get_ID(), PLAYER_ALLY_FRIEND);
                line("Player %s(%s) is friendly towards %s(%s)\n", p, q);
            } else {
                const std::string other = Faction_Name(g);
                const bool ally = f != nullptr && Name_In_Names(f->Allies, other);
                const bool enemy = f != nullptr && Name_In_Names(f->Enemies, other);
                if (ally) {
                    p->Set_Ally_Status(q->Get_ID(), PLAYER_ALLY_FRIEND);
                    line("Player %s(%s) is friendly towards %s(%s)\n", p, q);
                }
                if (enemy) {
                    p->Set_Ally_Status(q->Get_ID(), PLAYER_ALLY_ENEMY);
                    line("Player %s(%s) is hostile towards %s(%s)\n", p, q);
                }
                if (!ally && !enemy) line("Player %s(%s) has undefined feelings towards %s(%s)\n", p, q);
            }
        }
    }
}

// ---- Diplomacy, leaving players and switching sides -----------------------------------------

void PlayerListClass::Set_Diplomacy_By_Faction()
{
    for (const SmartPtr<PlayerClass>& p : Players) {
        if (p.Get() == nullptr) {
            Assert_Failed("player == NULL", __FILE__, __LINE__);
            continue;
        }
        std::string text;
        String_Printf(text, "PlayerID %d (%s %s): ", p->Get_ID(), Narrow_Name(p.Get()).c_str(), Faction_Name(p.Get()));
        for (const SmartPtr<PlayerClass>& q : Players) {
            if (q.Get() == nullptr) {
                Assert_Failed("other_player == NULL", __FILE__, __LINE__);
                continue;
            }
            int status = PLAYER_ALLY_ENEMY;
            const char* word = "Enemy";
            if (p->Is_Neutral()) {
                status = PLAYER_ALLY_NEUTRAL, word = "Neutral";
            } else if (q.Get() == p.Get()) {
                status = PLAYER_ALLY_FRIEND, word = "Ally";
            } else if (q->Is_Neutral()) {
                status = PLAYER_ALLY_NEUTRAL, word = "Neutral";
            } else if (p->Get_Faction() == q->Get_Faction()) {
                status = PLAYER_ALLY_FRIEND, word = "Ally";
            }
            p->Set_Ally_Status(q->Get_ID(), status);
            std::string entry;
            String_Printf(entry, "%s(%d) ", word, q->Get_ID());
            text += entry;
        }
        Debug_Printf("%s\n", text.c_str());
    }
}

void PlayerListClass::Set_Diplomacy_By_Team()
{
    for (const SmartPtr<PlayerClass>& p : Players) {
        if (p.Get() == nullptr) {
            Assert_Failed("player", __FILE__, __LINE__);
            continue;
        }
        std::string text;
        String_Printf(text, "PlayerID %d (%s %s): ", p->Get_ID(), Narrow_Name(p.Get()).c_str(), Faction_Name(p.Get()));
        for (const SmartPtr<PlayerClass>& q : Players) {
            if (q.Get() == nullptr) {
                Assert_Failed("other_player", __FILE__, __LINE__);
                continue;
            }
            int status = PLAYER_ALLY_FRIEND;
            const char* word = "Ally";
            if (p->Is_Neutral() || q->Is_Neutral()) {
                status = PLAYER_ALLY_NEUTRAL, word = "Neutral";
            } else if (q.Get() == p.Get()) {
                status = PLAYER_ALLY_FRIEND, word = "Ally";
            } else if (p->Get_Team() == -1 || p->Get_Team() != q->Get_Team()) {
                status = PLAYER_ALLY_ENEMY, word = "Enemy";
            }
            p->Set_Ally_Status(q->Get_ID(), status);
            std::string entry;
            String_Printf(entry, "%s(%d - %s)  ", word, q->Get_ID(), Narrow_Name(q.Get()).c_str());
            text += entry;
        }
        Debug_Printf("%s\n", text.c_str());
    }
}

void PlayerListClass::Get_Enemies(int player_id, std::vector<PlayerClass*>& enemies) const
{
    enemies.clear();
    if (Position_By_ID(player_id) == -1) {
        Assert_Failed("player != NULL", __FILE__, __LINE__);
        return;
    }
    for (int index = 0; index < PlayersByID.Count(); ++index) {
        PlayerClass* other = PlayersByID[index];
        if (other != nullptr && other->Get_ID() != player_id && other->Is_Enemy(player_id)) enemies.push_back(other);
    }
}

void PlayerListClass::Get_Allies(int player_id, std::vector<PlayerClass*>& allies) const
{
    allies.clear();
    if (Position_By_ID(player_id) == -1) {
        Assert_Failed("player != NULL", __FILE__, __LINE__);
        return;
    }
    for (int index = 0; index < PlayersByID.Count(); ++index) {
        PlayerClass* other = PlayersByID[index];
        if (other != nullptr && other->Get_ID() != player_id && other->Is_Ally(player_id)) allies.push_back(other);
    }
}

// The first other active player in id order that may take over the leaver's units:
// one that counts the leaver as a friend (the base edition: one of its own faction),
// human when asked for, else one with an AI player attached.
PlayerClass* PlayerListClass::Find_Heir(const PlayerClass* leaver, bool require_human) const
{
    const bool within_faction = Get_Edition().Players.HeirsWithinFaction;
    for (int index = 0; index < PlayersByID.Count(); ++index) {
        PlayerClass* candidate = PlayersByID[index];
        if (candidate == nullptr || candidate == leaver || !candidate->Is_Active()) continue;
        if (require_human ? !candidate->Is_Human() : !candidate->Has_AI_Player()) continue;
        const bool friendly = within_faction ? candidate->Get_Faction() == leaver->Get_Faction()
                                             : candidate->Is_Ally(leaver->Get_ID());
        if (friendly) return candidate;
    }
    return nullptr;
}

bool PlayerListClass::Deactivate(PlayerClass* player, bool allow_ai_take_over)
{
    if (player == nullptr) {
        Assert_Failed("player != NULL", __FILE__, __LINE__);
        return false;
    }
    if (PlayersByID.Get_Index(player) == -1) return false;
    QV_ASSERT(player->Is_Active());
    player->IsActive = false;
    Debug_Printf("PlayerListClass::Deactivate - deactivated player %s\n", Narrow_Name(player).c_str());
    if (!GameModeManager.Is_Multiplayer_Tactical_Game()) return false;

    // The base edition always lets the faction's AI take over a leaver without heir.
    const bool take_over = allow_ai_take_over || Get_Edition().Players.HeirsWithinFaction;
    PlayerClass* heir = Find_Heir(player, true);
    if (heir == nullptr && take_over) heir = Find_Heir(player, false);
    if (heir != nullptr) {
        Debug_Printf("Turning %s units over to %s\n", Narrow_Name(player).c_str(), Narrow_Name(heir).c_str());
        // The leaver's objects go to the heir once the object manager's owner query and
        // the objects' owner change exist: their ids are copied first, so that the
        // re-checks an owner change runs can neither skip nor repeat a unit.
        return false;
    }
    if (take_over) {
        Debug_Printf("Turning units over to AI player\n");
        if (player->Get_Faction() != nullptr) player->Set_AI_Player(player->Get_Faction()->Basic_AI);
        return false;
    }
    return true;
}

void PlayerListClass::Deactivate_Other_Playable_Factions(const FactionClass* a, const FactionClass* b)
{
    for (int index = 0; index < PlayersByID.Count(); ++index) {
        PlayerClass* player = PlayersByID[index];
        if (player == nullptr) continue;
        const FactionClass* faction = player->Get_Faction();
        if (faction != nullptr && faction->Is_Playable() && faction != a && faction != b) player->IsActive = false;
    }
}

void PlayerListClass::Switch_Sides()
{
    const bool any_game = Get_Edition().Players.SwitchSidesInAnyGame;
    if (!any_game && GameModeManager.Is_Multiplayer_Mode()) return;
    const int count = static_cast<int>(Players.size());
    // One full cycle at most: a list without a switchable faction keeps its local player.
    int index = LocalPlayerIndex;
    bool found = false;
    for (int step = 0; step < count && !found; ++step) {
        index = index + 1 >= count ? 0 : index + 1;
        const PlayerClass* player = Players[static_cast<size_t>(index)].Get();
        found = player != nullptr && player->Get_Faction() != nullptr && player->Get_Faction()->Is_Debug_Switchable_To;
    }
    if (!found) return;
    LocalPlayerIndex = index;
    PlayerClass* local = Players[static_cast<size_t>(index)].Get();
    // A recorded game played back keeps its human flags.
    if (!any_game && !ScheduledEventQueue.Is_Playing_Recording() && !local->Has_AI_Player()) {
        for (const SmartPtr<PlayerClass>& player : Players) {
            if (player.Get() != nullptr) player->IsHuman = player.Get() == local;
        }
    }
    Debug_Printf("PlayerListClass::Switch_Sides: Switched to player index %d, faction %s\n", index, Faction_Name(local));
}
