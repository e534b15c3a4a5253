#include "PerceptionTestHost.h"

#include "PerceptionFunction/PerceptionHostBindings.h"
#include "ROZuv/Assert.h"
#include "ROZuv/File.h"
#include "platform/Process.h"

#include <cstdio>
#include <cstring>

namespace {

PerceptionTestHostClass* CurrentHost = nullptr;

// A small generator of its own: reseeded before every evaluation.
constexpr uint32_t FIXED_SEED = 0x2545F491u;

std::string Name_Of(PerceptionTokenType token)
{
    return CurrentHost->Converter().Enum_To_String(token);
}

} // namespace

double PerceptionTestHostClass::LookupStruct::Number(size_t index) const
{
    double value = 0.0;
    std::memcpy(&value, &Parameters.at(index).second, sizeof(value));
    return value;
}

std::string PerceptionTestHostClass::LookupStruct::Text(size_t index) const
{
    const std::string* text = nullptr;
    std::memcpy(&text, &Parameters.at(index).second, sizeof(text));
    return text != nullptr ? *text : std::string("<null>");
}

PerceptionTestHostClass::PerceptionTestHostClass() : TokenConverter("PerceptionTokenType")
{
    CurrentHost = this;
}

PerceptionTestHostClass::~PerceptionTestHostClass()
{
    if (CurrentHost == this) {
        CurrentHost = nullptr;
    }
}

void PerceptionTestHostClass::Install(MegaFileManagerClass* mega_manager)
{
    DynamicVectorClass<std::string> no_mod_paths;
    Install(mega_manager, no_mod_paths);
}

void PerceptionTestHostClass::Install(MegaFileManagerClass* mega_manager, const DynamicVectorClass<std::string>& mod_paths)
{
    Init_Perception_DLL(&TokenConverter, Bind_Token, Evaluate_Token, Seed_Random, Random_Range, nullptr, Is_File_Unchanged,
                        Register_File, Find_Converter, &PerceptionEvaluationStateClass::Perception_Set_State_Value_Callback,
                        &PerceptionEvaluationStateClass::Perception_Reset_State_Callback, mega_manager, &HostFlag, mod_paths);
}

PerceptionTokenType PerceptionTestHostClass::Add_Token(const std::string& name)
{
    PerceptionTokenType token = static_cast<PerceptionTokenType>(NextToken++);
    TokenConverter.Add_Entry(token, name);
    return token;
}

bool PerceptionTestHostClass::Bind_Token(PerceptionContextClass*, PerceptionTokenType token, PerceptionTokenType source)
{
    CurrentHost->Events.push_back("bind " + Name_Of(token) + "=" + Name_Of(source));
    return true;
}

bool PerceptionTestHostClass::Evaluate_Token(const PerceptionContextClass* context, PerceptionEvaluationStateClass& state, double& result)
{
    LookupStruct lookup;
    for (; state.Get_Current_Token() != PERCEPTION_TOKEN_INVALID; state.Advance_Token()) {
        lookup.Path += (lookup.Path.empty() ? "" : ".") + Name_Of(state.Get_Current_Token());
    }
    for (const auto& value : state.Get_Parameter_Bindings().Get_Values()) {
        lookup.Parameters.emplace_back(Name_Of(value.first), value.second);
    }
    CurrentHost->Events.push_back("lookup " + lookup.Path);
    CurrentHost->Lookups.push_back(lookup);
    // A path ending in "Function_<name>" evaluates that equation, as the program's
    // function evaluators do: a nested evaluation in the same context.
    size_t last = lookup.Path.rfind('.');
    std::string tail = lookup.Path.substr(last == std::string::npos ? 0 : last + 1);
    if (tail.compare(0, 9, "Function_") == 0 && context != nullptr && ThePerceptionFunctionManagerPtr != nullptr) {
        PerceptionFunctionClass* function = ThePerceptionFunctionManagerPtr->Get_Managed_Object(tail.substr(9));
        return function != nullptr && function->Evaluate(*context, result);
    }
    auto answer = CurrentHost->Values.find(lookup.Path);
    if (answer == CurrentHost->Values.end()) {
        return false;
    }
    result = answer->second;
    return true;
}

