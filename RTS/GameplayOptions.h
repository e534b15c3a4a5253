#pragma once
// The rules a skirmish or multiplayer game is set up with: starting credits, tech
// levels, automatic resolution, the game timer, the win condition with its parameters
// and a byte of on/off rules. The game-mode manager keeps the running game's record,
// the set-up dialogs the one being edited; rules everywhere read it. Copied by value.
//
// Defaults come from the "MP_Default_" game constants. Each kind of skirmish game
// offers its own list of win conditions; the tables below say which, and the set-up
// dialogs move a win condition left over from another game type to a valid one.

#include <cstdint>
#include <cstring>

// Skirmish game types (the kind of game being set up) are the SKIRMISH_GAME_TYPE_
// values beside the game-mode manager: 0 invalid, 1 campaign, 2 team land, 3 team
// space, 4 capture control points.
inline constexpr int SKIRMISH_GAME_TYPE_COUNT = 5;

// The text of each game type, by type; null for the invalid type.
inline constexpr const char* SKIRMISH_GAME_TYPE_TEXT_IDS[SKIRMISH_GAME_TYPE_COUNT] = {
    nullptr, "TEXT_GAME_TYPE_CAMPAIGN", "TEXT_GAME_TYPE_TEAM_LAND", "TEXT_GAME_TYPE_TEAM_SPACE",
    "TEXT_GAME_TYPE_CAPTURE_CONTROL_POINTS",
};

// The texts the win-condition lists show: the five galactic entries, the four land
// entries, then the two space entries (so "all enemy units destroyed" is in it twice).
inline constexpr int WIN_CONDITION_TEXT_COUNT = 11;
inline constexpr const char* WIN_CONDITION_TEXT_IDS[WIN_CONDITION_TEXT_COUNT] = {
    "TEXT_WIN_CONDITION_ALL_PLANETS_CONTROLLED",     "TEXT_WIN_CONDITION_NO_OPPONENT_PLANETS",
    "TEXT_WIN_CONDITION_CREDITS_ACCRUED",            "TEXT_WIN_CONDITION_PERCENTAGE_CONTROL",
    "TEXT_WIN_CONDITION_CONQUER_ENEMY_HOME_WORLD",   "TEXT_WIN_CONDITION_ALL_ENEMY_UNITS_DESTROYED",
    "TEXT_WIN_CONDITION_ALL_ENEMY_STRUCTURES_DESTROYED", "TEXT_WIN_CONDITION_ENEMY_COMMAND_HQ_DESTROYED",
    "TEXT_WIN_CONDITION_CONTROL_POINT_DOMINATION",   "TEXT_WIN_CONDITION_ALL_ENEMY_UNITS_DESTROYED",
    "TEXT_WIN_CONDITION_SPACE_ENEMY_STARBASE_DESTROYED",
};

// AllowAutoResolve values and their texts; GameTimer values shown as no limit.
enum
{
    ALLOW_AUTO_RESOLVE_ALWAYS = 0,
    ALLOW_AUTO_RESOLVE_NEVER  = 1,
    ALLOW_AUTO_RESOLVE_ASK    = 2,
};
inline constexpr const char* ALLOW_AUTO_RESOLVE_TEXT_IDS[3] = {
    "TEXT_ALLOW_AUTORESOLVE_ALWAYS", "TEXT_ALLOW_AUTORESOLVE_NEVER", "TEXT_ALLOW_AUTORESOLVE_ASK",
};
inline constexpr int GAME_TIMER_NO_LIMIT = 0;
inline constexpr int GAME_TIMER_SHOWN_AS_NO_LIMIT = 250;
inline constexpr const char* GAME_TIMER_NO_LIMIT_TEXT_ID = "TEXT_MAX_GAME_TIMER_VALUE";

class GameplayOptionsClass
{
public:
    // Bits of Flags; bits 6 and 7 are not used here and are kept as they are.
    enum : uint8_t
    {
        FLAG_ALLOW_HEROES        = 0x01,
        FLAG_FREE_STARTING_UNITS = 0x02,
        FLAG_ALLOW_SUPER_WEAPONS = 0x04,
        FLAG_PRE_BUILT_BASE      = 0x08,
        FLAG_ALLOW_RANDOM_EVENTS = 0x10,
        FLAG_CUSTOM_CAMPAIGN     = 0x20,   // set by the custom galactic-campaign set-up
    };
    // Victory types a win condition may hold are 0 .. WIN_CONDITION_RANGE - 1.
    static constexpr int WIN_CONDITION_RANGE = 24;

    // The table's values, then the campaign defaults from the constants (when loaded).
    GameplayOptionsClass();

    // --- Defaults and win-condition lists (the set-up dialogs' rules) ---------------
    // Nothing while the constants are not loaded. Unless keep_values, every field from
    // the "MP_Default_" constants (flag bits 0..4 from theirs, bit 5 cleared). Then,
    // for any game type but the campaign, the win condition follows the game type.
    static void Set_Defaults(GameplayOptionsClass& options, int skirmish_game_type, bool keep_values);
    // Whether a game type offers the victory type; an unknown game type is reported.
    static bool Is_Win_Condition_Valid(int victory_type, int skirmish_game_type);
    // Whether the entry at a list index is offered (-1 or out of the list: never).
    static bool Is_List_Entry_Valid(int entry_index, int skirmish_game_type);
    // The first list index holding the victory type; 0 when none or for an unknown type.
    static int  Get_Win_Condition_Index(int victory_type, int skirmish_game_type);
    // Whether the pre-built-base choice is open for the entry at a list index: not for
    // "enemy command HQ destroyed" in land and control-point games.
    static bool Is_Pre_Built_Base_Selectable(int entry_index, int skirmish_game_type);
    // Steps the win condition upward (23 wraps to 0) to the first value the game type
    // accepts; nothing for the campaign. A stored value outside 0..23 starts at 0.
    static void Advance_To_Valid_Win_Condition(GameplayOptionsClass& options, int skirmish_game_type);
    // The victory type at a list index; -1 outside the list or for an unknown game type.
    static int  Get_List_Entry(int entry_index, int skirmish_game_type);
    // The number of entries in a game type's list (5 campaign, 4 others, 0 unknown).
    static int  Get_List_Size(int skirmish_game_type);

