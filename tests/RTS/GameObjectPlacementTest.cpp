// Positions, facings, turning and the small placement queries of a game object.

#include "support/GameModeFixture.h"

#include <limits>

namespace {

class GameObjectPlacementTest : public GameModeFixture
{
protected:
    GameObjectClass* Clean_Object(const Vector3& position = Vector3(10.0f, 20.0f, 0.0f))
    {
        GameObjectClass* object = Create(Infantry, 0, position);
        object->Update_Transform();
        EXPECT_FALSE(object->Is_Transform_Dirty());
        return object;
    }
};

TEST_F(GameObjectPlacementTest, SetPositionMarksOrRebuildsOnlyOnChange)
{
    GameObjectClass* object = Clean_Object();

    object->Set_Position(Vector3(10.0f, 20.0f, 0.0f), false);
    EXPECT_FALSE(object->Is_Transform_Dirty()) << "an unchanged position leaves the transform clean";

    object->Set_Position(Vector3(11.0f, 20.0f, 0.0f), false);
    EXPECT_TRUE(object->Is_Transform_Dirty());
    EXPECT_EQ(object->Get_Position(), Vector3(11.0f, 20.0f, 0.0f));

    object->Set_Position(Vector3(12.0f, 21.0f, 3.0f), true);
    EXPECT_FALSE(object->Is_Transform_Dirty()) << "an immediate update rebuilds the transform";
    EXPECT_EQ(object->Get_Transform().Get_Translation(), Vector3(12.0f, 21.0f, 3.0f));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vector3& bad : {Vector3(nan, 0.0f, 0.0f), Vector3(0.0f, inf, 0.0f), Vector3(0.0f, 0.0f, -inf)}) {
        object->Set_Position(bad, true);
        EXPECT_EQ(object->Get_Position(), Vector3(12.0f, 21.0f, 3.0f));
    }
    EXPECT_TRUE(Reported("Is_Finite(position)"));
}

