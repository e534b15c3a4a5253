// The planet's zurrel transition: timing by frame, progress, finishing and resetting.

#include "RTS/DataPacks/PlanetaryDataPack.h"

#include "RTS/GameModeManager.h"
#include "ROZuv/Assert.h"

#include <gtest/gtest.h>

namespace {

class PlanetaryZurrelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IgnoreAsserts = true;
        GameModeManager.Push_Mode(&Mode);
    }
    void TearDown() override { GameModeManager.Pop_Mode(); }

    GameModeClass Mode{SUB_GAME_MODE_GALACTIC};
};

TEST_F(PlanetaryZurrelTest, IncreaseTimingAndProgress)
{
    PlanetaryDataPackClass pack;
    EXPECT_FLOAT_EQ(pack.Get_Zurrel_Transition_Progress(0), 1.0f) << "no transition";
    Mode.Set_Current_Frame(1000);
    ASSERT_TRUE(pack.Begin_Zurrel_Increase(10.0f, ZURREL_RACKETEERING));
    EXPECT_EQ(pack.Get_Zurrel_Start_Frame(), 1000u);
    EXPECT_EQ(pack.Get_Zurrel_End_Frame(), 1300u);
    EXPECT_EQ(pack.Get_Target_Zurrel_Type(), ZURREL_RACKETEERING);
    EXPECT_EQ(pack.Get_Zurrel_Type(), ZURREL_NONE);
    EXPECT_FLOAT_EQ(pack.Get_Zurrel_Transition_Progress(1150), 0.5f);
    EXPECT_FLOAT_EQ(pack.Get_Zurrel_Transition_Progress(2000), 1.0f);
    pack.Set_Zurrel_Particle_Scale(1.0f, 3.0f);
    EXPECT_FLOAT_EQ(pack.Get_Zurrel_Particle_Scale(1150), 2.0f);
    EXPECT_FALSE(pack.Begin_Zurrel_Decrease(1.0f)) << "refused during a transition";

    Mode.Set_Current_Frame(1300);
    pack.Finish_Zurrel_Transition();
    EXPECT_EQ(pack.Get_Zurrel_Type(), ZURREL_RACKETEERING);
    EXPECT_EQ(pack.Get_Zurrel_Change_Frame(), 1300u);
    EXPECT_FALSE(pack.Is_Zurrel_Transition_Active());
    EXPECT_FALSE(pack.Begin_Zurrel_Increase(1.0f, ZURREL_PIRACY)) << "already zurreled";
}

TEST_F(PlanetaryZurrelTest, DurationsTruncateAndDecreaseOfZero)
{
    struct Case { float seconds; uint32_t frames; };
    for (const Case& c : {Case{2.99f, 89}, Case{0.0f, 0}}) {
        PlanetaryDataPackClass pack;
        Mode.Set_Current_Frame(50);
        ASSERT_TRUE(pack.Begin_Zurrel_Increase(c.seconds, ZURREL_BRIBERY));
        EXPECT_EQ(pack.Get_Zurrel_End_Frame() - pack.Get_Zurrel_Start_Frame(), c.frames) << c.seconds;
    }
    PlanetaryDataPackClass pack;
    pack.Set_Zurrel_Type(ZURREL_PIRACY);
    Mode.Set_Current_Frame(10);
    ASSERT_TRUE(pack.Begin_Zurrel_Decrease(0.0f));
    EXPECT_EQ(pack.Get_Zurrel_End_Frame(), 13u) << "0 seconds lasts 0.1";
    Mode.Set_Current_Frame(13);
    pack.Finish_Zurrel_Transition();
    EXPECT_EQ(pack.Get_Zurrel_Type(), ZURREL_NONE);
    EXPECT_EQ(pack.Get_Zurrel_Change_Frame(), 13u);

    PlanetaryDataPackClass clean;
    EXPECT_FALSE(clean.Begin_Zurrel_Decrease(5.0f));
    EXPECT_FALSE(clean.Is_Zurrel_Transition_Active());

    PlanetaryDataPackClass reset;
    Mode.Set_Current_Frame(40);
    ASSERT_TRUE(reset.Begin_Zurrel_Increase(1.0f, ZURREL_PIRACY));
    reset.Reset_Zurrel_Transition();
    EXPECT_EQ(reset.Get_Zurrel_Type(), ZURREL_NONE);
    EXPECT_EQ(reset.Get_Zurrel_Change_Frame(), 0u);
    EXPECT_EQ(reset.Get_Zurrel_End_Frame(), 0u);
    EXPECT_EQ(reset.Get_Target_Zurrel_Type(), ZURREL_NONE);
}

} // namespace
