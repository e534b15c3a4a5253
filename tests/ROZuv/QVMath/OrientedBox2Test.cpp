// Oriented 2-D boxes: the footprints of movement and path finding.
#include <gtest/gtest.h>

#include <cmath>

#include "ROZuv/QVMath/OrientedBox2.h"

namespace
{
    OrientedBox2Class Axis_Box(float cx, float cy, float ex, float ey)
    {
        return OrientedBox2Class(Vector2(cx, cy), Vector2(ex, ey), Vector2(1, 0), Vector2(0, 1));
    }
}

TEST(OrientedBox2, Construction)
{
    OrientedBox2Class plain;
    EXPECT_EQ(plain.Axes[0].X, 1.0f);
    EXPECT_EQ(plain.Axes[1].Y, 1.0f);
    EXPECT_EQ(plain.Extents.X, 0.0f);
    OrientedBox2Class from_rect(RectClass(2, 4, 6, 8));
    EXPECT_EQ(from_rect.Center.X, 5.0f);
    EXPECT_EQ(from_rect.Center.Y, 8.0f);
    EXPECT_EQ(from_rect.Extents.X, 3.0f);
    EXPECT_EQ(from_rect.Extents.Y, 4.0f);
    OrientedBox2Class negative(Vector2(0, 0), Vector2(-1, 1), Matrix2());
    EXPECT_EQ(negative.Extents.X, -1.0f);     // asserted, stored unchanged
}

TEST(OrientedBox2, Geometry)
{
    const float s = 0.70710678f;
    OrientedBox2Class b(Vector2(0, 0), Vector2(1, 1), Vector2(s, s), Vector2(-s, s));
    RectClass r = b.Get_Bounding_Rect();
    EXPECT_NEAR(r.X, -1.414f, 1e-3f);
    EXPECT_NEAR(r.Y, -1.414f, 1e-3f);
    EXPECT_NEAR(r.Width, 2.828f, 1e-3f);
    EXPECT_NEAR(r.Height, 2.828f, 1e-3f);

    OrientedBox2Class a = Axis_Box(1, 2, 3, 1);
    EXPECT_EQ(a.Project(Vector2(1, 0)), 3.0f);
    EXPECT_EQ(a.Project(Vector2(0, -1)), 1.0f);
    Vector2 corner = a.Get_Corner(OrientedBox2Class::CORNER_PLUS_MINUS);
    EXPECT_EQ(corner.X, 4.0f);
    EXPECT_EQ(corner.Y, 1.0f);
    EXPECT_TRUE(a.Contains_Point(corner));
    EXPECT_FALSE(a.Contains_Point(Vector2(4.01f, 2.0f)));
    Vector2 local = a.To_Local(Vector2(2, 3));
    EXPECT_EQ(local.X, 1.0f);
    EXPECT_EQ(local.Y, 1.0f);
    Vector2 side = a.Get_Side_Center(OrientedBox2Class::SIDE_MINUS_X);
    EXPECT_EQ(side.X, -2.0f);
    Ray2Class ray = a.Get_Side_Ray(OrientedBox2Class::SIDE_PLUS_Y);
    EXPECT_EQ(ray.Origin.Y, 3.0f);
    EXPECT_EQ(ray.Direction.Y, -1.0f);
    EXPECT_EQ(a.Point_On_Top_Side(0.5f).Y, 3.0f);
    EXPECT_EQ(a.Point_On_Bottom_Side(0.5f).X, 1.5f);

    Vector2 one_point(1, 1);
    RectClass empty = Bounding_Rect_Of_Points(&one_point, 1);
    EXPECT_EQ(empty.Width, 0.0f);
    EXPECT_EQ(empty.X, 0.0f);
}

TEST(OrientedBox2, OverlapMeasures)
{
    OrientedBox2Class a = Axis_Box(0, 0, 1, 1);
    struct Row { OrientedBox2Class b; bool intersects; float ratio; float depth; float separation; };
    const Row rows[] = {
        { Axis_Box(0, 0, 1, 1), true, 1.0f, 1.0f, 0.0f },
        { Axis_Box(2, 0, 1, 1), true, 0.0f, 0.0f, 0.0f },        // touching exactly
        { Axis_Box(1, 0, 1, 1), true, 0.5f, 1.0f, 0.0f },
        { Axis_Box(1.5f, 0, 1, 1), true, 0.25f, 0.5f, 0.0f },
        { Axis_Box(5, 0, 1, 1), false, 0.0f, 0.0f, 3.0f },
        { Axis_Box(0, -4, 1, 2), false, 0.0f, 0.0f, 1.0f },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.b.Center.X + row.b.Center.Y);
        EXPECT_EQ(a.Intersects(row.b), row.intersects);
        EXPECT_FLOAT_EQ(a.Overlap_Ratio(row.b), row.ratio);
        EXPECT_FLOAT_EQ(a.Overlap_Depth_Ratio(row.b), row.depth);
        EXPECT_FLOAT_EQ(a.Separation(row.b), row.separation);
    }
    // A rotated box whose corner pokes into the square.
    const float s = 0.70710678f;
    OrientedBox2Class diamond(Vector2(2.2f, 0), Vector2(1, 1), Vector2(s, s), Vector2(-s, s));
    EXPECT_TRUE(a.Intersects(diamond));
    OrientedBox2Class far_diamond(Vector2(2.5f, 0), Vector2(1, 1), Vector2(s, s), Vector2(-s, s));
    EXPECT_FALSE(a.Intersects(far_diamond));
}
