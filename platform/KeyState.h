#pragma once
// Whether the Ctrl key is held right now. Headless there is no keyboard, so the answer
// is "not held"; the windowed build installs a query that reads the real key state,
// and tests install one that answers what they need.

typedef bool (*PlatformKeyQuery)();

bool Platform_Is_Control_Key_Held();

// Null restores the headless answer.
void Platform_Set_Control_Key_Query(PlatformKeyQuery query);
