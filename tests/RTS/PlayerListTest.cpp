// The player list: ids, look-ups, colours, the credits checksum, players from the game
// set-up, diplomacy, leaving players, switching sides, and the list's saved chunk.

#include "RTS/AI/AIPlayer.h"
#include "RTS/Broadcaster.h"
#include "RTS/Faction.h"
#include "RTS/GameConstants.h"
#include "RTS/GameScoringManager.h"
#include "RTS/PlayerList.h"
#include "ROZuv/CRC.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Colors.h"
#include "ROZuv/GameText.h"
#include "ROZuv/Language.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/SaveLoad.h"

#include "support/BaseEditionPlayers.h"
#include "support/ChunkBytes.h"
#include "support/FileLayerSandbox.h"
#include "support/MasterTextBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace ChunkBytes;

class PlayerListTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        Install_Edition(nullptr);
        FactionList.Remove_All();
        Brindar.FactionFieldsStruct::Is_Playable = true;
        Brindar.Is_Debug_Switchable_To = true;
        Brindar.Basic_AI = "Brindar_AI";
        Solvath.FactionFieldsStruct::Is_Playable = true;
        Solvath.Allies.Add("Pirates");
        Solvath.Enemies.Add("brindar");
        Pirates.Allies.Add("Solvath");
        Pirates.Enemies.Add("Solvath");
        Pirates.Create_Player_In_Multiplayer_Games = true;
        Neutral.FactionFieldsStruct::Is_Neutral = true;
        for (FactionClass* faction : {&Brindar, &Solvath, &Pirates, &Neutral}) FactionList.Add_Faction(faction);
        List.Reset(true);
        PlayerList.Reset(true);
    }
    void TearDown() override
    {
        List.Reset(true);
        PlayerList.Reset(true);
        PlayerListClass::Set_Required_Players(nullptr);
        while (GameModeManager.Get_Mode_Count() > 0) GameModeManager.Pop_Mode();
        GameModeManager.Set_Game_Type(GAME_TYPE_SOLO);
        GameModeManager.Set_Multiplayer_Game_Type(SKIRMISH_GAME_TYPE_INVALID);
        GameModeManager.Set_Editor_Mode(false);
        FactionList.Remove_All();
        Install_Edition(nullptr);
        FileLayerSandbox::TearDown();
    }

    PlayerClass* Add(PlayerListClass& list, const wchar_t* name, int id, const char* faction, int team = 0)
    {
        const int position = list.Add_Player(name, true, id, 0, faction, nullptr);
        if (position < 0) return nullptr;
        PlayerClass* player = list.Get_Player_At(position);
        player->Team = team;
        return player;
    }
    static std::vector<int> Ids(const std::vector<PlayerClass*>& players)
    {
        std::vector<int> ids;
        for (const PlayerClass* player : players) ids.push_back(player->Get_ID());
        return ids;
    }
    static InternetPlayerStruct Record(const wchar_t* name, int slot, int faction, bool local, bool ai, int difficulty = 1)
    {
        InternetPlayerStruct record;
        record.Name = name;
        record.LobbySlotIndex = slot;
        record.Faction = faction;
        record.IsLocal = local;
        record.IsAI = ai;
        record.AIDifficulty = difficulty;
        record.Color = slot;
        record.Team = slot % 2;
        record.PlayersIndex = 40 + slot;
        record.ClanID = 7;
        record.IsHostPlayer = true;
        return record;
    }

    PlayerListClass List;
    FactionClass Brindar{"Brindar"};
    FactionClass Solvath{"Solvath"};
    FactionClass Pirates{"Pirates"};
    FactionClass Neutral{"Neutral"};
};

