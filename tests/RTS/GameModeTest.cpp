// The game mode's base bodies: the managers each sub type creates and frees, the
// service order of a frame, the saved chunks and their reload, the map of a saved game
// found in the maps folder, and the small records battle rules read.

#include "RTS/GameModeManager.h"

#include "RTS/GameModeCallbacks.h"
#include "RTS/GameObjectType.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/IncomeStreamManager.h"
#include "ROZuv/SaveLoad.h"
#include "support/ChunkBytes.h"
#include "support/ChunkRoundTrip.h"
#include "support/FileLayerSandbox.h"
#include "support/RecordingGameMode.h"
#include "support/TestPlayers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Trace = std::vector<std::string>;

class GameModeTest : public FileLayerSandbox
{
protected:
    void TearDown() override
    {
        while (GameModeManager.Get_Mode_Count() > 0) GameModeManager.Pop_Mode();
        GameModeManager.Set_Editor_Mode(false);
        GameModeManager.Set_Multiplayer_Style_Battle(false);
        GameObjectTypeManager::Remove_All_Object_Types();
        Reset_UI_Callback = nullptr;
        FileLayerSandbox::TearDown();
    }
    // A mode on the stack (below the galaxy when given), initialised and started.
    std::unique_ptr<RecordingGameMode> Started(int sub_type, GameModeClass* parent = nullptr)
    {
        if (parent != nullptr) GameModeManager.Push_Mode(parent);
        auto mode = std::make_unique<RecordingGameMode>(sub_type);
        GameModeManager.Push_Mode(mode.get());
        mode->Init(GAME_TYPE_SOLO, sub_type);
        mode->Start();
        mode->Install_Recorders();
        return mode;
    }
    template <class Mode>
    std::string Saved(Mode& mode, bool map_only)
    {
        return ChunkRoundTrip::Save_Bytes([&](ChunkWriterClass* w) { return mode.Save(w, map_only); });
    }

    RecordingGameMode Galaxy{SUB_GAME_MODE_GALACTIC};
};

TEST_F(GameModeTest, InitAndShutdownCreateAndFreeTheManagersOfTheSubType)
{
    struct Row { int sub_type; bool multiplayer; bool retreat_land; bool retreat_space; bool setup; bool land; bool income; };
    const Row rows[] = {
        {SUB_GAME_MODE_GALACTIC, false, false, false, false, false, false},
        {SUB_GAME_MODE_LAND, false, true, false, true, true, false},
        {SUB_GAME_MODE_SPACE, false, false, true, true, false, false},
        {SUB_GAME_MODE_LAND, true, true, false, true, true, true},
    };
    for (const Row& row : rows) {
        const std::string which = std::to_string(row.sub_type) + (row.multiplayer ? " multiplayer" : "");
        if (!row.multiplayer) GameModeManager.Push_Mode(&Galaxy);
        RecordingGameMode mode(row.sub_type);
        GameModeManager.Push_Mode(&mode);
        EXPECT_TRUE(mode.Init(GAME_TYPE_SKIRMISH, row.sub_type));
        EXPECT_NE(mode.Get_Victory_Monitor(), nullptr) << which;
        RetreatCoordinatorClass* retreat = mode.Get_Retreat_Coordinator();
        EXPECT_EQ(retreat != nullptr && retreat->Is_Land_Retreat_Coordinator(), row.retreat_land) << which;
        EXPECT_EQ(retreat != nullptr && retreat->Is_Space_Retreat_Coordinator(), row.retreat_space) << which;
        EXPECT_EQ(mode.Get_Setup_Phase_Manager() != nullptr, row.setup) << which;
        EXPECT_EQ(mode.Get_Land_Bombing_Run_Manager() != nullptr, row.land) << which;
        EXPECT_EQ(mode.Get_Land_Planetary_Bombard_Manager() != nullptr, row.land) << which;
        EXPECT_EQ(mode.Get_Income_Stream_Manager() != nullptr, row.income) << which;
        mode.Start();
        EXPECT_EQ(mode.Get_Fogged_Model_Manager() != nullptr, row.sub_type != SUB_GAME_MODE_GALACTIC) << which;
        mode.Stop();
        mode.Shutdown();
        EXPECT_EQ(mode.Get_Victory_Monitor(), nullptr) << which;
        EXPECT_EQ(mode.Get_Retreat_Coordinator(), nullptr) << which;
        EXPECT_EQ(mode.Get_Setup_Phase_Manager(), nullptr) << which;
        EXPECT_EQ(mode.Get_Land_Bombing_Run_Manager(), nullptr) << which;
        EXPECT_EQ(mode.Get_Land_Planetary_Bombard_Manager(), nullptr) << which;
        EXPECT_EQ(mode.Get_Income_Stream_Manager(), nullptr) << which;
        EXPECT_EQ(mode.Get_Fogged_Model_Manager(), nullptr) << which;
        while (GameModeManager.Get_Mode_Count() > 0) GameModeManager.Pop_Mode();
    }
    EXPECT_FALSE(Reported("VictoryMonitor == NULL"));
}

