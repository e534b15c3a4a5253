#define QV_PERCEPTION_SPIRIT_DIRECTIVES
#include "PerceptionFunction/PerceptionFunctionSpiritGrammar.h"

namespace perception_spirit {
namespace equation {

// Letters and digits are ASCII only, whatever the user's locale.
auto const letter      = x3::char_("a-zA-Z");
auto const digit       = x3::char_("0-9");
auto const word_char   = x3::char_("a-zA-Z0-9_");
auto const sign        = x3::char_('+') | x3::char_('-');

auto const number_text = -sign >> ((+digit >> -(x3::char_('.') >> *digit)) | (x3::char_('.') >> +digit))
                         >> -guard[x3::char_("eE") >> -sign >> +digit];

auto const number          = leaf(EQUATION_RULE_NUMBER)[number_text];
auto const identifier      = leaf(EQUATION_RULE_IDENTIFIER)[letter >> *word_char];
auto const converter_value = leaf(EQUATION_RULE_CONVERTER_VALUE)[letter >> *x3::char_("a-zA-Z0-9_ \t|")];
auto const string          = leaf(EQUATION_RULE_STRING)[x3::lit('"') >> *x3::char_("a-zA-Z0-9_ \t") >> x3::lit('"')];

auto const comparator = x3::string("==") | x3::string("!=") | x3::string(">=") | x3::string("<=")
                        | x3::string("<") | x3::string(">");

x3::rule<class expression_rule>       const expression("expression");
x3::rule<class sum_rule>              const sum("sum");
x3::rule<class product_rule>          const product("product");
x3::rule<class factor_rule>           const factor("factor");
x3::rule<class token_path_rule>       const token_path("token path");
x3::rule<class binding_rule>          const binding("binding");
x3::rule<class binding_list_rule>     const binding_list("binding list");
x3::rule<class converter_lookup_rule> const converter_lookup("converter lookup");
x3::rule<class call_rule>             const call("call");
x3::rule<class argument_list_rule>    const argument_list("argument list");

auto const expression_def = tree_rule(EQUATION_RULE_EXPRESSION)[sum >> *guard[root[comparator] >> sum]];
auto const sum_def        = tree_rule(EQUATION_RULE_SUM)[product >> *guard[root[x3::char_('+') | x3::char_('-')] >> product]];
auto const product_def    = tree_rule(EQUATION_RULE_PRODUCT)[factor >> *guard[root[x3::char_("*/#")] >> factor]];
auto const factor_def     = tree_rule(EQUATION_RULE_FACTOR)[
    number
    | token_path
    | converter_lookup
    | call
    | guard[x3::lit('(') >> expression >> x3::lit(')')]
    | guard[root[x3::char_('-')] >> factor]];
auto const token_path_def = tree_rule(EQUATION_RULE_TOKEN_PATH)[
    identifier >> +guard[root[x3::char_('.')] >> identifier] >> -binding_list];
auto const binding_def = tree_rule(EQUATION_RULE_BINDING)[identifier >> root[x3::char_('=')] >> (expression | string)];
auto const binding_list_def = tree_rule(EQUATION_RULE_BINDING_LIST)[
    x3::lit('{') >> binding >> *guard[x3::lit(',') >> binding] >> x3::lit('}')];
auto const converter_lookup_def = tree_rule(EQUATION_RULE_CONVERTER_LOOKUP)[
    identifier >> x3::lit('[') >> converter_value >> x3::lit(']')];
auto const call_def = tree_rule(EQUATION_RULE_CALL)[
    identifier >> root[x3::char_('(')] >> -argument_list >> leaf(0)[x3::char_(')')]];
auto const argument_list_def = tree_rule(EQUATION_RULE_ARGUMENT_LIST)[
    expression >> -guard[root[x3::char_(',')] >> argument_list]];

BOOST_SPIRIT_DEFINE(expression, sum, product, factor, token_path, binding, binding_list, converter_lookup, call,
                    argument_list)

} // namespace equation
} // namespace perception_spirit

bool PerceptionFunctionSpiritGrammar::Parse(const std::string& text, PerceptionSyntaxNodeStruct& tree, size_t& stop) const
{
    return perception_spirit::Parse_Whole(text, perception_spirit::equation::expression, tree, stop);
}
