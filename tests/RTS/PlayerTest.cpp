// Players: construction, identity, the ally table, and the player's saved chunks.

#include "RTS/AI/AIPlayer.h"
#include "RTS/Faction.h"
#include "RTS/GameObjectType.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/PlayerList.h"
#include "RTS/TacticalBuildQueue.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/SaveLoad.h"

#include "support/BaseEditionPlayers.h"
#include "support/ChunkBytes.h"
#include "support/FileLayerSandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace ChunkBytes;


class PlayerTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        Install_Edition(nullptr);
        FactionList.Remove_All();
        Neutral.FactionFieldsStruct::Is_Neutral = true;
        Brindar.FactionFieldsStruct::Is_Playable = true;
        Solvath.FactionFieldsStruct::Is_Playable = true;
        for (FactionClass* faction : {&Neutral, &Brindar, &Solvath}) FactionList.Add_Faction(faction);
        GameObjectTypeManager::Remove_All_Object_Types();
        for (GameObjectTypeClass* type : {&Trooper, &Tank, &Planet}) GameObjectTypeManager::Add_Object_Type(type);
        PlayerList.Reset(true);
        SaveLoadClass::Reset();
    }
    void TearDown() override
    {
        PlayerList.Reset(true);
        SaveLoadClass::Reset();
        GameObjectTypeManager::Remove_All_Object_Types();
        FactionList.Remove_All();
        Install_Edition(nullptr);
        FileLayerSandbox::TearDown();
    }

    // The bytes the writer produced for one chunk 77 filled by save.
    template <class SaveFn>
    static std::string Saved(SaveFn save)
    {
        RAMFileClass file;
        {
            ChunkWriterClass writer(&file);
            EXPECT_TRUE(writer.Begin_Chunk(77));
            EXPECT_TRUE(save(&writer));
            EXPECT_TRUE(writer.End_Chunk());
        }
        return std::string(reinterpret_cast<const char*>(file.Get_Contents_Inline()), size_t(file.Get_Size()));
    }
    // Loads the content of a chunk 77 holding body.
    template <class LoadFn>
    static bool Load_From(const std::string& bytes, LoadFn load)
    {
        RAMFileClass file;
        EXPECT_TRUE(file.Open(FILE_OPEN_GENERIC_WRITE));
        file.Write(bytes.data(), int(bytes.size()));
        file.Close();
        EXPECT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
        ChunkReaderClass reader(&file);
        EXPECT_TRUE(reader.Open_Chunk());
        const bool ok = load(&reader);
        reader.Close_Chunk();
        return ok;
    }
    // A player chunk holding only its data chunk with these micro chunks.
    static std::string Player_Data(const std::string& micros) { return Chunk(77, Chunk(0, micros), true); }

    FactionClass Neutral{"Neutral"};
    FactionClass Brindar{"Brindar"};
    FactionClass Solvath{"Solvath"};
    GameObjectTypeClass Trooper{"Trooper"};
    GameObjectTypeClass Tank{"Tank"};
    GameObjectTypeClass Planet{"Home_Planet"};
};

TEST_F(PlayerTest, ConstructorsSetTheDefaultsOfEachRoad)
{
    PlayerClass named(L"Anna");
    PlayerClass loaded;
    EXPECT_EQ(named.Get_Team(), 0);
    EXPECT_EQ(loaded.Get_Team(), -1) << "a loaded player has no team until its data is read";
    EXPECT_FALSE(named.CreditValueChanged);
    EXPECT_TRUE(loaded.CreditValueChanged);
    EXPECT_EQ(*named.Get_Name(), L"Anna");
    EXPECT_EQ(named.Get_ID(), -1);
    EXPECT_FLOAT_EQ(named.CreditCap, -1.0f);
    EXPECT_EQ(named.MaxTechLevel, 5);
    EXPECT_EQ(named.NextHintFrame[2], 90);
    EXPECT_TRUE(named.Is_Active() && named.Is_Human() && named.IsLocal && named.IsHost);
    for (int id = 0; id < PlayerListClass::Get_Max_Players(); ++id) {
        ASSERT_EQ(named.PlayerAlliesList[size_t(id)], PLAYER_ALLY_NEUTRAL) << id;
    }

    EXPECT_EQ(named.Set_Faction_By_Index(3), nullptr);
    EXPECT_EQ(named.Get_Faction(), nullptr) << "an index past the list changes nothing";
    EXPECT_EQ(named.Set_Faction_By_Index(1), &named);
    EXPECT_EQ(named.Get_Faction(), &Brindar);
    EXPECT_EQ(named.Set_Playable_Faction_By_Index(1), &named);
    EXPECT_EQ(named.Get_Faction(), &Solvath);
    EXPECT_EQ(named.Set_Playable_Faction_By_Index(2), nullptr);
    EXPECT_EQ(named.Get_Faction(), &Solvath);
}

