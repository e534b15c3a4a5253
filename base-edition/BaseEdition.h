#pragma once
// The base edition's record: where halbrun differs from the expansion in the shared
// code's data (profile key and values, saved-game names, key commands, start-up).

#include "ROZuv/Edition.h"

struct KeyBindingTableStruct;

extern const EditionStruct BaseEdition;
// Its 119 key commands: 0..9 the groups, 10..88 ordinary commands, then the groups'
// Ctrl, Shift and Alt variants from 89, 99 and 109.
extern const KeyBindingTableStruct BaseEditionKeyBindings;
