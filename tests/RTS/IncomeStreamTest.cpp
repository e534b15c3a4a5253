// Income streams: per-frame payments, modifiers, intervals and the split rules.

#include "RTS/IncomeStreamManager.h"

#include "RTS/GameObjectType.h"
#include "RTS/Player.h"
#include "ROZuv/Assert.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class IncomeStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IgnoreAsserts = true;
        GameModeManager.Push_Mode(&Mode);
        PlayerList.Reset(true);
        for (int id = 0; id < 4; ++id) PlayerList.Add_Player(L"Player", true, id, id, nullptr, nullptr);
    }
    void TearDown() override
    {
        Manager.Clear();
        GameModeManager.Pop_Mode();
        PlayerList.Reset(true);
    }

    // Services the stream for frames first .. first + count - 1.
    void Run(IncomeStreamClass* stream, int first, int count)
    {
        for (int frame = first; frame < first + count; ++frame) {
            Mode.Set_Current_Frame(frame);
            stream->Service(frame);
        }
    }
    float Credits(int id) const { return PlayerList.Get_Player_By_ID(id)->Get_Credits(); }

    GameModeClass Mode{SUB_GAME_MODE_LAND};
    IncomeStreamManagerClass Manager;
    GameObjectTypeClass Type{"Income_Building"};
};

TEST_F(IncomeStreamTest, PaysTheIntervalAmountOverItsFrames)
{
    IncomeStreamClass* stream = Manager.Create_Income_Stream(&Type, 17, 0);
    stream->Set_Base_Amount(30.0f);
    stream->Set_Interval(1.0f);
    EXPECT_EQ(stream->Get_Next_Interval_Frame(), 30);
    ASSERT_TRUE(stream->Add_Recipient(1));
    Run(stream, 1, 1);
    EXPECT_FLOAT_EQ(Credits(1), 1.0f) << "one frame's share";
    Run(stream, 2, 29);   // through frame 30, the boundary
    EXPECT_FLOAT_EQ(Credits(1), 30.0f);
    EXPECT_FLOAT_EQ(stream->Get_Last_Interval_Totals()[1], 30.0f);
    EXPECT_FLOAT_EQ(stream->Get_Current_Totals()[1], 0.0f);
    EXPECT_EQ(stream->Get_Next_Interval_Frame(), 60);
    EXPECT_FLOAT_EQ(PlayerList.Get_Player_By_ID(1)->Get_Stream_Income(), 30.0f);

    // An interval that is not a whole number of frames still pays its whole amount.
    IncomeStreamClass* odd = Manager.Create_Income_Stream(&Type, 18, 0);
    odd->Set_Base_Amount(100.0f);
    odd->Set_Interval(1.01f);   // 30.3 frames: 30
    ASSERT_TRUE(odd->Add_Recipient(2));
    Run(odd, 1, 30);
    EXPECT_NEAR(Credits(2), 100.0f, 1e-3f);
}

TEST_F(IncomeStreamTest, ModifiersAndIntervalFloor)
{
    IncomeStreamClass* stream = Manager.Create_Income_Stream(&Type, 17, 0);
    stream->Set_Base_Amount(100.0f);
    ModifierSourceClass source(5, &Type, -1, 0);
    stream->Get_Percentage_Modifiers().Add(0.5f, 1, source, nullptr, -1.0f);
    stream->Get_Absolute_Modifiers().Add(10.0f, 1, source, nullptr, -1.0f);
    EXPECT_FLOAT_EQ(stream->Get_Amount_Per_Interval(), 160.0f);

    stream->Set_Interval(0.2f);
    EXPECT_FLOAT_EQ(stream->Get_Interval_Seconds(), 1.0f);
    EXPECT_EQ(stream->Get_Interval_Frames(), 30);
    stream->Set_Interval(2.0f);
    stream->Get_Interval_Modifiers().Add(0.25f, 1, source, nullptr, -1.0f);
    EXPECT_FLOAT_EQ(stream->Get_Interval_Seconds(), 2.5f);
    EXPECT_EQ(stream->Get_Interval_Frames(), 75);

    // An expired modifier is dropped before the value is read.
    stream->Get_Absolute_Modifiers().Add(50.0f, 2, source, nullptr, 0.0f);
    Mode.Set_Current_Frame(1);
    EXPECT_FLOAT_EQ(stream->Get_Amount_Per_Interval(), 160.0f);
}

