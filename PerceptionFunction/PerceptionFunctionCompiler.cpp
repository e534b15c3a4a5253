#include "PerceptionFunction/PerceptionFunctionCompiler.h"

#include "PerceptionFunction/PerceptionFunction.h"
#include "PerceptionFunction/PerceptionFunctionNode.h"
#include "PerceptionFunction/PerceptionFunctionSpiritGrammar.h"
#include "PerceptionFunction/PerceptionHostBindings.h"
#include "ROZuv/Assert.h"
#include "ROZuv/DatabaseUIntConversion.h"
#include "ROZuv/StringHelpers.h"

#include <charconv>
#include <system_error>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Reports an error of the compiler: a line in the error file, the box, an assertion.
#define QV_COMPILE_ERROR(...)                     \
    do {                                          \
        Report_Perception_Error(true, __VA_ARGS__); \
        QV_ASSERT(false);                         \
    } while (0)

std::string Trimmed(const std::string& text)
{
    return Build_Trimmed_String(text);
}

// The number rule's text (blanks before it possible) as a double; "+" and a bare
// trailing point are the grammar's, not the C library's.
double Read_Number(const std::string& text)
{
    std::string digits = Trimmed(text);
    if (!digits.empty() && digits[0] == '+') {
        digits.erase(0, 1);
    }
    const char* begin = digits.data();
    const char* end = begin + digits.size();
    double value = 0.0;
    if (std::from_chars(begin, end, value, std::chars_format::general).ec != std::errc::result_out_of_range) {
        return value;
    }
    // Beyond a double's range the reading leaves the value alone; such a number means
    // what it rounds to, infinity or zero with its sign. A wider type tells which, and
    // a number beyond even that is decided by its exponent's sign.
    long double wide = 0.0L;
    if (std::from_chars(begin, end, wide, std::chars_format::general).ec != std::errc::result_out_of_range) {
        return static_cast<double>(wide);
    }
    bool negative = digits[0] == '-';
    size_t exponent = digits.find_first_of("eE");
    bool tiny = exponent != std::string::npos && exponent + 1 < digits.size() && digits[exponent + 1] == '-';
    double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -magnitude : magnitude;
}

bool Build_Converter_Lookup(const PerceptionSyntaxNodeStruct& tree, PerceptionFunctionClass& function)
{
    if (tree.Children.size() != 2) {
        QV_COMPILE_ERROR("Enum conversion tree node does not have exactly two children!  Probably a grammar error.\n");
        return false;
    }
    std::string converter_name = Trimmed(tree.Children[0].Text);
    std::string value_text = Trimmed(tree.Children[1].Text);
    PerceptionFindConverterCallbackType find = Get_Perception_Host_Bindings().FindConverter;
    const DatabaseUIntConversionClass* converter = find != nullptr ? find(converter_name) : nullptr;
    if (converter == nullptr) {
        QV_COMPILE_ERROR("There is no enum converter named %s!\n", converter_name.c_str());
        return false;
    }
    uint64_t bits = 0;
    if (!converter->String_To_UInt(value_text, bits)) {
        QV_COMPILE_ERROR("Enum converter(%s) was unable to convert %s to a valid enum value!\n", converter_name.c_str(),
                         value_text.c_str());
        return false;
    }
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    function.Add_Node(new ConstantNodeClass(value, false));
    return true;
}

// Texts are upper-cased copies owned by their constant node; the node's value is the
// copy's address.
bool Build_String(const PerceptionSyntaxNodeStruct& tree, PerceptionFunctionClass& function)
{
    if (!tree.Children.empty()) {
        QV_COMPILE_ERROR("String tree node has children!  Probably a grammar error.\n");
        return false;
    }
    // Both quotes are judged on the text as written, so "" gives an empty text rather
    // than a lone quote.
    std::string text = Trimmed(tree.Text);
    bool opens = !text.empty() && text.front() == '"';
    bool closes = text.size() > 1 && text.back() == '"';
    if (closes) {
        text.pop_back();
    }
    if (opens) {
        text.erase(0, 1);
    }
    Make_Uppercase(text);
    std::string* owned = new std::string(text);
    double value = 0.0;
    std::memcpy(&value, &owned, sizeof(owned));
    function.Add_Node(new ConstantNodeClass(value, true));
    return true;
}

// Builds both operands of a binary node, the second only when the first succeeded.
bool Build_Operands(const PerceptionSyntaxNodeStruct& tree, PerceptionFunctionClass& function, const char* shape_error,
                    const char* children_error)
{
    if (tree.Children.size() != 2) {
        QV_COMPILE_ERROR("%s", shape_error);
        return false;
    }
    if (!Build_Function_Node(tree.Children[0], function) || !Build_Function_Node(tree.Children[1], function)) {
        QV_COMPILE_ERROR("%s", children_error);
        return false;
    }
    return true;
}

