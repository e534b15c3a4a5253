#pragma once
// Syntax trees of perception equations and function calls, and the parser directives
// that shape them.
//
// Each tree node carries a rule id (0: none), the text it covers and its children in
// order. The grammars build trees on a flat list of items while they parse; a
// directive wrapped around a piece of grammar records where its items start and, when
// that piece fails, cuts the list back there, so backtracking never leaves half-built
// trees behind. Shaping follows these rules:
// - leaf: a token matched without skipping inside it; one node whose text begins where
//   the parser stood before the token (so it may start with the blanks before it);
// - root: an operator that becomes the parent of what its rule matched before it,
//   while what follows becomes its further children (repeated operators nest left);
// - a rule whose match is one tree gives that tree its id, and the chain of first
//   children theirs, where they have none yet; several trees become the children of
//   a new node carrying the rule's id (tree_rule);
// - in parse-tree form every rule makes a node of its own around all it matched,
//   punctuation included (node_rule).
// Punctuation that shapes nothing is simply matched and dropped.

#include <string>
#include <vector>

struct PerceptionSyntaxNodeStruct
{
    int                                     Id = 0;     // rule id, 0 for none
    std::string                             Text;       // the matched text of a token or operator
    std::vector<PerceptionSyntaxNodeStruct> Children;   // in order
};

#ifdef QV_PERCEPTION_SPIRIT_DIRECTIVES
#include <boost/spirit/home/x3.hpp>

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>

namespace perception_spirit {

namespace x3 = boost::spirit::x3;

// How deeply rules may nest while parsing, and how tall a tree may grow. Each
// bracketed level of an equation costs about five rules, each operator of a chain one
// level of the tree. Real equations stay far below both, while a text nested or
// chained many thousands deep would exhaust the stack of the parser or the compiler.
// Such a text fails to parse instead (and is reported as not fully parsed).
constexpr int MAX_RULE_DEPTH  = 256;
constexpr int MAX_TREE_HEIGHT = 1024;

struct TreeItemStruct
{
    bool                       IsRoot = false;   // an operator waiting for its operands
    PerceptionSyntaxNodeStruct Tree;
    int                        Height = 1;       // levels of Tree, its own included
};

struct TreeBuilderStruct
{
    std::vector<TreeItemStruct> Items;
    int                         Depth = 0;   // rules entered and not yet left

    void Cut_Back(size_t mark) { Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(mark), Items.end()); }
    void Push(PerceptionSyntaxNodeStruct&& tree, int height, bool is_root = false)
    {
        Items.push_back({is_root, std::move(tree), height});
    }

    // Folds the items a rule made into its result (see the header's shaping rules);
    // false, with the items left alone, when the result would be too tall.
    bool Reduce(size_t mark, int id)
    {
        std::vector<TreeItemStruct> current;
        TreeItemStruct* active_root = nullptr;
        for (size_t i = mark; i < Items.size(); ++i) {
            TreeItemStruct& item = Items[i];
            if (item.IsRoot) {
                TreeItemStruct root{false, std::move(item.Tree), 1};
                for (TreeItemStruct& operand : current) {
                    root.Height = std::max(root.Height, operand.Height + 1);
                    root.Tree.Children.push_back(std::move(operand.Tree));
                }
                current.clear();
                current.push_back(std::move(root));
                active_root = &current.back();
            } else if (active_root != nullptr) {
                active_root->Height = std::max(active_root->Height, item.Height + 1);
                active_root->Tree.Children.push_back(std::move(item.Tree));
            } else {
                current.push_back(std::move(item));
            }
            if (!current.empty() && current.back().Height > MAX_TREE_HEIGHT) {
                return false;
            }
        }
        Cut_Back(mark);
        if (current.size() == 1) {
            for (PerceptionSyntaxNodeStruct* node = &current[0].Tree; node != nullptr && node->Id == 0;
                 node = node->Children.empty() ? nullptr : &node->Children[0]) {
                node->Id = id;
            }
            Items.push_back(std::move(current[0]));
        } else if (current.size() > 1) {
            Wrap_Into(current, id);
        }
        return true;
    }

    // Makes one node with the rule's id around everything the rule matched.
    void Wrap(size_t mark, int id)
    {
        std::vector<TreeItemStruct> matched(std::make_move_iterator(Items.begin() + static_cast<std::ptrdiff_t>(mark)),
                                            std::make_move_iterator(Items.end()));
        Cut_Back(mark);
        Wrap_Into(matched, id);
    }

private:
    void Wrap_Into(std::vector<TreeItemStruct>& trees, int id)
    {
        TreeItemStruct wrapper{false, {}, 1};
        wrapper.Tree.Id = id;
        for (TreeItemStruct& tree : trees) {
            wrapper.Height = std::max(wrapper.Height, tree.Height + 1);
            wrapper.Tree.Children.push_back(std::move(tree.Tree));
        }
        Items.push_back(std::move(wrapper));
    }
};

struct tree_builder_tag;

template <typename Context>
TreeBuilderStruct& Builder_Of(Context const& context)
{
    return *x3::get<tree_builder_tag>(context);
}