TEST_F(GameObjectPlacementTest, LayerHeightAdjustmentIsAddedWhenSet)
{
    GameObjectClass* object = Clean_Object();
    object->Set_Position_With_Layer_Z_Adjust(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(object->Get_Position(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(object->Is_Transform_Dirty()) << "marked, not rebuilt";

    Infantry->Layer_Z_Adjust = 5.0f;
    object->Set_Position_With_Layer_Z_Adjust(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(object->Get_Position(), Vector3(1.0f, 2.0f, 8.0f));
}

TEST_F(GameObjectPlacementTest, FacingSettersKeepBothFacingsConsistent)
{
    GameObjectClass* object = Clean_Object();

    // A display-only turn is undone by setting the logical facing again, even unchanged.
    object->Set_Display_Facing(Vector3(0.0f, 0.0f, 45.0f));
    EXPECT_TRUE(object->Is_Transform_Dirty());
    EXPECT_EQ(object->Get_Facing(), Vector3(0.0f, 0.0f, 0.0f));
    object->Update_Transform();
    object->Set_Facing(Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(object->Get_Display_Facing(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(object->Is_Transform_Dirty());

    // The same facing again changes nothing.
    object->Update_Transform();
    object->Set_Facing(Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(object->Is_Transform_Dirty());

    object->Set_Facing(Vector3(0.0f, 10.0f, 90.0f));
    EXPECT_EQ(object->Get_Facing(), Vector3(0.0f, 10.0f, 90.0f));
    EXPECT_EQ(object->Get_Display_Facing(), Vector3(0.0f, 10.0f, 90.0f));

    // A stunned object keeps both facings, also against turning.
    object->Set_Status_Bit(0, STATUS0_STUNNED, true);
    object->Set_Facing(Vector3(0.0f, 0.0f, 180.0f));
    object->Turn_Toward_Facing(Vector3(0.0f, 0.0f, 180.0f), 30.0f, true, true);
    EXPECT_EQ(object->Get_Facing(), Vector3(0.0f, 10.0f, 90.0f));
    EXPECT_EQ(object->Get_Display_Facing(), Vector3(0.0f, 10.0f, 90.0f));
    object->Set_Status_Bit(0, STATUS0_STUNNED, false);

    object->Set_Facing(Vector3(0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(object->Get_Facing(), Vector3(0.0f, 10.0f, 90.0f));
    EXPECT_TRUE(Reported("Is_Finite(facing)"));
}

TEST_F(GameObjectPlacementTest, TurnsTakeTheShortWayAndClampToTheMaximum)
{
    struct Case {
        Vector3 From;
        Vector3 Target;
        float   MaxTurn;
        bool    Heading;
        bool    Pitch;
        Vector3 Expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 350}, 45.0f, true, false, {0, 0, 350}},     // -10, wrapped back into range
        {{0, 0, 0}, {0, 0, 350}, 4.0f, true, false, {0, 0, 356}},      // -10 clamped to -4
        {{0, 0, 0}, {0, 0, 90}, 30.0f, true, false, {0, 0, 30}},
        {{0, 0, 10}, {0, 0, 200}, 5.0f, true, false, {0, 0, 5}},       // 190 is -170 the short way
        {{0, 0, 350}, {0, 0, 20}, 100.0f, true, false, {0, 0, 20}},    // through 0 upward
        {{0, 0, 0}, {0, -20, 90}, 15.0f, false, true, {0, -15, 0}},    // pitch only
        {{0, 0, 0}, {0, -20, 90}, 15.0f, false, false, {0, 0, 0}},     // neither axis
        {{7, 0, 0}, {0, 5, 5}, 15.0f, true, true, {7, 5, 5}},          // roll never changes
    };
    for (const Case& c : cases) {
        GameObjectClass* object = Clean_Object();
        object->Set_Facing(c.From);
        object->Turn_Toward_Facing(c.Target, c.MaxTurn, c.Heading, c.Pitch);
        EXPECT_EQ(object->Get_Facing(), c.Expected) << "from " << c.From.Z << " to " << c.Target.Z << " by " << c.MaxTurn;
        EXPECT_EQ(object->Get_Display_Facing(), c.Expected);
    }

    // Without a limit the type's rate of turn applies.
    Infantry->Max_Rate_Of_Turn = 7.0f;
    GameObjectClass* object = Clean_Object();
    object->Turn_Toward_Facing(Vector3(0.0f, 0.0f, 90.0f), 0.0f, true, false);
    EXPECT_EQ(object->Get_Facing().Z, Infantry->Get_Max_Rate_Of_Turn());
}

TEST_F(GameObjectPlacementTest, TurnTowardPositionFacesThePoint)
{
    GameObjectClass* object = Clean_Object(Vector3(0.0f, 0.0f, 0.0f));
    object->Turn_Toward_Position(Vector3(0.0f, 10.0f, 0.0f), 180.0f, true, true);
    EXPECT_NEAR(object->Get_Facing().Z, 90.0f, 1e-4f);
    EXPECT_EQ(object->Get_Facing().Y, 0.0f);

    // Behind and above: heading 180 (limited to 45 per call), pitch up is negative.
    object->Set_Facing(Vector3(0.0f, 0.0f, 0.0f));
    object->Turn_Toward_Position(Vector3(-10.0f, 0.0f, 10.0f), 45.0f, true, true);
    EXPECT_NEAR(object->Get_Facing().Z, 45.0f, 1e-4f);
    EXPECT_NEAR(object->Get_Facing().Y, -45.0f, 1e-4f);

    // The same call gives the same bits every time.
    GameObjectClass* again = Clean_Object(Vector3(0.0f, 0.0f, 0.0f));
    again->Turn_Toward_Position(Vector3(-10.0f, 0.0f, 10.0f), 45.0f, true, true);
    EXPECT_EQ(again->Get_Facing(), object->Get_Facing());
}

TEST_F(GameObjectPlacementTest, ModelLessBoxAndSmallQueries)
{
    GameObjectClass* object = Clean_Object(Vector3(10.0f, 20.0f, 5.0f));
    ASSERT_EQ(object->Get_Model(), nullptr);
    const AABoxClass& box = object->Get_Bounding_Box();
    EXPECT_FLOAT_EQ(box.Get_Min_X(), 10.0f);
    EXPECT_FLOAT_EQ(box.Get_Max_X(), 10.1f);
    EXPECT_FLOAT_EQ(box.Get_Min_Y(), 20.0f);
    EXPECT_FLOAT_EQ(box.Get_Max_Y(), 20.1f);
    EXPECT_FLOAT_EQ(box.Get_Min_Z(), 5.0f);
    EXPECT_FLOAT_EQ(box.Get_Max_Z(), 5.1f);
    const AABoxClass& cull = object->Get_Cull_Box();
    EXPECT_EQ(cull.Center, object->Get_Bounding_Box().Center);
    EXPECT_EQ(cull.Extent, object->Get_Bounding_Box().Extent);

    Vector3 aim;
    Infantry->Ranged_Target_Z_Adjust = 0.0f;
    object->Get_Ranged_Target_Position(aim);
    EXPECT_EQ(aim, Vector3(10.0f, 20.0f, 5.0f));
    Infantry->Ranged_Target_Z_Adjust = 2.5f;
    object->Get_Ranged_Target_Position(aim);
    EXPECT_EQ(aim, Vector3(10.0f, 20.0f, 7.5f));

    EXPECT_TRUE(object->Is_Owned_By_Local_Player());
    EXPECT_FALSE(Create(Infantry, 1)->Is_Owned_By_Local_Player());
    EXPECT_FALSE(Create(Infantry, -1)->Is_Owned_By_Local_Player());
}

} // namespace
