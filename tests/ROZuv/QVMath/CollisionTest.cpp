// Classification tests and segment casts.
#include <gtest/gtest.h>

#include "ROZuv/QVMath/Collision.h"

namespace
{
    AABoxClass Box(const Vector3& center, const Vector3& extent)
    {
        AABoxClass b;
        b.Center = center;
        b.Extent = extent;
        return b;
    }

    const AABoxClass UNIT_BOX = Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
}

TEST(Classify, BoxAgainstBox)
{
    struct Row { float dx; float extent; int expected; };
    const Row rows[] = {
        { 2.0f, 1.0f, CULL_OVERLAP },       // touching
        { 2.001f, 1.0f, CULL_OUTSIDE },
        { 0.0f, 1.0f, CULL_OVERLAP },       // equal boxes are not inside
        { 0.0f, 0.5f, CULL_INSIDE },
        { 0.5f, 0.5f, CULL_OVERLAP },       // touching the boundary from inside
        { 0.4f, 0.5f, CULL_INSIDE },
    };
    for (const Row& row : rows) {
        AABoxClass b = Box(Vector3(row.dx, 0, 0), Vector3(row.extent, row.extent, row.extent));
        EXPECT_EQ(Classify_Box(UNIT_BOX, b), row.expected) << row.dx << " " << row.extent;
    }
}

TEST(Classify, PointsSpheresAndBoxesAgainstPlanes)
{
    PlaneClass p(Vector3(0, 0, 1), 0.0f);
    EXPECT_EQ(p.Classify_Point(Vector3(0, 0, 0.000005f)), CULL_ON_PLANE);
    EXPECT_EQ(p.Classify_Point(Vector3(0, 0, 0.0001f)), CULL_OUTSIDE);
    EXPECT_EQ(p.Classify_Point(Vector3(0, 0, -0.0001f)), CULL_INSIDE);
    EXPECT_EQ(p.Classify_Sphere(SphereClass(Vector3(0, 0, 2), 1)), CULL_OUTSIDE);
    EXPECT_EQ(p.Classify_Sphere(SphereClass(Vector3(0, 0, -2), 1)), CULL_INSIDE);
    EXPECT_EQ(p.Classify_Sphere(SphereClass(Vector3(0, 0, 0.5f), 1)), CULL_OVERLAP);
    EXPECT_EQ(Classify_Plane_Box(p, Box(Vector3(0, 0, 2), Vector3(1, 1, 1))), CULL_OUTSIDE);
    EXPECT_EQ(Classify_Plane_Box(p, Box(Vector3(0, 0, -2), Vector3(1, 1, 1))), CULL_INSIDE);
    EXPECT_EQ(Classify_Plane_Box(p, UNIT_BOX), CULL_OVERLAP);
    PlaneClass slanted(Vector3(-0.6f, 0.0f, -0.8f), 0.0f);
    EXPECT_EQ(Classify_Plane_Box(slanted, Box(Vector3(-3, 0, -3), Vector3(1, 1, 1))), CULL_OUTSIDE);
}

TEST(Classify, Frustum)
{
    FrustumClass f;
    f.Init_Orthographic(Matrix3D(true), Vector2(-1, -1), Vector2(1, 1), 1.0f, 10.0f);
    EXPECT_EQ(Frustum_Classify_Point(f, Vector3(0, 0, -5)), CULL_INSIDE);
    EXPECT_EQ(Frustum_Classify_Point(f, Vector3(1, 0, -5)), CULL_OVERLAP);     // on a side plane
    EXPECT_EQ(Frustum_Classify_Point(f, Vector3(2, 0, -5)), CULL_OUTSIDE);
    EXPECT_EQ(Frustum_Classify_Sphere(f, SphereClass(Vector3(0, 0, -5), 0.5f)), CULL_INSIDE);
    EXPECT_EQ(Frustum_Classify_Sphere(f, SphereClass(Vector3(0, 0, -5), 2.0f)), CULL_OVERLAP);
    EXPECT_EQ(Frustum_Classify_Sphere(f, SphereClass(Vector3(5, 0, -5), 2.0f)), CULL_OUTSIDE);

    int mask = 0;
    EXPECT_EQ(Frustum_Classify_Box(f, Box(Vector3(0, 0, -5), Vector3(0.5f, 0.5f, 0.5f)), mask), CULL_INSIDE);
    EXPECT_EQ(mask, 63);
    mask = 0;
    EXPECT_EQ(Frustum_Classify_Box(f, Box(Vector3(1, 0, -5), Vector3(0.5f, 0.5f, 0.5f)), mask), CULL_OVERLAP);
    EXPECT_EQ(mask, 63 & ~(1 << 2));
    // All six bits set: inside without testing, even for a box far away.
    mask = 63;
    EXPECT_EQ(Frustum_Classify_Box(f, Box(Vector3(100, 0, 0), Vector3(1, 1, 1)), mask), CULL_INSIDE);
}

