#pragma once
// Languages: the eleven language indexes and names, detection of the user's language
// at start-up, language ids to code pages, localised sample names and localised
// display of integers.
//
// The language index chooses the text database and the localised samples; its name
// is part of file and folder names ("MasterTextFile_GERMAN.DAT"). In the expansion,
// detection refuses the four Asian languages (it ships no fonts for them at start-up)
// and answers English instead; the base edition keeps them. Main thread only: the sample-name and number functions return
// static buffers.

#include <cstdint>
#include <string>

enum LanguageType
{
    LANGUAGE_NONE     = -1,
    LANGUAGE_ENGLISH  = 0,
    LANGUAGE_GERMAN   = 1,
    LANGUAGE_FRENCH   = 2,
    LANGUAGE_SPANISH  = 3,
    LANGUAGE_ITALIAN  = 4,
    LANGUAGE_JAPANESE = 5,
    LANGUAGE_KOREAN   = 6,
    LANGUAGE_CHINESE  = 7,
    LANGUAGE_RUSSIAN  = 8,
    LANGUAGE_POLISH   = 9,
    LANGUAGE_THAI     = 10,
    LANGUAGE_TOTAL    = 11,
    LANGUAGE_FIRST    = LANGUAGE_ENGLISH,
};

// "ENGLISH", "GERMAN", ... in index order, narrow and wide.
extern const std::string  LanguageNames[LANGUAGE_TOTAL];
extern const std::wstring LanguageIDWStrings[LANGUAGE_TOTAL];

// The language the game runs in; the application shell sets it after detection and
// the command line.
extern int GameLanguage;
// The regional variant of the detected language (splash pictures); 0 before detection.
extern int LanguageVariant;

// The user's language from the platform; unknown ids are reported and give English.
// In the expansion, Japanese, Korean, Chinese and Thai are logged and replaced by
// English (variant 0).
LanguageType  Detect_Language();

// Index of the name compared without regard to (ASCII) case; -1 for none or null.
int           Get_Language_From_Name(const char* language_name);

// ANSI code page of a language id; unknown ids are reported and give 1252.
int           Get_Code_Page(uint32_t language_id);

// "VO_UNIT_ENG.WAV" -> "VO_UNIT_GER.WAV". English returns the name itself; other
// languages return an upper-cased copy in a static buffer that the next call
// overwrites. A name without an English suffix is reported and returned unchanged.
const char*   Get_Localized_Sample_Name(const char* original_sample_name, int language);

// The integer grouped as the user's locale writes it, without ".00"/",00"; for French,
// Spanish and Italian games the comma separators become full stops. False (and an
// empty output) when the platform cannot format it.
bool          Get_Localized_Formatted_Number(int value, std::wstring& output);

// Halves round away from zero: 2.5 -> 3, -2.5 -> -3.
int           Round_To_Nearest_Int(float x);
// Any fraction moves away from zero: 2.1 -> 3, -2.1 -> -3, 2.0 -> 2.
int           Round_Away_From_Zero(float x);
