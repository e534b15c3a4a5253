#pragma once
// Perception tokens: the names of everything the AI can perceive.
//
// A token is a value of a run-time extensible enum. One converter maps the names to
// values for the whole process, and the program hands that same converter to the
// perception-function library, so equations and program code agree on every value.

#include <cstdint>

enum PerceptionTokenType : int32_t
{
    PERCEPTION_TOKEN_INVALID = -1,   // the absence of a token, everywhere
};
