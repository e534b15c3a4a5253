#include "RTS/CubicInterpolator.h"
#include "RTS/LinearInterpolator.h"

#include "ROZuv/Assert.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

class InterpolatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
    }
    void TearDown() override { Reset_Asserts_For_Test(); }
};

} // namespace

TEST_F(InterpolatorTest, LinearIsStraightBetweenItsPointsAndZeroOutside)
{
    LinearInterpolator in_order;
    in_order.Add_Point(0.0f, 0.0f);
    in_order.Add_Point(10.0f, 100.0f);
    LinearInterpolator reversed;
    reversed.Add_Point(10.0f, 100.0f);
    reversed.Add_Point(0.0f, 0.0f);

    struct ValueCase
    {
        float X;
        float Y;
    } cases[] = {{2.5f, 25.0f}, {0.0f, 0.0f}, {10.0f, 100.0f}, {11.0f, 0.0f}, {-1.0f, 0.0f}};
    for (LinearInterpolator* curve : {&in_order, &reversed}) {
        for (const ValueCase& row : cases) {
            EXPECT_EQ(curve->Get_Value(row.X), row.Y) << row.X;
        }
        float min_x = -5.0f;
        float max_x = -5.0f;
        curve->Get_X_Range(min_x, max_x);
        EXPECT_EQ(min_x, 0.0f);
        EXPECT_EQ(max_x, 10.0f);
    }

    LinearInterpolator empty;
    EXPECT_EQ(empty.Get_Value(1.0f), 0.0f);
    float min_x = 3.0f;
    float max_x = 4.0f;
    empty.Get_X_Range(min_x, max_x);
    EXPECT_EQ(min_x, 3.0f) << "left untouched";
    EXPECT_EQ(max_x, 4.0f);
}

TEST_F(InterpolatorTest, EqualXKeepTheOrderTheyWereAddedIn)
{
    LinearInterpolator step;
    step.Add_Point(5.0f, 1.0f);
    step.Add_Point(0.0f, 0.0f);
    step.Add_Point(5.0f, 2.0f);
    step.Add_Point(10.0f, 3.0f);
    step.Add_Point(5.0f, 9.0f);
    EXPECT_EQ(step.Get_Value(5.0f), 1.0f) << "the first of the equal points, as added";
    EXPECT_EQ(step.Get_Point(1).Y, 1.0f);
    EXPECT_EQ(step.Get_Point(2).Y, 2.0f);
    EXPECT_EQ(step.Get_Point(3).Y, 9.0f);
}

TEST_F(InterpolatorTest, CubicIsANaturalSplineClampedOutsideItsPoints)
{
    CubicInterpolator curve;
    curve.Add_Point(2.0f, 0.0f);
    curve.Add_Point(0.0f, 0.0f);
    curve.Add_Point(1.0f, 1.0f);
    EXPECT_EQ(curve.Get_Value(0.5f), 0.6875f);
    EXPECT_EQ(curve.Get_Point(1).Y2, -3.0f);
    EXPECT_EQ(curve.Get_Point(0).Y2, 0.0f);
    EXPECT_EQ(curve.Get_Point(2).Y2, 0.0f);
    EXPECT_EQ(curve.Get_Value(3.0f), 0.0f) << "the last y";
    EXPECT_EQ(curve.Get_Value(-1.0f), 0.0f) << "the first y";

    CubicInterpolator line;
    line.Add_Point(0.0f, 0.0f);
    line.Add_Point(10.0f, 10.0f);
    EXPECT_EQ(line.Get_Value(4.0f), 4.0f);

    CubicInterpolator empty;
    EXPECT_EQ(empty.Get_Value(1.0f), 0.0f) << "reported, no crash";
    CubicInterpolator single;
    single.Add_Point(3.0f, 7.0f);
    EXPECT_EQ(single.Get_Value(-10.0f), 7.0f);
    EXPECT_EQ(single.Get_Value(10.0f), 7.0f);

    // Adding a point after a query prepares the curve again.
    line.Add_Point(5.0f, 0.0f);
    EXPECT_NE(line.Get_Value(4.0f), 4.0f);
    line = CubicInterpolator();
    EXPECT_EQ(line.Get_Point_Count(), 0) << "a curve resets by assignment";
}
