#pragma once
// A call of a perception function with token rebindings: "Name{A = B, C = D}".
//
// Evaluating the call first has the program rebind, in the perception context, each
// first token to the second (in the order written), then evaluates the named function
// in that context. The rebindings stay in the context afterwards. The called function
// belongs to the manager and must outlive the call; a reread rebuilds it in place, so
// the pointer stays valid until the manager shuts down. Creating a call reports
// nothing: an unparsable text, an unknown function or token all give null.

#include "PerceptionFunction/PerceptionFunction.h"
#include "RTS/AI/Perception/PerceptionTokenType.h"

#include <string>
#include <utility>
#include <vector>

class QV_PERCEPTION_API PerceptionFunctionCallClass
{
public:
    PerceptionFunctionCallClass(const PerceptionFunctionCallClass& other);   // same function, same bindings
    PerceptionFunctionCallClass& operator=(const PerceptionFunctionCallClass& other);
    ~PerceptionFunctionCallClass();

    // A new call owned by the caller, or null.
    static PerceptionFunctionCallClass* Create(const std::string& text);

    // The called function; not owned.
    void Set_Function(PerceptionFunctionClass* function);
    // Appends one rebinding: token is bound to what source is bound to.
    void Add_Binding(PerceptionTokenType token, PerceptionTokenType source);

    // False (result untouched) without a function; otherwise the function's result.
    bool Evaluate(PerceptionContextClass& context, double& result) const;

protected:
    PerceptionFunctionCallClass();   // no function, no bindings

private:
    PerceptionFunctionClass*                                      Function;   // owned by the manager
    std::vector<std::pair<PerceptionTokenType, PerceptionTokenType>> Bindings;   // in the order added
};
