// Evaluation of compiled perception functions: operators, precedence, comparisons,
// clamp, the program's lookups and random numbers, and the ways an evaluation fails.

#include "support/PerceptionTestHost.h"

#include "PerceptionFunction/PerceptionFunctionNode.h"
#include "PerceptionFunction/PerceptionSyntaxTree.h"
#include "PerceptionFunction/PerceptionFunctionSpiritGrammar.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

class PerceptionEvaluationTest : public PerceptionHostTest
{
protected:
    void SetUp() override
    {
        PerceptionHostTest::SetUp();
        for (const char* name : {"Self", "Force", "Enemy", "Broken", "Odd", "Parameter_Count"}) {
            Host->Add_Token(name);
        }
        Host->Set_Value("Self.Force", 4.0);
        Host->Set_Value("Enemy.Force", 10.0);
        Host->Set_Value("Odd.Force", std::numeric_limits<double>::quiet_NaN());
    }
};

struct ValueCase
{
    const char* Text;
    double      Expected;
};

TEST_F(PerceptionEvaluationTest, EquationsGiveTheirValues)
{
    const ValueCase cases[] = {
        // Precedence and left associativity.
        {"3 - 1 - 1", 1.0},
        {"8 / 2 / 2", 2.0},
        {"1 + 2 * 3", 7.0},
        {"(1 + 2) * 3", 9.0},
        {"8 - 4 - 2", 2.0},
        {"6 / 4", 1.5},
        {"2 * 3 + 4 * 5", 26.0},
        // Signs: a number's own sign, and the unary minus before anything else.
        {"2 * -3", -6.0},
        {"2 - -3", 5.0},
        {"3 -1", 2.0},
        {"-(2 + 3)", -5.0},
        {"- 2 * 3", -6.0},
        {"-Self.Force + 1", -3.0},
        {"+4 - 1", 3.0},
        // Number forms.
        {"1.5e1 + .5", 15.5},
        {"3. * 2", 6.0},
        {"2E-1 * 10", 2.0},
        // Numbers beyond a double's range are what they round to.
        {"1e999 > 1e308", 1.0},
        {"-1e999 < -1e308", 1.0},
        {"1e99999 > 1e308", 1.0},
        {"1e-999 == 0", 1.0},
        {"1e-99999 == 0", 1.0},
        // Comparisons: exactly 1 or 0, lowest precedence, left to right.
        {"1 < 2 == 1", 1.0},
        {"1 == 1", 1.0},
        {"1 != 1", 0.0},
        {"2 >= 2", 1.0},
        {"2 <= 1", 0.0},
        {"1 < 2", 1.0},
        {"2 > 1", 1.0},
        {"1 > 2", 0.0},
        {"1 + 2 < 4 - 3", 0.0},
        {"1 < 2 < 3", 1.0},
        {"3 > 2 > 1", 0.0},
        // Division by a zero dividend is no error.
        {"0 / 0", 0.0},
        {"0 / 7", 0.0},
        // Clamp, in any letter case.
        {"clamp(5, 0, 1)", 1.0},
        {"clamp(-2, 0, 1)", 0.0},
        {"clamp(0.5, 1, 1)", 1.0},
        {"CLAMP(0.25, 0, 1)", 0.25},
        {"Clamp(Enemy.Force / Self.Force, 0, 2)", 2.0},
        // Lookups through the program.
        {"Self.Force * 2", 8.0},
        {"Enemy.Force - Self.Force", 6.0},
        // Comparisons with NaN.
        {"Odd.Force != Odd.Force", 1.0},
        {"Odd.Force == Odd.Force", 0.0},
        {"Odd.Force < 1", 0.0},
        {"Odd.Force > 1", 0.0},
        {"Odd.Force <= 1", 0.0},
        {"Odd.Force >= 1", 0.0},
        {"0 / Odd.Force", 0.0},
    };
    for (const ValueCase& c : cases) {
        double result = -12345.0;
        EXPECT_TRUE(Evaluate_Text(c.Text, result)) << c.Text;
        EXPECT_EQ(result, c.Expected) << c.Text;
    }
    EXPECT_EQ(Error_File(), "");
}

TEST_F(PerceptionEvaluationTest, UnaryMinusFlipsTheSignBitAndNaNPassesClamp)
{
    double result = 1.0;
    ASSERT_TRUE(Evaluate_Text("-(0)", result));
    EXPECT_TRUE(result == 0.0 && std::signbit(result));
    ASSERT_TRUE(Evaluate_Text("clamp(Odd.Force, 0, 1)", result));
    EXPECT_TRUE(std::isnan(result));
}

struct FailureCase
{
    const char* Text;
    const char* Assertion;   // the condition text the failure raises
};

TEST_F(PerceptionEvaluationTest, FailedEvaluationsLeaveTheResultAlone)
{
    const FailureCase cases[] = {
        {"clamp(0.5, 1, 0)", "arg2 > arg3"},
        {"clamp(1, 2)", "false"},
        {"clamp()", "false"},
        {"clamp(1, 2, 3, 4)", "_arguments.size() != 1"},
        // A parameter whose call is short of arguments: the call fails, nothing is read
        // past the stack; with a value below it, the operator after the lookup fails.
        {"Self.Force{Parameter_Count = clamp(1, 2)}", "false"},
        {"1 + Self.Force{Parameter_Count = clamp(1, 2)}", "false"},
        {"Broken.Force + 1", "false"},
        {"Odd.Force / 0", "false"},
    };
    for (const FailureCase& c : cases) {
        Forget_Reports();
        std::unique_ptr<PerceptionFunctionClass> function(PerceptionFunctionClass::Build(c.Text, "Test"));
        ASSERT_NE(function, nullptr) << c.Text;
        double result = -12345.0;
        EXPECT_FALSE(function->Evaluate(Context, result)) << c.Text;
        EXPECT_EQ(result, -12345.0) << c.Text;
        EXPECT_TRUE(Reported(c.Assertion)) << c.Text;
    }
}