TEST_F(PlayerTest, AIPlayersAttachByTypeNameInEitherEdition)
{
    for (bool base : {false, true}) {
        Install_Edition(base ? Base_Edition_Players() : nullptr);
        PlayerClass player(L"Anna");
        player.Set_AI_Player("Skirmish_AI");
        AIPlayerClass* first = player.Get_AI_Player();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(player.Is_Human(), !base) << "only the base edition lets the AI decide the human flag";
        EXPECT_EQ(player.Is_AI_Player(), base);
        player.Set_AI_Player("SKIRMISH_ai");
        EXPECT_EQ(player.Get_AI_Player(), first) << "the same type keeps its object";
        player.Set_AI_Player("Campaign_AI");
        ASSERT_NE(player.Get_AI_Player(), nullptr);
        EXPECT_EQ(player.Get_AI_Player()->Get_Template_Name(), "Campaign_AI");
        player.Set_AI_Player("HUMAN");
        EXPECT_EQ(player.Get_AI_Player(), nullptr);
        EXPECT_TRUE(player.Is_Human());
    }
}

TEST_F(PlayerTest, ModeHooksKeepTheBuildQueueAndHintsOfTacticalModes)
{
    PlayerClass player(L"Anna");
    player.NetworkID = 3;
    GameModeClass galactic(SUB_GAME_MODE_GALACTIC);
    GameModeClass space(SUB_GAME_MODE_SPACE);
    player.NextHintFrame[SUB_GAME_MODE_SPACE] = 500;
    player.LastStrategicPopulation = 12;
    player.Mode_Started(&galactic);
    EXPECT_EQ(player.Get_Tactical_Build_Queue(), nullptr);
    player.Mode_Started(&space);
    ASSERT_NE(player.Get_Tactical_Build_Queue(), nullptr);
    EXPECT_EQ(player.Get_Tactical_Build_Queue()->Get_Player_ID(), 3);
    EXPECT_EQ(player.NextHintFrame[SUB_GAME_MODE_SPACE], 90);
    EXPECT_EQ(player.LastStrategicPopulation, 0);
    TacticalBuildQueue* queue = player.Get_Tactical_Build_Queue();
    player.Mode_Started(&space);
    EXPECT_EQ(player.Get_Tactical_Build_Queue(), queue) << "a queue already held is kept";
    player.Mode_Shutdown(&space);
    EXPECT_EQ(player.Get_Tactical_Build_Queue(), nullptr);
}

