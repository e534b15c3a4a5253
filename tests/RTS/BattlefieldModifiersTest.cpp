// Battlefield modifiers: the switches and their defaults in single-player and
// multiplayer battles, the factor caps, faction bounties, and the saved chunks.

#include "RTS/BattlefieldModifiers.h"

#include "RTS/GameConstants.h"
#include "RTS/GameModeManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "support/ChunkBytes.h"
#include "support/ChunkRoundTrip.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

class BattlefieldModifiersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IgnoreAsserts = true;
        const std::string constants = Log.Folder().File("GameConstants.xml");
        std::ofstream(constants) << "<?xml version=\"1.0\"?><GameConstants>"
                                    "<Skirmish_Reinforcement_Delay_Frames>450</Skirmish_Reinforcement_Delay_Frames>"
                                    "</GameConstants>";
        ASSERT_TRUE(TheGameConstants.System_Initialize(constants));
        Mode.Set_Current_Frame(0);
        GameModeManager.Push_Mode(&Galaxy);
        GameModeManager.Push_Mode(&Mode);
    }
    void TearDown() override
    {
        GameModeManager.Pop_Mode();
        GameModeManager.Pop_Mode();
        GameModeManager.Set_Multiplayer_Style_Battle(false);
        TheGameConstants.System_Shutdown();
    }
    bool Reported(const std::string& expression) const { return Log.Contains("Expr: " + expression + "\r\n"); }
    static int Delay(BattlefieldModifiersClass& mods)
    {
        return mods.Get_Reinforcement_Delay_Modifiers().Get_Modified_Value(Plus<int>());
    }

    RecordingLog Log;
    GameModeClass Galaxy{SUB_GAME_MODE_GALACTIC};
    GameModeClass Mode{SUB_GAME_MODE_LAND};
    const ModifierSourceClass Ability{31, nullptr, 0x1234, 0};
};

TEST_F(BattlefieldModifiersTest, AFreshSetInSingleAndMultiplayerBattles)
{
    BattlefieldModifiersClass mods(true);
    EXPECT_FALSE(mods.Is_Base_Power_Enabled());
    EXPECT_FALSE(mods.Is_Base_Shield_Upgraded());
    EXPECT_FALSE(mods.Is_Radar_Enabled());
    EXPECT_TRUE(mods.Are_Reinforcements_Vulnerable());
    EXPECT_EQ(Delay(mods), 450);
    ASSERT_FALSE(GameModeManager.Is_Multiplayer_Tactical_Game()) << "a campaign battle below the galaxy";
    EXPECT_TRUE(mods.Are_Bombing_Runs_Enabled());
    EXPECT_TRUE(mods.Is_Planetary_Bombardment_Enabled());
    EXPECT_TRUE(mods.Are_Special_Weapons_Enabled());
    mods.Set_Special_Weapon_Required_Hardpoint_Enabled(false);
    EXPECT_TRUE(mods.Are_Special_Weapons_Enabled()) << "outside multiplayer the hard point does not matter";

    GameModeManager.Set_Multiplayer_Style_Battle(true);
    ASSERT_TRUE(GameModeManager.Is_Multiplayer_Tactical_Game());
    EXPECT_FALSE(mods.Are_Bombing_Runs_Enabled());
    EXPECT_FALSE(mods.Is_Planetary_Bombardment_Enabled());
    EXPECT_FALSE(mods.Are_Special_Weapons_Enabled());
    mods.Get_Special_Weapon_Modifiers().Add(true, Ability, nullptr, -1.0f);
    EXPECT_FALSE(mods.Are_Special_Weapons_Enabled()) << "the required hard point is out of action";
    mods.Set_Special_Weapon_Required_Hardpoint_Enabled(true);
    EXPECT_TRUE(mods.Are_Special_Weapons_Enabled());
    mods.Get_Bombing_Run_Modifiers().Add(true, Ability, nullptr, -1.0f);
    EXPECT_TRUE(mods.Are_Bombing_Runs_Enabled());
}

