// Object ids: the game-wide counter of synchronised ids skips the invalid id, never
// hands an id out twice, reports the first id that no longer fits a command event,
// and is raised by loading.

#include "RTS/GameModeManager.h"
#include "RTS/GameObjectManager.h"
#include "ROZuv/Assert.h"

#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class GameObjectIdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
    }
    void TearDown() override { Reset_Asserts_For_Test(); }
    bool Reported(const std::string& expression) const { return Log.Contains("Expr: " + expression + "\r\n"); }

    RecordingLog Log;
};

TEST_F(GameObjectIdTest, CounterStartsAtOneAndStepsOverTheInvalidId)
{
    GameModeManagerClass manager;
    EXPECT_EQ(manager.Next_Object_ID(), 1);
    EXPECT_EQ(manager.Next_Object_ID(), 2);

    manager.Reserve_Object_ID(INVALID_OBJECT_ID - 2);
    EXPECT_EQ(manager.Next_Object_ID(), INVALID_OBJECT_ID - 1);
    EXPECT_FALSE(Reported("id <= INVALID_OBJECT_ID"));
    EXPECT_EQ(manager.Next_Object_ID(), 0x400000) << "0x3FFFFF is never handed out";
    EXPECT_TRUE(Reported("id <= INVALID_OBJECT_ID")) << "an id past the event field is reported";
    EXPECT_TRUE(Log.Contains("does not fit the 22-bit id of command events"));
    EXPECT_EQ(manager.Next_Object_ID(), 0x400001);
}

TEST_F(GameObjectIdTest, LoadingRaisesTheCounterButNeverLowersIt)
{
    GameModeManagerClass manager;
    manager.Reserve_Object_ID(40);
    manager.Reserve_Object_ID(12);
    EXPECT_EQ(manager.Next_Object_ID(), 41);
    manager.Reserve_Object_ID(INVALID_OBJECT_ID - 1);
    EXPECT_EQ(manager.Next_Object_ID(), 0x400000) << "a counter standing on the invalid id moves on first";

    manager.Reset_Object_IDs();
    EXPECT_EQ(manager.Next_Object_ID(), 1) << "a running game ended";
}

TEST_F(GameObjectIdTest, IdsAreNeverReused)
{
    GameModeManagerClass manager;
    std::set<int32_t> seen;
    manager.Reserve_Object_ID(INVALID_OBJECT_ID - 50);
    for (int i = 0; i < 100; ++i) {
        const int32_t id = manager.Next_Object_ID();
        EXPECT_NE(id, INVALID_OBJECT_ID);
        EXPECT_TRUE(seen.insert(id).second) << id;
    }
}

}   // namespace
