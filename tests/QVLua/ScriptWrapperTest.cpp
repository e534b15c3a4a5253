// Scripts holding other scripts (script wrappers) and functions of other scripts
// (external functions): caching per holder, calls, release of the target, saving.

#include "ScriptFixture.h"

#include "QVLua/LuaExternalFunction.h"
#include "QVLua/LuaScriptWrapper.h"

#include <gtest/gtest.h>

namespace
{

class ScriptWrapperTest : public ScriptFixture
{
};

const char* const TargetScript = R"(
Value = 10
function Add(a, b) return a + b end
function Keys(t) local n = 0 for k, v in pairs(t) do n = n + v end return n end
)";

TEST_F(ScriptWrapperTest, OneWrapperPerHolderAndAllOfThemEqualTheScript)
{
    SmartPtr<LuaScriptClass> target = Load_Script("Target", TargetScript);
    SmartPtr<LuaScriptClass> holder = Load_Script("Holder", "x = 1\n");
    SmartPtr<LuaScriptClass> other = Load_Script("OtherHolder", "x = 1\n");
    SmartPtr<LuaScriptWrapper> first(LuaScriptWrapper::Create(target.Get(), holder.Get(), true));
    SmartPtr<LuaScriptWrapper> again(LuaScriptWrapper::Create(target.Get(), holder.Get(), true));
    SmartPtr<LuaScriptWrapper> theirs(LuaScriptWrapper::Create(target.Get(), other.Get(), true));
    EXPECT_EQ(first.Get(), again.Get());
    EXPECT_NE(first.Get(), theirs.Get());
    EXPECT_TRUE(first->Is_Equal(theirs.Get()));
    EXPECT_TRUE(first->Is_Equal(target.Get()));
    EXPECT_TRUE(target->Is_Equal(first.Get()));
    holder->Map_Global_To_Lua(target.Get(), "Target");
    SmartPtr<LuaVar> held = holder->Map_Global_From_Lua("Target");
    EXPECT_EQ(first.Get(), held.Get()) << "a script pushed into another state arrives as that holder's wrapper";
}