TEST_F(BattlefieldModifiersTest, SwitchesAndAllTheirValuesAndFactorsAreCapped)
{
    BattlefieldModifiersClass mods(false);
    mods.Get_Bombing_Run_Modifiers().Add(true, Ability, nullptr, -1.0f);
    mods.Get_Bombing_Run_Modifiers().Add(false, Ability, nullptr, -1.0f);
    EXPECT_FALSE(mods.Are_Bombing_Runs_Enabled()) << "true and false evaluate to false";
    mods.Get_Reinforcement_Vulnerability_Modifiers().Add(true, Ability, nullptr, 1.0f);
    EXPECT_FALSE(mods.Are_Reinforcements_Vulnerable());
    mods.Get_Radar_Modifiers().Add(true, ModifierSourceClass(), nullptr, -1.0f);
    EXPECT_TRUE(mods.Is_Radar_Enabled());

    mods.Get_FOW_Reveal_Range_Modifiers().Set_Modifier(-2.0f, 1, Ability, nullptr, -1.0f);
    EXPECT_FLOAT_EQ(mods.Get_FOW_Reveal_Range_Modifiers().Get_Modified_Value(Plus<float>(), MostExtreme<float>()), -0.99f);
    for (ModifierList<float>* list : {&mods.Get_Stealth_Duration_Modifiers(), &mods.Get_Capture_Point_Time_Modifiers(),
                                      &mods.Get_Reinforcement_Deploy_Time_Modifiers()}) {
        list->Set_Modifier(-5.0f, 1, Ability, nullptr, -1.0f);
        EXPECT_FLOAT_EQ(list->Get_Modified_Value(Plus<float>(), GreaterThan<float>()), -0.99f);
    }
    EXPECT_FLOAT_EQ(mods.Get_Combat_Modifiers().Get_Modifier_List(COMBAT_MOD_DEFENSE)->Get_Modified_Value(
                        Plus<float>(), GreaterThan<float>()),
                    0.0f);

    // The service drops expired entries of every list; the constructor's delay stays.
    mods.Get_Combat_Modifiers().Add_Modifier(COMBAT_MOD_SPEED, 0.5f, 1, Ability, nullptr, 1.0f);
    mods.Get_Reinforcement_Delay_Modifiers().Add(-150, Ability, nullptr, 1.0f);
    EXPECT_EQ(Delay(mods), 300);
    Mode.Set_Current_Frame(31);
    mods.Remove_Expired_Modifiers(31);
    EXPECT_TRUE(mods.Are_Reinforcements_Vulnerable());
    EXPECT_TRUE(mods.Get_Combat_Modifiers().Get_Modifier_List(COMBAT_MOD_SPEED)->Is_Empty());
    EXPECT_EQ(Delay(mods), 450);
}

TEST_F(BattlefieldModifiersTest, FactionBountiesIgnoreTheNamesCase)
{
    BattlefieldModifiersClass mods(false);
    EXPECT_FLOAT_EQ(mods.Get_Faction_Bounty("Brindar"), 0.0f);
    EXPECT_EQ(mods.Get_Faction_Bounty_Modifiers("Brindar"), nullptr);
    ModifierList<float>* bounty = mods.Get_Or_Create_Faction_Bounty_Modifiers("Brindar");
    ASSERT_NE(bounty, nullptr);
    EXPECT_EQ(mods.Get_Or_Create_Faction_Bounty_Modifiers("BRINDAR"), bounty);
    EXPECT_EQ(mods.Get_Faction_Bounty_Modifiers("brindar"), bounty);
    bounty->Set_Modifier(0.25f, 1, Ability, nullptr, -1.0f);
    bounty->Set_Modifier(0.5f, 1, ModifierSourceClass(), nullptr, -1.0f);
    bounty->Set_Modifier(0.125f, 2, Ability, nullptr, 1.0f);
    EXPECT_FLOAT_EQ(mods.Get_Faction_Bounty("bRiNdAr"), 0.625f);
    Mode.Set_Current_Frame(100);
    mods.Remove_Expired_Modifiers(100);
    EXPECT_FLOAT_EQ(mods.Get_Faction_Bounty("Brindar"), 0.625f) << "the service never expires bounties";

    EXPECT_EQ(mods.Get_Or_Create_Faction_Bounty_Modifiers(""), nullptr);
    EXPECT_EQ(mods.Get_Faction_Bounty_Modifiers(""), nullptr);
    EXPECT_TRUE(Reported("faction_name.empty()"));
}