TEST_F(PlayerTest, AllyStatusesAreOneSidedAndGuardTheirIds)
{
    PlayerClass a(L"A");
    PlayerClass b(L"B");
    a.NetworkID = 0;
    b.NetworkID = 1;
    EXPECT_EQ(a.Get_Ally_Status(0), PLAYER_ALLY_NEUTRAL) << "neutral towards itself until diplomacy runs";
    a.Set_Ally_Status(1, PLAYER_ALLY_ENEMY);
    EXPECT_TRUE(a.Is_Enemy(&b));
    EXPECT_TRUE(a.Is_Enemy(1));
    EXPECT_FALSE(b.Is_Enemy(0)) << "B's view is its own";
    b.Set_Ally_Status(0, PLAYER_ALLY_FRIEND);
    EXPECT_TRUE(b.Is_Ally(&a));
    EXPECT_FALSE(a.Is_Ally(&b));

    // The first listed player that counts this one as its enemy.
    PlayerList.Add_Player(L"C", true, 0, 0, "Brindar", nullptr);
    PlayerList.Add_Player(L"D", true, 1, 0, "Solvath", nullptr);
    EXPECT_EQ(PlayerList.Get_Player_By_ID(0)->Get_Enemy(), nullptr);
    PlayerList.Get_Player_By_ID(1)->Set_Ally_Status(0, PLAYER_ALLY_ENEMY);
    EXPECT_EQ(PlayerList.Get_Player_By_ID(0)->Get_Enemy(), PlayerList.Get_Player_By_ID(1));

    Forget_Reports();
    EXPECT_FALSE(a.Is_Ally(-1));
    EXPECT_FALSE(a.Is_Enemy(-1));
    EXPECT_TRUE(Reported("player_id >= 0"));
    EXPECT_FALSE(a.Is_Ally(PlayerListClass::Get_Max_Players()));
    EXPECT_TRUE(Reported("player_id < PlayerListClass::Get_Max_Players()"));
    a.Set_Ally_Status(500, PLAYER_ALLY_FRIEND);   // reported, nothing written

    // A non-neutral player may only be its own friend; the status is stored anyway.
    a.Set_Faction(&Brindar);
    Forget_Reports();
    a.Set_Ally_Status(0, PLAYER_ALLY_ENEMY);
    EXPECT_TRUE(Reported("status == PLAYER_ALLY_FRIEND"));
    EXPECT_EQ(a.PlayerAlliesList[0], PLAYER_ALLY_ENEMY);
    a.Set_Faction(&Neutral);
    Forget_Reports();
    a.Set_Ally_Status(0, PLAYER_ALLY_NEUTRAL);
    EXPECT_FALSE(Reported("status == PLAYER_ALLY_FRIEND")) << "a neutral player may be neutral to itself";
}

