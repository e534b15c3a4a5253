#pragma once
// String helpers every subsystem uses: trimming, upper-casing, printf into a string,
// substring search, a re-entrant tokenizer, the base name of a path and the filling of
// numbered placeholders in localised texts. Conversions between UTF-8, the OEM code
// page and wide text are in ROZuv/TextConvert.h.
//
// Names of data records are compared through the CRC-32 of their upper-cased text, so
// upper-casing sits on the road of every lookup by name: it is ASCII-only (a..z) and
// never depends on the user's locale.
//
// Per-thread results: Build_Trimmed_String (each form), Build_Uppercase_String and
// Get_Base_File_Name return a string owned by the function, one per thread, reused by
// the next call of the same function on the same thread. Copy the result to keep it
// longer or to hand it to another thread.
//
// Whitespace, wherever these functions trim, is exactly space, tab, CR and LF.

#include "ROZuv/Log.h"

#include <string>

// --- Trimming --------------------------------------------------------------------
// The text without leading and trailing whitespace; null gives the empty string.
const std::string& Build_Trimmed_String(const char* text);
const std::string& Build_Trimmed_String(const std::string& text);
// Trims in place; a string of only whitespace becomes empty.
void               Trim_String(std::string& text);

// --- Upper-casing (a..z only) -------------------------------------------------------
const std::string& Build_Uppercase_String(const std::string& text);
void               Make_Uppercase(std::string& text);
// Upper-cases through a 1024-byte buffer: a string of 1024 characters or more raises
// an assertion and stays unchanged; otherwise the result ends at the first zero byte.
void               String_To_Upper(std::string& str);

// --- Formatting ---------------------------------------------------------------------
// Formats into output and returns its length afterwards. A null format changes
// nothing; an empty result leaves output as it was; a result longer than 65536
// characters (wide: UTF-16 units, as stored) sets output to "String_Printf -- Failed!".
// The wide form follows the C library's wide conventions: "%ls" for a wide text
// argument, "%s" for a narrow one.
int String_Printf(std::string& output, const char* format, ...) QV_PRINTF_FORMAT(2, 3);
int String_Printf(std::wstring& output, const wchar_t* format, ...);

// --- Searching ----------------------------------------------------------------------
// Index of needle in text, or -1. With search_anywhere false the needle must stand at
// the start of text. An empty needle is found at 0. ignore_case folds a..z only.
int Find_Substring(const std::string& text, const std::string& needle, bool ignore_case, bool search_anywhere);
// Null operands count as empty texts.
int Find_Substring(const char* text, const char* needle, bool ignore_case, bool search_anywhere);

// --- Tokenizing ---------------------------------------------------------------------
// Next token of a writable zero-terminated text, starting at text + position. The
// delimiters before and after the token are overwritten with zero bytes and position
// moves past the token (and past its closing delimiter). At the end of the text it
// returns null and leaves position alone.
char* Next_Token(int& position, char* text, const char* delimiters);
// True when c is one of the characters of the zero-terminated set (never for '\0').
bool  Is_Char_In_Set(char c, const char* set);

// --- Paths and localised text -------------------------------------------------------
// File name of a path without folders (after the last '\' or '/') and without its
// last extension; points into a per-thread buffer. Null gives "".
const char* Get_Base_File_Name(const char* path);

// Replaces the first placeholder "##<number>" of text by replacement; false (text
// unchanged) when there is none. "##1" also matches the start of "##12": fill the
// higher numbers first.
bool Replace_Numbered_Token(std::wstring& text, const std::wstring& replacement, int number);