TEST_F(GameModeTest, AModeDeletedWithoutShutdownReportsItsManagers)
{
    auto mode = std::make_unique<RecordingGameMode>(SUB_GAME_MODE_LAND);
    GameModeManager.Push_Mode(mode.get());
    ASSERT_TRUE(GameModeManager.Is_Multiplayer_Tactical_Game());
    mode->Init(GAME_TYPE_NETWORK, SUB_GAME_MODE_LAND);
    GameModeManager.Pop_Mode();
    mode.reset();
    for (const char* text : {"VictoryMonitor == NULL", "RetreatCoordinator == NULL", "LandBombingRunManager == NULL",
                             "LandPlanetaryBombardManager == NULL", "IncomeStreamManager == NULL"}) {
        EXPECT_TRUE(Reported(text)) << text;
    }
}

TEST_F(GameModeTest, ABattleStartsAndEndsWithAndWithoutCallbacks)
{
    static int resets = 0;
    resets = 0;
    auto mode = Started(SUB_GAME_MODE_LAND, &Galaxy);
    mode->Begin_Play();
    mode->Stop();
    mode->Shutdown();
    EXPECT_EQ(resets, 0);

    Reset_UI_Callback = [] { ++resets; };
    auto second = Started(SUB_GAME_MODE_SPACE, &Galaxy);
    second->Stop();
    second->Shutdown();
    EXPECT_EQ(resets, 2) << "Start and Stop reset the game-play UI";
}

TEST_F(GameModeTest, ServiceRunsTheManagersInTheirFixedOrder)
{
    auto mode = Started(SUB_GAME_MODE_LAND, &Galaxy);
    mode->FogOfWar = true;
    mode->Set_Current_Frame(7);
    mode->Service(0);
    EXPECT_EQ(mode->Trace, (Trace{"Fogged.Service(7)", "Setup.Service(7)", "Retreat.Service(7)", "Victory.Service(7)",
                                  "Bombing.Service(7)", "Bombard.Service(7)"}))
        << "the steps read the mode's own frame, not the argument";

    mode->Trace.clear();
    mode->Begin_Play();
    EXPECT_EQ(mode->Trace, (Trace{"Bombing.Initialize", "Bombard.Initialize", "Setup.Start"}));
    mode->Trace.clear();
    mode->Service(0);
    EXPECT_EQ(mode->Trace, (Trace{"Setup.Service(7)", "Retreat.Service(7)", "Victory.Service(7)", "Bombing.Service(7)",
                                  "Bombard.Service(7)"}))
        << "no fog service while the setup phase runs";

    mode->Trace.clear();
    GameModeManager.Set_Editor_Mode(true);
    mode->Service(0);
    EXPECT_EQ(mode->Trace, (Trace{"Setup.Service(7)", "Bombing.Service(7)", "Bombard.Service(7)"}))
        << "the editor runs no retreat, victory or income";
    GameModeManager.Set_Editor_Mode(false);

    mode->Trace.clear();
    mode->Set_Victory_Pending(true);
    mode->Service(0);
    EXPECT_EQ(mode->Trace.back(), "End_Tactical_Battle");
    mode->Stop();
    mode->Shutdown();
}

TEST_F(GameModeTest, AdvanceFrameStopsWhilePaused)
{
    GameModeClass mode(SUB_GAME_MODE_SPACE);
    mode.Advance_Frame();
    mode.Advance_Frame();
    mode.Pause_Game();
    mode.Advance_Frame();
    EXPECT_TRUE(mode.Is_Paused());
    EXPECT_EQ(mode.Get_Current_Frame(), 2);
    mode.Resume_Game();
    mode.Advance_Frame();
    EXPECT_EQ(mode.Get_Current_Frame(), 3);
}