// Two players with every list filled: saved, loaded and saved again, the bytes are
// the same (but for each player's own address, which names it for the fix-ups).
TEST_F(PlayerTest, ListChunkRoundTripsByteForByteInBothEditions)
{
    for (bool base : {false, true}) {
        Install_Edition(base ? Base_Edition_Players() : nullptr);
        SCOPED_TRACE(base ? "halbrun" : "galdrun");
        PlayerList.Reset(true);
        ASSERT_EQ(PlayerList.Add_Player(L"Anna", true, -1, 2, "Brindar", nullptr), 0);
        ASSERT_EQ(PlayerList.Add_Player(L"Computer", false, -1, 9, "Solvath", nullptr), 1);
        PlayerClass* anna = PlayerList.Get_Player_By_ID(0);
        PlayerClass* computer = PlayerList.Get_Player_By_ID(1);
        anna->Credits = 1234.5f;
        anna->Team = 3;
        anna->Statistics[1] = 7.25f;
        anna->HomePlanetType = &Planet;
        for (int id = 0; id < 70; ++id) anna->ControlGroups[2].Add(1000 + id);
        anna->ControlGroups[9].Add(5);
        anna->HistoricallyBuiltObjectsList.Add({&Trooper, 3});
        anna->UnlockedBuildObjectsList.Add(&Tank);
        anna->LockedBuildObjectsList.Add(&Trooper);
        anna->ReinforcementPool.Add(&Trooper);
        anna->ReinforcementPool.Add(nullptr);   // a blanked entry keeps its place
        anna->ReinforcementPool.Add(&Tank);
        anna->ChartData.push_back({30, 100.0f, 2, 1, 55.5f});
        anna->ChartData.push_back({60, 80.0f, 3, 2, 60.0f});
        anna->Set_Ally_Status(1, PLAYER_ALLY_ENEMY);
        anna->ZurrelCounts[4] = 2;
        anna->NoStructuresLeft = true;
        // Inserted against the order of their names' CRCs: the save walks by CRC.
        anna->Get_Production_Time_Modifiers(&Tank)->Add(0.25f, 0, ModifierSourceClass(), nullptr, -1.0f);
        anna->Get_Production_Time_Modifiers(&Trooper)->Add(0.5f, 1, ModifierSourceClass(), nullptr, -1.0f);
        anna->Get_Production_Price_Modifiers(&Planet);   // empty: not saved
        anna->ProductionCostModifiers.Add(0.1f, ModifierSourceClass(), nullptr, -1.0f);
        anna->Get_Affected_By_Weather_Mods().Add(false, ModifierSourceClass(), nullptr, -1.0f);
        anna->PlanetSpecificUpgradePlanetIDs.Add(17);
        anna->PlanetSpecificUpgradeTypes.Add(&Tank);
        anna->AbilityTypeLocks.Set_Special_Ability_Type_Lock(&Trooper, "Sprint", true);
        computer->Set_AI_Player("Skirmish_AI");
        computer->TacticalBuildQueue = new TacticalBuildQueue(1);
        computer->GalaxyWideSpaceUpgrades.Add(&Tank);
        PlayerList.Set_Local_Player_Index(0);

        const std::string first = Saved([](ChunkWriterClass* w) { return PlayerList.Save(w, false); });
        const uint64_t anna_address = uint64_t(reinterpret_cast<uintptr_t>(anna));
        const uint64_t computer_address = uint64_t(reinterpret_cast<uintptr_t>(computer));

        PlayerList.Reset(true);
        ASSERT_TRUE(Load_From(first, [](ChunkReaderClass* r) { return PlayerList.Load(r, false); }));
        ASSERT_EQ(PlayerList.Get_Num_Players(), 2);
        PlayerClass* anna2 = PlayerList.Get_Player_At(0);
        PlayerClass* computer2 = PlayerList.Get_Player_At(1);
        EXPECT_EQ(*anna2->Get_Name(), L"Anna");
        EXPECT_EQ(anna2->Get_Faction(), &Brindar);
        EXPECT_EQ(anna2->Get_Team(), base ? -1 : 3) << "the base edition saves no team";
        EXPECT_EQ(anna2->ControlGroups[2].Count(), 70) << "a large group is saved whole";
        EXPECT_EQ(anna2->ControlGroups[2][69], 1069);
        ASSERT_EQ(anna2->ReinforcementPool.Count(), 3);
        EXPECT_EQ(anna2->ReinforcementPool[1], nullptr);
        EXPECT_TRUE(anna2->Is_Enemy(1));
        EXPECT_EQ(anna2->NoStructuresLeft, !base);
        ASSERT_EQ(anna2->ProductionTimeModifiers.size(), 2u);
        EXPECT_FLOAT_EQ(anna2->Get_Production_Time_Modifiers(&Tank)->Get_Modified_Value(Plus<float>(), GreaterThan<float>()),
                        0.25f);
        anna2->Get_Production_Time_Modifiers(&Tank)->Add(5.0f, 2, ModifierSourceClass(), nullptr, -1.0f);
        EXPECT_FLOAT_EQ(anna2->Get_Production_Time_Modifiers(&Tank)->Get_Modified_Value(Plus<float>(), GreaterThan<float>()),
                        0.99f) << "a restored list keeps the cap of a new one";
        anna2->Get_Production_Time_Modifiers(&Tank)->Remove_Modifiers_From_Source(ModifierSourceClass(), 2);
        ASSERT_NE(computer2->Get_AI_Player(), nullptr);
        ASSERT_NE(computer2->Get_Tactical_Build_Queue(), nullptr);
        EXPECT_EQ(computer2->Get_Tactical_Build_Queue()->Get_Player_ID(), 1);

        const std::string second = Saved([](ChunkWriterClass* w) { return PlayerList.Save(w, false); });
        // The only difference: the saved address of each player.
        std::string expected = first;
        const uint64_t new_addresses[] = {uint64_t(reinterpret_cast<uintptr_t>(anna2)),
                                          uint64_t(reinterpret_cast<uintptr_t>(computer2))};
        const uint64_t old_addresses[] = {anna_address, computer_address};
        for (int i = 0; i < 2; ++i) {
            const std::string old_bytes = Micro(10, U64(old_addresses[i]));
            const size_t at = expected.find(old_bytes);
            ASSERT_NE(at, std::string::npos);
            expected.replace(at, old_bytes.size(), Micro(10, U64(new_addresses[i])));
        }
        EXPECT_EQ(second, expected);
        PlayerList.Reset(true);
        SaveLoadClass::Reset();
    }
}