    // --- Flags ----------------------------------------------------------------------
    bool Get_Allow_Heroes() const             { return Has_Flag(FLAG_ALLOW_HEROES); }
    void Set_Allow_Heroes(bool on)            { Set_Flag(FLAG_ALLOW_HEROES, on); }
    bool Get_Free_Starting_Units() const      { return Has_Flag(FLAG_FREE_STARTING_UNITS); }
    void Set_Free_Starting_Units(bool on)     { Set_Flag(FLAG_FREE_STARTING_UNITS, on); }
    bool Get_Allow_Super_Weapons() const      { return Has_Flag(FLAG_ALLOW_SUPER_WEAPONS); }
    void Set_Allow_Super_Weapons(bool on)     { Set_Flag(FLAG_ALLOW_SUPER_WEAPONS, on); }
    bool Get_Pre_Built_Base() const           { return Has_Flag(FLAG_PRE_BUILT_BASE); }
    void Set_Pre_Built_Base(bool on)          { Set_Flag(FLAG_PRE_BUILT_BASE, on); }
    bool Get_Allow_Random_Events() const      { return Has_Flag(FLAG_ALLOW_RANDOM_EVENTS); }
    void Set_Allow_Random_Events(bool on)     { Set_Flag(FLAG_ALLOW_RANDOM_EVENTS, on); }
    bool Get_Custom_Campaign() const          { return Has_Flag(FLAG_CUSTOM_CAMPAIGN); }
    void Set_Custom_Campaign(bool on)         { Set_Flag(FLAG_CUSTOM_CAMPAIGN, on); }

    // The set-up dialogs exchange each field under its key ("GO_CREDITS", ...).
    int32_t Credits = 0;                  // "GO_CREDITS": starting credits
    int32_t StartTechLevel = 0;           // "GO_STARTTECHLEVEL"
    int32_t MaxTechLevel = 5;             // "GO_MAXTECHLEVEL"
    int32_t AllowAutoResolve = ALLOW_AUTO_RESOLVE_ASK;   // "GO_ALLOWAUTORESOLVE"
    int32_t GameTimer = GAME_TIMER_NO_LIMIT;             // "GO_GAMETIMER"
    int32_t WinCondition = 0;             // "GO_WINCONDITION": a victory type
    int32_t WinConditionIntParam = 0;     // "GO_WINCONDITIONINTPARAM"
    float   WinConditionFloatParam = 0.0f;   // "GO_WINCONDITIONFLOATPARAM"
    uint8_t Flags = 0x1F;                 // "GO_FLAGS": bits above
    // The first of the record's three spare bytes: every player agreed to a debug game,
    // so synchronised console lines may run. 0 in records written before it existed.
    uint8_t DebugGame = 0;
    uint8_t Spare[2] = {};                // kept as read, so a record comes back whole

    // The stored record (recordings, saves): the eight 32-bit fields in order, little-
    // endian (the float as its bits), the flags, then the three spare bytes.
    static constexpr int RECORD_BYTES = 36;
    void To_Bytes(uint8_t bytes[RECORD_BYTES]) const
    {
        uint32_t words[8];
        Get_Words(words);
        for (int i = 0; i < 8; ++i) {
            for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(words[i] >> (8 * b));
        }
        bytes[32] = Flags;
        bytes[33] = DebugGame;
        bytes[34] = Spare[0];
        bytes[35] = Spare[1];
    }
    void From_Bytes(const uint8_t bytes[RECORD_BYTES])
    {
        uint32_t words[8];
        for (int i = 0; i < 8; ++i) {
            words[i] = 0;
            for (int b = 0; b < 4; ++b) words[i] |= static_cast<uint32_t>(bytes[i * 4 + b]) << (8 * b);
        }
        Credits = static_cast<int32_t>(words[0]);
        StartTechLevel = static_cast<int32_t>(words[1]);
        MaxTechLevel = static_cast<int32_t>(words[2]);
        AllowAutoResolve = static_cast<int32_t>(words[3]);
        GameTimer = static_cast<int32_t>(words[4]);
        WinCondition = static_cast<int32_t>(words[5]);
        WinConditionIntParam = static_cast<int32_t>(words[6]);
        std::memcpy(&WinConditionFloatParam, &words[7], 4);
        Flags = bytes[32];
        DebugGame = bytes[33];
        Spare[0] = bytes[34];
        Spare[1] = bytes[35];
    }

private:
    void Get_Words(uint32_t words[8]) const
    {
        words[0] = static_cast<uint32_t>(Credits);
        words[1] = static_cast<uint32_t>(StartTechLevel);
        words[2] = static_cast<uint32_t>(MaxTechLevel);
        words[3] = static_cast<uint32_t>(AllowAutoResolve);
        words[4] = static_cast<uint32_t>(GameTimer);
        words[5] = static_cast<uint32_t>(WinCondition);
        words[6] = static_cast<uint32_t>(WinConditionIntParam);
        std::memcpy(&words[7], &WinConditionFloatParam, 4);
    }
    bool Has_Flag(uint8_t bit) const { return (Flags & bit) != 0; }
    void Set_Flag(uint8_t bit, bool on) { Flags = static_cast<uint8_t>(on ? (Flags | bit) : (Flags & ~bit)); }
};
