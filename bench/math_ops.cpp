// Throughput of the transform and quaternion operations the simulation and the
// animation run most, and of the deterministic trigonometry beside the C library's
// (the ratio shows what determinism costs).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Matrix4.h"
#include "ROZuv/QVMath/Quaternion.h"

namespace {

std::vector<float> Angles()
{
    std::vector<float> angles(1024);
    for (size_t i = 0; i < angles.size(); ++i) angles[i] = (float)i * 0.0123f - 6.0f;
    return angles;
}

void BM_Matrix3D_Multiply(benchmark::State& state)
{
    Matrix3D a(true), b(true), r;
    a.Rotate_Z(0.3f);
    a.Set_Translation(Vector3(1, 2, 3));
    b.Rotate_X(0.7f);
    for (auto _ : state) {
        Matrix3D::Multiply(a, b, &r);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Matrix3D_Transform(benchmark::State& state)
{
    Matrix3D m(true);
    m.Rotate_Z(0.3f);
    Vector3 v(1, 2, 3), out;
    for (auto _ : state) {
        m.Transform_Vector(v, &out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Matrix3D_Rotate_Z(benchmark::State& state)
{
    std::vector<float> angles = Angles();
    Matrix3D m(true);
    size_t i = 0;
    for (auto _ : state) {
        m.Rotate_Z(angles[i++ & 1023]);
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Matrix3D_Invert(benchmark::State& state)
{
    Matrix3D m(true), r;
    m.Rotate_Z(0.3f);
    m.Rotate_X(0.2f);
    m.Set_Translation(Vector3(1, 2, 3));
    for (auto _ : state) {
        m.Invert(&r);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Matrix4_Multiply(benchmark::State& state)
{
    Matrix4 a, b, r;
    a.Make_Perspective(1.2f, 1.3f, 1.0f, 1000.0f);
    b = Matrix4(Matrix3D(true));
    for (auto _ : state) {
        Matrix4::Multiply(a, b, &r);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Quaternion_Multiply(benchmark::State& state)
{
    QuaternionClass a, b, r;
    a.Set_From_Axis_Angle(Vector3(0, 0, 1), 0.4f);
    b.Set_From_Axis_Angle(Vector3(1, 0, 0), 0.9f);
    for (auto _ : state) {
        QuaternionClass::Multiply(a, b, &r);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Quaternion_Slerp(benchmark::State& state)
{
    QuaternionClass a, b, r;
    a.Set_From_Axis_Angle(Vector3(0, 0, 1), 0.4f);
    b.Set_From_Axis_Angle(Vector3(1, 0, 0), 0.9f);
    float t = 0.0f;
    for (auto _ : state) {
        QuaternionClass::Slerp(a, b, t, &r);
        t = t > 1.0f ? 0.0f : t + 0.001f;
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Quaternion_Nlerp(benchmark::State& state)
{
    QuaternionClass a, b, r;
    a.Set_From_Axis_Angle(Vector3(0, 0, 1), 0.4f);
    b.Set_From_Axis_Angle(Vector3(1, 0, 0), 0.9f);
    float t = 0.0f;
    for (auto _ : state) {
        QuaternionClass::Nlerp(a, b, t, &r);
        t = t > 1.0f ? 0.0f : t + 0.001f;
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Quaternion_To_Matrix3D(benchmark::State& state)
{
    QuaternionClass a;
    a.Set_From_Axis_Angle(Vector3(0.6f, 0, 0.8f), 0.4f);
    Matrix3D m;
    for (auto _ : state) {
        a.To_Matrix3D(&m);
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Sin_Deterministic(benchmark::State& state)
{
    std::vector<float> angles = Angles();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QVMath::Sin(angles[i++ & 1023]));
    state.SetItemsProcessed(state.iterations());
}

void BM_Sin_CLibrary(benchmark::State& state)
{
    std::vector<float> angles = Angles();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(std::sin(angles[i++ & 1023]));
    state.SetItemsProcessed(state.iterations());
}

void BM_Atan2_Deterministic(benchmark::State& state)
{
    std::vector<float> angles = Angles();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QVMath::Atan2(angles[i & 1023], angles[(i + 7) & 1023]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Atan2_CLibrary(benchmark::State& state)
{
    std::vector<float> angles = Angles();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::atan2(angles[i & 1023], angles[(i + 7) & 1023]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Matrix3D_Multiply);
BENCHMARK(BM_Matrix3D_Transform);
BENCHMARK(BM_Matrix3D_Rotate_Z);
BENCHMARK(BM_Matrix3D_Invert);
BENCHMARK(BM_Matrix4_Multiply);
BENCHMARK(BM_Quaternion_Multiply);
BENCHMARK(BM_Quaternion_Slerp);
BENCHMARK(BM_Quaternion_Nlerp);
BENCHMARK(BM_Quaternion_To_Matrix3D);
BENCHMARK(BM_Sin_Deterministic);
BENCHMARK(BM_Sin_CLibrary);
BENCHMARK(BM_Atan2_Deterministic);
BENCHMARK(BM_Atan2_CLibrary);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    Run_Benchmarks(argc, argv, reporter);
    for (const char* name : { "Sin", "Atan2" }) {
        double ours = reporter.Times[std::string("BM_") + name + "_Deterministic"];
        double clib = reporter.Times[std::string("BM_") + name + "_CLibrary"];
        if (ours > 0.0 && clib > 0.0) {
            std::printf("%s: deterministic takes %.2fx the C library's time\n", name, ours / clib);
        }
    }
    return 0;
}
