// Evaluations per second of a 20-term perception equation through augurlib's exported
// interface, as a program calls it: once with numbers only (the library's own work)
// and once with half of the terms looked up through the program's callback.

#include "PerceptionFunction/PerceptionFunctionManager.h"
#include "RTS/DynamicEnumConversion.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

class PerceptionContextClass
{
};

namespace {

bool Bind_Token(PerceptionContextClass*, PerceptionTokenType, PerceptionTokenType) { return true; }
// Answers every path at once: the benchmark measures the library, not an evaluator.
bool Evaluate_Token(const PerceptionContextClass*, PerceptionEvaluationStateClass& state, double& result)
{
    result = 1.0 + static_cast<int>(state.Get_Current_Token());
    return true;
}
void Seed_Random(const PerceptionContextClass&, const PerceptionFunctionClass&) {}
float Random_Range(float low, float) { return low; }
bool Is_File_Unchanged(const std::string&) { return false; }
void Register_File(const std::string&) {}
const DatabaseUIntConversionClass* Find_Converter(const std::string&) { return nullptr; }

DynamicEnumConversionClass<PerceptionTokenType>& Tokens()
{
    static DynamicEnumConversionClass<PerceptionTokenType>* tokens = [] {
        auto* made = new DynamicEnumConversionClass<PerceptionTokenType>("PerceptionTokenType");
        const char* names[] = {"Self", "Enemy", "Force", "Income", "Parameter_Count"};
        for (int i = 0; i < 5; ++i) {
            made->Add_Entry(static_cast<PerceptionTokenType>(i), names[i]);
        }
        return made;
    }();
    return *tokens;
}

void Start_Library()
{
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    static bool host_flag = false;
    static DynamicVectorClass<std::string> no_mod_paths;
    ThePerceptionFunctionManagerClass::Create();
    Init_Perception_DLL(&Tokens(), Bind_Token, Evaluate_Token, Seed_Random, Random_Range, nullptr, Is_File_Unchanged,
                        Register_File, Find_Converter, &PerceptionEvaluationStateClass::Perception_Set_State_Value_Callback,
                        &PerceptionEvaluationStateClass::Perception_Reset_State_Callback, nullptr, &host_flag, no_mod_paths);
}

void Evaluate_Equation(benchmark::State& state, const char* text)
{
    Start_Library();
    std::unique_ptr<PerceptionFunctionClass> function(PerceptionFunctionClass::Build(text, "Bench"));
    if (function == nullptr) {
        state.SkipWithError("the equation did not compile");
        return;
    }
    PerceptionContextClass context;
    double result = 0.0;
    for (auto _ : state) {
        function->Evaluate(context, result);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TwentyNumberTerms(benchmark::State& state)
{
    Evaluate_Equation(state, "1 + 2 * 3 - 4 / 5 + 6 * 7 - 8 + 9 / 10 * 11 - 12 + 13 * 14 - 15 / 16 + 17 - 18 * 19 + 20");
}

void BM_TwentyTermsTenLookups(benchmark::State& state)
{
    Evaluate_Equation(state, "Self.Force + 2 * Enemy.Force - Self.Income / 5 + Enemy.Income * 7 - "
                             "Self.Force{Parameter_Count = 3} + 9 / Enemy.Force * 11 - Self.Income + "
                             "13 * Enemy.Income - clamp(Self.Force / 16, 0, 1) + 17 - Enemy.Force * 19 + 20");
}

} // namespace

BENCHMARK(BM_TwentyNumberTerms);
BENCHMARK(BM_TwentyTermsTenLookups);
BENCHMARK_MAIN();
