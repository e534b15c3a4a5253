// Interim handler: logs the failure and returns, until the full handler lands.
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"

void Assert_Failed(const char* expression, const char* file, int line)
{
    Debug_Printf("*** ASSERTION FAILURE ***\n");
    Debug_Print("%s", "Assertion failed!\n");
    Debug_Print("File: %s\nLine: %d\nExpr: %s\n", file, line, expression);
}