TEST_F(GameModeTest, MapOnlySavesAnEmptyDataChunkAndTheModeData)
{
    auto mode = Started(SUB_GAME_MODE_LAND, &Galaxy);
    using namespace ChunkBytes;
    EXPECT_EQ(Saved(*mode, true), Chunk(77, Chunk(0, "") + Chunk(8, ""), true));
    mode->Stop();
    mode->Shutdown();
}

TEST_F(GameModeTest, GalacticAndTacticalModesSaveTheirChunkSets)
{
    Galaxy.Init(GAME_TYPE_SOLO, SUB_GAME_MODE_GALACTIC);
    Galaxy.Start();
    EXPECT_EQ(ChunkRoundTrip::Child_Chunk_IDs(Saved(Galaxy, false)), (std::vector<uint32_t>{0, 8, 2, 3, 15}));

    auto land = Started(SUB_GAME_MODE_LAND, &Galaxy);
    land->Get_Special_Weapons().assign(2, {});
    EXPECT_EQ(ChunkRoundTrip::Child_Chunk_IDs(Saved(*land, false)),
              (std::vector<uint32_t>{0, 8, 2, 10, 11, 21, 3, 14, 15, 17, 19, 19, 20}));
    while (GameModeManager.Get_Mode_Count() > 0) GameModeManager.Pop_Mode();
    auto space = Started(SUB_GAME_MODE_SPACE, &Galaxy);
    EXPECT_EQ(ChunkRoundTrip::Child_Chunk_IDs(Saved(*space, false)), (std::vector<uint32_t>{0, 8, 2, 9, 3, 14, 15, 17}));
    for (auto* mode : {land.get(), space.get()}) {
        mode->Stop();
        mode->Shutdown();
    }
    Galaxy.Stop();
    Galaxy.Shutdown();
}

TEST_F(GameModeTest, ATacticalModeSavedLoadedAndSavedAgainIsByteIdentical)
{
    GameObjectTypeClass type("Battle_Screen_Walker");
    GameObjectTypeManager::Add_Object_Type(&type);
    auto mode = Started(SUB_GAME_MODE_LAND, &Galaxy);
    mode->Set_Current_Frame(4321);
    mode->Set_Map_Name(".\\Data\\Art\\Maps\\_LAND_PLANET_TEST.ted");
    mode->Set_Last_Battle(1, 2, 345, SUB_GAME_MODE_SPACE);
    mode->Set_Battle_Screen_Object_Type(&type);
    mode->Get_Announced_Object_Types()[40] = true;
    mode->Get_Announced_Object_Types()[-3] = false;
    mode->Get_Player_Reinforcement_Facing()[2] = GameModeClass::FacingStruct{0.5f, 1.5f, -2.0f};
    mode->Pause_Game();
    const std::string bytes = Saved(*mode, false);

    RecordingGameMode loaded(SUB_GAME_MODE_LAND);
    EXPECT_TRUE(ChunkRoundTrip::Load_Bytes(bytes, [&](ChunkReaderClass* r) { return loaded.Load(r, false, 0, -1); }));
    EXPECT_EQ(Saved(loaded, false), bytes);
    EXPECT_EQ(loaded.Get_Current_Frame(), 4321);
    EXPECT_EQ(loaded.Get_Map_Name(), mode->Get_Map_Name());
    EXPECT_EQ(loaded.Get_Battle_Screen_Object_Type(), &type);
    EXPECT_TRUE(loaded.Is_Paused());
    EXPECT_TRUE(loaded.Get_Player_Reinforcement_Facing()[2] == (GameModeClass::FacingStruct{0.5f, 1.5f, -2.0f}));
    EXPECT_EQ(loaded.Get_Announced_Object_Types().size(), 2u);
    EXPECT_TRUE(loaded.Get_Retreat_Coordinator()->Is_Land_Retreat_Coordinator());
    EXPECT_NE(loaded.Get_Setup_Phase_Manager(), nullptr);
    loaded.Shutdown();
    mode->Stop();
    mode->Shutdown();
}

