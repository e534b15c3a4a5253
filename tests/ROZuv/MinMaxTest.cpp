#include "ROZuv/MinMax.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MinMaxTest, ClampTestsTheLowerBoundFirst)
{
    struct CaseStruct
    {
        int Value, Min, Max, Expected;
    };
    const CaseStruct cases[] = {
        {5, 0, 10, 5}, {-3, 0, 10, 0}, {12, 0, 10, 10}, {0, 0, 10, 0}, {10, 0, 10, 10},
        {5, 10, 0, 10},   // inverted range: below min wins
        {-5, 10, 0, 10},
    };
    for (const CaseStruct& row : cases) {
        EXPECT_EQ(Clamp(row.Value, row.Min, row.Max), row.Expected)
            << "Clamp(" << row.Value << ", " << row.Min << ", " << row.Max << ")";
        EXPECT_EQ(Clamp(static_cast<float>(row.Value), static_cast<float>(row.Min),
                        static_cast<float>(row.Max)),
                  static_cast<float>(row.Expected))
            << "float Clamp(" << row.Value << ", " << row.Min << ", " << row.Max << ")";
    }
    EXPECT_TRUE(std::isnan(Clamp(std::nanf(""), 0.0f, 1.0f))) << "NaN comes back unchanged";
    EXPECT_EQ(Clamp(0.25f, 0.0f, 1.0f), 0.25f);
}
