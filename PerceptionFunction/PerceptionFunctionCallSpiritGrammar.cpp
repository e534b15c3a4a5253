#define QV_PERCEPTION_SPIRIT_DIRECTIVES
#include "PerceptionFunction/PerceptionFunctionCallSpiritGrammar.h"

namespace perception_spirit {
namespace call {

auto const name_text = x3::char_("a-zA-Z") >> *x3::char_("a-zA-Z0-9_");

auto const function_name = node_rule(CALL_RULE_FUNCTION_NAME)[leaf(0)[name_text]];
auto const token_name    = node_rule(CALL_RULE_TOKEN_NAME)[leaf(0)[name_text]];
auto const binding       = node_rule(CALL_RULE_BINDING)[token_name >> leaf(0)[x3::char_('=')] >> token_name];
auto const binding_list  = node_rule(CALL_RULE_BINDING_LIST)[-guard[binding >> *guard[leaf(0)[x3::char_(',')] >> binding]]];
auto const binding_block = node_rule(CALL_RULE_BINDING_BLOCK)[leaf(0)[x3::char_('{')] >> binding_list >> leaf(0)[x3::char_('}')]];
auto const whole_call    = node_rule(CALL_RULE_CALL)[function_name >> binding_block];

} // namespace call
} // namespace perception_spirit

bool PerceptionFunctionCallSpiritGrammar::Parse(const std::string& text, PerceptionSyntaxNodeStruct& tree) const
{
    size_t stop = 0;
    return perception_spirit::Parse_Whole(text, perception_spirit::call::whole_call, tree, stop);
}
