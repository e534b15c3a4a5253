// The equation compiler as the program sees it: what reaches the callbacks in which
// order, texts and converter values as they arrive, and the errors of texts that do
// not parse or do not compile.

#include "support/PerceptionTestHost.h"

#include <memory>

namespace {

class PerceptionCompilerTest : public PerceptionHostTest
{
protected:
    void SetUp() override
    {
        PerceptionHostTest::SetUp();
        for (const char* name : {"Self", "Force", "Enemy", "Parameter_Count", "Parameter_Level", "Parameter_Name",
                                 "Parameter_Category"}) {
            Host->Add_Token(name);
        }
        Host->Set_Value("Self.Force", 4.0);
        Host->Set_Value("Self.Force.Enemy", 0.5);
        Kinds = std::make_unique<PerceptionTestConverterClass>(
            "TestKinds", std::map<std::string, uint64_t>{{"Big", 3}, {"Capital | Frigate", 0x8000000000000001ull}});
        Host->Add_Converter("Kinds", Kinds.get());
    }

    std::unique_ptr<PerceptionTestConverterClass> Kinds;
};

TEST_F(PerceptionCompilerTest, ParametersAreBoundLastWrittenFirst)
{
    double result = 0.0;
    ASSERT_TRUE(Evaluate_Text("Self.Force{Parameter_Count = 1, Parameter_Level = 2}", result));
    EXPECT_EQ(result, 4.0);
    ASSERT_EQ(Host->Lookups.size(), 1u);
    const auto& lookup = Host->Lookups[0];
    EXPECT_EQ(lookup.Path, "Self.Force");
    ASSERT_EQ(lookup.Parameters.size(), 2u);
    EXPECT_EQ(lookup.Parameters[0].first, "Parameter_Level");
    EXPECT_EQ(lookup.Number(0), 2.0);
    EXPECT_EQ(lookup.Parameters[1].first, "Parameter_Count");
    EXPECT_EQ(lookup.Number(1), 1.0);
    // One reseed, then one lookup: the parameter values come from constants alone.
    EXPECT_EQ(Host->Events, std::vector<std::string>({"seed Test", "lookup Self.Force"}));
}

TEST_F(PerceptionCompilerTest, ParameterValuesAreComputedBeforeTheirLookup)
{
    double result = 0.0;
    ASSERT_TRUE(Evaluate_Text("Self.Force{Parameter_Count = 1 + 2} * 3", result));
    EXPECT_EQ(result, 12.0);
    ASSERT_EQ(Host->Lookups.size(), 1u);
    EXPECT_EQ(Host->Lookups[0].Number(0), 3.0);

    ASSERT_TRUE(Evaluate_Text("Self.Force.Enemy{Parameter_Level = Self.Force}", result));
    EXPECT_EQ(result, 0.5);
    EXPECT_EQ(Host->Lookups[1].Path, "Self.Force");
    EXPECT_EQ(Host->Lookups[2].Path, "Self.Force.Enemy");
    EXPECT_EQ(Host->Lookups[2].Number(0), 4.0);
}

TEST_F(PerceptionCompilerTest, TextsReachTheProgramUpperCased)
{
    // The text lives in the function's constant: read it while the function exists.
    std::unique_ptr<PerceptionFunctionClass> function(
        PerceptionFunctionClass::Build("Self.Force{Parameter_Name = \"low cost\", Parameter_Count = 2}", "Text"));
    ASSERT_NE(function, nullptr);
    double result = 0.0;
    ASSERT_TRUE(function->Evaluate(Context, result));
    ASSERT_EQ(Host->Lookups.size(), 1u);
    EXPECT_EQ(Host->Lookups[0].Parameters[1].first, "Parameter_Name");
    EXPECT_EQ(Host->Lookups[0].Text(1), "LOW COST");

    std::unique_ptr<PerceptionFunctionClass> empty(PerceptionFunctionClass::Build("Self.Force{Parameter_Name = \"\"}", "Empty"));
    ASSERT_NE(empty, nullptr);
    ASSERT_TRUE(empty->Evaluate(Context, result));
    ASSERT_EQ(Host->Lookups.size(), 2u);
    EXPECT_EQ(Host->Lookups[1].Text(0), "");
}

TEST_F(PerceptionCompilerTest, ConverterValuesArriveTrimmedAndTravelAsBits)
{
    double result = 0.0;
    ASSERT_TRUE(Evaluate_Text("Self.Force{Parameter_Category = Kinds[ Capital | Frigate ], Parameter_Level = Kinds[Big]}",
                              result));
    EXPECT_EQ(Kinds->Asked, std::vector<std::string>({"Capital | Frigate", "Big"}));
    ASSERT_EQ(Host->Lookups.size(), 1u);
    EXPECT_EQ(Host->Lookups[0].Parameters[1].second, 0x8000000000000001ull);
    EXPECT_EQ(Host->Lookups[0].Parameters[0].second, 3u);
}

struct ErrorCase
{
    const char* Text;
    const char* Lines;   // the error file afterwards, without prefixes
};

TEST_F(PerceptionCompilerTest, TextsThatDoNotParseReportTheirBadPortion)
{
    const ErrorCase cases[] = {
        {"Self", "Self"},
        {"Self.Force{}", "{}"},
        {"Self.Force {}", " {}"},
        {"\"low\"", "\"low\""},
        {"1 + 2 ", " "},
        {"1 +", " +"},
        {"(1", "(1"},
        {"", ""},
        {"Self.Force{Parameter_Count = 1,}", "{Parameter_Count = 1,}"},
    };
    for (const ErrorCase& c : cases) {
        Log.Clear();
        std::unique_ptr<PerceptionFunctionClass> function(PerceptionFunctionClass::Build(c.Text, "Bad"));
        EXPECT_EQ(function, nullptr) << c.Text;
        EXPECT_TRUE(Log.Contains(std::string("Equation Bad could not be fully parsed!  Bad portion is ") + c.Lines + "\r\n"))
            << c.Text;
    }
    EXPECT_EQ(Error_Boxes(), 1);
}

TEST_F(PerceptionCompilerTest, TextsNestedTooDeeplyAreRefusedWithoutExhaustingTheStack)
{
    std::string brackets = std::string(5000, '(') + "1" + std::string(5000, ')');
    std::string minus;
    for (int i = 0; i < 5000; ++i) {
        minus += "- ";
    }
    minus += "1";
    std::string chain = "1";
    for (int i = 0; i < 20000; ++i) {
        chain += " + 1";
    }
    for (const std::string& text : {brackets, minus, chain}) {
        EXPECT_EQ(PerceptionFunctionClass::Build(text, "Deep"), nullptr) << text.substr(0, 20);
    }
    EXPECT_EQ(Error_File().find("Equation Deep could not be fully parsed!  Bad portion is "), 0u);

    // A long chain of ordinary length still compiles.
    std::string sum = "1";
    for (int i = 0; i < 200; ++i) {
        sum += " + 1";
    }
    double result = 0.0;
    ASSERT_TRUE(Evaluate_Text(sum, result));
    EXPECT_EQ(result, 201.0);
}

TEST_F(PerceptionCompilerTest, CompileErrorsReportEachLevel)
{
    const std::string built = "Equation Bad was parsed, but could not be built into a perception function.  This could "
                              "be a programming error in the grammar.\r\n";
    const ErrorCase cases[] = {
        {"max(Self.Force, 1)", "Unknown error building perception function!\r\n"},
        {"Self.Nope", "Invalid perceptual token (Nope) while trying to parse an equation!\r\n"
                      "Unable to parse perceptual token list!\r\n"},
        {"1 + Self.Nope", "Invalid perceptual token (Nope) while trying to parse an equation!\r\n"
                          "Unable to parse perceptual token list!\r\n"
                          "Error building function from add/subtract node's children!\r\n"},
        {"2 * Self.Force{Nope = 1}", "Invalid parameter token (Nope) while trying to parse parameter binding!\r\n"
                                     "Unable to parse perceptual token list!\r\n"
                                     "Error building function from multiply/divide node's children!\r\n"},
        {"Self.Force < Nothing[Big]", "There is no enum converter named Nothing!\r\n"
                                      "Error building function from comparator node's children!\r\n"},
        {"Kinds[Tiny]", "Enum converter(Kinds) was unable to convert Tiny to a valid enum value!\r\n"},
    };
    for (const ErrorCase& c : cases) {
        std::unique_ptr<PerceptionFunctionClass> function(PerceptionFunctionClass::Build(c.Text, "Bad"));
        EXPECT_EQ(function, nullptr) << c.Text;
        std::string errors = Error_File();
        EXPECT_NE(errors.find(std::string(c.Lines) + built), std::string::npos) << c.Text << "\n" << errors;
    }
    EXPECT_EQ(Error_Boxes(), 1);
}

TEST_F(PerceptionCompilerTest, ClampArgumentsAreCountedOnlyWhenEvaluated)
{
    std::unique_ptr<PerceptionFunctionClass> function(PerceptionFunctionClass::Build("CLAMP(Self.Force)", "Short"));
    ASSERT_NE(function, nullptr);
    double result = 1.0;
    EXPECT_FALSE(function->Evaluate(Context, result));
    EXPECT_EQ(result, 1.0);
}

TEST_F(PerceptionCompilerTest, RebuildKeepsTheObjectAndItsName)
{
    std::unique_ptr<PerceptionFunctionClass> function(PerceptionFunctionClass::Build("Self.Force + 1", "Kept"));
    ASSERT_NE(function, nullptr);
    double result = 0.0;

    // Not parsed: the old nodes stay.
    EXPECT_FALSE(function->Rebuild("Self.Force +"));
    ASSERT_TRUE(function->Evaluate(Context, result));
    EXPECT_EQ(result, 5.0);
    EXPECT_TRUE(Log.Contains("Equation Kept could not be fully parsed!  Bad portion is  +\r\n"));

    // Parsed but naming an unknown token: nothing left, evaluation fails.
    EXPECT_FALSE(function->Rebuild("Self.Nope"));
    EXPECT_FALSE(function->Evaluate(Context, result));

    // Corrected: works again, same object, same name.
    EXPECT_TRUE(function->Rebuild("Self.Force * 3"));
    ASSERT_TRUE(function->Evaluate(Context, result));
    EXPECT_EQ(result, 12.0);
    EXPECT_EQ(function->Get_Name(), "Kept");
}

} // namespace
