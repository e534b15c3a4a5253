#pragma once
// The user's language and number format, from the POSIX locale settings.
//
// The game identifies languages by the Windows-style 16-bit language ids (primary
// language in the low 10 bits, sub-language above). Linux names the user's locale in
// LC_ALL, then LANG ("de_AT.UTF-8", "fr_CA", "C"); this layer maps such a name to the
// language id the game's tables use, and supplies the default number format of that
// language (never a user's customised separators).

#include <cstdint>
#include <string>

// The language id of the user's locale: LC_ALL when set and not empty, else LANG.
// "C", "POSIX", an empty or missing setting, and languages this layer does not know
// give 0x0409 (English, United States). A known language with an unknown territory
// gives the language's default sub-language (sub-language 1).
uint16_t Platform_Get_User_Default_Language_Id();

// The same mapping for one locale name.
uint16_t Platform_Language_Id_From_Locale_Name(const std::string& locale_name);

// Formats a decimal integer text ("-1234567") with the default number format of the
// user's locale: thousands grouped by three and two decimals ("-1,234,567.00",
// "-1.234.567,00"). False when the text is not a decimal integer or does not fit
// output_size (a NUL-terminated result).
bool Platform_Format_Number(const char* digits, char* output, int output_size);
