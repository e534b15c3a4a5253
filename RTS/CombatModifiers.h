#pragma once
// Combat modifiers: the temporary combat bonuses and penalties acting on one tactical
// unit or on every unit of one player, as eleven float modifier lists, one per type.
//
// A unit's combatant data pack keeps its own set (change logging on), each player of a
// tactical battle one set inside its battlefield modifiers, and a reader of an object's
// effective modifiers builds a temporary set (logging off) and merges both into it.
// Within a category only the largest value counts and the categories add up, so a
// player-wide and a unit's own modifier of one category do not stack.
//
// The caps exist because of how damage reads them: damage is multiplied by (1 + the
// attacker's damage value) and (1 - the target's defence value), so defence stops at
// 0.75 (never immune) and damage at -1.0 (never negative).
//
// Lock-step state: lists are walked in position order and saved as fixed chunks.

#include "RTS/ModifierList.h"

#include <cstdint>

class ChunkReaderClass;
class ChunkWriterClass;

// The XML words are the names: "COMBAT_MOD_DEFENSE" ... 0 is no valid type.
enum CombatModifierType : int32_t
{
    COMBAT_MOD_NONE                  = 0,
    COMBAT_MOD_DEFENSE               = 1,
    COMBAT_MOD_DAMAGE                = 2,
    COMBAT_MOD_HEALTH                = 3,
    COMBAT_MOD_SHIELD                = 4,
    COMBAT_MOD_ENERGY                = 5,
    COMBAT_MOD_SPEED                 = 6,
    COMBAT_MOD_FIRE_RATE             = 7,
    COMBAT_MOD_FOW_REVEAL_RANGE      = 8,
    COMBAT_MOD_FIRE_RANGE            = 9,
    COMBAT_MOD_ABILITY_RECHARGE_TIME = 10,
    COMBAT_MOD_TACTICAL_BUILD_TIME   = 11,
    COMBAT_MOD_FIRST                 = COMBAT_MOD_DEFENSE,
    COMBAT_MOD_TOTAL                 = 12,   // one past the last type
};

// Lists per set; a type's list sits at position type - 1.
inline constexpr int COMBAT_MOD_LIST_COUNT = COMBAT_MOD_TOTAL - COMBAT_MOD_FIRST;

class CombatModifiersClass
{
public:
    // Every list logs its changes to the sync log when log_changes is set.
    explicit CombatModifiersClass(bool log_changes);
    ~CombatModifiersClass();

    // Adds a modifier of a type under a category key. False, adding nothing, for a type
    // outside 1..11 or when the category already holds a modifier of that type: a second
    // application before the first expired neither refreshes nor replaces it.
    bool Add_Modifier(CombatModifierType type, float value, int32_t category, const ModifierSourceClass& source,
                      const char* name, float duration);
    // Merges the other set in, list by list (see ModifierList::Merge).
    void Merge(const CombatModifiersClass& other);
    // Drops the expired modifiers of every list. Each list reads the current simulation
    // frame itself; the argument is not used.
    void Remove_Expired_Modifiers(int frame);

    // The list of a type; null for a type outside 1..11.
    ModifierList<float>*       Get_Modifier_List(CombatModifierType type);
    const ModifierList<float>* Get_Modifier_List(CombatModifierType type) const;

    // Eleven sibling chunks, every list written even when empty: the defence list as
    // chunk 0, then the lists of types 2..11 under their type as id (there is no chunk 1).
    bool Save(ChunkWriterClass* writer) const;
    // Reads sibling chunks until the enclosing chunk ends; other ids are skipped.
    bool Load(ChunkReaderClass* reader);

private:
    ModifierList<float> Lists[COMBAT_MOD_LIST_COUNT];   // by position, type - 1
};
