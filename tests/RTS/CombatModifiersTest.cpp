// Combat modifiers: the caps of each type, one modifier per category until it expires,
// merging sets (modifiers appended, the tighter caps kept), and the saved chunks.

#include "RTS/CombatModifiers.h"

#include "RTS/GameModeManager.h"
#include "ROZuv/Assert.h"
#include "support/ChunkBytes.h"
#include "support/ChunkRoundTrip.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

float Value_Of(const CombatModifiersClass& mods, CombatModifierType type)
{
    return mods.Get_Modifier_List(type)->Get_Modified_Value(Plus<float>(), GreaterThan<float>());
}

class CombatModifiersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IgnoreAsserts = true;
        Mode.Set_Current_Frame(0);
        GameModeManager.Push_Mode(&Mode);
    }
    void TearDown() override { GameModeManager.Pop_Mode(); }

    GameModeClass Mode{SUB_GAME_MODE_LAND};
    const ModifierSourceClass Projectile{17, nullptr, -1, 0};
};

TEST_F(CombatModifiersTest, EachTypeGetsItsCaps)
{
    CombatModifiersClass fresh(false);
    for (int type = COMBAT_MOD_FIRST; type < COMBAT_MOD_TOTAL; ++type) {
        EXPECT_FLOAT_EQ(Value_Of(fresh, CombatModifierType(type)), 0.0f) << "type " << type;
    }
    struct Row { CombatModifierType type; float value; float expected; };
    const Row rows[] = {
        {COMBAT_MOD_DEFENSE, 0.9f, 0.75f},           {COMBAT_MOD_DEFENSE, -5.0f, -5.0f},
        {COMBAT_MOD_DAMAGE, -1.5f, -1.0f},           {COMBAT_MOD_HEALTH, -2.0f, -0.99f},
        {COMBAT_MOD_SHIELD, -2.0f, -1.0f},           {COMBAT_MOD_ENERGY, -2.0f, -1.0f},
        {COMBAT_MOD_SPEED, -2.0f, -0.99f},           {COMBAT_MOD_FIRE_RATE, -2.0f, -0.99f},
        {COMBAT_MOD_FOW_REVEAL_RANGE, -2.0f, -2.0f}, {COMBAT_MOD_FIRE_RANGE, -3.0f, -3.0f},
        {COMBAT_MOD_FIRE_RANGE, 9.0f, 9.0f},         {COMBAT_MOD_ABILITY_RECHARGE_TIME, -2.0f, -0.99f},
        {COMBAT_MOD_TACTICAL_BUILD_TIME, -2.0f, -0.99f},
    };
    for (const Row& row : rows) {
        CombatModifiersClass mods(false);
        ASSERT_TRUE(mods.Add_Modifier(row.type, row.value, 1, Projectile, nullptr, -1.0f));
        EXPECT_FLOAT_EQ(Value_Of(mods, row.type), row.expected) << "type " << row.type << " value " << row.value;
    }
}

TEST_F(CombatModifiersTest, ACategoryTakesOneModifierUntilItExpires)
{
    CombatModifiersClass mods(true);
    EXPECT_FALSE(mods.Add_Modifier(COMBAT_MOD_NONE, 0.5f, 1, Projectile, nullptr, 1.0f));
    EXPECT_FALSE(mods.Add_Modifier(CombatModifierType(12), 0.5f, 1, Projectile, nullptr, 1.0f));
    EXPECT_EQ(mods.Get_Modifier_List(CombatModifierType(12)), nullptr);

    // A projectile type's hits: its name CRC is the category, 1 second is 30 frames.
    EXPECT_TRUE(mods.Add_Modifier(COMBAT_MOD_SPEED, -0.25f, 555, Projectile, "", 1.0f));
    Mode.Set_Current_Frame(20);
    EXPECT_FALSE(mods.Add_Modifier(COMBAT_MOD_SPEED, -0.5f, 555, Projectile, "", 1.0f)) << "neither refreshed nor replaced";
    EXPECT_EQ(mods.Get_Modifier_List(COMBAT_MOD_SPEED)->Get_Category_Modifier_Count(555), 1);
    EXPECT_FLOAT_EQ(Value_Of(mods, COMBAT_MOD_SPEED), -0.25f);
    EXPECT_TRUE(mods.Add_Modifier(COMBAT_MOD_SPEED, -0.125f, 556, Projectile, "", 1.0f)) << "another category";

    Mode.Set_Current_Frame(30);
    mods.Remove_Expired_Modifiers(0);
    EXPECT_EQ(mods.Get_Modifier_List(COMBAT_MOD_SPEED)->Get_Category_Modifier_Count(555), 1) << "counts through frame 30";
    Mode.Set_Current_Frame(31);
    EXPECT_FALSE(mods.Add_Modifier(COMBAT_MOD_SPEED, -0.5f, 555, Projectile, "", 1.0f)) << "expired but not yet removed";
    mods.Remove_Expired_Modifiers(12345);
    EXPECT_EQ(mods.Get_Modifier_List(COMBAT_MOD_SPEED)->Get_Category_Modifier_Count(555), 0);
    EXPECT_TRUE(mods.Add_Modifier(COMBAT_MOD_SPEED, -0.5f, 555, Projectile, "", 1.0f));
    EXPECT_FLOAT_EQ(Value_Of(mods, COMBAT_MOD_SPEED), -0.5f + -0.125f);
}