TEST_F(GameModeTest, LoadTrustsNoCountsOrIdsFromTheFile)
{
    using namespace ChunkBytes;
    const std::string row = Micro(4, U64(0)) + Micro(4, U64(0)) + Micro(4, U64(0)) + Micro(4, U64(0));
    struct Row { std::string data; int rows; bool ok; const char* why; };
    const Row rows[] = {
        {Micro(21, I32(2)), 2, true, "two rows"},
        {Micro(21, I32(100000)), PlayerListClass::MAX_PLAYERS, true, "capped at the player-id space"},
        {Micro(21, I32(-4)), 0, true, "a negative count gives none"},
    };
    for (const Row& test : rows) {
        RecordingGameMode mode(SUB_GAME_MODE_LAND);
        const std::string file = Chunk(77, Chunk(0, test.data) + Chunk(19, row) + Chunk(19, "") + Chunk(19, ""), true);
        SaveLoadClass::Reset();
        const bool ok = ChunkRoundTrip::Load_Bytes(file, [&](ChunkReaderClass* r) { return mode.Load(r, false, 0, -1); });
        SaveLoadClass::Reset();
        EXPECT_EQ(static_cast<int>(mode.Get_Special_Weapons().size()), test.rows) << test.why;
        for (size_t loaded = 0; loaded < mode.Get_Special_Weapons().size() && loaded < 3; ++loaded) {
            EXPECT_EQ(mode.Get_Special_Weapons()[loaded].size(), 3u) << test.why << ": a loaded row has three slots";
        }
        EXPECT_EQ(ok, test.rows >= 3) << test.why << ": a row chunk beyond the count is skipped and fails the load";
    }

    Forget_Reports();
    RecordingGameMode mode(SUB_GAME_MODE_LAND);
    mode.Set_Battle_Screen_Object_Type(reinterpret_cast<GameObjectTypeClass*>(&mode));
    const std::string file =
        Chunk(77, Chunk(0, Micro(23, I32(-1)) + Micro(23, I32(3)) + Micro(23, I32(5000)) + Micro(13, U32(0xBADC0DE)))
                      + Chunk(15, Chunk(0, Micro(1, I32(9)) + Micro(2, "\1")) + Chunk(5, ""), true) + Chunk(99, "junk"),
              true);
    EXPECT_TRUE(ChunkRoundTrip::Load_Bytes(file, [&](ChunkReaderClass* r) { return mode.Load(r, false, 0, -1); }));
    EXPECT_EQ(mode.Get_Entire_Map_Reveal_Players(), (std::vector<int>{3})) << "-1 ignored, 5000 refused";
    EXPECT_TRUE(Reported("player_id >= 0 && player_id < num_players"));
    EXPECT_EQ(mode.Get_Battle_Screen_Object_Type(), nullptr);
    EXPECT_TRUE(Reported("!crc || *ptr"));
    EXPECT_TRUE(Reported("reader->Cur_Chunk_ID() == PAIR_CHUNK_ID"));
    EXPECT_EQ(mode.Get_Announced_Object_Types().at(9), true);
}

TEST_F(GameModeTest, LongTextsAreCutOnACharacterBoundary)
{
    auto mode = Started(SUB_GAME_MODE_LAND, &Galaxy);
    std::string name(252, 'a');
    name += "\xC3\xA9\xC3\xA9";   // a two-byte character across byte 253
    mode->Set_Map_Name(name);
    const std::string bytes = Saved(*mode, false);
    RecordingGameMode loaded(SUB_GAME_MODE_LAND);
    EXPECT_TRUE(ChunkRoundTrip::Load_Bytes(bytes, [&](ChunkReaderClass* r) { return loaded.Load(r, false, 0, -1); }));
    EXPECT_EQ(loaded.Get_Map_Name(), std::string(252, 'a'));
    loaded.Shutdown();
    mode->Stop();
    mode->Shutdown();
}

TEST_F(GameModeTest, ASavedGamesMapIsFoundInTheMapsFolderByItsStemOnly)
{
    using namespace ChunkBytes;
    Make_File("Data/Art/Maps/Skirmish_Ridge.ted", Chunk(0, Micro(6, I32(3))) + Chunk(1, "") + Chunk(9, "x"));
    Make_File("Elsewhere/Secret.ted", Chunk(0, Micro(6, I32(2))));
    struct Row { const char* saved_name; bool found; int map_type; };
    const Row rows[] = {
        {"C:\\Games\\Data\\Art\\Maps\\SKIRMISH_RIDGE.TED", true, 3},
        {"Skirmish_Ridge", true, 3},
        {"Elsewhere/Secret.ted", false, -1},
        {"..", false, -1},
        {"Maps\\.", false, -1},
        {"", false, -1},
    };
    for (const Row& row : rows) {
        GameModeClass mode(SUB_GAME_MODE_SPACE);
        mode.Set_Map_Name(row.saved_name);
        EXPECT_EQ(mode.Load_Named_Map(), row.found) << row.saved_name;
        EXPECT_EQ(mode.Get_Map_Type(), row.map_type) << row.saved_name;
        EXPECT_FALSE(GameModeManager.Is_Loading_Map());
    }
    EXPECT_TRUE(Log.Contains("Unable to load map \".\\Data\\Art\\Maps\\Secret.ted\" required for saved game."));
    EXPECT_TRUE(Reported("MapName.size() != 0"));
}

