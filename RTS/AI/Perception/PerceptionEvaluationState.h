#pragma once
// One perceptual lookup in flight: a token path with its parameter values, on its way
// from an equation (or from program code) into the perception systems.
//
// The perception-function library builds these states itself and calls the program's
// member functions on them, so both modules compile this one definition and its
// layout is part of the boundary between them: Bindings first (the state and its
// bindings share one address), then the context, then the position in the path and
// its end. The state does not copy the path: the path must outlive the state.
// A state lives for one lookup, on the stack of whoever starts the lookup.

#include "RTS/AI/Perception/PerceptionParameterBindings.h"
#include "RTS/AI/Perception/PerceptionTokenType.h"

#include <vector>

class PerceptionContextClass;

class PerceptionEvaluationStateClass
{
public:
    // Empty bindings, positioned on the first token of path.
    PerceptionEvaluationStateClass(const PerceptionContextClass* context,
                                   std::vector<PerceptionTokenType>::const_iterator begin,
                                   std::vector<PerceptionTokenType>::const_iterator end)
        : Context(context), Position(begin), End(end)
    {
    }
    PerceptionEvaluationStateClass(const PerceptionContextClass* context, const std::vector<PerceptionTokenType>& path)
        : PerceptionEvaluationStateClass(context, path.begin(), path.end())
    {
    }

    const PerceptionContextClass* Get_Context() const { return Context; }
    // The token to evaluate next; PERCEPTION_TOKEN_INVALID once the path is used up.
    PerceptionTokenType Get_Current_Token() const { return Position != End ? *Position : PERCEPTION_TOKEN_INVALID; }
    // Moves one token on; nothing at the end.
    void Advance_Token()
    {
        if (Position != End) {
            ++Position;
        }
    }
    PerceptionParameterBindingsClass&       Get_Parameter_Bindings() { return Bindings; }
    const PerceptionParameterBindingsClass& Get_Parameter_Bindings() const { return Bindings; }

    // What the program hands the library to fill and empty states with.
    bool Perception_Set_State_Value_Callback(PerceptionTokenType token, double value) { return Bindings.Set_Parameter(token, value); }
    void Perception_Reset_State_Callback() { Bindings.Clear(); }

private:
    PerceptionParameterBindingsClass                 Bindings;   // first: shares the state's address
    const PerceptionContextClass*                    Context;    // not owned
    std::vector<PerceptionTokenType>::const_iterator Position;   // next token to evaluate
    std::vector<PerceptionTokenType>::const_iterator End;
};
