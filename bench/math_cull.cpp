// Cull-system speed at 10,000 objects: building the tree, and box, frustum and
// segment queries against the tree, the uniform grid and a brute-force scan over the
// same objects and the same queries. Prints how many times faster than brute force
// each system answers (the tree's goal: at least 20 times at 10,000 objects).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "ROZuv/QVMath/Collision.h"
#include "ROZuv/QVMath/GridCull.h"
#include "ROZuv/QVMath/TreeCull.h"

namespace {

constexpr int OBJECT_COUNT = 10000;
constexpr int QUERY_COUNT = 64;
constexpr float MAP_SIZE = 4900.0f;

class BoxObject : public CullObjectClass
{
public:
    explicit BoxObject(const AABoxClass& box) : Box(box) {}
    const AABoxClass& Get_Cull_Box() const override { return Box; }
    AABoxClass Box;
};

AABoxClass Box_At(const Vector3& center, const Vector3& extent)
{
    AABoxClass box;
    box.Center = center;
    box.Extent = extent;
    return box;
}

// Units, buildings and props over a map, and the queries the game asks of them:
// unit-sized boxes (selection, range checks), camera frusta, and segments (picking,
// projectiles).
struct Scene
{
    Scene()
    {
        std::mt19937 rng(2024);
        std::uniform_real_distribution<float> position(0.0f, MAP_SIZE);
        std::uniform_real_distribution<float> size(2.0f, 30.0f);
        for (int i = 0; i < OBJECT_COUNT; ++i) {
            Vector3 extent(size(rng), size(rng), size(rng));
            objects.emplace_back(new BoxObject(Box_At(Vector3(position(rng), position(rng), extent.Z), extent)));
        }
        std::uniform_real_distribution<float> query_size(20.0f, 150.0f);
        std::uniform_real_distribution<float> offset(-400.0f, 400.0f);
        for (int q = 0; q < QUERY_COUNT; ++q) {
            float s = query_size(rng);
            boxes.push_back(Box_At(Vector3(position(rng), position(rng), 50.0f), Vector3(s, s, 100.0f)));
            Vector3 eye(position(rng), position(rng), 500.0f);
            Matrix3D camera;
            camera.Look_At(eye, Vector3(eye.X + offset(rng), eye.Y + offset(rng), 0.0f), 0.0f);
            FrustumClass frustum;
            frustum.Init_Perspective(camera, Vector2(-0.4f, -0.3f), Vector2(0.4f, 0.3f), 1.0f, 1200.0f);
            frusta.push_back(frustum);
            Vector3 start(position(rng), position(rng), 300.0f);
            segments.emplace_back(start, Vector3(start.X + offset(rng), start.Y + offset(rng), 0.0f));
        }
    }

