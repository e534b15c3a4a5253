// Vectors, boxes, segments, triangles and the direction tables.
#include <gtest/gtest.h>

#include <cmath>

#include "ROZuv/QVMath/AABox.h"
#include "ROZuv/QVMath/CollisionTest.h"
#include "ROZuv/QVMath/DirectionTable.h"
#include "ROZuv/QVMath/HaltonSequence.h"
#include "ROZuv/QVMath/LineSeg.h"
#include "ROZuv/QVMath/Triangle.h"
#include "ROZuv/QVMath/Vector3.h"

TEST(Vector3, NormalizeLeavesZeroAlone)
{
    Vector3 zero(0.0f, 0.0f, 0.0f);
    zero.Normalize();
    EXPECT_EQ(zero, Vector3(0.0f, 0.0f, 0.0f));
    Vector3 zero2(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(zero2.Normalize_Get_Length(), 0.0f);
    EXPECT_EQ(zero2, Vector3(0.0f, 0.0f, 0.0f));

    Vector3 v(3.0f, 0.0f, 4.0f);
    EXPECT_EQ(v.Normalize_Get_Length(), 5.0f);
    EXPECT_NEAR(v.Length(), 1.0f, 1e-6f);
    Vector3 w(3.0f, 0.0f, 4.0f);
    w.Normalize();
    EXPECT_NEAR(w.X, 0.6f, 1e-5f);
    EXPECT_NEAR(w.Z, 0.8f, 1e-5f);
}

TEST(Vector3, ArithmeticAndComparison)
{
    Vector3 a(1.0f, 2.0f, 3.0f);
    Vector3 b(4.0f, 5.0f, 6.0f);
    EXPECT_EQ(a + b, Vector3(5.0f, 7.0f, 9.0f));
    EXPECT_EQ(b - a, Vector3(3.0f, 3.0f, 3.0f));
    EXPECT_EQ(2.0f * a, Vector3(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(Vector3::Dot_Product(a, b), 32.0f);
    EXPECT_EQ(Vector3::Cross_Product(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
    EXPECT_EQ(Vector3::Cross_Product(a, b), Vector3(-3.0f, 6.0f, -3.0f));
    Vector3 c = a;
    Vector3 copy = (c += b);
    EXPECT_EQ(copy, c);
    Vector3 lerped;
    Vector3::Lerp(a, b, 0.5f, &lerped);
    EXPECT_EQ(lerped, Vector3(2.5f, 3.5f, 4.5f));
    EXPECT_EQ(a[2], 3.0f);

    Vector3 n1(NAN, 0.0f, 0.0f);
    Vector3 n2(NAN, 0.0f, 0.0f);
    EXPECT_FALSE(n1 == n2);
    EXPECT_EQ(Vector3(Vector2(1.0f, 2.0f)), Vector3(1.0f, 2.0f, 0.0f));
}

TEST(Vector3, RotateZTurnsCounterClockwise)
{
    Vector3 v(1.0f, 0.0f, 7.0f);
    v.Rotate_Z(1.5707964f);
    EXPECT_NEAR(v.X, 0.0f, 1e-6f);
    EXPECT_NEAR(v.Y, 1.0f, 1e-6f);
    EXPECT_EQ(v.Z, 7.0f);
}

TEST(Vector3, InterpolateAtHeight)
{
    Vector3 p(0.0f, 0.0f, 10.0f);
    Vector3 q(10.0f, 20.0f, 0.0f);
    EXPECT_FLOAT_EQ(Interpolate_X_At_Z(5.0f, p, q), 5.0f);
    EXPECT_FLOAT_EQ(Interpolate_Y_At_Z(0.0f, p, q), 20.0f);
}

TEST(AABox, CornersInAnyOrderAndContainment)
{
    AABoxClass a(Vector3(4.0f, 0.0f, 2.0f), Vector3(0.0f, 2.0f, 0.0f));
    AABoxClass b(Vector3(0.0f, 2.0f, 0.0f), Vector3(4.0f, 0.0f, 2.0f));
    EXPECT_EQ(a.Center, Vector3(2.0f, 1.0f, 1.0f));
    EXPECT_EQ(a.Extent, Vector3(2.0f, 1.0f, 1.0f));
    EXPECT_EQ(b.Center, a.Center);
    EXPECT_EQ(b.Extent, a.Extent);
    EXPECT_EQ(a.Get_Min_X(), 0.0f);
    EXPECT_EQ(a.Get_Max_Y(), 2.0f);

    EXPECT_TRUE(a.Contains_XY(Vector3(4.0f, 2.0f, 0.0f)));       // on a corner
    EXPECT_TRUE(a.Contains_XY(Vector3(1.0f, 1.0f, 1000.0f)));    // Z ignored
    EXPECT_FALSE(a.Contains_XY(Vector3(4.001f, 1.0f, 1.0f)));
}

TEST(LineSeg, DerivedMembers)
{
    LineSegClass s(Vector3(1.0f, 1.0f, 1.0f), Vector3(4.0f, 5.0f, 1.0f));
    EXPECT_EQ(s.Dir, Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(s.Length2, 25.0f);
    EXPECT_EQ(s.Length, 5.0f);
    EXPECT_NEAR(s.DirN.X, 0.6f, 1e-6f);
    Vector3 point;
    s.Compute_Point(0.5f, &point);
    EXPECT_EQ(point, Vector3(2.5f, 3.0f, 1.0f));
    s.Compute_Point(0.5f, NULL);
}

TEST(SweepResult, Defaults)
{
    SweepResultStruct result;
    EXPECT_TRUE(result.ComputeContact);
    EXPECT_FALSE(result.StartInside);
    EXPECT_EQ(result.Fraction, 1.0f);
    EXPECT_EQ(result.Normal, Vector3(0.0f, 0.0f, 1.0f));
    LineSegmentCollisionTestStruct test(&result, 3, Vector3(0, 0, 0), Vector3(0, 0, 2));
    EXPECT_EQ(test.Result, &result);
    EXPECT_EQ(test.CollidedObject, nullptr);
    EXPECT_EQ(test.CheckMask, 0);
    EXPECT_EQ(test.CollisionType, 3);
    EXPECT_EQ(test.LineSeg.Length, 2.0f);
}

namespace
{
    struct TriangleFixture
    {
        TriangleFixture(const Vector3& offset)
            : A(Vector3(0, 0, 0) + offset), B(Vector3(4, 0, 0) + offset), C(Vector3(0, 4, 0) + offset),
              Triangle(&A, &B, &C) {}
        Vector3 A, B, C;
        TriangleClass Triangle;
    };
}

TEST(Triangle, RayTestIsOneSidedAndIgnoresTheOriginSide)
{
    TriangleFixture f(Vector3(0, 0, 0));
    Vector3 out;
    // Counter-clockwise seen from +Z: a ray coming down sees the front face.
    ASSERT_TRUE(f.Triangle.Ray_Test(Vector3(1, 1, 5), Vector3(0, 0, -1), &out));
    EXPECT_FLOAT_EQ(out.X, 5.0f);
    EXPECT_FLOAT_EQ(out.Y, 0.25f);
    EXPECT_FLOAT_EQ(out.Z, 0.25f);
    // From below it sees the back face (det < 0): no hit.
    EXPECT_FALSE(f.Triangle.Ray_Test(Vector3(1, 1, -5), Vector3(0, 0, 1), &out));
    // A triangle behind the origin along the line also counts.
    ASSERT_TRUE(f.Triangle.Ray_Test(Vector3(1, 1, -5), Vector3(0, 0, -1), &out));
    EXPECT_FLOAT_EQ(out.X, -5.0f);
    EXPECT_FALSE(f.Triangle.Ray_Test(Vector3(5, 5, 5), Vector3(0, 0, -1), NULL));
}

TEST(Triangle, SegmentTestOnlyReachesForward)
{
    TriangleFixture f(Vector3(0, 0, 0));
    Vector3 point;
    float fraction = -1.0f;
    LineSegClass down(Vector3(1, 1, 5), Vector3(1, 1, -5));
    ASSERT_TRUE(f.Triangle.Segment_Test(down, &point, &fraction));
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    EXPECT_NEAR(point.X, 1.0f, 1e-6f);
    EXPECT_NEAR(point.Z, 0.0f, 1e-6f);

    // Too short to reach.
    LineSegClass short_down(Vector3(1, 1, 5), Vector3(1, 1, 1));
    EXPECT_FALSE(f.Triangle.Segment_Test(short_down, &point, &fraction));
    // The triangle lies behind the start, within the segment's length: no hit.
    LineSegClass away(Vector3(1, 1, -1), Vector3(1, 1, -6));
    EXPECT_FALSE(f.Triangle.Segment_Test(away, &point, &fraction));
}

TEST(Triangle, BarycentricPoint)
{
    TriangleFixture f(Vector3(0, 0, 0));
    Vector3 out;
    f.Triangle.Barycentric_Point(Vector3(0.5f, 0.25f, 0.25f), &out);
    EXPECT_EQ(out, Vector3(1.0f, 1.0f, 0.0f));
}

TEST(Triangle, ContainsPointWhereverTheTriangleSits)
{
    // The same triangle and probes, shifted: the answers must not change.
    for (const Vector3& offset : { Vector3(0, 0, 0), Vector3(-2, -2, 0), Vector3(100, -50, 3), Vector3(-1, -1, 0) }) {
        SCOPED_TRACE(offset.X);
        TriangleFixture f(offset);
        EXPECT_TRUE(f.Triangle.Contains_Point(f.A));
        EXPECT_TRUE(f.Triangle.Contains_Point(f.B));
        EXPECT_TRUE(f.Triangle.Contains_Point(Vector3(1, 1, 0) + offset));
        EXPECT_TRUE(f.Triangle.Contains_Point(Vector3(2, 0, 0) + offset));       // on an edge
        EXPECT_FALSE(f.Triangle.Contains_Point(Vector3(3, 3, 0) + offset));      // beyond the long edge
        EXPECT_FALSE(f.Triangle.Contains_Point(Vector3(-2, 1, 0) + offset));
        EXPECT_FALSE(f.Triangle.Contains_Point(Vector3(10, 10, 0) + offset));
    }
}

TEST(Triangle, HeronArea)
{
    EXPECT_NEAR(Triangle_Area(Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(0, 3, 0)), 6.0f, 1e-5f);
    EXPECT_NEAR(Triangle_Area2(Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(0, 3, 0)), 36.0, 1e-4);
    // Collinear: a product that rounds below zero gives 0, never NaN.
    float degenerate = Triangle_Area(Vector3(0, 0, 0), Vector3(0.1f, 0.7f, 0.3f), Vector3(0.3f, 2.1f, 0.9f));
    EXPECT_FALSE(std::isnan(degenerate));
    EXPECT_NEAR(degenerate, 0.0f, 1e-3f);
}

TEST(DirectionTables, HaltonSequence)
{
    HaltonSequenceClass h(2, 0);
    const float expected[] = { 0.0f, 0.5f, 0.25f, 0.75f, 0.125f };
    for (float e : expected) EXPECT_EQ(h.Next(), e);
    HaltonSequenceClass h3(3, 1);
    EXPECT_FLOAT_EQ(h3.Next(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(h3.Next(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(h3.Next(), 1.0f / 9.0f);
}

TEST(DirectionTables, EncodingAndDecoding)
{
    Vector3 up(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(Byte_To_Direction_Sphere(0), up);
    EXPECT_EQ(Direction_To_Byte_Sphere(up), 0);
    EXPECT_EQ(Byte_To_Direction_Hemisphere(0), Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Direction_To_Byte_Hemisphere(up), 255);
    EXPECT_EQ(Direction_To_Byte_Cosine_Hemisphere(up), 255);
    for (int i = 0; i < 256; ++i) {
        EXPECT_NEAR(Byte_To_Direction_Sphere((uint8_t)i).Length(), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(Byte_To_Direction_Hemisphere((uint8_t)i).Length(), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(Byte_To_Direction_Cosine_Hemisphere((uint8_t)i).Length(), 1.0f, 1e-5f) << i;
        EXPECT_GE(Byte_To_Direction_Hemisphere((uint8_t)i).Z, 0.0f);
    }
    // A table entry encodes to itself or an earlier identical entry.
    const Vector3& d = Byte_To_Direction_Cosine_Hemisphere(77);
    EXPECT_EQ(Byte_To_Direction_Cosine_Hemisphere(Direction_To_Byte_Cosine_Hemisphere(d)), d);
}

TEST(DirectionTables, SampleEntryFollowsTheSequences)
{
    const Vector3& s1 = Byte_To_Direction_Sphere(1);        // a = 0.5, b = 1/3
    EXPECT_FLOAT_EQ(s1.X, 2.0f * -1.0f * std::sqrt((1.0f / 3.0f) * (2.0f / 3.0f)));
    EXPECT_NEAR(s1.Y, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(s1.Z, 1.0f / 3.0f);
}
