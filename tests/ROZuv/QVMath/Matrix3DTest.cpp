// Transforms and the angle arithmetic of facings.
#include <gtest/gtest.h>

#include <cmath>

#include "ROZuv/QVMath/EulerAngles.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Plane.h"

namespace
{
    void Expect_Near(const Vector3& a, const Vector3& b, float tolerance = 1e-5f)
    {
        EXPECT_NEAR(a.X, b.X, tolerance);
        EXPECT_NEAR(a.Y, b.Y, tolerance);
        EXPECT_NEAR(a.Z, b.Z, tolerance);
    }

    const float HALF_PI = 1.5707964f;
}

TEST(Matrix3D, IdentityAndBasicOperations)
{
    Matrix3D m(false);
    EXPECT_EQ(m.Transform_Vector(Vector3(1, 2, 3)), Vector3(1, 2, 3));
    m.Set_Translation(Vector3(5, 6, 7));
    EXPECT_EQ(m.Transform_Vector(Vector3(1, 2, 3)), Vector3(6, 8, 10));
    EXPECT_EQ(m.Rotate_Vector(Vector3(1, 2, 3)), Vector3(1, 2, 3));
    m.Scale(2.0f, 3.0f, 4.0f);
    EXPECT_EQ(m.Transform_Vector(Vector3(1, 1, 1)), Vector3(7, 9, 11));
    Vector3 x, z;
    m.Get_Axes(&x, NULL, &z);
    EXPECT_EQ(x, Vector3(2, 0, 0));
    EXPECT_EQ(z, Vector3(0, 0, 4));
}

TEST(Matrix3D, RotationsTurnAboutTheOwnAxes)
{
    Matrix3D m(true);
    m.Rotate_Z(HALF_PI);
    Expect_Near(m.Transform_Vector(Vector3(1, 0, 0)), Vector3(0, 1, 0));
    m.Translate(1.0f, 0.0f, 0.0f);
    Expect_Near(m.Get_Translation(), Vector3(0, 1, 0));

    Matrix3D rx(true);
    rx.Rotate_X(HALF_PI);
    Expect_Near(rx.Transform_Vector(Vector3(0, 1, 0)), Vector3(0, 0, 1));
    Matrix3D ry(true);
    ry.Rotate_Y(HALF_PI);
    Expect_Near(ry.Transform_Vector(Vector3(0, 0, 1)), Vector3(1, 0, 0));
}

TEST(Matrix3D, MultiplyAppliesTheRightFirst)
{
    Matrix3D a(true);
    a.Rotate_Z(HALF_PI);
    Matrix3D b(true);
    b.Set_Translation(Vector3(1, 0, 0));
    Matrix3D ab;
    Matrix3D::Multiply(a, b, &ab);
    // b moves (0,0,0) to (1,0,0), a turns that onto +Y.
    Expect_Near(ab.Transform_Vector(Vector3(0, 0, 0)), Vector3(0, 1, 0));
}

TEST(Matrix3D, InversesUndoTheTransform)
{
    Matrix3D m(true);
    m.Rotate_Z(0.7f);
    m.Rotate_X(-0.3f);
    m.Set_Translation(Vector3(3, -4, 5));
    Vector3 p(1.5f, -2.0f, 0.25f);
    Matrix3D inverse;
    m.Invert(&inverse);
    Expect_Near(inverse.Transform_Vector(m.Transform_Vector(p)), p);
    Matrix3D orthogonal;
    m.Get_Orthogonal_Inverse(&orthogonal);
    Expect_Near(orthogonal.Transform_Vector(m.Transform_Vector(p)), p);

    // A uniform scale is undone too (measured on the first axis).
    Matrix3D scaled = m;
    scaled.Scale(2.0f);
    scaled.Get_Orthogonal_Inverse(&orthogonal);
    Expect_Near(orthogonal.Transform_Vector(scaled.Transform_Vector(p)), p, 1e-4f);

    // Singular: the identity after the assertion.
    Matrix3D flat(true);
    flat.Scale(1.0f, 1.0f, 0.0f);
    flat.Invert(&inverse);
    EXPECT_EQ(inverse.Transform_Vector(p), p);
}

