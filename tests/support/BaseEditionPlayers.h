#pragma once
// The base edition's record as far as players, the player list and factions go, for
// suites that run a behaviour in both editions without linking the base-edition program
// library: the expansion's record with the base edition's player rules.

#include "ROZuv/Edition.h"
#include "base-edition/BaseEdition.h"

inline const EditionStruct* Base_Edition_Players()
{
    static const EditionStruct base = [] {
        EditionStruct edition = ExpansionEdition;
        edition.Players = BasePlayerRules;
        return edition;
    }();
    return &base;
}
