#include "ROZuv/LiteVector.h"

#include "support/RecordingLog.h"
#include "ROZuv/Assert.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class LiteVectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
    }
    void TearDown() override { Reset_Asserts_For_Test(); }

    bool Reported(const char* expression) const { return Log.Contains(std::string("Expr: ") + expression + "\r\n"); }

    RecordingLog Log;
};

TEST_F(LiteVectorTest, GrowsFromTheInlineSlotByDoublingAndClearsBackToIt)
{
    LiteVector<int*> list;
    EXPECT_EQ(list.Get_Capacity(), 1);
    int values[5] = {};
    const int expected_capacity[5] = {1, 2, 4, 4, 8};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(list.Add(&values[i]));
        EXPECT_EQ(list.Get_Capacity(), expected_capacity[i]) << "after add " << i;
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i], &values[i]);
    list.Clear();
    EXPECT_EQ(list.Get_Count(), 0);
    EXPECT_EQ(list.Get_Capacity(), 1);
    EXPECT_EQ(list.Find(&values[0]), -1);
}

TEST_F(LiteVectorTest, InsertDeleteAndFindKeepOrder)
{
    LiteVector<int*> list;
    int a = 0, b = 0, c = 0, d = 0;
    list.Add(&a);
    list.Add(&b);
    list.Insert(&c, 0);   // c a b
    list.Insert(&d, 2);   // c a d b
    const int* expected[] = {&c, &a, &d, &b};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list[i], expected[i]) << i;
    EXPECT_EQ(list.Find(&d), 2);
    EXPECT_TRUE(list.Delete(0));   // a d b
    EXPECT_FALSE(list.Delete(3));
    EXPECT_FALSE(list.Delete(-1));
    EXPECT_EQ(list.Find(&c), -1);
    EXPECT_EQ(list.Find(&b), 2);
}

// The count is 8 bits wide: the 128th entry is refused instead of wrapping the count.
TEST_F(LiteVectorTest, RefusesTheEntryPastOneHundredTwentySeven)
{
    LiteVector<int*> list;
    int values[128] = {};
    for (int i = 0; i < 127; ++i) ASSERT_TRUE(list.Add(&values[i])) << i;
    EXPECT_EQ(list.Get_Count(), 127);
    EXPECT_FALSE(list.Add(&values[127]));
    EXPECT_FALSE(list.Insert(&values[127], 0));
    EXPECT_EQ(list.Get_Count(), 127);
    EXPECT_EQ(list[126], &values[126]);
    EXPECT_TRUE(Reported("ActiveCount < MAX_COUNT"));
}

TEST_F(LiteVectorTest, ReserveGrowsOnceAndOutOfRangeAccessIsReported)
{
    LiteVector<int*> list;
    list.Reserve(40);
    EXPECT_EQ(list.Get_Capacity(), 40);
    list.Reserve(500);
    EXPECT_EQ(list.Get_Capacity(), 127);
    int a = 0;
    list.Add(&a);
    EXPECT_EQ(list[5], &a);   // reported, answers the first slot
    EXPECT_TRUE(Reported("index < ActiveCount"));
}

} // namespace
