// Cost of one service frame of game objects: 5,000 objects with three serviced
// behaviours each, serviced through GameObjectClass::Service, against calling the same
// behaviours' Service over a plain array. Prints the ratio (the goal is at most 1.5x).

#include "RTS/GameModeManager.h"
#include "RTS/GameObject.h"
#include "RTS/GameObjectManager.h"
#include "RTS/Player.h"
#include "ROZuv/Assert.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int OBJECT_COUNT = 5000;
constexpr int BEHAVIORS_PER_OBJECT = 3;

// A serviced behaviour with a little work of its own, so the call is not optimised away.
class CountingBehaviorClass : public BehaviorClass
{
public:
    explicit CountingBehaviorClass(int type) : Type(type) {}
    BehaviorClass* Is_Type(int type) override { return type == Type ? this : nullptr; }
    bool     Needs_Service() override { return true; }
    int32_t  Service_Period() override { return 1; }
    uint32_t Service(GameObjectClass* object, int32_t frame) override
    {
        Sum += static_cast<uint32_t>(frame) ^ (object != nullptr ? object->Get_ID() : 0u);
        return BehaviorClass::Service(object, frame);
    }
    const char* Get_Class_Name() const override { return "CountingBehaviorClass"; }

    uint32_t Sum = 0;

private:
    int Type;
};

struct Scene
{
    Scene()
    {
        IgnoreAsserts = true;
        GameModeManager.Push_Mode(&Mode);
        Manager.Initialize_Lists(PlayerListClass::Get_Max_Players(), &Mode, true);
        const int types[BEHAVIORS_PER_OBJECT] = {BEHAVIOR_SELECTABLE, BEHAVIOR_LOCO, BEHAVIOR_TARGETING};
        for (int i = 0; i < OBJECT_COUNT; ++i) {
            SmartPtr<GameObjectClass> object(new GameObjectClass(&Manager, &Type, 1, Vector3(true), Vector3(true), false, false));
            for (int type : types) {
                auto* behavior = new CountingBehaviorClass(type);
                behavior->RefCountClass::Add_Ref(0);
                object->Attach_Behavior(behavior, false);
                Behaviors.push_back(behavior);
                Owners.push_back(object.Get());
            }
            Objects.push_back(object);
        }
    }

    GameModeClass                          Mode{SUB_GAME_MODE_LAND};
    GameObjectManagerClass                 Manager;
    GameObjectTypeClass                    Type{"BENCH_UNIT"};
    std::vector<SmartPtr<GameObjectClass>> Objects;
    std::vector<BehaviorClass*>            Behaviors;   // in service order
    std::vector<GameObjectClass*>          Owners;
};

Scene& The_Scene()
{
    static Scene* scene = new Scene();   // lives to the end of the program
    return *scene;
}

void BM_Object_Service(benchmark::State& state)
{
    Scene& scene = The_Scene();
    int frame = 1;
    for (auto _ : state) {
        for (SmartPtr<GameObjectClass>& object : scene.Objects) object->Service(frame, false);
        ++frame;
    }
}

void BM_Plain_Array(benchmark::State& state)
{
    Scene& scene = The_Scene();
    int frame = 1;
    for (auto _ : state) {
        const size_t count = scene.Behaviors.size();
        for (size_t i = 0; i < count; ++i) scene.Behaviors[i]->Service(scene.Owners[i], frame);
        ++frame;
    }
}

BENCHMARK(BM_Object_Service);
BENCHMARK(BM_Plain_Array);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    Run_Benchmarks(argc, argv, reporter);
    const double object = reporter.Times["BM_Object_Service"];
    const double plain = reporter.Times["BM_Plain_Array"];
    if (object > 0.0 && plain > 0.0) {
        std::printf("object service frame: %.2fx the plain array over %d objects with %d behaviours (goal <= 1.5x)\n",
                    object / plain, OBJECT_COUNT, BEHAVIORS_PER_OBJECT);
    }
    return 0;
}
