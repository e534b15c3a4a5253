// Distances, soft footprint, hard extents, deployment flags and the oriented box of a
// game object.

#include "support/GameModeFixture.h"

#include "ROZuv/QVMath/OrientedBox2.h"

namespace {

class GameObjectExtentsTest : public GameModeFixture
{
};

TEST_F(GameObjectExtentsTest, DistancesFromThePosition)
{
    GameObjectClass* object = Create(Infantry, 0, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(object->Get_Distance(Vector3(4.0f, 6.0f, 3.0f)), 5.0f);
    EXPECT_FLOAT_EQ(object->Get_Distance_Squared(Vector3(4.0f, 6.0f, 15.0f)), 169.0f);
}

TEST_F(GameObjectExtentsTest, FootprintAndExtentsFollowTheTypeKeys)
{
    struct Case {
        const char* Id;
        float CustomRadius;
        float ObstacleRadius;
        float HardX;
        float HardY;
        float Scale;
        float Radius;     // expected
        float ExtentX;    // expected
        float ExtentY;    // expected
    };
    const Case cases[] = {
        {"custom radius first", 4.0f, 9.0f, 3.0f, 2.0f, 1.0f, 4.0f, 3.0f, 2.0f},
        {"obstacle radius next", 0.0f, 9.0f, 3.0f, 2.0f, 1.0f, 9.0f, 3.0f, 2.0f},
        {"scaled", 4.0f, 0.0f, 3.0f, 2.0f, 2.0f, 8.0f, 6.0f, 4.0f},
        {"no model, no keys", 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
        {"one hard key alone needs the model", 0.0f, 0.0f, 3.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        GameObjectTypeClass* type = Make_Type(std::string("Test_Extents_") + c.Id);
        type->Custom_Soft_Footprint_Radius = c.CustomRadius;
        type->Space_Obstacle_Radius = c.ObstacleRadius;
        type->Custom_Hard_XExtent = c.HardX;
        type->Custom_Hard_YExtent = c.HardY;
        type->Scale_Factor = c.Scale;
        GameObjectClass* object = Create(type, 0);
        EXPECT_FLOAT_EQ(object->Get_Soft_Footprint_Radius(), c.Radius) << c.Id;
        EXPECT_FLOAT_EQ(object->Get_Soft_Footprint_Diameter(), 2.0f * c.Radius) << c.Id;
        EXPECT_FLOAT_EQ(object->Get_Soft_Footprint_Diameter_Units(), 2.0f * c.Radius / 20.0f) << c.Id;
        EXPECT_FLOAT_EQ(object->Get_Hard_X_Extent(), c.ExtentX) << c.Id;
        EXPECT_FLOAT_EQ(object->Get_Hard_Y_Extent(), c.ExtentY) << c.Id;
        float x = -1.0f;
        float y = -1.0f;
        EXPECT_FLOAT_EQ(object->Get_Hard_Extents_Length(&x, &y), std::sqrt(c.ExtentX * c.ExtentX + c.ExtentY * c.ExtentY)) << c.Id;
        EXPECT_FLOAT_EQ(x, c.ExtentX) << c.Id;
        EXPECT_FLOAT_EQ(y, c.ExtentY) << c.Id;
    }
}

TEST_F(GameObjectExtentsTest, OrientedBoxTurnsWithTheHeadingAndOffsets)
{
    GameObjectTypeClass* type = Make_Type("Test_Offset_Box");
    type->Custom_Hard_XExtent = 3.0f;
    type->Custom_Hard_YExtent = 1.0f;
    type->Scale_Factor = 1.0f;
    type->Custom_Hard_XExtent_Offset = 2.0f;

    struct Case {
        float   Heading;
        float   YOffset;
        Vector2 Center;   // expected, from a position of (10, 20)
        Vector2 Axis0;
    };
    const Case cases[] = {
        {0.0f, 0.0f, {12.0f, 20.0f}, {1.0f, 0.0f}},
        {90.0f, 0.0f, {10.0f, 22.0f}, {0.0f, 1.0f}},    // the X offset runs along +y
        {180.0f, 0.0f, {8.0f, 20.0f}, {-1.0f, 0.0f}},
        {0.0f, 1.5f, {12.0f, 21.5f}, {1.0f, 0.0f}},     // the Y offset runs to the left
    };
    for (const Case& c : cases) {
        type->Custom_Hard_YExtent_Offset = c.YOffset;
        GameObjectClass* object = Create(type, 0, Vector3(10.0f, 20.0f, 0.0f));
        object->Set_Facing(Vector3(0.0f, 0.0f, c.Heading));
        OrientedBox2Class box;
        EXPECT_EQ(&object->Get_Oriented_Box(box), &box);
        EXPECT_NEAR(box.Center.X, c.Center.X, 1e-5f) << c.Heading;
        EXPECT_NEAR(box.Center.Y, c.Center.Y, 1e-5f) << c.Heading;
        EXPECT_FLOAT_EQ(box.Extents.X, 3.0f);
        EXPECT_FLOAT_EQ(box.Extents.Y, 1.0f);
        EXPECT_TRUE(box.Contains_Point(Vector2(c.Center.X + c.Axis0.X * 2.9f, c.Center.Y + c.Axis0.Y * 2.9f))) << c.Heading;
        EXPECT_FALSE(box.Contains_Point(Vector2(c.Center.X - c.Axis0.Y * 1.1f, c.Center.Y + c.Axis0.X * 1.1f))) << c.Heading;
    }
}

TEST_F(GameObjectExtentsTest, DeployFlagsAndSpaceLayer)
{
    struct Case { bool Deploys; bool AutoDeploys; bool Can; bool Auto; bool AutoWithDeploys; };
    const Case cases[] = {
        {false, false, false, false, false},
        {true, false, true, false, false},
        {false, true, false, true, false},
        {true, true, true, true, true},
    };
    for (const Case& c : cases) {
        Infantry->Deploys = c.Deploys;
        Infantry->Auto_Deploys = c.AutoDeploys;
        GameObjectClass* object = Create(Infantry, 0);
        EXPECT_EQ(object->Can_Deploy(), c.Can);
        EXPECT_EQ(object->Auto_Deploy_Enabled(false), c.Auto);
        EXPECT_EQ(object->Auto_Deploy_Enabled(true), c.AutoWithDeploys);
    }

    // A unit at rest reports its stationary layer when it has one.
    Frigate->Space_Layer = 3;
    GameObjectClass* frigate = Create(Frigate, 0);
    EXPECT_EQ(frigate->Get_Space_Layer(false), 3);
    Frigate->Stationary_Space_Layer = 1;
    EXPECT_EQ(frigate->Get_Space_Layer(false), 1);
    EXPECT_EQ(frigate->Get_Space_Layer(true), 3);
}

TEST_F(GameObjectExtentsTest, LoadConstructedObjectWithoutTypeAnswersZero)
{
    GameObjectClass typeless(&Sync);
    EXPECT_EQ(typeless.Get_Soft_Footprint_Radius(), 0.0f);
    EXPECT_EQ(typeless.Get_Hard_X_Extent(), 0.0f);
    EXPECT_FALSE(typeless.Can_Deploy());
    EXPECT_FALSE(typeless.Auto_Deploy_Enabled(false));
    EXPECT_TRUE(Reported("!object_type"));
}

} // namespace