template <typename Subject>
using parser_of = std::decay_t<decltype(x3::as_parser(std::declval<Subject const&>()))>;

enum class ShapeKind { GUARD, TREE_RULE, NODE_RULE };

// Runs the subject; on failure the items it made are cut back and the input restored.
// On success a rule directive shapes those items.
template <typename Subject, ShapeKind Kind>
struct shape_parser : x3::unary_parser<Subject, shape_parser<Subject, Kind>>
{
    using base_type = x3::unary_parser<Subject, shape_parser<Subject, Kind>>;
    using attribute_type = x3::unused_type;
    static bool const has_attribute = false;

    shape_parser(Subject const& subject, int id) : base_type(subject), Id(id) {}

    template <typename Iterator, typename Context, typename RContext, typename Attribute>
    bool parse(Iterator& first, Iterator const& last, Context const& context, RContext& rcontext, Attribute&) const
    {
        TreeBuilderStruct& builder = Builder_Of(context);
        constexpr bool is_rule = Kind != ShapeKind::GUARD;
        if (is_rule && builder.Depth >= MAX_RULE_DEPTH) {
            return false;
        }
        builder.Depth += is_rule ? 1 : 0;
        size_t mark = builder.Items.size();
        Iterator save = first;
        bool matched = this->subject.parse(first, last, context, rcontext, x3::unused);
        builder.Depth -= is_rule ? 1 : 0;
        if (!matched) {
            builder.Cut_Back(mark);
            first = save;
            return false;
        }
        if constexpr (Kind == ShapeKind::TREE_RULE) {
            if (!builder.Reduce(mark, Id)) {
                builder.Cut_Back(mark);
                first = save;
                return false;
            }
        } else if constexpr (Kind == ShapeKind::NODE_RULE) {
            builder.Wrap(mark, Id);
        }
        return true;
    }

    int Id;
};

// A token: one node; its text includes the blanks skipped before it.
template <typename Subject, bool IsRoot>
struct token_parser : x3::unary_parser<Subject, token_parser<Subject, IsRoot>>
{
    using base_type = x3::unary_parser<Subject, token_parser<Subject, IsRoot>>;
    using attribute_type = x3::unused_type;
    static bool const has_attribute = false;

    token_parser(Subject const& subject, int id) : base_type(subject), Id(id) {}

    template <typename Iterator, typename Context, typename RContext, typename Attribute>
    bool parse(Iterator& first, Iterator const& last, Context const& context, RContext& rcontext, Attribute&) const
    {
        Iterator save = first;
        x3::skip_over(first, last, context);
        Iterator start = first;
        if (!x3::lexeme[this->subject].parse(first, last, context, rcontext, x3::unused)) {
            first = save;
            return false;
        }
        PerceptionSyntaxNodeStruct node;
        node.Id = Id;
        // An operator's text is the operator alone; a leaf keeps the blanks before it.
        node.Text.assign(IsRoot ? start : save, first);
        Builder_Of(context).Push(std::move(node), 1, IsRoot);
        return true;
    }

    int Id;
};

template <ShapeKind Kind>
struct shape_gen
{
    int Id = 0;
    shape_gen operator()(int id) const { return shape_gen{id}; }
    template <typename Subject>
    shape_parser<parser_of<Subject>, Kind> operator[](Subject const& subject) const
    {
        return {x3::as_parser(subject), Id};
    }
};

template <bool IsRoot>
struct token_gen
{
    int Id = 0;
    token_gen operator()(int id) const { return token_gen{id}; }
    template <typename Subject>
    token_parser<parser_of<Subject>, IsRoot> operator[](Subject const& subject) const
    {
        return {x3::as_parser(subject), Id};
    }
};

inline constexpr shape_gen<ShapeKind::GUARD>     guard{};
inline constexpr shape_gen<ShapeKind::TREE_RULE> tree_rule{};
inline constexpr shape_gen<ShapeKind::NODE_RULE> node_rule{};
inline constexpr token_gen<false>                leaf{};
inline constexpr token_gen<true>                 root{};

// The blanks skipped between tokens: space, tab, LF, CR, VT, FF (never locale-dependent).
inline auto const blanks = x3::char_(" \t\n\r\v\f");

// Parses text whole with parser; stop is where parsing ended (0 when nothing matched).
// False when the text was not consumed whole; the tree is the first of the parse.
template <typename Parser>
bool Parse_Whole(const std::string& text, Parser const& parser, PerceptionSyntaxNodeStruct& tree, size_t& stop)
{
    TreeBuilderStruct builder;
    std::string::const_iterator first = text.begin();
    bool matched = x3::phrase_parse(first, text.end(), x3::with<tree_builder_tag>(&builder)[parser], blanks,
                                    x3::skip_flag::dont_post_skip);
    stop = matched ? static_cast<size_t>(first - text.begin()) : 0;
    if (!matched || first != text.end() || builder.Items.empty()) {
        return false;
    }
    tree = std::move(builder.Items.front().Tree);
    return true;
}

} // namespace perception_spirit
#endif