PerceptionFunctionNodeClass* Make_Comparator(const std::string& text)
{
    if (text == "==") return new EqualOperatorNodeClass;
    if (text == "!=") return new NotEqualOperatorNodeClass;
    if (text == ">=") return new GreaterOrEqualOperatorNodeClass;
    if (text == "<=") return new LessOrEqualOperatorNodeClass;
    char first = text.empty() ? '\0' : text[0];
    if (first == '<') return new LessThanOperatorNodeClass;
    if (first == '>') return new GreaterThanOperatorNodeClass;
    return nullptr;
}

PerceptionFunctionNodeClass* Make_Product_Operator(const std::string& text)
{
    char first = text.empty() ? '\0' : text[0];
    if (first == '*') return new MultiplyOperatorNodeClass;
    if (first == '/') return new DivisionOperatorNodeClass;
    if (first == '#') return new RandomNumberOperatorNodeClass;
    return nullptr;
}

PerceptionFunctionNodeClass* Make_Sum_Operator(const std::string& text)
{
    char first = text.empty() ? '\0' : text[0];
    if (first == '+') return new AdditionOperatorNodeClass;
    if (first == '-') return new SubtractionOperatorNodeClass;
    return nullptr;
}

// Every argument is built, even after one failed, so each reports its own error.
bool Build_Each(const PerceptionSyntaxNodeStruct* begin, const PerceptionSyntaxNodeStruct* end,
                PerceptionFunctionClass& function)
{
    bool all_built = true;
    for (const PerceptionSyntaxNodeStruct* child = begin; child != end; ++child) {
        if (!Build_Function_Node(*child, function)) {
            all_built = false;
        }
    }
    return all_built;
}

bool Build_Call(const PerceptionSyntaxNodeStruct& tree, PerceptionFunctionClass& function, PerceptionFunctionNodeClass*& node)
{
    if (tree.Children.empty()) {
        Assert_Failed("i->children.size() == 0", __FILE__, __LINE__);
        return false;
    }
    std::string name = Trimmed(tree.Children[0].Text);
    const PerceptionSyntaxNodeStruct* arguments = tree.Children.data() + 1;
    const PerceptionSyntaxNodeStruct* closing = tree.Children.data() + tree.Children.size() - 1;
    if (!Build_Each(arguments, closing > arguments ? closing : arguments, function)) {
        return false;
    }
    std::string upper = name;
    Make_Uppercase(upper);
    if (upper == "CLAMP") {
        node = new ClampFunctionNodeClass;
        return true;
    }
    QV_ASSERT(false);
    return true;   // no node: reported as unknown below
}

} // namespace

bool Build_Function_Node(const PerceptionSyntaxNodeStruct& tree, PerceptionFunctionClass& function)
{
    PerceptionFunctionNodeClass* node = nullptr;
    switch (tree.Id) {
    case EQUATION_RULE_CONVERTER_LOOKUP:
        return Build_Converter_Lookup(tree, function);
    case EQUATION_RULE_NUMBER:
        if (!tree.Children.empty()) {
            QV_COMPILE_ERROR("Constant tree node has children!  Probably a grammar error.\n");
            return false;
        }
        node = new ConstantNodeClass(Read_Number(tree.Text), false);
        break;
    case EQUATION_RULE_TOKEN_PATH: {
        PerceptualLookupNodeClass* lookup = new PerceptualLookupNodeClass;
        if (!lookup->Build_Token_Path(tree, function)) {
            QV_COMPILE_ERROR("Unable to parse perceptual token list!\n");
            delete lookup;
            return false;
        }
        node = lookup;
        break;
    }
    case EQUATION_RULE_FACTOR:
        if (tree.Children.size() != 1) {
            QV_COMPILE_ERROR("Factor tree node does not have exactly one child!  Probably a grammar error.\n");
            return false;
        }
        if (!Build_Function_Node(tree.Children[0], function)) {
            return false;
        }
        node = new UnaryOperatorNodeClass;
        break;
    case EQUATION_RULE_PRODUCT:
        if (!Build_Operands(tree, function,
                            "Multiply/divide tree node does not have exactly two children!  Probably a grammar error.\n",
                            "Error building function from multiply/divide node's children!\n")) {
            return false;
        }
        node = Make_Product_Operator(tree.Text);
        break;
    case EQUATION_RULE_SUM:
        if (!Build_Operands(tree, function,
                            "Add/subtract tree node does not have exactly two children!  Probably a grammar error.\n",
                            "Error building function from add/subtract node's children!\n")) {
            return false;
        }
        node = Make_Sum_Operator(tree.Text);
        break;
    case EQUATION_RULE_EXPRESSION:
        if (!Build_Operands(tree, function,
                            "Expression (comparator) tree node does not have exactly two children!  Probably a grammar error.\n",
                            "Error building function from comparator node's children!\n")) {
            return false;
        }
        node = Make_Comparator(tree.Text);
        break;
    case EQUATION_RULE_STRING:
        return Build_String(tree, function);
    case EQUATION_RULE_CALL:
        if (!Build_Call(tree, function, node)) {
            return false;
        }
        break;
    case EQUATION_RULE_ARGUMENT_LIST:
        return Build_Each(tree.Children.data(), tree.Children.data() + tree.Children.size(), function);
    default:
        break;
    }
    if (node == nullptr) {
        QV_COMPILE_ERROR("Unknown error building perception function!\n");
        return false;
    }
    function.Add_Node(node);
    return true;
}

