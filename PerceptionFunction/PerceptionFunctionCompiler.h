#pragma once
// The equation compiler: turns a syntax tree of the equation grammar into the postfix
// node list of a perception function. Operands are appended before their operator;
// token names resolve through the program's token converter and converter lookups
// through the program's converter registry, so the compiled function holds only token
// values and numbers. Every error is reported (with the error box) and asserted.

struct PerceptionSyntaxNodeStruct;
class PerceptionFunctionClass;

// Appends the nodes of tree to function in postfix order; false when any part failed.
bool Build_Function_Node(const PerceptionSyntaxNodeStruct& tree, PerceptionFunctionClass& function);
