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
    // End of the command-event type table: the expansion's runs to 59, the base
    // edition's ends after type 51 (52). Types at or past it are not events.
    int         MaxEventType;
};

// The expansion's record.
extern const EditionStruct ExpansionEdition;

// The record in use; the expansion's until Install_Edition is called.
const EditionStruct& Get_Edition();
// Installs a record (null restores the expansion's). The record must outlive its use.
void Install_Edition(const EditionStruct* edition);

// True when name is one of the null-terminated list's entries (exact comparison).
bool Is_Name_In_List(const char* const* list, const char* name);
