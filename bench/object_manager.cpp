// The object manager's hot paths against the plain way of doing the same job:
//   - radius queries over 10,000 objects through the collidable culling tree, against a
//     brute-force scan of every object (goal: at least 20 times faster, equal results);
//   - one service frame of 5,000 objects with three behaviours each, against calling
//     the same behaviours over a plain array (goal: at most 1.5 times slower); the
//     objects' own service over a plain array shows what the manager adds to it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "bench/RatioReporter.h"
#include "RTS/Behavior.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameObject.h"
#include "RTS/GameObjectManager.h"
#include "RTS/GameObjectType.h"
#include "RTS/PlayerList.h"
#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/TreeCull.h"

namespace {

constexpr int QUERY_OBJECTS = 10000;
constexpr int SERVICE_OBJECTS = 5000;
constexpr int QUERY_COUNT = 64;
constexpr float MAP_SIZE = 8000.0f;

// A behaviour that does a little arithmetic every frame.
template <int TYPE>
class WorkBehaviorClass : public BehaviorClass
{
public:
    BehaviorClass* Is_Type(int type) override { return type == TYPE ? this : nullptr; }
    bool           Needs_Service() override { return true; }
    int32_t        Service_Period() override { return 1; }
    uint32_t       Service(GameObjectClass* object, int32_t frame) override
    {
        Work = Work * 1664525u + static_cast<uint32_t>(frame);
        return BehaviorClass::Service(object, frame);
    }
    const char* Get_Class_Name() const override { return "WorkBehaviorClass"; }
    static BehaviorClass* Create() { return new WorkBehaviorClass; }

    uint32_t Work = 1;
};

// A running land battle with one manager and its objects.
struct World
{
    explicit World(int count, bool serviced)
    {
        IgnoreAsserts = true;
        PlayerList.Reset(true);
        for (int id = 0; id < 2; ++id) PlayerList.Add_Player(L"Player", true, id, id, nullptr, nullptr);
        BehaviorClass::Set_Create_Function("UNIT_AI", &WorkBehaviorClass<18>::Create);
        BehaviorClass::Set_Create_Function("TARGETING", &WorkBehaviorClass<9>::Create);
        BehaviorClass::Set_Create_Function("IDLE", &WorkBehaviorClass<7>::Create);
        Mode = std::make_unique<GameModeClass>(SUB_GAME_MODE_LAND);
        Manager.Initialize_Lists(PlayerListClass::Get_Max_Players(), Mode.get(), true);
        Mode->Set_Object_Managers(&Manager, nullptr);
        Mode->Set_Running(true);
        GameModeManager.Push_Mode(Mode.get());

        Type = std::make_unique<GameObjectTypeClass>("Bench_Unit", 0);
        Type->Collidable_By_Projectile_Living = true;
        if (serviced) {
            for (const char* name : {"UNIT_AI", "TARGETING", "IDLE"}) Type->Behavior.Add(name);
        }
        Type->Build_Behavior_Type_Maps();

        std::mt19937 rng(77);
        std::uniform_real_distribution<float> position(-MAP_SIZE / 2.0f, MAP_SIZE / 2.0f);
        for (int i = 0; i < count; ++i) {
            const Vector3 at(position(rng), position(rng), 0.0f);
            Objects.push_back(Manager.Create_Object_Of_Type(Type.get(), i % 2, at, Vector3(true)));
        }
        // The mode's per-frame cull service builds the trees once objects are in.
        TreeCullClass::Service(1000.0f);
        std::uniform_real_distribution<float> radius(50.0f, 400.0f);
        for (int q = 0; q < QUERY_COUNT; ++q) {
            Centers.emplace_back(position(rng), position(rng), 0.0f);
            Radii.push_back(radius(rng));
        }
    }
    ~World()
    {
        Manager.Clear_All_Objects();
        GameModeManager.Pop_Mode();
        for (const char* name : {"UNIT_AI", "TARGETING", "IDLE"}) BehaviorClass::Set_Create_Function(name, nullptr);
        PlayerList.Reset(true);
    }

