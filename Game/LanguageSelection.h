#pragma once
// The language's text database must exist before the text system starts.
//
// Check_Master_Text_File tests, through the file layer (folders, mods, archives and
// the fallback root), whether the runtime text database of GameLanguage can be opened;
// when not, it falls back to English and then to the first language whose database
// opens, logging the change. With no database at all it reports it and leaves the
// language as it was; the text system then fails its own start.
//
// A "LANGUAGE=" choice on the command line is applied after this check, so it is
// taken even when its database is missing.

#include <string>

// ".\Data\Text\MasterTextFile_" + the language's name + ".DAT".
std::string Get_Master_Text_File_Name(int language);

// May change GameLanguage.
void Check_Master_Text_File();

// The command line's language replaces GameLanguage unless it is none (-1) or one of
// the languages the game is never run in (Japanese, Korean, Chinese, Thai).
void Apply_Command_Line_Language(int language);
