// Segment queries on a 5,000-triangle mesh through its bounding-box tree against
// testing every triangle, the same segments on both sides. Prints how many times
// faster the tree answers (our goal: at least 10 times).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "bench/RatioReporter.h"
#include "ROZuv/QVMath/Collision.h"
#include "ROZuv/QVMath/CollisionTest.h"
#include "ROZuv/QVMath/Triangle.h"
#include "tvGraphics/tvMeshAABTree.h"

namespace {

constexpr int GRID = 50;             // 50 x 50 quads = 5,000 triangles
constexpr int SEGMENT_COUNT = 256;

// A rolling terrain patch, and segments from above it to below it, as picking and
// projectiles cast them.
struct Mesh
{
    Mesh()
    {
        std::mt19937 rng(77);
        std::uniform_real_distribution<float> bump(0.0f, 3.0f);
        for (int y = 0; y <= GRID; ++y) {
            for (int x = 0; x <= GRID; ++x) positions.emplace_back(static_cast<float>(x) * 4.0f, static_cast<float>(y) * 4.0f, bump(rng));
        }
        for (int y = 0; y < GRID; ++y) {
            for (int x = 0; x < GRID; ++x) {
                const uint16_t a = static_cast<uint16_t>(y * (GRID + 1) + x);
                indices.insert(indices.end(), {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + GRID + 2), a,
                                               static_cast<uint16_t>(a + GRID + 2), static_cast<uint16_t>(a + GRID + 1)});
            }
        }
        tree.Build(std::vector<int32_t>(indices.begin(), indices.end()), positions);
        std::uniform_real_distribution<float> place(-10.0f, GRID * 4.0f + 10.0f);
        std::uniform_real_distribution<float> lean(-20.0f, 20.0f);
        for (int i = 0; i < SEGMENT_COUNT; ++i) {
            const Vector3 top(place(rng), place(rng), 40.0f);
            starts.push_back(top);
            ends.push_back(Vector3(top.X + lean(rng), top.Y + lean(rng), -10.0f));
        }
    }
    std::vector<Vector3>  positions;
    std::vector<uint16_t> indices;
    tvMeshAABTree         tree;
    std::vector<Vector3>  starts, ends;
};

Mesh& The_Mesh()
{
    static Mesh mesh;
    return mesh;
}

void BM_Tree_Segments(benchmark::State& state)
{
    Mesh& m = The_Mesh();
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < SEGMENT_COUNT; ++i) {
            SweepResultStruct result;
            LineSegmentCollisionTestStruct test(&result, 0, m.starts[static_cast<size_t>(i)], m.ends[static_cast<size_t>(i)]);
            hits += m.tree.Cast_Ray(reinterpret_cast<const uint8_t*>(m.positions.data()), 12, m.indices.data(),
                                    static_cast<int>(m.indices.size()), static_cast<int>(m.positions.size()), test);
        }
    }
    benchmark::DoNotOptimize(hits);
}

void BM_Every_Triangle(benchmark::State& state)
{
    Mesh& m = The_Mesh();
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < SEGMENT_COUNT; ++i) {
            SweepResultStruct result;
            LineSegmentCollisionTestStruct test(&result, 0, m.starts[static_cast<size_t>(i)], m.ends[static_cast<size_t>(i)]);
            bool hit = false;
            for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
                const TriangleClass triangle(&m.positions[m.indices[t]], &m.positions[m.indices[t + 1]], &m.positions[m.indices[t + 2]]);
                hit = Collide_Segment_Triangle(test.LineSeg, triangle, &result) || hit;
            }
            hits += hit;
        }
    }
    benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_Tree_Segments);
BENCHMARK(BM_Every_Triangle);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    Run_Benchmarks(argc, argv, reporter);
    const double tree = reporter.Times["BM_Tree_Segments"];
    const double brute = reporter.Times["BM_Every_Triangle"];
    if (tree > 0.0 && brute > 0.0) {
        std::printf("tree %.1fx faster than testing every triangle (%d triangles, %d nodes, %d segments)\n",
                    brute / tree, GRID * GRID * 2, The_Mesh().tree.Get_Node_Count(), SEGMENT_COUNT);
    }
    return 0;
}