    std::unique_ptr<GameModeClass>       Mode;
    GameObjectManagerClass               Manager;
    std::unique_ptr<GameObjectTypeClass> Type;
    std::vector<GameObjectClass*>        Objects;
    std::vector<Vector3>                 Centers;
    std::vector<float>                   Radii;
};

World& Query_World()
{
    static World world(QUERY_OBJECTS, false);
    return world;
}

int Brute_Force_Count(World& world, const Vector3& center, float radius)
{
    int found = 0;
    const float radius_squared = radius * radius;
    for (GameObjectClass* object : world.Objects) {
        const Vector3& p = object->Get_Position();
        const float dx = p.X - center.X;
        const float dy = p.Y - center.Y;
        if (dx * dx + dy * dy <= radius_squared) ++found;
    }
    return found;
}

void BM_Manager_Radius_Query(benchmark::State& state)
{
    World& world = Query_World();
    size_t q = 0;
    for (auto _ : state) {
        DynamicVectorClass<GameObjectClass*>* found = world.Manager.Find_Collidable_Objects_In_Radius(
            -1, -1, world.Centers[q], world.Radii[q], 0x7FFFFFFF, false);
        benchmark::DoNotOptimize(found->Count());
        q = (q + 1) % world.Centers.size();
    }
}

void BM_Brute_Radius_Query(benchmark::State& state)
{
    World& world = Query_World();
    size_t q = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Brute_Force_Count(world, world.Centers[q], world.Radii[q]));
        q = (q + 1) % world.Centers.size();
    }
}

void BM_Manager_Service_Frame(benchmark::State& state)
{
    World world(SERVICE_OBJECTS, true);
    int frame = 1;
    for (auto _ : state) {
        FrameSynchronizer.Set_Current_Frame(frame);
        world.Manager.Service(frame);
        ++frame;
    }
}

void BM_Plain_Array_Service(benchmark::State& state)
{
    World world(SERVICE_OBJECTS, true);
    std::vector<std::pair<BehaviorClass*, GameObjectClass*>> calls;
    for (GameObjectClass* object : world.Objects) {
        for (int i = 0; i < object->Get_Behavior_Count(); ++i) calls.emplace_back(object->Get_Behavior_At(i), object);
    }
    int frame = 1;
    for (auto _ : state) {
        for (auto& call : calls) call.first->Service(call.second, frame);
        ++frame;
    }
}

void BM_Object_Service_Loop(benchmark::State& state)
{
    World world(SERVICE_OBJECTS, true);
    int frame = 1;
    for (auto _ : state) {
        FrameSynchronizer.Set_Current_Frame(frame);
        for (GameObjectClass* object : world.Objects) object->Service(frame, false);
        ++frame;
    }
}
BENCHMARK(BM_Object_Service_Loop)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_Manager_Radius_Query);
BENCHMARK(BM_Brute_Radius_Query);
BENCHMARK(BM_Manager_Service_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Plain_Array_Service)->Unit(benchmark::kMicrosecond);

}   // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    Run_Benchmarks(argc, argv, reporter);

    // The two ways agree on every query.
    World& world = Query_World();
    int mismatches = 0;
    for (size_t q = 0; q < world.Centers.size(); ++q) {
        const int tree = world.Manager.Find_Collidable_Objects_In_Radius(-1, -1, world.Centers[q], world.Radii[q],
                                                                         0x7FFFFFFF, false)->Count();
        if (tree != Brute_Force_Count(world, world.Centers[q], world.Radii[q])) ++mismatches;
    }
    std::printf("radius queries: %d of %d differ from the brute-force scan\n", mismatches,
                static_cast<int>(world.Centers.size()));

    const double brute = reporter.Times["BM_Brute_Radius_Query"];
    const double tree = reporter.Times["BM_Manager_Radius_Query"];
    if (brute > 0.0 && tree > 0.0) {
        std::printf("radius query: %.1fx faster than brute force over %d objects (goal 20x)\n", brute / tree,
                    QUERY_OBJECTS);
    }
    const double plain = reporter.Times["BM_Plain_Array_Service"];
    const double service = reporter.Times["BM_Manager_Service_Frame"];
    if (plain > 0.0 && service > 0.0) {
        std::printf("service frame: %.2fx the plain array's time for %d objects with 3 behaviours (goal <= 1.5x)\n",
                    service / plain, SERVICE_OBJECTS);
    }
    const double objects = reporter.Times["BM_Object_Service_Loop"];
    if (objects > 0.0 && service > 0.0) {
        std::printf("service frame: %.2fx the objects' own service called over a plain array\n", service / objects);
    }
    return 0;
}