    std::vector<std::unique_ptr<BoxObject>> objects;
    std::vector<AABoxClass> boxes;
    std::vector<FrustumClass> frusta;
    std::vector<LineSegClass> segments;
};

Scene& The_Scene()
{
    static Scene scene;
    return scene;
}

struct Systems
{
    Systems()
    {
        for (auto& o : The_Scene().objects) {
            tree.Add_Object(o.get());
            grid.Add_Object(o.get());
        }
        tree.Rebalance();
    }
    ~Systems()
    {
        for (auto& o : The_Scene().objects) {
            tree.Remove_Object(o.get());
            grid.Remove_Object(o.get());
        }
    }
    TreeCullClass tree;
    GridCullClass grid;
};

Systems& The_Systems()
{
    static Systems systems;
    return systems;
}

int Count(const CullSystemClass& system)
{
    int n = 0;
    for (CullLinkClass* link = system.Get_First_Collected(); link != NULL; link = link->Get_Next_Collected()) ++n;
    return n;
}

void BM_Tree_Build(benchmark::State& state)
{
    Scene& scene = The_Scene();
    for (auto _ : state) {
        TreeCullClass tree;
        for (auto& o : scene.objects) tree.Add_Object(o.get());
        tree.Rebalance();
        benchmark::DoNotOptimize(tree.Get_Depth());
        state.PauseTiming();
        for (auto& o : scene.objects) tree.Remove_Object(o.get());
        state.ResumeTiming();
    }
}

void BM_Tree_Box(benchmark::State& state)
{
    Systems& s = The_Systems();
    size_t q = 0;
    for (auto _ : state) {
        s.tree.Collect_Objects_In_Box(The_Scene().boxes[q++ % QUERY_COUNT]);
        benchmark::DoNotOptimize(s.tree.Get_First_Collected());
    }
}

void BM_Grid_Box(benchmark::State& state)
{
    Systems& s = The_Systems();
    size_t q = 0;
    for (auto _ : state) {
        s.grid.Box_Collect(The_Scene().boxes[q++ % QUERY_COUNT]);
        benchmark::DoNotOptimize(s.grid.Get_First_Collected());
    }
}

void BM_Brute_Box(benchmark::State& state)
{
    Scene& scene = The_Scene();
    size_t q = 0;
    for (auto _ : state) {
        const AABoxClass& query = scene.boxes[q++ % QUERY_COUNT];
        int hits = 0;
        for (auto& o : scene.objects) hits += Classify_Box(query, o->Box) != CULL_OUTSIDE;
        benchmark::DoNotOptimize(hits);
    }
}

void BM_Tree_Frustum(benchmark::State& state)
{
    Systems& s = The_Systems();
    size_t q = 0;
    for (auto _ : state) {
        s.tree.Frustum_Collect(The_Scene().frusta[q++ % QUERY_COUNT]);
        benchmark::DoNotOptimize(s.tree.Get_First_Collected());
    }
}

void BM_Grid_Frustum(benchmark::State& state)
{
    Systems& s = The_Systems();
    size_t q = 0;
    for (auto _ : state) {
        s.grid.Frustum_Collect(The_Scene().frusta[q++ % QUERY_COUNT]);
        benchmark::DoNotOptimize(s.grid.Get_First_Collected());
    }
}

void BM_Brute_Frustum(benchmark::State& state)
{
    Scene& scene = The_Scene();
    size_t q = 0;
    for (auto _ : state) {
        const FrustumClass& frustum = scene.frusta[q++ % QUERY_COUNT];
        int hits = 0;
        for (auto& o : scene.objects) {
            int mask = 0;
            hits += Frustum_Classify_Box(frustum, o->Box, mask) != CULL_OUTSIDE;
        }
        benchmark::DoNotOptimize(hits);
    }
}

void BM_Tree_Ray(benchmark::State& state)
{
    Systems& s = The_Systems();
    size_t q = 0;
    for (auto _ : state) {
        s.tree.Ray_Collect(The_Scene().segments[q++ % QUERY_COUNT]);
        benchmark::DoNotOptimize(s.tree.Get_First_Collected());
    }
}

void BM_Grid_Ray(benchmark::State& state)
{
    Systems& s = The_Systems();
    size_t q = 0;
    for (auto _ : state) {
        s.grid.Ray_Collect(The_Scene().segments[q++ % QUERY_COUNT]);
        benchmark::DoNotOptimize(s.grid.Get_First_Collected());
    }
}

void BM_Brute_Ray(benchmark::State& state)
{
    Scene& scene = The_Scene();
    size_t q = 0;
    for (auto _ : state) {
        const LineSegClass& segment = scene.segments[q++ % QUERY_COUNT];
        int hits = 0;
        for (auto& o : scene.objects) {
            SweepResultStruct result;
            hits += Collide_Segment_Box(segment, o->Box, &result);
        }
        benchmark::DoNotOptimize(hits);
    }
}

BENCHMARK(BM_Tree_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tree_Box);
BENCHMARK(BM_Grid_Box);
BENCHMARK(BM_Brute_Box);
BENCHMARK(BM_Tree_Frustum);
BENCHMARK(BM_Grid_Frustum);
BENCHMARK(BM_Brute_Frustum);
BENCHMARK(BM_Tree_Ray);
BENCHMARK(BM_Grid_Ray);
BENCHMARK(BM_Brute_Ray);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    Run_Benchmarks(argc, argv, reporter);

    // Sanity: every system finds the same number of objects for the first queries.
    Systems& s = The_Systems();
    s.tree.Collect_Objects_In_Box(The_Scene().boxes[0]);
    s.grid.Box_Collect(The_Scene().boxes[0]);
    std::printf("first box query: tree %d, grid %d objects\n", Count(s.tree), Count(s.grid));

    for (const char* kind : { "Box", "Frustum", "Ray" }) {
        double brute = reporter.Times[std::string("BM_Brute_") + kind];
        double tree = reporter.Times[std::string("BM_Tree_") + kind];
        double grid = reporter.Times[std::string("BM_Grid_") + kind];
        if (brute > 0.0 && tree > 0.0 && grid > 0.0) {
            std::printf("%-8s tree %.1fx, grid %.1fx faster than brute force over %d objects\n", kind, brute / tree,
                        brute / grid, OBJECT_COUNT);
        }
    }
    return 0;
}