TEST_F(PlayerListTest, IdsFillWithoutGapsAndExplicitIdsAreChecked)
{
    for (int i = 0; i < 3; ++i) ASSERT_EQ(List.Add_Player(L"P", true, -1, 0, nullptr, nullptr), i);
    EXPECT_EQ(List.Get_Player_At(2)->Get_ID(), 2);
    EXPECT_EQ(List.Get_Player_At(0)->Get_Faction(), &Brindar) << "no faction name takes the first faction";

    struct Case { int id; int expected_position; const char* what; };
    const Case cases[] = {
        {1, -1, "an id another player holds"},
        {101, -1, "an id past the list's range"},
        {-5, -1, "a negative id other than -1"},
        {7, 3, "an explicit free id"},
        {-1, 4, "the next automatic id fills the gap at 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(List.Add_Player(L"Q", true, c.id, 0, nullptr, nullptr), c.expected_position) << c.what;
    EXPECT_EQ(List.Get_Num_Players(), 5);
    EXPECT_EQ(List.Get_Player_At(4)->Get_ID(), 3);
    EXPECT_EQ(List.Find_Free_ID(), 4);

    // A full list refuses another player and has no free id.
    PlayerListClass full;
    for (int i = 0; i < PlayerListClass::Get_Max_Players(); ++i) full.Add_Player(L"F", true, -1, 0, nullptr, nullptr);
    EXPECT_EQ(full.Find_Free_ID(), -1);
    EXPECT_EQ(full.Add_Player(L"G", true, -1, 0, nullptr, nullptr), -1);
    EXPECT_EQ(full.Get_Num_Players(), 101);
}

TEST_F(PlayerListTest, LookUpsUseIdOrderOrCreationOrderOnListsBuiltOutOfOrder)
{
    PlayerClass* p5 = Add(List, L"Five", 5, "Solvath", 2);
    PlayerClass* p2 = Add(List, L"Two", 2, "Brindar", 1);
    PlayerClass* p9 = Add(List, L"Nine", 9, "Solvath", 1);
    PlayerClass* p0 = Add(List, L"Zero", 0, "Solvath", 2);
    p9->LobbyEntryIndex = 3;
    p0->IsHuman = false;

    EXPECT_EQ(List.Get_Player_By_Index(0), p0);
    EXPECT_EQ(List.Get_Player_By_Index(3), p9);
    for (PlayerClass* player : {p0, p2, p5, p9}) EXPECT_EQ(List.Get_Player_By_Index(player->Get_Index()), player);
    EXPECT_EQ(List.Get_Player_By_ID(9), p9) << "ids with gaps are still found";
    EXPECT_EQ(List.Get_Player_By_ID(5), p5);
    Forget_Reports();
    EXPECT_EQ(List.Get_Player_By_ID(3), nullptr);
    EXPECT_TRUE(Reported("id < 0 || id >= PlayersByID.Get_Count()"));
    EXPECT_EQ(List.Get_Player_At(0), p5) << "creation order";
    EXPECT_EQ(List.Get_Local_Player(), p5);
    EXPECT_EQ(List.Get_Local_Player_ID(), 5);

    EXPECT_EQ(List.Get_Player_By_Faction(&Solvath), p0) << "first in id order";
    EXPECT_EQ(List.Get_First_Human_Player(), p5) << "first in creation order";
    EXPECT_EQ(List.Get_Player_By_Lobby_Entry(3), p9);
    EXPECT_EQ(List.Get_Player_By_Lobby_Entry(-1), nullptr);
    EXPECT_EQ(List.Get_Player_By_Team(1), p2);
    EXPECT_EQ(List.Get_Player_By_Team(-1), nullptr);
    EXPECT_EQ(List.Get_Faction_By_Team(2), &Solvath);
    EXPECT_EQ(List.Get_Neutral_Player(), nullptr);

    struct Case { int id; int within_faction; int within_team; };
    const Case cases[] = {{0, 0, 0}, {2, 0, 0}, {5, 1, 1}, {9, 2, 1}, {4, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(List.Get_Index_Within_Faction(c.id), c.within_faction) << c.id;
        EXPECT_EQ(List.Get_Index_Within_Team(c.id), c.within_team) << c.id;
    }
    EXPECT_EQ(List.Get_Index_Within_Faction(-1), -1);
    EXPECT_EQ(List.Get_Num_Human_Players(), 3);
    p2->IsActive = false;
    EXPECT_EQ(List.Get_Num_Human_Players(), 2);
    EXPECT_EQ(List.Get_Num_Active_Players(), 2) << "the computer-flagged player has no AI attached";

    PlayerListClass empty;
    EXPECT_EQ(empty.Get_Local_Player(), nullptr);
    EXPECT_EQ(empty.Get_Local_Player_ID(), -1);
}

TEST_F(PlayerListTest, ColoursByIndexInBothEditions)
{
    for (bool base : {false, true}) {
        Install_Edition(base ? Base_Edition_Players() : nullptr);
        List.Reset(true);
        const int mp = base ? 8 : 9;
        EXPECT_EQ(PlayerListClass::Get_Multiplayer_Colors().Count(), mp);
        struct Case { int index; RGBAClass expected; const char* what; };
        const Case cases[] = {
            {0, TheGameConstants.Get_MP_Color_Blue(), "the first multiplayer colour"},
            {7, TheGameConstants.Get_MP_Color_Gray(), "the eighth"},
            {8, base ? *TheColors.Get_Color(10) : TheGameConstants.Get_MP_Color_Eight(), "the ninth exists only in the expansion"},
            {9, *TheColors.Get_Color(11), "past them, the fixed table"},
            {16, *TheColors.Get_Color(2), "the second half swaps its first two"},
            {-1, *TheColors.Get_Color(0), "editor players"},
            {32, *TheColors.Get_Color(7), "past the table it wraps"},
        };
        for (const Case& c : cases) {
            const RGBAClass color = PlayerListClass::Get_Player_Color(c.index);
            EXPECT_EQ(std::memcmp(&color, &c.expected, sizeof(color)), 0) << c.what << (base ? " (base)" : "");
        }
    }
}

TEST_F(PlayerListTest, CreditsChecksumFoldsActivePlayersInIdOrder)
{
    EXPECT_EQ(List.Calculate_CRC(0x1234u), 0x1234u) << "no player: the seed";
    PlayerClass* b = Add(List, L"B", 3, "Solvath");
    PlayerClass* a = Add(List, L"A", 1, "Brindar");
    a->Credits = 100.0f;
    b->Credits = 2.5f;
    auto fold = [](uint32_t crc, float credits) {
        uint32_t bits = 0;
        std::memcpy(&bits, &credits, 4);
        for (int i = 0; i < 4; ++i) crc = CRC32_Update_Byte(uint8_t(bits >> (8 * i)), crc);
        return crc;
    };
    EXPECT_EQ(List.Calculate_CRC(7), fold(fold(7, 100.0f), 2.5f));
    b->IsActive = false;
    EXPECT_EQ(List.Calculate_CRC(7), fold(7, 100.0f));
    a->IsActive = false;
    EXPECT_EQ(List.Calculate_CRC(7), 7u);
}

TEST_F(PlayerListTest, DefaultPlayersWithoutASetUpOnePerFaction)
{
    const int resets = TheGameScoringManagerClass::Get().Get_Reset_Count();
    PlayerList.Create_Default_Players(false);
    EXPECT_EQ(TheGameScoringManagerClass::Get().Get_Reset_Count(), resets + 1);
    ASSERT_EQ(PlayerList.Get_Num_Players(), 4);
    for (int id = 0; id < 4; ++id) {
        const PlayerClass* player = PlayerList.Get_Player_By_ID(id);
        EXPECT_EQ(player->Get_Faction(), FactionList.Get_Faction_By_Index(id));
        EXPECT_EQ(player->ColorIndex, id + 10);
        EXPECT_FALSE(player->Is_Human());
    }
    EXPECT_EQ(*PlayerList.Get_Player_By_ID(1)->Get_Name(), L"SOLVATH") << "no display text: the faction's name";
    // Diplomacy from the factions' lists.
    PlayerClass* brindar = PlayerList.Get_Player_By_ID(0);
    PlayerClass* solvath = PlayerList.Get_Player_By_ID(1);
    PlayerClass* pirates = PlayerList.Get_Player_By_ID(2);
    PlayerClass* neutral = PlayerList.Get_Player_By_ID(3);
    EXPECT_TRUE(brindar->Is_Ally(0)) << "every player is its own friend";
    EXPECT_TRUE(solvath->Is_Ally(2)) << "named among the allies";
    EXPECT_TRUE(solvath->Is_Enemy(0)) << "named among the enemies, any case";
    EXPECT_TRUE(pirates->Is_Enemy(1)) << "named in both lists ends hostile";
    EXPECT_EQ(brindar->Get_Ally_Status(1), PLAYER_ALLY_NEUTRAL) << "named in neither list: unchanged";
    EXPECT_TRUE(Log.Contains("Player BRINDAR(BRINDAR) has undefined feelings towards SOLVATH(SOLVATH)"));
    EXPECT_EQ(neutral->Get_Ally_Status(0), PLAYER_ALLY_NEUTRAL);
    EXPECT_EQ(brindar->Get_Ally_Status(3), PLAYER_ALLY_NEUTRAL);
    EXPECT_EQ(PlayerList.Get_Neutral_Player(), neutral);

    // In the editor every default player carries colour -1; the base edition makes the
    // first faction's player human.
    GameModeManager.Set_Editor_Mode(true);
    PlayerList.Create_Default_Players(true);
    EXPECT_EQ(PlayerList.Get_Player_By_ID(2)->ColorIndex, -1);
    EXPECT_EQ(TheGameScoringManagerClass::Get().Get_Reset_Count(), resets + 1) << "the skip flag keeps scoring out";
    Install_Edition(Base_Edition_Players());
    PlayerList.Create_Default_Players(true);
    EXPECT_TRUE(PlayerList.Get_Player_By_ID(0)->Is_Human());
    EXPECT_FALSE(PlayerList.Get_Player_By_ID(1)->Is_Human());
}

TEST_F(PlayerListTest, DefaultAndRequiredPlayersFromTheSetUp)
{
    DynamicVectorClass<InternetPlayerStruct> records;
    records.Add(Record(L"Remote", 3, 1, false, false));   // Solvath
    records.Add(Record(L"Me", 1, 0, true, false));        // Brindar
    PlayerListClass::Set_Required_Players(&records);
    PlayerList.Create_Default_Players(false);
    ASSERT_EQ(PlayerList.Get_Num_Players(), 4);
    PlayerClass* me = PlayerList.Get_Player_At(0);
    EXPECT_EQ(*me->Get_Name(), L"Me");
    EXPECT_EQ(me->Get_ID(), 0) << "slot 1 sorts first";
    EXPECT_EQ(me->LobbyEntryIndex, 41);
    EXPECT_TRUE(me->IsHost);
    EXPECT_EQ(me->ClanID, 7);
    PlayerClass* remote = PlayerList.Get_Player_By_ID(1);
    EXPECT_EQ(*remote->Get_Name(), L"Remote");
    EXPECT_FALSE(remote->IsHost) << "the default road clears the others' host flag";
    EXPECT_EQ(remote->Get_Faction(), &Solvath);
    EXPECT_EQ(PlayerList.Get_Player_By_ID(2)->Get_Faction(), &Pirates) << "defaults follow the records";
    EXPECT_EQ(PlayerList.Get_Player_By_ID(2)->ColorIndex, 12);
    EXPECT_TRUE(Log.Contains("PlayerListClass::Create_Default_Players -- RequiredPlayer: 1, Remote(SOLVATH), Local: 0, 0.0.0.0:0"));

    // The required players alone, computers named by their difficulty.
    std::vector<RuntimeTextEntry> texts;
    for (const auto& [id, text] : {std::pair<const char*, const wchar_t*>{"TEXT_AI_EASY_PLAYER_NAME", L"Easy"},
                                   {"TEXT_AI_MEDIUM_PLAYER_NAME", L"Medium"}, {"TEXT_AI_HARD_PLAYER_NAME", L"Hard"},
                                   {"TEXT_AI_PLAYER_NAME", L"Computer"}}) {
        texts.push_back({CRC32_Text(id), text, id});
    }
    std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.CRC < b.CRC; });
    Make_File("Text/Master_ENGLISH.DAT", Build_Runtime_Text_File(texts));
    ASSERT_TRUE(TheGameText.System_Initialize(LANGUAGE_ENGLISH, "Text/Master.txt"));
    records.Add(Record(L"", 5, 1, false, true, 1));
    records.Add(Record(L"", 6, 1, false, true, 7));
    PlayerList.Reset(true);
    PlayerList.Create_Required_Players();
    ASSERT_EQ(PlayerList.Get_Num_Players(), 5);
    const PlayerClass* computer = PlayerList.Get_Player_By_ID(2);
    EXPECT_EQ(*computer->Get_Name(), L"Medium 5");
    EXPECT_EQ(*PlayerList.Get_Player_By_ID(3)->Get_Name(), L"Computer 6") << "an unknown difficulty";
    EXPECT_TRUE(computer->IsAI);
    EXPECT_FALSE(computer->Is_Human());
    EXPECT_TRUE(PlayerList.Get_Player_By_ID(1)->IsHost) << "the required road copies the host flag";
    const PlayerClass* pirates = PlayerList.Get_Player_By_ID(4);
    EXPECT_EQ(pirates->Get_Faction(), &Pirates) << "a non-playable faction that asks for a player";
    EXPECT_EQ(pirates->ColorIndex, 9);
    EXPECT_EQ(pirates->Get_Team(), -1);

    // A playable faction that asks is refused.
    Brindar.Create_Player_In_Multiplayer_Games = true;
    Forget_Reports();
    PlayerList.Reset(true);
    PlayerList.Create_Required_Players();
    EXPECT_TRUE(Reported("faction->Is_Playable() == true"));
    EXPECT_EQ(PlayerList.Get_Num_Players(), 5);
    TheGameText.System_Shutdown();

    // A campaign set-up sorts its records by faction instead of lobby slot.
    DynamicVectorClass<InternetPlayerStruct> campaign;
    campaign.Add(Record(L"Second", 1, 1, true, false));
    campaign.Add(Record(L"First", 2, 0, false, false));
    PlayerListClass::Set_Required_Players(&campaign);
    GameModeManager.Set_Multiplayer_Game_Type(SKIRMISH_GAME_TYPE_CAMPAIGN);
    PlayerList.Create_Default_Players(false);
    EXPECT_EQ(*PlayerList.Get_Player_By_ID(0)->Get_Name(), L"First");
    EXPECT_EQ(*PlayerList.Get_Local_Player()->Get_Name(), L"Second");
    EXPECT_EQ(PlayerList.Get_Local_Player_ID(), 1);
}

TEST_F(PlayerListTest, DiplomacyByFactionAndByTeam)
{
    PlayerClass* a = Add(List, L"A", 0, "Brindar", 1);
    PlayerClass* b = Add(List, L"B", 1, "Brindar", 2);
    PlayerClass* c = Add(List, L"C", 2, "Solvath", 1);
    PlayerClass* d = Add(List, L"D", 3, "Solvath", -1);
    PlayerClass* e = Add(List, L"E", 4, "Solvath", -1);
    PlayerClass* n = Add(List, L"N", 5, "Neutral", 1);

    List.Set_Diplomacy_By_Faction();
    struct Case { PlayerClass* p; int q; int expected; const char* what; };
    const Case by_faction[] = {
        {a, 1, PLAYER_ALLY_FRIEND, "one faction"},  {a, 2, PLAYER_ALLY_ENEMY, "two factions"},
        {n, 5, PLAYER_ALLY_NEUTRAL, "a neutral towards itself"}, {n, 0, PLAYER_ALLY_NEUTRAL, "a neutral towards others"},
        {c, 5, PLAYER_ALLY_NEUTRAL, "others towards a neutral"}, {a, 0, PLAYER_ALLY_FRIEND, "itself"},
    };
    for (const Case& x : by_faction) EXPECT_EQ(x.p->Get_Ally_Status(x.q), x.expected) << x.what;
    EXPECT_TRUE(Log.Contains("PlayerID 0 (A BRINDAR): Ally(0) Ally(1) Enemy(2) Enemy(3) Enemy(4) Neutral(5) \r\n"));

    List.Set_Diplomacy_By_Team();
    const Case by_team[] = {
        {a, 2, PLAYER_ALLY_FRIEND, "teams 1 and 1"}, {a, 1, PLAYER_ALLY_ENEMY, "teams 1 and 2"},
        {d, 4, PLAYER_ALLY_ENEMY, "two players without a team"}, {d, 3, PLAYER_ALLY_FRIEND, "itself"},
        {n, 0, PLAYER_ALLY_NEUTRAL, "a neutral of team 1"},
    };
    for (const Case& x : by_team) EXPECT_EQ(x.p->Get_Ally_Status(x.q), x.expected) << x.what;
    EXPECT_TRUE(Log.Contains("Ally(2 - C)  "));

    std::vector<PlayerClass*> found;
    List.Get_Enemies(0, found);
    EXPECT_EQ(Ids(found), (std::vector<int>{1, 3, 4}));
    List.Get_Allies(0, found);
    EXPECT_EQ(Ids(found), (std::vector<int>{2}));
    found.push_back(a);
    List.Get_Enemies(42, found);
    EXPECT_TRUE(found.empty()) << "an id no player holds";
    (void)b;
    (void)e;
}

TEST_F(PlayerListTest, LeavingPlayersHandTheirSideToAnHeir)
{
    GameModeClass land(SUB_GAME_MODE_LAND);
    PlayerClass* leaver = Add(List, L"Leaver", 0, "Brindar");
    PlayerClass* computer = Add(List, L"Computer", 1, "Brindar");
    PlayerClass* human = Add(List, L"Human", 2, "Brindar");
    computer->IsHuman = false;
    computer->Set_AI_Player("Skirmish_AI");
    List.Set_Diplomacy_By_Faction();

    // Outside a multiplayer battle the flag alone goes.
    EXPECT_FALSE(List.Deactivate(leaver));
    EXPECT_FALSE(leaver->Is_Active());
    EXPECT_FALSE(Log.Contains("Turning"));
    PlayerClass stranger(L"Stranger");
    EXPECT_FALSE(List.Deactivate(&stranger)) << "not in the list";
    EXPECT_TRUE(stranger.Is_Active());

    GameModeManager.Push_Mode(&land);
    struct Case { bool human_ally; bool ai_ally; bool allow; const char* expected; bool result; };
    const Case cases[] = {
        {true, true, true, "Turning Leaver units over to Human", false},
        {false, true, true, "Turning Leaver units over to Computer", false},
        {false, false, true, "Turning units over to AI player", false},
        {false, false, false, "", true},
    };
    for (const Case& c : cases) {
        leaver->IsActive = true;
        leaver->Set_AI_Player("Human");
        human->Set_Ally_Status(0, c.human_ally ? PLAYER_ALLY_FRIEND : PLAYER_ALLY_ENEMY);
        computer->Set_Ally_Status(0, c.ai_ally ? PLAYER_ALLY_FRIEND : PLAYER_ALLY_ENEMY);
        Log.Clear();
        EXPECT_EQ(List.Deactivate(leaver, c.allow), c.result) << c.expected;
        if (*c.expected != '\0') {
            EXPECT_TRUE(Log.Contains(c.expected)) << c.expected;
        }
        EXPECT_FALSE(leaver->Is_Active());
        if (std::string(c.expected) == "Turning units over to AI player") {
            ASSERT_NE(leaver->Get_AI_Player(), nullptr);
            EXPECT_EQ(leaver->Get_AI_Player()->Get_Template_Name(), "Brindar_AI");
        }
    }

    // The base edition's heir is of the leaver's own faction, whatever its status; and
    // without one the faction's AI always takes over.
    Install_Edition(Base_Edition_Players());
    leaver->IsActive = true;
    human->Set_Ally_Status(0, PLAYER_ALLY_ENEMY);
    Log.Clear();
    EXPECT_FALSE(List.Deactivate(leaver, false));
    EXPECT_TRUE(Log.Contains("Turning Leaver units over to Human"));
    Install_Edition(nullptr);

    // Only two playable factions take part in a campaign of a named side.
    PlayerClass* solvath = Add(List, L"S", 3, "Solvath");
    PlayerClass* pirates = Add(List, L"P", 4, "Pirates");
    List.Deactivate_Other_Playable_Factions(&Solvath, &Neutral);
    EXPECT_TRUE(solvath->Is_Active());
    EXPECT_TRUE(pirates->Is_Active()) << "not playable";
    EXPECT_FALSE(human->Is_Active());
}

TEST_F(PlayerListTest, SwitchSidesSkipsOtherFactionsAndStopsAfterOneCycle)
{
    Add(PlayerList, L"A", 0, "Brindar");
    Add(PlayerList, L"B", 1, "Solvath");
    Add(PlayerList, L"C", 2, "Brindar");
    PlayerList.Set_Local_Player_Index(0);
    PlayerList.Switch_Sides();
    EXPECT_EQ(PlayerList.Get_Local_Player_Index(), 2) << "B's faction is not switchable";
    EXPECT_TRUE(PlayerList.Get_Player_At(2)->Is_Human());
    EXPECT_FALSE(PlayerList.Get_Player_At(0)->Is_Human());
    PlayerList.Switch_Sides();
    EXPECT_EQ(PlayerList.Get_Local_Player_Index(), 0) << "wraps to the first";
    EXPECT_TRUE(Log.Contains("PlayerListClass::Switch_Sides: Switched to player index 0, faction BRINDAR"));

    Brindar.Is_Debug_Switchable_To = false;
    PlayerList.Switch_Sides();
    EXPECT_EQ(PlayerList.Get_Local_Player_Index(), 0) << "no switchable faction: nothing changes";
    PlayerListClass empty;
    empty.Switch_Sides();
    EXPECT_EQ(empty.Get_Local_Player_Index(), 0);

    // Multiplayer games keep their sides, but in the base edition.
    Brindar.Is_Debug_Switchable_To = true;
    GameModeManager.Set_Game_Type(GAME_TYPE_NETWORK);
    PlayerList.Switch_Sides();
    EXPECT_EQ(PlayerList.Get_Local_Player_Index(), 0);
    Install_Edition(Base_Edition_Players());
    PlayerList.Switch_Sides();
    EXPECT_EQ(PlayerList.Get_Local_Player_Index(), 2);
}

TEST_F(PlayerListTest, ALoadDropsBrokenPlayersAndKeepsTheRestInOrder)
{
    // Three saved players; the second's data is cut short, and a stray chunk sits
    // between the players.
    const auto player = [](int id, const std::string& extra) {
        return Chunk(1, Chunk(0, Micro(0, Wide(L"P")) + Micro(2, I32(id)) + Micro(6, std::string("BRINDAR") + '\0') + extra));
    };
    const std::string body = Chunk(0, Micro(0, I32(2))) + player(4, Micro(10, U64(0x5678))) +
                             player(6, Micro(10, U64(0x1234)) + Micro(7, std::string("\x01\x02", 2))) +
                             Chunk(55, "xyz") + player(3, "") + player(4, Micro(10, U64(0x9ABC))) + player(200, "");
    RAMFileClass file;
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_WRITE));
    const std::string bytes = Chunk(1002, body, true);
    file.Write(bytes.data(), int(bytes.size()));
    file.Close();
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(reader.Open_Chunk());
    Forget_Reports();
    EXPECT_FALSE(List.Load(&reader, false));
    reader.Close_Chunk();
    ASSERT_EQ(List.Get_Num_Players(), 2);
    EXPECT_EQ(List.Get_Player_At(0)->Get_ID(), 4);
    EXPECT_EQ(List.Get_Player_At(1)->Get_ID(), 3);
    EXPECT_EQ(List.Get_Player_By_Index(0)->Get_ID(), 3);
    EXPECT_EQ(List.Get_Local_Player_Index(), 2);
    EXPECT_TRUE(Log.Contains("Unknown chunk ID 00000037 when reading player data"));
    EXPECT_TRUE(Reported("Players[i]->NetworkID != network_id")) << "a duplicate id is dropped";
    EXPECT_TRUE(Reported("id >= 0 && id < MaxPlayers")) << "an id out of range is dropped";
    // Only the players the list took name themselves for the pointer fix-ups.
    EXPECT_EQ(SaveLoadClass::Map_Pointer<PlayerClass>(0x5678, __FILE__, __LINE__), List.Get_Player_At(0));
    EXPECT_EQ(SaveLoadClass::Map_Pointer<PlayerClass>(0x1234, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(SaveLoadClass::Map_Pointer<PlayerClass>(0x9ABC, __FILE__, __LINE__), nullptr);
    SaveLoadClass::Reset();
}

} // namespace