TEST_F(PerceptionEvaluationTest, DivisionByZeroIsReportedWithOneBoxPerProcess)
{
    double result = 0.0;
    EXPECT_FALSE(Evaluate_Text("1 / 0", result));
    EXPECT_FALSE(Evaluate_Text("Self.Force / (1 - 1)", result));
    std::string expected_line = "Divide By Zero error while evaluating perceptual function!\r\n";
    EXPECT_EQ(Error_File(), expected_line + expected_line);
    EXPECT_EQ(Error_Boxes(), 1);
    ASSERT_EQ(Boxes.Shown_Count(), 1);
    EXPECT_EQ(Boxes.Shown()[0].Text, "There were perception parsing errors.  See PerceptionErrors.txt for details.");
    EXPECT_EQ(Boxes.Shown()[0].Style & MSGBOX_ICON_ERROR, MSGBOX_ICON_ERROR);
}

TEST_F(PerceptionEvaluationTest, AFunctionWithoutNodesFails)
{
    std::unique_ptr<PerceptionFunctionClass> function(PerceptionFunctionClass::Build("1", "Emptied"));
    ASSERT_NE(function, nullptr);
    EXPECT_FALSE(function->Rebuild("max(1)"));   // parsed, not compiled: no nodes left
    Forget_Reports();
    double result = 5.0;
    EXPECT_FALSE(function->Evaluate(Context, result));
    EXPECT_EQ(result, 5.0);
    EXPECT_TRUE(Reported("_arguments.size() != 1"));
}

TEST_F(PerceptionEvaluationTest, ALookupShortOfParameterValuesFailsWithoutAskingTheProgram)
{
    // A lookup with one parameter whose value is not on the stack: only a hand-built
    // function can get there.
    PerceptionSyntaxNodeStruct path{EQUATION_RULE_TOKEN_PATH, ".", {
        {EQUATION_RULE_IDENTIFIER, "Self", {}},
        {EQUATION_RULE_IDENTIFIER, "Force", {}},
        {EQUATION_RULE_BINDING, "=", {{EQUATION_RULE_IDENTIFIER, "Parameter_Count", {}}, {EQUATION_RULE_NUMBER, "1", {}}}},
    }};
    std::unique_ptr<PerceptionFunctionClass> scratch(PerceptionFunctionClass::Build("1", "Scratch"));
    std::unique_ptr<PerceptionFunctionClass> function(PerceptionFunctionClass::Build("1", "Short"));
    ASSERT_TRUE(scratch && function);
    EXPECT_FALSE(function->Rebuild("max(1)"));
    auto* lookup = new PerceptualLookupNodeClass;
    ASSERT_TRUE(lookup->Build_Token_Path(path, *scratch));   // the parameter's value goes to scratch
    function->Add_Node(lookup);
    Host->Events.clear();
    double result = 5.0;
    EXPECT_FALSE(function->Evaluate(Context, result));
    EXPECT_EQ(result, 5.0);
    EXPECT_EQ(Host->Events, std::vector<std::string>({"seed Short"}));
}

TEST_F(PerceptionEvaluationTest, EveryEvaluationReseedsBeforeAnyNode)
{
    std::unique_ptr<PerceptionFunctionClass> function(PerceptionFunctionClass::Build("0 # 1 + Self.Force", "Draw"));
    ASSERT_NE(function, nullptr);
    Host->Events.clear();
    double first = 0.0, second = 0.0;
    ASSERT_TRUE(function->Evaluate(Context, first));
    ASSERT_TRUE(function->Evaluate(Context, second));
    EXPECT_EQ(first, second);
    EXPECT_GE(first, 4.0);
    EXPECT_LE(first, 5.0);
    EXPECT_EQ(Host->Events, std::vector<std::string>({"seed Draw", "random 0,1", "lookup Self.Force",
                                                      "seed Draw", "random 0,1", "lookup Self.Force"}));
}

TEST_F(PerceptionEvaluationTest, RandomBoundsReachTheProgramLeftFirst)
{
    double result = 0.0;
    ASSERT_TRUE(Evaluate_Text("5 # 2", result));
    EXPECT_GE(result, 2.0);
    EXPECT_LE(result, 5.0);
    EXPECT_EQ(Host->Events.back(), "random 5,2");
}

TEST_F(PerceptionEvaluationTest, TokenStringsShareOneBuffer)
{
    std::unique_ptr<PerceptionFunctionClass> first(PerceptionFunctionClass::Build("1", "Attack_Value"));
    std::unique_ptr<PerceptionFunctionClass> second(PerceptionFunctionClass::Build("2", "defend"));
    ASSERT_TRUE(first && second);
    const std::string& a = first->Get_Perception_Token_String();
    EXPECT_EQ(a, "Function_Attack_Value");
    const std::string& b = second->Get_Perception_Token_String();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a, "Function_defend");
    EXPECT_EQ(second->Get_Name(), "defend");
}

} // namespace
