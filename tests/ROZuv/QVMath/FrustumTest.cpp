// View frusta and planes.
#include <gtest/gtest.h>

#include "ROZuv/QVMath/Collision.h"
#include "ROZuv/QVMath/Frustum.h"

namespace
{
    void Expect_Near(const Vector3& a, const Vector3& b, float tolerance = 1e-5f)
    {
        EXPECT_NEAR(a.X, b.X, tolerance);
        EXPECT_NEAR(a.Y, b.Y, tolerance);
        EXPECT_NEAR(a.Z, b.Z, tolerance);
    }

    bool Inside_All(const FrustumClass& f, const Vector3& p)
    {
        for (int i = 0; i < 6; ++i) {
            if (!(Vector3::Dot_Product(f.Planes[i].Normal, p) < f.Planes[i].D)) return false;
        }
        return true;
    }
}

TEST(Frustum, PerspectiveFromAnIdentityCamera)
{
    FrustumClass f;
    f.Init_Perspective(Matrix3D(true), Vector2(-1, -1), Vector2(1, 1), 1.0f, 10.0f);
    // The negated depth turns the corners half a turn about the view axis: corner 0,
    // the rectangle's (min X, max Y), lies at (1, -1) on the near face.
    EXPECT_EQ(f.Corners[0], Vector3(1, -1, -1));
    EXPECT_EQ(f.Corners[7], Vector3(-10, 10, -10));
    EXPECT_EQ(f.Bounds.Get_Min_X(), -10.0f);
    EXPECT_EQ(f.Bounds.Get_Max_X(), 10.0f);
    EXPECT_EQ(f.Bounds.Get_Min_Y(), -10.0f);
    EXPECT_EQ(f.Bounds.Get_Max_Y(), 10.0f);
    EXPECT_EQ(f.Bounds.Get_Min_Z(), -10.0f);
    EXPECT_EQ(f.Bounds.Get_Max_Z(), -1.0f);
    Expect_Near(f.Planes[0].Normal, Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(f.Planes[0].D, -1.0f);
    EXPECT_TRUE(Inside_All(f, Vector3(0, 0, -5)));
    EXPECT_FALSE(Vector3::Dot_Product(f.Planes[0].Normal, Vector3(0, 0, 0)) < f.Planes[0].D);
    // Every normal points out of the volume; planes 2 and 4 run through the turned
    // maximum-X and maximum-Y corners.
    Expect_Near(f.Planes[1].Normal, Vector3(0, 0, -1));
    EXPECT_LT(f.Planes[2].Normal.X, -0.5f);
    EXPECT_GT(f.Planes[3].Normal.X, 0.5f);
    EXPECT_LT(f.Planes[4].Normal.Y, -0.5f);
    EXPECT_GT(f.Planes[5].Normal.Y, 0.5f);
}

TEST(Frustum, AsymmetricRectangleGivesTheRightVolume)
{
    // A view shifted to the right and up: the volume is the rectangle scaled by the
    // distance, x from 0.5 d to 1.5 d and y from 0 to 0.5 d at distance d.
    FrustumClass f;
    f.Init_Perspective(Matrix3D(true), Vector2(0.5f, 0.0f), Vector2(1.5f, 0.5f), 1.0f, 100.0f);
    struct Row { Vector3 point; bool inside; };
    const Row rows[] = {
        { Vector3(10, 2, -10), true },
        { Vector3(14, 4, -10), true },
        { Vector3(6, 1, -10), true },
        { Vector3(-10, -2, -10), false },     // the mirror image of the view
        { Vector3(4, 2, -10), false },        // left of the view
        { Vector3(16, 2, -10), false },       // right of it
        { Vector3(10, -1, -10), false },      // below it
        { Vector3(10, 6, -10), false },       // above it
        { Vector3(0, 0, -10), false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.point.X << ", " << row.point.Y);
        EXPECT_EQ(Inside_All(f, row.point), row.inside);
        EXPECT_EQ(Frustum_Classify_Point(f, row.point), row.inside ? CULL_INSIDE : CULL_OUTSIDE);
    }
    // The corners keep the numbering of a centred rectangle: corner 0 at the
    // rectangle's (max X, min Y), corner 7 at its (min X, max Y) on the far face.
    EXPECT_EQ(f.Corners[0], Vector3(1.5f, 0.0f, -1.0f));
    EXPECT_EQ(f.Corners[7], Vector3(50.0f, 50.0f, -100.0f));
    EXPECT_EQ(f.Bounds.Get_Min_X(), 0.5f);
    EXPECT_EQ(f.Bounds.Get_Max_X(), 150.0f);
    EXPECT_EQ(f.Bounds.Get_Min_Y(), 0.0f);
    EXPECT_EQ(f.Bounds.Get_Max_Y(), 50.0f);
}

TEST(Frustum, Orthographic)
{
    FrustumClass f;
    f.Init_Orthographic(Matrix3D(true), Vector2(-1, -1), Vector2(1, 1), 1.0f, 10.0f);
    Expect_Near(f.Corners[0], Vector3(-1, 1, -1));
    Expect_Near(f.Planes[2].Normal, Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(f.Planes[2].D, 1.0f);
}

TEST(Frustum, DepthSignsAndReflections)
{
    FrustumClass a, b, c;
    a.Init_Perspective(Matrix3D(true), Vector2(-1, -1), Vector2(1, 1), 1.0f, 10.0f);
    b.Init_Perspective(Matrix3D(true), Vector2(-1, -1), Vector2(1, 1), -1.0f, -10.0f);
    for (int i = 0; i < 8; ++i) Expect_Near(a.Corners[i], b.Corners[i]);
    c.Init_Perspective(Matrix3D(true), Vector2(-1, -1), Vector2(1, 1), 1.0f, -10.0f);
    EXPECT_EQ(c.Corners[0].Z, 1.0f);       // not negated

    Matrix3D mirror(true);
    mirror.Scale(1.0f, 1.0f, -1.0f);
    FrustumClass m;
    m.Init_Perspective(mirror, Vector2(-1, -1), Vector2(1, 1), 1.0f, 10.0f);
    EXPECT_TRUE(Inside_All(m, Vector3(0, 0, 5)));      // the volume now lies along +Z
    EXPECT_FALSE(Inside_All(m, Vector3(0, 0, 20)));
}

TEST(Frustum, ReplaceNearPlaneAndEdgeIntersections)
{
    FrustumClass f;
    f.Init_Perspective(Matrix3D(true), Vector2(-1, -1), Vector2(1, 1), 1.0f, 10.0f);
    PlaneClass clip(Vector3(0, 0, 1), -3.0f);
    f.Replace_Near_Plane(clip);
    EXPECT_EQ(f.Planes[0].D, -3.0f);
    Expect_Near(f.Corners[0], Vector3(1, -1, -1));
    EXPECT_EQ(f.Bounds.Get_Max_Z(), -1.0f);

    Vector3 points[8];
    float alphas[8];
    PlaneClass ground(Vector3(0, 0, 1), -4.0f);
    ASSERT_TRUE(f.Intersect_Side_Edges(ground, points, alphas));
    EXPECT_NEAR(alphas[0], 1.0f / 3.0f, 1e-6f);
    Expect_Near(points[0], Vector3(4, -4, -4));
    EXPECT_FALSE(f.Intersect_Edges(ground, points, alphas));   // the near and far edges run parallel to it
    Vector3 out1, out3;
    EXPECT_TRUE(f.Intersect_Corner_Rays(ground, NULL, &out1, NULL, &out3));
    Expect_Near(out3, Vector3(-4, 4, -4));

    // Orthographic side edges parallel to the plane: all entries zero.
    FrustumClass o;
    o.Init_Orthographic(Matrix3D(true), Vector2(-1, -1), Vector2(1, 1), 1.0f, 10.0f);
    PlaneClass along(Vector3(1, 0, 0), 0.0f);
    for (int i = 0; i < 4; ++i) { points[i].Set(7, 7, 7); alphas[i] = 7; }
    EXPECT_FALSE(o.Intersect_Side_Edges(along, points, alphas));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(points[i], Vector3(0, 0, 0));
        EXPECT_EQ(alphas[i], 0.0f);
    }
}

TEST(Plane, Builders)
{
    PlaneClass p;
    p.Set_From_Points(Vector3(0, 0, 2), Vector3(1, 0, 2), Vector3(0, 1, 2));
    EXPECT_EQ(p.Normal, Vector3(0, 0, 1));
    EXPECT_EQ(p.D, 2.0f);
    p.Set_From_Points(Vector3(0, 0, 5), Vector3(1, 1, 5), Vector3(2, 2, 5));   // collinear
    EXPECT_EQ(p.Normal, Vector3(0, 0, 1));
    EXPECT_EQ(p.D, 5.0f);
    p.Set_From_Vector4(Vector4(0, 3, 0, -6));
    EXPECT_EQ(p.Normal, Vector3(0, 1, 0));
    EXPECT_EQ(p.D, 2.0f);
    EXPECT_EQ(p.Get_Point(), Vector3(0, 2, 0));
    p.Flip();
    EXPECT_EQ(p.D, -2.0f);
    Vector3 point;
    float alpha;
    PlaneClass z1(Vector3(0, 0, 1), 1.0f);
    ASSERT_TRUE(z1.Intersect_Segment(Vector3(0, 0, 3), Vector3(0, 0, 2), &point, &alpha));
    EXPECT_EQ(alpha, 2.0f);     // the whole line counts
    EXPECT_EQ(point, Vector3(0, 0, 1));
}
