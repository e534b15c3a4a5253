// Calls of perception functions with token rebindings.

#include "support/MegaFileWriter.h"
#include "support/PerceptionTestHost.h"

#include "PerceptionFunction/PerceptionFunctionCall.h"

#include <memory>

namespace {

class PerceptionFunctionCallTest : public PerceptionHostTest
{
protected:
    void SetUp() override
    {
        PerceptionHostTest::SetUp();
        for (const char* name : {"Self", "Force", "Enemy", "Target"}) {
            Host->Add_Token(name);
        }
        Host->Set_Value("Self.Force", 4.0);
        ASSERT_TRUE(Write_Test_File(Log.Folder().File("Data/XML/AI/PerceptualEquations/Calls.xml"),
                                    "<?xml version=\"1.0\"?>\n<Equations><Attack>Self.Force + 1</Attack></Equations>"));
        ASSERT_TRUE(ThePerceptionFunctionManagerPtr->System_Initialize(Archives.get(), false));
        Host->Events.clear();
    }
};

TEST_F(PerceptionFunctionCallTest, RebindsInOrderThenEvaluatesOnce)
{
    std::unique_ptr<PerceptionFunctionCallClass> call(
        PerceptionFunctionCallClass::Create("  attack{ Self = Enemy ,Target=Force }"));
    ASSERT_NE(call, nullptr);
    double result = 0.0;
    ASSERT_TRUE(call->Evaluate(Context, result));
    EXPECT_EQ(result, 5.0);
    EXPECT_EQ(Host->Events, std::vector<std::string>({"bind Self=Enemy", "bind Target=Force", "seed Attack",
                                                      "lookup Self.Force"}));

    // A copy calls the same function with the same rebindings.
    PerceptionFunctionCallClass copy(*call);
    Host->Events.clear();
    ASSERT_TRUE(copy.Evaluate(Context, result));
    EXPECT_EQ(Host->Events.size(), 4u);
}

TEST_F(PerceptionFunctionCallTest, EmptyBracesMakeACallWithoutRebindings)
{
    std::unique_ptr<PerceptionFunctionCallClass> call(PerceptionFunctionCallClass::Create("ATTACK{}"));
    ASSERT_NE(call, nullptr);
    double result = 0.0;
    ASSERT_TRUE(call->Evaluate(Context, result));
    EXPECT_EQ(Host->Events.front(), "seed Attack");
}

TEST_F(PerceptionFunctionCallTest, BadCallsGiveNullSilently)
{
    for (const char* text : {"Attack", "Attack{} ", "Attack{Self}", "Attack{Self = Enemy,}", "Missing{}",
                             "Attack{Self = Nobody}", "Attack{Nobody = Self}", "{Self = Enemy}", ""}) {
        EXPECT_EQ(PerceptionFunctionCallClass::Create(text), nullptr) << text;
    }
    EXPECT_EQ(Error_File(), "");
    EXPECT_EQ(Error_Boxes(), 0);
}

} // namespace
