#include "RTS/DiscreteDistribution.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class DiscreteDistributionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
        SyncRandom.Set_Seed(12345);
    }
    void TearDown() override { Reset_Asserts_For_Test(); }
};

} // namespace

TEST_F(DiscreteDistributionTest, WeightsAccumulateAndTheSearchSelectsByRunningTotal)
{
    DiscreteDistribution<std::string> distribution;
    EXPECT_FALSE(distribution.Insert("Zero", 0.0f));
    EXPECT_FALSE(distribution.Insert("Negative", -1.0f));
    EXPECT_TRUE(distribution.Insert("A", 1.0f));
    EXPECT_TRUE(distribution.Insert("B", 3.0f));
    EXPECT_EQ(distribution.Get_Count(), 2);
    EXPECT_EQ(distribution.Get_Total_Weight(), 4.0f);
    EXPECT_EQ(distribution.Get_Weight(0), 1.0f);
    EXPECT_EQ(distribution.Get_Weight(1), 3.0f);

    struct DrawCase
    {
        double R;
        int    Index;
    } cases[] = {{0.0, 0}, {0.5, 0}, {1.0, 0}, {1.0001, 1}, {4.0, 1}};
    for (const DrawCase& row : cases) {
        EXPECT_EQ(distribution.Find_Index(row.R), row.Index) << row.R;
    }

    distribution.Set_Last_Weight(1.0f);
    EXPECT_EQ(distribution.Get_Total_Weight(), 2.0f);
    distribution.Set_Last_Weight(0.0f);
    EXPECT_EQ(distribution.Get_Total_Weight(), 2.0f) << "a weight of 0 changes nothing";
}

TEST_F(DiscreteDistributionTest, EveryDrawTakesExactlyOneSynchronisedStep)
{
    DiscreteDistribution<std::string> single;
    single.Insert("Only", 2.0f);
    RandomClass mirror(12345);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(single.Get_Random_Value(), "Only");
        mirror.Next();
        EXPECT_EQ(SyncRandom.Get_Seed(), mirror.Get_Seed()) << "draw " << i;
    }

    // The drawn value is the one the step's r selects.
    DiscreteDistribution<int> many;
    for (int value = 0; value < 10; ++value) {
        many.Insert(value, static_cast<float>(value + 1));
    }
    for (int i = 0; i < 20; ++i) {
        RandomClass copy(SyncRandom.Get_Seed());
        float r = copy.Get(0.0f, many.Get_Total_Weight());
        EXPECT_EQ(many.Get_Random_Value(), many.Get_Value(many.Find_Index(r)));
        EXPECT_EQ(SyncRandom.Get_Seed(), copy.Get_Seed());
    }

    DiscreteDistribution<std::string> empty;
    uint32_t before = SyncRandom.Get_Seed();
    EXPECT_EQ(empty.Get_Random_Value(), "");
    EXPECT_EQ(SyncRandom.Get_Seed(), before) << "an empty distribution does not draw";
}
