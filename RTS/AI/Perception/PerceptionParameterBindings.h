#pragma once
// The parameter values bound for one perceptual lookup.
//
// Values arrive as doubles; a value that is a text or an enumerated value carries the
// 64 bits of a pointer or of the converter's result, read back by bit copy.
//
// Interim form until the perceptual evaluators exist: every token is accepted and its
// values are kept as raw 64-bit patterns, in the order given, so that whoever reads
// them decides what the bits mean. Kept whole in this header because the
// perception-function library constructs and destroys bindings inside its own module.

#include "RTS/AI/Perception/PerceptionTokenType.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

class PerceptionParameterBindingsClass
{
public:
    // Binds one more value to token (a second value for a token adds to its list).
    bool Set_Parameter(PerceptionTokenType token, double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        Values.emplace_back(token, bits);
        return true;
    }
    // Releases every bound value.
    void Clear() { Values.clear(); }

    // Every (token, value bits) in the order bound.
    const std::vector<std::pair<PerceptionTokenType, uint64_t>>& Get_Values() const { return Values; }

private:
    std::vector<std::pair<PerceptionTokenType, uint64_t>> Values;   // in the order bound
};
