#pragma once
// The edition the program is: the expansion (galdrun) or the base edition (halbrun).
//
// One build of the shared code serves both programs. Where the base edition differs,
// the shared code reads the edition record installed by the program's main before
// start-up; the differences are data (names, switches and tables), never code paths
// chosen at compile time, so one test program can check a behaviour in both editions.
// The expansion's record lives here with the shared code, the base edition's in
// base-edition/. Until a program installs another, the expansion's record is in use.
//
// The record is installed once, on the main thread, before anything reads it; tests
// install and restore it around a case.

struct KeyBindingTableStruct;

// Where the players, the player list and the faction list of the base edition differ.
struct EditionPlayerRulesStruct
{
    // Multiplayer colours the player list's reset takes from the game constants: the
    // expansion has a ninth (MP_Color_Eight).
    int  MultiplayerColorCount;
    // A player's save holds the expansion's data: chunks 21 to 23 and, in chunk 0, the
    // team and the micro chunks 64 to 73.
    bool SavesExpansionPlayerData;
    // Attaching an AI player (or "Human") also sets whether the player is human.
    bool AIPlayerSetsHuman;
    // Faction records carry bombardment type lists for the post-load step to resolve.
    bool FactionsHaveBombardmentLists;
    // The player list's reset always tells the scoring manager (it takes no flag).
    bool ResetAlwaysTellsScoring;
    // Default players: the set-up is read whatever the flag, the first faction's
    // player is human, and faction diplomacy runs in creation order.
    bool DefaultPlayersOfBaseEdition;
    // A leaving player's heir is sought within its own faction, and without one the
    // faction's basic AI always takes the player over.
    bool HeirsWithinFaction;
    // Switching sides also works in multiplayer games and leaves the human flags alone.
    bool SwitchSidesInAnyGame;
};

struct EditionStruct
{
    const char* ProgramName;                // "galdrun", "halbrun"
    // Registry key of the numbered player profiles (holds "CurrentProfile").
    const char* ProfilesKeyName;
    // Extension of saved-game files, without its dot; the command line recognises a
    // saved game by it.
    const char* SaveGameExtension;
    // Sub-folder of the per-user saved-games folder that holds this edition's saves.
    const char* SaveGameSubFolder;
    // The expansion reads the base edition's installation as its fallback root: it
    // looks for it at start-up and quits without it, and its command line takes
    // "ORIGINAL_ASSET_PATH=". The base edition has neither.
    bool        UsesBaseEditionFallback;
    // Language detection turns Japanese, Korean, Chinese and Thai into English (the
    // expansion ships no fonts for them); the base edition keeps them.
    bool        RefusesAsianLanguages;
    // While message boxes are off, a warning box's text is written to
    // "_warn_message_popup.txt" (expansion) or dropped (base edition).
    bool        KeepsSuppressedWarnings;
    // Title line of the start-up banner in the log.
    const char* BannerTitle;
    // Profile values (player and network profiles) this edition does not store, ending
    // with a null entry.
    const char* const* AbsentProfileValues;
    // Command numbering and default key bindings.
    const KeyBindingTableStruct* KeyBindings;
    // The expansion's static game checksum also covers the base edition's data
    // folder, counts the mod folders and adds a constant of its own; the base
    // edition's covers its own and the mods' data only.
    bool        ChecksumCoversFallbackAndModCount;
    // Names (in the start-up table) of the manager start-up steps this
    // edition does not have, ending with a null entry.
    const char* const* AbsentStartupSteps;
    // Registered names of the converters this edition's database conversion system
    // does not create, ending with a null entry.
    const char* const* AbsentConverters;
    EditionPlayerRulesStruct Players;
    // End of the command-event type table: the expansion's runs to 59, the base
    // edition's ends after type 51 (52). Types at or past it are not events.
    int         MaxEventType;
};

// The expansion's player rules (the base edition's are in base-edition/).
inline constexpr EditionPlayerRulesStruct ExpansionPlayerRules = {
    .MultiplayerColorCount = 9,
    .SavesExpansionPlayerData = true,
    .AIPlayerSetsHuman = false,
    .FactionsHaveBombardmentLists = true,
    .ResetAlwaysTellsScoring = false,
    .DefaultPlayersOfBaseEdition = false,
    .HeirsWithinFaction = false,
    .SwitchSidesInAnyGame = false,
};

// The expansion's record.
extern const EditionStruct ExpansionEdition;

// The record in use; the expansion's until Install_Edition is called.
const EditionStruct& Get_Edition();
// Installs a record (null restores the expansion's). The record must outlive its use.
void Install_Edition(const EditionStruct* edition);

// True when name is one of the null-terminated list's entries (exact comparison).
bool Is_Name_In_List(const char* const* list, const char* name);