TEST_F(CombatModifiersTest, MergeAppendsModifiersAndKeepsTheTighterCaps)
{
    CombatModifiersClass player(false);
    player.Add_Modifier(COMBAT_MOD_DAMAGE, 0.25f, 9, Projectile, nullptr, -1.0f);
    player.Add_Modifier(COMBAT_MOD_FIRE_RANGE, 0.5f, 3, Projectile, nullptr, -1.0f);
    player.Get_Modifier_List(COMBAT_MOD_DEFENSE)->Set_Max_Cap(0.5f);
    player.Get_Modifier_List(COMBAT_MOD_DAMAGE)->Set_Min_Cap(-0.5f);
    player.Get_Modifier_List(COMBAT_MOD_FIRE_RANGE)->Set_Max_Cap(2.0f);
    player.Get_Modifier_List(COMBAT_MOD_SPEED)->Remove_Min_Cap();
    CombatModifiersClass unit(true);
    unit.Add_Modifier(COMBAT_MOD_DAMAGE, 0.5f, 9, Projectile, nullptr, -1.0f);
    unit.Add_Modifier(COMBAT_MOD_DAMAGE, 0.125f, 2, Projectile, nullptr, -1.0f);
    unit.Add_Modifier(COMBAT_MOD_DEFENSE, 0.7f, 1, Projectile, nullptr, -1.0f);

    CombatModifiersClass effective(false);
    effective.Merge(player);
    effective.Merge(unit);
    EXPECT_EQ(effective.Get_Modifier_List(COMBAT_MOD_DAMAGE)->Get_Category_Modifier_Count(9), 2) << "nothing de-duplicated";
    EXPECT_FLOAT_EQ(Value_Of(effective, COMBAT_MOD_DAMAGE), 0.5f + 0.125f) << "one category: the larger counts";
    EXPECT_FLOAT_EQ(Value_Of(effective, COMBAT_MOD_DEFENSE), 0.5f) << "the player's tighter maximum";
    EXPECT_FLOAT_EQ(effective.Get_Modifier_List(COMBAT_MOD_DAMAGE)->Get_Min_Cap(), -0.5f) << "the larger minimum";
    EXPECT_FLOAT_EQ(Value_Of(effective, COMBAT_MOD_FIRE_RANGE), 0.5f);
    effective.Get_Modifier_List(COMBAT_MOD_FIRE_RANGE)->Set_Modifier(9.0f, 4, Projectile, nullptr, -1.0f);
    EXPECT_FLOAT_EQ(Value_Of(effective, COMBAT_MOD_FIRE_RANGE), 2.0f) << "a cap only the other set had is taken over";
    EXPECT_FLOAT_EQ(effective.Get_Modifier_List(COMBAT_MOD_SPEED)->Get_Min_Cap(), -0.99f) << "a cap the other lacks stays";

    effective.Merge(effective);
    EXPECT_EQ(effective.Get_Modifier_List(COMBAT_MOD_DAMAGE)->Get_Category_Modifier_Count(9), 4) << "merging into itself";
}

TEST_F(CombatModifiersTest, SavesElevenChunksWithoutChunkOneAndLoadsThemBack)
{
    CombatModifiersClass mods(false);
    mods.Add_Modifier(COMBAT_MOD_DEFENSE, 0.5f, 7, Projectile, "TEXT_SHIELDS", 2.0f);
    mods.Add_Modifier(COMBAT_MOD_TACTICAL_BUILD_TIME, -0.25f, -3, Projectile, nullptr, -1.0f);
    const std::string bytes = ChunkRoundTrip::Save_Bytes([&](ChunkWriterClass* w) { return mods.Save(w); });
    EXPECT_EQ(ChunkRoundTrip::Child_Chunk_IDs(bytes), (std::vector<uint32_t>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    CombatModifiersClass loaded(false);
    EXPECT_TRUE(ChunkRoundTrip::Load_Bytes(bytes, [&](ChunkReaderClass* r) { return loaded.Load(r); }));
    EXPECT_FLOAT_EQ(Value_Of(loaded, COMBAT_MOD_DEFENSE), 0.5f);
    EXPECT_FLOAT_EQ(Value_Of(loaded, COMBAT_MOD_TACTICAL_BUILD_TIME), -0.25f);
    EXPECT_EQ(ChunkRoundTrip::Save_Bytes([&](ChunkWriterClass* w) { return loaded.Save(w); }), bytes);

    // A chunk 1 (no list is saved there) and an unknown id are skipped.
    using namespace ChunkBytes;
    const std::string list_bytes = ChunkRoundTrip::Save_Bytes(
        [&](ChunkWriterClass* w) { return mods.Get_Modifier_List(COMBAT_MOD_DEFENSE)->Save(w); }, 1);
    const std::string strange = Chunk(77, list_bytes + Chunk(40, list_bytes.substr(8), true), true);
    CombatModifiersClass skipped(false);
    EXPECT_TRUE(ChunkRoundTrip::Load_Bytes(strange, [&](ChunkReaderClass* r) { return skipped.Load(r); }));
    for (int type = COMBAT_MOD_FIRST; type < COMBAT_MOD_TOTAL; ++type) {
        EXPECT_TRUE(skipped.Get_Modifier_List(CombatModifierType(type))->Is_Empty()) << "type " << type;
    }
    EXPECT_FALSE(mods.Save(nullptr));
    EXPECT_FALSE(skipped.Load(nullptr));
}

} // namespace