TEST_F(GameModeTest, FinishMapLoadGivesRadarToBattlesFromTheGalaxyOnlyWhenPlayStarts)
{
    TestPlayers players;
    players.Add(0);
    players.Add(1);
    auto campaign = Started(SUB_GAME_MODE_LAND, &Galaxy);
    campaign->Finish_Map_Load();
    EXPECT_TRUE(campaign->Get_Battlefield_Modifiers(0)->Is_Radar_Enabled());
    EXPECT_TRUE(campaign->Get_Battlefield_Modifiers(1)->Is_Radar_Enabled());
    EXPECT_TRUE(campaign->Get_Setup_Phase_Manager()->Is_Running()) << "play began";

    SaveLoadClass::Set_Loading_Game(true);
    campaign->Finish_Map_Load();
    SaveLoadClass::Set_Loading_Game(false);
    EXPECT_EQ(campaign->Get_Battlefield_Modifiers(0)->Get_Radar_Modifiers().Get_Count(), 1)
        << "a loaded game keeps the entry it saved";
    campaign->Stop();
    campaign->Shutdown();
    while (GameModeManager.Get_Mode_Count() > 0) GameModeManager.Pop_Mode();

    auto skirmish = Started(SUB_GAME_MODE_SPACE);
    skirmish->Finish_Map_Load();
    EXPECT_FALSE(skirmish->Get_Battlefield_Modifiers(0)->Is_Radar_Enabled()) << "a stand-alone battle";
    skirmish->Stop();
    skirmish->Shutdown();
}

TEST_F(GameModeTest, SmallRecordsOfTheMode)
{
    struct Row { int game_type; bool multiplayer; };
    for (const Row& row : {Row{0, false}, Row{3, false}, Row{1, true}, Row{2, true}, Row{4, true}, Row{-1, false}}) {
        RecordingGameMode mode(SUB_GAME_MODE_LAND);
        mode.Init(row.game_type, SUB_GAME_MODE_GALACTIC);
        EXPECT_EQ(mode.Is_Multiplayer_Game(), row.multiplayer) << row.game_type;
        mode.Shutdown();
    }
    EXPECT_TRUE(Reported("false"));

    GameModeClass mode(SUB_GAME_MODE_LAND);
    mode.Set_Map_Type(GameModeClass::MAP_TYPE_SPACE, false);
    EXPECT_EQ(mode.Get_Map_Type(), GameModeClass::MAP_TYPE_SPACE);
    mode.Set_Map_Type(8, true);
    mode.Set_Map_Type(-1, true);
    EXPECT_EQ(mode.Get_Map_Type(), GameModeClass::MAP_TYPE_SPACE) << "out of range is not stored";
    EXPECT_TRUE(Reported("type < MAP_TYPE_TOTAL"));
    EXPECT_TRUE(Reported("type >= MAP_TYPE_FIRST"));

    EXPECT_FALSE(Galaxy.Is_Retreat_Prevented(0));
    EXPECT_FALSE(Galaxy.Is_Retreat_Protected(0));
    RecordingGameMode land(SUB_GAME_MODE_LAND);
    EXPECT_FALSE(land.Is_Retreat_Prevented(0));
    land.Get_Battlefield_Modifiers(0)->Get_Retreat_Prevention_Modifiers().Add(true, ModifierSourceClass(), nullptr, -1.0f);
    land.Get_Battlefield_Modifiers(0)->Get_Retreat_Protection_Modifiers().Set_Modifier(0.25f, 1, ModifierSourceClass(),
                                                                                        nullptr, -1.0f);
    EXPECT_TRUE(land.Is_Retreat_Prevented(0));
    EXPECT_TRUE(land.Is_Retreat_Protected(0));
    EXPECT_FALSE(land.Is_Retreat_Protected(-1));

    static float progress = 0.0f;
    land.Update_Load_Progress(0.5f);
    land.Set_Load_Progress_Callback([](float fraction) { progress = fraction; });
    land.Update_Load_Progress(0.75f);
    EXPECT_FLOAT_EQ(progress, 0.75f);
}

} // namespace