TEST(Classify, SphereTouchesBox)
{
    Matrix3D identity(true);
    EXPECT_EQ(Sphere_Touches_Box(UNIT_BOX, identity, SphereClass(Vector3(2, 0, 0), 1.0f)), CULL_OVERLAP);
    EXPECT_EQ(Sphere_Touches_Box(UNIT_BOX, identity, SphereClass(Vector3(0, 0, 0), 0.1f)), CULL_OVERLAP);
    // A miss is outside, never "inside".
    EXPECT_EQ(Sphere_Touches_Box(UNIT_BOX, identity, SphereClass(Vector3(2, 2, 0), 1.0f)), CULL_OUTSIDE);
    EXPECT_EQ(Sphere_Touches_Box(UNIT_BOX, identity, SphereClass(Vector3(3, 0, 0), 1.0f)), CULL_OUTSIDE);
}

TEST(SegmentCast, Box)
{
    LineSegClass through(Vector3(-2, 0, 0), Vector3(2, 0, 0));
    SweepResultStruct result;
    ASSERT_TRUE(Collide_Segment_Box(through, UNIT_BOX, &result));
    EXPECT_EQ(result.Fraction, 0.25f);
    EXPECT_EQ(result.Normal, Vector3(-1, 0, 0));
    EXPECT_EQ(result.ContactPoint, Vector3(-1, 0, 0));
    EXPECT_FALSE(result.StartInside);

    SweepResultStruct inside;
    inside.Fraction = 0.6f;
    ASSERT_TRUE(Collide_Segment_Box(LineSegClass(Vector3(0, 0, 0), Vector3(2, 0, 0)), UNIT_BOX, &inside));
    EXPECT_TRUE(inside.StartInside);
    EXPECT_EQ(inside.Fraction, 0.6f);

    SweepResultStruct nearer;
    nearer.Fraction = 0.2f;
    EXPECT_FALSE(Collide_Segment_Box(through, UNIT_BOX, &nearer));
    EXPECT_EQ(nearer.Fraction, 0.2f);
    EXPECT_EQ(nearer.Normal, Vector3(0, 0, 1));

    SweepResultStruct face;
    EXPECT_TRUE(Collide_Segment_Box(LineSegClass(Vector3(-2, 1, 0), Vector3(2, 1, 0)), UNIT_BOX, &face));

    SweepResultStruct at_end;
    EXPECT_FALSE(Collide_Segment_Box(LineSegClass(Vector3(-3, 0, 0), Vector3(-1, 0, 0)), UNIT_BOX, &at_end));
    SweepResultStruct miss;
    EXPECT_FALSE(Collide_Segment_Box(LineSegClass(Vector3(-2, 3, 0), Vector3(2, 3, 0)), UNIT_BOX, &miss));
    SweepResultStruct away;
    EXPECT_FALSE(Collide_Segment_Box(LineSegClass(Vector3(-2, 0, 0), Vector3(-4, 0, 0)), UNIT_BOX, &away));

    // From above: entry through the top face.
    SweepResultStruct top;
    ASSERT_TRUE(Collide_Segment_Box(LineSegClass(Vector3(0.5f, 0, 5), Vector3(0.5f, 0, -5)), UNIT_BOX, &top));
    EXPECT_EQ(top.Fraction, 0.4f);
    EXPECT_EQ(top.Normal, Vector3(0, 0, 1));
}

TEST(SegmentCast, OrientedBox)
{
    Matrix3D m(true);
    m.Set_Translation(Vector3(10, 0, 0));
    m.Rotate_Z(1.5707964f);
    SweepResultStruct result;
    ASSERT_TRUE(Collide_Segment_Oriented_Box(LineSegClass(Vector3(10, -4, 0), Vector3(10, 4, 0)),
                                             Box(Vector3(0, 0, 0), Vector3(2, 1, 1)), m, &result));
    // The box's long local X now runs along world Y: entered at y = -2.
    EXPECT_NEAR(result.Fraction, 0.25f, 1e-6f);
    EXPECT_NEAR(result.ContactPoint.Y, -2.0f, 1e-5f);
    EXPECT_NEAR(result.Normal.Y, -1.0f, 1e-5f);
}

