#include "PerceptionFunction/PerceptionFunction.h"

#include "PerceptionFunction/PerceptionFunctionNode.h"
#include "PerceptionFunction/PerceptionHostBindings.h"
#include "ROZuv/Assert.h"

namespace {

// The text Get_Perception_Token_String hands out; shared by every function.
std::string& Token_String_Buffer()
{
    static std::string* buffer = new std::string;
    return *buffer;
}

// Most equations are short; the stack rarely grows past this.
constexpr size_t ARGUMENT_STACK_RESERVE = 16;

} // namespace

PerceptionFunctionClass::PerceptionFunctionClass() = default;

PerceptionFunctionClass::~PerceptionFunctionClass()
{
    Reset();
}

void PerceptionFunctionClass::Add_Node(PerceptionFunctionNodeClass* node)
{
    Nodes.push_back(node);
}

void PerceptionFunctionClass::Reset()
{
    for (PerceptionFunctionNodeClass* node : Nodes) {
        delete node;
    }
    Nodes.clear();
}

const std::string& PerceptionFunctionClass::Get_Name() const
{
    return Name;
}

const std::string& PerceptionFunctionClass::Get_Perception_Token_String() const
{
    std::string& buffer = Token_String_Buffer();
    buffer = "Function_";
    buffer += Name;
    return buffer;
}

// The program reseeds its perception random generator before any node runs, on every
// evaluation (nested ones included), so every machine of a lock-step game draws the
// same numbers for the same function and context.
bool PerceptionFunctionClass::Evaluate(const PerceptionContextClass& context, double& result) const
{
    PerceptionArgumentStackType arguments;
    arguments.reserve(ARGUMENT_STACK_RESERVE);
    PerceptionSeedRandomCallbackType seed = Get_Perception_Host_Bindings().SeedRandom;
    if (seed != nullptr) {
        seed(context, *this);
    }
    for (const PerceptionFunctionNodeClass* node : Nodes) {
        if (!node->Evaluate(arguments, &context)) {
            QV_ASSERT(false);
            return false;
        }
    }
    if (arguments.size() != 1) {
        Assert_Failed("_arguments.size() != 1", __FILE__, __LINE__);
        return false;
    }
    result = arguments.back();
    return true;
}