TEST_F(BattlefieldModifiersTest, AFreshSetSavesChunksFifteenZeroAndSix)
{
    using namespace ChunkBytes;
    BattlefieldModifiersClass fresh(true);
    const std::string bytes = ChunkRoundTrip::Save_Bytes([&](ChunkWriterClass* w) { return fresh.Save(w); });
    EXPECT_EQ(ChunkRoundTrip::Child_Chunk_IDs(bytes), (std::vector<uint32_t>{15, 0, 6}));
    EXPECT_EQ(bytes.substr(8, 11), Chunk(15, Micro(0, std::string(1, '\1'))));

    BattlefieldModifiersClass loaded(false);
    EXPECT_TRUE(ChunkRoundTrip::Load_Bytes(bytes, [&](ChunkReaderClass* r) { return loaded.Load(r); }));
    EXPECT_EQ(Delay(loaded), 450) << "the delay list is emptied before it loads";
    EXPECT_EQ(loaded.Get_Reinforcement_Delay_Modifiers().Get_Count(), 1);
    EXPECT_EQ(ChunkRoundTrip::Save_Bytes([&](ChunkWriterClass* w) { return loaded.Save(w); }), bytes);
}

TEST_F(BattlefieldModifiersTest, AFullSetRoundTripsWithItsSourcesAndBounties)
{
    BattlefieldModifiersClass mods(false);
    mods.Set_Special_Weapon_Required_Hardpoint_Enabled(false);
    mods.Get_Combat_Modifiers().Add_Modifier(COMBAT_MOD_DAMAGE, 0.25f, 4, Ability, "TEXT_RAGE", 3.0f);
    mods.Get_Retreat_Protection_Modifiers().Set_Modifier(0.5f, 1, Ability, nullptr, -1.0f);
    mods.Get_Retreat_Prevention_Modifiers().Add(true, Ability, nullptr, -1.0f);
    mods.Get_Base_Power_Modifiers().Add(true, Ability, nullptr, -1.0f);
    mods.Get_Base_Shield_Upgrade_Modifiers().Add(true, Ability, nullptr, -1.0f);
    mods.Get_Bombing_Run_Modifiers().Add(true, Ability, nullptr, -1.0f);
    mods.Get_Special_Weapon_Modifiers().Add(true, Ability, nullptr, -1.0f);
    mods.Get_FOW_Reveal_Range_Modifiers().Set_Modifier(0.5f, 1, Ability, nullptr, -1.0f);
    mods.Get_Radar_Modifiers().Add(true, ModifierSourceClass(), nullptr, -1.0f);
    mods.Get_Reinforcement_Delay_Modifiers().Add(45, Ability, nullptr, -1.0f);
    mods.Get_Planetary_Bombardment_Modifiers().Add(true, Ability, nullptr, -1.0f);
    mods.Get_Stealth_Duration_Modifiers().Set_Modifier(1.0f, 1, Ability, nullptr, -1.0f);
    mods.Get_Capture_Point_Time_Modifiers().Set_Modifier(-0.5f, 1, Ability, nullptr, -1.0f);
    mods.Get_Reinforcement_Deploy_Time_Modifiers().Set_Modifier(0.25f, 1, Ability, nullptr, -1.0f);
    mods.Get_Reinforcement_Vulnerability_Modifiers().Add(true, Ability, nullptr, -1.0f);
    mods.Get_Or_Create_Faction_Bounty_Modifiers("Zeta")->Set_Modifier(0.3f, 1, Ability, nullptr, -1.0f);
    mods.Get_Or_Create_Faction_Bounty_Modifiers("Alpha")->Set_Modifier(0.2f, 1, Ability, nullptr, -1.0f);

    const std::string bytes = ChunkRoundTrip::Save_Bytes([&](ChunkWriterClass* w) { return mods.Save(w); });
    EXPECT_EQ(ChunkRoundTrip::Child_Chunk_IDs(bytes),
              (std::vector<uint32_t>{15, 0, 1, 2, 3, 7, 8, 9, 4, 5, 6, 10, 11, 12, 13, 14, 16}));

    BattlefieldModifiersClass loaded(false);
    EXPECT_TRUE(ChunkRoundTrip::Load_Bytes(bytes, [&](ChunkReaderClass* r) { return loaded.Load(r); }));
    EXPECT_EQ(ChunkRoundTrip::Save_Bytes([&](ChunkWriterClass* w) { return loaded.Save(w); }), bytes);
    EXPECT_FALSE(loaded.Is_Special_Weapon_Required_Hardpoint_Enabled());
    EXPECT_EQ(Delay(loaded), 495);
    EXPECT_FLOAT_EQ(loaded.Get_Faction_Bounty("ZETA"), 0.3f);
    EXPECT_FLOAT_EQ(loaded.Get_Faction_Bounty("alpha"), 0.2f);
    EXPECT_TRUE(loaded.Get_Base_Power_Modifiers().Get_Modifiers().front().Source == Ability);
    EXPECT_EQ(loaded.Get_Base_Power_Modifiers().Get_Modifiers().front().Source.Get_Unique_ID(), 0x1234);
}