void PerceptionTestHostClass::Seed_Random(const PerceptionContextClass&, const PerceptionFunctionClass& function)
{
    CurrentHost->Events.push_back("seed " + function.Get_Name());
    CurrentHost->RandomSeed = FIXED_SEED;
}

float PerceptionTestHostClass::Random_Range(float low, float high)
{
    char text[64];
    std::snprintf(text, sizeof(text), "random %g,%g", low, high);
    CurrentHost->Events.push_back(text);
    uint32_t& seed = CurrentHost->RandomSeed;
    seed = seed * 1103515245u + 3039u;
    float fraction = static_cast<float>((seed >> 10) & 0x7FFF) / 32767.0f;
    float lo = low > high ? high : low;
    float hi = low > high ? low : high;
    return lo + fraction * (hi - lo);
}

bool PerceptionTestHostClass::Is_File_Unchanged(const std::string& path)
{
    CurrentHost->Events.push_back("unchanged? " + path);
    return CurrentHost->UnchangedFiles.count(path) != 0;
}

void PerceptionTestHostClass::Register_File(const std::string& path)
{
    CurrentHost->Events.push_back("register " + path);
    CurrentHost->RegisteredFiles.push_back(path);
}

const DatabaseUIntConversionClass* PerceptionTestHostClass::Find_Converter(const std::string& name)
{
    auto entry = CurrentHost->Converters.find(name);
    return entry != CurrentHost->Converters.end() ? entry->second : nullptr;
}

bool PerceptionTestConverterClass::String_To_UInt(const std::string& text, uint64_t& value) const
{
    Asked.push_back(text);
    auto entry = Words.find(text);
    if (entry == Words.end()) {
        return false;
    }
    value = entry->second;
    return true;
}

std::string PerceptionTestConverterClass::UInt_To_String(uint64_t value) const
{
    for (const auto& entry : Words) {
        if (entry.second == value) {
            return entry.first;
        }
    }
    return CONVERTER_BAD_VALUE_TEXT;
}

// --- Fixture -------------------------------------------------------------------------

void PerceptionHostTest::SetUp()
{
    Reset_Asserts_For_Test();
    IgnoreAsserts = true;
    Reset_Perception_Error_Box_For_Test();
    FileClass::Clear_File_Paths_For_Test();
    ASSERT_TRUE(Platform_Set_Current_Folder(Log.Folder().Path()));
    Archives = std::make_unique<MegaFileManagerClass>();
    Host = std::make_unique<PerceptionTestHostClass>();
    TheMegaFileManager = nullptr;
    Host->Install(Archives.get());
    ThePerceptionFunctionManagerClass::Create();
    ASSERT_NE(ThePerceptionFunctionManagerPtr, nullptr);
}

void PerceptionHostTest::TearDown()
{
    delete ThePerceptionFunctionManagerPtr;
    ThePerceptionFunctionManagerPtr = nullptr;
    Archives->Remove_All_Megafiles();
    TheMegaFileManager = nullptr;
    Archives.reset();
    Host.reset();
    FileClass::Clear_File_Paths_For_Test();
    Reset_Asserts_For_Test();
}

bool PerceptionHostTest::Evaluate_Text(const std::string& text, double& result)
{
    std::unique_ptr<PerceptionFunctionClass> function(PerceptionFunctionClass::Build(text, "Test"));
    return function != nullptr && function->Evaluate(Context, result);
}

bool PerceptionHostTest::Reported(const std::string& expression) const
{
    return Log.Contains("Expr: " + expression + "\r\n");
}

void PerceptionHostTest::Forget_Reports()
{
    Reset_Asserts_For_Test();
    IgnoreAsserts = true;
    Log.Clear();
}

std::string PerceptionHostTest::Error_File() const
{
    return Strip_Log_Prefixes(Read_Whole_File(Log.Folder().File(PERCEPTION_ERROR_FILE_NAME)));
}

int PerceptionHostTest::Error_Boxes() const
{
    int count = 0;
    for (const auto& box : Boxes.Shown()) {
        if (box.Title == "Perception Parsing Error!") {
            ++count;
        }
    }
    return count;
}
