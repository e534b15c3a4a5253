#pragma once
// Perception functions: the AI's perception equations, compiled.
//
// A perception function is a name and a list of nodes in postfix order. Evaluating it
// for a perception context runs the nodes on an argument stack of doubles and leaves
// one number. Constants and operators work on the stack alone; every perceptual
// lookup (a path of perception tokens with optional parameter values) is handed back
// to the program through the host callbacks that Init_Perception_DLL installs. The
// library owns nothing of the game.
//
// This header is the index of the library's exported interface: QV_PERCEPTION_API
// marks exactly what the programs may bind to; everything else in the library,
// including its private copy of the core code, stays hidden.
//
// Values that are not numbers (an enumerated value, a text) travel as the 64-bit
// pattern of a double, by bit copy. Evaluation keeps no state between calls and may
// nest: a lookup can reach a program evaluator that evaluates another function.
// Functions are made by Build only, filled by the compiler, and rebuilt in place by
// Rebuild, so pointers the program holds stay valid. Main thread only.

#include <string>
#include <vector>

#define QV_PERCEPTION_API __attribute__((visibility("default")))

class PerceptionContextClass;
class PerceptionFunctionNodeClass;

class QV_PERCEPTION_API PerceptionFunctionClass
{
public:
    virtual ~PerceptionFunctionClass();   // Reset, then the name and the list

    // Not copyable: two functions would delete the same nodes.
    PerceptionFunctionClass(const PerceptionFunctionClass&)            = delete;
    PerceptionFunctionClass& operator=(const PerceptionFunctionClass&) = delete;

    // Compiles text into a new function named name; null (reported) when it fails.
    static PerceptionFunctionClass* Build(const std::string& text, const std::string& name);
    // Recompiles in place under the same name. Text not parsed: false, old nodes kept;
    // parsed but not compiled: false, no nodes left.
    bool Rebuild(const std::string& text);

    // Appends a node; the function owns it from then on.
    void Add_Node(PerceptionFunctionNodeClass* node);

    const std::string& Get_Name() const;
    // "Function_" + the name, in one buffer shared by every function and overwritten by
    // each call: copy it before the next call.
    const std::string& Get_Perception_Token_String() const;

    // True with result set when every node ran and exactly one value is left;
    // otherwise false (asserted) and result untouched.
    bool Evaluate(const PerceptionContextClass& context, double& result) const;

protected:
    PerceptionFunctionClass();   // empty list, empty name
    // Deletes every node; the name stays.
    void Reset();

private:
    std::vector<PerceptionFunctionNodeClass*> Nodes;   // postfix order, owned
    std::string                               Name;    // as written in its file
};
