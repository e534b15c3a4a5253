#pragma once
// The grammar of perception function calls: a function name followed by braces that
// hold token rebindings, "Name{A = B, C = D}". The braces are required, the list may
// be empty. Parse-tree form: every rule makes a node of its own around all it
// matched, punctuation included. Blanks are skipped before each token, never after
// the last, and the whole text must be consumed.

#include "PerceptionFunction/PerceptionSyntaxTree.h"

#include <cstddef>
#include <string>

enum PerceptionCallRuleType
{
    CALL_RULE_CALL          = 1,
    CALL_RULE_FUNCTION_NAME = 2,
    CALL_RULE_BINDING_BLOCK = 3,
    CALL_RULE_BINDING_LIST  = 4,
    CALL_RULE_BINDING       = 5,
    CALL_RULE_TOKEN_NAME    = 6,
};

class PerceptionFunctionCallSpiritGrammar
{
public:
    // True when text parses whole; tree is then the call's node.
    bool Parse(const std::string& text, PerceptionSyntaxNodeStruct& tree) const;
};
