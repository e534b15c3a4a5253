// The syntax trees the two grammars give the compiler and the call walk: rule ids,
// node texts (leaves keep the blanks before them) and the order of children.

#include "PerceptionFunction/PerceptionFunctionCallSpiritGrammar.h"
#include "PerceptionFunction/PerceptionFunctionSpiritGrammar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// id'text'(children...), with the text and the children left out when empty.
std::string Shape(const PerceptionSyntaxNodeStruct& node)
{
    std::string shape = std::to_string(node.Id);
    if (!node.Text.empty()) {
        shape += "'" + node.Text + "'";
    }
    if (!node.Children.empty()) {
        shape += "(";
        for (size_t i = 0; i < node.Children.size(); ++i) {
            shape += (i == 0 ? "" : ",") + Shape(node.Children[i]);
        }
        shape += ")";
    }
    return shape;
}

struct ShapeCase
{
    const char* Text;
    const char* Tree;
};

TEST(PerceptionGrammarTest, EquationsParseIntoTheirTrees)
{
    const ShapeCase cases[] = {
        {"5", "5'5'"},
        {" -2.5e3", "5' -2.5e3'"},
        {"1 + 2 - 3", "2'-'(2'+'(5'1',5' 2'),5' 3')"},
        {"1 + 2 * 3", "2'+'(5'1',3'*'(5' 2',5' 3'))"},
        {"(1 + 2) # 3", "3'#'(2'+'(5'1',5' 2'),5' 3')"},
        {"-(1)", "4'-'(5'1')"},
        {"2 * -3", "3'*'(5'2',5' -3')"},
        {"1 < 2 == 1", "1'=='(1'<'(5'1',5' 2'),5' 1')"},
        {"a.b.c", "6'.'(6'.'(7'a',7'b'),7'c')"},
        {"a.b{P = 1}", "6'.'(7'a',7'b',8'='(7'P',5' 1'))"},
        {"a.b{P = 1, Q = \"low cost\"}", "6'.'(7'a',7'b',9(8'='(7'P',5' 1'),8'='(7' Q',12' \"low cost\"')))"},
        {"Kinds[ Big | Small ]", "10(7'Kinds',11' Big | Small ')"},
        {"f()", "13'('(7'f',0')')"},
        {"clamp(x.y, 0, 1)", "13'('(7'clamp',14','(6'.'(7'x',7'y'),14','(5' 0',5' 1')),0')')"},
        {"f(2)", "13'('(7'f',5'2',0')')"},
    };
    PerceptionFunctionSpiritGrammar grammar;
    for (const ShapeCase& c : cases) {
        PerceptionSyntaxNodeStruct tree;
        size_t stop = 99;
        ASSERT_TRUE(grammar.Parse(c.Text, tree, stop)) << c.Text;
        EXPECT_EQ(Shape(tree), c.Tree) << c.Text;
        EXPECT_EQ(stop, std::string(c.Text).size()) << c.Text;
    }
}

struct StopCase
{
    const char* Text;
    size_t      Stop;   // where parsing ended
};

TEST(PerceptionGrammarTest, IncompleteEquationsStopWhereTheParserStopped)
{
    const StopCase cases[] = {
        {"a", 0},            // a lone identifier matches no rule
        {"a.b{}", 3},        // a binding list needs a binding
        {"\"s\"", 0},        // texts only as binding values
        {"1 + 2 ", 5},       // no blanks after the last token
        {"1 +", 1},
        {"a.b{P = 1} x", 10},
        {"1 2", 1},
        {"1e", 1},           // an exponent needs digits
        {"1e+", 1},
        {"((", 0},
        {"a.", 0},
        {"a..b", 0},
        {".", 0},
        {"-", 0},
        {"#", 0},
        {"clamp(,)", 0},
        {"a.b{P=}", 3},
        {"a.b{=1}", 3},
        {"Kinds[", 0},
        {"Kinds[1]", 0},     // converter values begin with a letter
    };
    PerceptionFunctionSpiritGrammar grammar;
    for (const StopCase& c : cases) {
        PerceptionSyntaxNodeStruct tree;
        size_t stop = 99;
        EXPECT_FALSE(grammar.Parse(c.Text, tree, stop)) << c.Text;
        EXPECT_EQ(stop, c.Stop) << c.Text;
    }
}

TEST(PerceptionGrammarTest, CallsKeepEveryMatchInTheirTree)
{
    const ShapeCase cases[] = {
        {"F{}", "1(2(0'F'),3(0'{',4,0'}'))"},
        {" F { A = B ,C=D}", "1(2(0' F'),3(0' {',4(5(6(0' A'),0' =',6(0' B')),0' ,',5(6(0'C'),0'=',6(0'D'))),0'}'))"},
    };
    PerceptionFunctionCallSpiritGrammar grammar;
    for (const ShapeCase& c : cases) {
        PerceptionSyntaxNodeStruct tree;
        ASSERT_TRUE(grammar.Parse(c.Text, tree)) << c.Text;
        EXPECT_EQ(Shape(tree), c.Tree) << c.Text;
    }
    for (const char* text : {"F", "F{} ", "F{A}", "F{A = B,}", "{}"}) {
        PerceptionSyntaxNodeStruct tree;
        EXPECT_FALSE(grammar.Parse(text, tree)) << text;
    }
}

} // namespace