TEST(Matrix3D, ReflectionAndRotationBuilders)
{
    Matrix3D m(true);
    EXPECT_FALSE(m.Is_Reflection());
    m.Scale(1.0f, 1.0f, -1.0f);
    EXPECT_TRUE(m.Is_Reflection());

    Matrix3D r;
    r.Make_Rotation(Vector3(0, 0, 1), HALF_PI);
    Expect_Near(r.Transform_Vector(Vector3(1, 0, 0)), Vector3(0, 1, 0));

    Matrix3D between;
    between.Make_Rotation_Between(Vector3(1, 0, 0), Vector3(1, 0, 0));
    EXPECT_EQ(between.Transform_Vector(Vector3(1, 2, 3)), Vector3(1, 2, 3));
    between.Make_Rotation_Between(Vector3(1, 0, 0), Vector3(-1, 0, 0));
    Expect_Near(between.Transform_Vector(Vector3(1, 0, 0)), Vector3(-1, 0, 0));
    Expect_Near(between.Transform_Vector(Vector3(0, 0, 1)), Vector3(0, 0, 1));   // about Z
    between.Make_Rotation_Between(Vector3(0, 0, 1), Vector3(0, 1, 0));
    Expect_Near(between.Transform_Vector(Vector3(0, 0, 1)), Vector3(0, 1, 0));

    // Opposite vectors with equal X and Y: still a half turn.
    Vector3 diagonal(0.70710678f, 0.70710678f, 0.0f);
    between.Make_Rotation_Between(diagonal, -diagonal);
    Expect_Near(between.Transform_Vector(diagonal), -diagonal);
}

TEST(Matrix3D, LookAtFacesTheTarget)
{
    Matrix3D camera;
    camera.Look_At(Vector3(1, 2, 3), Vector3(1, 12, 3), 0.0f);
    Vector3 forward = camera.Rotate_Vector(Vector3(0, 0, -1));
    Expect_Near(forward, Vector3(0, 1, 0));
    Expect_Near(camera.Rotate_Vector(Vector3(0, 1, 0)), Vector3(0, 0, 1));
    Expect_Near(camera.Get_Translation(), Vector3(1, 2, 3));

    camera.Look_At(Vector3(0, 0, 0), Vector3(3, 0, 4), 0.0f);
    Expect_Near(camera.Rotate_Vector(Vector3(0, 0, -1)), Vector3(0.6f, 0.0f, 0.8f));
}

TEST(Matrix3D, ReflectThroughPlaneMirrors)
{
    PlaneClass water(Vector3(0, 0, 1), 2.0f);
    Matrix3D m(true);
    m.Set_Translation(Vector3(1, 1, 5));
    m.Reflect_Through_Plane(water);
    Expect_Near(m.Get_Translation(), Vector3(1, 1, -1));
}

TEST(EulerAngles, CalculateAnglesToPoint)
{
    struct Row { Vector3 to; float z, y; };
    const Row rows[] = {
        { Vector3(0, -1, 0), 270.0f, 0.0f },
        { Vector3(0, 0, 5), 0.0f, -90.0f },
        { Vector3(0, 0, 0), 0.0f, 0.0f },
        { Vector3(1, 1, 0), 45.0f, 0.0f },
        { Vector3(-1, 0, 1), 180.0f, -45.0f },
    };
    for (const Row& row : rows) {
        EulerAnglesClass out(9, 9, 9);
        Calculate_Angles_To_Point(out, Vector3(0, 0, 0), row.to);
        EXPECT_NEAR(out.Z, row.z, 1e-4f) << row.to.X << "," << row.to.Y << "," << row.to.Z;
        EXPECT_NEAR(out.Y, row.y, 1e-4f) << row.to.X << "," << row.to.Y << "," << row.to.Z;
        EXPECT_EQ(out.X, 0.0f);
    }
}

TEST(EulerAngles, AddAndSubtractWrapOnce)
{
    EXPECT_EQ(Add_Angles(EulerAnglesClass(0, 350, 0), EulerAnglesClass(0, 20, 0)).Y, 10.0f);
    EXPECT_EQ(Add_Angles(EulerAnglesClass(0, -200, 0), EulerAnglesClass(0, -200, 0)).Y, -40.0f);
    EXPECT_EQ(Add_Angles(EulerAnglesClass(0, 0, -10), EulerAnglesClass(0, 0, -10)).Z, 340.0f);
    EXPECT_EQ(Add_Angles(EulerAnglesClass(500, 0, 0), EulerAnglesClass(500, 0, 0)).X, 1000.0f);
    EulerAnglesClass same(10, 20, 30);
    EulerAnglesClass d = Subtract_Angles(same, same);
    EXPECT_EQ(d.Y, 360.0f);
    EXPECT_EQ(d.Z, 0.0f);
    EXPECT_EQ(d.Get_Vector().Z, 0.0f);
    EXPECT_EQ(Scale_Angles(EulerAnglesClass(100, 200, 300), 2.0f).Get_Vector(), Vector3(200, 40, 240));
    EXPECT_EQ(Multiply_Angles(EulerAnglesClass(100, 200, 300), Vector3(1, -1, 3)).Get_Vector(), Vector3(100, 160, 180));
}