// --- Token paths ---------------------------------------------------------------------

bool PerceptualLookupNodeClass::Build_Token_Path(const PerceptionSyntaxNodeStruct& tree, PerceptionFunctionClass& function)
{
    TokenPath.clear();
    return Walk_Token_Path(tree, function);
}

bool PerceptualLookupNodeClass::Walk_Token_Path(const PerceptionSyntaxNodeStruct& tree, PerceptionFunctionClass& function)
{
    PerceptionTokenConverterType* converter = Get_Perception_Host_Bindings().TokenConverter;
    switch (tree.Id) {
    case EQUATION_RULE_IDENTIFIER: {
        PerceptionTokenType token = PERCEPTION_TOKEN_INVALID;
        if (converter == nullptr || !converter->String_To_Enum(tree.Text, token)) {
            QV_COMPILE_ERROR("Invalid perceptual token (%s) while trying to parse an equation!\n", tree.Text.c_str());
            return false;
        }
        TokenPath.push_back(token);
        return true;
    }
    case EQUATION_RULE_TOKEN_PATH:
    case EQUATION_RULE_BINDING_LIST: {
        bool all_walked = true;
        for (const PerceptionSyntaxNodeStruct& child : tree.Children) {
            if (!Walk_Token_Path(child, function)) {
                all_walked = false;
            }
        }
        return all_walked;
    }
    case EQUATION_RULE_BINDING: {
        if (tree.Children.size() != 2) {
            QV_COMPILE_ERROR("Parameter binding node does not have two children!  Possibly a grammar problem.\n");
            return false;
        }
        const PerceptionSyntaxNodeStruct& name = tree.Children[0];
        if (name.Id != EQUATION_RULE_IDENTIFIER) {
            QV_COMPILE_ERROR("Left child of parameter binding node was not a keyword!\n");
            return false;
        }
        PerceptionTokenType token = PERCEPTION_TOKEN_INVALID;
        if (converter == nullptr || !converter->String_To_Enum(name.Text, token)) {
            QV_COMPILE_ERROR("Invalid parameter token (%s) while trying to parse parameter binding!\n", name.Text.c_str());
            return false;
        }
        ParameterTokens.push_back(token);
        return Build_Function_Node(tree.Children[1], function);
    }
    default:
        QV_COMPILE_ERROR("Unrecognized node in perceptual lookup: %d\n", tree.Id);
        return false;
    }
}

// --- Building functions ------------------------------------------------------------

PerceptionFunctionClass* PerceptionFunctionClass::Build(const std::string& text, const std::string& name)
{
    PerceptionFunctionSpiritGrammar grammar;
    PerceptionSyntaxNodeStruct tree;
    size_t stop = 0;
    if (!grammar.Parse(text, tree, stop)) {
        QV_COMPILE_ERROR("Equation %s could not be fully parsed!  Bad portion is %s\n", name.c_str(), text.c_str() + stop);
        return nullptr;
    }
    PerceptionFunctionClass* function = new PerceptionFunctionClass;
    if (!Build_Function_Node(tree, *function)) {
        QV_COMPILE_ERROR("Equation %s was parsed, but could not be built into a perception function.  This could be a "
                         "programming error in the grammar.\n",
                         name.c_str());
        delete function;
        return nullptr;
    }
    function->Name = name;
    return function;
}

bool PerceptionFunctionClass::Rebuild(const std::string& text)
{
    PerceptionFunctionSpiritGrammar grammar;
    PerceptionSyntaxNodeStruct tree;
    size_t stop = 0;
    if (!grammar.Parse(text, tree, stop)) {
        QV_COMPILE_ERROR("Equation %s could not be fully parsed!  Bad portion is %s\n", Name.c_str(), text.c_str() + stop);
        return false;
    }
    Reset();
    if (!Build_Function_Node(tree, *this)) {
        QV_COMPILE_ERROR("Equation %s was parsed, but could not be built into a perception function.  This could be a "
                         "programming error in the grammar.\n",
                         Name.c_str());
        Reset();
        return false;
    }
    return true;
}
