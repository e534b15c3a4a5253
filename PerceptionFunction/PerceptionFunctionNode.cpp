#include "PerceptionFunction/PerceptionFunctionNode.h"

#include "PerceptionFunction/PerceptionHostBindings.h"
#include "ROZuv/Assert.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Pops the right operand, then the left; false (stack untouched) with fewer than two.
bool Pop_Operands(PerceptionArgumentStackType& arguments, double& left, double& right)
{
    if (arguments.size() < 2) {
        return false;
    }
    right = arguments.back();
    arguments.pop_back();
    left = arguments.back();
    arguments.pop_back();
    return true;
}

double Truth(bool value)
{
    return value ? 1.0 : 0.0;
}

} // namespace

// --- Constants --------------------------------------------------------------------

ConstantNodeClass::ConstantNodeClass(double value, bool is_string)
    : Value(value), IsString(is_string)
{
}

ConstantNodeClass::~ConstantNodeClass()
{
    if (IsString) {
        std::string* text = nullptr;
        static_assert(sizeof(text) <= sizeof(Value), "a text constant keeps its address in the value");
        std::memcpy(&text, &Value, sizeof(text));
        delete text;
        Value = 0.0;
    }
}

bool ConstantNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass*) const
{
    arguments.push_back(Value);
    return true;
}

// --- Lookups ----------------------------------------------------------------------

// The state reaches the program with the parameters bound last-written-first (the
// last parameter takes the top value), is evaluated, and is always emptied again.
bool PerceptualLookupNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass* context) const
{
    const PerceptionHostBindingsStruct& host = Get_Perception_Host_Bindings();
    if (arguments.size() < ParameterTokens.size() || host.EvaluateToken == nullptr) {
        return false;
    }
    PerceptionEvaluationStateClass state(context, TokenPath);
    size_t count = ParameterTokens.size();
    for (size_t i = 0; i < count; ++i) {
        double value = arguments.back();
        arguments.pop_back();
        if (host.SetStateValue != nullptr) {
            (state.*host.SetStateValue)(ParameterTokens[count - 1 - i], value);
        }
    }
    double result = 0.0;
    bool evaluated = host.EvaluateToken(context, state, result);
    if (host.ResetState != nullptr) {
        (state.*host.ResetState)();
    }
    if (!evaluated) {
        return false;
    }
    arguments.push_back(result);
    return true;
}

// --- Operators --------------------------------------------------------------------

bool UnaryOperatorNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass*) const
{
    if (arguments.empty()) {
        return false;
    }
    uint64_t bits;
    std::memcpy(&bits, &arguments.back(), sizeof(bits));
    bits ^= uint64_t(1) << 63;
    std::memcpy(&arguments.back(), &bits, sizeof(bits));
    return true;
}

bool AdditionOperatorNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass*) const
{
    double l, r;
    if (!Pop_Operands(arguments, l, r)) {
        return false;
    }
    arguments.push_back(l + r);
    return true;
}

bool SubtractionOperatorNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass*) const
{
    double l, r;
    if (!Pop_Operands(arguments, l, r)) {
        return false;
    }
    arguments.push_back(l - r);
    return true;
}

bool MultiplyOperatorNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass*) const
{
    double l, r;
    if (!Pop_Operands(arguments, l, r)) {
        return false;
    }
    arguments.push_back(l * r);
    return true;
}

// A zero dividend gives 0 whatever the divisor (0 / 0 included); only a non-zero
// value divided by zero is an error of the data.
bool DivisionOperatorNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass*) const
{
    double l, r;
    if (!Pop_Operands(arguments, l, r)) {
        return false;
    }
    if (l == 0.0) {
        arguments.push_back(0.0);
        return true;
    }
    if (r == 0.0) {
        Report_Perception_Error(true, "Divide By Zero error while evaluating perceptual function!\n");
        QV_ASSERT(false);
        arguments.push_back(0.0);
        return false;
    }
    arguments.push_back(l / r);
    return true;
}

bool RandomNumberOperatorNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass*) const
{
    PerceptionRandomRangeCallbackType random = Get_Perception_Host_Bindings().RandomRange;
    double l, r;
    if (random == nullptr || !Pop_Operands(arguments, l, r)) {
        return false;
    }
    arguments.push_back(static_cast<double>(random(static_cast<float>(l), static_cast<float>(r))));
    return true;
}

bool EqualOperatorNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass*) const
{
    double l, r;
    if (!Pop_Operands(arguments, l, r)) {
        return false;
    }
    arguments.push_back(Truth(l == r));
    return true;
}

bool NotEqualOperatorNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass*) const
{
    double l, r;
    if (!Pop_Operands(arguments, l, r)) {
        return false;
    }
    arguments.push_back(Truth(l != r));
    return true;
}

bool LessThanOperatorNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass*) const
{
    double l, r;
    if (!Pop_Operands(arguments, l, r)) {
        return false;
    }
    arguments.push_back(Truth(l < r));
    return true;
}

bool GreaterThanOperatorNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass*) const
{
    double l, r;
    if (!Pop_Operands(arguments, l, r)) {
        return false;
    }
    arguments.push_back(Truth(l > r));
    return true;
}

bool LessOrEqualOperatorNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass*) const
{
    double l, r;
    if (!Pop_Operands(arguments, l, r)) {
        return false;
    }
    arguments.push_back(Truth(l <= r));
    return true;
}

bool GreaterOrEqualOperatorNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass*) const
{
    double l, r;
    if (!Pop_Operands(arguments, l, r)) {
        return false;
    }
    arguments.push_back(Truth(l >= r));
    return true;
}

// Bounds come off first (high on top); inverted bounds fail with the value still
// stacked. A NaN value passes through unchanged.
bool ClampFunctionNodeClass::Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass*) const
{
    if (arguments.size() < 3) {
        return false;
    }
    double high = arguments.back();
    arguments.pop_back();
    double low = arguments.back();
    arguments.pop_back();
    if (low > high) {
        Assert_Failed("arg2 > arg3", __FILE__, __LINE__);
        return false;
    }
    double value = arguments.back();
    arguments.pop_back();
    if (value < low) {
        value = low;
    } else if (value > high) {
        value = high;
    }
    arguments.push_back(value);
    return true;
}
