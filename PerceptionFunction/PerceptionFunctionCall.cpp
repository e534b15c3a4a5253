#include "PerceptionFunction/PerceptionFunctionCall.h"

#include "PerceptionFunction/PerceptionFunctionCallSpiritGrammar.h"
#include "PerceptionFunction/PerceptionFunctionManager.h"
#include "PerceptionFunction/PerceptionHostBindings.h"
#include "ROZuv/Assert.h"
#include "ROZuv/StringHelpers.h"

// Walks a call's parse tree: the function name resolves before the bindings, and the
// bindings are added in the order written. Shapes the grammar never makes fail the walk.
bool Build_Call_Tree(const PerceptionSyntaxNodeStruct& tree, PerceptionFunctionCallClass& call)
{
    switch (tree.Id) {
    case CALL_RULE_FUNCTION_NAME: {
        if (tree.Children.size() != 1) {
            Assert_Failed("i->children.size() == 1", __FILE__, __LINE__);
            return false;
        }
        PerceptionFunctionClass* function = ThePerceptionFunctionManagerPtr != nullptr
                                                ? ThePerceptionFunctionManagerPtr->Get_Managed_Object(
                                                      Build_Trimmed_String(tree.Children[0].Text))
                                                : nullptr;
        if (function == nullptr) {
            return false;
        }
        call.Set_Function(function);
        return true;
    }
    case CALL_RULE_BINDING: {
        if (tree.Children.size() != 3) {
            Assert_Failed("i->children.size() == 3", __FILE__, __LINE__);
            return false;
        }
        const PerceptionSyntaxNodeStruct& first = tree.Children[0];
        const PerceptionSyntaxNodeStruct& second = tree.Children[2];
        if (first.Children.size() != 1) {
            Assert_Failed("child1->children.size() == 1", __FILE__, __LINE__);
            return false;
        }
        if (second.Children.size() != 1) {
            Assert_Failed("child2->children.size() == 1", __FILE__, __LINE__);
            return false;
        }
        PerceptionTokenConverterType* converter = Get_Perception_Host_Bindings().TokenConverter;
        PerceptionTokenType token = PERCEPTION_TOKEN_INVALID;
        PerceptionTokenType source = PERCEPTION_TOKEN_INVALID;
        if (converter == nullptr || !converter->String_To_Enum(first.Children[0].Text, token)
            || !converter->String_To_Enum(second.Children[0].Text, source)) {
            return false;
        }
        call.Add_Binding(token, source);
        return true;
    }
    default: {
        bool all_built = true;
        for (const PerceptionSyntaxNodeStruct& child : tree.Children) {
            if (!Build_Call_Tree(child, call)) {
                all_built = false;
            }
        }
        return all_built;
    }
    }
}

PerceptionFunctionCallClass::PerceptionFunctionCallClass() : Function(nullptr) {}

PerceptionFunctionCallClass::PerceptionFunctionCallClass(const PerceptionFunctionCallClass& other)
    : Function(other.Function), Bindings(other.Bindings)
{
}

PerceptionFunctionCallClass& PerceptionFunctionCallClass::operator=(const PerceptionFunctionCallClass& other)
{
    Function = other.Function;
    Bindings = other.Bindings;
    return *this;
}

PerceptionFunctionCallClass::~PerceptionFunctionCallClass() = default;

PerceptionFunctionCallClass* PerceptionFunctionCallClass::Create(const std::string& text)
{
    PerceptionFunctionCallSpiritGrammar grammar;
    PerceptionSyntaxNodeStruct tree;
    if (!grammar.Parse(text, tree)) {
        return nullptr;
    }
    PerceptionFunctionCallClass* call = new PerceptionFunctionCallClass;
    if (!Build_Call_Tree(tree, *call)) {
        delete call;
        return nullptr;
    }
    return call;
}

void PerceptionFunctionCallClass::Set_Function(PerceptionFunctionClass* function)
{
    Function = function;
}

void PerceptionFunctionCallClass::Add_Binding(PerceptionTokenType token, PerceptionTokenType source)
{
    Bindings.emplace_back(token, source);
}

bool PerceptionFunctionCallClass::Evaluate(PerceptionContextClass& context, double& result) const
{
    if (Function == nullptr) {
        return false;
    }
    PerceptionBindTokenCallbackType bind = Get_Perception_Host_Bindings().BindToken;
    for (const auto& binding : Bindings) {
        if (bind != nullptr) {
            bind(&context, binding.first, binding.second);
        }
    }
    return Function->Evaluate(context, result);
}