TEST_F(BattlefieldModifiersTest, LoadSkipsUnknownChunksAndKeepsListsTheSaveLacks)
{
    using namespace ChunkBytes;
    BattlefieldModifiersClass source_set(false);
    source_set.Get_Base_Power_Modifiers().Add(true, Ability, nullptr, -1.0f);
    const std::string power = ChunkRoundTrip::Save_Bytes(
        [&](ChunkWriterClass* w) { return source_set.Get_Base_Power_Modifiers().Save(w); }, 3);
    // Unknown chunk 40, the flag chunk with an extra micro chunk, a base-power list,
    // and a bounty entry whose list comes before its key.
    const std::string bounty_without_key = Chunk(16, Chunk(0, Chunk(2, power.substr(8), true), true), true);
    const std::string bytes = Chunk(77, Chunk(40, "junk") + Chunk(15, Micro(5, "x") + Micro(0, std::string(1, '\0'))) + power
                                            + bounty_without_key,
                                    true);

    BattlefieldModifiersClass loaded(false);
    loaded.Get_Radar_Modifiers().Add(true, ModifierSourceClass(), nullptr, -1.0f);
    EXPECT_FALSE(ChunkRoundTrip::Load_Bytes(bytes, [&](ChunkReaderClass* r) { return loaded.Load(r); }))
        << "the bounty list without a faction key";
    EXPECT_TRUE(Reported("has_key"));
    EXPECT_FALSE(loaded.Is_Special_Weapon_Required_Hardpoint_Enabled());
    EXPECT_TRUE(loaded.Is_Base_Power_Enabled());
    EXPECT_TRUE(loaded.Is_Radar_Enabled()) << "a list absent from the save keeps its modifiers";
    EXPECT_EQ(Delay(loaded), 450) << "and the constructor's delay stays without chunk 6";
    EXPECT_FALSE(loaded.Save(nullptr));
    EXPECT_FALSE(loaded.Load(nullptr));
}

} // namespace