TEST_F(ScriptWrapperTest, HolderCallsFunctionsAndReadsAndWritesGlobals)
{
    SmartPtr<LuaScriptClass> target = Load_Script("Target", TargetScript);
    SmartPtr<LuaScriptClass> holder = Load_Script("Holder", "x = 1\n");
    holder->Map_Global_To_Lua(target.Get(), "Target");
    ASSERT_TRUE(Run(holder.Get(), R"(
Sum = Target.Call_Function("Add", 2, 3)
Total = Target.Call_Function("Keys", {a = 1, b = 2})
Nothing = Target.Call_Function("NoSuchFunction")
Target.Set_Variable("Value", 42)
Read = Target.Get_Variable("Value")
Valid = Target.Is_Valid()
Safe = Target.Is_Pool_Safe()
)"));
    EXPECT_EQ(5.0, Number_Global(holder.Get(), "Sum"));
    EXPECT_EQ(3.0, Number_Global(holder.Get(), "Total")) << "a table argument arrives as a copy";
    EXPECT_EQ(LUA_VAR_TYPE_VOID, holder->Map_Global_From_Lua("Nothing")->Get_Var_Type());
    EXPECT_EQ(42.0, Number_Global(target.Get(), "Value"));
    EXPECT_EQ(42.0, Number_Global(holder.Get(), "Read"));
    EXPECT_EQ(LUA_VAR_TYPE_BOOL, holder->Map_Global_From_Lua("Valid")->Get_Var_Type());
    SmartPtr<LuaVar> safe = holder->Map_Global_From_Lua("Safe");
    EXPECT_FALSE(static_cast<LuaBool*>(safe.Get())->Value);
}

TEST_F(ScriptWrapperTest, WrongArgumentsAreScriptErrorsOfTheHolder)
{
    SmartPtr<LuaScriptClass> target = Load_Script("Target", TargetScript);
    struct Case
    {
        const char* Line;
        const char* Report;
    };
    const Case cases[] = {
        {"Target.Call_Function()", "LuaScriptWrapper::Call_Function -- invalid number of parameters.  Expected at least 1, got 0."},
        {"Target.Call_Function(5)", "LuaScriptWrapper::Call_Function -- invalid type for parameter 1.  Expected string."},
        {"Target.Set_Variable('x')", "LuaScriptWrapper::Set_Variable -- invalid number of parameters.  Expected 2, got 1."},
        {"Target.Get_Variable('x', 2)", "LuaScriptWrapper::Get_Variable -- invalid number of parameters.  Expected 1, got 2."},
    };
    for (const Case& c : cases) {
        SmartPtr<LuaScriptClass> holder = Load_Script("Holder", "x = 1\n");
        holder->Map_Global_To_Lua(target.Get(), "Target");
        Run(holder.Get(), c.Line);
        EXPECT_TRUE(Has_Line(std::string("E: LuaScript: \"Holder\", Error: ") + c.Report)) << c.Line;
        holder->Release_State();
    }
}

TEST_F(ScriptWrapperTest, ReleasingTheTargetInvalidatesItsWrappers)
{
    SmartPtr<LuaScriptClass> target = Load_Script("Target", TargetScript);
    SmartPtr<LuaScriptClass> holder = Load_Script("Holder", "x = 1\n");
    holder->Map_Global_To_Lua(target.Get(), "Target");
    target->Release_State();
    ASSERT_TRUE(Run(holder.Get(), "Valid = Target.Is_Valid()\nSum = Target.Call_Function('Add', 1, 2)\nText = tostring(Target)"));
    SmartPtr<LuaVar> valid = holder->Map_Global_From_Lua("Valid");
    EXPECT_FALSE(static_cast<LuaBool*>(valid.Get())->Value);
    EXPECT_TRUE(Reported("!Object"));
    EXPECT_EQ("LuaScriptWrapper: (NULL)", String_Global(holder.Get(), "Text"));
    SmartPtr<LuaVar> orphan = holder->Map_Global_From_Lua("Target");
    SmartPtr<LuaScriptWrapper> fresh(LuaScriptWrapper::Create(target.Get(), holder.Get(), true));
    EXPECT_NE(orphan.Get(), fresh.Get()) << "the orphaned wrapper left the cache";
}

TEST_F(ScriptWrapperTest, ExternalFunctionsAreSharedPerUserCalledAndDroppedWithTheirTarget)
{
    SmartPtr<LuaScriptClass> target = Load_Script("Target", TargetScript);
    SmartPtr<LuaScriptClass> user = Load_Script("User", "x = 1\n");
    SmartPtr<LuaScriptClass> other = Load_Script("OtherUser", "x = 1\n");
    SmartPtr<LuaVar> add = target->Map_Global_From_Lua("Add");
    SmartPtr<LuaExternalFunction> first(LuaExternalFunction::Create(target.Get(), add.Get(), user.Get(), true));
    SmartPtr<LuaExternalFunction> again(LuaExternalFunction::Create(target.Get(), add.Get(), user.Get(), true));
    SmartPtr<LuaExternalFunction> theirs(LuaExternalFunction::Create(target.Get(), add.Get(), other.Get(), true));
    EXPECT_EQ(first.Get(), again.Get());
    EXPECT_NE(first.Get(), theirs.Get());
    EXPECT_TRUE(first->Is_Equal(theirs.Get()));
    user->Map_Global_To_Lua(first.Get(), "RemoteAdd");
    ASSERT_TRUE(Run(user.Get(), "Sum = RemoteAdd(4, 5)"));
    EXPECT_EQ(9.0, Number_Global(user.Get(), "Sum"));
    EXPECT_EQ(2, LuaExternalFunction::Get_Registry_Size());
    target->Release_State();
    EXPECT_EQ(0, LuaExternalFunction::Get_Registry_Size());
    ASSERT_TRUE(Run(user.Get(), "After = RemoteAdd(4, 5)"));
    EXPECT_EQ(LUA_VAR_TYPE_VOID, user->Map_Global_From_Lua("After")->Get_Var_Type());
    EXPECT_TRUE(Reported("!TargetScript"));
}

TEST_F(ScriptWrapperTest, ExternalFunctionOfAnExitingScriptStaysUnbound)
{
    SmartPtr<LuaScriptClass> target = Load_Script("Target", TargetScript);
    SmartPtr<LuaVar> add = target->Map_Global_From_Lua("Add");
    target->Request_Exit();
    SmartPtr<LuaExternalFunction> wrapper(LuaExternalFunction::Create(target.Get(), add.Get(), nullptr, true));
    EXPECT_EQ(nullptr, wrapper->Get_Target_Script());
}

}   // namespace
