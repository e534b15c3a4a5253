// Object queries: range and radius queries equal a brute-force scan over random
// layouts, with their boundary rules; type, nearest, category and per-player queries.

#include "support/GameModeFixture.h"

#include "RTS/DataPacks/TeamDataPack.h"
#include "ROZuv/Random.h"

#include <algorithm>
#include <set>

namespace {

class GameObjectManagerQueryTest : public GameModeFixture
{
protected:
    // Objects of a few types and owners scattered over a square, from a fixed seed.
    void Scatter(uint32_t seed, int count, float size)
    {
        RandomClass random(seed);
        GameObjectTypeClass* types[] = {Infantry, Vehicle, Marker, Planet};
        for (int i = 0; i < count; ++i) {
            const float x = (static_cast<float>(random.Get(0, 10000)) / 10000.0f - 0.5f) * size;
            const float y = (static_cast<float>(random.Get(0, 10000)) / 10000.0f - 0.5f) * size;
            const float z = static_cast<float>(random.Get(0, 100)) - 50.0f;
            const int owner = random.Get(-1, 2);
            Create(types[random.Get(0, 3)], owner, Vector3(x, y, z));
        }
    }
    static std::vector<GameObjectClass*> To_Vector(const DynamicVectorClass<GameObjectClass*>* found)
    {
        std::vector<GameObjectClass*> result;
        for (int i = 0; i < found->Count(); ++i) result.push_back((*found)[i]);
        return result;
    }
    static std::set<GameObjectClass*> To_Set(const DynamicVectorClass<GameObjectClass*>* found)
    {
        std::set<GameObjectClass*> result;
        for (int i = 0; i < found->Count(); ++i) result.insert((*found)[i]);
        return result;
    }
    std::vector<GameObjectClass*> All_Objects()
    {
        std::vector<GameObjectClass*> all;
        for (int i = 0; i < Sync.Get_Object_Count(); ++i) all.push_back(Sync.Get_Object_By_Index(i));
        return all;
    }
};

TEST_F(GameObjectManagerQueryTest, RangeQueryEqualsABruteForceScan)
{
    Scatter(1234, 300, 2000.0f);
    struct { int Behavior; int Owner; int NotOwner; float Radius; int Enemy; } queries[] = {
        {-1, -1, -1, 400.0f, -1}, {-1, -1, 5, 0.0f, -1}, {BEHAVIOR_SELECTABLE, -1, -1, 700.0f, -1},
        {-1, 0, 1, 500.0f, -1},   {-1, -1, -1, 600.0f, 0}, {BEHAVIOR_PLANET, -1, 1, 900.0f, -1},
    };
    const Vector3 center(100.0f, -50.0f, 0.0f);
    for (const auto& q : queries) {
        std::vector<GameObjectClass*> expected;
        for (GameObjectClass* object : All_Objects()) {
            if (q.Owner != -1 && object->Get_Owner() != q.Owner) continue;
            if (object->Get_Owner() == q.NotOwner) continue;
            if (q.Behavior != -1 && !object->Behaves_Like(q.Behavior)) continue;
            if (q.Enemy != -1 && !object->Is_Enemy(q.Enemy, false)) continue;
            const Vector3 d = object->Get_Position() - center;
            const double distance = double(d.X) * d.X + double(d.Y) * d.Y + double(d.Z) * d.Z;
            if (q.Radius != 0.0f && !(distance < double(q.Radius) * q.Radius)) continue;
            expected.push_back(object);
        }
        const std::vector<GameObjectClass*> found =
            To_Vector(Sync.Find_Objects_In_Range(q.Behavior, q.Owner, q.NotOwner, center, q.Radius, 0x7FFFFFFF, q.Enemy));
        EXPECT_EQ(std::set<GameObjectClass*>(found.begin(), found.end()),
                  std::set<GameObjectClass*>(expected.begin(), expected.end()))
            << "behaviour " << q.Behavior << " owner " << q.Owner << " radius " << q.Radius;
        EXPECT_EQ(found.size(), expected.size());
        std::unique_ptr<DynamicVectorClass<GameObjectClass*>> vector(
            Sync.Find_Objects_In_Range_As_Vector(q.Behavior, q.Owner, q.NotOwner, center, q.Radius, 0xFFFFFFFFu));
        if (q.Enemy == -1 && q.Behavior != BEHAVIOR_SELECTABLE && q.Behavior != BEHAVIOR_PLANET) {
            EXPECT_EQ(To_Set(vector.get()), std::set<GameObjectClass*>(expected.begin(), expected.end()));
        }
    }
}

TEST_F(GameObjectManagerQueryTest, RangeQueryBoundaryRules)
{
    GameObjectClass* at_radius = Create(Infantry, 0, Vector3(10.0f, 0.0f, 0.0f));
    GameObjectClass* inside = Create(Infantry, 0, Vector3(9.0f, 0.0f, 0.0f));
    GameObjectClass* unowned = Create(Infantry, -1, Vector3(1.0f, 0.0f, 0.0f));
    GameObjectClass* planet = Create(Planet, NEUTRAL, Vector3(1.0f, 1.0f, 0.0f));
    const Vector3 origin(true);

    std::set<GameObjectClass*> found = To_Set(Sync.Find_Objects_In_Range(-1, -1, -1, origin, 10.0f, 0x7FFFFFFF, -1));
    EXPECT_EQ(found, (std::set<GameObjectClass*>{inside, planet})) << "at the radius is out; -1 also leaves out the unowned";
    found = To_Set(Sync.Find_Objects_In_Range(-1, -1, 7, origin, 0.0f, 0x7FFFFFFF, -1));
    EXPECT_EQ(found, (std::set<GameObjectClass*>{at_radius, inside, unowned, planet})) << "radius 0 means any distance";
    found = To_Set(Sync.Find_Objects_In_Range(BEHAVIOR_PLANET, -1, 7, origin, 0.0f, 0x7FFFFFFF, -1));
    EXPECT_EQ(found, (std::set<GameObjectClass*>{planet}));
    EXPECT_EQ(Sync.Find_Objects_In_Range(-1, -1, 7, origin, 0.0f, 2, -1)->Count(), 2) << "the count limit";

    DynamicVectorClass<GameObjectClass*>* first = Sync.Find_Objects_In_Range(-1, -1, 7, origin, 0.0f, 0x7FFFFFFF, -1);
    Sync.Find_Objects_In_Range(BEHAVIOR_PLANET, -1, 7, origin, 0.0f, 0x7FFFFFFF, -1);
    EXPECT_EQ(first->Count(), 1) << "the next query replaces the shared buffer";
}

TEST_F(GameObjectManagerQueryTest, CollidableRadiusQueryEqualsABruteForceScan)
{
    Scatter(99, 400, 3000.0f);
    const Vector3 centers[] = {Vector3(0.0f, 0.0f, 0.0f), Vector3(700.0f, -300.0f, 20.0f), Vector3(-1400.0f, 1400.0f, 0.0f)};
    const float radii[] = {50.0f, 350.0f, 1200.0f};
    for (const Vector3& center : centers) {
        for (float radius : radii) {
            for (int owner : {-1, 0}) {
                std::set<GameObjectClass*> expected;
                for (GameObjectClass* object : All_Objects()) {
                    if (!object->Get_Type()->Collidable_By_Projectile_Living) continue;
                    if (owner != -1 && object->Get_Owner() != owner) continue;
                    const Vector3 d = object->Get_Position() - center;
                    // Point-sized objects: the horizontal test is the whole rule.
                    if (d.X * d.X + d.Y * d.Y <= radius * radius) expected.insert(object);
                }
                EXPECT_EQ(To_Set(Sync.Find_Collidable_Objects_In_Radius(-1, owner, center, radius, 0x7FFFFFFF, false)),
                          expected)
                    << "radius " << radius << " owner " << owner;
            }
        }
    }
}

TEST_F(GameObjectManagerQueryTest, CollidableRadiusQueryTakesTheRadiusAndSortsTiesById)
{
    GameObjectClass* at_radius = Create(Infantry, 0, Vector3(0.0f, 10.0f, 500.0f));
    GameObjectClass* near = Create(Infantry, 0, Vector3(3.0f, 0.0f, 0.0f));
    GameObjectClass* tie_a = Create(Infantry, 1, Vector3(0.0f, 5.0f, 0.0f));
    GameObjectClass* tie_b = Create(Infantry, 1, Vector3(5.0f, 0.0f, 0.0f));
    const Vector3 origin(true);
    std::vector<GameObjectClass*> sorted =
        To_Vector(Sync.Find_Collidable_Objects_In_Radius(-1, -1, origin, 10.0f, 0x7FFFFFFF, true));
    ASSERT_EQ(sorted.size(), 4u) << "an object exactly at the radius (horizontally) is taken";
    EXPECT_EQ(sorted[0], near);
    EXPECT_EQ(sorted[1], tie_a) << "equal distances: the lower id first";
    EXPECT_EQ(sorted[2], tie_b);
    EXPECT_EQ(sorted[3], at_radius);

    EXPECT_EQ(Sync.Find_Collidable_Objects_In_Radius(-1, 1, origin, 10.0f, 1, false)->Count(), 1);
    EXPECT_EQ(Sync.Find_Collidable_Objects_In_Radius(-1, 300, origin, 10.0f, 5, false)->Count(), 0);
    EXPECT_TRUE(Reported("!search_list"));
}

TEST_F(GameObjectManagerQueryTest, TypeQueries)
{
    GameObjectClass* a = Create(Infantry, 0);
    GameObjectClass* b = Create(Infantry, 1);
    Create(Vehicle, 0);
    GameObjectClass* planet = Create(Planet, NEUTRAL);
    EXPECT_EQ(To_Set(Sync.Find_Objects_Of_Type(Infantry)), (std::set<GameObjectClass*>{a, b}));
    EXPECT_EQ(Sync.Find_First_Object_Of_Type(Infantry)->Count(), 1);
    EXPECT_EQ(To_Vector(Sync.Find_Planets_Of_Type(Planet)), (std::vector<GameObjectClass*>{planet}));
    EXPECT_EQ(Sync.Find_Planets_Of_Type(Infantry)->Count(), 0);
    EXPECT_EQ(Sync.Find_Objects_Of_Type(nullptr)->Count(), 0);
    EXPECT_TRUE(Reported("type != NULL"));
}

TEST_F(GameObjectManagerQueryTest, NearestQueriesKeepTheFirstOfEquallyNearObjects)
{
    GameObjectClass* far = Create(Infantry, 0, Vector3(50.0f, 0.0f, 0.0f));
    GameObjectClass* east = Create(Infantry, 0, Vector3(10.0f, 0.0f, 0.0f));
    GameObjectClass* west = Create(Vehicle, 1, Vector3(-10.0f, 0.0f, 0.0f));
    const Vector3 origin(true);
    // ObjectList order is newest first: west is met before east.
    EXPECT_EQ(Sync.Find_Nearest_Object(origin, -1, nullptr), west);
    EXPECT_EQ(Sync.Find_Nearest_Object(origin, -1, west), east);
    EXPECT_EQ(Sync.Find_Nearest_Matching_Object(origin, Infantry, -1, -1, -1, 7, nullptr, nullptr), east);
    EXPECT_EQ(Sync.Find_Nearest_Matching_Object(origin, nullptr, -1, -1, 0, 1, nullptr, east), far);
    EXPECT_EQ(Sync.Find_Nearest_Matching_Object(origin, nullptr, -1, -1, -1, 7,
                                                [](GameObjectClass* o) { return o->Get_Position().X > 20.0f; }, nullptr),
              far);
    Sync.Object_Destroyed(west);
    EXPECT_EQ(Sync.Find_Nearest_Object(origin, -1, nullptr), east) << "pending deletion is skipped";

    Sync.Select_Object(far, 0);
    Sync.Select_Object(east, 0);
    EXPECT_EQ(Sync.Find_Closest_Selected_Object(Players[0], far), far);
    EXPECT_EQ(Sync.Find_Closest_Selected_Object(nullptr, far), nullptr);
    EXPECT_TRUE(Reported("player == NULL"));
}

TEST_F(GameObjectManagerQueryTest, CompanyMembersListTeamsMemberByMember)
{
    GameObjectClass* team = Create(Company, 0);
    GameObjectClass* a = Create(Infantry, 0);
    GameObjectClass* b = Create(Infantry, 0);
    GameObjectClass* single = Create(Vehicle, 0);
    team->Create_Team_Data()->Members = {a, b};
    CompanyStruct company;
    company.MemberIDs[0] = static_cast<int32_t>(team->Get_ID());
    company.MemberIDs[2] = 777777;   // gone
    company.MemberIDs[4] = static_cast<int32_t>(single->Get_ID());
    DynamicVectorClass<GameObjectClass*> members;
    Sync.Get_Company_Members(company, &members);
    EXPECT_EQ(To_Vector(&members), (std::vector<GameObjectClass*>{a, b, single}));
    Sync.Get_Company_Members(company, nullptr);
    EXPECT_TRUE(Reported("members != nullptr && \"company_members\""));
}

TEST_F(GameObjectManagerQueryTest, CategoryAndConflictQueries)
{
    GameObjectTypeClass* revealer = Make_Type("Revealer");
    revealer->Hyperspace_Fleet_Reveal_Range = 5.0f;
    GameObjectClass* mine = Create(revealer, 0);
    Create(revealer, 1);
    EXPECT_EQ(To_Vector(Sync.Get_Hyperspace_Reveal_Objects_Of_Player(0)), (std::vector<GameObjectClass*>{mine}));
    EXPECT_EQ(Sync.Get_Ability_Objects_Except(nullptr)->Count(), 0);

    EXPECT_EQ(Sync.Get_Current_Space_Conflict(), nullptr);
    EXPECT_TRUE(Reported("SpaceConflicts.Get_Count() > 0"));
    EXPECT_EQ(Sync.Get_Current_Land_Invasion(), nullptr);
    ConflictInfoStruct conflict;
    conflict.LocationID = 42;
    Sync.Get_Land_Invasions().Add(conflict);
    ASSERT_NE(Sync.Get_Current_Land_Invasion(), nullptr);
    EXPECT_EQ(Sync.Get_Current_Land_Invasion()->LocationID, 42);
}

}   // namespace
