#pragma once
// Assertions that stay active in every build.
//
// A failed check calls Assert_Failed with the source text of the condition, the
// source path and the line. The handler logs the failure, may show a box, and then
// returns: the failing code goes on with its own fallback. Only "Abort" ends the
// process.

void Assert_Failed(const char* expression, const char* file, int line);

#define QV_ASSERT(condition) \
    do { if (!(condition)) Assert_Failed(#condition, __FILE__, __LINE__); } while (0)
