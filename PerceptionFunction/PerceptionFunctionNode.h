#pragma once
// The nodes of a compiled perception function.
//
// Each node works on the argument stack of one evaluation. Binary operators pop the
// right operand (on top), then the left, and fail without touching the stack when
// fewer than two values are there; a failing node leaves the stack as it reached it
// and ends the evaluation. Comparisons give exactly 1.0 or 0.0; ordered comparisons
// with a NaN give 0.0.

#include "RTS/AI/Perception/PerceptionTokenType.h"

#include <vector>

class PerceptionContextClass;
class PerceptionFunctionClass;
struct PerceptionSyntaxNodeStruct;

using PerceptionArgumentStackType = std::vector<double>;

class PerceptionFunctionNodeClass
{
public:
    virtual ~PerceptionFunctionNodeClass() = default;
    // False when the node cannot compute its value.
    virtual bool Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass* context) const = 0;
};

// A number, an enumerated value or a text (the address of a string the node owns).
class ConstantNodeClass : public PerceptionFunctionNodeClass
{
public:
    ConstantNodeClass(double value, bool is_string);
    ~ConstantNodeClass() override;   // frees the owned string of a text constant
    ConstantNodeClass(const ConstantNodeClass&)            = delete;
    ConstantNodeClass& operator=(const ConstantNodeClass&) = delete;
    bool Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass* context) const override;

private:
    double Value;      // the number, or a bit pattern
    bool   IsString;   // Value holds the address of a heap std::string owned here
};

// A token path handed to the program, with one stack value per parameter token.
class PerceptualLookupNodeClass : public PerceptionFunctionNodeClass
{
public:
    // Fails (without calling the program) when fewer values than parameters are stacked.
    bool Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass* context) const override;
    // Fills the path and parameters from a token-path syntax tree; parameter values are
    // compiled into function, ahead of this node.
    bool Build_Token_Path(const PerceptionSyntaxNodeStruct& tree, PerceptionFunctionClass& function);

    const std::vector<PerceptionTokenType>& Get_Token_Path() const { return TokenPath; }
    const std::vector<PerceptionTokenType>& Get_Parameter_Tokens() const { return ParameterTokens; }

private:
    bool Walk_Token_Path(const PerceptionSyntaxNodeStruct& tree, PerceptionFunctionClass& function);

    std::vector<PerceptionTokenType> TokenPath;         // in the order written
    std::vector<PerceptionTokenType> ParameterTokens;   // in the order written
};

#define QV_DECLARE_PERCEPTION_NODE(name) \
    class name : public PerceptionFunctionNodeClass \
    { \
    public: \
        bool Evaluate(PerceptionArgumentStackType& arguments, const PerceptionContextClass* context) const override; \
    }

QV_DECLARE_PERCEPTION_NODE(UnaryOperatorNodeClass);          // flips the sign bit
QV_DECLARE_PERCEPTION_NODE(AdditionOperatorNodeClass);
QV_DECLARE_PERCEPTION_NODE(SubtractionOperatorNodeClass);
QV_DECLARE_PERCEPTION_NODE(MultiplyOperatorNodeClass);
QV_DECLARE_PERCEPTION_NODE(DivisionOperatorNodeClass);       // 0 / x is 0; x / 0 fails (reported)
QV_DECLARE_PERCEPTION_NODE(RandomNumberOperatorNodeClass);   // the program's draw between l and r
QV_DECLARE_PERCEPTION_NODE(EqualOperatorNodeClass);
QV_DECLARE_PERCEPTION_NODE(NotEqualOperatorNodeClass);
QV_DECLARE_PERCEPTION_NODE(LessThanOperatorNodeClass);
QV_DECLARE_PERCEPTION_NODE(GreaterThanOperatorNodeClass);
QV_DECLARE_PERCEPTION_NODE(LessOrEqualOperatorNodeClass);
QV_DECLARE_PERCEPTION_NODE(GreaterOrEqualOperatorNodeClass);
QV_DECLARE_PERCEPTION_NODE(ClampFunctionNodeClass);          // value, low, high; low > high fails

#undef QV_DECLARE_PERCEPTION_NODE