// One record serves a cast against many shapes and keeps the nearest hit. A cast that
// starts inside an oriented box, or that hits it without asking for the contact, must
// leave the values an earlier, nearer hit put into the record as they are: they are in
// world space already.
TEST(SegmentCast, OrientedBoxLeavesAnEarlierHitAlone)
{
    Matrix3D m(true);
    m.Set_Translation(Vector3(10, 0, 0));
    m.Rotate_X(1.5707964f);
    const AABoxClass box = Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    const Vector3 earlier_normal(0, 0, 1);
    const Vector3 earlier_contact(3, 4, 5);

    SweepResultStruct inside;
    inside.Fraction = 0.1f;
    inside.Normal = earlier_normal;
    inside.ContactPoint = earlier_contact;
    EXPECT_TRUE(Collide_Segment_Oriented_Box(LineSegClass(Vector3(10, 0, 0), Vector3(14, 0, 0)), box, m, &inside));
    EXPECT_TRUE(inside.StartInside);
    EXPECT_EQ(inside.Fraction, 0.1f);
    EXPECT_EQ(inside.Normal, earlier_normal);
    EXPECT_EQ(inside.ContactPoint, earlier_contact);

    // A hit of its own without the contact: the normal is this cast's, the contact not.
    SweepResultStruct no_contact;
    no_contact.Set_Compute_Contact(false);
    no_contact.ContactPoint = earlier_contact;
    ASSERT_TRUE(Collide_Segment_Oriented_Box(LineSegClass(Vector3(10, 0, 4), Vector3(10, 0, -4)), box, m, &no_contact));
    EXPECT_NEAR(no_contact.Fraction, 0.375f, 1e-6f);
    EXPECT_NEAR(no_contact.Normal.Z, 1.0f, 1e-5f);
    EXPECT_EQ(no_contact.ContactPoint, earlier_contact);
}

TEST(SegmentCast, Sphere)
{
    SphereClass sphere(Vector3(0, 0, 0), 1.0f);
    SweepResultStruct result;
    ASSERT_TRUE(Collide_Segment_Sphere(LineSegClass(Vector3(-2, 0, 0), Vector3(2, 0, 0)), sphere, &result));
    EXPECT_FLOAT_EQ(result.Fraction, 0.75f);
    EXPECT_EQ(result.ContactPoint, Vector3(1, 0, 0));
    EXPECT_EQ(result.Normal, Vector3(1, 0, 0));
    SweepResultStruct miss;
    EXPECT_FALSE(Collide_Segment_Sphere(LineSegClass(Vector3(-2, 2, 0), Vector3(2, 2, 0)), sphere, &miss));
    SweepResultStruct zero;
    EXPECT_FALSE(Collide_Segment_Sphere(LineSegClass(Vector3(0, 0, 0), Vector3(0, 0, 0)), sphere, &zero));
}

TEST(SegmentCast, Plane)
{
    PlaneClass ground(Vector3(0, 0, 1), 0.0f);
    SweepResultStruct result;
    ASSERT_TRUE(Collide_Segment_Plane(LineSegClass(Vector3(0, 0, 4), Vector3(0, 0, -4)), ground, &result));
    EXPECT_EQ(result.Fraction, 0.5f);
    EXPECT_EQ(result.ContactPoint, Vector3(0, 0, 0));
    SweepResultStruct on;
    EXPECT_FALSE(Collide_Segment_Plane(LineSegClass(Vector3(0, 0, 0), Vector3(0, 0, -4)), ground, &on));
    SweepResultStruct parallel;
    EXPECT_FALSE(Collide_Segment_Plane(LineSegClass(Vector3(0, 0, 1), Vector3(5, 0, 1)), ground, &parallel));
}

TEST(SegmentCast, TriangleKeepsTheNearestHit)
{
    Vector3 a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
    TriangleClass low(&a, &b, &c);
    Vector3 a2(0, 0, 2), b2(4, 0, 2), c2(0, 4, 2);
    TriangleClass high(&a2, &b2, &c2);

    SweepResultStruct result;
    LineSegClass up(Vector3(1, 1, -2), Vector3(1, 1, 6));
    ASSERT_TRUE(Collide_Segment_Triangle(up, high, &result));
    EXPECT_EQ(result.Fraction, 0.5f);
    ASSERT_TRUE(Collide_Segment_Triangle(up, low, &result));     // nearer
    EXPECT_EQ(result.Fraction, 0.25f);
    EXPECT_FALSE(Collide_Segment_Triangle(up, high, &result));   // farther than the kept hit
    EXPECT_EQ(result.Fraction, 0.25f);
    // Hit from behind: the normal is still E1 x E2.
    EXPECT_NEAR(result.Normal.Z, 1.0f, 1e-5f);
    EXPECT_EQ(result.ContactPoint, Vector3(1, 1, 0));

    SweepResultStruct outside;
    EXPECT_FALSE(Collide_Segment_Triangle(LineSegClass(Vector3(3, 3, -1), Vector3(3, 3, 1)), low, &outside));
}

TEST(RayFrame, AxesFollowTheDirection)
{
    Matrix3D m;
    Make_Ray_Frame(Vector3(1, 2, 3), Vector3(0, 1, 0), &m);
    Vector3 x, y, z;
    m.Get_Axes(&x, &y, &z);
    EXPECT_NEAR(y.Y, 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot_Product(x, y), 0.0f, 1e-6f);
    EXPECT_NEAR(Vector3::Dot_Product(z, y), 0.0f, 1e-6f);
    EXPECT_EQ(m.Get_Translation(), Vector3(1, 2, 3));
}
