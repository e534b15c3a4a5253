// Position extrapolation and the two intercept solvers that weapons lead targets with.

#include "support/GameModeFixture.h"

#include "RTS/DataPacks/LocomotorDataPack.h"

#include <cmath>

namespace {

class GameObjectInterceptTest : public GameModeFixture
{
protected:
    // A target whose transforms of two frames ago, one frame ago and now are p0, p1, p2.
    GameObjectClass* Moving_Target(const Vector3& p0, const Vector3& p1, const Vector3& p2)
    {
        GameObjectClass* target = Create(Vehicle, 1, p2);
        target->Set_Position(p2, true);
        LocomotorDataPackClass* locomotor = target->Create_Locomotor_Data();
        locomotor->MatrixBeforePrev.Set_Translation(p0);
        locomotor->MatrixPrev.Set_Translation(p1);
        return target;
    }

    static Vector3 On_Circle(float radius, float angle)
    {
        return Vector3(radius * std::cos(angle), radius * std::sin(angle), 0.0f);
    }

    static constexpr float FPS = 30.0f;
};

TEST_F(GameObjectInterceptTest, ExtrapolationFollowsTheLastFrameStep)
{
    GameObjectClass* still = Create(Vehicle, 1, Vector3(5.0f, 6.0f, 7.0f));
    still->Update_Transform();
    EXPECT_EQ(still->Extrapolate_Position(3.0f), Vector3(5.0f, 6.0f, 7.0f)) << "no locomotor data: standing still";

    GameObjectClass* mover = Moving_Target(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0));
    EXPECT_EQ(mover->Extrapolate_Position(0.0f), Vector3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(mover->Extrapolate_Position(1.0f), Vector3(2.0f + FPS, 0.0f, 0.0f));
}

TEST_F(GameObjectInterceptTest, LinearInterceptCases)
{
    bool found = false;
    Vector3 out;

    // A still target is hit where it stands, offset aim point included.
    GameObjectClass* still = Create(Vehicle, 1, Vector3(100.0f, 0.0f, 0.0f));
    still->Update_Transform();
    GameObjectClass::Compute_Linear_Intercept(out, still, Vector3(100.0f, 0.0f, 3.0f), Vector3(0, 0, 0), 2.0f, &found);
    EXPECT_TRUE(found);
    EXPECT_NEAR(out.X, 100.0f, 1e-3f);
    EXPECT_NEAR(out.Z, 3.0f, 1e-3f);

    // A crossing target: |(100, 30 t)| = 60 t, so t = 100 / sqrt(2700).
    GameObjectClass* crossing = Moving_Target(Vector3(100, -2, 0), Vector3(100, -1, 0), Vector3(100, 0, 0));
    GameObjectClass::Compute_Linear_Intercept(out, crossing, Vector3(100, 0, 0), Vector3(0, 0, 0), 2.0f, &found);
    const double t = 100.0 / std::sqrt(2700.0);
    EXPECT_TRUE(found);
    EXPECT_NEAR(out.X, 100.0f, 1e-3f);
    EXPECT_NEAR(out.Y, 30.0 * t, 1e-3);

    // A target fleeing faster than the shot has no solution: the zero vector, reported.
    GameObjectClass* fleeing = Moving_Target(Vector3(96, 0, 0), Vector3(98, 0, 0), Vector3(100, 0, 0));
    GameObjectClass::Compute_Linear_Intercept(out, fleeing, Vector3(100, 0, 0), Vector3(0, 0, 0), 1.0f, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(out, Vector3(0, 0, 0));
    GameObjectClass::Compute_Intercept(out, fleeing, Vector3(100, 0, 0), Vector3(0, 0, 0), 1.0f, &found);
    EXPECT_FALSE(found);

    // A shooter on the aim point and a zero speed against a still target: no solution.
    GameObjectClass::Compute_Linear_Intercept(out, still, Vector3(100, 0, 0), Vector3(100, 0, 0), 2.0f, &found);
    EXPECT_FALSE(found);
    GameObjectClass::Compute_Linear_Intercept(out, still, Vector3(100, 0, 0), Vector3(0, 0, 0), 0.0f, &found);
    EXPECT_FALSE(found);

    // A missing target is reported.
    GameObjectClass::Compute_Intercept(out, nullptr, Vector3(1, 1, 1), Vector3(0, 0, 0), 1.0f, &found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(Reported("target != NULL"));
}

TEST_F(GameObjectInterceptTest, CircularInterceptFallsBackToTheLinearRule)
{
    struct Case {
        const char* Id;
        Vector3 P0, P1, P2;
    };
    const Case cases[] = {
        {"still", {50, 50, 0}, {50, 50, 0}, {50, 50, 0}},
        {"straight and fast", {0, 0, 0}, {40, 40, 0}, {80, 80, 0}},
        {"radius above 1000", On_Circle(2000.0f, -0.2f), On_Circle(2000.0f, -0.1f), On_Circle(2000.0f, 0.0f)},
        {"moved only last frame", {60, 0, 0}, {60, 0, 0}, {62, 0, 0}},
    };
    for (const Case& c : cases) {
        GameObjectClass* target = Moving_Target(c.P0, c.P1, c.P2);
        Vector3 circular;
        Vector3 linear;
        bool circular_found = false;
        bool linear_found = false;
        GameObjectClass::Compute_Intercept(circular, target, c.P2, Vector3(-300, 10, 0), 20.0f, &circular_found);
        GameObjectClass::Compute_Linear_Intercept(linear, target, c.P2, Vector3(-300, 10, 0), 20.0f, &linear_found);
        EXPECT_EQ(circular, linear) << c.Id;
        EXPECT_EQ(circular_found, linear_found) << c.Id;
    }
}

TEST_F(GameObjectInterceptTest, CircularInterceptLeadsATurningTarget)
{
    // A target turning counter-clockwise on a circle of 100 about the origin, 0.2 rad a
    // frame (a gentler turn counts as straight), and a shot twice its speed.
    const float radius = 100.0f;
    GameObjectClass* target = Moving_Target(On_Circle(radius, -0.4f), On_Circle(radius, -0.2f), On_Circle(radius, 0.0f));
    const Vector3 shooter(0.0f, -250.0f, 0.0f);
    const float shot_speed = 40.0f;   // units per frame

    Vector3 out;
    bool found = false;
    GameObjectClass::Compute_Intercept(out, target, target->Get_Position(), shooter, shot_speed, &found);
    ASSERT_TRUE(found);

    // The closed form: the root of |R (cos w t, sin w t) - shooter| = s t by bisection in
    // double precision, w from the chord the target covers per frame.
    const double chord = (On_Circle(radius, 0.0f) - On_Circle(radius, -0.2f)).Length();
    const double w = chord * FPS / radius;
    const double s = shot_speed * FPS;
    auto f = [&](double t) {
        const double x = radius * std::cos(w * t) - shooter.X;
        const double y = radius * std::sin(w * t) - shooter.Y;
        return std::sqrt(x * x + y * y) - s * t;
    };
    double lo = 0.0;
    double hi = 10.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (f(mid) > 0.0 ? lo : hi) = mid;
    }
    EXPECT_NEAR(out.X, radius * std::cos(w * lo), 0.05);
    EXPECT_NEAR(out.Y, radius * std::sin(w * lo), 0.05);
    EXPECT_NEAR(out.Z, 0.0f, 1e-3f);
    // Led ahead along the turn, not along the tangent.
    EXPECT_GT(out.Y, 0.0f);
    EXPECT_NEAR(out.Length(), radius, 0.05f);

    // Identical run to run.
    Vector3 again;
    GameObjectClass::Compute_Intercept(again, target, target->Get_Position(), shooter, shot_speed, nullptr);
    EXPECT_EQ(again, out);
}

} // namespace
