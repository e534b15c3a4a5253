#pragma once
// The grammar of perception equations.
//
// An equation is an arithmetic expression over numbers, token paths (with optional
// parameter bindings in braces), converter lookups (Converter[Value]) and calls,
// possibly compared with other expressions. Unary minus and factors bind tightest,
// then "*", "/" and "#", then "+" and "-", then the comparisons; every binary
// operator associates to the left. A number's sign belongs to the number.
//
// Blanks are skipped before each token and nowhere else, so the whole text must be
// consumed: blanks after the last token leave the parse incomplete.

#include "PerceptionFunction/PerceptionSyntaxTree.h"

#include <cstddef>
#include <string>

// Rule ids: what the compiler reads off each syntax-tree node.
enum PerceptionEquationRuleType
{
    EQUATION_RULE_EXPRESSION       = 1,
    EQUATION_RULE_SUM              = 2,
    EQUATION_RULE_PRODUCT          = 3,
    EQUATION_RULE_FACTOR           = 4,
    EQUATION_RULE_NUMBER           = 5,
    EQUATION_RULE_TOKEN_PATH       = 6,
    EQUATION_RULE_IDENTIFIER       = 7,
    EQUATION_RULE_BINDING          = 8,
    EQUATION_RULE_BINDING_LIST     = 9,
    EQUATION_RULE_CONVERTER_LOOKUP = 10,
    EQUATION_RULE_CONVERTER_VALUE  = 11,
    EQUATION_RULE_STRING           = 12,
    EQUATION_RULE_CALL             = 13,
    EQUATION_RULE_ARGUMENT_LIST    = 14,
};

class PerceptionFunctionSpiritGrammar
{
public:
    // True when text parses whole from the expression rule; tree is then its first tree.
    // stop is where parsing ended: the start of the part that could not be used.
    bool Parse(const std::string& text, PerceptionSyntaxNodeStruct& tree, size_t& stop) const;
};