TEST_F(PlayerTest, BadPlayerDataLoadsWhatItCanAndSaysSo)
{
    struct Case
    {
        const char* What;
        std::string Body;
        bool        Ok;
    };
    const std::string data = Chunk(0, Micro(2, I32(4)) + Micro(6, std::string("BRINDAR") + '\0'));
    std::string long_allies = Micro(23, I32(150));
    for (int id = 0; id < 150; ++id) long_allies += Micro(24, I32(id == 0 ? 7 : id == 1 ? -3 : 1));
    std::string short_allies = Micro(23, I32(3)) + Micro(24, I32(0)) + Micro(24, I32(1)) + Micro(24, I32(0));
    const Case cases[] = {
        {"an unknown chunk is skipped", data + Chunk(99, Micro(1, I32(5))), true},
        {"a short micro chunk fails", Chunk(0, Micro(2, std::string("\x04\x00", 2))), false},
        {"an unresolved type is dropped with a report",
         data + Chunk(2, Micro(12, I32(2)) + Micro(13, U32(0xDEAD)) + Micro(14, I32(1)) + Micro(13, U32(Tank.Get_Name_CRC())) +
                             Micro(14, I32(4))),
         true},
        {"a list entry of another id fails", data + Chunk(3, Micro(15, I32(1)) + Micro(18, U32(Tank.Get_Name_CRC()))), false},
        {"a longer ally list loads the statuses that fit, clamped", data + Chunk(5, long_allies), true},
        {"a shorter ally list leaves the rest neutral", data + Chunk(5, short_allies), true},
        {"subversion counters without their count are ignored", data + Chunk(0, Micro(71, std::string(32, '\x01'))), true},
        {"a pool entry of another id fails", data + Chunk(36, Micro(37, U32(0)) + Micro(5, U32(0))), false},
        {"a control group of broken length fails", data + Chunk(19, Micro(1, std::string(6, '\x01'))), false},
    };
    for (const Case& c : cases) {
        Forget_Reports();
        PlayerClass player;
        const bool ok = Load_From(Chunk(77, c.Body, true), [&](ChunkReaderClass* r) { return player.Load(r, false); });
        EXPECT_EQ(ok, c.Ok) << c.What;
        if (std::string(c.What).find("unresolved") != std::string::npos) {
            ASSERT_EQ(player.HistoricallyBuiltObjectsList.Count(), 1) << c.What;
            EXPECT_EQ(player.HistoricallyBuiltObjectsList[0].Type, &Tank);
            EXPECT_TRUE(Reported("list_entry.Type != NULL"));
        }
        if (std::string(c.What).find("longer ally") != std::string::npos) {
            EXPECT_EQ(player.PlayerAlliesList[0], 2) << "7 clamps to neutral";
            EXPECT_EQ(player.PlayerAlliesList[1], 0) << "-3 clamps to friend";
            EXPECT_EQ(player.PlayerAlliesList[100], 1);
            EXPECT_TRUE(Reported("list_size == PlayerListClass::Get_Max_Players()"));
        }
        if (std::string(c.What).find("shorter ally") != std::string::npos) {
            EXPECT_EQ(player.PlayerAlliesList[1], 1);
            EXPECT_EQ(player.PlayerAlliesList[3], 2);
        }
        if (std::string(c.What).find("subversion") != std::string::npos) {
            EXPECT_EQ(player.ZurrelCounts[0], 0);
        }
    }
}

TEST_F(PlayerTest, AGameSavedDuringTheGarrisonCountdownStillDeliversItsForces)
{
    GameModeClass mode(SUB_GAME_MODE_LAND);
    GameModeManager.Push_Mode(&mode);
    mode.Set_Current_Frame(1000);
    PlayerList.Add_Player(L"Anna", true, 0, 0, "Brindar", nullptr);
    PlayerClass* anna = PlayerList.Get_Player_By_ID(0);
    anna->GarrisonCountdown = FrameCountdownTimerClass(990, 47);   // 37 frames left
    anna->GarrisonCountdownActive = true;
    const std::string saved = Saved([](ChunkWriterClass* w) { return PlayerList.Save(w, false); });

    // An older save without the structures flag reads it false.
    EXPECT_NE(saved.find(Micro(74, std::string(1, '\0'))), std::string::npos);

    PlayerList.Reset(true);
    mode.Set_Current_Frame(0);   // the modes load after the players
    ASSERT_TRUE(Load_From(saved, [](ChunkReaderClass* r) { return PlayerList.Load(r, false); }));
    mode.Set_Current_Frame(5000);
    SaveLoadClass::Process_Pointer_Fixups();
    PlayerClass* loaded = PlayerList.Get_Player_By_ID(0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->GarrisonCountdownActive);
    EXPECT_EQ(loaded->GarrisonCountdown.Get_Start_Frame(), 5000);
    EXPECT_EQ(loaded->GarrisonCountdown.Get_Duration(), 37);
    GameModeManager.Pop_Mode();
}

} // namespace
