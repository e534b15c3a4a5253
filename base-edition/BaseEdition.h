#pragma once
// The base edition's record: where halbrun differs from the expansion in the shared
// code's data (profile key and values, saved-game names, key commands, start-up).

#include "ROZuv/Edition.h"

struct KeyBindingTableStruct;

// Eight multiplayer colours, no expansion data in a player's save, the human flag
// follows the attached AI, no bombardment lists, and the older rules for default
// players, leaving players and switching sides.
inline constexpr EditionPlayerRulesStruct BasePlayerRules = {
    .MultiplayerColorCount = 8,
    .SavesExpansionPlayerData = false,
    .AIPlayerSetsHuman = true,
    .FactionsHaveBombardmentLists = false,
    .ResetAlwaysTellsScoring = true,
    .DefaultPlayersOfBaseEdition = true,
    .HeirsWithinFaction = true,
    .SwitchSidesInAnyGame = true,
};

extern const EditionStruct BaseEdition;
// Its 119 key commands: 0..9 the groups, 10..88 ordinary commands, then the groups'
// Ctrl, Shift and Alt variants from 89, 99 and 109.
extern const KeyBindingTableStruct BaseEditionKeyBindings;