TEST_F(IncomeStreamTest, SplitModes)
{
    struct Case { int mode; float percentage; std::vector<int> recipients; std::vector<float> expected; const char* what; };
    const Case cases[] = {
        {0, 0.0f, {1, 2}, {0, 5, 5, 0}, "even split"},
        {1, 0.5f, {0, 1}, {5, 5, 0, 0}, "creator split with one other pays the whole share"},
        {1, 0.4f, {0, 1, 2}, {4, 3, 3, 0}, "creator split with two others"},
        {1, 0.5f, {1, 2}, {0, 5, 5, 0}, "creator owner not a recipient: evenly, nothing lost"},
        {1, 0.3f, {0}, {10, 0, 0, 0}, "creator owner alone takes it all"},
        {1, 1.0f, {0, 1}, {10, 0, 0, 0}, "a zero share is not paid"},
        {2, 0.0f, {1, 2, 3}, {0, 10, 10, 10}, "full amount to each"},
        {7, 0.0f, {1}, {0, 0, 0, 0}, "unknown mode pays nothing"},
    };
    for (const Case& c : cases) {
        for (int id = 0; id < 4; ++id) PlayerList.Get_Player_By_ID(id)->Add_Credits(-1e9f);
        IncomeStreamClass* stream = Manager.Create_Income_Stream(&Type, 17, 0);
        stream->Set_Split_Mode(c.mode);
        stream->Set_Creator_Split_Percentage(c.percentage);
        for (int id : c.recipients) ASSERT_TRUE(stream->Add_Recipient(id));
        stream->Distribute(10.0f);
        for (int id = 0; id < 4; ++id) EXPECT_FLOAT_EQ(Credits(id), c.expected[size_t(id)]) << c.what << ", player " << id;
        EXPECT_TRUE(Manager.Destroy_Income_Stream(stream));
    }
}

TEST_F(IncomeStreamTest, RecipientsAndManager)
{
    IncomeStreamClass* stream = Manager.Create_Income_Stream(&Type, 17, 0);
    EXPECT_FALSE(stream->Add_Recipient(-1));
    EXPECT_FALSE(stream->Add_Recipient(9));
    EXPECT_TRUE(stream->Add_Recipient(1));
    EXPECT_TRUE(stream->Add_Recipient(1));
    EXPECT_EQ(stream->Get_Recipients().size(), 1u);
    stream->Set_Creator_Split_Percentage(1.5f);
    stream->Set_Creator_Split_Percentage(-0.1f);
    stream->Set_Creator_Split_Percentage(0.25f);

    // A recipient whose player left is dropped before the share is divided.
    ASSERT_TRUE(stream->Add_Recipient(3));
    PlayerList.Reset(true);   // players 0 .. 2 come back, 3 is gone
    for (int id = 0; id < 3; ++id) PlayerList.Add_Player(L"Player", true, id, id, nullptr, nullptr);
    stream->Distribute(8.0f);
    EXPECT_FALSE(stream->Has_Recipient(3));
    EXPECT_FLOAT_EQ(Credits(1), 8.0f);

    IncomeStreamClass* other = Manager.Create_Income_Stream(&Type, 18, 2);
    other->Add_Recipient(2);
    EXPECT_EQ(Manager.Get_Streams_Of_Object(18), std::vector<IncomeStreamClass*>{other});
    EXPECT_EQ(Manager.Get_Streams_Of_Type_For_Player(&Type, 1), std::vector<IncomeStreamClass*>{stream});

    IncomeStreamManagerClass second;
    IncomeStreamClass* foreign = second.Create_Income_Stream(nullptr, IncomeStreamClass::INVALID_OBJECT_ID, -1);
    EXPECT_FALSE(Manager.Destroy_Income_Stream(foreign));
    EXPECT_FALSE(Manager.Destroy_Income_Stream(nullptr));
    EXPECT_EQ(Manager.Get_Count(), 2);

    // No recipients, or the setup phase: nothing is paid.
    IncomeStreamClass* idle = Manager.Create_Income_Stream(&Type, 19, 0);
    idle->Set_Base_Amount(30.0f);
    idle->Set_Interval(1.0f);
    Run(idle, 1, 5);
    EXPECT_FLOAT_EQ(Credits(0), 0.0f);
}

} // namespace