TEST(EulerAngles, WrappingTable)
{
    struct Row { float in, w180, w360; };
    const Row rows[] = {
        { 180.0f, 180.0f, 180.0f },
        { -180.0f, 180.0f, 180.0f },
        { 360.0f, 0.0f, 0.0f },
        { -90.0f, -90.0f, 270.0f },
        { 725.0f, 5.0f, 5.0f },
        { -1085.0f, -5.0f, 355.0f },
        { 1e7f, 280.0f - 360.0f, 280.0f },     // 1e7 = 27777 * 360 + 280
        { -1e-10f, -1e-10f, 0.0f },             // 360 - 1e-10 rounds to 360: the range ends below it
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Wrap_Angle_180(row.in), row.w180) << row.in;
        EXPECT_EQ(Wrap_Angle_360(row.in), row.w360) << row.in;
    }
}

TEST(EulerAngles, HugeAndInfiniteAnglesReturnPromptly)
{
    // Beyond 2^33 the float spacing exceeds 360: a loop of turns would never end.
    for (float x : { 1e30f, -3e38f, 3.4028235e38f }) {
        float w = Wrap_Angle_180(x);
        EXPECT_GT(w, -180.0f);
        EXPECT_LE(w, 180.0f);
        w = Wrap_Angle_360(x);
        EXPECT_GE(w, 0.0f);
        EXPECT_LT(w, 360.0f);
    }
    EXPECT_TRUE(std::isnan(Wrap_Angle_180(INFINITY)));
    EXPECT_TRUE(std::isnan(Wrap_Angle_360(-INFINITY)));
    EXPECT_TRUE(std::isnan(Wrap_Angle_360(NAN)));
    EXPECT_FALSE(Angles_Match(EulerAnglesClass(0, 0, INFINITY), EulerAnglesClass(0, 0, 90), 1.0f));
}

TEST(EulerAngles, MatchingAndOctants)
{
    EXPECT_TRUE(Angles_Match(EulerAnglesClass(0, 0, 359.5f), EulerAnglesClass(0, 0, 0.4f), 1.0f));
    EXPECT_FALSE(Angles_Match(EulerAnglesClass(0, 0, 10.0f), EulerAnglesClass(0, 0, 0.0f), 120.0f));   // 120 -> 0.01
    EXPECT_TRUE(Angles_Match(EulerAnglesClass(5, 5, 5), EulerAnglesClass(5, 5, 5.005f), 120.0f));
    EXPECT_TRUE(Headings_Match(EulerAnglesClass(50, 0, 10), EulerAnglesClass(0, 0, 12), 2.0f));
    EXPECT_TRUE(Heading_Difference_Below(EulerAnglesClass(0, 0, 350), EulerAnglesClass(0, 0, 10), -21.0f));
    EXPECT_FALSE(Heading_Difference_Below(EulerAnglesClass(0, 0, 350), EulerAnglesClass(0, 0, 10), 20.0f));

    struct Row { float heading, octant; };
    const Row rows[] = { { 22.4f, 0 }, { 22.5f, 45 }, { 350, 0 }, { 100, 90 }, { 337.5f, 0 }, { 0, 0 } };
    for (const Row& row : rows) {
        EXPECT_EQ(EulerAnglesClass(0, 0, row.heading).Get_Octant_Heading(), row.octant) << row.heading;
    }
}

TEST(EulerAngles, ToMatrixTurnsHeadingFirst)
{
    Matrix3D m;
    EulerAnglesClass(0, 0, 90).To_Matrix(&m);
    Expect_Near(m.Rotate_Vector(Vector3(1, 0, 0)), Vector3(0, 1, 0));
    EulerAnglesClass(0, -90, 0).To_Matrix(&m);
    // A negative pitch looks up.
    Expect_Near(m.Rotate_Vector(Vector3(1, 0, 0)), Vector3(0, 0, 1));
}
