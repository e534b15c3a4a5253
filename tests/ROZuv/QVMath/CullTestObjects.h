#pragma once
// Shared by the cull-system suites: boxed objects with ids, random scenes and a
// brute-force answer to every query.

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "ROZuv/QVMath/Collision.h"
#include "ROZuv/QVMath/CullSystem.h"

class TestCullObject : public CullObjectClass
{
public:
    TestCullObject(int id, const AABoxClass& box) : Id(id), Box(box), BoxReads(0) {}
    ~TestCullObject() override {}

    const AABoxClass& Get_Cull_Box() const override { ++BoxReads; return Box; }

    int                Id;
    AABoxClass         Box;
    mutable int        BoxReads;
};

inline AABoxClass Make_Box(const Vector3& center, const Vector3& extent)
{
    AABoxClass box;
    box.Center = center;
    box.Extent = extent;
    return box;
}

// Ids of a system's collection list, in list order.
inline std::vector<int> Collected_Ids(const CullSystemClass& system)
{
    std::vector<int> ids;
    for (CullLinkClass* link = system.Get_First_Collected(); link != NULL; link = link->Get_Next_Collected()) {
        ids.push_back(static_cast<TestCullObject*>(link->Get_Cull_Object())->Id);
    }
    return ids;
}

inline std::vector<int> Sorted(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A scene of objects scattered over a map, mostly small, a few large.
class RandomScene
{
public:
    RandomScene(int count, unsigned seed, float size = 4000.0f) : Rng(seed), Size(size)
    {
        for (int i = 0; i < count; ++i) Objects.emplace_back(new TestCullObject(i, Random_Box()));
    }

    AABoxClass Random_Box()
    {
        std::uniform_real_distribution<float> position(-100.0f, Size);
        std::uniform_real_distribution<float> height(-40.0f, 140.0f);
        std::uniform_real_distribution<float> small(0.5f, 40.0f);
        std::uniform_real_distribution<float> large(60.0f, 900.0f);
        std::uniform_int_distribution<int> pick(0, 19);
        bool is_large = pick(Rng) == 0;
        Vector3 extent(is_large ? large(Rng) : small(Rng), is_large ? large(Rng) : small(Rng), small(Rng));
        return Make_Box(Vector3(position(Rng), position(Rng), height(Rng)), extent);
    }

    // Moves about a third of the objects a little and a few of them far.
    void Move_Some(bool notify)
    {
        std::uniform_int_distribution<int> pick(0, 2);
        std::uniform_real_distribution<float> step(-30.0f, 30.0f);
        for (auto& object : Objects) {
            if (pick(Rng) != 0) continue;
            AABoxClass box = object->Box;
            if (step(Rng) > 27.0f) box = Random_Box();
            else box.Center += Vector3(step(Rng), step(Rng), step(Rng) * 0.1f);
            object->Box = box;
            if (notify) object->Update_Cull_Box(box);
        }
    }

    std::vector<int> Brute_Box(const AABoxClass& query) const
    {
        std::vector<int> ids;
        for (const auto& o : Objects) if (Classify_Box(query, o->Box) != CULL_OUTSIDE) ids.push_back(o->Id);
        return ids;
    }

    std::vector<int> Brute_Frustum(const FrustumClass& frustum) const
    {
        std::vector<int> ids;
        for (const auto& o : Objects) {
            int mask = 0;
            if (Frustum_Classify_Box(frustum, o->Box, mask) != CULL_OUTSIDE) ids.push_back(o->Id);
        }
        return ids;
    }

    std::vector<int> Brute_Ray(const LineSegClass& segment) const
    {
        std::vector<int> ids;
        for (const auto& o : Objects) {
            SweepResultStruct result;
            if (Collide_Segment_Box(segment, o->Box, &result)) ids.push_back(o->Id);
        }
        return ids;
    }

    AABoxClass Random_Query_Box()
    {
        std::uniform_real_distribution<float> position(-200.0f, Size + 200.0f);
        std::uniform_real_distribution<float> extent(5.0f, 600.0f);
        return Make_Box(Vector3(position(Rng), position(Rng), 50.0f), Vector3(extent(Rng), extent(Rng), 120.0f));
    }

    LineSegClass Random_Segment()
    {
        std::uniform_real_distribution<float> position(-200.0f, Size + 200.0f);
        std::uniform_real_distribution<float> height(-50.0f, 200.0f);
        return LineSegClass(Vector3(position(Rng), position(Rng), height(Rng)),
                            Vector3(position(Rng), position(Rng), height(Rng)));
    }

    FrustumClass Random_Frustum()
    {
        std::uniform_real_distribution<float> position(0.0f, Size);
        std::uniform_real_distribution<float> offset(-800.0f, 800.0f);
        Vector3 eye(position(Rng), position(Rng), 600.0f);
        Vector3 target(eye.X + offset(Rng), eye.Y + offset(Rng), 0.0f);
        Matrix3D camera;
        camera.Look_At(eye, target, 0.0f);
        FrustumClass frustum;
        frustum.Init_Perspective(camera, Vector2(-0.6f, -0.4f), Vector2(0.6f, 0.4f), 1.0f, 1500.0f);
        return frustum;
    }

    std::mt19937 Rng;
    float Size;
    std::vector<std::unique_ptr<TestCullObject>> Objects;
};
